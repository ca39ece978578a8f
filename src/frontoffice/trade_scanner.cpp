#include "frontoffice/trade_scanner.h"
#include "season/league_calendar.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/questions.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "frontoffice/player_facts.h"
#include "frontoffice/scout_values.h"
#include "money/draft_manager.h"
#include "money/team_finances.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/base/invariants.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "season/transaction_ledger.h"
#include "sim/teamstate/ai_hints.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;
using corvane::Variant;

namespace {

constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kStarter = 1;

std::int32_t num(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : corvane::whole(v.toDouble()); }
std::int32_t round(double x) { return corvane::whole(x); }
std::int32_t randomInt(std::int32_t a, std::int32_t b) { return corvane::core::randomSource().randomInt(a, b); }

std::int32_t playerLong(std::int32_t playerID, const char* column) {
    return num(scalar(std::string("SELECT ") + column + " FROM Player WHERE PlayerID = ?", {playerID}));
}
// The value of a player to the scout of the club he belongs to.
std::int32_t ownClubValue(std::int32_t playerID) {
    const std::int32_t team = records::getTeamIDOfPlayer(playerID);
    const std::int32_t scout = records::getScoutIDByTeam(team);
    return ScoutValues::tradeValue(scout, playerID);
}

}  // namespace

bool& tradeOfferSuppressed() {
    struct Flag {
        bool suppressed = false;
    };
    return corvane::core::perContext<Flag>().suppressed;
}

std::int32_t CTradeAndFAScanner::countTeams() { return num(scalar("SELECT COUNT(*) FROM Team")); }

bool CTradeAndFAScanner::scanOptions(std::int32_t teamID, corvane::core::Date date, bool applyStateCut,
                                     std::int32_t seasonPercent, std::int32_t restrictTeamID, bool freeAgentOnly,
                                     std::int32_t playerKind) {
    teamID_ = teamID;
    scanDate_ = date;
    applyStateCut_ = applyStateCut;
    seasonPercent_ = seasonPercent;
    restrictTeamID_ = restrictTeamID;
    freeAgentOnly_ = freeAgentOnly;
    playerKind_ = playerKind;
    const std::string name = records::team_getTeamNameByID(teamID);
    core::showBusyText(name + (worldBool(corvane::core::winFinances)
                                         ? " is looking at possible free agent/trade options..."
                                         : " is looking at possible roster moves..."));
    auto rs = query("SELECT ScoutID, GMState FROM Team WHERE TeamID = ?", {teamID});
    if (!rs->IsEOF()) {
        scoutID_ = num(rs->getValue(0));
        gmState_ = num(rs->getValue(1));
    }
    buildCandidateList(0);
    return true;
}

void CTradeAndFAScanner::buildCandidateList(std::int32_t a) {
    candidates_.clear();
    own_.clear();
    money::CTeamFinancialState money;
    money.init(teamID_, 0);
    const std::int32_t year = worldLong(corvane::core::winCurrentYear);

    // The players and the scout's values from the kept copies, ranked
    // here. A player is on one club at most, so every order
    // below is the one a sorting query gives.
    struct Row {
        std::int32_t id, club, pos, pitcherClass, salary, years, level, severity;
        bool retired;
        double value, request;  // as stored; NULL: NaN
    };
    std::vector<Row> rows;
    const bool releasedPending = core::session().releasedFreeAgentPending;
    const bool restricted = !releasedPending && money.FreeMoney() > 1000 && restrictTeamID_ != 0;
    {
        const ScoutValues values = ScoutValues::current();
        const std::vector<PlayerFact>& facts = PlayerFacts::current();
        rows.reserve(facts.size());
        for (const PlayerFact& f : facts) {
            const ScoutValue* e = values.find(scoutID_, f.id);
            if (!e) continue;
            // One row per club row of the player, as a join by player gives.
            for (const double club : joinedClubs(f)) {
                if (releasedPending && !std::isnan(club)) continue;
                if (restricted && !sqlEquals(club, restrictTeamID_) && !sqlEquals(club, teamID_)) continue;
                const PlayerFact::Wholes& w = f.wholes;
                rows.push_back({f.id, wholeOrZero(club), w.primaryPos, w.pitcherClass, w.contractSalary,
                                w.contractYears, w.playLevel, w.injurySeverity,
                                !std::isnan(f.retired) && f.retired != 0, e->current, f.salaryRequest});
            }
        }
    }
    // NULL sorts below every value.
    const auto low = [](double v) { return std::isnan(v) ? -std::numeric_limits<double>::infinity() : v; };
    const auto byPlayer = [](const Row& x, const Row& y) { return x.id < y.id; };
    // The rows are ranked by a key made once for each: the order's value
    // (none NaN), the player, then the row's place, so that equal rows keep
    // the order read. Only the first `count` places are sorted: the rest are
    // found and left unordered.
    struct Key {
        double order;
        std::int32_t id;
        std::uint32_t at;
    };
    std::vector<const Row*> ranked;
    ranked.reserve(rows.size());
    for (const Row& r : rows) ranked.push_back(&r);
    std::vector<Key> keys;
    // The kept players come in id order: rows read so need no ranking by player.
    const bool readByPlayer = std::is_sorted(rows.begin(), rows.end(), byPlayer);
    const auto rank = [&](const auto& orderOf, std::size_t count) {
        const std::size_t n = std::min(count, rows.size());
        keys.resize(rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i)
            keys[i] = {orderOf(rows[i]), rows[i].id, static_cast<std::uint32_t>(i)};
        const auto first = [](const Key& x, const Key& y) {
            if (x.order != y.order) return x.order < y.order;
            return x.id != y.id ? x.id < y.id : x.at < y.at;
        };
        const auto end = keys.begin() + static_cast<std::ptrdiff_t>(n);
        if (end != keys.end()) std::nth_element(keys.begin(), end, keys.end(), first);
        std::sort(keys.begin(), end, first);
        for (std::size_t i = 0; i < keys.size(); ++i) ranked[i] = &rows[keys[i].at];
    };
    // The greatest value first.
    const auto byValue = [&](const Row& r) { return -low(r.value); };
    // Rows of the list to take; -1: all.
    std::int32_t take = -1;
    if (releasedPending) {
        const std::int32_t pool = static_cast<std::int32_t>(rows.size());
        const std::int32_t percent = a < 3 ? 20 : std::clamp(a, 20, 100);
        take = (pool * percent + 99) / 100;
        // Only a fifth of the pool (or more) is read.
        rank(byValue, static_cast<std::size_t>(take));
    } else if (money.FreeMoney() > 1000) {
        if (!restricted) {
            rank(byValue, ranked.size());
        } else if (!readByPlayer) {
            // The kept players come in id order, so this is rare.
            rank([](const Row&) { return 0.0; }, ranked.size());
        }
    } else {
        // The cheapest request first.
        rank([&](const Row& r) { return low(r.request); }, ranked.size());
    }

    // The ledger's trades and the club's releases, read once, as marks by
    // player: the list asks of every row.
    enum : std::uint8_t { kReleasedByClub = 1, kAnyTrade = 2, kTradedThisSeason = 4, kTradedAwayByClub = 8 };
    std::int32_t lowest = 0, highest = -1;
    if (!rows.empty()) {
        const auto [least, most] = std::minmax_element(rows.begin(), rows.end(),
                                                     [](const Row& x, const Row& y) { return x.id < y.id; });
        lowest = least->id;
        highest = most->id;
    }
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(static_cast<std::int64_t>(highest) - lowest + 1), 0);
    const auto markOf = [&](std::int32_t id) -> std::uint8_t& { return marks[static_cast<std::size_t>(id - lowest)]; };
    const auto mark = [&](std::int32_t id, std::uint8_t m) {
        if (id >= lowest && id <= highest) markOf(id) |= m;
    };
    for (const auto& [sequence, r] : corvane::season::ledgerRows(corvane::season::kLedgerRelease)) {
        if (r.from(teamID_) && r.inYear(year)) mark(num(r.player), kReleasedByClub);
    }
    for (const auto& [sequence, r] : corvane::season::ledgerRows(corvane::season::kLedgerTrade)) {
        const std::int32_t id = num(r.player);
        mark(id, kAnyTrade);
        if (num(r.year) == year) mark(id, kTradedThisSeason);
        const Variant& on = r.date;
        if (num(r.source) == teamID_ && !on.isNull() && !on.isEmpty() &&
            on.toText().substr(0, 4) == std::to_string(year)) {
            mark(id, kTradedAwayByClub);
        }
    }

    const std::size_t taken = take < 0 ? ranked.size() : std::min(ranked.size(), static_cast<std::size_t>(take));
    for (std::size_t read = 0; read < taken; ++read) {
        const Row& r = *ranked[read];
        const std::int32_t id = r.id;
        const std::uint8_t m = markOf(id);
        if (m & kReleasedByClub) continue;
        const std::int32_t club = r.club;
        if (club != teamID_ && (m & kAnyTrade) && (m & kTradedAwayByClub)) continue;
        if (m & kTradedThisSeason) continue;
        if (r.retired || r.severity >= 10) continue;
        const std::int32_t pos = r.pos;
        if (playerKind_ == 1 && pos != kPitcher) continue;
        if (playerKind_ == 2 && pos == kPitcher) continue;
        ScanCandidate c;
        c.Seq = static_cast<std::int32_t>(candidates_.size()) + 1;
        c.PlayerID = id;
        c.TeamID = club;
        c.PrimaryPos = pos;
        c.PitcherClass = r.pitcherClass;
        const std::int32_t value = std::isnan(r.value) ? 0 : round(r.value);
        c.TradeValue = value > 0 ? value : 1;
        c.AdjMagic = c.TradeValue;
        c.ContractSalary = r.salary;
        c.ContractYears = r.years;
        c.PlayLevel = r.level;
        candidates_.push_back(c);
    }
    sortCandidates(false);
    const std::int32_t n = static_cast<std::int32_t>(candidates_.size());
    for (std::int32_t k = 1; k <= n; ++k) {
        ScanCandidate& c = candidates_[static_cast<std::size_t>(k - 1)];
        c.Percentile = round((1 - static_cast<double>(k) / n) * 100);
        if (c.TeamID == teamID_) {
            addOwnPlayer(c);
            c.AdjMagic = -1;
        }
    }
    sortCandidates(true);

    if (applyStateCut_ && a <= 9) {
        static constexpr std::int32_t kBase[] = {0, 70, 60, 40, 50, 40, 40};
        const std::int32_t base = gmState_ >= 1 && gmState_ <= 6 ? kBase[gmState_] : 0;
        std::int32_t t = a < 3 ? round(base - seasonPercent_ * 0.25) : 1;
        if (t < 1) t = 1;
        for (std::size_t d = 0; d < candidates_.size(); ++d) {
            if (candidates_[d].Percentile < t) {
                candidates_.resize(d + 1);
                break;
            }
        }
    }
}

// Ties keep the order the query gave (a stable sort). The marked go
// first, which leaves the others' order as it was, and a list already in
// order (the usual, ranked by value) is left as it is.
void CTradeAndFAScanner::sortCandidates(bool dropMarked) {
    if (dropMarked) {
        candidates_.erase(std::remove_if(candidates_.begin(), candidates_.end(),
                                         [](const ScanCandidate& c) { return c.AdjMagic == -1; }),
                          candidates_.end());
    }
    const auto higher = [](const ScanCandidate& x, const ScanCandidate& y) { return x.AdjMagic > y.AdjMagic; };
    if (!std::is_sorted(candidates_.begin(), candidates_.end(), higher)) {
        std::stable_sort(candidates_.begin(), candidates_.end(), higher);
    }
}

bool CTradeAndFAScanner::wasTradedAwayThisYear(std::int32_t playerID) const {
    const std::int32_t year = worldLong(corvane::core::winCurrentYear);
    return num(scalar("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 1 AND PlayerID = ? AND SourceTeamID = ? "
                      "AND substr(VariableDate, 1, 4) = ?",
                      {playerID, teamID_, std::to_string(year)})) > 0;
}

bool CTradeAndFAScanner::wasTradedThisSeason(std::int32_t playerID) const {
    return num(scalar("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 1 AND PlayerID = ? AND YearNumber = ?",
                      {playerID, worldLong(corvane::core::winCurrentYear)})) > 0;
}

std::int32_t CTradeAndFAScanner::chooseMove(bool tradesOnly, bool noTimeLimit, corvane::core::Answerer& owner) {
    target_ = offered_ = partner_ = cash_ = 0;
    poolToppedUp_ = false;
    if (!freeAgentOnly_ && worldBool(corvane::core::winMultiPlayer) && !roster::isHumanOwned(teamID_)) {
        return kScanNoMove;
    }
    const std::int32_t attempts = freeAgentOnly_ ? kMaxAttempts : 1;
    for (std::int32_t attempt = 1; attempt <= attempts; ++attempt) {
        money::CTeamFinancialState money;
        money.init(teamID_, 0);
        if (attempt >= 2) {
            buildCandidateList(attempt);
            // The cheapest free agent's first-year request.
            auto cheapestRequest = [] {
                return scalar(
                    "SELECT MIN(SalaryRequest1) FROM Player WHERE PlayLevel = 0 AND Retired = 0 AND PlayerID NOT IN "
                    "(SELECT PlayerID FROM TeamPlayer)");
            };
            Variant cheapest = cheapestRequest();
            // New cheap free agents once per search, after the first season:
            // a search that still finds nobody affordable must not keep
            // filling the pool.
            if (attempt >= 3 && !poolToppedUp_ && worldLong(corvane::core::winNumSeasonsCompleted) > 0 &&
                !cheapest.isNull() && !cheapest.isEmpty() && num(cheapest) > money.FreeMoney()) {
                poolToppedUp_ = true;
                money::CDraftManager().generateAmateurPool(0, 5 * worldLong(corvane::core::winNumTeamsInLeague));
                buildCandidateList(attempt);
                cheapest = cheapestRequest();
            }
            const std::int32_t request = num(cheapest);
            if (!cheapest.isNull() && !cheapest.isEmpty() && money.FreePercent() <= 5 && money.FreeMoney() <= request) {
                // Franchise-point rescue: enough for the cheapest man twice over.
                exec("UPDATE Team SET FranchisePoints = FranchisePoints + ? WHERE TeamID = ?",
                     {2 * request + std::abs(static_cast<std::int32_t>(money.FreeMoney())), teamID_});
                continue;
            }
        }
        partners_.clear();
        const auto start = now();
        const std::int32_t count = static_cast<std::int32_t>(candidates_.size());
        if (count == 0) {
            if (freeAgentOnly_) continue;
            return kScanNoMove;
        }
        const std::int32_t divisor = randomInt(1, 3);
        const std::int32_t tries = randomInt(1, std::max(1, round(static_cast<double>(count) / divisor)));
        std::int32_t result = kScanNoMove;
        for (std::int32_t i = 0; i < tries; ++i) {
            const std::int32_t t = randomInt(1, count);
            const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now() - start).count();
            if (elapsed > kAttemptLimitMs && !noTimeLimit) return kScanNoMove;
            if (result != kScanNoMove) break;
            const ScanCandidate c = candidates_[static_cast<std::size_t>(t - 1)];
            if (c.TeamID == 0 && !tradesOnly) {
                const Variant request = scalar("SELECT SalaryRequest1 FROM Player WHERE PlayerID = ?", {c.PlayerID});
                if (request.isEmpty()) break;
                if (money.FreeMoney() >= num(request)) {
                    // The signing that follows gives him to this club: he must be nobody's yet.
                    CORVANE_ASSERT(num(scalar("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = ?", {c.PlayerID})) == 0,
                                   "free agent " + std::to_string(c.PlayerID) + " chosen by club " +
                                       std::to_string(teamID_) + " is on a club");
                    result = kScanSignFreeAgent;
                    target_ = c.PlayerID;
                    offered_ = partner_ = 0;
                    break;
                }
                if (!freeAgentOnly_) return kScanNoMove;
                continue;
            }
            if (freeAgentOnly_ || c.TeamID == 0) continue;
            const TryEnd end = examineTrade(c, owner);
            if (end == TryEnd::Stop) return kScanNoMove;
            if (end == TryEnd::Deal) result = kScanTrade;
        }
        if (freeAgentOnly_ && result == kScanNoMove) continue;
        return result;
    }
    return kScanNoMove;
}

CTradeAndFAScanner::TryEnd CTradeAndFAScanner::examineTrade(const ScanCandidate& c, corvane::core::Answerer& owner) {
    cash_ = 0;
    auto p = query("SELECT Age, PrimaryPos, SecondaryPos, PitcherClass FROM Player WHERE PlayerID = ?", {c.PlayerID});
    if (p->IsEOF()) return TryEnd::Next;
    const std::int32_t age = num(p->getValue(0));
    const std::int32_t cPos = num(p->getValue(1)), cSecondary = num(p->getValue(2)), cClass = num(p->getValue(3));
    // Need: an older player must beat enough of the club's own.
    if (age >= 27) {
        const std::int32_t theirs = ScoutValues::tradeValue(scoutID_, c.PlayerID);
        const bool pitcher = cPos == kPitcher;
        const std::int32_t slots = pitcher ? (cClass == 1 ? 5 : cClass == 2 ? 4 : 1) : 2;
        // The club's major leaguers at his position (a pitcher: of his class).
        std::int32_t better = 0;
        for (const PlayerFact* f : PlayerFacts::ofClub(teamID_)) {
            if (!sqlEquals(f->playLevel, kMajors) || !sqlEquals(f->primaryPos, cPos)) continue;
            if (pitcher && !sqlEquals(f->pitcherClass, cClass)) continue;
            const std::int32_t v = ScoutValues::tradeValue(scoutID_, f->id);
            if (v > theirs && ++better >= slots) return TryEnd::Next;
        }
    }
    // The partner.
    const std::int32_t P = c.TeamID;
    auto found = partners_.find(P);
    if (found == partners_.end()) {
        const bool humanOwned = num(scalar("SELECT HumanOwned FROM Team WHERE TeamID = ?", {P})) != 0;
        if (P == core::getHumanTeamID() && humanOwned && core::settings().userOptions.stopTrade &&
            !core::simulation().unattendedAutoPlay) {
            return askHumanOwner(c, P, owner);
        }
        if (humanOwned) return TryEnd::Next;
        auto scanner = std::make_shared<CTradeAndFAScanner>();
        scanner->scanOptions(P, scanDate_, false, seasonPercent_, teamID_, false, 0);
        found = partners_.emplace(P, scanner).first;
    }
    CTradeAndFAScanner& partner = *found->second;
    // The offer: the least the club can give first.
    for (auto o = own_.rbegin(); o != own_.rend(); ++o) {
        if (isOnlyPlayerAtPosition(o->PlayerID, cPos, cSecondary)) continue;
        const std::int32_t v = partner.adjValueOf(o->PlayerID);
        if (c.AdjMagic <= o->AdjMagic) continue;
        if (wouldThinRotation(o->PlayerID, c.PlayerID) || wouldThinPosition(o->PlayerID, c.PlayerID)) continue;
        if (partner.evaluateOffer(c.PlayerID, o->PlayerID, v, o->PrimaryPos, o->PitcherClass)) {
            target_ = c.PlayerID;
            offered_ = o->PlayerID;
            partner_ = P;
            return TryEnd::Deal;
        }
    }
    return TryEnd::Next;
}

namespace {

// Whether the club may still put its interest in the player to his owner:
// not declined before, the player not disabled, offers not turned off, no
// hint against trading him.
bool offerToOwnerStands(std::int32_t club, std::int32_t player) {
    const std::int32_t declined =
        num(scalar("SELECT COUNT(*) FROM DeclinedOffers WHERE CompTeamID = ? AND HumanPlayerID = ?", {club, player}));
    if (declined != 0 || scalar("SELECT Disabled FROM Player WHERE PlayerID = ?", {player}).toBool()) return false;
    if (tradeOfferSuppressed()) return false;
    corvane::sim::CPlayerAIHints hints;
    hints.load(player);
    return !hints.hintBool(corvane::sim::aiHint_NoTrade);
}

// The question to the owner and what his answer does: Stop when the
// club's search ends with it, Next when it looks on.
bool putOfferToOwner(std::int32_t club, std::int32_t player, std::int32_t humanTeam, corvane::core::Answerer& owner) {
    core::session().gbRestrictPlayerWindow = true;
    const corvane::core::Question question{records::escapeHtml(records::team_getTeamNameByID(club)) +
                                               " is interested in trading for " +
                                               records::escapeHtml(records::player_getPlayerNameByID(player)) +
                                               ".  Would you like to work on a possible deal?",
                                           corvane::core::QuestionLinks::TradeInterest, player, humanTeam,
                                           records::getUserScoutID(humanTeam)};
    const int answer = owner.put(question, corvane::core::kConfirmNo);
    core::session().gbRestrictPlayerWindow = false;
    switch (answer) {
        case kOfferAnswerDeal: {
            // The trade window, where one is installed, takes over the deal.
            core::session().gbRestrictPlayerWindow = true;
            const auto& window = corvane::roster::rosterServices().showTradeWindow;
            const bool made = window && window(club, player, 0);
            core::session().gbRestrictPlayerWindow = false;
            if (made && core::simulation().autoPlayRunning) {
                corvane::core::leaveNotice(
                    "You have made a trade.  AutoPlay will now end so you may adjust your roster.", false);
                core::simulation().stopAutoPlay = true;
            }
            return true;
        }
        case kOfferAnswerNo:
            exec("INSERT INTO DeclinedOffers (HumanPlayerID, CompTeamID) VALUES (?, ?)", {player, club});
            return false;
        case kOfferAnswerNoMoreOffers:
            tradeOfferSuppressed() = true;
            return false;
        default:
            return true;
    }
}

}  // namespace

bool putTradeOfferToOwner(std::int32_t clubID, std::int32_t playerID, std::int32_t humanTeamID,
                          corvane::core::Answerer& owner) {
    if (!offerToOwnerStands(clubID, playerID)) return false;
    putOfferToOwner(clubID, playerID, humanTeamID, owner);
    return true;
}

CTradeAndFAScanner::TryEnd CTradeAndFAScanner::askHumanOwner(const ScanCandidate& c, std::int32_t humanTeam,
                                                               corvane::core::Answerer& owner) {
    if (!offerToOwnerStands(teamID_, c.PlayerID)) return TryEnd::Next;
    if (core::associationWriteOpen()) {
        // The day's pass writes: nobody can answer inside it. The owner is
        // asked once it has ended (the offer standing still), and the
        // club's search ends here.
        const std::int32_t club = teamID_, player = c.PlayerID;
        corvane::core::afterWrite([club, player, humanTeam, &owner] {
            if (offerToOwnerStands(club, player)) putOfferToOwner(club, player, humanTeam, owner);
        });
        return TryEnd::Stop;
    }
    return putOfferToOwner(teamID_, c.PlayerID, humanTeam, owner) ? TryEnd::Stop : TryEnd::Next;
}

std::int32_t CTradeAndFAScanner::askingValue(std::int32_t a, std::int32_t r, bool pitcher, bool regular) {
    if (regular) return round((a + r) * 1.05);
    return pitcher ? round(a + r * 1.02) : round((a + r) * 1.02);
}

bool CTradeAndFAScanner::evaluateOffer(std::int32_t w, std::int32_t o, std::int32_t v, std::int32_t oPos,
                                       std::int32_t oClass) {
    std::int32_t a = 0, wPos = 0, wClass = 0;
    for (const ScanCandidate& c : own_) {
        if (c.PlayerID == w) {
            a = c.AdjMagic;
            wPos = c.PrimaryPos;
            wClass = c.PitcherClass;
            break;
        }
    }
    if (v <= a) return false;
    bool accept = false;
    if (oPos == wPos) {
        accept = wPos == kPitcher ? !wouldThinRotation(w, o) && pitcherClassesCompatible(wClass, oClass)
                                  : !wouldThinPosition(w, o);
    } else {
        const std::int32_t r = valueOverReplacement(w);
        const bool pitcher = wPos == kPitcher;
        const std::int32_t asking = askingValue(a, r, pitcher, isRegular(w, pitcher));
        accept = withinTolerance(v, asking, randomInt(5, 16));
    }
    if (accept) {
        money::CTeamFinancialState money;
        money.init(teamID_, 0);
        if (money.FreePercent() < 5) accept = playerLong(o, "ContractSalary") < playerLong(w, "ContractSalary");
    }
    return accept;
}

bool CTradeAndFAScanner::isRegular(std::int32_t playerID, bool asPitcher) {
    if (playerLong(playerID, "PlayLevel") != kMajors) return false;
    if (asPitcher) return true;
    return num(scalar("SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID = ?", {playerID})) > 0;
}

ScanCandidate CTradeAndFAScanner::bestOtherAtPosition(std::int32_t excluded, std::int32_t pos) const {
    ScanCandidate best;
    for (const ScanCandidate& c : own_) {
        if (c.PlayerID == excluded || c.PrimaryPos != pos || c.AdjMagic <= 0) continue;
        if (c.AdjMagic > best.AdjMagic) best = c;
    }
    return best;
}

std::int32_t CTradeAndFAScanner::valueOverReplacement(std::int32_t id) const {
    std::int32_t mine = 0, pos = 0;
    for (const ScanCandidate& c : own_) {
        if (c.PlayerID == id) {
            mine = c.AdjMagic;
            pos = c.PrimaryPos;
            break;
        }
    }
    return mine - bestOtherAtPosition(id, pos).AdjMagic;
}

bool CTradeAndFAScanner::pitcherClassesCompatible(std::int32_t a, std::int32_t b) {
    return ((a == 1 || a == 2) && (b == 1 || b == 2)) || (a == 3 && b == 3);
}

std::int32_t CTradeAndFAScanner::adjValueOf(std::int32_t id) const {
    for (const ScanCandidate& c : candidates_) {
        if (c.PlayerID == id) return c.AdjMagic;
    }
    return 0;
}

bool CTradeAndFAScanner::wouldThinRotation(std::int32_t p, std::int32_t i) {
    if (playerLong(p, "PrimaryPos") != kPitcher || playerLong(p, "PitcherClass") != kStarter) return false;
    if (playerLong(i, "PrimaryPos") == kPitcher && playerLong(i, "PitcherClass") == kStarter) return false;
    const std::int32_t team = records::getTeamIDOfPlayer(p);
    const std::int32_t scout = records::getScoutIDByTeam(team);
    const std::int32_t threshold = round(0.9 * ownClubValue(p));
    const std::int32_t level = isRegular(p, false) ? 2 : 1;
    const std::int32_t count = num(scalar(
        "SELECT COUNT(*) FROM PitchingStaffRoles INNER JOIN Player ON PitchingStaffRoles.PlayerID = Player.PlayerID "
        "LEFT JOIN ScoutEvals ON ScoutEvals.PlayerID = Player.PlayerID AND ScoutEvals.ScoutID = ? WHERE "
        "PitchingStaffRoles.TeamID = ? AND Player.PitcherClass = 1 AND PitchingStaffRoles.PlayLevel = ? AND "
        "PitchingStaffRoles.PlayerID <> ? AND IFNULL(ScoutEvals.CurrentTradeValue, 0) >= ?",
        {scout, team, level, p, threshold}));
    return count < 5;
}

bool CTradeAndFAScanner::wouldThinPosition(std::int32_t p, std::int32_t i) {
    const std::int32_t pos = playerLong(p, "PrimaryPos");
    if (pos == kPitcher) return false;
    if (playerLong(i, "PrimaryPos") == pos || playerLong(i, "SecondaryPos") == pos) return false;
    const std::int32_t team = records::getTeamIDOfPlayer(p);
    const std::int32_t threshold = round(0.88 * ownClubValue(p));
    // The club's rows of the stored query RostersAndSalsByTeam at the
    // position, from the kept players and the club scout's values (none: 0):
    // the query reads and sorts the club's wide player rows for each trade
    // looked at. Any one row settles it, in whatever order.
    const ScoutValues values = ScoutValues::current();
    const std::int32_t scout = records::getScoutIDByTeam(team);
    bool backed = false;
    for (const PlayerFact* f : PlayerFacts::ofClub(team, false)) {
        if (f->id == p || !sqlEquals(f->primaryPos, pos)) continue;
        const ScoutValue* e = values.find(scout, f->id);
        const std::int32_t value = !e || std::isnan(e->current) ? 0 : corvane::whole(e->current);
        if (value >= threshold && !isRegular(f->id, false)) {
            backed = true;
            break;
        }
    }
    // The query's rows are of clubs with a row of their own.
    return !backed || num(scalar("SELECT COUNT(*) FROM Team WHERE TeamID = ?", {team})) == 0;
}

bool CTradeAndFAScanner::isOnlyPlayerAtPosition(std::int32_t o, std::int32_t cp, std::int32_t cs) {
    const std::int32_t pos = playerLong(o, "PrimaryPos");
    if (pos == cp || pos == cs) return false;
    const std::int32_t team = records::getTeamIDOfPlayer(o);
    const std::int32_t level = playerLong(o, "PlayLevel");
    // The rows of the stored query RostersAndSalsByTeam of the club at the
    // level that play the position, counted in the kept players: one for
    // each of a player's rows of the club (the club's and the scouts' keys
    // are unique, so its other joins add none). The query reads the club's
    // wide player rows and sorts them, once for each trade looked at.
    std::int32_t count = 0;
    for (const PlayerFact* f : PlayerFacts::ofClub(team, false)) {
        if (!sqlEquals(f->playLevel, level) || !(sqlEquals(f->primaryPos, pos) || sqlEquals(f->secondaryPos, pos)))
            continue;
        for (const double club : f->clubs) count += sqlEquals(club, team) ? 1 : 0;
    }
    // The query's rows are of clubs with a row of their own.
    return count <= 1 || num(scalar("SELECT COUNT(*) FROM Team WHERE TeamID = ?", {team})) == 0;
}

}  // namespace corvane::frontoffice
