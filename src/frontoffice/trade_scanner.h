// A computer general manager's search for one roster move: a one-for-one
// trade that the other club accepts, or a free agent the club can pay. One
// scanner serves one search: scanOptions builds the ranked candidate list
// and the club's own players as its scout sees them; chooseMove samples the
// list and stops at the first move that works. Nothing of it is stored
// except the declined offers of a human owner and the money rescue.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/questions.h"

namespace corvane::frontoffice {

// Outcomes of chooseMove.
inline constexpr std::int32_t kScanNoMove = 0;
inline constexpr std::int32_t kScanTrade = 1;
inline constexpr std::int32_t kScanSignFreeAgent = 2;

enum tradeOfferTypes : std::int32_t {
    trade_StraightUp = 1,
    trade1for1_PlusCash,
    trade1for1_PlusPick,
    trade1for1_PlusPickAndCash,
    trade2for1,
    trade2for1_PlusCash,
    trade2for1_PlusPick,
    trade2for1_PlusPickAndCash,
    trade3for1,
    trade3for1_PlusCash,
    trade3for1_PlusPick,
    trade3for1_PlusPickAndCash,
    trade_Last,
};

// Answers of the question put to a human owner.
inline constexpr int kOfferAnswerDeal = 4;
inline constexpr int kOfferAnswerNo = 8;
inline constexpr int kOfferAnswerNoMoreOffers = 16;

// The user asked for no more trade offers during the current auto-play run
// (kept for the program's run, never stored).
bool& tradeOfferSuppressed();
// A club's interest in one of the owner's players put to him now, as the
// club's search would (nothing when the offer no longer stands); true when
// the question was asked.
bool putTradeOfferToOwner(std::int32_t clubID, std::int32_t playerID, std::int32_t humanTeamID,
                          corvane::core::Answerer& owner);

struct ScanCandidate {
    std::int32_t Seq = 0, PlayerID = 0, TeamID = 0, PrimaryPos = 0, PitcherClass = 0, TradeValue = 0, AdjMagic = 0,
                 ContractSalary = 0, ContractYears = 0, Percentile = 0, PlayLevel = 0;
};

class CTradeAndFAScanner {
public:
    using Clock = std::chrono::steady_clock;
    // An attempt's tries end after this long unless the caller lifts it.
    static constexpr std::int32_t kAttemptLimitMs = 30000;
    // A free-agent search gives up after this many attempts.
    static constexpr std::int32_t kMaxAttempts = 25;

    bool scanOptions(std::int32_t teamID, corvane::core::Date date, bool applyStateCut, std::int32_t seasonPercent,
                     std::int32_t restrictTeamID, bool freeAgentOnly, std::int32_t playerKind);
    void buildCandidateList(std::int32_t attempt);
    // The owner of a human club answers whether he takes up a club's
    // interest in one of his players.
    std::int32_t chooseMove(bool tradesOnly, bool noTimeLimit, corvane::core::Answerer& owner);

    // Called on the partner's scanner: does this club give its wanted player
    // for the offered one (valued offeredValue by this club)?
    bool evaluateOffer(std::int32_t wantedID, std::int32_t offeredID, std::int32_t offeredValue, std::int32_t offeredPos,
                       std::int32_t offeredClass);
    static std::int32_t countTeams();
    static bool isRegular(std::int32_t playerID, bool asPitcher);
    std::int32_t valueOverReplacement(std::int32_t ownPlayerID) const;
    ScanCandidate bestOtherAtPosition(std::int32_t excludedID, std::int32_t primaryPos) const;
    static bool pitcherClassesCompatible(std::int32_t a, std::int32_t b);
    std::int32_t adjValueOf(std::int32_t playerID) const;
    bool wasTradedAwayThisYear(std::int32_t playerID) const;
    bool wasTradedThisSeason(std::int32_t playerID) const;
    static bool withinTolerance(std::int32_t a, std::int32_t b, std::int32_t tolerance) {
        return (a > b ? a - b : b - a) <= tolerance;
    }
    static bool wouldThinRotation(std::int32_t leavingID, std::int32_t incomingID);
    static bool wouldThinPosition(std::int32_t leavingID, std::int32_t incomingID);
    static bool isOnlyPlayerAtPosition(std::int32_t ownID, std::int32_t candidatePrimary, std::int32_t candidateSecondary);
    // The asking value of the partner's answer for a wanted player valued a
    // with the replacement margin r.
    static std::int32_t askingValue(std::int32_t a, std::int32_t r, bool pitcher, bool regular);

    std::int32_t TargetPlayerID() const { return target_; }
    std::int32_t OfferedPlayerID() const { return offered_; }
    std::int32_t PartnerTeamID() const { return partner_; }
    std::int32_t CashAmount() const { return cash_; }

    const std::vector<ScanCandidate>& Candidates() const { return candidates_; }
    const std::vector<ScanCandidate>& OwnPlayers() const { return own_; }

    // Tests: the clock the time limit reads.
    void setClock(std::function<Clock::time_point()> clock) { clock_ = std::move(clock); }

private:
    enum class TryEnd { Next, Deal, Stop };
    void addOwnPlayer(const ScanCandidate& c) { own_.push_back(c); }
    void sortCandidates(bool dropMarked);
    TryEnd examineTrade(const ScanCandidate& c, corvane::core::Answerer& owner);
    TryEnd askHumanOwner(const ScanCandidate& c, std::int32_t humanTeamID, corvane::core::Answerer& owner);
    Clock::time_point now() const { return clock_ ? clock_() : Clock::now(); }

    std::int32_t teamID_ = 0;
    corvane::core::Date scanDate_;
    std::int32_t scoutID_ = 0;
    std::int32_t gmState_ = 0;
    std::int32_t seasonPercent_ = 0;
    bool applyStateCut_ = false;
    std::int32_t restrictTeamID_ = 0;
    bool freeAgentOnly_ = false;
    std::int32_t playerKind_ = 0;
    std::vector<ScanCandidate> candidates_;
    std::vector<ScanCandidate> own_;
    std::map<std::int32_t, std::shared_ptr<CTradeAndFAScanner>> partners_;
    std::int32_t target_ = 0, offered_ = 0, partner_ = 0, cash_ = 0;
    std::function<Clock::time_point()> clock_;
    bool poolToppedUp_ = false;
};

}  // namespace corvane::frontoffice
