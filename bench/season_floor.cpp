// A season beside its floor: plays the regular season as season_bench does
// (a new 30-team association, the initial draft, every game with its
// writers and the end-of-day passes), then measures what the hardware asks
// for the same work at the least:
//  - the engine's own time: every game of the season played again with a
//    silent host and every hook a game calls out through off (result
//    writers, news, pages, add-ins, messages, milestones), its set-up not
//    timed, each undone; the hooks it turned off are printed;
//  - raw SQLite: the rows the season added, inserted with prepared
//    statements into a new file of the same schema and settings, in as many
//    transactions as there were games, each table's rows spread evenly.
// Beside it, not counted in it: raw SQLite updating the rows the games add
// their numbers to (see updateRaw).
// The last line is {"season_seconds":x,"floor_seconds":x,"ratio":x}.
//
//   season_floor --home DIR [--year Y] [--seed S] [--app DIR]
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "engine_alone.h"
#include "headless_season.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "season_rosters.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
    int year = 2019;
    int seed = 1;
    std::string home;
    std::string app = CORVANE_BENCH_APP_DIR;
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        const std::string v = argv[++i];
        if (arg == "--year") {
            o.year = std::atoi(v.c_str());
        } else if (arg == "--seed") {
            o.seed = std::atoi(v.c_str());
        } else if (arg == "--home") {
            o.home = v;
        } else if (arg == "--app") {
            o.app = v;
        } else {
            return false;
        }
    }
    return !o.home.empty() && o.year >= 1871;
}

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Raw SQLite, nothing of the program's layer.
struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtCloser {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using RawDb = std::unique_ptr<sqlite3, SqliteCloser>;
using RawStmt = std::unique_ptr<sqlite3_stmt, StmtCloser>;
struct ValueCloser {
    void operator()(sqlite3_value* v) const { sqlite3_value_free(v); }
};
using RawValue = std::unique_ptr<sqlite3_value, ValueCloser>;

void exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string what = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(what + " (in: " + sql + ")");
    }
}

RawStmt prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sqlite3_errmsg(db)) + " (in: " + sql + ")");
    return RawStmt(st);
}

RawDb openRaw(const std::string& path) {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(raw);
        throw std::runtime_error("cannot open " + path);
    }
    return RawDb(raw);
}

std::string quoteIdent(const std::string& name) {
    std::string q = "\"";
    for (const char c : name) q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The rows of one table past a rowid, as values.
struct TableRows {
    std::string name;
    int columns = 0;
    std::vector<std::vector<RawValue>> rows;
};

std::vector<std::pair<std::string, std::int64_t>> lastRowids(sqlite3* db) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    RawStmt names = prepare(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                "AND sql NOT LIKE '%WITHOUT ROWID%' ORDER BY name");
    while (sqlite3_step(names.get()) == SQLITE_ROW) {
        const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(names.get(), 0));
        RawStmt last = prepare(db, "SELECT coalesce(max(rowid), 0) FROM " + quoteIdent(name));
        sqlite3_step(last.get());
        out.emplace_back(name, sqlite3_column_int64(last.get(), 0));
    }
    return out;
}

std::vector<TableRows> rowsAdded(sqlite3* db, const std::vector<std::pair<std::string, std::int64_t>>& before) {
    std::vector<TableRows> out;
    for (const auto& [name, last] : before) {
        RawStmt st = prepare(db, "SELECT * FROM " + quoteIdent(name) + " WHERE rowid > ?1 ORDER BY rowid");
        sqlite3_bind_int64(st.get(), 1, last);
        TableRows t;
        t.name = name;
        t.columns = sqlite3_column_count(st.get());
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            std::vector<RawValue> row;
            row.reserve(static_cast<std::size_t>(t.columns));
            for (int c = 0; c < t.columns; ++c) row.emplace_back(sqlite3_value_dup(sqlite3_column_value(st.get(), c)));
            t.rows.push_back(std::move(row));
        }
        if (!t.rows.empty()) out.push_back(std::move(t));
    }
    return out;
}

// A file of the floor's own, with nothing left of an earlier run.
RawDb freshFile(const std::string& path) {
    fs::remove(path);
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    return openRaw(path);
}

// The settings the program gives its files.
void setUpAsTheProgram(sqlite3* db) {
    exec(db, "PRAGMA journal_mode = WAL");
    exec(db, "PRAGMA synchronous = NORMAL");
    exec(db, "PRAGMA wal_autocheckpoint = 16384");
    exec(db, "PRAGMA cache_size = -65536");
}

// A new file with the association's tables and indexes, set up as the
// program sets up its files.
RawDb sameSchema(sqlite3* from, const std::string& path) {
    RawDb db = freshFile(path);
    setUpAsTheProgram(db.get());
    exec(db.get(), "BEGIN");
    RawStmt schema = prepare(from, "SELECT sql FROM sqlite_schema WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite_%' "
                                   "AND type IN ('table', 'index') ORDER BY type = 'index', rowid");
    while (sqlite3_step(schema.get()) == SQLITE_ROW)
        exec(db.get(), reinterpret_cast<const char*>(sqlite3_column_text(schema.get(), 0)));
    exec(db.get(), "COMMIT");
    return db;
}

// Inserts the rows in `games` transactions; the seconds it took.
double insertRaw(sqlite3* db, const std::vector<TableRows>& tables, std::int32_t games, std::int64_t& rows) {
    std::vector<RawStmt> inserts;
    for (const TableRows& t : tables) {
        std::string sql = "INSERT INTO " + quoteIdent(t.name) + " VALUES (";
        for (int c = 0; c < t.columns; ++c) sql += c ? ",?" : "?";
        inserts.push_back(prepare(db, sql + ")"));
    }
    RawStmt begin = prepare(db, "BEGIN");
    RawStmt commit = prepare(db, "COMMIT");
    rows = 0;
    const auto start = Clock::now();
    for (std::int32_t g = 0; g < games; ++g) {
        sqlite3_step(begin.get());
        sqlite3_reset(begin.get());
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const auto& all = tables[i].rows;
            const std::size_t from = all.size() * static_cast<std::size_t>(g) / static_cast<std::size_t>(games);
            const std::size_t to = all.size() * static_cast<std::size_t>(g + 1) / static_cast<std::size_t>(games);
            sqlite3_stmt* st = inserts[i].get();
            for (std::size_t r = from; r < to; ++r) {
                for (int c = 0; c < tables[i].columns; ++c) sqlite3_bind_value(st, c + 1, all[r][static_cast<std::size_t>(c)].get());
                if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
                sqlite3_reset(st);
                ++rows;
            }
        }
        if (sqlite3_step(commit.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(commit.get());
    }
    return secondsSince(start);
}

// Beside the floor, not in it: the rows a finished game adds to rather than
// inserts, updated by raw SQLite in a copy of the season's file. Each box
// line's player row, his career row and his club-season row take the line's
// numbers, one transaction per game: what the writers must do at the least
// on top of the inserts.
struct RawUpdates {
    std::int64_t rows = 0;
    std::int32_t games = 0;
    double seconds = 0;
};

RawUpdates updateRaw(sqlite3* season, const std::string& path, std::int32_t year) {
    RawDb db = freshFile(path);
    sqlite3_backup* copy = sqlite3_backup_init(db.get(), "main", season, "main");
    if (!copy) throw std::runtime_error(sqlite3_errmsg(db.get()));
    sqlite3_backup_step(copy, -1);
    if (sqlite3_backup_finish(copy) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db.get()));
    setUpAsTheProgram(db.get());

    // A box line: the player, his club, whether he pitched, eleven numbers.
    struct Line {
        std::int64_t player = 0, team = 0;
        bool pitched = false;
        std::int64_t n[11] = {};
    };
    std::vector<std::vector<Line>> games;
    {
        RawStmt lines = prepare(
            db.get(),
            "SELECT b.BoxID, d.PlayerID, CASE d.HomeVisIndex WHEN 0 THEN b.VisTeam ELSE b.HomeTeam END, 0, d.ab, "
            "d.Runs, d.Hits, d.Doubles, d.Triples, d.Hrs, d.rbi, d.BB, d.K, d.SB, d.CS FROM BoxHittingDetail d JOIN "
            "BoxMaster b ON b.BoxID = d.BoxID UNION ALL SELECT b.BoxID, d.PlayerID, CASE d.HomeVisIndex WHEN 0 THEN "
            "b.VisTeam ELSE b.HomeTeam END, 1, d.BF, d.Runs, d.Hits, d.ER, d.hr, d.K, d.BB, d.PitchesThrown, d.iP, "
            "d.IP_Fraction, d.CG FROM BoxPitchingDetail d JOIN BoxMaster b ON b.BoxID = d.BoxID ORDER BY 1");
        std::int64_t box = -1;
        while (sqlite3_step(lines.get()) == SQLITE_ROW) {
            if (sqlite3_column_int64(lines.get(), 0) != box) {
                box = sqlite3_column_int64(lines.get(), 0);
                games.emplace_back();
            }
            Line l;
            l.player = sqlite3_column_int64(lines.get(), 1);
            l.team = sqlite3_column_int64(lines.get(), 2);
            l.pitched = sqlite3_column_int64(lines.get(), 3) != 0;
            for (int c = 0; c < 11; ++c) l.n[c] = sqlite3_column_int64(lines.get(), 4 + c);
            games.back().push_back(l);
        }
    }
    const std::string hitting =
        "G = G + 1, B_AB = B_AB + ?1, R = R + ?2, B_Hits = B_Hits + ?3, B_2b = B_2b + ?4, B_3B = B_3B + ?5, "
        "B_HR = B_HR + ?6, RBI = RBI + ?7, B_BB = B_BB + ?8, B_K = B_K + ?9, SB = SB + ?10, CS = CS + ?11, "
        "B_PA = B_PA + ?1 + ?8, B_TB = B_TB + ?3 + ?4 + 2 * ?5 + 3 * ?6, "
        "B_Avg = CAST(B_Hits + ?3 AS REAL) / MAX(B_AB + ?1, 1)";
    const std::string pitching =
        "P_Appearances = P_Appearances + 1, P_BF = P_BF + ?1, P_R = P_R + ?2, P_Hits = P_Hits + ?3, ER = ER + ?4, "
        "P_HR = P_HR + ?5, P_K = P_K + ?6, P_BB = P_BB + ?7, P_NumPitches = P_NumPitches + ?8, "
        "OutsPitched = OutsPitched + 3 * ?9 + ?10, CG = CG + ?11, "
        "P_Era = 27.0 * (ER + ?4) / MAX(OutsPitched + 3 * ?9 + ?10, 1)";
    RawStmt updates[2][3];
    for (int k = 0; k < 2; ++k) {
        const std::string& set = k ? pitching : hitting;
        updates[k][0] =
            prepare(db.get(), "UPDATE Player SET " + set + ", DaysSinceLastAppearance = 0 WHERE PlayerID = ?12");
        updates[k][1] = prepare(db.get(), "UPDATE CareerTotals SET " + set + " WHERE PlayerID = ?12 AND PlayLevel = 2");
        updates[k][2] = prepare(db.get(), "UPDATE CareerTotalsByTeam SET " + set +
                                              " WHERE PlayerID = ?12 AND TeamID = ?13 AND YearNumber = ?14");
    }
    RawStmt begin = prepare(db.get(), "BEGIN");
    RawStmt commit = prepare(db.get(), "COMMIT");
    RawUpdates out;
    const auto start = Clock::now();
    for (const auto& lines : games) {
        sqlite3_step(begin.get());
        sqlite3_reset(begin.get());
        for (const Line& l : lines) {
            for (int t = 0; t < 3; ++t) {
                sqlite3_stmt* st = updates[l.pitched ? 1 : 0][t].get();
                for (int c = 0; c < 11; ++c) sqlite3_bind_int64(st, c + 1, l.n[c]);
                sqlite3_bind_int64(st, 12, l.player);
                if (t == 2) {
                    sqlite3_bind_int64(st, 13, l.team);
                    sqlite3_bind_int64(st, 14, year);
                }
                if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.get()));
                out.rows += sqlite3_changes(db.get());
                sqlite3_reset(st);
            }
        }
        if (sqlite3_step(commit.get()) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.get()));
        sqlite3_reset(commit.get());
        ++out.games;
    }
    out.seconds = secondsSince(start);
    return out;
}

// Every regular-season game played again by the engine alone: the seconds
// of its plate-appearance steps, set-up not counted.
struct EngineAlone {
    double seconds = 0;
    std::int32_t games = 0;
    std::int64_t steps = 0;  // plate-appearance steps, as BM_Game counts them
    std::vector<std::string> hooksOff;
    std::vector<std::string> messages;
};

EngineAlone replayEngineOnly() {
    const std::vector<std::int32_t> ids = corvane::bench::regularSeasonGames(true);
    EngineAlone out;
    corvane::bench::HooksOff hooks;
    corvane::bench::SilentHost host;
    Clock::duration engine{};
    for (const std::int32_t id : ids) {
        corvane::bench::EngineGame game;
        if (!corvane::bench::playUndone(id, host, game)) continue;
        engine += game.steps;
        out.steps += game.stepCount;
        ++out.games;
    }
    out.seconds = std::chrono::duration<double>(engine).count();
    out.hooksOff = hooks.names();
    out.messages = hooks.held();
    return out;
}

std::string joined(const std::vector<std::string>& items) {
    std::string s;
    for (const std::string& item : items) s += (s.empty() ? "" : ", ") + item;
    return s.empty() ? "none" : s;
}

int run(const Options& o) {
    if (!corvane::bench::startHeadlessProgram(o.app, o.home, o.seed)) {
        std::cerr << "season_floor: the program did not start\n";
        return 1;
    }
    const auto t0 = Clock::now();
    corvane::bench::buildSeasonAssociation(o.year, o.seed);
    corvane::bench::dealPoolToTeams({});
    const double create = secondsSince(t0);

    const std::string file = corvane::core::session().assocDb->Name();
    std::vector<std::pair<std::string, std::int64_t>> before;
    {
        RawDb look = openRaw(file);
        before = lastRowids(look.get());
    }
    const corvane::bench::SeasonTimes season = corvane::bench::playRegularSeason();
    const double seasonSeconds = season.games + season.endOfDay;

    const EngineAlone alone = replayEngineOnly();
    const double engine = alone.seconds;

    std::vector<TableRows> added;
    RawDb raw;
    RawUpdates updated;
    {
        RawDb look = openRaw(file);
        added = rowsAdded(look.get(), before);
        raw = sameSchema(look.get(), (fs::path(o.home) / "floor.db").string());
        updated = updateRaw(look.get(), (fs::path(o.home) / "updates.db").string(), o.year);
    }
    std::int64_t rows = 0;
    const double inserts = insertRaw(raw.get(), added, season.gamesPlayed, rows);
    raw.reset();
    const double floor = engine + inserts;

    std::printf("creation and rosters %.2f s; season: %d games, %.2f s (games %.2f, end of day %.2f)\n", create,
                season.gamesPlayed, seasonSeconds, season.games, season.endOfDay);
    const double steps = alone.games ? static_cast<double>(alone.steps) / alone.games : 0.0;
    const double perGame = alone.games ? 1e6 * engine / alone.games : 0.0;
    std::printf("floor: engine alone %.3f s (%d games, %.0f us and %.1f steps a game), raw inserts %.2f s (%lld "
                "rows in %d transactions)\n",
                engine, alone.games, perGame, steps, inserts, static_cast<long long>(rows), season.gamesPlayed);
    std::printf("engine alone with these hooks off: %s\n", joined(alone.hooksOff).c_str());
    for (const std::string& text : alone.messages) std::printf("message held in the engine alone: %s\n", text.c_str());
    std::printf("beside the floor, not in it: raw updates of the games' box lines' player, career and club-season "
                "rows %.2f s (%lld rows in %d transactions)\n",
                updated.seconds, static_cast<long long>(updated.rows), updated.games);
    std::printf("{\"season_seconds\":%.3f,\"floor_seconds\":%.3f,\"ratio\":%.2f}\n", seasonSeconds, floor,
                floor > 0 ? seasonSeconds / floor : 0.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::cerr << "Usage: season_floor --home DIR [--year Y] [--seed S] [--app DIR]\n";
        return 2;
    }
    try {
        return run(o);
    } catch (const corvane::Error& e) {
        std::cerr << "season_floor: " << e.description() << " (error " << e.number() << ")\n";
    } catch (const std::exception& e) {
        std::cerr << "season_floor: " << e.what() << "\n";
    }
    return 1;
}
