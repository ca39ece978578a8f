// What season end calls of subsystems above it (the pop-up windows of the
// history views and report windows, the almanac, the news) and the hooks it
// installs for the layers below. The ledger, the finances, the front office
// and the historical players lie below it and are called directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::season {

// A single-season record the season set or tied, in words; the records
// window makes its lines.
struct BrokenRecord {
    enum class Kind { Initial, New, Tie };
    Kind kind = Kind::Initial;
    bool firstSeason = false;  // the association's first season: every record is its first
    std::int32_t playerID = 0;
    std::string player;    // his name
    std::string position;  // his position's abbreviation
    std::string team;      // his club's name; empty for none
    std::string category;  // the record's name
    std::string value;     // the record, as the statistic is shown
    // Who held it before (a new record) or holds it too (a tie): name and value.
    std::vector<std::pair<std::string, std::string>> holders;
};

struct SeasonEndServices {
    // CKVSNGenerator.postAllStarSelections, once the year's selections are stored.
    std::function<void()> postAllStarSelections;
    // CRetirementsHTMLHandler.init, CHallOfFameHTMLHandler.init(year),
    // CBrokenRecords.init(the records).
    std::function<void(const std::vector<std::int32_t>& players)> showRetirements;
    std::function<void(std::int32_t year)> showHallOfFame;
    std::function<void(const std::vector<BrokenRecord>& records)> showBrokenRecords;
    // CReNegotiate.considerExtensions(season number, progress).
    std::function<void(std::int32_t seasonNumber, corvane::core::IProgessInfo* progress)> considerExtensions;
    // historical::isWithRealTeamNextYear(player, team, year) of the historical
    // player data; empty: nobody is kept for his real club.
    std::function<bool(std::int32_t playerID, std::int32_t teamID, std::int32_t year)> isWithRealTeamNextYear;
    // ui::refreshBrowser without yielding, after each team of the extensions.
    std::function<void()> refreshBrowser;
    // CAlmanacGenerator.init(rebuild all) with its progress texts.
    std::function<void(bool rebuildAll, const std::function<void(const std::string&)>& status)> updateAlmanac;
    // CStandingsHTMLGen.writeStandings of the current season, compact, in a
    // scratch page; empty: a plain table of each division.
    std::function<std::string()> compactStandingsHTML;
};

SeasonEndServices& seasonEndServices();

// Sets the hooks of the daily cycle, the auto-player and the core's season
// state that wait for season end.
void installSeasonEndHooks();

}  // namespace corvane::season
