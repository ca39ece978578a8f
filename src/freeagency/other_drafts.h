// The two off-season signing phases: the amateur draft, run as rounds in
// which each club signs at most one amateur (mode 4), and the sixteen-week
// free-agent bidding and signing period (mode 5), with the computer clubs'
// offers, the players' choices and the rescue of broke franchises.
//
// Every round or week is one transaction; the phase's progress is kept in
// SigningPhase/SigningPhaseTeam (and SigningPhaseResume: the random
// source's state, the phase's salary thresholds), so a phase broken off
// resumes at the round or week in progress when it is started again. Where
// a week or round waits for its owner (a counter offer's question, the
// amateur pick) it commits what it did so far with the point it stands at,
// and goes on in a new transaction: a run broken off there resumes at that
// point, asks again and ends as the run that went on.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/questions.h"

namespace corvane::core {
class IProgessInfo;
}
namespace dao {
class Transaction;
}

namespace corvane::freeagency {

namespace detail {
struct PlayerFacts;
}

// Roster slots: 2 to 9 the fielding positions, 10 all pitchers.
inline constexpr std::int32_t kPitcherSlot = 10;

// One club's record for the phase.
struct TeamSigningState {
    std::int32_t teamID = 0;
    std::int32_t rosterCount = 0;
    std::int32_t spendingLevel = 0;
    double averageAge = 0;
    std::int32_t agePercentile = 0;
    std::int32_t totalNeed = 0;
    std::array<bool, 11> needFlag{};
    std::array<std::int32_t, 11> need{};
    std::array<std::int32_t, 11> have{};
    std::int32_t starters = 0;
    std::array<std::int32_t, 3> pitcherNeed{};
    std::int32_t amateurQuota = 0;
    std::int32_t amateursSigned = 0;
    std::int32_t pitchers = 0;
    std::int32_t positionPlayers = 0;
    bool outOfMoney = false;
    bool signedScrub = false;
};

// The owners' screens of a phase; the draft room implements them. Without
// them (headless) a human club outside unattended play gets no turn.
class ISigningScreens {
public:
    virtual ~ISigningScreens() = default;
    // The pick-and-sign view of an amateur round; reports the choice
    // through `signAmateur` (player, years, salary) and a skip to the end
    // through `skipToEnd`. Returns when the view has closed.
    virtual void pickAmateur(std::int32_t teamID, std::int32_t round,
                             const std::function<void(std::int32_t, std::int32_t, std::int32_t)>& signAmateur,
                             const std::function<void()>& skipToEnd) = 0;
    // The free-agent period page of one week; true when the owner skips
    // the rest of the period.
    virtual bool freeAgentWeek(std::int32_t teamID, std::int32_t week) = 0;
    // The offer sheet opened for a counter offer; the chosen years and
    // percent, or nothing when the owner closed it without an offer.
    struct Counter {
        std::int32_t years = 0;
        std::int32_t pctIncrease = 0;
    };
    virtual std::optional<Counter> counterOffer(std::int32_t teamID, std::int32_t playerID, std::int32_t minYears,
                                                std::int32_t minPctIncrease, std::int32_t minSalary,
                                                std::int32_t otherTeamID, std::int32_t otherTeamSalary) = 0;
    // The page's busy message: shown while the phase works, gone while a
    // message or a screen waits for the owner.
    virtual void busy(const std::string& /*text*/) {}
    virtual void hideBusy() {}
};

// True while the weekly loop of a phase runs: the player window refuses
// player edits then.
bool signingPhaseRunning();

// What the signing phases have done by the subsystems above free agency
// (the news network, the online league); the caller hands it in.
class IFreeAgencyCalls {
public:
    virtual ~IFreeAgencyCalls() = default;
    // The news bites of the franchise pass.
    virtual void postFranchiseSaved(std::int32_t teamID) = 0;
    virtual void postFranchiseRelocation(std::int32_t teamID, std::int32_t oldRegion, std::int32_t newRegion) = 0;
    // The online league's part of the free-agent period on the
    // commissioner's copy: fetches the club's goals file and appends its
    // goals (no messages); deletes a file of the association's FTP folder
    // when it is there.
    virtual void importGoalsFile(std::int32_t teamID) = 0;
    virtual void deleteServerFile(const std::string& name) = 0;
};

// The phases without the news network and the online league (the
// benchmarks and free agency's own tests): no bite is written, no goal file
// fetched or removed.
class CFreeAgencyAlone : public IFreeAgencyCalls {
public:
    void postFranchiseSaved(std::int32_t) override {}
    void postFranchiseRelocation(std::int32_t, std::int32_t, std::int32_t) override {}
    void importGoalsFile(std::int32_t) override {}
    void deleteServerFile(const std::string&) override {}
};

// A goal's yearly offer: the request for its years raised by its percent,
// rounded half to even.
std::int32_t goalSalary(std::int32_t request, std::int32_t percentIncrease);
// The club whose goal wants the player most (highest raise, then the order
// of adding); 0 when no goal names him.
std::int32_t goalWinner(std::int32_t playerID);

// What a phase did, for the callers that report it.
struct PhaseSummary {
    std::int32_t roundsOrWeeks = 0;
    std::int32_t signings = 0;
    std::vector<std::int32_t> signingsPerWeek;  // index 0 = week 1
    std::int32_t rescued = 0;
    std::int32_t moved = 0;
};

class COtherDrafts {
public:
    // The owner answers whether he counters an offer a player is about to
    // accept; the calls above free agency go to calls.
    COtherDrafts(core::Answerer& owner, IFreeAgencyCalls& calls);
    ~COtherDrafts();
    COtherDrafts(const COtherDrafts&) = delete;
    COtherDrafts& operator=(const COtherDrafts&) = delete;

    void setScreens(ISigningScreens* screens) { screens_ = screens; }
    // Called after each week's (round's) commit; tests stop a phase here.
    std::function<void(std::int32_t week)> weekCommitted;

    // `atEnd` (the move to the next state) runs in the change that clears
    // the phase's progress: between the two a resumed phase would be run
    // again from its first week.
    void runSigningPhase(std::int32_t mode, core::IProgessInfo* progress, const std::function<void()>& atEnd = {});
    const PhaseSummary& summary() const { return summary_; }

    // The online owners' amateur-draft profiles from the association's FTP
    // folder (draft mode 4; mode 1 asks for initial-draft ones), and the
    // phase's exchange files removed from it once the phase is over.
    void downloadDraftProfiles(std::int32_t draftMode);
    void removeServerPhaseFiles();
    bool hasDraftProfile(std::int32_t teamID) const {
        return teamID > 0 && teamID < static_cast<std::int32_t>(hasDraftProfile_.size()) &&
               hasDraftProfile_[static_cast<std::size_t>(teamID)];
    }
    // The profile's strategy for the round; 0 when it has none.
    std::int32_t draftProfileStrategy(std::int32_t teamID, std::int32_t round) const;

    // --- the team records ---
    void buildTeamOrder();
    std::int32_t teamIndexOf(std::int32_t teamID) const;
    std::int32_t teamSlot(std::int32_t teamID) const { return teamIndexOf(teamID); }
    std::int32_t pitcherTarget() const;
    std::int32_t positionPlayerTarget() const;
    void initRosterNeeds();
    void computeRosterNeeds();
    TeamSigningState& team(std::int32_t index) { return teams_[static_cast<std::size_t>(index - 1)]; }
    std::int32_t numTeams() const { return numTeams_; }

    // --- tests of the records ---
    bool isSlotFilled(std::int32_t teamID, std::int32_t slot) const;
    bool isContentionOver() const;
    bool allRostersFull() const;
    std::int32_t firstTeamStillSigning() const;
    bool hasNoOpenOffers(std::int32_t teamID) const;
    bool isPlayerNeeded(std::int32_t teamID, std::int32_t playerID, std::int32_t primaryPos, std::int32_t secondaryPos,
                        std::int32_t tradeValue) const;

    // --- the players' side ---
    void computeSalaryThresholds();
    void assignWhatHeWants(std::int32_t season, std::int32_t week);
    std::int32_t bestSalaryTeam(std::int32_t playerID) const;
    std::int32_t topMagicNumberTeam(std::int32_t playerID) const;
    std::int32_t lastSeasonTeam(std::int32_t playerID, std::int32_t season) const;
    std::int32_t bestYearsTeam(std::int32_t playerID) const;
    std::int32_t homeRegionTeam(std::int32_t playerID) const;
    bool attemptSigning(std::int32_t playerID, std::int32_t teamID, std::int32_t week, bool& outOfMoney);

    // --- the computer clubs' offers ---
    void makeComputerOffers(std::int32_t week, core::IProgessInfo* progress, bool widen);
    static std::int32_t offerPoolPercent(std::int32_t week);
    // The real club whose players alone a computer club's amateur list
    // holds: its code, empty when the list is not narrowed.
    std::string historicalTeamFilter(std::int32_t teamID) const;
    std::int32_t allStarBonus(std::int32_t playerID, std::int32_t season) const;
    std::int32_t awardBonus(std::int32_t playerID, std::int32_t season) const;
    std::int32_t playingTimeBonus(std::int32_t playerID, std::int32_t season) const;

    // --- the online owners' goals (commissioner's copy) ---
    // Empties the goal tables and imports every club's goals file.
    void importFreeAgentGoals();
    // Signs each goal's first player still free and affordable; the count.
    std::int32_t signFreeAgentGoals();

    // --- the end of the period ---
    void endOfPeriodSignings();
    double franchiseGrowthFactor() const;
    std::int32_t chooseRelocationRegion(std::int32_t budget, double factor, std::int32_t& newPoints,
                                        std::int32_t currentRegion, bool& saved) const;
    void franchisePass();

    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t mode) { mode_ = mode; }
    bool finalWeek() const { return finalWeek_; }

private:
    enum class PassEnd { rowsUsedUp, noOffersLeft, saturated };
    struct Progress;
    // A club about to sign a player: the contract, and the owner's offer
    // row for the player when the owner is asked about it.
    struct Signing {
        std::int32_t player = 0, club = 0, years = 0, salary = 0, percent = 0, offerRow = 0;
    };
    // Where a week or round stopped for its owner, as its progress keeps it.
    struct Pause {
        std::int32_t stage = 0;     // kStageInPass or kStageInRound
        std::int32_t week = 0;
        std::int32_t position = 0;  // the pass's row, or the round's club in turn order
        std::int32_t signings = 0;  // of the week or round so far
        std::int32_t examined = 0;  // the pass's rows looked at
        std::int32_t limit = 0;     // the pass's bound on the rows looked at
        std::vector<std::int32_t> rows;  // the pass's offers in their order
        Signing signing;                 // the one the owner is asked about
    };
    // The whole-number fields as the progress keeps them, in its order.
    static constexpr std::int32_t Pause::*kPauseFields[] = {&Pause::position, &Pause::signings, &Pause::examined,
                                                            &Pause::limit};
    static constexpr std::int32_t Signing::*kSigningFields[] = {&Signing::player, &Signing::club,   &Signing::years,
                                                                &Signing::salary, &Signing::percent, &Signing::offerRow};
    // The owner's answer to "submit a counter offer?" and the offer sheet's.
    struct CounterAnswer {
        bool asked = false;
        ISigningScreens::Counter counter;
    };

    void runWeeks(core::IProgessInfo* progress, const std::function<void()>& atEnd);
    // A round's or week's commit: its progress line, then weekCommitted.
    void weekEnded(std::int32_t week, std::int32_t signings) const;
    void amateurRound(std::int32_t week, core::IProgessInfo* progress, std::int32_t& signings, const Pause* resume);
    PassEnd decisionPass(std::int32_t week, std::int32_t nextSeason, core::IProgessInfo* progress,
                         std::int32_t& signings, const Pause* resume);
    void decideForPlayer(std::int32_t playerID, std::int32_t week, std::int32_t nextSeason,
                         core::IProgessInfo* progress, std::int32_t& signings, bool& saturated);
    // The player's decision after the signing attempt of his favourite club.
    void afterSigningAttempt(const detail::PlayerFacts& p, std::int32_t fav, core::IProgessInfo* progress,
                             std::int32_t& signings, bool signedHim, bool broke);
    // The signing from the owner's question on: a counter offer may sway him;
    // otherwise the signing, the user's news and the closing of his offers.
    bool signAfterQuestion(const Signing& signing, const CounterAnswer& answer, std::int32_t week);
    CounterAnswer askForCounterOffer(const Pause& question);
    // Commits the week so far with the point it stands at; then the owner.
    void pauseForOwner(const Pause& pause);
    // The week goes on in a new transaction.
    void goOnAfterOwner();
    void signHumanAmateur(std::int32_t teamID, std::int32_t playerID, std::int32_t years, std::int32_t salary,
                          std::int32_t round);
    bool isComputerTeamForFavour(std::int32_t teamID) const;
    void saveProgress(std::int32_t week, std::int32_t stage, const Pause* pause = nullptr) const;
    bool loadProgress(std::int32_t& week, std::int32_t& stage);
    void clearProgress() const;
    void tellProgress(core::IProgessInfo* progress, std::string text) const;

    std::int32_t mode_ = 0;
    std::int32_t numTeams_ = 0;
    std::vector<std::int32_t> teamOrder_;
    std::vector<TeamSigningState> teams_;
    std::vector<bool> offersStale_, skipToEnd_, skipRest_;  // by TeamID
    std::array<bool, 41> hasDraftProfile_{};  // TeamIDs 1 to 40
    std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> draftProfileStrategies_;
    bool finalWeek_ = false;
    bool openMarket_ = false;
    std::int32_t signingDateDays_ = 0;  // days since 1 January 1 of the signing date
    std::int32_t dryWeeks_ = 0;
    std::int32_t lastWeekSignings_ = 0;
    std::array<std::int32_t, 10> positionSalaryThreshold_{};
    std::vector<std::int32_t> talentValueCache_;
    std::int32_t cacheMinPlayerID_ = 0, cacheMaxPlayerID_ = 0;
    Pause pass_;    // the pass or round in progress, for a pause
    Pause resume_;  // the pause the phase resumes at (loadProgress)
    core::Answerer& owner_;
    IFreeAgencyCalls& calls_;
    ISigningScreens* screens_ = nullptr;
    PhaseSummary summary_;
};

}  // namespace corvane::freeagency
