// The draft engine: the roster-populating draft of a new association, the
// expansion draft and single signings for one club. Clubs pick in snake
// order over a random permutation, the computer for its clubs (by the
// club's strategy, position needs and money) and the user through the
// callback; every pick is signed through the ledger. The running round is
// kept in World.DraftRound, so that an interrupted draft starts that round
// again with the rounds before kept.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/questions.h"
#include "money/draft_strategies.h"

namespace corvane::core {
class CSimulator;
class IProgessInfo;
template <class Rows>
struct KeptRows;
}  // namespace corvane::core

namespace corvane::money {

enum EPick : std::int32_t { pickBatter = -1, pickPitcher = -2 };
enum draftMethod : std::int32_t { draft_Snake = 1, draft_Sequential = 2, draft_RecordBased = 3 };

// What the engine asks of the page that runs a draft with human clubs.
class IDraftEngineCallback {
public:
    virtual ~IDraftEngineCallback() = default;
    virtual void PlayerPicked(const std::string& sPlayerName, const std::string& sTeam, std::int32_t lTeam,
                              std::int32_t lRound, std::int32_t lPlayerID, std::int32_t lYears,
                              std::int32_t lSalary) = 0;
    // The human club lTeamID is on the clock; all but lTeamID, lRound and
    // lDraftType may be written.
    virtual void getHumanPick(std::int32_t lTeamID, std::int32_t& lPlayerID, std::int32_t& lNumYears,
                              bool& bCancelDraft, bool& bComputerPicksTheRest, bool& bSuggest, std::int32_t lRound,
                              std::int32_t lDraftType, std::int32_t& lStopRound, std::int32_t& lPhil) = 0;
};

// The tallies: [1] hitters, [2] pitchers, [3..5] pitchers of class 1..3,
// [6..14] hitters of primary position 2..10 (position p at p + 4).
using DraftTally = std::array<std::int32_t, 15>;

struct DraftTeamRecord {
    bool isHuman = false;
    std::int32_t teamID = 0;
    std::int32_t fiscalLevel = 5;
    std::int32_t maxFiscalLevel = 5;
    std::int32_t freeMoney = 0;
    std::int32_t scoutID = 0;
    std::string teamName;
    DraftTally majorTally{};
    DraftTally minorTally{};
    std::int32_t pitchers = 0;
    std::int32_t positionPlayers = 0;
    std::string forceLahman;
    std::int32_t stopRound = 0;
    std::int32_t philosophy = dp_Neutral;
    bool computerPicksTheRest = false;
    // The club's rotation (`Team.RotationType`): the starters, and as many
    // relievers, a level's staff is built on when a strategy picks.
    std::int32_t rotation = 5;
};

class CDraftManager {
public:
    CDraftManager();
    ~CDraftManager();

    // The round runDraft is to start at: 1, or the saved round of an
    // interrupted draft, whose picks are undone first (the owner, if any,
    // is told before).
    std::int32_t init(IDraftEngineCallback* callback, bool singleSigning, bool expansion, std::int32_t teamID,
                      bool silent, core::Answerer* owner = nullptr);
    // True when the rounds ran (or the user stopped after a round); false
    // after a single signing, signed or not. `atEnd` runs in the change that
    // ends the draft, so that nothing the caller makes of the end can be
    // lost between the two. The owner answers the suggested signings of a
    // human club and of a single signing.
    bool runDraft(std::int32_t startRound, std::int32_t teamID, core::Answerer& owner,
                  const std::function<void()>& atEnd = {});
    // The owners' initial-draft profiles from the association's FTP folder
    // (or, when not there, a copy in the program folder); any other mode
    // loads none.
    void downloadDraftProfiles(std::int32_t mode);
    bool hasProfile(std::int32_t teamID) const {
        return teamID > 0 && teamID < static_cast<std::int32_t>(hasProfile_.size()) &&
               hasProfile_[static_cast<std::size_t>(teamID)];
    }
    // 0 when the club's profile has no strategy for the round.
    std::int32_t profileStrategy(std::int32_t teamID, std::int32_t round) const {
        const auto it = profileStrategies_.find({teamID, round});
        return it == profileStrategies_.end() ? 0 : it->second;
    }
    // Raised at the end of every round of a full draft.
    std::function<void(std::int32_t round)> RoundCompleted;

    // New young filler players in the pool (count 0: 5 x (61 - round) x the
    // clubs); may be called on an engine that was not initialised.
    void generateAmateurPool(std::int32_t round, std::int32_t count);

    // --- The pieces of a pick, public for their callers and tests ---
    void loadDraftAI();
    void loadTeams();
    void loadFiscalTables();
    bool hasEnoughOfKind(DraftTeamRecord& team, std::int32_t kind, bool toMinors);
    bool allPositionsCovered(std::int32_t slot, std::int32_t kind, bool minorLevel) const;
    std::int32_t pickHitter(std::int32_t round, std::int32_t slot, bool toMinors, DraftTeamRecord& team,
                            bool followPhilosophy);
    std::int32_t pickPitcher(std::int32_t round, std::int32_t slot, bool toMinors, DraftTeamRecord& team,
                             bool followPhilosophy);
    std::int32_t kindFromPhilosophy(std::int32_t slot, std::int32_t round, corvane::core::CSimulator& lottery);
    // level: true the minor level; a human club's full minor level may move it to the majors.
    bool isPositionFull(std::int32_t round, bool isHuman, std::int32_t position, const DraftTeamRecord& team,
                        bool& minorLevel) const;
    void topUpDraftMoney(std::int32_t slot, bool& bargain);
    void countRosters(std::int32_t teamID);
    void tallyPlayer(DraftTeamRecord& team, std::int32_t playerID, bool toMinors);
    bool isRosterFull(std::int32_t teamID) const;
    // The highest salary rank a pick may take (0: any).
    std::int32_t chooseSalaryRankLimit(DraftTeamRecord& team, std::int32_t round, std::int32_t teamID);
    static std::int32_t getRoundRange(std::int32_t round);

    std::int32_t mode() const { return mode_; }
    std::int32_t rounds() const { return rounds_; }
    std::int32_t teamCount() const { return teamCount_; }
    std::vector<DraftTeamRecord>& teams() { return teams_; }
    // Slot s (1-based) holds teams()[order()[s - 1] - 1].
    const std::vector<std::int32_t>& order() const { return order_; }
    DraftTeamRecord& teamInSlot(std::int32_t slot) { return teams_.at(static_cast<std::size_t>(order_.at(slot - 1) - 1)); }
    const DraftTeamRecord& teamInSlot(std::int32_t slot) const {
        return teams_.at(static_cast<std::size_t>(order_.at(slot - 1) - 1));
    }
    // The fiscal table's percentage at (level 1..5, range 1..9, condition 1..7).
    std::int32_t& fiscalProb(std::int32_t level, std::int32_t range, std::int32_t condition);
    std::int32_t sourceTeamID() const { return sourceTeamID_; }

private:
    struct Candidate;
    struct PickPass;
    struct Rankings;
    std::int32_t pick(bool hitter, std::int32_t round, std::int32_t slot, bool toMinors, DraftTeamRecord& team,
                      bool followPhilosophy);
    // With `scoutOfRow`, every scout's whole ranking (offset -1), scout by
    // scout, and the scout of each row.
    std::vector<Candidate> candidates(const std::string& conditions, std::int32_t salaryRankLimit,
                                      const std::string& orderBy, const DraftTeamRecord& team, bool realTeamFilter,
                                      std::int32_t offset, std::vector<std::int32_t>* scoutOfRow = nullptr);
    std::vector<Candidate> rankedCandidates(const std::string& conditions, std::int32_t salaryRankLimit,
                                            const std::string& orderBy, const DraftTeamRecord& team,
                                            bool realTeamFilter, std::int32_t offset);
    // The kept rankings hold while nothing but this draft's own signings
    // wrote the tables they were read from.
    bool rankingsCurrent();
    Rankings& currentRankings();
    // The pool's average request as the economy computes it, kept with the
    // rankings when the requests are whole numbers.
    std::int32_t averageRequest();
    void noteSigned(std::int32_t playerID, bool rankingsWereCurrent);
    bool keepsAfterMoneyCheck(const Candidate& c, const DraftTeamRecord& team, bool bargain, std::int32_t phase) const;
    bool releasedByUser(std::int32_t playerID) const;
    bool isInPool(std::int32_t playerID) const;
    bool addLowestSalary(DraftTeamRecord& team, bool bargain);
    void showProgress(std::int32_t round);
    std::int32_t numTeamsInLeague() const;

    IDraftEngineCallback* callback_ = nullptr;
    std::int32_t mode_ = 0;
    std::int32_t rounds_ = 0;
    std::int32_t teamCount_ = 0;
    bool singleSigning_ = false;
    bool expansion_ = false;
    bool silent_ = false;
    std::vector<DraftTeamRecord> teams_;
    std::vector<std::int32_t> order_;
    std::array<std::array<std::int32_t, 2>, 26> draftAI_{};
    DraftStrategies profileStrategies_;
    std::array<bool, 41> hasProfile_{};
    std::vector<std::int32_t> expansionTaken_;
    bool progressShown_ = false;
    std::int32_t sourceTeamID_ = 0;
    std::vector<std::int32_t> fiscal_;  // 5 x 9 x 7
    std::unique_ptr<core::KeptRows<Rankings>> rankings_;
};

// The roster-populating draft of a new association as the draft room runs
// it: from the saved round, the callback answering for the human clubs;
// when it is over every club is valued again and the state becomes 2.
bool runInitialDraft(IDraftEngineCallback* callback, core::Answerer& owner,
                     const std::function<void(std::int32_t round)>& roundCompleted = {});

// The misc-data key that keeps the number of new clubs of the expansion
// under way, so that its draft knows them after a restart.
inline constexpr const char* kExpansionTeamsKey = "mdExpansionTeamCount";
// That number; 0 when no expansion waits for its draft.
std::int32_t storedExpansionTeamCount();

// The expansion clubs fill their organisations from the free agents and
// the other clubs' minor leaguers; the association moves to free agency.
// A draft stopped part-way goes on from its last committed round.
void runExpansionDraft(core::Answerer& owner);

}  // namespace corvane::money
