// The season rollover: from the season just closed to the start of the next
// one. It commits step by step with a marker row (SeasonRollover), so that a
// run broken off anywhere resumes at the step it was in when the
// association is opened again, and no step runs twice.
#pragma once

#include <functional>

#include <cstdint>
#include <string>
#include <vector>

#include "season_end/season_end_services.h"

namespace corvane::core {
class Answerer;
class IProgessInfo;
}

namespace corvane::season {

// The answers of the rollover's two questions (closers, a sandbox's new
// amateurs), asked before the step that uses them opens its write.
struct RolloverAnswers {
    bool closers = false;
    bool newAmateurs = true;
};

class CEndOfSeason {
public:
    // Runs after each committed step of the rollover (tests break it off there).
    using StepDone = std::function<void(std::int32_t step)>;
    CEndOfSeason() = default;
    explicit CEndOfSeason(StepDone afterStep) : afterStep_(std::move(afterStep)) {}

    // Runs (or resumes) the rollover: true when it ran to its end. A step
    // that fails is reported here (a forced notice; unattended, the console
    // and the debug log) and the rollover stops there, its marker standing.
    // `atEnd` (the move to the next state) runs in the change that ends the
    // rollover and drops its marker: a rollover over but still in its state
    // would be taken for one broken off. The owner answers the two
    // questions, each before the step that uses it.
    bool processEndOfSeason(corvane::core::IProgessInfo* progress, corvane::core::Answerer& owner,
                            const std::function<void()>& atEnd = {});
    // A rollover that stopped part-way: true when the marker row stands.
    static bool rolloverPending();

    void writeSeasonResults(std::int32_t seasonNumber);
    void expireContracts(bool userTeamOnly);
    // Next season's photos of the active historical players: a new photo
    // file becomes a new picture, the same file or none changes nothing.
    void updatePlayerPhotos(corvane::core::IProgessInfo* progress);
    void checkSingleSeasonRecords();
    void archiveStandings();
    std::string buildStandingsHTML();
    void holdHallOfFameVote(corvane::core::IProgessInfo* progress);
    void addMajorLeagueYears(std::int32_t seasonNumber);
    void generateNewAmateurs(corvane::core::IProgessInfo* progress);
    void addHistoryRows();

    std::vector<BrokenRecord> brokenRecords;

private:
    StepDone afterStep_;
    void checkRecord(double value, std::int32_t playerID, bool found, std::int32_t recordType, bool lowerIsBetter);
    void runStep(std::int32_t step, std::int32_t seasonNumber, corvane::core::IProgessInfo* progress,
                 const RolloverAnswers& answers);
};

// The last steps of the recap page: the human teams' inflation, the
// rollover, the almanac, the next state (the amateur draft, or spring
// training in replay mode). Resuming a broken-off rollover skips what came
// before it. False when the rollover failed: nothing after it runs and the
// state stays; unattended play ends there with the failure's exit status
// (ImmediateEnd), the association resumable where it stopped.
bool completeSeason(corvane::core::IProgessInfo* progress, corvane::core::Answerer& owner, bool resuming = false,
                    const CEndOfSeason::StepDone& afterStep = {});

// The approval rating after the season (place, record, market, luck).
std::int32_t approvalChange(std::int32_t marketClass, std::int32_t place, bool last, std::int32_t winPct1000);
void updateApprovalRating(std::int32_t teamID, std::int32_t regionID, corvane::core::IProgessInfo* progress);

}  // namespace corvane::season
