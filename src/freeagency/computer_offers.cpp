// The computer clubs' side of both signing phases: the offer rows they
// write into the work table each week, ranked, with the weekly raises; and
// the performance bonuses their valuation of a free agent adds.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/assoc_cache.h"
#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "freeagency/fa_internal.h"
#include "freeagency/other_drafts.h"
#include "frontoffice/scout_values.h"
#include "money/contract_offer.h"
#include "money/draft_strategies.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "players/player_ager.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"

namespace corvane::freeagency {

using corvane::Variant;
using namespace corvane::roster::detail;
using namespace corvane::freeagency::detail;
namespace core = corvane::core;

namespace {

constexpr std::int32_t kAmateurMode = 4;
// Compared with mode_ and, in makeComputerOffers, also with the World state, so the value has to
// fit both.
constexpr std::int32_t kFreeAgentMode = 5;
constexpr std::int32_t kAllStarAward = 30;
constexpr std::int32_t kReleaseType = 3;

// Both ends can be drawn. Each call advances the shared random source, so adding, removing or
// reordering draws changes the later results of a run with the same seed.
std::int32_t R(std::int32_t a, std::int32_t b) { return core::randomSource().randomInt(a, b); }

// A missing setting counts as 0 and drops its term from a player's value. Others are rounded to
// four decimals: 0.12345 becomes 0.1234.
double weight(const char* xpath) {
    const Variant v = core::getXMLValue(xpath);
    if (v.isEmpty() || v.isNull()) return 0;
    return corvane::roundHalfEven(v.toDouble() * 10000) / 10000;
}

// The letter weights of an offer's size by spending level and the
// candidate's place in the club's list (A, B, C, Z).
struct Weights {
    // The fields stand for letters 0 to 3 in this order, which are the items of the lottery and
    // the rows of offerDice.
    int a, b, c, z;
};
// The spending level, held within 1 to 5, picks the row and pct picks the band; each entry adds up
// to 100. Level 3 with pct 65 falls in the fourth band and gives 10, 70, 20 and 0.
Weights letterWeights(std::int32_t level, double pct) {
    static constexpr Weights kTable[5][7] = {
        {{20, 50, 30, 0}, {10, 60, 30, 0}, {0, 60, 40, 0}, {0, 50, 50, 0}, {0, 30, 70, 0}, {0, 30, 70, 0}, {0, 0, 100, 0}},
        {{30, 60, 10, 0}, {20, 70, 10, 0}, {10, 70, 20, 0}, {5, 65, 30, 0}, {0, 50, 50, 0}, {0, 15, 85, 0}, {0, 0, 100, 0}},
        {{40, 60, 0, 0}, {30, 70, 0, 0}, {20, 80, 0, 0}, {10, 70, 20, 0}, {5, 60, 35, 0}, {0, 20, 80, 0}, {0, 0, 100, 0}},
        {{45, 50, 0, 5}, {40, 60, 0, 0}, {30, 70, 0, 0}, {20, 70, 10, 0}, {10, 65, 25, 0}, {0, 30, 70, 0}, {0, 0, 100, 0}},
        {{50, 40, 0, 10}, {45, 50, 0, 5}, {40, 60, 0, 0}, {30, 70, 0, 0}, {20, 70, 10, 0}, {0, 40, 60, 0}, {0, 0, 100, 0}},
    };
    const int band = pct >= 90 ? 0 : pct >= 80 ? 1 : pct >= 70 ? 2 : pct >= 60 ? 3 : pct >= 50 ? 4 : pct >= 30 ? 5 : 6;
    return kTable[std::clamp(level, 1, 5) - 1][band];
}

// Picks the dice text for a letter and a roll of 1 to 5. The null entries, roll 1 of letter 1 and
// rolls 1 and 2 of letter 2, mean no dice, and the caller makes the salary 0. Letter 3 has the
// same dice for each roll. As an example, 2d2+1 gives 3 to 5.
const char* offerDice(int letter, int k) {
    CORVANE_ASSERT(letter >= 0 && letter <= 3 && k >= 1 && k <= 5,
                   "offer dice of letter " + std::to_string(letter) + ", roll " + std::to_string(k));
    static const char* const kDice[4][5] = {
        {"2d2+1", "2d4+2", "3d4+3", "3d5+5", "3d6+7"},
        {nullptr, "2d2+1", "2d2+1", "2d4+2", "3d4+3"},
        {nullptr, nullptr, "1d2", "1d2+1", "1d3+1"},
        {"1d15+15", "1d15+15", "1d15+15", "1d15+15", "1d15+15"},
    };
    return kDice[letter][k - 1];
}

// The raise chance c and the offer-increase chance q of a row ranked j.
void raiseChances(std::int32_t j, double m, double& c, std::int32_t& q, std::int32_t& lastQ) {
    // The better the rank, the higher both chances. Rank 15 with m = 100 gives c = 20 plus 20 to
    // 40, so 40 to 60, and q from 70 to 90. c has no upper limit here; at 100 or more the caller's
    // roll of 1 to 100 cannot fail.
    if (j <= 10) {
        c = 0.25 * m + R(30, 50);
        q = R(80, 100);
    } else if (j <= 20) {
        c = 0.2 * m + R(20, 40);
        q = R(70, 90);
    } else if (j <= 30) {
        c = 0.1 * m + R(15, 25);
        q = R(50, 70);
    } else if (j <= 40) {
        c = 0.05 * m + R(10, 20);
        q = R(30, 50);
    } else {
        // Past rank 40 there is no raise chance, and q repeats that of the row before. The caller
        // therefore has to pass the rows in rank order and carry lastQ from one to the next.
        c = 0;
        q = lastQ;
    }
    lastQ = q;
}

// Picks the amount of a raise from the share of money the club has free and its spending level.
// With 12 percent free and level 4, the second band gives 8 to 20. Under 5 percent, or at level 1,
// the result is 0, and a range of zero makes no random draw.
std::int32_t raiseBy(std::int32_t freePercent, std::int32_t level) {
    struct Range {
        int lo, hi;
    };
    static constexpr Range kRaise[4][5] = {
        {{0, 0}, {0, 0}, {2, 4}, {3, 6}, {4, 7}},
        {{0, 0}, {1, 4}, {3, 6}, {8, 20}, {22, 40}},
        {{0, 0}, {3, 6}, {4, 8}, {15, 25}, {25, 50}},
        {{0, 0}, {4, 8}, {7, 12}, {20, 40}, {25, 60}},
    };
    if (freePercent < 5) return 0;
    const int band = freePercent <= 10 ? 0 : freePercent <= 15 ? 1 : freePercent <= 20 ? 2 : 3;
    const Range r = kRaise[band][std::clamp(level, 1, 5) - 1];
    return r.hi == 0 ? 0 : R(r.lo, r.hi);
}

// The percent chance that an offer grows in years, falling with age and with rank j. Age 26 at
// rank 15 takes the third row and second column, a draw from 1 to 15. From age 35 on it is 0, and
// as in raiseBy a zero range makes no draw.
std::int32_t yearsChance(std::int32_t age, std::int32_t j) {
    struct Range {
        int lo, hi;
    };
    static constexpr Range kYears[6][5] = {
        {{30, 60}, {15, 30}, {10, 20}, {5, 10}, {1, 5}},
        {{25, 55}, {10, 25}, {5, 15}, {1, 5}, {1, 3}},
        {{15, 45}, {1, 15}, {1, 7}, {1, 3}, {0, 0}},
        {{5, 30}, {1, 7}, {1, 3}, {0, 0}, {0, 0}},
        {{5, 10}, {1, 3}, {0, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
    };
    const int row = age <= 20 ? 0 : age <= 24 ? 1 : age <= 27 ? 2 : age <= 30 ? 3 : age <= 34 ? 4 : 5;
    const int col = j <= 10 ? 0 : j <= 20 ? 1 : j <= 30 ? 2 : j <= 40 ? 3 : 4;
    const Range r = kYears[row][col];
    return r.hi == 0 ? 0 : R(r.lo, r.hi);
}

// The order in which makeComputerOffers lays out the nine cells of an offer. The positions below
// point into it, so a column that is added or moved changes all three places.
const std::vector<std::string> kOfferColumns{"PlayerID",    "TeamID",      "Scrub",
                                             "MagicNumber", "PlayerSlot",  "YearOffer",
                                             "SalaryOffer", "TeamSequence", "IncreaseOfferChance"};
constexpr std::size_t kMagicAt = 3, kYearsAt = 5, kSalaryAt = 6, kSequenceAt = 7, kChanceAt = 8;

// spare2 holds SpareField2: the values 1 and 2 bring a fixed magic number in makeComputerOffers,
// and any value but 0 sets the offer's Scrub cell.
struct Candidate {
    std::int32_t id, age, spare2, pos, cls, futurePotential;
    double currentTradeValue, percentRank;
    std::string lahmanTeamID;
};

// An empty string stands for NULL, so callers can test for "no real club" with empty().
std::string textOf(const Variant& v) { return v.isEmpty() || v.isNull() ? std::string() : v.toText(); }

// The unsigned players a free-agent week offers to, as their rows say; the
// same for every club of the week, so read once while neither the players
// nor the rosters are written.
struct UnsignedPlayer {
    std::int32_t id, age, spare2, pos, cls;
    std::string lahmanTeamID;
};
const std::vector<UnsignedPlayer>& unsignedPlayers(bool widen) {
    dao::Database& d = db();
    // The widened pool has its own key because its query also admits players whose SpareField2 is
    // not 0. The versions of both tables go along because a signing or a change to a player alters
    // who belongs in the pool.
    auto& pool = core::keptRows<std::optional<std::vector<UnsignedPlayer>>>(
        core::assocCache(), widen ? "fa_unsigned_all" : "fa_unsigned", &d,
        {d.tableVersion("Player"), d.tableVersion("TeamPlayer")});
    // The optional tells a pool not yet read from one that was read and is empty, so an empty pool
    // is not queried again for each club.
    if (pool) return *pool;
    pool.emplace();
    auto rs = query(std::string("SELECT PlayerID, Age, SpareField2, PrimaryPos, PitcherClass, LahmanTeamID FROM Player "
                                "WHERE PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) AND (NOT Retired) AND "
                                "(PlayLevel = 0)") +
                    (widen ? "" : " AND (SpareField2 = 0)"));
    for (; !rs->IsEOF(); rs->MoveNext())
        pool->push_back({wholeOf(rs->getValue(0)), wholeOf(rs->getValue(1)), wholeOf(rs->getValue(2)),
                         wholeOf(rs->getValue(3)), wholeOf(rs->getValue(4)), textOf(rs->getValue(5))});
    return *pool;
}

// A stored value as the database layer gives it: NULL is NaN in the copy.
Variant storedValue(double v) { return std::isnan(v) ? Variant() : Variant(v); }

// A club's free-agent candidates: the unsigned players with its scout's
// values from the kept copy, the highest trade value first and equal values
// in the order of the scout's rows (NULL values last), as the join of the
// players and the scout's rows ordered them.
std::vector<Candidate> freeAgentCandidates(std::int32_t scout, bool widen) {
    struct Ranked {
        Candidate c;
        bool valued;
        std::int64_t row;
    };
    std::vector<Ranked> ranked;
    const auto values = frontoffice::ScoutValues::current();
    for (const UnsignedPlayer& p : unsignedPlayers(widen)) {
        const frontoffice::ScoutValue* v = values.find(scout, p.id);
        // A player this scout has no row for is left out, as an inner join would leave him out.
        if (!v) continue;
        // Whether the trade value was stored is noted apart, because numberOf turns a NULL into a
        // plain number that could no longer be told from a real one.
        ranked.push_back({{p.id, p.age, p.spare2, p.pos, p.cls, wholeOf(storedValue(v->potential)),
                           numberOf(storedValue(v->current)), numberOf(storedValue(v->percentRank)), p.lahmanTeamID},
                          !std::isnan(v->current),
                          v->row});
    }
    // Valued players come before those without a value, so NULL never takes part in a comparison
    // of numbers. Equal values fall back to the row number, which keeps the result repeatable
    // although std::sort does not keep equal elements in order.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.valued != b.valued) return a.valued;
        if (a.valued && a.c.currentTradeValue != b.c.currentTradeValue)
            return a.c.currentTradeValue > b.c.currentTradeValue;
        return a.row < b.row;
    });
    std::vector<Candidate> list;
    list.reserve(ranked.size());
    for (Ranked& r : ranked) list.push_back(std::move(r.c));
    return list;
}

// Packs both ids into one key, the player in the upper 32 bits and the club in the lower. Player 7
// and team 3 give 30064771075. The club passes through an unsigned type so that a negative id
// could not overwrite the player's half.
std::int64_t releaseKey(std::int32_t playerID, std::int32_t teamID) {
    return (static_cast<std::int64_t>(playerID) << 32) | static_cast<std::uint32_t>(teamID);
}

// The players each club released in the given year, by player and club: the
// offers never write a transaction, so one read serves all of a week's clubs.
const std::unordered_set<std::int64_t>& releasedLastYear(std::int32_t year) {
    dao::Database& d = db();
    auto& kept = core::keptRows<std::optional<std::pair<std::int32_t, std::unordered_set<std::int64_t>>>>(
        core::assocCache(), "fa_released", &d, {d.tableVersion("Transactions")});
    // One year is kept at a time. Asking for another replaces the set, so a reference from an
    // earlier call must not be held across such a change.
    if (kept && kept->first == year) return kept->second;
    kept.emplace(year, std::unordered_set<std::int64_t>{});
    auto rs = query("SELECT PlayerID, SourceTeamID FROM Transactions WHERE TransactionType = ? AND YearNumber = ? AND "
                    "PlayerID IS NOT NULL AND SourceTeamID IS NOT NULL",
                    {kReleaseType, year});
    for (; !rs->IsEOF(); rs->MoveNext())
        kept->second.insert(releaseKey(wholeOf(rs->getValue(0)), wholeOf(rs->getValue(1))));
    return kept->second;
}

// The real club a team stands for (empty for a fictional one).
std::string forceLahmanOf(std::int32_t teamID) {
    return textOf(scalar("SELECT ForceLahman FROM Team WHERE TeamID = ?", {teamID}));
}

}  // namespace

// An empty result means no restriction, and makeComputerOffers then leaves the club condition out
// of its query. A name comes back only with both real players and player affinity switched on, the
// current year before the last historical one, and a club that stands for a real one.
std::string COtherDrafts::historicalTeamFilter(std::int32_t teamID) const {
    if (!worldBool(core::winRealPlayers) || !worldBool(core::winPlayerAffinity)) return {};
    // Past the seasons the historical data covers a club has no real
    // players left to draw.
    if (!(worldLong(core::winCurrentYear) < players::getMaxYearInLahman())) return {};
    return forceLahmanOf(teamID);
}

// The share of a club's candidate list that gets offers, growing with the weeks. In week 3 it is
// 25, so of 130 candidates 33 are kept once 32.5 is rounded up. From week 11 on the whole list is
// used; a widened pass ignores this and takes 100.
std::int32_t COtherDrafts::offerPoolPercent(std::int32_t week) {
    if (week <= 1) return 10;
    if (week <= 3) return 25;
    if (week == 4) return 45;
    if (week == 5) return 55;
    if (week == 6) return 65;
    if (week == 7) return 75;
    if (week <= 10) return 80;
    return 100;
}

// Goes through the clubs one at a time: decides whether the club bids, lists its candidates, gives
// each a magic number and a contract in memory, then merges these with the club's stored rows,
// ranks them, applies raises and writes the result. In free-agent mode old computer offers are
// deleted before the loop, so a club that bids again does not pile up a second set. teams_
// supplies roster counts, needs and spending levels and has to be up to date on entry.
void COtherDrafts::makeComputerOffers(std::int32_t week, core::IProgessInfo* progress, bool widen) {
    const std::int32_t rosterSize = roster::getRosterSize();
    const bool online = multiPlayer() && roster::isOnlineAssociation();
    const bool finances = worldBool(core::winFinances);
    const std::int32_t state = worldLong(core::winState);
    const std::int32_t y = worldLong(core::winNumSeasonsCompleted);
    // Longest contract in years that the raises below may reach, held within 1 to 7 whatever the
    // setting says.
    const std::int32_t cap = std::clamp(core::settings().maxYearDeal, 1, 7);
// Reached again when a club finds no candidates in the normal pool. By then widen is true, so the
// computer offers of all clubs in teams_, including those just written, are deleted and every club
// is considered anew. The jump asks for widen to be false, so it happens at most once in a call.
restart:
    // Offers of clubs that must think again are dropped; an online amateur pass starts afresh.
    if (mode_ == kFreeAgentMode) {
        for (const auto& r : teams_) {
            if (r.rosterCount >= rosterSize || offersStale_[static_cast<std::size_t>(r.teamID)] || widen)
                exec("DELETE FROM FreeAgentAI WHERE HumanOffer = False AND TeamID = ?", {r.teamID});
        }
    } else if (online) {
        // Unlike the free-agent delete this has no HumanOffer condition: the whole work table is
        // emptied.
        exec("DELETE FROM FreeAgentAI");
    }
    // Each club in turn.
    const double dynamicWeight = weight("//TALENT_DYNAMIC_CONSIDERATION");
    const double ratingsWeight = weight("//TALENT_RATINGS_CONSIDERATION");
    std::int32_t position = 0;
    for (TeamSigningState& r : teams_) {
        // Counted before the club can be skipped, so the progress text shows its place among all
        // clubs.
        ++position;
        const std::int32_t t = r.teamID;
        // Only a club with room, or with offers to renew, that the computer runs or that has money left.
        if (mode_ == kFreeAgentMode) {
            // A club that passes this test also met the condition of the delete above, so its old
            // computer rows are gone. The others keep the offers they have.
            if (!(offersStale_[static_cast<std::size_t>(t)] || widen)) continue;
            if (r.rosterCount == rosterSize) continue;
        }
        if (!(r.rosterCount < rosterSize || state == kFreeAgentMode)) continue;
        const std::string thinking = "Team " + std::to_string(position) + " of " + std::to_string(numTeams_) + " (" +
                                     records::team_getTeamNameByID(t) + ") Thinking...";
        tellProgress(progress, thinking);
        const bool human = roster::isHumanOwned(t);
        // Computer clubs bid, and so do human-owned ones when the association is online or the run
        // is unattended. A club with a full roster bids only in the free-agent state and with more
        // than 10 percent of its money free.
        if (!((online || unattended() || !human) && (state == kFreeAgentMode || r.rosterCount < rosterSize) &&
              (r.rosterCount < rosterSize || freePercentOf(t) > 10)))
            continue;
        // The candidate list of the club's scout.
        const std::int32_t scout = records::getScoutIDByTeam(t);
        // The unsigned players are read first and each seeks his row of the
        // scout's (not every scout's rows walked for the one scout's); equal
        // values stay in the order of the scout's rows, as a walk of them
        // gave it.
        const std::string head =
            "SELECT Player.PlayerID, Age, SpareField2, PrimaryPos, PitcherClass, FuturePotential, CurrentTradeValue, "
            "PercentRank, Player.LahmanTeamID FROM Player CROSS JOIN ScoutEvals ON ScoutEvals.PlayerID = "
            "Player.PlayerID AND ScoutEvals.ScoutID = ? WHERE Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) "
            "AND (NOT Retired)";
        std::vector<Candidate> list;
        std::string forceLahman;
        const bool profiled = mode_ == kAmateurMode && online && human && hasDraftProfile(t);
        if (mode_ == kAmateurMode) {
            std::string sql;
            // The values follow the order of the question marks in the SQL: the scout in the join
            // comes first, and a real club's name is added behind it.
            std::vector<Variant> params{scout};
            // Potential counts one and a half times: a trade value of 60 with a potential of 20
            // sorts as 90.
            constexpr const char* kValueOrder = "(CurrentTradeValue + (FuturePotential * 1.5)) DESC";
            if (profiled) {
                // The owner's strategy for this round picks the kind and the order.
                const std::int32_t c = draftProfileStrategy(t, week);
                // Strategies 2 to 9 look for a pitcher. Strategies 1 and 15 do so on a roll of 61
                // to 100, which is 40 percent of the time; for the others the short circuit makes
                // no draw.
                const bool pitcher = (c >= 2 && c <= 9) || ((c == 1 || c == 15) && R(1, 100) > 60);
                std::string filter;
                std::string order =
                    pitcher ? money::getPitcherDraftOrderBy(filter, c) : money::getHitterDraftOrderBy(c);
                // A strategy that gives no order falls back to the value order, and one that gives
                // no filter to all pitchers.
                if (order.empty()) order = kValueOrder;
                if (filter.empty()) filter = " (PrimaryPos = 1) ";
                sql = head + " AND (Amateur = True) AND (SpareField2 = 0) AND " + (pitcher ? filter : " (PrimaryPos <> 1) ") +
                      " ORDER BY " + order + ", ScoutEvals.rowid";
            } else {
                // While the historical data lasts, a club standing for a real
                // one lists only that club's amateurs.
                const std::string realTeam = historicalTeamFilter(t);
                // Without finances the list is not limited to amateurs. The row id at the end of
                // the order settles ties.
                sql = head + (finances ? " AND (Amateur = True)" : "") + " AND (SpareField2 = 0)" +
                      (realTeam.empty() ? "" : " AND Player.LahmanTeamID = ?") + " ORDER BY " + kValueOrder +
                      ", ScoutEvals.rowid";
                // Added only when the SQL holds the second question mark, so the counts match.
                if (!realTeam.empty()) params.emplace_back(realTeam);
            }
            // Read apart from the filter: the affinity factor below also applies when
            // historicalTeamFilter returns nothing, as it does once the historical years are over.
            if (worldBool(core::winPlayerAffinity)) forceLahman = forceLahmanOf(t);
            auto rs = query(sql, params);
            for (; !rs->IsEOF(); rs->MoveNext())
                list.push_back({wholeOf(rs->getValue(0)), wholeOf(rs->getValue(1)), wholeOf(rs->getValue(2)),
                                wholeOf(rs->getValue(3)), wholeOf(rs->getValue(4)), wholeOf(rs->getValue(5)),
                                numberOf(rs->getValue(6)), numberOf(rs->getValue(7)), textOf(rs->getValue(8))});
        } else {
            list = freeAgentCandidates(scout, widen);
        }
        if (mode_ == kFreeAgentMode) {
            // TOP p PERCENT, rounded up as the database engine rounds it.
            const std::int32_t p = widen ? 100 : offerPoolPercent(week);
            // Rounding up keeps at least one player of a list that is not empty: 4 players at 10
            // percent keep 1. An empty list below therefore means that there were no candidates at
            // all.
            const auto keep = static_cast<std::size_t>(std::ceil(list.size() * p / 100.0));
            if (list.size() > keep) list.resize(keep);
            if (list.empty()) {
                if (!widen) {
                    widen = true;
                    goto restart;
                }
                continue;
            }
            // Runs while both bounds are still 0. The bounds come from the scout of team 1 and
            // give the table one row per club and one cell per player id between them; ids outside
            // are valued without the cache. ensureResumeTables is called before the first insert
            // into SigningPhaseValues below.
            if (cacheMinPlayerID_ == 0 && cacheMaxPlayerID_ == 0) {
                ensureResumeTables();
                const std::int32_t s1 = records::getScoutIDByTeam(1);
                const std::string range =
                    " FROM ScoutEvals INNER JOIN Player ON ScoutEvals.PlayerID = Player.PlayerID WHERE ScoutID = ? "
                    "AND Player.PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer) AND (NOT Retired)";
                cacheMinPlayerID_ = wholeOf(scalar("SELECT MIN(Player.PlayerID)" + range, {s1}));
                cacheMaxPlayerID_ = wholeOf(scalar("SELECT MAX(Player.PlayerID)" + range, {s1}));
                talentValueCache_.assign(
                    static_cast<std::size_t>(kTalentCacheTeams) *
                        static_cast<std::size_t>(std::max(cacheMaxPlayerID_ - cacheMinPlayerID_ + 1, 0)),
                    0);
            }
        }
        // Each candidate's magic number and offer.
        const auto n = static_cast<std::int32_t>(list.size());
        std::int32_t considered = 0;
        money::CContractOffer contract;
        core::CSimulator lottery;
        lottery.setMode(core::CSimulator::kUnitTable);
        const std::int32_t lastYear = worldLong(core::winCurrentYear) - 1;
        std::vector<Variant> offers;
        offers.reserve(list.size() * kOfferColumns.size());
        for (const Candidate& c : list) {
            ++considered;
            if (considered % 50 == 0)
                tellProgress(progress, thinking + std::to_string(considered) + " players considered...");
            double magic = 0;
            // The first case that fits decides. Marked players take a fixed number whatever the
            // mode. With a draft profile the place in the list counts: of 40 players the first
            // gets 40 and the last 1.
            if (c.spare2 == 2) {
                magic = 1;
            } else if (c.spare2 == 1) {
                magic = 2;
            } else if (profiled) {
                // The profile's order is the owner's: the first listed is the most wanted.
                magic = n - considered + 1;
            } else if (mode_ == kAmateurMode) {
                // A percent rank of 80 with a potential of 50 gives 160 + 200 = 360, or 1080 if he
                // belongs to the real club this one stands for.
                magic = c.percentRank * 2 + c.futurePotential * 4;
                // Player affinity: a real club's own men count three times.
                if (!forceLahman.empty() && c.lahmanTeamID == forceLahman) magic *= 3;
            } else if (releasedLastYear(lastYear).contains(releaseKey(c.id, t))) {
                // A club hardly wants back a player it released the season before, so his own
                // value is not looked at.
                magic = 1;
            } else {
                std::int32_t* cached = nullptr;
                // The table is flat, one stretch of player ids after another for each club. With
                // ids 100 to 299 a stretch is 200 long, so team 2 and player 105 use cell 200 + 5
                // = 205.
                if (t >= 1 && t <= kTalentCacheTeams && c.id >= cacheMinPlayerID_ && c.id <= cacheMaxPlayerID_ &&
                    !talentValueCache_.empty())
                    cached = &talentValueCache_[static_cast<std::size_t>(t - 1) *
                                                    static_cast<std::size_t>(cacheMaxPlayerID_ - cacheMinPlayerID_ + 1) +
                                                static_cast<std::size_t>(c.id - cacheMinPlayerID_)];
                // 0 marks a cell not filled yet, so a value that comes to 0 as a whole number is
                // worked out again each time.
                if (cached && *cached != 0) {
                    magic = *cached;
                } else {
                    // With both weights at 0.5, a trade value of 80 and a percent rank of 90 give
                    // 85; the three bonuses come on top and may be negative, since a poor season's
                    // playing-time bonus can be.
                    magic = c.currentTradeValue * dynamicWeight + c.percentRank * ratingsWeight +
                            allStarBonus(c.id, y) + awardBonus(c.id, y) + playingTimeBonus(c.id, y);
                    if (cached) {
                        *cached = corvane::whole(magic);
                        // Kept with the phase: a resumed run values him as this one goes on to.
                        if (*cached != 0)
                            exec("INSERT INTO SigningPhaseValues (TeamID, PlayerID, TalentValue) VALUES (?, ?, ?)",
                                 {t, c.id, *cached});
                    }
                }
            }
            const std::int32_t slot = c.pos == 1 ? kPitcherSlot : c.pos;
            // The club's need at his position.
            if (mode_ == kFreeAgentMode && rosterSize != 35) {
                // The need factors come after the cache, which keeps the stored value independent
                // of a roster that changes from week to week. A value of 200 becomes 150 when the
                // position is filled and 230 when two more are needed. For pitchers the factor
                // also depends on their class, and starters count for less once the club has more
                // than 13.
                if (slot >= 2 && slot <= 9) {
                    const std::int32_t need = r.need[static_cast<std::size_t>(slot)];
                    magic *= need <= 0 ? 0.75 : need == 1 ? 1.05 : need == 2 ? 1.15 : need == 3 ? 1.2 : 1.25;
                } else if (slot == kPitcherSlot) {
                    if (r.need[kPitcherSlot] < 1) magic *= 0.75;
                    else if (c.cls == 1) magic *= r.starters > 13 ? 1.15 : 1.25;
                    else if (c.cls == 2) magic *= 1.15;
                    else if (c.cls == 3) magic *= 1.05;
                }
            }
            // The contract.
            std::int32_t years = 1;
            double salaryOffer = 1;
            // Amateurs take both years and salary from the computed contract. Free agents take
            // only the years from it; their salary comes from the dice below.
            if (mode_ == kAmateurMode) {
                contract.computeOffer(c.id, c.age, scout, false);
                years = contract.Years();
                salaryOffer = contract.Salary();
            } else if (magic != 1) {
                const double pct = n == 0 ? 0 : 100.0 * considered / n;
                const Weights wts = letterWeights(r.spendingLevel, pct);
                // The same lottery serves all candidates, so the previous one's items must be
                // cleared before the new weights go in.
                lottery.reset();
                lottery.addWeightedItem(wts.a, 0);
                lottery.addWeightedItem(wts.b, 1);
                lottery.addWeightedItem(wts.c, 2);
                lottery.addWeightedItem(wts.z, 3);
                const std::int32_t letter = std::clamp(lottery.drawLong(), 0, 3);
                const char* dice = offerDice(letter, R(1, 5));
                salaryOffer = dice ? core::rollDice(dice) : 0;
                contract.computeOffer(c.id, c.age, scout, false);
                years = contract.Years();
            }
            // Nine cells in the order of kOfferColumns. The last two, rank and increase chance,
            // stay empty until the ranking below fills them.
            offers.insert(offers.end(), {Variant(c.id), Variant(t), Variant(c.spare2 != 0), Variant(magic),
                                         Variant(slot), Variant(years), Variant(salaryOffer), Variant(), Variant()});
        }
        // The ranking pass and the weekly raises. The club's rows already
        // in the work table (rowid order) come before its new ones, which get
        // the next rowids; the sort keeps equal rows in that order, as the
        // database's sorter does. The new rows go in with their rank and
        // raise at the end: each written and then rewritten was most of the
        // pass's work.
        struct Row {
            std::int32_t rowID, player, years;
            double magic, salary;
            std::size_t fresh;  // where its cells begin in the offers, kStored for a row in the table
        };
        constexpr std::size_t kStored = static_cast<std::size_t>(-1);
        std::vector<Row> rows;
        {
            auto rs = query("SELECT FreeAgentAIID, PlayerID, YearOffer, MagicNumber, SalaryOffer FROM FreeAgentAI "
                            "WHERE TeamID = ? ORDER BY FreeAgentAIID",
                            {t});
            for (; !rs->IsEOF(); rs->MoveNext())
                rows.push_back({wholeOf(rs->getValue(0)), wholeOf(rs->getValue(1)), wholeOf(rs->getValue(2)),
                                numberOf(rs->getValue(3)), numberOf(rs->getValue(4)), kStored});
        }
        for (std::size_t at = 0; at < offers.size(); at += kOfferColumns.size())
            rows.push_back({0, offers[at].toLong(), offers[at + kYearsAt].toLong(), offers[at + kMagicAt].toDouble(),
                            offers[at + kSalaryAt].toDouble(), at});
        // Higher magic number first, then more years: 300 with two years stands before 300 with
        // one. The sort has to be a stable one to keep stored rows ahead of new ones when both are
        // equal.
        std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
            if (a.magic != b.magic) return a.magic > b.magic;
            return a.years > b.years;
        });
        // The candidates' ages as read with them: no player row is written here.
        std::unordered_map<std::int32_t, std::int32_t> ageOf;
        for (const Candidate& c : list) ageOf.emplace(c.id, c.age);
        // Read once before any of the club's rows are changed, so all its raises rest on the same
        // figure.
        const std::int32_t freePercent = freePercentOf(t);
        std::int32_t j = 0, lastQ = 0;
        for (Row& row : rows) {
            ++j;
            double c = 0;
            std::int32_t q = 0;
            // This draw and those for the raise and the years are made in both modes, though the
            // amateur pass uses none of the results. Skipping them there would shift the random
            // numbers that follow.
            raiseChances(j, row.magic, c, q, lastQ);
            std::int32_t raise = 0;
            if (R(1, 100) <= corvane::whole(c)) raise = raiseBy(freePercent, r.spendingLevel);
            std::int32_t g = 0;
            // An offer already at the longest term gets no chance to grow. A stored row may belong
            // to a player who is not in the present list, and his age is then read from the
            // database.
            if (row.years < cap) {
                const auto known = ageOf.find(row.player);
                const std::int32_t age =
                    known != ageOf.end() ? known->second
                                         : wholeOf(scalar("SELECT Age FROM Player WHERE PlayerID = ?", {row.player}));
                g = yearsChance(age, j);
            }
            if (mode_ == kFreeAgentMode) {
                // A raise has to pass two rolls, the one against c above and this one against q,
                // and none is given in the first week. The years grow on a roll of their own by 1
                // to 3 and are then cut to the cap: 4 + 3 with a cap of 5 gives 5.
                if (week > 1 && R(1, 100) <= q) row.salary += raise;
                if (R(1, 100) <= g) row.years += R(1, 3);
                row.years = std::min(row.years, cap);
            } else {
                q = 0;
            }
            // Rows already in the table are updated in place by their id; new ones only have their
            // cells completed here and are inserted after the loop.
            if (row.fresh == kStored) {
                if (mode_ == kFreeAgentMode)
                    exec("UPDATE FreeAgentAI SET IncreaseOfferChance = ?, SalaryOffer = ?, YearOffer = ?, "
                         "TeamSequence = ? WHERE FreeAgentAIID = ?",
                         {q, row.salary, row.years, j, row.rowID});
                else
                    exec("UPDATE FreeAgentAI SET IncreaseOfferChance = 0, TeamSequence = ? WHERE FreeAgentAIID = ?",
                         {j, row.rowID});
                continue;
            }
            // The pointer is taken only now that offers no longer grows; until here rows refer to
            // their cells by index.
            Variant* cells = &offers[row.fresh];
            if (mode_ == kFreeAgentMode) {
                cells[kSalaryAt] = Variant(row.salary);
                cells[kYearsAt] = Variant(row.years);
            }
            cells[kSequenceAt] = Variant(j);
            cells[kChanceAt] = Variant(q);
        }
        // The club's new offers go in at once, in the order made: nothing
        // above reads them from the work table.
        if (!offers.empty()) db().insertRows("FreeAgentAI", kOfferColumns, offers);
    }
    forgetOfferRows();
}

// ------------------------------------------------------------- bonuses

namespace {
// Asks whether the key exists rather than testing the value, so a bonus of 0 is remembered too and
// the queries are not repeated for that player.
std::int32_t cached(const std::string& key, const std::function<std::int32_t()>& compute) {
    auto& cache = core::assocCache();
    if (cache.exists(key)) return wholeOf(cache.getValue(key));
    const std::int32_t v = compute();
    cache.addValue(key, Variant(v));
    return v;
}
}  // namespace

std::int32_t COtherDrafts::allStarBonus(std::int32_t playerID, std::int32_t s) const {
    return cached("allStarBonus_" + std::to_string(playerID), [&] {
        // s counts completed seasons, while Awards is searched by calendar year: a start in 2000
        // with s = 5 gives 2004.
        const std::int32_t year = worldLong(core::winStartYear) + s - 1;
        std::int32_t bonus = 0;
        if (wholeOf(scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND YearNumber = ? AND AwardID = ?",
                           {playerID, year, kAllStarAward})) != 0)
            bonus = 25;
        // This span of five years includes the latest one, so an award in that year counts both
        // times. Awards in 2001, 2003 and 2004, seen from 2004, give 25 + 15 = 40.
        bonus += 5 * wholeOf(scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND YearNumber >= ? AND AwardID = ?",
                                    {playerID, year - 4, kAllStarAward}));
        return bonus;
    });
}

std::int32_t COtherDrafts::awardBonus(std::int32_t playerID, std::int32_t s) const {
    return cached("awardBonus_" + std::to_string(playerID), [&] {
        const std::int32_t year = worldLong(core::winStartYear) + s - 1;
        // Two points for each award of the year, whatever its kind, so an all-star award adds here
        // as well as in allStarBonus.
        return 2 * wholeOf(scalar("SELECT COUNT(*) FROM Awards WHERE PlayerID = ? AND YearNumber = ?", {playerID, year}));
    });
}

// Rates the player's last season line. PlayerAccum is searched by season number, so s is used as
// it is and not turned into a calendar year as for Awards. A player who cannot be loaded or has no
// fitting line gets 0.
std::int32_t COtherDrafts::playingTimeBonus(std::int32_t playerID, std::int32_t s) const {
    return cached("ptBonus_" + std::to_string(playerID), [&] {
        const double games = worldLong(core::winNumGamesPerSeason);
        const auto p = loadPlayer(playerID);
        if (!p) return 0;
        if (p->primaryPos == 1) {
            auto rs = query("SELECT OutsPitched, GS, P_ERA, Saves FROM PlayerAccum WHERE YearNumber = ? AND PlayerID = "
                            "? AND OutsPitched > 0",
                            {s, playerID});
            if (rs->IsEOF()) return 0;
            const double outs = numberOf(rs->getValue(0)), gs = numberOf(rs->getValue(1));
            const double era = numberOf(rs->getValue(2)), saves = numberOf(rs->getValue(3));
            std::int32_t b = 0;
            switch (p->pitcherClass) {
            case 1:
                // The factor 0.3333 turns outs into innings. In a season of 162 games this asks
                // for 487 outs or 33 starts; an ERA of 3.5 then brings 15, one above 4 and up to 6
                // nothing, and a higher one costs 15.
                if (gs > 0 && (outs * 0.3333 >= games || gs > games / 5))
                    b = era <= 3 ? 25 : era <= 4 ? 15 : era > 6 ? -15 : 0;
                break;
            case 2:
                // At 162 games the first 5 points need 64.8 innings, which 195 outs reach. The ERA
                // part is added without regard to innings, so the result runs from -15 to 15.
                b = outs * 0.3333 >= games / 2.5 ? 5 : 0;
                b += era <= 3 ? 10 : era <= 4 ? 5 : era > 6 ? -15 : 0;
                break;
            // Over 162 games this takes 36 saves.
            case 3: b = saves >= games / 4.5 ? 10 : 0; break;
            default: break;
            }
            return b;
        }
        // Asks for 3.1 plate appearances per game, 503 in a season of 162, so a hitter with fewer
        // gets no bonus.
        auto rs = query("SELECT B_PA, B_HR, B_AVG FROM PlayerAccum WHERE YearNumber = ? AND PlayerID = ? AND B_PA >= ?",
                        {s, playerID, 3.1 * games});
        if (rs->IsEOF()) return 0;
        const double hr = numberOf(rs->getValue(1)), avg = numberOf(rs->getValue(2));
        std::int32_t b = 0;
        // The steps add up. At 162 games, 33 home runs pass both limits, 27 and 32.4, for 20
        // points, and an average of .335 passes all three of its own for another 20, which makes
        // 40, the most a hitter can get.
        if (hr > games / 6) b += 10;
        if (hr > games / 5) b += 10;
        if (avg > 0.29) b += 5;
        if (avg > 0.31) b += 5;
        if (avg > 0.33) b += 10;
        return b;
    });
}

}  // namespace corvane::freeagency
