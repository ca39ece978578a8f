#include "historical/import/schedule_files.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "core/association.h"
#include "core/locale_number.h"
#include "core/paths.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "season/schedule.h"

namespace corvane::historical {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;
using corvane::core::Date;

constexpr int kErrScheduleFile = 31201;

[[noreturn]] void refuse(const std::string& why) { throw ScheduleFileError(why); }

std::vector<std::string> split(const std::string& line, char at) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t next = line.find(at, start);
        fields.push_back(line.substr(start, next == std::string::npos ? std::string::npos : next - start));
        if (next == std::string::npos) return fields;
        start = next + 1;
    }
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// A field that is a whole number and nothing else (blanks around allowed).
bool wholeField(const std::string& field, std::int32_t& value) {
    const std::string t = trim(field);
    if (t.empty()) return false;
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    return ec == std::errc() && p == t.data() + t.size();
}

// The day number of a game line of the other game's files, its leading
// whole number: 0 for a line that has none (no game), -1 for a number no
// day of a season has.
std::int32_t dayNumberOf(const std::string& field) {
    const double v = core::leadingNumber(field);
    if (v == 0) return 0;
    return v >= 1 && v < 1e9 ? static_cast<std::int32_t>(v) : -1;
}

dao::Database& assoc() { return core::assocDatabase(); }
corvane::core::CWorldInfo& world() { return core::worldInfo(); }

std::int32_t countOf(dao::Database& db, const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
    return rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
}

// Games are numbered in file order from 1: an association's Games table may
// number nothing by itself.
void addGame(dao::Database& db, std::size_t number, std::int32_t vis, std::int32_t home, std::int32_t month,
             std::int32_t day) {
    // Each reader refused a line of no game before it came here.
    CORVANE_ASSERT(number >= 1 && vis != home && month >= 1 && month <= 12 && day >= 1 && day <= 31,
                   "game " + std::to_string(number) + ": club " + std::to_string(vis) + " at " + std::to_string(home) +
                       " on " + std::to_string(month) + "/" + std::to_string(day));
    db.Execute("INSERT INTO Games (GamesID, VisTeamID, HomeTeamID, GameMonth, GameDay, GameType) VALUES (?, ?, ?, ?, ?, 0)",
               {Variant(static_cast<std::int32_t>(number)), Variant(vis), Variant(home), Variant(month), Variant(day)});
}

void checkGameCount(std::size_t games) {
    if (games >= kMaxScheduleGames) refuse("The file holds more games than any season has.");
}

// Team numbers are the association's TeamIDs, 1 to its number of clubs.
bool isClub(std::int32_t team, std::int32_t teams) { return team >= 1 && team <= teams; }
std::int32_t clubCount() { return world().getLong(corvane::core::winNumTeamsInLeague); }

// The games every club plays in the Games table, when all play as many.
std::optional<std::int32_t> equalGamesPerClub(dao::Database& db, std::int32_t teams) {
    const auto gamesOf = [&](std::int32_t team) {
        return countOf(db, "SELECT COUNT(*) FROM Games WHERE HomeTeamID = ? OR VisTeamID = ?", {Variant(team), Variant(team)});
    };
    const std::int32_t games = gamesOf(1);
    for (std::int32_t team = 2; team <= teams; ++team) {
        if (gamesOf(team) != games) return std::nullopt;
    }
    return games;
}

}  // namespace

ScheduleFileError::ScheduleFileError(const std::string& message) : corvane::Error(kErrScheduleFile, message) {}

std::vector<std::string> readScheduleLines(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) refuse("The file " + path + " cannot be read.");
    if (fs::file_size(path, ec) > kMaxScheduleFileBytes || ec) refuse("The file " + path + " is far larger than a schedule.");
    std::ifstream in(path, std::ios::binary);
    if (!in) refuse("The file " + path + " cannot be read.");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() > kLongestScheduleLine)
            refuse("The file " + path + " is no schedule: its line " + std::to_string(lines.size() + 1) + " is " +
                   std::to_string(line.size()) + " characters long.");
        if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    if (in.bad()) refuse("The file " + path + " cannot be read.");
    return lines;
}

std::int32_t updateNumGamesFromSchedule() {
    const std::int32_t games = countOf(assoc(), "SELECT COUNT(*) FROM Games WHERE HomeTeamID = 1 or VisTeamID = 1");
    world().WorldInfoData(corvane::core::winNumGames, Variant(games));
    world().loadAssociationSettings(nullptr, 0, 0);
    return games;
}

// ---- Retrosheet ----

std::int32_t retrosheetFileYear(const std::string& path) {
    const std::string base = records::getFileBaseName(path);
    std::int32_t year = 0;
    if (base.size() < 4 || !wholeField(base.substr(0, 4), year)) return 0;
    return year >= kFirstRetrosheetYear && year <= kLastRetrosheetYear ? year : 0;
}

bool retrosheetTeamCountsMatch(const std::string& path) {
    std::set<std::string> teams, leagues;
    for (const std::string& line : readScheduleLines(path)) {
        if (line.find(',') == std::string::npos) continue;
        const auto fields = split(line, ',');
        // A line too short to name a visitor and his league fits no association.
        if (fields.size() < 5) return false;
        teams.insert(upper(fields[3]));
        leagues.insert(upper(fields[4]));
        if (teams.size() > kMaxRetrosheetTeams || leagues.size() > kMaxRetrosheetLeagues) return false;
    }
    return static_cast<std::int32_t>(teams.size()) == world().getLong(corvane::core::winNumTeamsInLeague) &&
           static_cast<std::int32_t>(leagues.size()) == world().getLong(corvane::core::winNumLeagues);
}

bool sameTeamStructure(dao::Database* hist, std::int32_t year1, std::int32_t year2) {
    if (year1 == year2) return true;
    if (!hist) return false;
    const auto chain = [&](std::int32_t year) {
        std::string text;
        auto rs = hist->OpenRecordset("SELECT lgID, TeamID, DivID FROM Teams WHERE yearID = ? ORDER BY lgID, TeamID, DivID",
                                      dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(year)});
        for (; !rs->IsEOF(); rs->MoveNext()) text += rs->getValue(0).toText() + "_" + rs->getValue(1).toText() + "_";
        return upper(text);
    };
    return chain(year1) == chain(year2);
}

bool teamsAreRealClubsOf(dao::Database& hist, std::int32_t year) {
    std::vector<std::string> real, ours;
    auto rs = hist.OpenRecordset("SELECT TeamID FROM Teams WHERE yearID = ? ORDER BY TeamID", dao::dbOpenSnapshot,
                                 dao::dbReadOnly, {Variant(year)});
    for (; !rs->IsEOF(); rs->MoveNext()) real.push_back(upper(rs->getValue(0).toText()));
    auto teams = core::openAssocRecordset("SELECT ForceLahman FROM Team ORDER BY ForceLahman", dao::dbOpenSnapshot,
                                                dao::dbReadOnly);
    for (; !teams->IsEOF(); teams->MoveNext()) ours.push_back(upper(teams->getValue(0).toText()));
    std::sort(real.begin(), real.end());
    std::sort(ours.begin(), ours.end());
    return !real.empty() && real == ours;
}

bool hasRetrosheetCodes(dao::Database& hist) {
    try {
        hist.OpenRecordset("SELECT TeamIDRetro FROM Teams WHERE 0 = 1", dao::dbOpenSnapshot, dao::dbReadOnly)->Close();
        return true;
    } catch (const dao::Error&) {
        return false;
    }
}

std::size_t importRetrosheetSchedule(dao::Database& hist, const std::string& path) {
    const std::vector<std::string> lines = readScheduleLines(path);
    const std::int32_t year = world().getLong(corvane::core::winCurrentYear);
    dao::Database& db = assoc();
    std::map<std::string, std::int32_t> teamOfCode;
    const auto mapCode = [&](const std::string& code) {
        const std::string key = upper(code);
        if (auto it = teamOfCode.find(key); it != teamOfCode.end()) return it->second;
        auto real = hist.OpenRecordset("SELECT TeamID FROM Teams WHERE TeamIDRetro = ? AND yearID = ?", dao::dbOpenSnapshot,
                                       dao::dbReadOnly, {Variant(code), Variant(year)});
        if (real->IsEOF()) refuse("The club code " + code + " names no club of " + std::to_string(year) + ".");
        const std::string lahman = real->getValue(0).toText();
        auto team = db.OpenRecordset("SELECT TeamID FROM Team WHERE ForceLahman = ?", dao::dbOpenSnapshot, dao::dbReadOnly,
                                     {Variant(lahman)});
        if (team->IsEOF()) refuse("No team of the association stands for " + lahman + ".");
        return teamOfCode[key] = team->getValue(0).toLong();
    };

    dao::Transaction tx(db);
    db.Execute("DELETE FROM Games");
    std::int32_t firstMonth = 0, firstDay = 0, fileYear = 0;
    std::set<std::tuple<std::string, std::string, std::int32_t, std::int32_t>> seen;
    std::size_t games = 0;
    for (std::string line : lines) {
        if (line.find(',') == std::string::npos) continue;
        line.erase(std::remove(line.begin(), line.end(), '"'), line.end());
        const auto fields = split(line, ',');
        const std::string& date = fields[0];
        std::int32_t y = 0, m = 0, d = 0;
        if (fields.size() < 7 || date.size() != 8 || !std::all_of(date.begin(), date.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            !wholeField(date.substr(0, 4), y) || !wholeField(date.substr(4, 2), m) || !wholeField(date.substr(6, 2), d)) {
            refuse("A line is damaged: " + line);
        }
        if (fileYear == 0) fileYear = y;
        if (y != fileYear || m < 1 || m > 12 || d < 1 || d > 31) refuse("A game lies outside the season: " + line);
        // 31 February is a damaged line, not 3 March.
        if (d > Date::daysInMonth(y, m)) refuse("A game's date is no day of the calendar: " + line);
        const Date when{y, m, d};
        const std::int32_t vis = mapCode(fields[3]);
        const std::int32_t home = mapCode(fields[6]);
        if (vis == home) refuse("A club plays itself: " + line);
        // The same game twice (a double-header's games carry their numbers).
        if (!seen.emplace(date, fields[1], vis, home).second) refuse("A game is listed twice: " + line);
        checkGameCount(++games);
        addGame(db, games, vis, home, when.month, when.day);
        if (games == 1) firstMonth = when.month, firstDay = when.day;
    }
    if (games == 0) refuse("The file holds no games.");
    season::setCurrentDate(firstMonth, firstDay, false);
    tx.commit();
    world().WorldInfoData(corvane::core::winScheduleFile, Variant(path));
    updateNumGamesFromSchedule();
    return games;
}

// ---- The other game's custom schedules ----

OOTPCheck checkOOTPFile(const std::string& path) {
    OOTPCheck check;
    bool header = false, broken = false;
    std::set<std::int32_t> teams;
    std::size_t number = 0;
    for (const std::string& line : readScheduleLines(path)) {
        ++number;
        if (trim(line).empty()) continue;
        if (line[0] == '#') {
            header = true;
            continue;
        }
        if (line.find(',') == std::string::npos) continue;
        const auto fields = split(line, ',');
        if (fields.size() >= 4 && header) check.valid = true;
        const std::int32_t day = dayNumberOf(fields[0]);
        // Headings come before the games: a line without a day among them is damage.
        if (day == 0 && teams.empty()) continue;
        std::int32_t vis = 0, home = 0;
        if (day <= 0 || fields.size() < 3 || !wholeField(fields[1], vis) || !wholeField(fields[2], home) || vis < 1 ||
            home < 1 || vis > kMaxOOTPTeam || home > kMaxOOTPTeam || vis == home) {
            if (!broken) check.problem = "line " + std::to_string(number) + " is no game of a season (" + line + ").";
            broken = true;
            continue;
        }
        teams.insert(vis);
        teams.insert(home);
        if (vis == 1 || home == 1) ++check.teamOneGames;
    }
    if (!check.valid && check.problem.empty()) check.problem = "it has no game line of four fields after a line that begins with #.";
    if (broken) check.valid = false;
    check.teams = static_cast<std::int32_t>(teams.size());
    const std::int32_t clubs = clubCount();
    for (const std::int32_t team : teams) {
        if (!isClub(team, clubs)) {
            check.strangeTeam = team;
            break;
        }
    }
    return check;
}

std::int32_t lastSundayOfMonth(std::int32_t year, std::int32_t month) {
    for (std::int32_t day = Date::daysInMonth(year, month); day >= 1; --day) {
        // Day serial 0, 30 December 1899, was a Saturday.
        if ((core::toDaySerial(Date{year, month, day}) + 6) % 7 == 0) return day;
    }
    return 1;
}

std::size_t importOOTPSchedule(const std::string& path, const Date& start) {
    const std::vector<std::string> lines = readScheduleLines(path);
    const std::int32_t clubs = clubCount();
    dao::Database& db = assoc();
    dao::Transaction tx(db);
    Date current = start;
    db.Execute("DELETE FROM Games");
    std::int32_t previous = 0;
    std::size_t games = 0;
    for (const std::string& line : lines) {
        if (trim(line).empty() || line[0] == '#' || line.find(',') == std::string::npos) continue;
        const auto fields = split(line, ',');
        const std::int32_t dayNumber = dayNumberOf(fields[0]);
        // Lines without a day number before the games are no games (a header without "#").
        if (dayNumber == 0 && games == 0) continue;
        if (dayNumber == 0) refuse("A line among the games has no day number: " + line);
        if (dayNumber < 0) refuse("The day number of a line is none a season has: " + line);
        std::int32_t vis = 0, home = 0;
        if (fields.size() < 3 || !wholeField(fields[1], vis) || !wholeField(fields[2], home)) refuse("A line is damaged: " + line);
        for (const std::int32_t team : {vis, home}) {
            if (!isClub(team, clubs)) {
                refuse("Team " + std::to_string(team) + " is no club of the association (its clubs are 1 to " +
                       std::to_string(clubs) + "): " + line);
            }
        }
        if (vis == home) refuse("A club plays itself: " + line);
        if (previous != 0 && dayNumber < previous) refuse("The day numbers go back from " + std::to_string(previous) + " to " +
                                                          std::to_string(dayNumber) + ".");
        if (previous != 0 && dayNumber != previous) current = core::addDays(current, dayNumber - previous);
        if (current.year != start.year) refuse("Day " + std::to_string(dayNumber) + " falls after the end of the year.");
        checkGameCount(++games);
        addGame(db, games, vis, home, current.month, current.day);
        previous = dayNumber;
    }
    if (games == 0) refuse("The file holds no games.");
    if (!equalGamesPerClub(db, clubs)) refuse("The clubs of the file play unequal numbers of games.");
    season::setCurrentDate(start.month, start.day, false);
    tx.commit();
    world().loadAssociationSettings(nullptr, 0, 0);
    updateNumGamesFromSchedule();
    return games;
}

// ---- The year's real schedule ----

std::string realScheduleFile(std::int32_t year) {
    const std::string name = std::to_string(year) + "SKED.TXT";
    for (const std::string& folder :
         {core::homePath("\\mods\\retrosheet"), core::programPath("\\mods\\retrosheet")}) {
        // The name in any letter case, as the user unpacked the file.
        const auto files = os::listFiles(folder, name);
        if (!files.empty()) return (fs::path(folder) / files.front()).string();
    }
    return {};
}

// ---- Schedule definition files ----

void exportScheduleDefinition(const std::string& path) {
    using corvane::core::winNumDivisions;
    using corvane::core::winNumLeagues;
    const std::string separator = "; " + std::string(58, '-');
    std::string out;
    const auto put = [&](const std::string& line) { out += line + "\r\n"; };
    put("FORMAT=" + std::to_string(world().getLong(corvane::core::winAssnConfig)));
    put("; DO NOT EDIT THE LINE ABOVE, IT DENOTES THE ASSOCIATION CONFIGURATION!");
    put("; Corvane Schedule Export File: " + world().WorldInfoData(corvane::core::winWorldName).toText());
    put("; Format of each line: GameID,VisTeamID,HomeTeamID,Month,Day");
    put(";   Note: lines preceeded by a ; are treated as comments and will not be processed.");
    put(";   ALL lines except the schedule data lines should start with a ;");
    put(separator);
    put(";");
    put("; This Association's Team ID's:");
    put(separator);
    const std::int32_t leagues = world().getLong(winNumLeagues);
    const std::int32_t divisions = world().getLong(winNumDivisions);
    const auto nameOf = [](const std::string& sql, std::int32_t id) {
        auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(id)});
        return rs->IsEOF() ? std::string() : rs->getValue(0).toText();
    };
    for (std::int32_t league = 1; league <= leagues; ++league) {
        put("; League: " + nameOf("SELECT LeagueName FROM League WHERE LeagueID = ?", league));
        for (std::int32_t k = 1; k <= divisions; ++k) {
            const std::int32_t division = (league - 1) * divisions + k;
            put("; Division: " + nameOf("SELECT DivisionName FROM Division WHERE DivisionID = ?", division));
            auto teams = core::openAssocRecordset(
                "SELECT TeamID FROM Team WHERE LeagueID = ? AND DivisionID = ? ORDER BY TeamID", dao::dbOpenSnapshot,
                dao::dbReadOnly, {Variant(league), Variant(division)});
            for (; !teams->IsEOF(); teams->MoveNext()) {
                const std::int32_t team = teams->getValue(0).toLong();
                put("; (" + std::to_string(team) + ") = " + records::team_getTeamNameByID(team));
            }
        }
    }
    put("; Schedule Data stars here");
    put(separator);
    auto games = core::openAssocRecordset(
        "SELECT GamesID, VisTeamID, HomeTeamID, GameMonth, GameDay FROM Games ORDER BY GamesID", dao::dbOpenSnapshot,
        dao::dbReadOnly | dao::dbForwardOnly);
    for (; !games->IsEOF(); games->MoveNext()) {
        std::string row;
        for (int i = 0; i < 5; ++i) row += (i ? "," : "") + std::to_string(games->getValue(i).toLongOrZero());
        put(row);
    }
    put("; End of schedule");
    // Written beside the target and renamed, so a failed write leaves no half file.
    const std::string temp = path + ".part";
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        file << out;
        file.close();
        if (!file) {
            std::error_code ec;
            fs::remove(temp, ec);
            refuse("The file " + path + " cannot be written.");
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        refuse("The file " + path + " cannot be written.");
    }
}

DefinitionImport importScheduleDefinition(const std::string& path) {
    using Result = DefinitionImport::Result;
    DefinitionImport outcome;
    const std::vector<std::string> lines = readScheduleLines(path);
    const auto bad = [&](const std::string& why) {
        outcome.problem = why;
        return outcome;
    };
    if (lines.size() < 2) return bad("it holds no schedule.");
    std::size_t formatLine = lines.size();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string t = trim(lines[i]);
        if (lines[i].size() >= 8 && (t.empty() || t[0] != ';') && upper(lines[i]).find("FORMAT=") != std::string::npos) {
            formatLine = i;
            break;
        }
    }
    if (formatLine == lines.size()) return bad("it has no FORMAT= line.");
    const auto pieces = split(lines[formatLine], '=');
    const std::string number = trim(pieces[1]);
    std::int32_t configuration = 0;
    for (char c : number) {
        if (c < '0' || c > '9' || configuration > 100000) break;
        configuration = configuration * 10 + (c - '0');
    }
    if (configuration != world().getLong(corvane::core::winAssnConfig)) {
        outcome.result = Result::OtherConfiguration;
        return bad("its configuration " + number + " is not the association's (" +
                   std::to_string(world().getLong(corvane::core::winAssnConfig)) + ").");
    }
    const std::int32_t year = world().getLong(corvane::core::winCurrentYear);
    const std::int32_t teams = clubCount();
    dao::Database& db = assoc();
    dao::Transaction tx(db);
    db.Execute("DELETE FROM Games");
    std::int32_t firstMonth = 0, firstDay = 0;
    std::size_t games = 0;
    for (std::size_t i = formatLine + 1; i < lines.size(); ++i) {
        const std::string line = trim(lines[i]);
        if (line.empty() || line[0] == ';' || line.find(',') == std::string::npos) continue;
        const auto fields = split(line, ',');
        std::int32_t v[5] = {};
        bool ok = fields.size() == 5;
        for (std::size_t f = 0; ok && f < 5; ++f) ok = wholeField(fields[f], v[f]);
        // Teams of the association on days of its calendar.
        ok = ok && isClub(v[1], teams) && isClub(v[2], teams) && v[1] != v[2] && v[3] >= 1 && v[3] <= 12 &&
             v[4] >= 1 && v[4] <= Date::daysInMonth(year, v[3]);
        if (!ok) return bad("line " + std::to_string(i + 1) + " is no game of the association's clubs (" + line + ").");
        if (++games >= kMaxScheduleGames) return bad("it holds more games than any season has.");
        addGame(db, games, v[1], v[2], v[3], v[4]);
        if (games == 1) firstMonth = v[3], firstDay = v[4];
    }
    // No games would leave the association without a season.
    if (games == 0) return bad("it holds no games.");
    const auto perClub = equalGamesPerClub(db, teams);
    if (!perClub) {
        outcome.result = Result::UnequalGames;
        return bad("its clubs play unequal numbers of games.");
    }
    outcome.gamesPerTeam = *perClub;
    season::setCurrentDate(firstMonth, firstDay, false);
    tx.commit();
    updateNumGamesFromSchedule();
    outcome.result = Result::Imported;
    return outcome;
}

std::string definitionImportMessage(const DefinitionImport& outcome) {
    switch (outcome.result) {
        case DefinitionImport::Result::Imported:
            return "Schedule Import Complete.  Number of games per team is: " + std::to_string(outcome.gamesPerTeam);
        case DefinitionImport::Result::OtherConfiguration:
            return "This schedule is not compatible with the current association's configuration.";
        case DefinitionImport::Result::UnequalGames:
            return "Error importing schedule.  Please check that each team plays an equal amount of games.";
        case DefinitionImport::Result::BadFormat:
            break;
    }
    return "Error importing schedule.  Please check that the file is in the correct format";
}

}  // namespace corvane::historical
