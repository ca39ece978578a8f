// The sums that balance the books of played games: the players' totals rows,
// what the games' box lines add to them, and what the games add to the teams'
// records. Header-only, for the checks of the results tests and the season
// benchmark.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dao/dao.h"

namespace corvane::sim::books {

using Row = std::vector<std::int64_t>;
// Player -> totals column -> value.
using PlayerLines = std::map<std::int32_t, std::map<std::string, std::int64_t>>;

// A totals column and what one box row adds to it.
struct Column {
    const char* totals;
    const char* box;  // an expression over the box table
};
inline constexpr Column kHitting[] = {
    {"B_AB", "ab"}, {"B_Hits", "Hits"}, {"B_2b", "Doubles"}, {"B_3B", "Triples"}, {"B_HR", "Hrs"},
    {"RBI", "rbi"}, {"R", "Runs"},      {"B_BB", "BB"},      {"B_K", "K"},         {"SB", "SB"},
    {"CS", "CS"},   {"SAC", "SH"},
};
inline constexpr Column kPitching[] = {
    {"OutsPitched", "3 * Int(iP) + IP_Fraction"}, {"P_BF", "BF"}, {"P_Hits", "Hits"}, {"ER", "ER"},
    {"P_R", "Runs"}, {"P_HR", "hr"}, {"P_BB", "BB"}, {"P_K", "K"}, {"P_NumPitches", "PitchesThrown"},
    {"GS", "IIf(sequence = 1, 1, 0)"}, {"Wins", "IIf(Decision = 'W', 1, 0)"},
    {"Losses", "IIf(Decision = 'L', 1, 0)"}, {"Saves", "IIf(Decision = 'S', 1, 0)"},
};

// A game's box score (by GameID): BoxID, the home and the visitors' total
// runs, their total hits, then the home and the visitors' line scores summed.
inline constexpr const char* kBoxScore =
    "SELECT BoxID, HomeTotRuns, VisTotRuns, HomeTotHits, VisTotHits, "
    "HomeLine1 + HomeLine2 + HomeLine3 + HomeLine4 + HomeLine5 + HomeLine6 + HomeLine7 + HomeLine8 + HomeLine9 + "
    "HomeLine10, VisLine1 + VisLine2 + VisLine3 + VisLine4 + VisLine5 + VisLine6 + VisLine7 + VisLine8 + VisLine9 + "
    "VisLine10 FROM BoxMaster WHERE GameID = ?";

// Every row of a query, each value a whole number (NULL: 0).
inline std::vector<Row> rows(dao::Database& db, const std::string& sql, const std::vector<Variant>& params = {}) {
    std::vector<Row> out;
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Row row;
        for (int c = 0; c < rs->fieldCount(); ++c) row.push_back(rs->getValue(c).toLongOrZero());
        out.push_back(std::move(row));
    }
    return out;
}

// "(?, ?, ...)": one parameter for each id, and one for 0 so that no list is empty.
inline std::string inList(const std::vector<std::int32_t>& ids) {
    std::string s = "(?";
    for (std::size_t i = 0; i < ids.size(); ++i) s += ", ?";
    return s + ")";
}

// The values of inList's parameters, `times` over.
inline std::vector<Variant> inListValues(const std::vector<std::int32_t>& ids, int times = 1) {
    std::vector<Variant> values;
    for (int t = 0; t < times; ++t) {
        values.emplace_back(0);
        values.insert(values.end(), ids.begin(), ids.end());
    }
    return values;
}

// "G", then the hitting and the pitching columns.
inline std::vector<std::string> columnNames() {
    std::vector<std::string> names{"G"};
    for (const Column& c : kHitting) names.push_back(c.totals);
    for (const Column& c : kPitching) names.push_back(c.totals);
    return names;
}

// Every player's totals of one table, over its rows that pass the filter (a
// condition, or empty for all).
inline PlayerLines totals(dao::Database& db, const std::string& table, const std::string& filter = {},
                          const std::vector<Variant>& params = {}) {
    const std::vector<std::string> names = columnNames();
    std::string sql = "SELECT PlayerID";
    for (const std::string& name : names) sql += ", SUM(" + name + ")";
    sql += " FROM " + table;
    if (!filter.empty()) sql += " WHERE " + filter;
    sql += " GROUP BY PlayerID";
    PlayerLines out;
    for (const Row& r : rows(db, sql, params)) {
        auto& line = out[static_cast<std::int32_t>(r[0])];
        for (std::size_t i = 0; i < names.size(); ++i) line[names[i]] = r[i + 1];
    }
    return out;
}

// What the games' box lines add to each player's totals.
inline PlayerLines boxLines(dao::Database& db, const std::vector<std::int32_t>& games) {
    const std::string boxes = "(SELECT BoxID FROM BoxMaster WHERE GameID IN " + inList(games) + ")";
    PlayerLines lines;
    const auto add = [&](const char* table, const Column* columns, std::size_t n) {
        std::string sql = "SELECT PlayerID";
        for (std::size_t i = 0; i < n; ++i) sql += std::string(", SUM(") + columns[i].box + ")";
        sql += std::string(" FROM ") + table + " WHERE BoxID IN " + boxes + " GROUP BY PlayerID";
        for (const Row& r : rows(db, sql, inListValues(games))) {
            for (std::size_t i = 0; i < n; ++i) lines[static_cast<std::int32_t>(r[0])][columns[i].totals] += r[i + 1];
        }
    };
    add("BoxHittingDetail", kHitting, std::size(kHitting));
    add("BoxPitchingDetail", kPitching, std::size(kPitching));
    // A game for every box score a player has a line in.
    for (const Row& r : rows(db, "SELECT PlayerID, COUNT(DISTINCT BoxID) FROM (SELECT PlayerID, BoxID FROM "
                                 "BoxHittingDetail WHERE BoxID IN " + boxes +
                                     " UNION SELECT PlayerID, BoxID FROM BoxPitchingDetail WHERE BoxID IN " + boxes +
                                     ") GROUP BY PlayerID",
                                 inListValues(games, 2))) {
        lines[static_cast<std::int32_t>(r[0])]["G"] = r[1];
    }
    return lines;
}

// Team -> what the games add to its wins, losses, runs from and runs against.
inline std::map<std::int32_t, Row> teamResults(dao::Database& db, const std::vector<std::int32_t>& games) {
    std::map<std::int32_t, Row> out;
    for (const Row& r : rows(db, "SELECT HomeTeamID, VisTeamID, HomeScore, VisScore FROM Games WHERE GamesID IN " +
                                     inList(games),
                             inListValues(games))) {
        const bool homeWon = r[2] > r[3];
        for (const auto& [team, won, scored, allowed] :
             {std::tuple{r[0], homeWon, r[2], r[3]}, std::tuple{r[1], !homeWon, r[3], r[2]}}) {
            Row& m = out[static_cast<std::int32_t>(team)];
            m.resize(4);
            m[won ? 0 : 1] += 1;
            m[2] += scored;
            m[3] += allowed;
        }
    }
    return out;
}

}  // namespace corvane::sim::books
