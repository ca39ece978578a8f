// Honours beyond the season's awards: the Hall of Fame election, the
// all-star selection at mid-season, and retirements (the season's decision
// pass and the daily countdown of pending retirements).
#pragma once

#include <cstdint>
#include <vector>

namespace dao {
class Recordset;
}

namespace corvane::season {

class CHallOfFameCalc {
public:
    // Elects the retired careers that score enough; true when anybody was.
    bool init();
};

class CAllStarProcessing {
public:
    void init();

private:
    struct Ballot {
        std::int32_t playerID;
        std::int32_t votes;
    };
    void selectHitters();
    void selectStartingPitchers();
    void selectMiddleRelievers();
    void selectClosers();
    void recordSelections();
    void addBallot(std::int32_t playerID, std::int32_t votes) { ballots_.push_back({playerID, votes}); }
    std::int32_t getVotes(std::int32_t playerID) const;
    bool isOnBallot(std::int32_t playerID) const;
    std::int32_t leagueOf(std::int32_t playerID) const;
    std::int32_t roleOf(std::int32_t playerID, std::int32_t pitcherClass) const;
    bool leaguesFull(const std::int32_t* counts, std::int32_t limit) const;

    std::int32_t hitterSlots_[3][17] = {};
    std::int32_t startingPitcherSlots_[3][6] = {};
    std::int32_t middleRelieverSlots_[3][5] = {};
    std::int32_t closerSlots_[3] = {};
    std::vector<Ballot> ballots_;
    std::int32_t leagues_ = 1;
};

class CRetirementProcessor {
public:
    void processPendingRetirements();
    // The retirees of the season just finished (yearNumber: its season number).
    std::vector<std::int32_t> decideRetirements(std::int32_t yearNumber);
    bool shouldRetire(std::int32_t playerID, std::int32_t yearNumber);
    std::int32_t ageRetirementChance(std::int32_t age);
    std::int32_t careerAdjustment(std::int32_t baseChance, std::int32_t rank, bool regular, bool unsigned_,
                                  std::int32_t age);
};

}  // namespace corvane::season
