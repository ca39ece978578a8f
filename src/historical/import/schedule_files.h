// The schedule files an association's whole schedule can be replaced from:
// Retrosheet's real schedules, the custom schedules of the other game's
// sixth edition, and the association's own schedule definition files
// (.kvc), which it also writes. Each replacement is one transaction: a
// refused or failed file leaves the old schedule and date as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/date.h"
#include "platform/base/error.h"

namespace dao {
class Database;
}

namespace corvane::historical {

// Larger than any schedule: a file beyond it is refused unread.
inline constexpr std::uintmax_t kMaxScheduleFileBytes = 8u << 20;
inline constexpr std::size_t kMaxScheduleGames = 20000;
// Far beyond any schedule line's length.
inline constexpr std::size_t kLongestScheduleLine = 4096;
// The team-count check's lists.
inline constexpr std::size_t kMaxRetrosheetTeams = 99;
inline constexpr std::size_t kMaxRetrosheetLeagues = 4;
inline constexpr std::int32_t kFirstRetrosheetYear = 1871;
inline constexpr std::int32_t kLastRetrosheetYear = 2020;
inline constexpr std::int32_t kMaxOOTPTeam = 40;

// A file that cannot serve as the schedule; the text says why.
class ScheduleFileError : public corvane::Error {
public:
    explicit ScheduleFileError(const std::string& message);
};

// The file's lines without a byte-order mark or CR line ends; raises
// ScheduleFileError for a file that cannot be read or is too large.
std::vector<std::string> readScheduleLines(const std::string& path);

// Number of games in which team 1 plays; also written to World's NumGames
// (the season length the pages and the season's end read).
std::int32_t updateNumGamesFromSchedule();

// ---- Retrosheet ----

// The season a file's name begins with, 0 when it begins with no season
// Retrosheet publishes.
std::int32_t retrosheetFileYear(const std::string& path);
// The numbers of different visiting clubs and leagues equal the
// association's numbers of teams and leagues.
bool retrosheetTeamCountsMatch(const std::string& path);
// The real leagues and clubs of the two seasons are the same.
bool sameTeamStructure(dao::Database* hist, std::int32_t year1, std::int32_t year2);
// The association's clubs are exactly the real clubs of the year.
bool teamsAreRealClubsOf(dao::Database& hist, std::int32_t year);
// The historical database carries the clubs' Retrosheet codes (one made
// before they were read from the databank does not).
bool hasRetrosheetCodes(dao::Database& hist);
// Replaces the schedule with the file's games, their clubs mapped through
// the clubs of the association's current year; moves the date to the first
// game and records the file in World. Raises on any failure, with nothing
// changed. The number of games stored.
std::size_t importRetrosheetSchedule(dao::Database& hist, const std::string& path);

// The year's real schedule file: the home folder's mods/retrosheet, else
// the program's; "" when neither holds it.
std::string realScheduleFile(std::int32_t year);

// ---- The other game's custom schedules ----

struct OOTPCheck {
    bool valid = false;        // a game line of four fields after a "#" line
    std::int32_t teams = 0;    // different team numbers of the game lines
    std::int32_t strangeTeam = 0;  // the first team number that is no club of the association
    std::int32_t teamOneGames = 0;
    std::string problem;       // why it is not valid
};
// Reads the file as the validation does; team numbers outside 1 to 40,
// lines with fewer than three fields, or day numbers no season reaches
// make it not valid.
OOTPCheck checkOOTPFile(const std::string& path);
// Day of the last Sunday of the month in the year.
std::int32_t lastSundayOfMonth(std::int32_t year, std::int32_t month);
// Replaces the schedule, the first game day on start; the date becomes start.
// Refuses, as the definition files do, clubs the association lacks and
// clubs playing unequal numbers of games.
std::size_t importOOTPSchedule(const std::string& path, const corvane::core::Date& start);

// ---- Schedule definition files ----

// Writes every game of the association to the file.
void exportScheduleDefinition(const std::string& path);

// What an import of a definition file ended with.
struct DefinitionImport {
    enum class Result { Imported, BadFormat, OtherConfiguration, UnequalGames } result = Result::BadFormat;
    std::int32_t gamesPerTeam = 0;
    std::string problem;  // what is wrong with the file, when it was not imported
};
DefinitionImport importScheduleDefinition(const std::string& path);
// The user's message for a result.
std::string definitionImportMessage(const DefinitionImport& outcome);

}  // namespace corvane::historical
