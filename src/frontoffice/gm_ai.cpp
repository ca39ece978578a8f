#include "frontoffice/gm_ai.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/debug_log.h"
#include "core/dice.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/questions.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/player_facts.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/scout_values.h"
#include "frontoffice/trade_scanner.h"
#include "frontoffice/trade_valuation.h"
#include "money/contract_offer.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/place_texts.h"
#include "records/team_record_info.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "season/league_calendar.h"
#include "season/transaction_ledger.h"
#include "sim/model/injury.h"
#include "stats/div_standings.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;
using corvane::Variant;
using corvane::core::Date;

namespace {

constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kTopMinors = 1;
constexpr std::int32_t kLowestMinors = -3;
constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kRegularSeason = 8;
constexpr std::int32_t kDefaultRosterSize = 50;
constexpr std::int32_t kPitcherLimit = 20;
constexpr std::int32_t kPositionPlayerLimit = 24;
constexpr const char* kDumpKeyPrefix = "dump_sal_";

corvane::core::CRandom2& rnd() { return corvane::core::randomSource(); }
std::int32_t randomInt(std::int32_t a, std::int32_t b) { return rnd().randomInt(a, b); }
std::int32_t round(double x) { return corvane::whole(x); }
std::int32_t num(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : corvane::whole(v.toDouble()); }
double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

std::int32_t state() { return worldLong(corvane::core::winState); }
Date today() { return season::getCurrentDate(true); }

std::int32_t rosterSize() {
    const std::int32_t n = worldLong(corvane::core::winRosterSize);
    return n > 0 ? n : kDefaultRosterSize;
}

// A node's attribute of the engine settings as a number; missing: 0.
double settingAttribute(const std::string& node, const char* attribute) {
    const auto& doc = core::settings().engineSettings;
    if (!doc) return 0;
    const corvane::xml::Node n = doc->selectSingleNode(node);
    const Variant v = core::getXMLAttribute(n, attribute, core::xmlDouble, "");
    return real(v);
}
double settingText(const std::string& node) {
    const auto& doc = core::settings().engineSettings;
    if (!doc) return 0;
    const corvane::xml::Node n = doc->selectSingleNode(node);
    if (!n) return 0;
    try {
        return std::stod(n.text());
    } catch (...) {
        return 0;
    }
}

// The settings the daily dice read, taken from the engine settings once per
// settings document (every club asks every day).
struct DailySettings {
    const void* document = nullptr;
    double minGames = 0, tradeValue = 1, dynamicWeight = 0, ratingsWeight = 0;
    corvane::core::CXMLRangeTable influence;
};
const DailySettings& dailySettings() {
    auto& s = corvane::core::perContext<DailySettings>();
    const auto& doc = core::settings().engineSettings;
    if (s.document == doc.get()) return s;
    s = DailySettings{};
    s.document = doc.get();
    if (!doc) return s;
    s.minGames = settingAttribute("//TRADEFREQUENCY", "MinGames");
    s.tradeValue = settingAttribute("//TRADEFREQUENCY", "Value");
    if (s.tradeValue == 0) s.tradeValue = 1;
    s.dynamicWeight = settingText("//TALENT_DYNAMIC_CONSIDERATION");
    s.ratingsWeight = settingText("//TALENT_RATINGS_CONSIDERATION");
    s.influence.init("INFLUENCE_GAMESPLAYED", doc.get());
    return s;
}

std::int32_t scoutOf(std::int32_t teamID) { return teamLong(teamID, "ScoutID"); }

// A level change takes the player out of his club's lineups and staff; the
// club ends the day with both whole.
void closeLineupAndStaffHoles(std::int32_t teamID) {
    if (!roster::areLineupsComplete(teamID)) roster::rebuildTeamLineups(teamID, 0, false, true);
    if (!roster::isPitchingStaffValid(teamID)) roster::rebuildTeamLineups(teamID, 0, true, true);
}

bool personRunsClub(std::int32_t teamID) {
    if (worldBool(corvane::core::winMultiPlayer)) return roster::isHumanOwned(teamID);
    return teamID == core::getHumanTeamID() && teamID != 0;
}

// The free-agent pickup's lists, kept for their room: each pickup grew
// them from nothing, by doubling, over the unsigned players.
struct PickupLists : corvane::Object {
    struct Unsigned {
        std::int32_t id, slot, value;
        double rank;  // the value as the order sees it; none: below any
        bool onClub;
    };
    std::vector<Unsigned> pool;
    std::vector<std::pair<const PlayerFact*, const ScoutValue*>> found;
};

// The club's players of the upkeep view: organisation, scout's value.
struct OrgRow {
    std::int32_t id = 0, level = 0, pos = 0, secondary = 0, pitcherClass = 0, age = 0, value = 0;
    double percentRank = 0;
};
// The club's fit players in the majors or below them with the scout's
// values, from the kept copies: by value (ascending, NULL first, or
// descending, NULL last), then by id, as the sorted join of the club's rows,
// the players and (left) the scout's rows gave them.
std::vector<OrgRow> orgRows(std::int32_t teamID, std::int32_t scoutID, bool inMajors, bool ascending) {
    struct Ranked {
        OrgRow row;
        double value;  // NULL (or no value): NaN
    };
    std::vector<Ranked> ranked;
    const ScoutValues values = ScoutValues::current();
    for (const PlayerFact* f : PlayerFacts::ofClub(teamID)) {
        // SQL's PlayLevel = 2 and PlayLevel <> 2: NULL passes neither.
        if (std::isnan(f->playLevel) || (f->playLevel == kMajors) != inMajors) continue;
        const ScoutValue* e = values.find(scoutID, f->id);
        const double value = e ? e->current : std::nan("");
        const double rank = e && !std::isnan(e->percentRank) ? e->percentRank : 0.0;
        ranked.push_back({{f->id, wholeOrZero(f->playLevel), wholeOrZero(f->primaryPos), wholeOrZero(f->secondaryPos),
                           wholeOrZero(f->pitcherClass), wholeOrZero(f->age), wholeOrZero(value), rank},
                          value});
    }
    // The list is in id order: a stable sort keeps it among equals.
    std::stable_sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
        if (std::isnan(a.value) || std::isnan(b.value)) return std::isnan(a.value) != std::isnan(b.value) &&
                                                                 std::isnan(ascending ? a.value : b.value);
        return ascending ? a.value < b.value : a.value > b.value;
    });
    std::vector<OrgRow> rows;
    rows.reserve(ranked.size());
    for (const Ranked& r : ranked) rows.push_back(r.row);
    return rows;
}

// The position filter of the targeted moves.
bool passesFilter(const OrgRow& r, std::int32_t p, std::int32_t s, bool pitcherGeneral) {
    if (p == kPitcher && !pitcherGeneral) return r.pos == kPitcher;
    auto is = [&](std::int32_t x) { return x != 0 && (r.pos == x || r.secondary == x); };
    return is(p) || (s != 0 && is(s));
}

void rebuild(std::int32_t teamID, std::int32_t scoutID, bool pitchingOnly) {
    roster::rebuildTeamLineups(teamID, scoutID, pitchingOnly, true);
}

}  // namespace

// ------------------------------------------------------------ state --

StateWeights gmStateWeights(std::int32_t d, std::int32_t w, std::int32_t g) {
    StateWeights s;
    auto set = [&](std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t e) {
        s.w[0] = a, s.w[1] = b, s.w[2] = c, s.w[3] = e;
    };
    if (d <= 50) {
        if (w <= 350) set(10, 40, g / 4 + 10, g / 10 + 1);
        else if (w <= 400) set(15, 30, g / 4 + 5, g / 10);
        else if (w <= 475) set(30, 20, g / 10 + 1, g / 20);
        else if (w <= 520) set(50, 15, g / 20 + 1, g / 40);
        else if (w <= 550) set(70, 5, g / 20, g / 40);
        else set(90, 5, 0, 0);
    } else {
        if (w <= 350) set(10, 10, 0, 50);
        else if (w <= 400) set(5, 55, 0, 45);
        else if (w <= 475) set(15, 60, 5, 30);
        else if (w <= 520) set(10, 45, 45, 10);
        else if (w <= 550) set(60, 25, 20, 0);
        else set(70, 20, 0, 0);
    }
    return s;
}

std::int32_t dumpSalaryWeight(std::int32_t freePercent, std::int32_t winMark) {
    std::int32_t base = 0;
    if (freePercent < 5) base = 80;
    else if (freePercent == 6) base = 70;
    else if (freePercent == 7) base = 60;
    else if (freePercent == 8) base = 55;
    else if (freePercent == 9) base = 50;
    if (base == 0) return 0;  // exactly 5 has no row
    return base + (winMark < 400 ? 20 : 0);
}

void CGmAI::init(std::int32_t teamID, std::int32_t gamesPerSeason) {
    teamID_ = teamID;
    gamesPerSeason_ = gamesPerSeason;
    scoutID_.reset();
}

std::int32_t CGmAI::scoutID() {
    if (!scoutID_) scoutID_ = scoutOf(teamID_);
    return *scoutID_;
}

bool CGmAI::isNearTradingDeadline() {
    const auto deadline = Date::fromIso(core::worldInfo().getText(corvane::core::winTradeDeadlineDate).substr(0, 10));
    if (!deadline) return false;
    const std::int32_t days = core::toDaySerial(*deadline) - core::toDaySerial(today());
    return days >= 0 && days <= 7;
}

bool CGmAI::wasDumpSalaryAnnounced(std::int32_t teamID) {
    auto& cache = core::assocCache();
    const std::string key = kDumpKeyPrefix + std::to_string(teamID);
    if (cache.exists(key)) return true;
    cache.addValue(key, Variant(true));
    return false;
}

std::int32_t CGmAI::chooseGMState(std::int32_t g) {
    auto& G = core::simulation();
    // The payroll sums are dear and most days end before the money counts.
    std::optional<money::CTeamFinancialState> money;
    auto freePercent = [&] {
        if (!money) money.emplace().init(teamID_, 0);
        return money->FreePercent();
    };
    auto rs = query("SELECT Wins, Losses, GMState, LeagueID, DivisionID, GMStateLastChanged FROM Team WHERE TeamID = ?",
                    {teamID_});
    if (rs->IsEOF()) return gmsNotLooking;
    const std::int32_t wins = num(rs->getValue(0)), losses = num(rs->getValue(1));
    const std::int32_t current = num(rs->getValue(2));
    const std::int32_t leagueID = num(rs->getValue(3)), divisionID = num(rs->getValue(4));
    const Variant changed = rs->getValue(5);

    // Minimum stay.
    const std::int32_t stay = randomInt(7, 14);
    if (!changed.isNull() && !changed.isEmpty()) {
        if (const auto on = Date::fromIso(changed.toText().substr(0, 10))) {
            const std::int32_t days = core::toDaySerial(today()) - core::toDaySerial(*on);
            if (days < stay && !isNearTradingDeadline()) return current;
        }
    }
    const std::int32_t d = g == 0 ? 1 : round(g / 162.0 * 100);
    if (d >= 1 && d <= 20) return current;

    const char* seasonDice = d <= 30 ? "1d5+5" : d <= 45 ? "2d10+20" : d <= 55 ? "3d10+30" : d <= 75 ? "4d10+50"
                                     : d <= 85 ? "6d7+38" : "8d5+60";
    const std::int32_t w = wins > 0 && losses > 0 ? round(1000.0 * wins / (wins + losses)) : 500;
    const char* recordDice = w <= 350 ? "2d10+5" : w <= 400 ? "2d8+2" : w <= 475 ? "2d6+1" : w <= 520 ? "2d4+1"
                                     : w <= 550 ? "2d2" : nullptr;
    const std::int32_t sum = core::rollDice(seasonDice) + (recordDice ? core::rollDice(recordDice) : 0);
    if (randomInt(1, 100) > sum) return current;

    corvane::core::CSimulator lottery;
    lottery.setMode(corvane::core::CSimulator::kWeightedItems);
    const StateWeights weights = gmStateWeights(d, w, g);
    for (std::int32_t i = 0; i < 4; ++i) {
        if (weights.w[i] > 0) lottery.addWeightedItem(weights.w[i], i + 1);
    }
    std::shared_ptr<corvane::stats::CDivStandings> standings;
    auto load = [&] {
        if (standings) return;
        standings = std::make_shared<corvane::stats::CDivStandings>();
        standings->load(leagueID, divisionID, 0, 0);
    };
    auto entry = [&]() -> std::shared_ptr<corvane::records::CTeamRecordInfo> {
        try {
            return standings->Item(std::to_string(teamID_));
        } catch (...) {
            return nullptr;
        }
    };
    auto behind = [](const Variant& v) {
        if (v.isNull() || v.isEmpty()) return 0.0;
        const std::string t = v.toText();
        if (t == "-" || t.empty()) return 0.0;
        try {
            return std::stod(t);
        } catch (...) {
            return 0.0;
        }
    };
    if (d >= 75) {
        load();
        if (const auto club = entry()) {
            const double gb = behind(club->GamesBehind());
            double second = -1;
            if (standings->Count() >= 2) second = behind(standings->Item(2)->GamesBehind());
            const bool race = (gb > 0 && gb <= 5) || (gb == 0 && second > 0 && second <= 5);
            if (race) lottery.addWeightedItem(30, gmsPennantDrive);
        }
    }
    if (!season::isPastTradingDeadline() && d >= 55 && freePercent() < 10) {
        load();
        if (const auto club = entry()) {
            const double gb = behind(club->GamesBehind());
            if ((gb > 15 || club->WinPct() <= 400) && club->Place() >= 3) {
                const std::int32_t weight = dumpSalaryWeight(freePercent(), club->WinPct());
                if (weight > 0) lottery.addWeightedItem(weight, gmsDumpSalary);
            }
        }
    }
    std::int32_t chosen = lottery.drawLong();
    if (chosen < gmsNotLooking || chosen > gmsDumpSalary) chosen = current;
    if (worldBool(corvane::core::winReplayMode) && (chosen == gmsGetYounger || chosen == gmsDumpSalary)) {
        chosen = gmsNotLooking;
    }
    if (freePercent() <= 2 && chosen != gmsDumpSalary) chosen = gmsNotLooking;
    if (chosen == gmsDumpSalary && current != gmsDumpSalary && !G.unattendedAutoPlay && !G.autoPlayUntilDate &&
        !season::isPastTradingDeadline() && !wasDumpSalaryAnnounced(teamID_)) {
        corvane::core::leaveNotice(records::escapeHtml(records::team_getTeamNameByID(teamID_)) +
                                       "'s GM has decided to dump salary and is open to deals that will offload "
                                       "veterans for prospects. ",
                                   false);
    }
    return chosen;
}

std::int32_t CGmAI::rollDaysTillStateReCalc(std::int32_t p, std::int32_t n) {
    if (p < 0) return 0;
    const char* dice = p <= 20 ? "2d10+10" : p <= 37 ? "2d10+5" : p <= 49 ? "2d8+5" : p <= 67 ? "2d8+2"
                       : p <= 80 ? "2d6+1" : "2d4";
    std::int32_t days = core::rollDice(dice);
    if (n > 0 && n < 162) days = round(days * (n / 162.0));
    return days;
}

std::int32_t CGmAI::tryDailyAction(std::int32_t kind, std::int32_t teamID, std::int32_t s, std::int32_t g,
                                   std::int32_t days) {
    switch (kind) {
        case gmdTrade:
            if (personRunsClub(teamID) && !core::simulation().unattendedAutoPlay) return 0;
            if (season::isPastTradingDeadline()) return 0;
            return rollTradeChance(teamID, s, g, days) ? -1 : 0;
        case gmdFreeAgentMove: return findFreeAgentPickup(teamID, s, days);
        case gmdPlayerCallUp: return rollCallUpChance(teamID, s, g) ? -1 : 0;
        case gmdLineupChange: return rollLineupChangeChance(teamID, s, g) ? -1 : 0;
        default: return 0;
    }
}

bool CGmAI::rollTradeChance(std::int32_t teamID, std::int32_t s, std::int32_t g, std::int32_t) {
    if (!worldBool(corvane::core::winAllowTrades)) return false;
    const DailySettings& settings = dailySettings();
    if (g < settings.minGames) return false;
    const std::int32_t year = today().year;
    // The club's latest trade of the year.
    const corvane::season::LedgerRow* last = nullptr;
    const auto& trades = corvane::season::ledgerRows(corvane::season::kLedgerTrade);
    for (auto it = trades.rbegin(); it != trades.rend() && !last; ++it) {
        if (it->second.inYear(year) && it->second.involves(teamID)) last = &it->second;
    }
    if (last && (113 - g) > randomInt(2, 7)) {
        const Variant v = last->date;
        if (!v.isNull() && !v.isEmpty()) {
            if (const auto on = Date::fromIso(v.toText().substr(0, 10))) {
                const std::int32_t apart = core::toDaySerial(today()) - core::toDaySerial(*on);
                if (apart >= -7 && apart <= 7) return false;
            }
        }
    }
    static constexpr std::int32_t kBase[] = {0, 1, 5, 15, 5, 20, 30};
    std::int32_t chance = s >= 1 && s <= 6 ? kBase[s] : 0;
    if (113 - g >= 0 && 113 - g <= randomInt(2, 7)) chance += 35;
    chance = round(chance * real(settings.influence.LookupValue(g)));
    chance = round(chance * (1 + settings.tradeValue));
    if (core::session().releasedFreeAgentPending) chance += 40;
    return randomInt(1, 100) <= chance;
}

namespace {
double callUpFactor(std::int32_t g) {
    if (g < 0) return 0;
    if (g <= 15) return 0.1;
    if (g <= 30) return 0.4;
    if (g <= 60) return 0.45;
    if (g <= 82) return 0.7;
    if (g <= 100) return 0.8;
    if (g <= 120) return 0.7;
    if (g <= 140) return 0.4;
    return 0.1;
}
double lineupFactor(std::int32_t g) {
    if (g < 0) return 0;
    if (g <= 30) return 0.3;
    if (g <= 60) return 0.4;
    if (g <= 82) return 0.5;
    if (g <= 100) return 0.6;
    if (g <= 120) return 0.65;
    if (g <= 140) return 0.4;
    return 0.2;
}
}  // namespace

std::int32_t CGmAI::callUpChance(std::int32_t s, std::int32_t g) {
    static constexpr std::int32_t kBase[] = {0, 20, 25, 35, 25, 40, 20};
    return round((s >= 1 && s <= 6 ? kBase[s] : 0) * callUpFactor(g));
}
std::int32_t CGmAI::lineupChangeChance(std::int32_t s, std::int32_t g) {
    static constexpr std::int32_t kBase[] = {0, 20, 40, 80, 80, 90, 20};
    return round((s >= 1 && s <= 6 ? kBase[s] : 0) * lineupFactor(g));
}
bool CGmAI::rollCallUpChance(std::int32_t, std::int32_t s, std::int32_t g) { return randomInt(1, 100) <= callUpChance(s, g); }
bool CGmAI::rollLineupChangeChance(std::int32_t, std::int32_t s, std::int32_t g) {
    return randomInt(1, 100) <= lineupChangeChance(s, g);
}

// --------------------------------------------------------- call-ups --

bool CGmAI::isCallUpWorthwhile(std::int32_t gain, std::int32_t age, std::int32_t pos) {
    const bool pitcher = pos == kPitcher;
    if (age <= 20) return gain >= 15;
    if (age <= 23) return gain >= (pitcher ? 12 : 8);
    if (age <= 26) return gain >= (pitcher ? 5 : 3);
    return pitcher ? gain >= 1 : true;
}

bool CGmAI::holdsKeyRole(std::int32_t playerID, std::int32_t pos) {
    if (pos == kPitcher) {
        auto rs = query("SELECT Role, Depth FROM PitchingStaffRoles WHERE PlayerID = ?", {playerID});
        if (rs->IsEOF()) return false;
        const std::int32_t role = num(rs->getValue(0)), depth = num(rs->getValue(1));
        return (role == 1 && depth <= worldLong(corvane::core::winRotationSize) - 1) || (role == 2 && depth <= 3) ||
               role == 3;
    }
    return num(scalar("SELECT COUNT(*) FROM LineupPlayer WHERE PlayerID = ?", {playerID})) > 0;
}

bool CGmAI::isSamePositionGroup(std::int32_t m, std::int32_t k, std::int32_t mc, std::int32_t kc) {
    if (m == kPitcher) return k == kPitcher && mc == kc;
    if (m >= 2 && m <= 6) return k == m;
    if (m >= 7 && m <= 9) return k >= 7 && k <= 9;
    return false;
}

void CGmAI::reviewTalentAndCallUps(Date, std::int32_t gmState, bool force) {
    auto rs = query("SELECT GMState, DaysSinceLastTalentEval, ScoutID FROM Team WHERE TeamID = ?", {teamID_});
    if (rs->IsEOF()) return;
    const std::int32_t s = gmState == 0 ? num(rs->getValue(0)) : gmState;
    const std::int32_t days = num(rs->getValue(1));
    scoutID_ = num(rs->getValue(2));
    if ((days == -1 || roster::isScoutTradeAIEmpty(*scoutID_) || force) && records::getTeamGamesPlayed(1) > 1) {
        CTradeValuation().evaluateTeamTalent(teamID_, s, false, true, false, 0);
        exec("UPDATE Team SET DaysSinceLastTalentEval = 0 WHERE TeamID = ?", {teamID_});
    }
    std::int32_t up = 0, down = 0;
    if (makeBestCallUp(today(), teamID_, *scoutID_, up, down)) rebuild(teamID_, *scoutID_, false);
}

bool CGmAI::makeBestCallUp(Date, std::int32_t teamID, std::int32_t scoutID, std::int32_t& promoted,
                           std::int32_t& demoted) {
    promoted = demoted = 0;
    std::vector<OrgRow> majors, others;
    for (std::int32_t round = 0;; ++round) {
        majors = orgRows(teamID, scoutID, true, true);
        others = orgRows(teamID, scoutID, false, false);
        std::int32_t p = 0, q = 0;
        const std::int32_t dl = roster::countDisabledList(teamID, p, q);
        if (static_cast<std::int32_t>(majors.size()) == roster::getMajorRosterSize() &&
            static_cast<std::int32_t>(others.size()) + dl >= roster::getMinorRosterSize()) {
            break;
        }
        if (round >= kMaxCallUpRepairs) {
            core::writeDebugLog("GM: " + records::team_getTeamNameByID(teamID) +
                                          " - the call-up review found the roster still incomplete; no call-up today.",
                                      true, false);
            return false;
        }
        CGmAI repair;
        repair.init(teamID, gamesPerSeason_);
        repair.maintainRoster(false);
        CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID, 0);
    }
    const double D = dailySettings().dynamicWeight;
    const double R = dailySettings().ratingsWeight;
    const std::int32_t g1 = records::getTeamGamesPlayed(1);
    struct Slot {
        std::int32_t id, gain, pos, value, replacement, cls;
    };
    std::vector<Slot> slots;
    for (const OrgRow& k : majors) {
        std::int32_t value = round(round(D * k.value) + R * k.percentRank);
        if (holdsKeyRole(k.id, k.pos)) value = round(value * 1.25);
        auto stats = query("SELECT B_AB, B_Avg, OutsPitched, P_Era FROM Player WHERE PlayerID = ?", {k.id});
        double factor = 1;
        if (!stats->IsEOF()) {
            if (k.pos != kPitcher && num(stats->getValue(0)) >= g1) {
                const double a = 1000 * real(stats->getValue(1));
                factor = a <= 200 ? 0.5 : a >= 201 && a <= 220 ? 0.75 : a >= 221 && a <= 240 ? 0.85
                       : a >= 241 && a <= 250 ? 1 : a >= 251 && a <= 269 ? 1.05 : a >= 270 && a <= 280 ? 1.15
                       : a >= 281 && a <= 290 ? 1.25 : a > 290 ? 1.5 : 1;
            } else if (k.pos == kPitcher) {
                const double outs = real(stats->getValue(2));
                if (outs > 0 && outs * 0.3333 > g1 * 0.5) {
                    const double e = 100 * real(stats->getValue(3));
                    factor = e <= 300 ? 1.5 : e >= 301 && e <= 350 ? 1.25 : e >= 351 && e <= 400 ? 1.15
                           : e >= 401 && e <= 450 ? 1 : e >= 451 && e <= 499 ? 0.9 : e >= 500 && e <= 599 ? 0.8
                           : e >= 600 ? 0.75 : 1;
                }
            }
        }
        value = round(value * factor);
        slots.push_back({k.id, 0, k.pos, value, 0, k.pitcherClass});
    }
    for (const OrgRow& m : others) {
        if (m.level == kLowestMinors) continue;
        const std::int32_t value = round(round(D * m.value) + R * m.percentRank);
        for (Slot& k : slots) {
            if (!isSamePositionGroup(m.pos, k.pos, m.pitcherClass, k.cls)) continue;
            const std::int32_t gain = value - k.value;
            if (gain > 0 && gain > k.gain && isCallUpWorthwhile(gain, m.age, m.pos)) {
                k.gain = gain;
                k.replacement = m.id;
            }
        }
    }
    const Slot* best = nullptr;
    for (const Slot& k : slots) {
        if (k.gain > 0 && (!best || k.gain > best->gain)) best = &k;
    }
    if (!best) return false;
    money::transactions().changePlayLevel(teamID, best->id, kTopMinors, false);
    money::transactions().promoteToMajors(teamID, best->replacement, false);
    demoted = best->id;
    promoted = best->replacement;
    return true;
}

void CGmAI::callUpReplacement(std::int32_t teamID, std::int32_t p, std::int32_t s) {
    const std::int32_t scout = records::getScoutIDByTeam(teamID);
    const auto rows = orgRows(teamID, scout, false, false);
    const OrgRow* pick = nullptr;
    for (const OrgRow& r : rows) {
        if (passesFilter(r, p, s, false)) {
            pick = &r;
            break;
        }
    }
    if (!pick && !rows.empty()) pick = &rows.front();
    if (!pick) return;
    money::transactions().promoteToMajors(teamID, pick->id, false);
    closeLineupAndStaffHoles(teamID);
}

void CGmAI::demoteLowestAtPosition(std::int32_t teamID, std::int32_t keep, std::int32_t p, std::int32_t s) {
    const std::int32_t scout = records::getScoutIDByTeam(teamID);
    const auto rows = orgRows(teamID, scout, true, true);
    const OrgRow* pick = nullptr;
    for (const OrgRow& r : rows) {
        if (r.id != keep && passesFilter(r, p, s, true)) {
            pick = &r;
            break;
        }
    }
    if (!pick) {
        for (const OrgRow& r : rows) {
            if (r.id != keep) {
                pick = &r;
                break;
            }
        }
    }
    if (!pick) return;
    money::transactions().changePlayLevel(teamID, pick->id, kTopMinors, false);
    if (p == kPitcher) roster::rebuildTeamLineups(teamID, 0, true, true);
    // When nobody of his positions could go, the man sent down may have held
    // a place of the other side.
    closeLineupAndStaffHoles(teamID);
}

// ----------------------------------------------------------- upkeep --

bool CGmAI::isClubValid(std::int32_t teamID) {
    roster::RosterCount c;
    roster::countRoster(teamID, c);
    return c.organisation() == rosterSize() && c.majorPitchers + c.majorPositionPlayers == roster::getMajorRosterSize() &&
           roster::areTeamLineupsValid(teamID, false) && roster::areLineupsComplete(teamID) &&
           roster::isPitchingStaffValid(teamID);
}

void CGmAI::countOrganization() {
    roster::RosterCount c;
    roster::countRoster(teamID_, c);
    majorPitchers = c.majorPitchers;
    minorPitchers = c.minorPitchers;
    majorPositionPlayers = c.majorPositionPlayers;
    minorPositionPlayers = c.minorPositionPlayers;
    pitchers = majorPitchers + minorPitchers;
    positionPlayers = majorPositionPlayers + minorPositionPlayers;
    healthyTotal = pitchers + positionPlayers;
    disabledTotal = c.disabledTotal;
    organisationTotal = healthyTotal + disabledTotal;
}

bool CGmAI::maintainRoster(bool force) {
    if (isClubValid(teamID_) && !force) return true;
    // The assignments of this upkeep ask it for no repair of their own.
    const RosterRepairScope repairing(teamID_);
    std::int32_t hint = 0;
    const std::int32_t size = rosterSize();
    // Each pitcher or position player missing takes two rounds: a release
    // of the other kind, then a signing.
    countOrganization();
    const std::int32_t rounds = kMaxUpkeepRounds + 2 * (std::max(0, kPitcherLimit - pitchers) +
                                                        std::max(0, kPositionPlayerLimit - positionPlayers));
    std::array<std::int32_t, 5> counted{-1, -1, -1, -1, -1};
    for (std::int32_t round = 1; round <= rounds; ++round) {
        exec("UPDATE Player SET PlayLevel = 1 WHERE PlayLevel = 0 AND Disabled = 0 AND PlayerID IN (SELECT PlayerID "
             "FROM TeamPlayer WHERE TeamID = ?)",
             {teamID_});
        countOrganization();
        const bool valid = isClubValid(teamID_);
        if (valid && (!force || round > 1)) return true;
        // A round that left the club as the one before found it changed
        // nothing the next would (an owner's club is not released from).
        const std::array<std::int32_t, 5> now{organisationTotal, majorPitchers, minorPitchers, majorPositionPlayers,
                                              minorPositionPlayers};
        if (now == counted) break;
        counted = now;
        if (organisationTotal < size) {
            if (!balanceRosters(hint, force)) break;
            countOrganization();
            hint = 0;
        } else if (organisationTotal > size) {
            CPlayerCutter().releaseSurplusPlayers(worldLong(corvane::core::winCurrentYear), nullptr, teamID_, false, 0, 0);
            countOrganization();
            hint = 0;
        } else if (!valid) {
            if (pitchers < kPitcherLimit) {
                CPlayerCutter().releaseSurplusPlayers(worldLong(corvane::core::winCurrentYear), nullptr, teamID_, false, 2, 0);
                hint = 1;
            } else if (positionPlayers < kPositionPlayerLimit) {
                CPlayerCutter().releaseSurplusPlayers(worldLong(corvane::core::winCurrentYear), nullptr, teamID_, false, 1, 0);
                hint = 2;
            }
            countOrganization();
        }
        if (organisationTotal >= size) {
            CRosterAssigner(corvane::core::defaultAnswers()).assignRoster(teamID_, 0);
            // The assigner sorts the levels; the lineups and staff follow them.
            if (!roster::areLineupsComplete(teamID_) || !roster::isPitchingStaffValid(teamID_)) {
                roster::rebuildTeamLineups(teamID_, 0, false, true);
            }
        }
    }
    if (isClubValid(teamID_)) return true;
    // Short or not, the club takes the field with whole lineups and staff.
    if (!roster::areLineupsComplete(teamID_) || !roster::isPitchingStaffValid(teamID_)) {
        roster::rebuildTeamLineups(teamID_, 0, false, true);
    }
    core::writeDebugLog("GM: " + records::team_getTeamNameByID(teamID_) +
                                  " - the roster could not be made valid (organisation " +
                                  std::to_string(organisationTotal) + " of " + std::to_string(size) + ").",
                              true, false);
    return false;
}

bool CGmAI::balanceRosters(std::int32_t hint, bool force) {
    CTradeAndFAScanner scanner;
    scanner.scanOptions(teamID_, today(), true, 0, 0, true, hint);
    // A search for a free agent alone: no club's interest is put to an owner.
    const std::int32_t move = scanner.chooseMove(false, force, corvane::core::defaultAnswers());
    if (move != kScanSignFreeAgent) {
        if (organisationTotal == rosterSize()) return true;
        // The club stays short: reported, and the day goes on.
        core::writeDebugLog("CGMAI::balanceRosters - unable to find a suitable free agent! (" +
                                      records::team_getTeamNameByID(teamID_) + ")",
                                  true, false);
        return false;
    }
    const std::int32_t player = scanner.TargetPlayerID();
    const std::int32_t age = num(scalar("SELECT Age FROM Player WHERE PlayerID = ?", {player}));
    money::CContractOffer offer;
    offer.computeOffer(player, age, scoutID(), false);
    core::showBusyText(records::team_getTeamNameByID(teamID_) + " signed " +
                             records::player_getPlayerNameByID(player));
    std::int32_t year = 0, level = kMajors;
    money::transactions().signPlayer(teamID_, player, offer.Years(), offer.Salary(), 0, year, level,
                                     money::tran_SignedPlayer, 0, false, money::kNoDate);
    core::hideBusyText();
    return true;
}

void CGmAI::handleInjuredPlayer(std::int32_t teamID, std::int32_t playerID, std::int32_t severity) {
    if (teamID_ != teamID) init(teamID, gamesPerSeason_);
    if (state() != kRegularSeason) {
        // A career ended in a play-off game has already taken the player off
        // the club: it is made whole that day, not only at its next game.
        if (severity == corvane::sim::kSeverityCareerEnding) maintainRoster(false);
        return;
    }
    auto rs = query("SELECT Durability, Age, PlayLevel, PrimaryPos, SecondaryPos FROM Player WHERE PlayerID = ?",
                    {playerID});
    if (rs->IsEOF()) return;
    const std::int32_t durability = num(rs->getValue(0)), age = num(rs->getValue(1));
    const auto injury = sim::injuryModel();
    if (!injury) return;
    if (severity != corvane::sim::kSeverityCareerEnding && !injury->putPlayerOnDL(teamID, severity, durability, age)) {
        return;
    }
    roster::RosterCount c;
    roster::countRoster(teamID, c);
    if (c.disabledTotal > 5 && severity < 40 && severity != corvane::sim::kSeverityCareerEnding) return;
    if (severity == corvane::sim::kSeverityCareerEnding) {
        maintainRoster(false);
        exec("UPDATE Team SET DaysSinceLastTalentEval = -1 WHERE TeamID = ?", {teamID});
        return;
    }
    const std::int32_t days = injury->getDLLevel(severity, durability, age);
    const std::int32_t level = num(rs->getValue(2));
    const std::int32_t primary = num(rs->getValue(3)), secondary = num(rs->getValue(4));
    money::transactions().placeOnDisabledList(teamID, playerID, days);
    if (level == kMajors) callUpReplacement(teamID, primary, secondary);
}

void CGmAI::prepareForPostseason() {
    exec("UPDATE Team SET GMState = 1, PrevRotationSize = RotationType, RotationType = 4 WHERE TeamID = ?", {teamID_});
    CTradeValuation().evaluateTeamTalent(teamID_, gmsNotLooking, true, true, false, 0);
    maintainRoster(true);
    roster::rebuildTeamLineups(teamID_, 0, false, true);
}

// ---------------------------------------------------------- pickup --

std::int32_t CGmAI::valueSlotOf(std::int32_t pos, std::int32_t cls) {
    if (pos == kPitcher) return cls >= 1 && cls <= 3 ? 9 + cls : 0;
    return pos >= 2 && pos <= 9 ? pos : 0;
}

std::int32_t CGmAI::pickupMinimumGain(std::int32_t p, std::int32_t place, double gb, std::int32_t w) {
    std::int32_t t = 0;
    if (p <= 20) {
        t = 30;
    } else if (p <= 50) {
        t = 10;
    } else if (p <= 64) {
        if ((place >= 4 && gb >= 7) || w <= 425 || gb >= 15) return -1;
        t = 10;
    } else if (p <= 79) {
        if ((place >= 4 && gb >= 10) || w <= 450 || gb >= 15) return -1;
        t = 20;
    } else {
        if (gb >= 10 || w <= 475 || (place >= 3 && gb >= 7)) return -1;
        t = 25;
    }
    return round(t * 1.2);
}

std::int32_t CGmAI::pickupChance(std::int32_t freePercent, std::int32_t s) {
    if (freePercent <= 5 || s == gmsGetYounger || s == gmsDumpSalary) return 0;
    std::int32_t chance = freePercent <= 10 ? 5 : freePercent <= 15 ? 15 : freePercent <= 20 ? 30 : 40;
    switch (s) {
        case gmsNotLooking: chance -= 5; break;
        case gmsGetBetter1: chance += 10; break;
        case gmsGetBetter2: chance += 20; break;
        case gmsPennantDrive: chance += 40; break;
        default: break;
    }
    return chance;
}

std::int32_t CGmAI::findFreeAgentPickup(std::int32_t teamID, std::int32_t s, std::int32_t) {
    const std::int32_t perSeason = worldLong(corvane::core::winNumGamesPerSeason);
    const std::int32_t played = records::getTeamGamesPlayed(1);
    const std::int32_t p = perSeason > 0 && played > 0 ? round(100.0 * played / perSeason) : 0;
    std::int32_t place = 0, w = 0;
    double gb = 0;
    records::getDivisionStanding(teamID, place, gb, w);
    const std::int32_t t = pickupMinimumGain(p, place, gb, w);
    if (t < 0) return 0;
    money::CTeamFinancialState money;
    money.init(teamID, 0);
    const std::int32_t chance = pickupChance(money.FreePercent(), s);
    if (chance <= 0 || randomInt(1, 100) > chance) return 0;

    const std::int32_t scout = records::getScoutIDByTeam(teamID);
    std::int32_t lowest[13], weakest[13];
    std::fill(std::begin(lowest), std::end(lowest), 999);
    std::fill(std::begin(weakest), std::end(weakest), 0);
    // The club's players from the kept copy, in the order of the join by
    // player: of equal values the first is the weakest.
    for (const PlayerFact* f : PlayerFacts::ofClub(teamID)) {
        if (!sqlEquals(f->playLevel, kMajors)) continue;
        const std::int32_t id = f->id;
        const std::int32_t slot = valueSlotOf(f->wholes.primaryPos, f->wholes.pitcherClass);
        const std::int32_t v = ScoutValues::tradeValue(scout, id);
        if (slot != 0 && v < lowest[slot]) {
            lowest[slot] = v;
            weakest[slot] = id;
        }
    }
    // The top quarter of the scout's values of unsigned players, by value
    // (none last), then player: the players and the scout's values from the
    // kept copies, ranked here. The key is unique, so the order is the one
    // a sorting query gives.
    using Unsigned = PickupLists::Unsigned;
    PickupLists& lists = keptObject<PickupLists>("fo_pickup_lists");
    std::vector<Unsigned>& pool = lists.pool;
    pool.clear();
    const ScoutValues values = ScoutValues::current();
    // The evaluations are found first and read after: the unsigned players'
    // rows sit far apart among the scout's, and their reads then overlap.
    auto& found = lists.found;
    found.clear();
    for (const PlayerFact& f : PlayerFacts::current()) {
        if (!sqlEquals(f.playLevel, 0) || !sqlEquals(f.retired, 0) || !sqlEquals(f.injuryLevel, 0)) continue;
        const ScoutValue* e = values.find(scout, f.id);
        if (!e) continue;
        __builtin_prefetch(&e->current);
        found.emplace_back(&f, e);
    }
    pool.reserve(found.size());
    for (const auto& [f, e] : found) {
        const bool none = std::isnan(e->current);
        pool.push_back({f->id, valueSlotOf(f->wholes.primaryPos, f->wholes.pitcherClass),
                        none ? 0 : round(e->current), none ? -std::numeric_limits<double>::infinity() : e->current,
                        !f->clubs.empty()});
    }
    const std::size_t top = (pool.size() + 3) / 4;
    const auto before = [](const Unsigned& a, const Unsigned& b) {
        return a.rank != b.rank ? a.rank > b.rank : a.id < b.id;
    };
    // The quarter is found, not sorted: of equal gains the first in the
    // order is taken.
    const auto end = pool.begin() + static_cast<std::ptrdiff_t>(top);
    if (end != pool.end()) std::nth_element(pool.begin(), end, pool.end(), before);
    std::int32_t pick = 0, pickValue = 0, pickSlot = 0, bestGain = 0;
    const Unsigned* picked = nullptr;
    for (std::size_t read = 0; read < top; ++read) {
        const Unsigned& u = pool[read];
        if (u.onClub) continue;
        if (u.slot == 0 || u.value <= lowest[u.slot]) continue;
        const std::int32_t gain = u.value - lowest[u.slot];
        if (gain > bestGain || (gain == bestGain && picked && before(u, *picked))) {
            picked = &u;
            bestGain = gain;
            pick = u.id;
            pickValue = u.value;
            pickSlot = u.slot;
        }
    }
    if (pick == 0 || bestGain <= t) return 0;
    // The first of the club's own below the majors who beats the pick is
    // called up instead (the moves end the pass over the kept copy).
    for (const PlayerFact* f : PlayerFacts::ofClub(teamID)) {
        if (std::isnan(f->playLevel) || f->playLevel == kMajors) continue;
        const std::int32_t id = f->id;
        if (valueSlotOf(f->wholes.primaryPos, f->wholes.pitcherClass) != pickSlot) continue;
        if (ScoutValues::tradeValue(scout, id) <= pickValue) continue;
        // The pick beat somebody in its slot, so the slot has its weakest man.
        CORVANE_ASSERT(weakest[pickSlot] != 0, "no major leaguer to send down from value slot " + std::to_string(pickSlot));
        money::transactions().changePlayLevel(teamID, weakest[pickSlot], kTopMinors, false);
        money::transactions().promoteToMajors(teamID, id, false);
        closeLineupAndStaffHoles(teamID);
        return 0;
    }
    return pick;
}

}  // namespace corvane::frontoffice
