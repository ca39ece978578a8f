// The historical database: a SQLite file in the home folder made once from
// the public databank's CSV release (a folder of People.csv, Batting.csv,
// Pitching.csv, Fielding.csv, Appearances.csv and Teams.csv), with the
// derived season tables the real-player import reads.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/error.h"
#include "platform/dao/dao.h"

namespace corvane::historical {

// The version the derived tables carry; older ones are rebuilt.
inline constexpr int kDerivedVersion = 9;

// A folder that is not the databank: the message names the file, and the
// column or line where it matters.
class DatabankError : public corvane::Error {
public:
    explicit DatabankError(const std::string& message);
};

// The file's name in the home folder ("lahmankv.mdb").
std::string getHistoricalDbFileName();

// What the conversion is doing: a step's text and the share of the whole
// work done (0 to 1).
using Progress = std::function<void(const std::string& step, double done)>;

// Reads the release in `databank`, checks it and writes the historical
// database to `target`, replacing an older one only when everything
// succeeded (it is built in a temporary file beside `target` and renamed at
// the end). Raises DatabankError for a folder that is not the databank; no
// file is left then.
void makeHistoricalDatabase(const std::filesystem::path& databank, const std::filesystem::path& target,
                            const Progress& progress = {});

// Whether the derived tables are present, marked and of the current version.
bool derivedTablesCurrent(dao::Database& db);

// The derived tables: the messages the user sees before a rebuild, chosen by
// what the check found, and the rebuild itself (one transaction).
enum class PrepareNeed { None, Upgrade, FirstAnalysis };
PrepareNeed checkHistoricalDatabase(dao::Database& db);
std::string prepareMessage(PrepareNeed need);
void rebuildDerivedTables(dao::Database& db);

// Checks the derived tables of an open historical database and rebuilds
// them when missing or outdated; `tell` receives the message first.
void prepareHistoricalDatabase(dao::Database& db, const std::function<void(const std::string&)>& tell = {});

// The latest season of the derived batting table, 0 when it is empty.
int maxYearOf(dao::Database& db);

// The seasons of the batting table from `earliestYear` (0: the first one of
// the data) to the latest, newest first; none when the table is empty.
std::vector<int> historicalSeasons(dao::Database& db, int earliestYear);

// The one shared connection to the historical database. The library keeps
// no state of its own: its owner (the program's context) holds it.
class HistoricalConnection {
public:
    // The connection to `file`: opened and prepared on the first call, the
    // same object afterwards; empty when the file is absent (the program
    // goes on without historical data). A damaged file raises its database
    // error.
    dao::DatabasePtr open(const std::filesystem::path& file, const std::function<void(const std::string&)>& tell = {});
    // Closes it (at program exit, or before a remake).
    void close();

private:
    dao::DatabasePtr db_;
};

}  // namespace corvane::historical
