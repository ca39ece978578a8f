// Test support: an association file of an older schema version made from a
// current one by undoing what the upgrade steps add, newest step first, and
// the schema of a file as SQLite holds it, for comparing.
#pragma once

#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "maintenance/db_convert.h"
#include "maintenance/upgrade_steps.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace corvane::maintenance::testing {

// Takes back the template's changes that came after the version numbers
// stopped counting, as a file of an earlier release lacks them.
inline void undoTemplateChanges(dao::Database& db) {
    db.Execute("DROP INDEX GamePlayers ON Outcomes2");
    db.Execute("CREATE INDEX PitcherGames ON Outcomes2 (PitcherID, GamesID)");
    db.Execute("CREATE INDEX BatterGames ON Outcomes2 (BatterID, GamesID)");
    db.Execute("CREATE INDEX PlayerID ON BoxPitchingDetail (PlayerID)");
    db.Execute("CREATE INDEX GamesID ON Outcomes2 (GamesID)");
    db.Execute("DROP INDEX TeamYear ON CareerTotalsByTeam");
    for (const char* c : {"StoryDetail", "MiscData1", "MiscData2", "MiscData3"}) {
        db.Execute(std::string("ALTER TABLE KVSNStories DROP COLUMN ") + c);
    }
    for (const char* c : {"HeaderText", "StoryDetail"}) db.Execute(std::string("ALTER TABLE KVSNNotables DROP COLUMN ") + c);
    db.Execute("ALTER TABLE DeclinedOffers RENAME COLUMN HumanPlayerID TO PlayerID");
    db.Execute("ALTER TABLE DeclinedOffers ADD COLUMN HumanTeamID LONG DEFAULT 0");
    db.Execute("ALTER TABLE DeclinedOffers ADD COLUMN OfferDate DATETIME");
}

// Makes the open file one of `version` (302 to 374), in one change.
inline void makeOlderFile(dao::Database& db, std::int32_t version) {
    dao::Transaction change(db);
    if (version < kCurrentVersion) undoTemplateChanges(db);
    for (std::int32_t v = kCurrentVersion; v > version; --v) {
        const auto& ops = upgradeStep(v).ops;
        for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
            // A counter column is the table's key: the table is made again without it.
            if (op->kind == StepOpKind::AddColumn && corvane::lowerAscii(op->text) == "counter") {
                db.Execute("DROP TABLE " + op->table);
                for (const auto& earlier : upgradeStep(351).ops) {
                    if (corvane::lowerAscii(earlier.name) == corvane::lowerAscii(op->table) ||
                        corvane::lowerAscii(earlier.table) == corvane::lowerAscii(op->table)) {
                        db.Execute(earlier.statement());
                    }
                }
                continue;
            }
            const std::string undo = op->undoStatement();
            if (!undo.empty()) db.Execute(undo);
        }
    }
    db.Execute("UPDATE Version SET VersionNumber = " + std::to_string(version));
    change.commit();
}

// A file's schema: per table (lower case) its columns with type and
// default, and its indexes with their columns and uniqueness.
struct Schema {
    std::map<std::string, std::set<std::tuple<std::string, std::string, std::string>>> columns;
    std::set<std::tuple<std::string, std::string, std::string, int>> indexes;
    bool operator==(const Schema&) const = default;
};

inline Schema schemaOf(const std::string& file) {
    Schema s;
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    auto rows = [&](const std::string& sql, auto&& each) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> v;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = sqlite3_column_text(st, i);
                v.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            each(v);
        }
        sqlite3_finalize(st);
    };
    std::vector<std::string> tables;
    rows("SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'",
         [&](const auto& v) { tables.push_back(v[0]); });
    for (const auto& t : tables) {
        const std::string table = corvane::lowerAscii(t);
        rows("SELECT name, upper(type), ifnull(dflt_value, '') FROM pragma_table_info('" + t + "')", [&](const auto& v) {
            s.columns[table].insert({corvane::lowerAscii(v[0]), v[1], v[2]});
        });
        rows("SELECT name, \"unique\" FROM pragma_index_list('" + t + "') WHERE origin = 'c'", [&](const auto& v) {
            std::string cols;
            rows("SELECT name FROM pragma_index_info('" + v[0] + "') ORDER BY seqno",
                 [&](const auto& c) { cols += corvane::lowerAscii(c[0]) + ","; });
            s.indexes.insert({table, corvane::lowerAscii(v[0]), cols, std::stoi(v[1])});
        });
    }
    sqlite3_close(h);
    return s;
}

// Every row of every table as text, column by column (lower-case names), in
// rowid order.
using Rows = std::map<std::string, std::vector<std::map<std::string, std::string>>>;
inline Rows rowsOf(const std::string& file) {
    Rows out;
    sqlite3* h = nullptr;
    sqlite3_open_v2(file.c_str(), &h, SQLITE_OPEN_READONLY, nullptr);
    std::vector<std::string> tables;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite_%'", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    for (const auto& t : tables) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, ("SELECT * FROM \"" + t + "\" ORDER BY rowid").c_str(), -1, &st, nullptr);
        auto& rows = out[corvane::lowerAscii(t)];
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::map<std::string, std::string> row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* v = sqlite3_column_text(st, i);
                row[corvane::lowerAscii(sqlite3_column_name(st, i))] = v ? reinterpret_cast<const char*>(v) : "<null>";
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

}  // namespace corvane::maintenance::testing
