/*
 * Turns one season of the historical Teams table into the league, division and club slots of a new
 * association. init does the work: it picks the structure for the year, deals the season's clubs
 * into slots in query order and then marks cities that clubs share. The getters just read what
 * init left behind, so it has to run first; applyReplayLayout keeps that order and copies the
 * result into the choices. The other functions open the home folder's historical database through
 * the context's shared connection and read a birthplace from it.
 */
#include "historical/conversion/lahman_replay.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "creation/build_sequence.h"
#include "historical/historical_db.h"
#include "league/league_structure.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"

namespace corvane::historical {

using corvane::Variant;

namespace {

// Null and empty both become "", so callers can test with empty() alone.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A string of blanks is handled too: the first erase removes all of it, and in the second npos + 1
// wraps to 0, which is a valid position in an empty string.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

}  // namespace

// Years outside 1900 to 9999 give 0, which init turns into an error. The ranges are not one rising
// series: 1914 and 1915 have their own structure, and 1916 goes back to that of 1913.
std::int32_t CLahmanReplay::getConfigurationForYear(std::int32_t y) {
    using namespace league;
    if (y == 1900) return ac_8Teams_1League_1Div_8PerDiv;
    if ((y >= 1901 && y <= 1913) || (y >= 1916 && y <= 1960)) return 27;
    if (y == 1914 || y == 1915) return 29;
    if (y == 1961) return 28;
    if (y >= 1962 && y <= 1968) return 30;
    if (y >= 1969 && y <= 1976) return 31;
    if (y >= 1977 && y <= 1992) return 32;
    if (y == 1993) return 33;
    if (y >= 1994 && y <= 1997) return 34;
    if (y >= 1998 && y <= 2012) return ac_MajorLeagueCompatible;
    // From 2013 each league has fifteen clubs, five in each division.
    if (y >= 2013 && y <= 9999) return ac_30Teams_2Leagues_3Div_5PerDiv;
    return 0;
}

void CLahmanReplay::init(std::int32_t year) {
    const auto hist = hist_ ? hist_() : nullptr;
    const auto reference = reference_ ? reference_() : nullptr;
    if (!hist) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "Replaying a historical season needs the historical database: run corvane --databank "
                             "DIR with the databank's CSV release first.");
    }
    year_ = year;
    // The names below are filled only while they are empty, so a second init for another year
    // would keep the old ones without this. A missing database throws before this point and leaves
    // the earlier season in place; the errors further down leave no clubs, or just part of them.
    teams_.clear();
    for (auto& n : leagueNames_) n.clear();
    for (auto& l : divisionNames_)
        for (auto& n : l) n.clear();
    const std::int32_t configuration = getConfigurationForYear(year);
    // The sort order decides the slots, because clubs are dealt by count. Divisions come in the
    // order of their codes, so C takes slot 1, E slot 2 and W slot 3.
    auto rs = hist->OpenRecordset("SELECT * FROM Teams WHERE yearID = ? ORDER BY lgID, divID, Rank",
                                   dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(year)});
    if (configuration == 0 || rs->IsEOF()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "The historical database holds no clubs of the season " + std::to_string(year) + ".");
    }
    const std::int32_t leagues = league::getNumLeagues(configuration);
    const std::int32_t divisions = league::getNumDivisions(configuration);
    std::int32_t league = 1, division = 1, placed = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Tested when a further club arrives, not when the last league fills up: the club that
        // takes the final slot moves league past the end, and that is no error.
        if (league > leagues) {
            throw corvane::Error(corvane::err::kInvalidProcedureCall,
                                 "The season " + std::to_string(year) + " has more clubs than its league structure.");
        }
        Placed t;
        t.league = league, t.division = division, t.sequence = ++placed;
        t.teamCode = text(rs->get("teamID"));
        std::string& leagueName = leagueNames_[league - 1];
        // The first club dealt into a league gives it its name, and later clubs leave it alone.
        // Division names work the same way.
        if (leagueName.empty()) leagueName = text(rs->get("lgID"));
        std::string& divisionName = divisionNames_[league - 1][division - 1];
        if (divisionName.empty()) {
            const std::string div = text(rs->get("divID"));
            // For example, league "AL" with division "E" gives "AL East", and a season without
            // division codes gives "Div 1".
            if (div == "E") divisionName = leagueName + " East";
            else if (div == "C") divisionName = leagueName + " Central";
            else if (div == "W") divisionName = leagueName + " West";
            else if (!div.empty()) divisionName = div;
            else divisionName = "Div " + std::to_string(division);
        }
        std::string key = text(rs->get("teamIDlahman45"));
        // From 2005 on, the key MON is looked up as WAS, so TeamMaster answers with the row of
        // that code.
        if (key == "MON" && year >= 2005) key = "WAS";
        if (reference) {
            // A renamed club has a row from each name's first season.
            auto tm = reference->OpenRecordset(
                "SELECT NickName, City FROM TeamMaster WHERE Team = ? AND FromYear <= ? ORDER BY FromYear DESC",
                dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(key), Variant(year)});
            // Only the first row counts: the sort puts the latest FromYear that is not after the
            // season on top. Without a row, or without a reference database, city and nickname
            // stay empty and are filled from the season's name below.
            if (!tm->IsEOF()) {
                t.nickname = text(tm->getValue(0));
                t.city = text(tm->getValue(1));
            }
        }
        const std::string name = text(rs->get("name"));
        // The season's own name says the nickname of its day when it begins
        // with the city (a club's name changed more often than its city).
        if (!t.city.empty() && name.rfind(t.city, 0) == 0) t.nickname = trimmed(name.substr(t.city.size()));
        if (t.city.empty()) t.city = name;
        if (t.nickname.empty()) t.nickname = name;
        teams_.push_back(t);
        // A full division moves on to the next one, and the last division of a league moves on to
        // the next league. The count restarts so that sequence begins at 1 in each division.
        if (placed >= league::getTeamsInDivision(configuration, league, division)) {
            placed = 0;
            if (++division > divisions) division = 1, ++league;
        }
    }
    // Has to wait until all clubs are placed, since it counts each city over the whole list.
    markSharedCities();
}

void CLahmanReplay::markSharedCities() {
    // A marked city no longer matches the others, so the count falls as the loop goes on. Three
    // New York clubs in leagues AL, NL and NL become "New York(A3)", "New York(N)" and plain "New
    // York". Case is ignored in the comparison.
    for (auto& t : teams_) {
        const std::string city = lower(t.city);
        const auto count = std::count_if(teams_.begin(), teams_.end(), [&](const Placed& o) { return lower(o.city) == city; });
        if (count > 1) {
            const std::string& league = leagueNames_[t.league - 1];
            t.city += "(" + league.substr(0, 1) + (count > 2 ? std::to_string(count) : std::string()) + ")";
        }
    }
}

void CLahmanReplay::getReplayTeam(std::int32_t league, std::int32_t division, std::int32_t sequence,
                                  creation::ReplayTeam& team) {
    // A slot without a club leaves team as the caller passed it.
    for (const auto& t : teams_) {
        if (t.league == league && t.division == division && t.sequence == sequence) {
            team.nickname = t.nickname;
            team.city = t.city;
            team.teamCode = t.teamCode;
            return;
        }
    }
}

std::string CLahmanReplay::getLeagueName(std::int32_t league) const {
    // Leagues count from 1; a number outside the array gives "" instead of reading past it.
    return league >= 1 && league <= 3 ? leagueNames_[league - 1] : std::string();
}

std::string CLahmanReplay::getDivisionName(std::int32_t league, std::int32_t division) const {
    return league >= 1 && league <= 3 && division >= 1 && division <= 3 ? divisionNames_[league - 1][division - 1]
                                                                         : std::string();
}

std::shared_ptr<dao::Database> openHistoricalDatabase(const std::filesystem::path& file,
                                                      const std::function<void(const std::string&)>& tell) {
    return core::perContext<HistoricalConnection>().open(file, tell);
}

void closeHistoricalDatabase() { core::perContext<HistoricalConnection>().close(); }

std::shared_ptr<dao::Database> openHomeHistoricalDatabase(core::Answerer& owner) {
    const auto& home = core::process().homeFolder;
    if (home.empty()) return nullptr;
    // The user hears why the first opening takes a while, and waits under
    // the busy message.
    bool busy = false;
    // busy records that the message was shown. The catch below does not leave the function, so the
    // message is also taken down when opening fails halfway.
    auto analyse = [&busy, &owner](const std::string& why) {
        owner.tellFirst(why);
        core::showBusyText("Analyzing data, please wait...");
        busy = true;
    };
    std::shared_ptr<dao::Database> db;
    try {
        db = openHistoricalDatabase(std::filesystem::path(home) / getHistoricalDbFileName(), analyse);
    } catch (const std::exception&) {
        // A damaged file: the program goes on without historical data.
    }
    if (busy) core::hideBusyText();
    return db;
}

std::optional<std::string> historicalBirthplace(const std::string& historicalID) {
    const auto hist = openHomeHistoricalDatabase();
    if (!hist) return std::nullopt;
    auto rs = hist->OpenRecordset("SELECT BirthCity, BirthState, BirthCountry FROM Master WHERE PlayerID = ?",
                                  dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(historicalID)});
    if (rs->IsEOF()) return std::nullopt;
    // A known player with no place on record gives an empty string, which differs from nullopt for
    // an unknown one.
    std::string place = text(rs->getValue(0));
    if (const std::string state = text(rs->getValue(1)); !state.empty()) place += ", " + state;
    if (const std::string country = text(rs->getValue(2)); !country.empty() && country != "USA")
        place += "  " + country;
    return place;
}

void applyReplayLayout(CLahmanReplay& replay, std::int32_t year, creation::NewAssociationChoices& choices) {
    // The slot counts of a configuration depend on the style.
    core::session().gGameStyle = league::kv_game_Historical;
    // Needs the style set above, because it asks for the size of each division. If it throws, the
    // choices are still untouched.
    replay.init(year);
    choices.gameStyle = league::kv_game_Historical;
    choices.configuration = replay.getConfigurationForYear(year);
    choices.startYear = year;
    choices.fictionalPlayers = false;
    choices.seedYear = year;
    // Three is the size of the replay's own name arrays. Leagues and divisions the season does not
    // use are copied as "", which clears names left from an earlier choice.
    for (std::int32_t l = 1; l <= 3 && l <= league::kMaxLeagues; ++l) {
        choices.leagueNames[l - 1] = replay.getLeagueName(l);
        for (std::int32_t d = 1; d <= 3 && d <= league::kMaxDivisions; ++d) {
            choices.divisionNames[l - 1][d - 1] = replay.getDivisionName(l, d);
        }
    }
    // Slots count from 1 in the replay and from 0 in the choices. City and club code are not
    // copied here; getReplayTeam hands them out.
    for (const auto& t : replay.teams()) {
        choices.teams[t.league - 1][t.division - 1][t.sequence - 1].nickname = t.nickname;
    }
}

}  // namespace corvane::historical
