/*
 * Converts the real players of one season from the historical database into Player rows and
 * SplitControlStats lines of the open association. importRealPlayersOfYear collects the open
 * tables, season averages and options in a Context, then makes a pass for batters and one for
 * pitchers inside one transaction. Each conversion fills a pending Player row, saves it to learn
 * its id, and then adds the picture and split lines that need that id. The detail functions hold
 * the arithmetic and touch no database. Many ratings draw from core::randomSource, so changing the
 * order of calls changes the players that come out.
 */
#include "historical/conversion/real_import.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "core/dice.h"
#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "historical/historical_db.h"
#include "league/player_pool.h"
#include "league/regions.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "players/player_ager.h"
#include "players/player_gen.h"
#include "records/formatting.h"
#include "records/pictures.h"

namespace corvane::historical {

using corvane::Variant;
using records::clampLong;

namespace {

// addSplit stores this as the plate appearances of each line and batterSplit scales its rates to
// it. pitchingSplit uses a literal 600, so the two have to change together.
constexpr std::int32_t kLinePA = 600;
// Used when the birth year is missing or does not lie before the season.
constexpr std::int32_t kDefaultAge = 27;

// AVG, SUM and MAX over no rows give Null, which the rest of the code reads as 0 through this.
double num(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
// Four decimal places, halves to even, as the rates are kept.
double r4(double x) { return corvane::roundHalfEven(x * 10000.0) / 10000.0; }
std::int32_t whole(double x) { return corvane::whole(x); }
core::CRandom2& rng() { return core::randomSource(); }

// No row, a Null and a real zero all come back as 0.0; a caller that must tell them apart needs a
// COUNT query of its own.
double scalar(dao::Database& db, const std::string& sql, const std::vector<Variant>& params) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
    return rs->IsEOF() ? 0.0 : num(rs->getValue(0));
}

// What one import hands every conversion.
struct Context {
    // The databases, generators and record sets are held by reference and must outlive the
    // Context. The conversions share the pending row of players, so one player has to be finished
    // before the next begins.
    dao::Database& hist;
    dao::Database& assoc;
    std::int32_t year = 0;
    std::int32_t seasonLength = 162;
    std::int32_t maxYear = 0;
    bool closers = false;
    ImportOptions options;
    SeasonAverages avg;
    players::CPlayerGen& gen;
    players::CPlayerAger& ager;
    dao::Recordset& players;
    dao::Recordset& splits;
};

// The player's biographical row of the historical database.
struct MasterRow {
    std::string id, first, last, nick, college, bats, throws_, debut, finalGame;
    double height = 0, weight = 0, birthYear = 0;
};

bool readMaster(dao::Database& hist, const std::string& id, MasterRow& m) {
    auto rs = hist.OpenRecordset("SELECT * FROM Master WHERE playerID = ?", dao::dbOpenSnapshot, dao::dbReadOnly,
                                 {Variant(id)});
    if (rs->IsEOF()) return false;
    m.id = id;
    m.first = text(rs->get("nameFirst"));
    m.last = text(rs->get("nameLast"));
    m.nick = text(rs->get("nameNick"));
    m.college = text(rs->get("college"));
    m.bats = text(rs->get("bats"));
    m.throws_ = text(rs->get("throws"));
    m.height = num(rs->get("height"));
    m.weight = num(rs->get("weight"));
    m.birthYear = num(rs->get("birthYear"));
    // Some databases may lack these columns. A negative ordinal leaves the date empty, and
    // rollRealCareerArc then goes by season counts instead of dates.
    const int debut = rs->fieldOrdinal("debut"), last = rs->fieldOrdinal("finalGame");
    if (debut >= 0) m.debut = text(rs->getValue(debut));
    if (last >= 0) m.finalGame = text(rs->getValue(last));
    return true;
}

// Writes the columns every real player shares; answers his age.
std::int32_t fillRealPlayerRecord(Context& c, const MasterRow& m) {
    // Works on the row the caller began with AddNew; nothing is stored until savePlayer.
    auto& p = c.players;
    p.set("Veteran", Variant(false));
    p.set("Amateur", Variant(c.options.amateur));
    p.set("LahmanYear", Variant(c.year));
    std::string last = detail::properCase(m.last);
    if (c.options.appendRealYear && c.year != 0) {
        const std::string y = std::to_string(c.year);
        // A databank year has four digits; its last two mark the name.
        CORVANE_ASSERT(y.size() >= 2, "the year " + y);
        // Smith of 1927 becomes "Smith'27", which keeps the same man from two seasons apart.
        last += "'" + y.substr(y.size() - 2);
    }
    p.set("LastName", Variant(last));
    if (m.first.empty()) {
        // An empty first name is stored as a single blank.
        p.set("FirstName", Variant(std::string(" ")));
    } else {
        // Names with a period keep their spelling, because properCase would turn "J.D." into
        // "J.d.".
        p.set("FirstName", Variant(m.first.find('.') != std::string::npos ? m.first : detail::properCase(m.first)));
    }
    // Several nicknames are separated by commas and the first one is taken. Without a comma find
    // gives npos and substr keeps the whole text.
    if (!m.nick.empty()) p.set("NickName", Variant(m.nick.substr(0, m.nick.find(','))));
    if (!m.college.empty()) p.set("College", Variant(m.college));
    // This id is the link back to the historical database. Later imports recognise the player by
    // it, and isWithRealTeamNextYear and assignPlayerPhotos look him up with it.
    p.set("SpareTextField1", Variant(m.id));
    const auto inches = static_cast<std::int32_t>(m.height);
    if (inches > 0) {
        // 74 inches become 6'2.
        p.set("ht", Variant(std::to_string(inches / 12) + "'" + std::to_string(inches % 12)));
    } else {
        p.set("ht", Variant(std::string("0")));
    }
    p.set("Wt", Variant(m.weight > 0 ? static_cast<std::int32_t>(m.weight) : 0));
    p.set("HomeRegion", Variant(league::getRandomRegionID()));
    p.set("YRS", Variant(0));
    p.set("mlYears", Variant(0));
    // 5 is a switch hitter, 1 left and 2 right, and an unknown hand counts as right.
    // handednessFactor compares these codes with the split numbers 1 and 2, so they must keep
    // their values.
    p.set("Bats", Variant(m.bats == "B" ? 5 : m.bats == "L" ? 1 : 2));
    p.set("Throws", Variant(m.throws_ == "L" ? 1 : 2));
    const auto born = static_cast<std::int32_t>(m.birthYear);
    // A plain difference of years: born 1895, season 1927, age 32. The month of birth plays no
    // part.
    const std::int32_t age = born != 0 && c.year - born > 0 ? c.year - born : kDefaultAge;
    p.set("Age", Variant(age));
    return age;
}

// The development seed: rolled by age, then moved by how busy the player's
// later real seasons were.
std::int32_t rollRealImprovementSeed(Context& c, const std::string& id, int kind, std::int32_t age,
                                     std::int32_t pitcherClass) {
    struct Band {
        std::int32_t upTo;
        double spread, centre, weight;
    };
    // upTo is inclusive and the rows rise by age; the 999 row stops the search below. Age 23 takes
    // the second row: a normal draw with spread 11 around 55, and three quarters of the
    // correction.
    static constexpr Band bands[] = {{21, 12, 65, 1},   {25, 11, 55, 0.75}, {26, 18, 43, 0.5}, {29, 12, 25, 0.35},
                                     {32, 10, 18, 0.25}, {35, 10, 12, 0.1}, {999, 7, 8, 0}};
    const Band* b = bands;
    while (age > b->upTo) ++b;
    const std::int32_t base = clampLong(rng().normalInt(b->spread, b->centre), 1, 100);
    // The correction needs at least three seasons of history after this one and a player under 28;
    // anyone else keeps the roll by age.
    if (c.maxYear < c.year + 3 || age >= 28) return base;
    std::string sql;
    if (kind == 1) {
        sql = "SELECT avg(srcAB) FROM tbCorvaneBatters WHERE PlayerID = ? AND YearID > ?";
    } else if (pitcherClass == 1) {
        sql = "SELECT avg(srcGS) FROM tbCorvanePitchers WHERE PlayerID = ? AND YearID > ?";
    } else {
        sql = "SELECT avg(srcG) FROM tbCorvanePitchers WHERE PlayerID = ? AND YearID > ?";
    }
    // No later season averages to 0 and so falls into the lowest class, which cuts the seed. Take
    // a batter aged 23 with a base of 55: a draw of 32 in that class gives 55 - 32 * 0.75 = 31.
    const double avg = scalar(c.hist, sql, {Variant(id), Variant(c.year)});
    // Bounds per kind: the lower edge of each row after the first, then the
    // draws; a value in a gap between rows gives no correction.
    struct Row {
        double lo, hi;
        std::int32_t sign, from, to;
    };
    auto pick = [&](const std::vector<Row>& rows) {
        for (const Row& r : rows) {
            if (avg >= r.lo && avg <= r.hi) return r.sign * rng().randomInt(r.from, r.to);
        }
        return 0;
    };
    constexpr double kInf = 1e18;
    std::int32_t corr = 0;
    // The three kinds are measured in different units: at bats for batters, starts for pitcher
    // class 1, games for the other pitchers. An average of 400.5 at bats, for example, falls
    // between two rows and leaves the seed as rolled.
    if (kind == 1) {
        if (avg < 150) corr = -rng().randomInt(25, 40);
        else if (avg > 250 && avg <= 350) corr = -rng().randomInt(5, 10);
        else corr = pick({{151, 250, -1, 10, 30}, {351, 400, 1, 5, 10}, {401, 500, 1, 25, 30}, {500.0001, kInf, 1, 30, 45}});
    } else if (pitcherClass == 1) {
        if (avg < 10) corr = -rng().randomInt(20, 35);
        else corr = pick({{10, 15, -1, 10, 25}, {16, 20, -1, 1, 5}, {21, 25, 1, 5, 10}, {26, 30, 1, 15, 25},
                          {30.0001, kInf, 1, 25, 45}});
    } else {
        if (avg < 20) corr = -rng().randomInt(25, 45);
        else corr = pick({{21, 30, -1, 15, 25}, {31, 40, -1, 1, 5}, {41, 50, 1, 1, 5}, {51, 60, 1, 15, 25},
                          {60.0001, kInf, 1, 25, 45}});
    }
    return clampLong(whole(r4(base + r4(corr * b->weight))), 1, 100);
}

// Peak, decline and cliff ages, moved by the length of the real career.
void rollRealCareerArc(Context& c, const MasterRow& m, bool batter) {
    // aFrom to aTo is the range of years added to the peak roll. The other fields limit the ages:
    // both ends for the peak, the upper end for decline and cliff.
    struct Band {
        std::int32_t aFrom, aTo, peakLow, peakHigh, declineHigh, cliffHigh;
    };
    static constexpr Band A{2, 5, 30, 33, 38, 42}, B{1, 3, 28, 31, 36, 39}, C{1, 3, 27, 31, 35, 37},
        D{1, 3, 26, 29, 33, 35};
    const Band* band = nullptr;
    bool write = true;
    // Full dates have ten characters with the year in the first four. A career still open, or one
    // without dates, takes the other branch.
    if (m.debut.size() == 10 && m.finalGame.size() == 10) {
        const int span = std::atoi(m.finalGame.substr(0, 4).c_str()) - std::atoi(m.debut.substr(0, 4).c_str());
        if (span >= 16) band = &A;
        else if (span >= 11 && span <= 14) band = &B;
        else if (span >= 8 && span <= 10) band = &C;
        else if (span <= 7) band = &D;
        // A span of exactly 15 years: the row keeps its default ages.
        else write = false;
    } else {
        const std::string table = batter ? "tbCorvaneBatters" : "tbCorvanePitchers";
        const bool inLatest = scalar(c.hist, "SELECT COUNT(*) FROM " + table + " WHERE PlayerID = ? AND YearID = ?",
                                     {Variant(m.id), Variant(c.maxYear)}) > 0;
        // A player seen in the latest season may still be active, so his number of seasons stands
        // in for the missing dates. Otherwise band stays null and the plain rolls are used.
        if (inLatest) {
            const double seasons =
                scalar(c.hist, "SELECT COUNT(*) FROM tbCorvaneBatters WHERE PlayerID = ?", {Variant(m.id)});
            if (seasons > 15) band = &A;
            else if (seasons >= 11 && seasons <= 14) band = &B;
        }
    }
    if (!write) return;
    const std::int32_t peakRoll = c.ager.rollPeakAge();
    std::int32_t peak = 0, decline = 0, cliff = 0;
    if (band) {
        const std::int32_t a = rng().randomInt(band->aFrom, band->aTo);
        // With the first band, a peak roll of 28 and a draw of 3 give 31, inside 30 to 33. Decline
        // is then held between 32 and 38, and cliff between decline + 1 and 42. Each lower limit
        // is built on the age before it, which keeps peak, decline and cliff in rising order.
        peak = clampLong(peakRoll + a, band->peakLow, band->peakHigh);
        decline = clampLong(c.ager.rollDeclineAge(), peak + 1, band->declineHigh);
        cliff = clampLong(c.ager.rollCliffAge(), decline + 1, band->cliffHigh);
    } else {
        peak = peakRoll;
        decline = clampLong(c.ager.rollDeclineAge(), peak + 1, 99);
        cliff = clampLong(c.ager.rollCliffAge(), decline + 1, 99);
    }
    c.players.set("PeakAge", Variant(peak));
    c.players.set("DeclineAge", Variant(decline));
    c.players.set("CliffAge", Variant(cliff));
}

// An outfield code: the spot of the player's busiest single season in each.
std::int32_t outfieldSpot(dao::Database* hist, const std::string* id) {
    // A MAX query without grouping returns one row even for an unknown player, so there is no test
    // for the end. A tie for the top, or no data at all, ends in 9, right field.
    if (hist && id) {
        auto rs = hist->OpenRecordset("SELECT MAX(GLF), MAX(GCF), MAX(GRF) FROM FIELDINGOF WHERE PlayerID = ?",
                                      dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(*id)});
        const Variant lf = rs->getValue(0), cf = rs->getValue(1), rf = rs->getValue(2);
        auto greater = [](const Variant& x, const Variant& y) {
            if (x.isNull() || x.isEmpty()) return false;
            if (y.isNull() || y.isEmpty()) return true;
            return x.toDouble() > y.toDouble();
        };
        if (greater(lf, cf) && greater(lf, rf)) return 7;
        if (greater(cf, lf) && greater(cf, rf)) return 8;
        return 9;
    }
    // Without a player to look up the spot is drawn: right field on 1 to 50, left on 51 to 80,
    // centre on the rest.
    const std::int32_t r = rng().randomInt(1, 100);
    return r <= 50 ? 9 : r <= 80 ? 7 : 8;
}

std::int32_t positionIndex(dao::Database* hist, const std::string* id, const std::string& code) {
    // positionCode answers a negative number for an outfielder with no named spot; that must be
    // resolved here before anyone uses the result as an index.
    const std::int32_t p = detail::positionCode(code);
    return p < 0 ? outfieldSpot(hist, id) : p;
}

struct Positions {
    // The totals belong to the primary position alone. They stay 0 when it had to be drawn.
    std::int32_t primary = 0, secondary = 0, po = 0, a = 0, e = 0, g = 0;
};

Positions chooseRealPositions(Context& c, const std::string& id, std::int32_t age) {
    Positions out;
    auto rs = c.hist.OpenRecordset(
        "SELECT POS, G, PO, A, E FROM Fielding WHERE playerID = ? AND yearID = ? AND POS <> 'D' AND POS <> 'DH' "
        "ORDER BY G DESC",
        dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id), Variant(c.year)});
    while (!rs->IsEOF() && text(rs->getValue(0)) == "P") rs->MoveNext();
    if (rs->IsEOF()) {
        const std::int32_t r = rng().randomInt(1, 100);
        out.primary = r < 50 ? 7 : r <= 80 ? 9 : 8;
    } else {
        out.primary = positionIndex(&c.hist, &id, text(rs->getValue(0)));
        out.g = whole(num(rs->getValue(1)));
        out.po = whole(num(rs->getValue(2)));
        out.a = whole(num(rs->getValue(3)));
        out.e = whole(num(rs->getValue(4)));
        rs->MoveNext();
        if (!rs->IsEOF()) {
            out.secondary = out.primary != 0 ? out.primary : positionIndex(&c.hist, &id, text(rs->getValue(0)));
        }
        if (out.secondary == out.primary && out.primary != 0) {
            if (out.primary < 7) {
                out.secondary = 0;
            } else {
                const std::int32_t r = rng().randomInt(1, 100);
                if (out.primary == 7) out.secondary = r <= 55 ? 9 : 8;
                else if (out.primary == 8) out.secondary = r <= 50 ? 7 : 9;
                else out.secondary = r <= 35 ? 7 : 8;
            }
        }
    }
    // Reached with secondary 0 by an outfielder who has a single fielding row. With 50 games or
    // more he draws a second spot; from left field he can get centre only under the age of 30,
    // otherwise right.
    if (out.primary >= 7 && out.secondary == 0 && out.g >= 50) {
        const std::int32_t r = rng().randomInt(1, 100);
        if (out.primary == 7) out.secondary = r <= 75 ? 9 : age < 30 ? 8 : 9;
        else if (out.primary == 8) out.secondary = r <= 30 ? 7 : 9;
        else out.secondary = r <= 35 ? 7 : age < 30 ? 8 : 7;
    }
    return out;
}

void setPositionReductions(Context& c, std::int32_t primary) {
    // One rating for each of the nine positions, in the columns Pos1Reduction to Pos9Reduction.
    for (std::int32_t n = 1; n <= 9; ++n) {
        c.players.set("Pos" + std::to_string(n) + "Reduction", Variant(c.gen.rollPositionChangeRating(primary, n)));
    }
}

// Here b is the season's average of steals and cm the player's own figure. Position and the ratio
// of the two pick the class of the first roll; steals and age then move the result.
std::int32_t rateSpeed(Context& c, std::int32_t p, std::int32_t b, std::int32_t cm, std::int32_t age) {
    std::int32_t k = 1;
    if (p == 4 || p == 6 || p == 8) k = cm > 4 * b ? 3 : 2;
    else if (p == 7 || p == 9) k = cm > 4 * b ? 3 : cm > 3 * b ? 2 : 1;
    if (cm > 4 * b) k = 3;
    double s = c.gen.rollSpeed(k, std::clamp(p, 1, 9));
    // A season without a steals average skips both the steals and the age step, so the rolled
    // speed stands.
    if (b > 0) {
        // With b = 10, a cm of 50 adds (1 - 20/50) * 100 / 3 = 20 points, a cm of 5 changes the
        // speed by 1 - 25/5 = -4, and a cm of 0 by 1 - 20 = -19. From b up to 2 * b nothing
        // changes. The zero case has its own line because the one before it divides by cm.
        if (cm > 2 * b) s = whole(s + (1.0 - 2.0 * b / cm) * 100.0 / 3.0);
        else if (cm < b && cm > 0) s = whole(s + 1 - 2.5 * b / cm);
        else if (cm < b) s = s + 1 - 2 * b;
        // Players with three times the average or more are exempt from ageing. The others gain up
        // to age 27 and lose from 28 on.
        if (cm < 3 * b) {
            if (age <= 24) s += core::rollDice("2d4");
            else if (age <= 27) s += core::rollDice("2d3");
            else if (age <= 29) s -= core::rollDice("2d5+5");
            else if (age <= 31) s -= core::rollDice("2d6+7");
            else if (age <= 34) s -= core::rollDice("2d8+15");
            else s -= core::rollDice("2d8+20");
        }
    }
    // The lower limit is itself drawn, from 31 to 35, so the slowest players do not all share one
    // value.
    const std::int32_t floor = 30 + rng().randomInt(1, 5);
    return clampLong(whole(s), floor, 100);
}

// Saves the pending Player row; answers its id.
std::int32_t savePlayer(Context& c) {
    // After Update the record set does not stand on the new row. Moving to LastModified makes it
    // current, so the id can be read here and attachPicture can edit the same row.
    c.players.Update();
    c.players.setBookmark(c.players.LastModified());
    const std::int32_t id = c.players.get("PlayerID").toLong();
    CORVANE_ASSERT(id > 0, "a real player's row got id " + std::to_string(id));
    return id;
}

// The photo file for the player; empty for none.
std::string lookUpPicture(Context& c, const MasterRow& m) {
    const auto& face = league::poolServices().facePicture;
    // Without a picture service the player simply has no photo.
    if (!face) return {};
    // Players picked one by one are looked up by name even in a fictional
    // association; a whole season there gets generic photos.
    return face(m.first, m.last, c.year, false, !c.options.onlyPlayer.empty());
}

void attachPicture(Context& c, std::int32_t playerID, const std::string& path) {
    if (path.empty()) return;
    // The import needs the player's id, hence this second edit of a row already saved. It relies
    // on savePlayer having left that row current.
    const std::int32_t picture = records::importPlayerPicture(playerID, path);
    c.players.Edit();
    c.players.set("PlayerPicID", Variant(picture));
    c.players.Update();
    c.players.setBookmark(c.players.LastModified());
}

void addSplit(Context& c, std::int32_t playerID, int type, int split, const detail::SplitLine& line,
              std::int32_t sh = -1, std::int32_t sf = -1) {
    auto& s = c.splits;
    s.AddNew();
    s.set("PlayerID", Variant(playerID));
    s.set("Type", Variant(type));
    s.set("Split", Variant(split));
    s.set("PA", Variant(kLinePA));
    s.set("Hits", Variant(line.hits));
    s.set("Doubles", Variant(line.doubles));
    s.set("Triples", Variant(line.triples));
    s.set("hr", Variant(line.hr));
    s.set("BB", Variant(line.bb));
    s.set("K", Variant(line.k));
    // A negative value means the figure is not known, and the column is then left unset.
    if (sh >= 0) s.set("SH", Variant(sh));
    if (sf >= 0) s.set("SF", Variant(sf));
    s.Update();
}

// A line of an existing player, picked by rank: batting lines from the
// weakest up, pitching lines from the one that allows most down.
bool copyRanked(Context& c, int type, int split, std::int32_t d, detail::SplitLine& line, std::int32_t& sh,
                std::int32_t& sf) {
    auto rs = c.assoc.OpenRecordset(
        std::string("SELECT Hits, hr, Doubles, Triples, BB, K, SH, SF FROM SplitControlStats WHERE Type = ? AND "
                    "Split = ? ORDER BY (Hits + Doubles + Triples + hr + BB) ") +
            (type == 1 ? "ASC" : "DESC"),
        dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(type), Variant(split)});
    std::vector<std::array<std::int32_t, 8>> rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::array<std::int32_t, 8> r{};
        for (int i = 0; i < 8; ++i) r[static_cast<std::size_t>(i)] = whole(num(rs->getValue(i)));
        rows.push_back(r);
    }
    const auto n = static_cast<std::int32_t>(rows.size());
    // The association has no line of this type and split yet, so the caller writes none.
    if (n == 0) return false;
    // A sandbox ignores the drawn rank and takes the second line. Elsewhere a rank beyond the pool
    // is drawn again from its upper half: rank 120 among 40 lines becomes one from 20 to 39.
    if (c.options.sandbox) d = 1;
    else if (d >= n) d = rng().randomInt(whole(n * 0.5), n - 1);
    // A sandbox pick past a pool of one takes its last line.
    d = std::min(d, n - 1);
    if (type == 1 && d == 0) return true;
    const auto& r = rows[static_cast<std::size_t>(d)];
    line.hits = r[0], line.hr = r[1], line.doubles = r[2], line.triples = r[3], line.bb = r[4], line.k = r[5];
    sh = r[6], sf = r[7];
    line.present = true;
    return true;
}

// ---------------------------------------------------------------- batter

using detail::BatTotals;

BatTotals batTotals(Context& c, const std::string& id, bool window) {
    // The window runs from three seasons before to five after and leaves out the season itself:
    // for 1950 that is 1947 to 1955 without 1950. batterSplit can therefore weigh the two against
    // each other without counting a season twice.
    const std::string where = window ? "YearID BETWEEN ? AND ? AND YearID <> ?" : "YearID = ? AND srcAB >= 1";
    std::vector<Variant> params{Variant(id)};
    if (window) params.insert(params.end(), {Variant(c.year - 3), Variant(c.year + 5), Variant(c.year)});
    else params.emplace_back(c.year);
    auto rs = c.hist.OpenRecordset(
        "SELECT SUM(srcAB), SUM(srcH), SUM(src2B), SUM(src3B), SUM(srcHR), SUM(srcBB), SUM(srcSO), SUM(srcSH), "
        "SUM(srcSF) FROM tbCorvaneBatters WHERE PlayerID = ? AND " + where,
        dao::dbOpenSnapshot, dao::dbReadOnly, params);
    BatTotals t;
    // The pointers follow the order of the SELECT columns; a change to one needs the same change
    // in the other.
    double* f[] = {&t.ab, &t.h, &t.d2, &t.d3, &t.hr, &t.bb, &t.so, &t.sh, &t.sf};
    for (int i = 0; i < 9; ++i) *f[i] = r4(num(rs->getValue(i)));
    return t;
}

void writeBatterSplits(Context& c, std::int32_t playerID, const std::string& id, std::int32_t bats,
                       std::int32_t throws_) {
    const BatTotals season = batTotals(c, id, false);
    const BatTotals win = batTotals(c, id, true);
    // Splits 1 and 2 use the numbering of the hands, 1 left and 2 right.
    for (std::int32_t s = 1; s <= 2; ++s) {
        detail::SplitLine line = detail::batterSplit(season, win, bats, throws_, s);
        std::int32_t sh = -1, sf = -1;
        // Too little history for a line of his own, so he borrows one. Ranks run from the weakest
        // line up, and more plate appearances reach higher: 60 of them draw a rank from 10 to 75,
        // 120 a rank from 25 to 150.
        if (!line.present) {
            const double S = detail::plateAppearances(season);
            std::int32_t d = 0;
            if (S <= 50) d = rng().randomInt(1, 35);
            else if (S <= 75) d = rng().randomInt(10, 75);
            else if (S <= 100) d = rng().randomInt(15, 100);
            else d = rng().randomInt(25, 150);
            if (!copyRanked(c, 1, s, d, line, sh, sf)) continue;
        }
        addSplit(c, playerID, 1, s, line, sh, sf);
    }
}

void convertRealBatter(Context& c, const MasterRow& m) {
    auto& p = c.players;
    p.AddNew();
    const std::int32_t age = fillRealPlayerRecord(c, m);
    p.set("Category", Variant(1));
    const Positions pos = chooseRealPositions(c, m.id, age);
    p.set("PrimaryPos", Variant(pos.primary));
    if (pos.secondary != 1) p.set("SecondaryPos", Variant(pos.secondary));
    // A code outside the table is filed as the outfield spot it would draw.
    const std::int32_t fieldPos = pos.primary == 0 ? outfieldSpot(nullptr, nullptr) : pos.primary;
    if (pos.primary == 0) p.set("PrimaryPos", Variant(fieldPos));
    detail::FieldingRatings f = detail::rateFielding(c.avg, fieldPos, pos.g, pos.po, pos.a, pos.e);
    std::int32_t durability = 0;
    // The durability passed here is not stored; the row gets the figure worked out from games and
    // age below.
    c.gen.rerollSubjectiveRatings(fieldPos, f.arm, f.range, f.hands, durability);
    p.set("arm", Variant(clampLong(f.arm, 35, 100)));
    p.set("range", Variant(clampLong(f.range, 35, 100)));
    p.set("Hands", Variant(clampLong(f.hands, 35, 100)));
    setPositionReductions(c, fieldPos);

    auto win = c.hist.OpenRecordset(
        "SELECT AVG(srcG), AVG(srcSB) FROM tbCorvaneBatters WHERE PlayerID = ? AND YearID BETWEEN ? AND ?",
        dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(m.id), Variant(c.year - 3), Variant(c.year + 5)});
    const double avgG = num(win->getValue(0)), avgSB = num(win->getValue(1));
    // Durability is the mean of the share of games played and a term for age, held within 65 to
    // 95. A man of 36 who played 162 of 162 games gets (100 + 60) / 2 = 80. The season length is
    // at least 1, so the division holds.
    const std::int32_t g = whole(avgG / c.seasonLength * 100);
    const std::int32_t ageTerm = age <= 0 ? 0 : age <= 25 ? 85 : age <= 29 ? 75 : age <= 34 ? 65 : 60;
    const std::int32_t dur = clampLong(whole((g + ageTerm) * 0.5), 65, 95);
    p.set("Durability", Variant(dur));

    const double ySB = scalar(c.hist, "SELECT srcSB FROM tbCorvaneBatters WHERE PlayerID = ? AND YearID = ?",
                              {Variant(m.id), Variant(c.year)});
    // The player's figure is half of this season's steals plus his average over the window: 20
    // steals and an average of 12 give 22.
    p.set("speed", Variant(rateSpeed(c, fieldPos, whole(c.avg.sb), whole(ySB * 0.5 + avgSB), age)));
    p.set("ImprovementSeed", Variant(rollRealImprovementSeed(c, m.id, 1, age, 0)));
    p.set("Greed", Variant(rng().normalInt(10, 65)));
    rollRealCareerArc(c, m, true);
    p.set("Rest", Variant(dur));
    // A player with several clubs in the season is filed under the one where he had the most at
    // bats.
    auto club = c.hist.OpenRecordset("SELECT teamID FROM Batting WHERE playerID = ? AND yearID = ? ORDER BY AB DESC",
                                     dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(m.id), Variant(c.year)});
    p.set("LahmanTeamID", Variant(club->IsEOF() ? std::string() : text(club->getValue(0))));
    // The row must be saved before the picture and the split lines, as both need its id.
    const std::int32_t playerID = savePlayer(c);
    attachPicture(c, playerID, lookUpPicture(c, m));
    const std::int32_t bats = m.bats == "B" ? 5 : m.bats == "L" ? 1 : 2;
    writeBatterSplits(c, playerID, m.id, bats, m.throws_ == "L" ? 1 : 2);
}

// ---------------------------------------------------------------- pitcher

void setRealPitcherWorkload(Context& c, const std::string& id, std::int32_t cls, std::int32_t durability,
                            double srcG, double srcGS, double srcOuts) {
    // Without games there is nothing to divide by; the pitch columns stay unset and the durability
    // already in the row remains.
    if (!(srcG > 0)) return;
    auto rs = c.hist.OpenRecordset("SELECT AVG(srcIPOuts), AVG(srcGS), AVG(srcG) FROM tbCorvanePitchers WHERE PlayerID = ?",
                                   dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id)});
    const double avgOuts = num(rs->getValue(0)), avgGS = num(rs->getValue(1)), avgG = num(rs->getValue(2));
    std::int32_t avail = 0;
    std::int32_t d = durability;
    if (cls == 1) {
        // A career average can lift a thin season but not lower a full one: 300 outs against an
        // average of 600 give (300 + 1200) / 3 = 500.
        const double outs = avgOuts <= srcOuts ? srcOuts : whole((srcOuts + 2 * avgOuts) / 3);
        const double starts = avgGS <= srcGS ? srcGS : whole(avgGS);
        // No starts at all: his outs count as one start's.
        const double o = outs / 3 / std::max(1.0, starts) * 13;
        if (starts <= 10) avail = clampLong(whole(o * 0.7), 65, 100), d = clampLong(whole(0.85 * d), 60, 100);
        else if (starts <= 15) avail = clampLong(whole(o * 0.8), 70, 120), d = clampLong(whole(0.9 * d), 60, 100);
        else if (starts <= 25) avail = clampLong(whole(o * 0.95), 80, 140);
        else if (starts <= 30) avail = clampLong(whole(o * 1.0), 90, 160), d = clampLong(whole(1.1 * d), 65, 100);
        else avail = clampLong(whole(o * 1.15), 100, 195), d = clampLong(whole(1.2 * d), 70, 100);
    } else {
        double games = srcG, outs = srcOuts;
        // Relievers move towards their career only when both outs and games lie above the
        // season's. The season weighs two thirds here, against one third for class 1.
        if (avgOuts > srcOuts && avgG > srcG) {
            games = whole((2 * srcG + avgG) / 3);
            outs = whole((2 * srcOuts + avgOuts) / 3);
        }
        // With 180 outs in 60 games the formula gives 1.125 * (60 + 25.8) / 60 * 14 = 22.5, which
        // the limit lifts to 35.
        if (cls == 2) {
            avail = clampLong(whole(1.125 * (outs / 3 + games * 0.43) / games * 14), 35, 100);
            if (games > 50) d = clampLong(whole(1.2 * d), 75, 100);
        } else {
            avail = clampLong(whole(1.125 * (outs / 3 + games * 0.33) / games * 12), 25, 49);
        }
    }
    // Both columns begin with the same number, so the pitcher starts fully rested.
    c.players.set("AvailPitches", Variant(avail));
    c.players.set("Pitches", Variant(avail));
    c.players.set("Durability", Variant(d));
}

void writePitcherSplits(Context& c, std::int32_t playerID, const std::string& id, std::int32_t throws_,
                        std::int32_t cls) {
    for (std::int32_t s = 1; s <= 2; ++s) {
        // Real pitchers all bat with this one line on both splits: 90 singles, 10 doubles, a
        // triple, a home run, 50 walks and 192 strikeouts, plus 60 sacrifice hits.
        addSplit(c, playerID, 1, s, {90, 10, 1, 1, 50, 192, true}, 60);
    }
    auto seasonRs = c.hist.OpenRecordset(
        "SELECT srcIPOuts, srcH, srcHR, srcBB, srcSO FROM tbCorvanePitchers WHERE PlayerID = ? AND YearID = ?",
        dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id), Variant(c.year)});
    detail::PitcherSeason season;
    if (!seasonRs->IsEOF()) {
        season = {num(seasonRs->getValue(0)), num(seasonRs->getValue(1)), num(seasonRs->getValue(2)),
                  num(seasonRs->getValue(3)), num(seasonRs->getValue(4))};
    }
    // Pitchers are averaged per season where batters are summed, and seasons under 3 outs are left
    // out. The count is needed because the averages of an empty window read as 0.
    auto winRs = c.hist.OpenRecordset(
        "SELECT AVG(srcIPOuts), AVG(srcH), AVG(srcHR), AVG(srcBB), AVG(srcSO), COUNT(*) FROM tbCorvanePitchers "
        "WHERE PlayerID = ? AND YearID BETWEEN ? AND ? AND YearID <> ? AND srcIPOuts >= 3",
        dao::dbOpenSnapshot, dao::dbReadOnly,
        {Variant(id), Variant(c.year - 3), Variant(c.year + 5), Variant(c.year)});
    const detail::PitcherSeason window{num(winRs->getValue(0)), num(winRs->getValue(1)), num(winRs->getValue(2)),
                                       num(winRs->getValue(3)), num(winRs->getValue(4))};
    const bool hasWindow = num(winRs->getValue(5)) > 0;
    for (std::int32_t s = 1; s <= 2; ++s) {
        detail::SplitLine line = detail::pitchingSplit(season, window, hasWindow, throws_, s, cls);
        std::int32_t sh = -1, sf = -1;
        if (!line.present) {
            // Pitching lines are ranked from the one that allows most, so more innings lead to a
            // better line: 45 outs are 15 innings and draw a rank from 10 to 75.
            const std::int32_t innings = clampLong(whole(season.outs / 3), 1, 99999);
            std::int32_t d = innings <= 5    ? rng().randomInt(1, 25)
                             : innings <= 10 ? rng().randomInt(5, 40)
                             : innings <= 15 ? rng().randomInt(10, 75)
                                             : rng().randomInt(25, 100);
            if (!copyRanked(c, 2, s, d, line, sh, sf)) continue;
        }
        addSplit(c, playerID, 2, s, line, sh, sf);
    }
}

void convertRealPitcher(Context& c, const MasterRow& m, const std::string& teamID, double srcG, double srcGS,
                        double srcSV, double srcOuts) {
    auto& p = c.players;
    p.AddNew();
    const std::int32_t age = fillRealPlayerRecord(c, m);
    const std::int32_t throws_ = m.throws_ == "L" ? 1 : 2;
    p.set("PrimaryPos", Variant(1));
    // The marker "free" stands for no club and is stored as an empty code.
    p.set("LahmanTeamID", Variant(teamID == "free" ? std::string() : teamID));
    // Chosen here, before the ratings' draws; stored once the row has its id.
    const std::string picture = lookUpPicture(c, m);
    p.set("Category", Variant(2));
    p.set("HoldRating", Variant(throws_ == 1 ? rng().randomInt(55, 100) : rng().randomInt(50, 85)));
    // Called with no totals, so range takes its fixed value and arm comes out at 55 or lower.
    const detail::FieldingRatings f = detail::rateFielding(c.avg, 1, 0, 0, 0, 0);
    const std::int32_t ageBand[][3] = {{21, 85, 100}, {25, 80, 95}, {29, 75, 90}, {32, 70, 85}, {999, 70, 80}};
    const auto* band = ageBand;
    while (age > (*band)[0]) ++band;
    const std::int32_t durability = clampLong(rng().randomInt((*band)[1], (*band)[2]), 70, 100);
    p.set("Durability", Variant(durability));
    // Since the arm above is at most 55, the drawn minimum of 65 to 75 is in effect the arm that
    // is stored.
    p.set("arm", Variant(clampLong(f.arm, rng().randomInt(65, 75), 100)));
    p.set("range", Variant(f.range));
    p.set("Hands", Variant(f.hands));
    setPositionReductions(c, 1);
    // Pitchers are rated as if they had no steals, which lowers the roll whenever the season has a
    // steals average.
    p.set("speed", Variant(rateSpeed(c, 1, whole(c.avg.sb), 0, age)));
    p.set("Greed", Variant(rng().normalInt(10, 65)));
    rollRealCareerArc(c, m, false);
    p.set("Rest", Variant(durability));
    // This window reaches five years both ways and includes the season itself, unlike the one used
    // for the split lines.
    auto win = c.hist.OpenRecordset(
        "SELECT AVG(srcGS), AVG(srcSV) FROM tbCorvanePitchers WHERE PlayerID = ? AND YearID BETWEEN ? AND ?",
        dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(m.id), Variant(c.year - 5), Variant(c.year + 5)});
    // The class has to be settled before the seed, the workload and the split lines, which all
    // depend on it.
    const std::int32_t cls = detail::classifyPitcher(whole(srcGS), whole(srcG), whole(srcSV), num(win->getValue(0)),
                                                     num(win->getValue(1)), c.closers);
    p.set("PitcherClass", Variant(cls));
    p.set("ImprovementSeed", Variant(rollRealImprovementSeed(c, m.id, 2, age, cls)));
    setRealPitcherWorkload(c, m.id, cls, durability, srcG, srcGS, srcOuts);
    const std::int32_t playerID = savePlayer(c);
    attachPicture(c, playerID, picture);
    writePitcherSplits(c, playerID, m.id, throws_, cls);
}

}  // namespace

// ---------------------------------------------------------------- pieces

namespace detail {

// Words begin after white space and nowhere else, so "McGRAW" becomes "Mcgraw" and "O'NEIL"
// becomes "O'neil".
std::string properCase(const std::string& s) {
    std::string out = s;
    bool start = true;
    for (char& ch : out) {
        const auto u = static_cast<unsigned char>(ch);
        if (std::isspace(u) || ch == '\0') {
            start = true;
            continue;
        }
        ch = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = false;
    }
    return out;
}

// Two answers are not positions: -1 is an outfielder without a named spot, 0 a code the table does
// not know. Callers must sort these out before using the result as an index.
std::int32_t positionCode(const std::string& raw) {
    std::string code = raw;
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    if (code == "1" || code == "1B") return 3;
    if (code == "2" || code == "2B") return 4;
    if (code == "3" || code == "3B") return 5;
    if (code == "SS" || code == "S") return 6;
    if (code == "C") return 2;
    if (code == "CF") return 8;
    if (code == "LF" || code == "DH") return 7;
    if (code == "RF") return 9;
    if (code == "O" || code == "OF") return -1;
    if (code == "P") return 1;
    return 0;
}

// Rates a fielder against the season's average at his position, where 50 is average for arm and
// range. Totals are compared after scaling the averages by f, his games as a share of the average
// games, so part-time players are not marked down.
FieldingRatings rateFielding(const SeasonAverages& avg, std::int32_t pos, std::int32_t G, std::int32_t PO,
                             std::int32_t A, std::int32_t E) {
    const auto i = static_cast<std::size_t>(std::clamp(pos, 1, 9));
    const double avgA = avg.a[i], avgPO = avg.po[i], avgE = avg.e[i], avgG = avg.g[i];
    FieldingRatings r;
    double f = 1;
    if (avgA <= 0) {
        r.arm = 55;
    } else {
        // With averages of 400 assists and 100 games, 50 games make f = 0.5. 240 assists then rate
        // 240 / 200 * 50 = 60.
        f = avgG > 0 ? G / avgG : 1;
        // A line of plays without a game counts as one game.
        if (f <= 0) f = avgG > 0 ? 1 / avgG : 1;
        // No assists at all says little about the arm, so a low value is drawn.
        r.arm = A > 0 ? whole(A / (avgA * f) * 50) : rng().randomInt(20, 40);
    }
    r.arm = clampLong(r.arm, 1, 100);
    // f is above zero by now, so the test for empty averages is enough to protect the division. No
    // plays give a neutral 60.
    r.range = avgA + avgPO <= 0 || PO + A <= 0 ? 60 : whole((PO + A) / (avgA * f + avgPO * f) * 50);
    r.range = clampLong(r.range, 1, 100);
    // Errors count against him: 10 of them where 10 are expected give 100 - 50 = 50, and the
    // factor 1.1 makes it 55.
    r.hands = E <= 0 || avgE <= 0 ? 55 : whole(100 - E / (avgE * f) * 50);
    r.hands = clampLong(whole(r.hands * 1.1), 1, 100);
    return r;
}

// Answers 1 for a starter, 3 for a closer and 2 for other relievers. Starts are tested first, in
// the season and then over the window, so a starter with many saves stays a starter. With closers
// switched off a candidate falls back to 2.
std::int32_t classifyPitcher(std::int32_t gs, std::int32_t g, std::int32_t sv, double windowGS, double windowSV,
                             bool closers) {
    if (records::isWithinRatio(0.51, gs, g) || gs >= 18) return 1;
    if (windowGS >= 12) return 1;
    const bool candidate = windowSV >= 15 || sv >= 20 || (sv >= 10 && records::isWithinRatio(0.51, sv, g));
    return candidate && closers ? 3 : 2;
}

double handednessFactor(std::int32_t bats, std::int32_t throws_, std::int32_t split) {
    // The batter faces his own hand, which costs him 13 percent on the left and 11 on the right. A
    // switch hitter's code 5 matches no split, so he falls through to the next line.
    if (bats == split) return bats == 1 ? 0.87 : 0.89;
    if (bats == 5) return throws_ == split ? 0.89 : 1.00;
    return bats == 1 ? 1.03 : 1.00;
}

double plateAppearances(const BatTotals& season) {
    // The minimum of 1 protects the divisions in batterSplit when a player has no season totals.
    return std::max(1.0, r4(season.ab + season.bb + season.sh + season.sf));
}

SplitLine batterSplit(const BatTotals& season, const BatTotals& win, std::int32_t bats, std::int32_t throws_,
                      std::int32_t split) {
    struct Rates {
        double s1 = 0, s2 = 0, s3 = 0, hr = 0, bb = 0, so = 0;
    };
    auto ratesOf = [](const BatTotals& t, double pa) {
        // A count of zero is raised to 1, so a player without a triple still keeps a small chance
        // of one.
        auto cnt = [](double x) { return static_cast<double>(clampLong(whole(x), 1, 99999)); };
        Rates r;
        r.s1 = r4(cnt(t.h - (t.d2 + t.d3 + t.hr)) / pa);
        r.s2 = r4(cnt(t.d2) / pa);
        r.s3 = r4(cnt(t.d3) / pa);
        r.hr = r4(cnt(t.hr) / pa);
        r.bb = r4(cnt(t.bb) / pa);
        r.so = r4(cnt(t.so) / pa);
        return r;
    };
    // A window counts as history from 600 at bats and walks on. Sacrifices enter the divisor below
    // but not this test.
    const bool hasWindow = win.ab + win.bb >= 600;
    Rates w;
    if (hasWindow) w = ratesOf(win, r4(win.ab + win.bb + win.sh + win.sf));
    const double S = plateAppearances(season);
    Rates r = ratesOf(season, S);
    double v = 1;
    bool substituted = false;
    // Without a history a short season is shrunk: 450 plate appearances give v = 0.75, and
    // strikeouts grow by 2 - v = 1.25. With one, a season under 300 is replaced by the window
    // outright, and a longer one is blended 60 to 40 with it.
    if (!hasWindow) {
        v = S >= 600 ? 1 : r4(S / 600);
    } else if (S < 300) {
        r = w;
        substituted = true;
    } else {
        auto blend = [](double s, double x) { return r4(0.6 * s + 0.4 * x); };
        r = {blend(r.s1, w.s1), blend(r.s2, w.s2), blend(r.s3, w.s3), blend(r.hr, w.hr), blend(r.bb, w.bb),
             blend(r.so, w.so)};
    }
    // Too short a season without a history to stand for it: a copied line.
    if (!(S > 150 || substituted)) return {};
    const double h = r4(handednessFactor(bats, throws_, split));
    // Strikeouts move against the other counts: a factor of 0.87 for hits is 1.13 for them.
    const double h2 = r4(2 - h);
    auto count = [&](double rate, double scale, double hand) { return r4(r4(r4(kLinePA * rate) * scale) * hand); };
    // The count columns keep whole numbers: a later factor works on the
    // value as it was stored.
    auto stored = [](double x) { return static_cast<double>(whole(x)); };
    // The hits here are singles, since the rate s1 leaves out extra bases; copyRanked relies on
    // that when it adds the columns up. A singles rate of 0.2 at factor 0.89 gives 106.8, stored
    // as 107, and 107 * 1.05 gives 112.
    double bb = stored(count(r.bb, v, h)), hits = stored(r4(stored(count(r.s1, v, h)) * 1.05)),
           hr = stored(count(r.hr, v, h)), d2 = stored(count(r.s2, v, h)), d3 = stored(count(r.s3, v, h)),
           k = stored(count(r.so, 2 - v, h2));
    // Rates borrowed from the window for so short a season are marked down once more: 112 singles
    // become 95.
    if (S < 150 && substituted) {
        bb = stored(r4(bb * 0.9)), hits = stored(r4(hits * 0.85)), hr = stored(r4(hr * 0.85)),
        d2 = stored(r4(d2 * 0.85)), d3 = stored(r4(d3 * 0.85)), k = stored(r4(k * 1.025));
    }
    return {whole(hits), whole(d2), whole(d3), whole(hr), whole(bb), whole(k), true};
}

SplitLine pitchingSplit(const PitcherSeason& season, const PitcherSeason& w, bool hasWindow, std::int32_t throws_,
                        std::int32_t split, std::int32_t cls) {
    // Above 1 favours the batter: a pitcher allows more on the split of the other hand.
    const double v = throws_ == split ? (throws_ == 1 ? 0.96 : 1.00) : 1.07;
    auto cnt = [](double x) { return static_cast<double>(clampLong(whole(x), 1, 99999)); };
    // Outs, hits and walks together stand for the batters faced: 600, 180 and 60 make 840. 75 of
    // them are needed before a season or a window supplies rates.
    const double W = hasWindow ? r4(w.outs + w.h + w.bb) : 0;
    double S = r4(season.outs + season.h + season.bb);
    double rH = 0, rHR = 0, rBB = 0, rSO = 0;
    double wH = 0, wHR = 0, wBB = 0, wSO = 0, sH = 0, sHR = 0, sBB = 0, sSO = 0;
    if (W >= 75) wH = r4(cnt(w.h) / W), wHR = r4(cnt(w.hr) / W), wBB = r4(cnt(w.bb) / W), wSO = r4(cnt(w.so) / W);
    if (S >= 75) {
        sH = r4(cnt(season.h) / S), sHR = r4(cnt(season.hr) / S), sBB = r4(cnt(season.bb) / S),
        sSO = r4(cnt(season.so) / S);
    }
    // S keeps the season's own size even when the rates come from the window, so the step below
    // still sees how short the season was.
    if (W >= 75 && S < 75) {
        rH = wH, rHR = wHR, rBB = wBB, rSO = wSO;
    } else if (W >= 75) {
        S = r4(0.4 * W + 0.6 * S);
        rH = r4(0.4 * wH + 0.6 * sH), rHR = r4(0.4 * wHR + 0.6 * sHR), rBB = r4(0.4 * wBB + 0.6 * sBB),
        rSO = r4(0.4 * wSO + 0.6 * sSO);
    } else if (S >= 75) {
        rH = sH, rHR = sHR, rBB = sBB, rSO = sSO;
    } else {
        return {};
    }
    const double scale = r4(600 / S);
    double u = 1;
    // Marks down small workloads: u cuts strikeouts, and f = 2 - u raises hits, home runs and
    // walks. For class 1 this begins below 600 batters, so S = 480 gives u = 0.8 and f = 1.2. The
    // others are spared until scale passes 3.5, at about 171 batters.
    if (cls == 1 && scale > 1) u = r4(1 / scale);
    else if (cls != 1 && scale > 3.5) u = r4(3.5 / scale);
    const double f = 2 - u;
    auto adj = [](std::int32_t x, double pct) { return records::applyStatAdjustment(x, pct, 1.0); };
    SplitLine line;
    const double hitsBase = r4(r4(600 * rH) * f);
    line.hr = whole(r4(adj(whole(r4(600 * rHR)), v) * f));
    line.doubles = adj(whole(hitsBase * 0.21), v);
    line.triples = adj(whole(hitsBase * 0.02), v);
    // Has to follow the three lines above, because what they took is subtracted here. As with
    // batters, the hits column holds singles.
    line.hits = adj(whole(hitsBase - (line.hr + line.doubles + line.triples)), v);
    line.bb = whole(r4(adj(whole(r4(600 * r4(rBB * f))), v) * f));
    // Strikeouts take the hand factor with the opposite sign, since what helps the batter lowers
    // them.
    line.k = whole(r4(adj(whole(r4(600 * r4(rSO * u))), -v) * u));
    line.present = true;
    return line;
}

}  // namespace detail

// ---------------------------------------------------------------- import

SeasonAverages loadYearFieldingAverages(dao::Database& hist, std::int32_t year) {
    SeasonAverages out;
    const double avgG = scalar(hist, "SELECT AVG(G) FROM Fielding WHERE yearID = ?", {Variant(year)});
    // Leaves occasional fielders out of the averages: a mean of 50 games admits those with more
    // than 20.
    const std::int32_t minimum = avgG > 0 ? whole(0.4 * avgG) : 1;
    auto rs = hist.OpenRecordset(
        "SELECT POS, AVG(PO), AVG(A), AVG(E), AVG(G) FROM Fielding WHERE yearID = ? AND G > ? AND POS <> 'D' AND "
        "POS <> 'DH' GROUP BY POS",
        dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(year), Variant(minimum)});
    out.outfieldOnlyAsOF =
        scalar(hist, "SELECT COUNT(*) FROM Fielding WHERE yearID = ? AND POS = 'LF'", {Variant(year)}) == 0;
    std::array<double, 4> of{};
    bool hasOF = false;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t slot = detail::positionCode(text(rs->getValue(0)));
        const std::array<double, 4> v{num(rs->getValue(1)), num(rs->getValue(2)), num(rs->getValue(3)),
                                      num(rs->getValue(4))};
        if (slot < 0) {
            of = v;
            hasOF = true;
            continue;
        }
        // An unknown code has no slot of its own; slot 0 would mix it with nothing rateFielding
        // reads.
        if (slot == 0) continue;
        const auto i = static_cast<std::size_t>(slot);
        // Added rather than assigned, because two codes such as "1" and "1B" lead to the same
        // slot.
        out.po[i] = whole(out.po[i] + v[0]);
        out.a[i] = whole(out.a[i] + v[1]);
        out.e[i] = whole(out.e[i] + v[2]);
        out.g[i] = whole(out.g[i] + v[3]);
    }
    // An "OF" line stands for each outfield spot where the season has no
    // line of its own (the databank records the outfield as "OF" only).
    if (hasOF) {
        for (std::size_t i = 7; i <= 9; ++i) {
            if (out.g[i] != 0) continue;
            out.po[i] = whole(of[0]), out.a[i] = whole(of[1]), out.e[i] = whole(of[2]), out.g[i] = whole(of[3]);
        }
    }
    // Regular batters alone set the steals average. A season without any gives 0, and rateSpeed
    // then skips its steals and age steps.
    out.sb = scalar(hist, "SELECT AVG(srcSB) FROM tbCorvaneBatters WHERE YearID = ? AND (srcAB + srcBB) >= 500",
                    {Variant(year)});
    return out;
}

std::int32_t importRealPlayersOfYear(dao::Database& hist, core::IProgessInfo* progress, std::int32_t year,
                                     const ImportOptions& options) {
    auto& G = core::session();
    if (!G.assocDb) throw corvane::Error(corvane::err::kInvalidProcedureCall, "No association is open to import into.");
    dao::Database& assoc = *G.assocDb;
    auto& world = core::worldInfo();
    const bool sandbox = world.getBool(core::winSandBox);
    // The generator's own season brings players; another one rookies, unless
    // the association is a sandbox. One player is imported without a word.
    if (options.onlyPlayer.empty()) {
        league::CPlayerPool::postStatus(
            progress,
            "Importing Year " + std::to_string(year) + (options.generatorSeason || sandbox ? " Players..." : " Rookies..."),
            false);
    }

    players::CPlayerGen gen;
    gen.ensureTablesLoaded();
    players::CPlayerAger ager;
    ager.loadAgingRangeTables();
    // Players and their split lines are written as one unit, completed by the commit at the end.
    dao::Transaction tx(assoc);
    auto playerRs = assoc.OpenRecordset("Player", dao::dbOpenTable);
    auto splitRs = assoc.OpenRecordset("SplitControlStats", dao::dbOpenTable);
    Context c{hist, assoc, year, 162, maxYearOf(hist), world.getBool(core::winCloser), options,
              loadYearFieldingAverages(hist, year), gen, ager, *playerRs, *splitRs};
    // The longest club season replaces the 162 set above. The lower bound of 1 keeps the
    // durability division valid when Teams has no rows for the year.
    c.seasonLength = clampLong(whole(scalar(hist, "SELECT MAX(G) FROM Teams WHERE yearID = ?", {Variant(year)})), 1, 162);

    // The historical ids already in the association.
    std::unordered_set<std::string> present;
    {
        auto rs = assoc.OpenRecordset("SELECT SpareTextField1 FROM Player WHERE SpareTextField1 <> ''",
                                      dao::dbOpenSnapshot, dao::dbReadOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) present.insert(text(rs->getValue(0)));
    }

    std::int32_t count = 0;
    // Batters come first, by at bats, then pitchers by outs. Many players are in both tables, and
    // the busiest fielding position decides which pass takes them.
    for (int pass = 1; pass <= 2; ++pass) {
        const std::string table = pass == 1 ? "tbCorvaneBatters" : "tbCorvanePitchers";
        std::string sql = "SELECT * FROM " + table + " WHERE YearID = ?";
        std::vector<Variant> params{Variant(year)};
        if (!options.onlyPlayer.empty()) {
            sql += " AND PlayerID = ?";
            params.emplace_back(options.onlyPlayer);
        } else {
            sql += pass == 1 ? " ORDER BY srcAB DESC" : " ORDER BY srcIPOuts DESC";
        }
        auto src = hist.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
        for (; !src->IsEOF(); src->MoveNext()) {
            const std::string id = text(src->get("PlayerID"));
            MasterRow m;
            // Without a biographical row there is no name, hand or birth year to build a player
            // from.
            if (!readMaster(hist, id, m)) continue;
            const bool there = present.count(id) != 0;
            if (there && !options.reimportExisting) continue;
            if (!there) ++count;
            if (count % 10 == 0 && progress) {
                std::string shown = std::to_string(count) + " Year " + std::to_string(year) +
                                    " Major League Players Imported...";
                progress->statusMessage(shown);
            }
            auto field = hist.OpenRecordset(
                "SELECT POS FROM Fielding WHERE playerID = ? AND yearID = ? ORDER BY G DESC LIMIT 2",
                dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id), Variant(year)});
            // No fielding row means no way to tell batter from pitcher, so the player is left out.
            if (field->IsEOF()) continue;
            const bool pitcher = text(field->getValue(0)).find('P') != std::string::npos;
            // A pitcher met in the first pass waits for the second; a fielder who also pitched is
            // ignored there.
            if (pass == 1 && !pitcher) {
                convertRealBatter(c, m);
                present.insert(id);
            } else if (pass == 2 && pitcher) {
                convertRealPitcher(c, m, text(src->get("TeamID")), num(src->get("srcG")), num(src->get("srcGS")),
                                   num(src->get("srcSV")), num(src->get("srcIPOuts")));
                present.insert(id);
            }
        }
    }
    playerRs->Close();
    splitRs->Close();
    tx.commit();
    return count;
}

// Tells whether the player's real club in lYear is the one this team stands for. The player is
// traced by his historical id and the team by its ForceLahman code; when either is empty the
// answer is false.
bool isWithRealTeamNextYear(dao::Database& hist, std::int32_t playerID, std::int32_t teamID, std::int32_t lYear) {
    if (maxYearOf(hist) < lYear) return false;
    auto& assoc = *core::session().assocDb;
    auto player = assoc.OpenRecordset("SELECT SpareTextField1, PrimaryPos FROM Player WHERE PlayerID = ?",
                                      dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(playerID)});
    // A missing player is an error here, whereas a missing team just gives false.
    if (player->IsEOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    const std::string id = text(player->getValue(0));
    if (id.empty() || teamID == 0) return false;
    auto team = assoc.OpenRecordset("SELECT ForceLahman FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
                                    dao::dbReadOnly, {Variant(teamID)});
    const std::string code = team->IsEOF() ? std::string() : text(team->getValue(0));
    if (code.empty()) return false;
    // Primary position 1 is the pitcher, whose seasons are kept in the other table.
    const std::string table = player->getValue(1).toLong() == 1 ? "tbCorvanePitchers" : "tbCorvaneBatters";
    auto row = hist.OpenRecordset("SELECT TeamID FROM " + table + " WHERE PlayerID = ? AND YearID = ?",
                                  dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id), Variant(lYear)});
    return !row->IsEOF() && text(row->getValue(0)) == code;
}

std::int32_t RealPlayerImporter::importRealPlayersOfYear(league::CPlayerPool& /*generator*/,
                                                         core::IProgessInfo* progress, std::int32_t year,
                                                         bool appendRealYear) {
    // The database is asked for at each call, so one that became available since the last call is
    // picked up.
    const auto hist = historical_ ? historical_() : nullptr;
    if (!hist) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "Real players need the historical database: run corvane --databank DIR with the "
                             "databank's CSV release first.");
    }
    ImportOptions options;
    options.appendRealYear = appendRealYear;
    options.generatorSeason = true;
    // The namespace is needed: inside the class the bare name would find this method instead of
    // the free function.
    return historical::importRealPlayersOfYear(*hist, progress, year, options);
}

}  // namespace corvane::historical
