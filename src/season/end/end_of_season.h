// The season rollover: from the season just closed to the start of the next
// one. It commits step by step with a marker row (SeasonRollover), so that a
// run broken off anywhere resumes at the step it was in when the
// association is opened again, and no step runs twice.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::season {

class CEndOfSeason {
public:
    // Runs (or resumes) the rollover; reports its own errors.
    void processEndOfSeason(corvane::core::IProgessInfo* progress);
    // A rollover that stopped part-way: true when the marker row stands.
    static bool rolloverPending();

    void writeSeasonResults(std::int32_t seasonNumber);
    void expireContracts(bool userTeamOnly);
    void checkSingleSeasonRecords();
    void archiveStandings();
    std::string buildStandingsHTML();
    void holdHallOfFameVote(corvane::core::IProgessInfo* progress);
    void addMajorLeagueYears(std::int32_t seasonNumber);
    void generateNewAmateurs(corvane::core::IProgessInfo* progress);
    void addHistoryRows();

    std::string brokenRecordsHTML;

private:
    void checkRecord(double value, std::int32_t playerID, bool found, std::int32_t recordType, bool lowerIsBetter);
    void runStep(std::int32_t step, std::int32_t seasonNumber, corvane::core::IProgessInfo* progress);
};

// The last steps of the recap page: the human teams' inflation, the
// rollover, the almanac, the next state (the amateur draft, or spring
// training in replay mode). Resuming a broken-off rollover skips what came
// before it.
void completeSeason(corvane::core::IProgessInfo* progress, bool resuming = false);

// The approval rating after the season (place, record, market, luck).
std::int32_t approvalChange(std::int32_t marketClass, std::int32_t place, bool last, std::int32_t winPct1000);
void updateApprovalRating(std::int32_t teamID, std::int32_t regionID, corvane::core::IProgessInfo* progress);

}  // namespace corvane::season
