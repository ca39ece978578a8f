#include "frontoffice/trade_valuation.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/assoc_cache.h"
#include "core/dice.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/range_table.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_facts.h"
#include "frontoffice/scout_values.h"
#include "frontoffice/team_needs.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/lookups.h"
#include "roster/roster_internal.h"
#include "sim/model/engine_tunables.h"
#include "stats/gm_ai_ratings.h"

namespace corvane::frontoffice {

using namespace corvane::roster::detail;
using corvane::sim::Fixed4;

namespace {

constexpr std::int32_t kMajors = 2;
constexpr std::int32_t kPitcher = 1;

// The name of the weights node for the GM state; empty when the settings
// have none for it.
std::string weightsNodeName(std::int32_t gmState) {
    const auto& table = corvane::sim::tunables().evalGMStateTable;
    if (!table) return {};
    const corvane::Variant v = table->LookupValue(gmState);
    return v.isEmpty() || v.isNull() ? std::string() : v.toText();
}

// The weights of the named node, read once per association under the keys
// prefix + name + suffix (or prefix + suffix + name). A missing node or
// attribute weighs 0.
template <std::size_t N>
std::array<double, N> cachedWeights(const std::string& nodeKey, const std::string& name,
                                    const std::array<const char*, N>& attributes,
                                    const std::array<std::string, N>& keys) {
    auto& c = core::assocCache();
    std::array<double, N> w{};
    if (c.exists(nodeKey)) {
        for (std::size_t i = 0; i < N; ++i) w[i] = c.getValue(keys[i]).toDouble();
        return w;
    }
    corvane::xml::Node node;
    if (const auto& doc = core::settings().engineSettings; doc && !name.empty())
        node = doc->selectSingleNode("//" + name);
    for (std::size_t i = 0; i < N; ++i) {
        const corvane::Variant v = core::getXMLAttribute(node, attributes[i], core::xmlDouble, "");
        w[i] = v.isEmpty() || v.isNull() ? 0.0 : v.toDouble();
        c.addValue(keys[i], w[i]);
    }
    c.addValue(nodeKey, name);
    return w;
}

struct Row {
    std::int32_t id = 0, level = 0, age = 0, pos = 0, pitcherClass = 0, salaryRank = 0, spare = 0;
    std::int32_t outs = 0, pa = 0, hr = 0;
    double avg = 0, avgAgainst = 0;
    std::int32_t potential = 0, contact = 0, power = 0, speed = 0, arm = 0, range = 0, hands = 0;
    std::int32_t stuff = 0, control = 0, endurance = 0;
    double percentRank = 0;
    // What the scout's row holds now: a value that stays is not written again.
    double trade = 0, inSeasonStuff = 0, inSeasonContact = 0, inSeasonPower = 0;
    std::int64_t evalRow = 0;  // the scout's row, written by its rowid
};

// The player's row from the kept copy with the scout's evaluation of him,
// as the columns of the player's and the scout's rows read.
Row rowOf(const PlayerFact& f, const ScoutValue& e) {
    const auto real = [](double stored) { return std::isnan(stored) ? 0.0 : stored; };
    const PlayerFact::Wholes& p = f.wholes;
    const ScoutValue::Wholes& w = e.wholes;
    Row r;
    r.id = f.id;
    r.level = p.playLevel;
    r.age = p.age;
    r.pos = p.primaryPos;
    r.pitcherClass = p.pitcherClass;
    r.salaryRank = p.salaryRank;
    r.spare = p.spare;
    r.outs = p.outsPitched;
    r.pa = p.plateAppearances;
    r.hr = p.homeRuns;
    r.avg = real(f.average);
    r.avgAgainst = real(f.averageAgainst);
    r.potential = w.potential;
    r.contact = w.contact;
    r.power = w.power;
    r.speed = w.speed;
    r.arm = w.arm;
    r.range = w.range;
    r.hands = w.hands;
    r.stuff = w.stuff;
    r.control = w.control;
    r.endurance = w.endurance;
    r.percentRank = real(e.percentRank);
    r.trade = e.current;
    r.inSeasonStuff = e.inSeasonStuff;
    r.inSeasonContact = e.inSeasonContact;
    r.inSeasonPower = e.inSeasonPower;
    r.evalRow = e.row;
    return r;
}

// The scout's rows of the players, from the kept copies in the players'
// (the table's) order, each with the number of rows it stands for: the
// copies stay as they are until the pass's values go in after it, so the
// pass reads each row where it is kept, not from a copy made first.
// Club-wide: the players on a club (the rows of the stored view
// ScoutRosterAnalysis), a player once for each of his club rows, as a join
// of the club rows by player meets them. Otherwise every active player (or
// the one asked for), as a join of the players and the scout's rows gives
// them.
struct Found {
    const PlayerFact* fact;
    const ScoutValue* value;
    std::size_t times;
};
std::vector<Found> readRows(std::int32_t scoutID, bool allPlayers, std::int32_t playerID) {
    const bool clubWide = playerID == 0 && !allPlayers;
    const ScoutValues values = ScoutValues::current();
    const std::vector<PlayerFact>& facts = PlayerFacts::current();
    // The evaluations are found first and read after: their reads then
    // overlap rather than wait one by one.
    std::vector<Found> found;
    const auto take = [&](const PlayerFact& f) {
        const ScoutValue* e = values.find(scoutID, f.id);
        if (!e) return;
        prefetch(e);
        found.push_back({&f, e, clubWide ? f.clubs.size() : 1});
    };
    if (clubWide) {
        // The club players' places are kept: a walk of every player would
        // find a seventh of them.
        const std::vector<std::size_t>& clubbed = PlayerFacts::withClubRows();
        found.reserve(clubbed.size());
        for (const std::size_t i : clubbed) take(facts[i]);
    } else {
        found.reserve(playerID != 0 ? 1 : facts.size());
        for (const PlayerFact& f : facts) {
            if (playerID != 0 && f.id != playerID) continue;
            if (!sqlEquals(f.spare, 0) || !sqlEquals(f.retired, 0)) continue;
            take(f);
        }
    }
    return found;
}

// The ratings of an average, and of a count of home runs after so many of
// the season's games, in the read-only reference tables, kept in the
// association's cache as the lookups keep their own answers: what the tables
// say never changes. Each is kept in a list by its whole-number key, which
// the passes over every player ask for many times a call.
struct RatingsByAverage : corvane::Object {
    static constexpr std::int32_t kUnknown = std::numeric_limits<std::int32_t>::min();
    static constexpr std::int64_t kMostKept = 1 << 16;
    std::vector<std::int32_t> stuff, contact;  // by an average's ten-thousandths
    // The youth rating by age and potential, each under 256: a fixed rule,
    // which the pass asks of every player.
    std::vector<std::int32_t> youth;
    // By the season's games and the games played, then by home runs.
    std::unordered_map<std::int64_t, std::vector<std::int32_t>> powerByGames;

    template <class Compute>
    static std::int32_t remembered(std::vector<std::int32_t>& by, std::int64_t key, Compute&& compute) {
        if (key < 0 || key >= kMostKept) return compute();
        const auto at = static_cast<std::size_t>(key);
        if (at >= by.size()) by.resize(at + 1, kUnknown);
        if (by[at] == kUnknown) by[at] = compute();
        return by[at];
    }
};

std::int32_t clampRating(std::int32_t v) { return v < 1 ? 1 : (v > 100 ? 100 : v); }

// The dice text of the band that holds c (first band whose upper bound is
// at least c, the last one open).
std::int32_t rollBand(double value, const std::array<std::int32_t, 7>& upper, bool lowerIsBetter) {
    static constexpr std::array<const char*, 8> kDiceB{"1d20",    "2d10+10", "2d10+20", "2d13+25",
                                                       "3d10+30", "4d10+40", "4d13+50", "5d10+60"};
    static constexpr std::array<const char*, 8> kDiceA{"1d20",    "2d10+10", "2d10+20", "2d12+25",
                                                       "3d10+30", "4d10+40", "4d13+50", "5d10+60"};
    const std::int64_t c = corvane::roundHalfEvenInt(100 * value);
    std::size_t band = 7;
    if (lowerIsBetter) {
        // Bands from the worst (600 or more) down to under 300.
        for (std::size_t i = 0; i < upper.size(); ++i) {
            if (c >= upper[i]) {
                band = i;
                break;
            }
        }
        return core::rollDice(kDiceA[band]);
    }
    for (std::size_t i = 0; i < upper.size(); ++i) {
        if (c <= upper[i]) {
            band = i;
            break;
        }
    }
    return core::rollDice(kDiceB[band]);
}

}  // namespace

std::pair<std::int32_t, std::int32_t> CTradeValuation::getEvalConsiderWeights() const {
    const auto& table = corvane::sim::tunables().dynamicTalentEvalTable;
    std::int32_t s = 0, r = 10;
    if (table) {
        const corvane::Variant v = table->LookupValue(percentPlayed_);
        const std::string text = v.isEmpty() || v.isNull() ? std::string() : v.toText();
        const auto slash = text.find('/');
        if (slash != std::string::npos) {
            s = corvane::whole(std::atof(text.substr(0, slash).c_str()));
            r = corvane::whole(std::atof(text.substr(slash + 1).c_str()));
        }
    }
    return {s, r};
}

std::int32_t CTradeValuation::rollStatRatingA(double value) {
    return rollBand(value, {600, 520, 500, 460, 400, 350, 300}, true);
}
std::int32_t CTradeValuation::rollStatRatingB(double value) {
    return rollBand(value, {200, 220, 240, 260, 275, 290, 310}, false);
}
std::int32_t CTradeValuation::rollStatRatingC(double value) {
    return rollBand(value, {320, 350, 376, 401, 425, 459, 504}, false);
}

namespace {

// A state's weights with the divisor they make, which stays through a pass.
template <std::size_t N>
struct Weights {
    std::array<double, N> w;
    std::int64_t divisor;
};

Weights<5> pitcherWeights(std::int32_t gmState) {
    auto& c = core::assocCache();
    const std::string stateKey = "calcMagicPitcherNumber_lGMState_" + std::to_string(gmState);
    std::string name;
    if (c.exists(stateKey)) {
        name = c.getValue(stateKey).toText();
    } else {
        name = weightsNodeName(gmState);
        c.addValue(stateKey, name);
    }
    const std::array<double, 5> w = cachedWeights<5>(
        "calcMagicPitcherNumber_oNode_" + name, name, {"Stuff", "Control", "Youth", "Endurance", "Salary"},
        {"dStuffWT_" + name, "dControlWT_" + name, "dYouthWT_" + name, "dEnduranceWT_" + name, "dSalaryWT_" + name});
    return {w, corvane::roundHalfEvenInt(w[0] + w[1] + w[2] + w[3])};
}

std::int32_t pitcherNumber(const Weights<5>& weights, std::int32_t stuff, std::int32_t control, std::int32_t youth,
                           std::int32_t endurance, std::int32_t salaryRank) {
    if (weights.divisor == 0) return 0;
    const std::array<double, 5>& w = weights.w;
    const double sum =
        w[0] * stuff + w[1] * control + w[2] * youth + w[4] * (100 - salaryRank) + w[3] * endurance;
    return corvane::whole(sum / static_cast<double>(weights.divisor));
}

Weights<8> hitterWeights(std::int32_t gmState) {
    const std::string name = weightsNodeName(gmState);
    const std::string node = "//" + name;
    const std::array<double, 8> w = cachedWeights<8>(
        node, name, {"Contact", "Power", "YouthHitter", "Speed", "Arm", "Range", "Hands", "Salary"},
        {node + "_Contact", node + "_Power", node + "_YouthHitter", node + "_Speed", node + "_Arm", node + "_Range",
         node + "_Hands", node + "_Salary"});
    double sum = 0;
    for (const double x : w) sum += x;
    return {w, corvane::roundHalfEvenInt(sum)};
}

std::int32_t hitterNumber(const Weights<8>& weights, std::int32_t contact, std::int32_t power, std::int32_t youth,
                          std::int32_t speed, std::int32_t arm, std::int32_t range, std::int32_t hands,
                          std::int32_t salaryRank) {
    if (weights.divisor == 0) return 0;
    const std::array<double, 8>& w = weights.w;
    const double sum = w[0] * contact + w[1] * power + w[2] * youth + w[3] * speed + w[4] * arm + w[5] * range +
                       w[6] * hands + w[7] * salaryRank;
    return corvane::whole(sum / static_cast<double>(weights.divisor));
}

}  // namespace

std::int32_t CTradeValuation::calcMagicPitcherNumber(std::int32_t gmState, std::int32_t stuff, std::int32_t control,
                                                     std::int32_t youth, std::int32_t endurance,
                                                     std::int32_t salaryRank) {
    return pitcherNumber(pitcherWeights(gmState), stuff, control, youth, endurance, salaryRank);
}

std::int32_t CTradeValuation::calcMagicHitterNumber(std::int32_t gmState, std::int32_t contact, std::int32_t power,
                                                    std::int32_t youth, std::int32_t speed, std::int32_t arm,
                                                    std::int32_t range, std::int32_t hands, std::int32_t salaryRank) {
    return hitterNumber(hitterWeights(gmState), contact, power, youth, speed, arm, range, hands, salaryRank);
}

void CTradeValuation::evaluateTeamTalent(std::int32_t teamID, std::int32_t gmState, bool force, bool applyNeeds,
                                         bool allPlayers, std::int32_t playerID) {
    const std::int32_t games = records::getTeamGamesPlayed(teamID);
    if (games == 0 && !allPlayers && playerID == 0) return;
    const std::int32_t seasonGames = worldLong(corvane::core::winNumGames);
    const std::int32_t percent =
        seasonGames > 0 ? corvane::whole(static_cast<double>(games) / seasonGames * 100.0) : 0;
    if (percent >= 100 && !force && !allPlayers && playerID == 0) return;
    gamesPlayed_ = games;
    percentPlayed_ = percent;
    const std::int32_t paThreshold = corvane::whole(3.1 * games);
    const std::int32_t outsThreshold = 3 * games;

    // The reference tables are opened only for a rating not kept yet.
    dao::RecordsetPtr contactTable, powerTable;
    const auto opened = [&](dao::RecordsetPtr& table, const char* name) -> dao::Recordset& {
        if (!table) table = core::session().tablesDb->OpenRecordset(name, dao::dbOpenTable, dao::dbReadOnly);
        return *table;
    };
    const std::int32_t scoutID = teamLong(teamID, "ScoutID");

    auto [s, r] = getEvalConsiderWeights();
    if (s > 8) {
        s = 8;
        r = 2;
    }
    std::array<std::int32_t, 10> count{};
    std::array<double, 10> sum{};
    const bool clubWide = playerID == 0 && !allPlayers;
    // The weights and the power ratings stay the same through the call: each
    // is looked up once, on first need.
    std::optional<Weights<5>> pitching;
    std::optional<Weights<8>> hitting;
    RatingsByAverage& byAverage = keptObject<RatingsByAverage>("fo_ratings_by_average");
    std::vector<std::int32_t>& powerByHomeRuns =
        byAverage.powerByGames[(static_cast<std::int64_t>(seasonGames) << 32) | static_cast<std::uint32_t>(games)];

    // The club's needs raise many of the values just written, and read
    // them from the kept copy: every value waits for the raise. Without the
    // needs, the values may wait in a caller's deferral (the league-wide
    // evaluation's); a single player's values with the needs go at once.
    const bool deferring = applyNeeds && clubWide;
    const ScoutValues::Write how =
        applyNeeds && !deferring ? ScoutValues::Write::Now : ScoutValues::Write::Deferrable;
    std::optional<ScoutValues::Deferral> deferral;
    if (deferring) deferral.emplace();
    dao::Transaction tx(db());
    // The values, for the copy in one call after the pass (the rows the
    // pass reads were read first).
    std::vector<ScoutValues::Change> waiting;
    // A player's rows are alike: he is valued once, his value counted for
    // each (a second write would write what the first did).
    for (const Found& found : readRows(scoutID, allPlayers, playerID)) {
        const Row row = rowOf(*found.fact, *found.value);
        const std::size_t times = found.times;
        if (row.spare != 0) continue;
        const bool pitcher = row.pos == kPitcher;
        std::int32_t stuff = row.stuff, contact = row.contact, power = row.power;
        if (row.level == kMajors) {
            std::int32_t sw = s, rw = r;
            if (sw > 0) {
                if (pitcher) {
                    if (row.outs < outsThreshold) {
                        if (row.outs > 0) {
                            sw = corvane::whole(static_cast<double>(sw) * row.outs / outsThreshold);
                            rw = 10 - sw;
                        } else {
                            sw = 0;
                            rw = 10;
                        }
                    }
                } else if (row.pa < paThreshold) {
                    if (row.pa < 1) {
                        sw = 0;
                        rw = 10;
                    } else {
                        sw = corvane::whole(static_cast<double>(sw) * row.pa / paThreshold);
                        rw = 10 - sw;
                    }
                }
            }
            if (sw > 0) {
                const double total = sw + rw;
                if (pitcher) {
                    const Fixed4 against = Fixed4::fromReal(row.avgAgainst);
                    const std::int32_t st = RatingsByAverage::remembered(byAverage.stuff, against.raw(), [&] {
                        return stats::getSTUFFAccumCalc(opened(contactTable, "CH_RatingsLookup"), against);
                    });
                    stuff = corvane::whole((sw * st + rw * row.stuff) / total);
                } else {
                    const Fixed4 average = Fixed4::fromReal(row.avg);
                    const std::int32_t ch = RatingsByAverage::remembered(byAverage.contact, average.raw(), [&] {
                        return stats::getCONTACTAccumCalc(opened(contactTable, "CH_RatingsLookup"), average);
                    });
                    const std::int32_t pw = RatingsByAverage::remembered(powerByHomeRuns, row.hr, [&] {
                        return stats::getPOWERAccumCalc(opened(powerTable, "PH_RatingsLookup"), games, seasonGames,
                                                          row.hr)
                            .toLong();
                    });
                    contact = clampRating(corvane::whole((sw * ch + rw * row.contact) / total));
                    const std::int32_t p1 = corvane::whole((sw * pw + rw * row.power) / total);
                    power = clampRating(corvane::whole((sw * p1 + rw * row.power) / total));
                }
            }
        }
        const bool small = row.age >= 0 && row.age < 256 && row.potential >= 0 && row.potential < 256;
        const std::int32_t youth =
            RatingsByAverage::remembered(byAverage.youth, small ? row.age * 256 + row.potential : -1,
                                         [&] { return stats::ratingAgeFactor(row.age, row.potential).toLong(); });
        if (pitcher && !pitching) pitching = pitcherWeights(gmState);
        if (!pitcher && !hitting) hitting = hitterWeights(gmState);
        const std::int32_t value =
            pitcher ? pitcherNumber(*pitching, stuff, row.control, youth, row.endurance, row.salaryRank)
                    : hitterNumber(*hitting, contact, power, youth, row.speed, row.arm, row.range, row.hands,
                                   row.salaryRank);
        const std::int32_t trade = corvane::whole(value + 0.25 * row.percentRank);
        if (pitcher) {
            if (trade != row.trade || stuff != row.inSeasonStuff)
                waiting.push_back({row.evalRow, trade, ScoutValues::Change::Kind::Pitcher, stuff, 0, 0, scoutID, row.id});
        } else if (trade != row.trade || contact != row.inSeasonContact || power != row.inSeasonPower) {
            waiting.push_back(
                {row.evalRow, trade, ScoutValues::Change::Kind::Hitter, 0, contact, power, scoutID, row.id});
        }
        if (row.level == kMajors && row.pos >= 1 && row.pos <= 9) {
            for (std::size_t i = 0; i < times; ++i) {
                ++count[static_cast<std::size_t>(row.pos)];
                sum[static_cast<std::size_t>(row.pos)] += value;
            }
        }
    }
    ScoutValues::setValues(waiting, how);
    if (clubWide) {
        if (scalar("SELECT COUNT(*) FROM ScoutTradeAI WHERE ScoutID = ?", {scoutID}).toLong() == 0) {
            exec("INSERT INTO ScoutTradeAI (ScoutID) VALUES (?)", {scoutID});
        }
        std::string sql = "UPDATE ScoutTradeAI SET ";
        std::vector<corvane::Variant> params;
        for (std::size_t i = 1; i <= 9; ++i) {
            if (i > 1) sql += ", ";
            sql += "LeagueAvg" + std::to_string(i) + " = ?";
            params.emplace_back(count[i] < 1 || sum[i] < 1 ? 0.0 : sum[i] / count[i]);
        }
        sql += " WHERE ScoutID = ?";
        params.emplace_back(scoutID);
        exec(sql, params);
    }
    tx.commit();
    if (applyNeeds) {
        CTeamNeeds needs;
        needs.init(teamID);
        needs.UpdateValuesBasedOnNeeds();
    }
    if (deferral) deferral->flush();
}

void CTradeValuation::evaluateAllTeams(std::int32_t playerID) {
    std::vector<std::int32_t> teams;
    for (auto rs = query("SELECT TeamID FROM Team"); !rs->IsEOF(); rs->MoveNext()) teams.push_back(rs->getValue(0).toLong());
    const auto& hooks = core::lifecycleHooks();
    dao::Transaction tx(db());
    // Every club's values wait in the copy and reach the table once, with
    // what the two statements below make of them; the statements then find
    // only the rows the clubs left alone.
    ScoutValues::Deferral deferral;
    for (const std::int32_t team : teams) {
        if (hooks.showBusyMessage) {
            hooks.showBusyMessage(true, records::team_getTeamNameByID(team) + " is evaluating talent, please wait...",
                                  false, false);
        }
        evaluateTeamTalent(team, 3, true, false, true, playerID);
    }
    deferral.flushAsBaseline();
    // After the flush the statements usually find nothing: one look at the
    // table for a row either would change, not a pass of each.
    if (query("SELECT 1 FROM ScoutEvals WHERE CurrentTradeValue = 0 OR OriginalTradeValue IS NOT CurrentTradeValue "
              "LIMIT 1")
            ->IsEOF()) {
        return tx.commit();
    }
    // The kept copy follows both statements itself.
    ScoutValues::executeAndFollow("UPDATE ScoutEvals SET CurrentTradeValue = 1 WHERE CurrentTradeValue = 0",
                                  [](ScoutValue& v) {
                                      if (v.current != 0) return false;
                                      v.current = 1;
                                      return true;
                                  });
    // Only the rows whose value moved are written again; a fraction copied
    // is rounded as stored, so such a row is read again.
    ScoutValues::executeAndFollow(
        "UPDATE ScoutEvals SET OriginalTradeValue = CurrentTradeValue WHERE OriginalTradeValue IS NOT "
        "CurrentTradeValue",
        [](ScoutValue& v) {
            if (!std::isnan(v.current) && std::trunc(v.current) != v.current) return false;
            v.original = v.current;
            return true;
        });
    tx.commit();
}

}  // namespace corvane::frontoffice
