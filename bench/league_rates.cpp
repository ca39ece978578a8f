/*
 * Works out a season's league rates twice, from the game's database and from a databank's CSV
 * files, under the same string keys so that the two can be set side by side. seasonTables runs the
 * whole path: the simulated rates, the real ones, the extra-inning estimate that needs both, and
 * then the spread of the players. Both spreads fill the same season lines and go through the same
 * functions, so one set of thresholds serves both. A key absent from a map shows as a dash in the
 * table and is left out of the JSON.
 */
#include "league_rates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "platform/dao/dao.h"

namespace corvane::bench {

namespace {

constexpr int kRegularSeason = 0;
// A relief outing of a man who also starts, as a share of one of his starts.
constexpr double kReliefShareOfStart = 0.3;
// The pitch estimator's terms.
constexpr double kPitchesPerPA = 3.3, kPitchesPerK = 1.5, kPitchesPerBB = 2.2;
// The counted seasons' published league figures, with a straight line
// between them.
struct CountedPitches {
    int year;
    double perPA;
};
// Must stay in ascending order with no year twice: realRates takes the first entry that is not
// before the wanted year and divides by the gap to its neighbour.
constexpr CountedPitches kCountedPitches[] = {{1988, 3.58}, {2013, 3.83}, {2019, 3.9}};

// The single value of a query, with 0 for no row and for Null. SUM over no rows gives Null in SQL,
// so an empty selection reads as 0.
double cell(dao::Database& db, const std::string& sql, const std::vector<Variant>& params) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    if (rs->IsEOF()) return 0;
    const Variant v = rs->getValue(0);
    return v.isNull() ? 0.0 : v.toDouble();
}

// Gives 0 when the divisor is zero or negative, so callers need no check of their own. A rate of 0
// can therefore also mean that there was nothing to divide by.
double ratio(double a, double b) { return b > 0 ? a / b : 0.0; }

}  // namespace

// Divides by the count and not by one less, treating the values as the whole league and not as a
// sample. For 1 and 3 the mean is 2, the squares add up to 2 and the result is 1.
double standardDeviation(const std::vector<double>& xs) {
    if (xs.empty()) return 0;
    double mean = 0;
    for (double x : xs) mean += x;
    mean /= static_cast<double>(xs.size());
    double sum = 0;
    for (double x : xs) sum += (x - mean) * (x - mean);
    return std::sqrt(sum / static_cast<double>(xs.size()));
}

// Pairs the values by position and ignores the tail of the longer list. Fewer than three pairs
// give 0, because two points always lie on a line and would read as a perfect correlation. A list
// without any variation also gives 0, since its square sum is the divisor.
double correlation(const std::vector<double>& xs, const std::vector<double>& ys) {
    const std::size_t n = std::min(xs.size(), ys.size());
    if (n < 3) return 0;
    double mx = 0, my = 0;
    for (std::size_t i = 0; i < n; ++i) mx += xs[i], my += ys[i];
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxy = 0, sxx = 0, syy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sxy += (xs[i] - mx) * (ys[i] - my);
        sxx += (xs[i] - mx) * (xs[i] - mx);
        syy += (ys[i] - my) * (ys[i] - my);
    }
    return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

namespace {

// One CSV line split on commas, quotes removed (the databank quotes text
// fields and never puts commas inside them).
std::vector<std::string> splitCsv(const std::string& line) {
    std::vector<std::string> out;
    std::string field;
    bool quoted = false;
    for (char c : line) {
        // A quote only switches the state and is never stored, so a quoted comma would stay in its
        // field. The carriage return is dropped below; otherwise the last column name of a file
        // with Windows line ends would carry it and never be found.
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            out.push_back(field);
            field.clear();
        } else if (c != '\r') {
            field += c;
        }
    }
    // The last field has no comma after it and is added here. A line that ends in a comma thus
    // gets an empty last field, which keeps the columns in place.
    out.push_back(field);
    return out;
}

// Rows keep all their cells as text, and the header gives each name its index. A row may be
// shorter than the header, so reads by name go through has, which checks the length.
struct CsvTable {
    std::unordered_map<std::string, std::size_t> column;
    std::vector<std::vector<std::string>> rows;
    // False for an unknown column, a short row and a blank cell alike. Callers use it to tell a
    // figure that was not recorded from a true zero.
    bool has(const std::vector<std::string>& row, const std::string& name) const {
        auto it = column.find(name);
        return it != column.end() && it->second < row.size() && !row[it->second].empty();
    }
    // Reads a missing or blank cell as 0, which lets sums run over years in which a column was not
    // kept.
    double number(const std::vector<std::string>& row, const std::string& name) const {
        return has(row, name) ? std::strtod(row[column.at(name)].c_str(), nullptr) : 0;
    }
};

// The rows of a databank file of one year in the AL or NL.
std::optional<CsvTable> readYear(const std::filesystem::path& file, int year) {
    // Two kinds of nothing come back: no value when the file cannot be opened or lacks the year or
    // league column, and a table without rows when the file has no line for the year. Callers
    // check for both where it matters.
    std::ifstream in(file);
    if (!in) return std::nullopt;
    CsvTable t;
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    const auto header = splitCsv(line);
    for (std::size_t i = 0; i < header.size(); ++i) t.column[header[i]] = i;
    if (!t.column.count("yearID") || !t.column.count("lgID")) return std::nullopt;
    const std::size_t yc = t.column["yearID"], lc = t.column["lgID"];
    const std::string y = std::to_string(year);
    while (std::getline(in, line)) {
        auto row = splitCsv(line);
        // The length is tested first, so the year and league cells are there when they are read.
        // The year is compared as text, which spares a conversion for each line of a file that
        // covers many seasons.
        if (row.size() <= std::max(yc, lc) || row[yc] != y) continue;
        if (row[lc] != "AL" && row[lc] != "NL") continue;
        t.rows.push_back(std::move(row));
    }
    return t;
}

}  // namespace

const std::vector<std::string>& rateKeys() {
    // ratesJson writes its rates in this order and passes over a rate not listed here, so a new
    // key has to be added here as well as where it is computed.
    static const std::vector<std::string> keys = {
        "R_per_G",   "AVG",      "OBP",      "SLG",    "HR_per_PA",      "SO_per_PA",         "BB_per_PA",
        "SB_per_G",  "CS_per_G", "E_per_G",  "DP_per_G", "pitches_per_PA", "starter_IP_per_GS", "pitchers_per_team_game",
        "pitches_per_K", "pitches_per_BB", "pitches_per_other_PA", "starts_under_1_IP",
        "CG_per_G",  "Wpct_SD",  "RD_per_G_SD", "home_win_share", "extra_inning_share", "one_run_share",
        "runs_per_team_game_SD", "team_runs_correlation", "pitches_per_PA_counted", "innings_per_game",
        "innings_per_nine_inning_game", "innings_per_extra_game",
        "runs_per_inning", "innings_0_runs", "innings_1_run", "innings_2_runs", "innings_3plus_runs",
        "team_games_0_runs", "team_games_10plus_runs", "club_R_per_G_SD", "tied_after_9_share"};
    return keys;
}

LeagueRates simulatedRates(dao::Database& db) {
    LeagueRates r;
    // Its parameter: the game type.
    const std::string played = "SELECT GamesID FROM Games WHERE Completed <> 0 AND GameType = ?";
    // Each completed game counts once for each of its two clubs. With none completed the map comes
    // back empty and not full of zeros.
    const double teamGames = 2 * cell(db, "SELECT COUNT(*) FROM (" + played + ")", {kRegularSeason});
    if (teamGames <= 0) return r;
    // Season lines live on the player rows; the box scores give starters,
    // pitch counts and complete games game by game.
    auto rs = db.OpenRecordset(
        "SELECT SUM(B_PA), SUM(B_AB), SUM(B_Hits), SUM(B_2b), SUM(B_3B), SUM(B_HR), SUM(B_BB), SUM(B_K), "
        "SUM(B_HBP), SUM(R), SUM(SB), SUM(CS), SUM(E), SUM(P_DP) FROM Player",
        dao::dbOpenSnapshot);
    // A query of sums without grouping has one row even over an empty table, so there is no check
    // for the end of the records; only the Nulls need turning into 0.
    auto v = [&](int i) { return rs->getValue(i).isNull() ? 0.0 : rs->getValue(i).toDouble(); };
    const double pa = v(0), ab = v(1), h = v(2), d = v(3), t = v(4), hr = v(5), bb = v(6), k = v(7), hbp = v(8);
    r["R_per_G"] = ratio(v(9), teamGames);
    r["AVG"] = ratio(h, ab);
    r["OBP"] = ratio(h + bb + hbp, ab + bb + hbp);
    // Hits already count one base for each hit, so only the extra bases are added. With 100 hits,
    // among them 20 doubles, 2 triples and 15 home runs, that is 100 + 20 + 4 + 45 = 169 bases.
    r["SLG"] = ratio(h + d + 2 * t + 3 * hr, ab);
    r["HR_per_PA"] = ratio(hr, pa);
    r["SO_per_PA"] = ratio(k, pa);
    r["BB_per_PA"] = ratio(bb, pa);
    r["SB_per_G"] = ratio(v(10), teamGames);
    r["CS_per_G"] = ratio(v(11), teamGames);
    r["E_per_G"] = ratio(v(12), teamGames);
    r["DP_per_G"] = ratio(v(13), teamGames);

    // These strings nest, and the parameter mark of the innermost one comes along. Each query
    // built on them therefore binds the game type exactly once.
    const std::string boxes = "SELECT BoxID FROM BoxMaster WHERE GameID IN (" + played + ")";
    const std::string pitching = "FROM BoxPitchingDetail WHERE BoxID IN (" + boxes + ")";
    // The row with sequence 1 is taken as the starter. Innings are stored as whole innings and
    // left-over outs, so 6 and 2 make 3 x 6 + 2 = 20 outs; sums are kept in outs and divided by 3
    // only at the end.
    auto p = db.OpenRecordset("SELECT SUM(PitchesThrown), SUM(BF), COUNT(*), "
                              "SUM(IIf(sequence = 1, 3 * Int(iP) + IP_Fraction, 0)), "
                              "SUM(IIf(sequence = 1, 1, 0)), SUM(IIf(CG <> 0, 1, 0)) " + pitching,
                              dao::dbOpenSnapshot, 0, {kRegularSeason});
    auto pv = [&](int i) { return p->getValue(i).isNull() ? 0.0 : p->getValue(i).toDouble(); };
    r["pitches_per_PA"] = ratio(pv(0), pv(1));
    // Every simulated pitch is counted, so both keys hold the same figure here. On the real side
    // they differ: one comes from the estimator and the other from the published counts.
    r["pitches_per_PA_counted"] = r["pitches_per_PA"];
    r["pitchers_per_team_game"] = ratio(pv(2), teamGames);
    r["starter_IP_per_GS"] = ratio(pv(3) / 3.0, pv(4));
    r["CG_per_G"] = ratio(pv(5), teamGames);
    r["starts_under_1_IP"] = ratio(cell(db, "SELECT SUM(IIf(iP < 1, 1, 0)) " + pitching + " AND sequence = 1", {kRegularSeason}),
                                   pv(4));

    // Pitches by how the plate appearance ended (strikeouts are outs of
    // OutType 3); the in-play pitch is a "*" of its own in the sequence.
    auto seq = db.OpenRecordset(
        "SELECT SUM(IIf(EventType = 2 AND OutType = 3, 1, 0)), "
        "SUM(IIf(EventType = 2 AND OutType = 3, Len(PitchSequence), 0)), SUM(IIf(EventType = 3, 1, 0)), "
        "SUM(IIf(EventType = 3, Len(PitchSequence), 0)), SUM(IIf(EventType = 1 OR (EventType = 2 AND OutType <> 3), 1, 0)), "
        "SUM(IIf(EventType = 1 OR (EventType = 2 AND OutType <> 3), Len(PitchSequence), 0)) FROM Outcomes2 "
        "WHERE PlayLevel = 2 AND GamesID IN (" + played + ")",
        dao::dbOpenSnapshot, 0, {kRegularSeason});
    // The columns come in pairs, a count and then its pitches: 0 and 1 for strikeouts, 2 and 3 for
    // EventType 3, 4 and 5 for the other plate appearances. Each ratio divides the second of a
    // pair by the first.
    auto sv = [&](int i) { return seq->getValue(i).isNull() ? 0.0 : seq->getValue(i).toDouble(); };
    // The plays go to the history before the play-offs: none, no figures.
    if (sv(0) + sv(2) + sv(4) > 0) {
        r["pitches_per_K"] = ratio(sv(1), sv(0));
        r["pitches_per_BB"] = ratio(sv(3), sv(2));
        r["pitches_per_other_PA"] = ratio(sv(5), sv(4));
    }

    // The databank keeps no home records or game lengths: the real leagues
    // hold these two at 0.52-0.56 and 7-10 % across the eras.
    auto g = db.OpenRecordset("SELECT SUM(IIf(HomeScore > VisScore, 1, 0)), SUM(IIf(InningsPlayed > 9, 1, 0)) "
                              "FROM Games WHERE Completed <> 0 AND GameType = ?",
                              dao::dbOpenSnapshot, 0, {kRegularSeason});
    auto gv = [&](int i) { return g->getValue(i).isNull() ? 0.0 : g->getValue(i).toDouble(); };
    // Half the team-games is the number of games, which is what a share of games has to be divided
    // by.
    r["home_win_share"] = ratio(gv(0), teamGames / 2);
    r["extra_inning_share"] = ratio(gv(1), teamGames / 2);

    // The shape of a game's score: how often it is decided by one run, how
    // widely a side's runs spread, and how much the two sides' runs move
    // together (park and weather are shared); all three feed the share of
    // games tied after nine.
    auto scores = db.OpenRecordset("SELECT VisScore, HomeScore FROM Games WHERE Completed <> 0 AND GameType = ?",
                                   dao::dbOpenSnapshot, 0, {kRegularSeason});
    // vis and home stay matched by index, one entry a game, for the correlation. sides holds both
    // scores of each game as separate entries, for the spread of a single team's runs.
    std::vector<double> vis, home, sides;
    double oneRun = 0;
    for (; !scores->IsEOF(); scores->MoveNext()) {
        const double a = scores->getValue(0).toDouble(), b = scores->getValue(1).toDouble();
        vis.push_back(a);
        home.push_back(b);
        sides.push_back(a);
        sides.push_back(b);
        if (std::abs(a - b) == 1) oneRun += 1;
    }
    r["one_run_share"] = ratio(oneRun, static_cast<double>(vis.size()));
    double shutOut = 0, tenPlus = 0;
    // Each comparison adds 1 when true and 0 when false.
    for (double x : sides) shutOut += x == 0, tenPlus += x >= 10;
    r["team_games_0_runs"] = ratio(shutOut, static_cast<double>(sides.size()));
    r["team_games_10plus_runs"] = ratio(tenPlus, static_cast<double>(sides.size()));
    // Both sides' outs, as the real teams' IPouts count them.
    r["innings_per_game"] =
        ratio(cell(db, "SELECT SUM(3 * Int(iP) + IP_Fraction) " + pitching, {kRegularSeason}) / 3.0, teamGames / 2);
    // Splits the innings figure by length of game. The first group also takes in games that ended
    // before the ninth. addExtraInningEstimate later uses the two averages as the ends of a line.
    for (const bool extra : {false, true}) {
        const std::string games = "SELECT GamesID FROM Games WHERE Completed <> 0 AND GameType = ? AND InningsPlayed " +
                                  std::string(extra ? "> 9" : "<= 9");
        const double outs = cell(db,
                                 "SELECT SUM(3 * Int(iP) + IP_Fraction) FROM BoxPitchingDetail WHERE BoxID IN (SELECT "
                                 "BoxID FROM BoxMaster WHERE GameID IN (" + games + "))",
                                 {kRegularSeason});
        r[extra ? "innings_per_extra_game" : "innings_per_nine_inning_game"] =
            ratio(outs / 3.0, cell(db, "SELECT COUNT(*) FROM (" + games + ")", {kRegularSeason}));
    }

    // Runs by inning from the line scores: the first eight innings, which
    // both sides always bat. A game tied after nine goes on (the ninth's
    // home half is then always played).
    auto lines = db.OpenRecordset(
        "SELECT VisLine1, VisLine2, VisLine3, VisLine4, VisLine5, VisLine6, VisLine7, VisLine8, VisLine9, "
        "HomeLine1, HomeLine2, HomeLine3, HomeLine4, HomeLine5, HomeLine6, HomeLine7, HomeLine8, HomeLine9 "
        "FROM BoxMaster WHERE GameID IN (" + played + ")",
        dao::dbOpenSnapshot, 0, {kRegularSeason});
    double innings = 0, inningRuns = 0, games = 0, tied = 0;
    std::array<double, 4> byRuns{};
    for (; !lines->IsEOF(); lines->MoveNext()) {
        double visNine = 0, homeNine = 0;
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 9; ++i) {
                // The nine visitor columns come first and the nine home columns after them: the
                // home side's third inning is at 1 x 9 + 2 = 11.
                const Variant x = lines->getValue(side * 9 + i);
                // A Null or negative cell counts as no runs, so a half inning that was not played
                // adds nothing to the nine-inning total.
                const double runs = x.isNull() ? 0.0 : std::max(0.0, x.toDouble());
                (side == 0 ? visNine : homeNine) += runs;
                // The ninth has already gone into the nine-inning total and leaves before the
                // counts by inning. Each game so adds 16 half innings to them, eight a side.
                if (i == 8) continue;
                innings += 1;
                inningRuns += runs;
                // Three runs or more share the last bucket: a five-run inning is cut to 3 and
                // counted there, so the index never passes the end of the array.
                byRuns[static_cast<std::size_t>(std::min(runs, 3.0))] += 1;
            }
        }
        games += 1;
        tied += visNine == homeNine;
    }
    r["runs_per_inning"] = ratio(inningRuns, innings);
    r["innings_0_runs"] = ratio(byRuns[0], innings);
    r["innings_1_run"] = ratio(byRuns[1], innings);
    r["innings_2_runs"] = ratio(byRuns[2], innings);
    r["innings_3plus_runs"] = ratio(byRuns[3], innings);
    r["tied_after_9_share"] = ratio(tied, games);
    r["runs_per_team_game_SD"] = standardDeviation(sides);
    r["team_runs_correlation"] = correlation(vis, home);

    std::vector<double> pct, margin, scored;
    auto teams = db.OpenRecordset("SELECT Wins, Losses, RunsFrom, RunsAgainst FROM Team", dao::dbOpenSnapshot);
    for (; !teams->IsEOF(); teams->MoveNext()) {
        const double w = teams->getValue(0).toDouble(), l = teams->getValue(1).toDouble();
        // A club without a decided game has no percentage, and the divisions below would be by
        // zero. Leaving it out also keeps it from pulling the spread towards 0.
        if (w + l <= 0) continue;
        pct.push_back(w / (w + l));
        margin.push_back((teams->getValue(2).toDouble() - teams->getValue(3).toDouble()) / (w + l));
        scored.push_back(teams->getValue(2).toDouble() / (w + l));
    }
    r["Wpct_SD"] = standardDeviation(pct);
    r["RD_per_G_SD"] = standardDeviation(margin);
    r["club_R_per_G_SD"] = standardDeviation(scored);
    return r;
}

// No value when the teams file cannot be read or has no row for the year. Batting.csv and
// Pitching.csv are looked for in the same folder and are optional: without them some rates are
// rougher or absent.
std::optional<LeagueRates> realRates(const std::string& teamsCsv, int year) {
    const auto teams = readYear(teamsCsv, year);
    if (!teams || teams->rows.empty()) return std::nullopt;
    auto sum = [&](const CsvTable& t, const std::string& name) {
        double s = 0;
        for (const auto& row : t.rows) s += t.number(row, name);
        return s;
    };
    const CsvTable& tm = *teams;
    const double g = sum(tm, "G"), ab = sum(tm, "AB"), h = sum(tm, "H"), d = sum(tm, "2B"), t = sum(tm, "3B");
    const double hr = sum(tm, "HR"), bb = sum(tm, "BB"), so = sum(tm, "SO");
    double hbp = sum(tm, "HBP"), sf = sum(tm, "SF"), sh = 0;
    const auto batting = readYear(std::filesystem::path(teamsCsv).parent_path() / "Batting.csv", year);
    // The players' sums replace the clubs' hit batsmen and sacrifice flies, and they are the only
    // source of sacrifice hits. Without the file the clubs' columns stand and sacrifice hits count
    // as none in the plate appearances.
    if (batting && !batting->rows.empty()) {
        hbp = sum(*batting, "HBP");
        sf = sum(*batting, "SF");
        sh = sum(*batting, "SH");
    }
    const double pa = ab + bb + hbp + sf + sh;
    LeagueRates r;
    r["R_per_G"] = ratio(sum(tm, "R"), g);
    r["AVG"] = ratio(h, ab);
    r["OBP"] = ratio(h + bb + hbp, ab + bb + hbp + sf);
    r["SLG"] = ratio(h + d + 2 * t + 3 * hr, ab);
    r["HR_per_PA"] = ratio(hr, pa);
    r["SO_per_PA"] = ratio(so, pa);
    r["BB_per_PA"] = ratio(bb, pa);
    r["SB_per_G"] = ratio(sum(tm, "SB"), g);
    // Caught stealing is blank where a club did not record it (every club
    // before 1920, some until 1951): the rate of those that did, none
    // without any.
    double caught = 0, caughtGames = 0;
    // A club with a blank is left out of both sums. Its games would otherwise lower the rate as if
    // nobody had been caught.
    for (const auto& row : tm.rows) {
        if (!tm.has(row, "CS")) continue;
        caught += tm.number(row, "CS");
        caughtGames += tm.number(row, "G");
    }
    if (caughtGames > 0) r["CS_per_G"] = caught / caughtGames;
    r["E_per_G"] = ratio(sum(tm, "E"), g);
    r["DP_per_G"] = ratio(sum(tm, "DP"), g);
    r["CG_per_G"] = ratio(sum(tm, "CG"), g);
    // No pitch counts before 1988: the estimator that fits the pitch-by-pitch
    // seasons, 3.3 pitches a plate appearance, 1.5 more a strikeout and 2.2
    // more a walk.
    r["pitches_per_PA"] = kPitchesPerPA + ratio(kPitchesPerK * so + kPitchesPerBB * bb, pa);
    // These three follow from the estimator's terms alone and are the same for every year: 4.8,
    // 5.5 and 3.3 pitches.
    r["pitches_per_K"] = kPitchesPerPA + kPitchesPerK;
    r["pitches_per_BB"] = kPitchesPerPA + kPitchesPerBB;
    r["pitches_per_other_PA"] = kPitchesPerPA;
    if (year >= kCountedPitches[0].year) {
        // The last entry is the starting value and stays for years after the table ends. A year
        // before the first entry gets no key at all.
        r["pitches_per_PA_counted"] = kCountedPitches[std::size(kCountedPitches) - 1].perPA;
        for (std::size_t i = 1; i < std::size(kCountedPitches); ++i) {
            const CountedPitches a = kCountedPitches[i - 1], b = kCountedPitches[i];
            // Skips ahead to the pair of entries that encloses the year. For 2000 that is 1988 and
            // 2013: 3.58 + 0.25 x 12 / 25 = 3.70.
            if (year > b.year) continue;
            r["pitches_per_PA_counted"] = a.perPA + (b.perPA - a.perPA) * (year - a.year) / (b.year - a.year);
            break;
        }
    }
    // Both sides' innings of a game, from the clubs' outs pitched; runs by
    // inning over the same innings.
    r["innings_per_game"] = ratio(sum(tm, "IPouts") / 3.0, g / 2);
    r["runs_per_inning"] = ratio(sum(tm, "R"), sum(tm, "IPouts") / 3.0);
    // A shutout is a team-game without a run for the other side.
    r["team_games_0_runs"] = ratio(sum(tm, "SHO"), g);
    // Pitching.csv does not split a pitcher's innings between his starts and
    // his relief outings: each of his relief outings is taken to last
    // kReliefShareOfStart of one of his starts. Counting them at the year's
    // average outing of the men who never started read 2019 0.3 innings high
    // (swingmen and long men go longer than one-inning relievers); the share
    // reads 2015-2017 within 0.04 of the published 5.81, 5.65 and 5.51,
    // 1968 at 6.68, and 2019 at 5.34 (published 5.18: the bulk men behind
    // openers are longer still). Pitchers per team-game is every pitcher's
    // games over the team-games.
    const auto pitching = readYear(std::filesystem::path(teamsCsv).parent_path() / "Pitching.csv", year);
    // Without the pitching file the two rates set in this block are left out.
    if (pitching && !pitching->rows.empty()) {
        const CsvTable& pt = *pitching;
        double games = 0, starts = 0, starterOuts = 0;
        for (const auto& row : pt.rows) {
            // This g is one pitcher's games and hides the league's team-games of the same name.
            // After the loop the outer g is back, and the pitchers per team-game are divided by
            // that one.
            const double g = pt.number(row, "G"), gs = pt.number(row, "GS");
            games += g;
            starts += gs;
            // A man with 40 games and 10 starts has 30 relief outings, worth 9 starts at 0.3 each.
            // Of 380 outs, 380 x 10 / 19 = 200 are then credited to his starts. With no relief
            // outings the factor is 1 and all his outs count.
            if (gs > 0) starterOuts += pt.number(row, "IPouts") * gs / (gs + kReliefShareOfStart * (g - gs));
        }
        r["starter_IP_per_GS"] = ratio(starterOuts / 3.0, starts);
        r["pitchers_per_team_game"] = ratio(games, g);
    }
    std::vector<double> pct, margin, scored;
    for (const auto& row : tm.rows) {
        const double w = tm.number(row, "W"), l = tm.number(row, "L");
        if (w + l <= 0) continue;
        pct.push_back(w / (w + l));
        margin.push_back((tm.number(row, "R") - tm.number(row, "RA")) / (w + l));
        scored.push_back(tm.number(row, "R") / (w + l));
    }
    r["Wpct_SD"] = standardDeviation(pct);
    r["RD_per_G_SD"] = standardDeviation(margin);
    r["club_R_per_G_SD"] = standardDeviation(scored);
    return r;
}

// Solves the average length of a game for the share of long ones, taking the simulated lengths of
// both kinds as true of the real league. With 8.9 and 11.0 innings and a real average of 9.1 the
// share is 0.2 / 2.1, about 0.095.
void addExtraInningEstimate(const LeagueRates& sim, LeagueRates& real) {
    const auto at = [](const LeagueRates& r, const char* key) {
        const auto it = r.find(key);
        return it == r.end() ? 0.0 : it->second;
    };
    const double nine = at(sim, "innings_per_nine_inning_game"), extra = at(sim, "innings_per_extra_game");
    const double innings = at(real, "innings_per_game");
    // Without these figures, or with extra games no longer than the others, the key stays unset
    // and the division below is never reached with a zero or negative divisor.
    if (nine <= 0 || extra <= nine || innings <= 0) return;
    // A real average below the simulated nine-inning length would give a negative share, so it
    // stops at 0.
    real["extra_inning_share"] = std::max(0.0, (innings - nine) / (extra - nine));
}

namespace {

constexpr int kTop = 10;
// Pitchers are measured in outs: 450 are 150 innings and 540 are 180. The key names carry the same
// numbers as fixed text, so a changed limit needs its keys renamed here and in spreadKeys.
constexpr double kRegularPA = 500, kQualifiedOuts = 450, kWorkhorseOuts = 540;

// One player's season line, as the spread reads it.
struct SeasonLine {
    double pa = 0, ab = 0, hits = 0, bb = 0, hbp = 0, hr = 0;
    double outs = 0, earnedRuns = 0, wins = 0;
};

// The best and the 90th-percentile value (the tenth of the way from the
// best) of `values`, where `higher` says which end is the best.
void bestAndNinetieth(LeagueRates& r, const std::string& name, std::vector<double> values, bool higher) {
    // With nobody over the limit both keys stay unset, and front is never called on an empty list.
    if (values.empty()) return;
    std::sort(values.begin(), values.end());
    if (higher) std::reverse(values.begin(), values.end());
    r["best_" + name] = values.front();
    // Rounds to the nearest rank a tenth of the way down the sorted list. With 150 values that is
    // 14.9 + 0.5, cut to index 15; with a single value it is index 0, the best himself.
    r["p90_" + name] = values[static_cast<std::size_t>(0.1 * static_cast<double>(values.size() - 1) + 0.5)];
}

// Home runs and wins rank all players, while the rates take only those over a playing-time limit,
// so that a man with a few good at-bats does not lead them.
LeagueRates spreadOf(const std::vector<SeasonLine>& lines) {
    LeagueRates r;
    std::vector<double> hr, wins, hrRate, avg, obp, era;
    double regulars = 0, workhorses = 0;
    for (const SeasonLine& l : lines) {
        hr.push_back(l.hr);
        wins.push_back(l.wins);
        if (l.pa >= kRegularPA) {
            regulars += 1;
            hrRate.push_back(ratio(l.hr, l.pa));
            avg.push_back(ratio(l.hits, l.ab));
            obp.push_back(ratio(l.hits + l.bb + l.hbp, l.ab + l.bb + l.hbp));
        }
        // Earned runs for 27 outs: 60 runs over 540 outs give 3.00. The limit also keeps the
        // divisor above zero.
        if (l.outs >= kQualifiedOuts) era.push_back(27.0 * l.earnedRuns / l.outs);
        if (l.outs >= kWorkhorseOuts) workhorses += 1;
    }
    // Sorting through the reverse iterators puts the largest value first.
    for (auto* v : {&hr, &wins}) std::sort(v->rbegin(), v->rend());
    for (int k = 0; k < kTop; ++k) {
        const auto at = static_cast<std::size_t>(k);
        // With fewer than ten players the lower ranks get no key.
        if (at < hr.size()) r["HR_" + std::to_string(k + 1)] = hr[at];
        if (at < wins.size()) r["W_" + std::to_string(k + 1)] = wins[at];
    }
    bestAndNinetieth(r, "HR_per_PA_500", hrRate, true);
    bestAndNinetieth(r, "AVG_500", avg, true);
    bestAndNinetieth(r, "OBP_500", obp, true);
    bestAndNinetieth(r, "ERA_150", era, false);
    r["players_500_PA"] = regulars;
    r["pitchers_180_IP"] = workhorses;
    return r;
}

// The regulars a club: a year's league may have fewer clubs than ours, and
// a shorter season, whose regulars reach 500 x its games / 162.
constexpr double kLongSeason = 162;
void perClub(LeagueRates& r, const std::vector<SeasonLine>& lines, double clubs, double games) {
    if (clubs <= 0 || games <= 0) return;
    // Games are team-games, so dividing by the clubs gives the length of the season. At 162 games
    // the limit is 500 plate appearances; at 154 it is 500 x 154 / 162, about 475.
    const double regularPA = kRegularPA * games / clubs / kLongSeason;
    double regulars = 0;
    for (const SeasonLine& l : lines) regulars += l.pa >= regularPA;
    r["players_500_PA_per_club"] = regulars / clubs;
}

}  // namespace

const std::vector<std::string>& spreadKeys() {
    // The names must match letter for letter those that spreadOf and perClub build, because the
    // table finds each rate by its key.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (int i = 1; i <= kTop; ++i) k.push_back("HR_" + std::to_string(i));
        for (int i = 1; i <= kTop; ++i) k.push_back("W_" + std::to_string(i));
        for (const char* rate : {"HR_per_PA_500", "AVG_500", "OBP_500", "ERA_150"}) {
            k.push_back(std::string("best_") + rate);
            k.push_back(std::string("p90_") + rate);
        }
        k.push_back("players_500_PA");
        k.push_back("players_500_PA_per_club");
        k.push_back("pitchers_180_IP");
        return k;
    }();
    return keys;
}

LeagueRates simulatedSpread(dao::Database& db) {
    std::vector<SeasonLine> lines;
    // The earned runs behind the ERA shown: ERA x outs / 27.
    auto rs = db.OpenRecordset(
        "SELECT B_PA, B_AB, B_Hits, B_BB, B_HBP, B_HR, OutsPitched, P_ERA, Wins FROM Player "
        "WHERE B_PA > 0 OR OutsPitched > 0",
        dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        auto v = [&](int i) {
            const Variant x = rs->getValue(i);
            return x.isNull() ? 0.0 : x.toDouble();
        };
        // The values fill the fields in their declared order, so the columns of the query must
        // keep it too. The 0 stands in the place of the earned runs, because column 7 holds the
        // ERA; the next line turns that back into runs: 3.00 over 540 outs gives 60.
        SeasonLine l{v(0), v(1), v(2), v(3), v(4), v(5), v(6), 0, v(8)};
        l.earnedRuns = v(7) * l.outs / 27.0;
        lines.push_back(l);
    }
    LeagueRates r = spreadOf(lines);
    // Wins and losses summed over the clubs count each game twice, which is the team-games perClub
    // expects. With no club having played the sum is Null and the figure a club is left out.
    auto clubs = db.OpenRecordset("SELECT COUNT(*), SUM(Wins + Losses) FROM Team WHERE Wins + Losses > 0",
                                  dao::dbOpenSnapshot);
    if (!clubs->IsEOF() && !clubs->getValue(1).isNull())
        perClub(r, lines, clubs->getValue(0).toDouble(), clubs->getValue(1).toDouble());
    return r;
}

std::optional<LeagueRates> realSpread(const std::string& databankFolder, int year) {
    const auto batting = readYear(std::filesystem::path(databankFolder) / "Batting.csv", year);
    const auto pitching = readYear(std::filesystem::path(databankFolder) / "Pitching.csv", year);
    // Both player files must be readable, since hitters and pitchers share the lines.
    if (!batting || !pitching || batting->rows.empty()) return std::nullopt;
    // Keyed by player because the databank gives a man one row for each stint with a club. A
    // hitter traded in midseason with 20 and 15 home runs has to rank as one man with 35.
    std::unordered_map<std::string, SeasonLine> players;
    const std::size_t id = batting->column.at("playerID");
    for (const auto& row : batting->rows) {
        SeasonLine& l = players[row[id]];
        auto n = [&](const char* c) { return batting->number(row, c); };
        l.ab += n("AB");
        l.hits += n("H");
        l.bb += n("BB");
        l.hbp += n("HBP");
        l.hr += n("HR");
        // Plate appearances are added up from their parts; a part left blank in the file counts as
        // 0.
        l.pa += n("AB") + n("BB") + n("HBP") + n("SH") + n("SF");
    }
    const std::size_t pid = pitching->column.at("playerID");
    for (const auto& row : pitching->rows) {
        // The same map as for the batting, so a man found in both files has one line, and a
        // pitcher without a batting row gets a new one.
        SeasonLine& l = players[row[pid]];
        l.outs += pitching->number(row, "IPouts");
        l.earnedRuns += pitching->number(row, "ER");
        l.wins += pitching->number(row, "W");
    }
    std::vector<SeasonLine> lines;
    // The map gives the players in no fixed order. That does no harm, because spreadOf sorts its
    // lists and perClub only counts.
    for (const auto& [name, line] : players) lines.push_back(line);
    LeagueRates r = spreadOf(lines);
    const auto teams = readYear(std::filesystem::path(databankFolder) / "Teams.csv", year);
    // Only the figure a club needs the teams file; without it that one key is missing and the rest
    // stands.
    if (teams) {
        double games = 0;
        for (const auto& row : teams->rows) games += teams->number(row, "G");
        perClub(r, lines, static_cast<double>(teams->rows.size()), games);
    }
    return r;
}

std::string ratesTable(const LeagueRates& sim, const std::optional<LeagueRates>& real,
                       const std::vector<std::string>& keys) {
    std::ostringstream out;
    char line[160];
    std::snprintf(line, sizeof line, "%-24s %10s %10s %8s\n", "rate", "sim", "real", "sim/real");
    out << line;
    for (const auto& key : keys) {
        auto s = sim.find(key);
        const bool haveReal = real && real->count(key);
        // The dash stays where a side has no value, and the ratio stays blank unless both sides
        // have one and the real value is not zero.
        char simText[32] = "-", realText[32] = "-", share[32] = "";
        if (s != sim.end()) std::snprintf(simText, sizeof simText, "%.4f", s->second);
        if (haveReal) std::snprintf(realText, sizeof realText, "%.4f", real->at(key));
        if (s != sim.end() && haveReal && real->at(key) != 0)
            std::snprintf(share, sizeof share, "%.3f", s->second / real->at(key));
        std::snprintf(line, sizeof line, "%-24s %10s %10s %8s\n", key.c_str(), simText, realText, share);
        out << line;
    }
    return out.str();
}

SeasonTables seasonTables(dao::Database& db, const std::string& teamsCsv, const std::string& databankFolder, int year) {
    SeasonTables t;
    t.sim = simulatedRates(db);
    t.real = realRates(teamsCsv, year);
    std::ostringstream out;
    // Has to run after both sides are known and before the table is printed, since it takes
    // lengths from the simulated rates and adds a key to the real ones.
    if (t.real) addExtraInningEstimate(t.sim, *t.real);
    else out << "(no real totals: " << teamsCsv << " is missing or has no year " << year << ")\n";
    out << ratesTable(t.sim, t.real) << "\nthe spread around them:\n";
    // The spreads go only into the text. The returned maps hold the league rates alone, so a
    // caller that wants the players' figures as numbers has to ask for them itself.
    const auto realPlayers = realSpread(databankFolder, year);
    if (!realPlayers)
        out << "(no real players: Batting.csv and Pitching.csv are missing from " << databankFolder
            << " or have no year " << year << ")\n";
    out << ratesTable(simulatedSpread(db), realPlayers, spreadKeys());
    t.text = out.str();
    return t;
}

std::string ratesJson(const LeagueRates& rates) {
    std::ostringstream out;
    out << '{';
    bool first = true;
    // Walks the list of keys and not the map, so the order of the output is fixed whatever the
    // map's own order. The comma hangs on the first rate written, not on the first key, because
    // leading keys may be absent.
    for (const auto& key : rateKeys()) {
        auto it = rates.find(key);
        if (it == rates.end()) continue;
        char number[40];
        std::snprintf(number, sizeof number, "%.6g", it->second);
        out << (first ? "" : ",") << '"' << key << "\":" << number;
        first = false;
    }
    out << '}';
    return out.str();
}

}  // namespace corvane::bench

namespace corvane::bench {

// Matches each simulated club to its real one by the team code in ForceLahman and compares their
// winning percentages. The result is 0 when the file or its teamID column cannot be had, and also
// when fewer than three clubs match.
double winningPercentageCorrelation(dao::Database& db, const std::string& teamsCsv, int year) {
    const auto teams = readYear(teamsCsv, year);
    if (!teams) return 0;
    const auto code = teams->column.find("teamID");
    if (code == teams->column.end()) return 0;
    std::unordered_map<std::string, double> real;
    for (const auto& row : teams->rows) {
        const double w = teams->number(row, "W"), l = teams->number(row, "L");
        if (w + l > 0 && code->second < row.size()) real[row[code->second]] = w / (w + l);
    }
    std::vector<double> simulated, actual;
    auto rs = db.OpenRecordset("SELECT ForceLahman, Wins, Losses FROM Team", dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const auto v = rs->getValue(0);
        if (v.isNull() || v.isEmpty()) continue;
        const auto it = real.find(v.toText());
        const double w = rs->getValue(1).toDouble(), l = rs->getValue(2).toDouble();
        // Both lists grow together or not at all, so that entry i is the same club in each. A club
        // without a real counterpart or without a decided game is passed over.
        if (it != real.end() && w + l > 0) {
            simulated.push_back(w / (w + l));
            actual.push_back(it->second);
        }
    }
    return correlation(simulated, actual);
}

}  // namespace corvane::bench
