// The site as a whole: its folder and fixed files, the run and its order,
// the page frame, the file names and links, the logos, photos and marker.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "core/kill_points.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/os/files.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/pictures.h"

namespace corvane::almanac {

namespace fs = std::filesystem;
using namespace corvane::core;

namespace {

// Each row is a page's file name and its label. writeTabBar numbers the rows from 1 and runs its
// loop to a fixed 7, so a row added here shows up only when that bound is raised as well, and
// reordering the rows shifts the activeTab numbers that pages pass.
constexpr const char* kTabs[][2] = {{"index.html", "Home"},     {"teams.html", "Teams"},
                                    {"players.html", "Players"}, {"seasons.html", "Seasons"},
                                    {"leaders.html", "Leaders"}, {"awards.html", "Awards"},
                                    {"hof.html", "Hall of Fame"}};

// The error of a folder the run cannot write.
constexpr int kFolderNotWritable = 75;

// The stamp of the last finished run: what its pages were made from, then
// the site's files as it left them.
constexpr const char* kStampFile = "stamp.dat";
// What the last finished run's pages of older seasons showed of today's players and clubs.
constexpr const char* kShownFile = "shown.dat";

// The files every generator writes again before its run, whose times say
// nothing of the pages.
bool rewrittenEachRun(const std::string& relative) {
    // The style sheets and pictures named here are the ones the constructor copies through
    // copyFixed. A file copied there but not named here could show a new time in siteListing, and
    // siteStandsAsWritten would then refuse a site whose pages are unchanged. The three .dat files
    // are the run's own records.
    return relative == kStampFile || relative == kShownFile || relative == "cookie.dat" || relative == "almanac.css" ||
           relative == "almanac_print.css" || relative == "tableft.svg" || relative == "tabright.svg" ||
           relative == "photos/nophoto.svg";
}

// A file's size and the hash of its bytes ("-" when there is none).
std::string contentStamp(const fs::path& file) {
    // A file that cannot be opened gives "-", while an empty one gives "0 0", so a log file that
    // appears or disappears changes the stamp even when it holds nothing.
    std::ifstream in(file, std::ios::binary);
    if (!in) return "-";
    // Reading in blocks of 1 MiB keeps the memory use fixed, however large the association file
    // is.
    std::string block(1 << 20, '\0');
    std::size_t hash = 0, size = 0;
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last block is usually short and sets the stream's fail bit, yet its bytes count:
        // gcount tells how many arrived. A file whose size is an exact multiple of the block ends
        // with a read of 0 bytes, which leaves the loop.
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got == 0) break;
        size += got;
        // Multiplying the running hash before mixing in the next block makes the order of blocks
        // matter, so two blocks that change places give another hash. The unsigned overflow wraps,
        // which is well defined.
        hash = hash * 1099511628211ULL ^ std::hash<std::string_view>{}(std::string_view(block.data(), got));
    }
    return std::to_string(size) + " " + std::to_string(hash);
}

std::string esc(const std::string& s) { return records::escapeHtml(s); }

// The program itself: another build may write other pages.
std::string programStamp() {
    std::error_code ec;
    // On Linux this link names the running executable. Where it cannot be read the stamp is empty,
    // and the other parts of the data stamp decide alone.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    const auto size = fs::file_size(exe, ec);
    const auto time = fs::last_write_time(exe, ec).time_since_epoch().count();
    return exe.string() + " " + std::to_string(size) + " " + std::to_string(time) + "\n";
}

// The text goes into the page footer and is also the first line of dataStamp. A site finished
// yesterday therefore does not match today's stamp, and the run goes ahead even when the data is
// the same.
std::string todayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[64];
    std::strftime(buf, sizeof buf, "%A, %B %d, %Y", &local);
    return buf;
}

// Copies one of the program's fixed files into the site. A missing source or a failed copy is
// passed over in silence, since pages can be written without a style sheet or a picture.
void copyFixed(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::exists(from, ec)) return;
    try {
        corvane::os::copyFile(from, to);
    } catch (const corvane::Error&) {
        // The site goes without it.
    }
}

}  // namespace

// Prepares the folder before any run: makes it and its subfolders, then brings in the fixed files.
// Errors of the single calls are ignored, because the test of the root afterwards decides whether
// there is a folder to work in.
CAlmanacGenerator::CAlmanacGenerator() : folder_(core::almanacFolder()) {
    const fs::path root(folder_);
    const fs::path program = fs::path(core::process().programFolder) / "html";
    std::error_code ec;
    fs::create_directories(root, ec);
    for (const char* sub : {"photos", "players", "logos"}) fs::create_directories(root / sub, ec);
    // create_directories also reports through its error code when the folder was there but
    // something else failed, so the state of the root is asked for instead. Whether it can be
    // written is tested later, in init.
    if (!fs::is_directory(root)) {
        throw corvane::Error(kFolderNotWritable, "The almanac folder " + folder_ + " cannot be created.");
    }
    copyFixed(program / "almanac.css", root / "almanac.css");
    copyFixed(program / "almanac_print.css", root / "almanac_print.css");
    // This copy changes both folder and name: playerPhotoTag links to photos/nophoto.svg for a
    // player without a picture of his own.
    copyFixed(program / "images" / "almanac_nophoto.svg", root / "photos" / "nophoto.svg");
    copyFixed(program / "images" / "almanac_tableft.svg", root / "tableft.svg");
    copyFixed(program / "images" / "almanac_tabright.svg", root / "tabright.svg");
}

// Passes a progress text to the listener, if one is set. Without a listener the run is silent.
void CAlmanacGenerator::say(const std::string& text) {
    if (statusMsg) statusMsg(text);
}

// Runs the whole almanac: checks the folder, returns early when nothing has changed, otherwise
// loads the caches, writes the pages in a fixed order and records what was done. With bRebuildAll
// the early return is skipped and no page is kept from the last run.
void CAlmanacGenerator::init(bool bRebuildAll) {
    bRebuildAll_ = bRebuildAll;
    // The work database is opened once per generator; a second init finds the path set and goes on
    // with the same one.
    if (workDbPath_.empty()) openWorkDatabase();
    // A folder that cannot be written fails here, before any page.
    {
        const fs::path probe = fs::path(folder_) / ".write_test";
        std::ofstream out(probe, std::ios::trunc);
        if (!out) throw corvane::Error(kFolderNotWritable, "The almanac folder " + folder_ + " cannot be written.");
        out.close();
        std::error_code ec;
        fs::remove(probe, ec);
    }
    // The date must be set before dataStamp, which builds it into the stamp, and before the pages,
    // whose footer prints it.
    today_ = todayText();
    // This has to be read before writeCookieFile(false) further down sets the marker to 0. A full
    // rebuild takes 0, as if no season had been covered.
    coveredYear_ = bRebuildAll ? 0 : coveredSeason();
    // The stamp is taken before the pages are written and stored after them. If the data changes
    // while the run is going, the stored stamp describes the earlier state, the next run finds a
    // difference and does its work again.
    const std::string stamp = dataStamp();
    // The cheap conditions come first. A coveredYear_ of 0 means the last run was not finished,
    // and an empty stamp means the data could not be identified; in both cases the site is written
    // again.
    if (!bRebuildAll && coveredYear_ > 0 && !stamp.empty() && siteStandsAsWritten(stamp)) {
        say("The almanac is up to date.");
        return;
    }
    {
        std::error_code ec;
        // The old stamp goes before the first page changes. If it stayed, a run broken off early
        // could leave a stamp that still matches the data.
        fs::remove(fs::path(folder_) / kStampFile, ec);
    }
    // Until the run's last page the site is marked unfinished: a run broken
    // off leaves no site that looks complete.
    writeCookieFile(false);
    loadCaches();
    using Step = void (CAlmanacGenerator::*)();
    // Logos and photos come before the pages because playerPhotoTag looks for the photo file on
    // disk while a page is being built: a photo extracted later would be shown as the placeholder.
    const std::pair<const char*, Step> steps[] = {
        {"logos", &CAlmanacGenerator::extractTeamLogos},      {"photos", &CAlmanacGenerator::extractPlayerPhotos},
        {"home page", &CAlmanacGenerator::writeIndexPage},    {"players index", &CAlmanacGenerator::writePlayersIndex},
        {"team pages", &CAlmanacGenerator::writeTeamPages},   {"seasons", &CAlmanacGenerator::writeSeasonsIndex},
        {"leaders", &CAlmanacGenerator::writeLeadersIndex},   {"awards", &CAlmanacGenerator::writeAwardsPage},
        {"hall of fame", &CAlmanacGenerator::writeHallOfFamePage},
        {"player pages", &CAlmanacGenerator::writePlayerPages}};
    // The steps run one after the other in the order of the table. An exception from one leaves
    // init at once, with the marker at 0 and no stamp file, so the next run starts again.
    for (const auto& [name, step] : steps) {
        (this->*step)();
        core::killPoint(std::string("almanac ") + name);
    }
    // Every page's noting ended with its page: what is kept is whole.
    CORVANE_ASSERT(!shownOn_, "the almanac's run ended inside a page");
    // The records are written in order of how much they claim: first what the pages showed, then
    // the marker of a finished run, and last the stamp. The stamp lists the site's files, so no
    // page may be written after it.
    writeShownPages();
    writeCookieFile(true);
    if (!stamp.empty()) writeStampFile(stamp);
}

// Fills the lookup tables that the page writers and link builders share. Each is emptied first, so
// a second run on the same generator sees today's data. The order matters: later parts use the
// players, teams and leagues loaded by earlier ones.
void CAlmanacGenerator::loadCaches() {
    teams_.clear();
    players_.clear();
    leagueNames_.clear();
    leaguesWithDH_.clear();
    pagedPlayers_.clear();
    seasonPages_.clear();
    teamSeasonPages_.clear();
    seasonExists_.clear();
    initialCounts_.clear();
    letterPlayers_.clear();
    leaderSources_.reset();
    totals_.reset();
    auto rs = query("SELECT TeamID, TeamName, NickName, LeagueID, DivisionID, Wins, Losses FROM Team");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        TeamRow t;
        // Names are escaped for HTML once, here, and stay escaped in the caches. The link builders
        // put them into pages as they are; escaping them again would turn "&amp;" into
        // "&amp;amp;".
        t.name = esc(text(rs->get("TeamName")));
        t.nick = esc(text(rs->get("NickName")));
        t.leagueID = whole(rs->get("LeagueID"));
        t.divisionID = whole(rs->get("DivisionID"));
        t.wins = whole(rs->get("Wins"));
        t.losses = whole(rs->get("Losses"));
        teams_[whole(rs->get("TeamID"))] = t;
    }
    rs->Close();
    rs = query("SELECT PlayerID, FirstName, LastName, PrimaryPos, SecondaryPos, Age, PlayerPicID, G, Retired, Bats, "
               "Throws FROM Player");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        PlayerRow p;
        // Columns are read by position, so the numbers must follow the order of the SELECT list
        // above; a column put in the middle moves those after it.
        p.first = esc(text(rs->getValue(1)));
        // The last name is kept unescaped as well, next to the escaped form used in pages.
        p.lastRaw = text(rs->getValue(2));
        p.last = esc(p.lastRaw);
        p.primaryPos = whole(rs->getValue(3));
        p.secondaryPos = whole(rs->getValue(4));
        p.age = whole(rs->getValue(5));
        p.picID = whole(rs->getValue(6));
        p.games = whole(rs->getValue(7));
        p.retired = whole(rs->getValue(8)) != 0;
        p.bats = whole(rs->getValue(9));
        p.throws = whole(rs->getValue(10));
        players_[whole(rs->getValue(0))] = p;
    }
    rs->Close();
    rs = query("SELECT DISTINCT PlayerID FROM CareerTotalsByTeam UNION SELECT DISTINCT PlayerID FROM MinorStats");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = whole(rs->getValue(0));
        // An ID found in the statistics without a row in Player is left out, so playerLink never
        // points to the page of a player who is not in the cache.
        if (players_.count(id)) pagedPlayers_.insert(id);
    }
    rs->Close();
    rs = query("SELECT LeagueID, LeagueName, DH FROM League");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        leagueNames_[whole(rs->getValue(0))] = esc(text(rs->getValue(1)));
        if (whole(rs->getValue(2)) != 0) leaguesWithDH_.insert(whole(rs->getValue(0)));
    }
    rs->Close();
    // The league season pages and team season pages this run writes, so that
    // a link to a page that will not exist is shown as plain text.
    auto& world = core::worldInfo();
    // The loop covers start to last, both included. When the start year lies after lastYear(), as
    // can happen before a first season begins, no league season page is entered.
    const std::int32_t start = world.getLong(winStartYear);
    const std::int32_t last = lastYear();
    for (std::int32_t year = start; year <= last; ++year) {
        if (seasonExists(year)) {
            // A season with results takes its leagues from the history of that year, so a league
            // that has since gone keeps its pages.
            rs = query("SELECT LeagueID FROM LeagueHistory WHERE YearNumber = ?", {year});
            for (; !rs->IsEOF(); rs->MoveNext()) seasonPages_.insert({year, whole(rs->getValue(0))});
            rs->Close();
        } else {
            // Without results for the year there is no history to ask, so the leagues of today
            // stand in.
            for (const auto& [id, name] : leagueNames_) seasonPages_.insert({year, id});
        }
    }
    rs = query("SELECT TeamID, YearNumber FROM SeasonResults");
    for (; !rs->IsEOF(); rs->MoveNext()) teamSeasonPages_.insert({whole(rs->getValue(0)), whole(rs->getValue(1))});
    rs->Close();
    const std::int32_t current = world.getLong(winCurrentYear);
    // The season under way has no rows in SeasonResults yet, so today's clubs are entered for it
    // by hand. After a rollover lastYear() is the year before the current one, the first test
    // fails and the new year gets no team pages.
    if (current <= last && !seasonExists(current)) {
        for (const auto& [id, t] : teams_) teamSeasonPages_.insert({id, current});
    }
    // The digests must be ready before readShownPages, which calls shownToday and compares them
    // with those of the last run.
    digestPlayerPages();
    readShownPages();
}

// Reduces what pages can show of today's data to one number per key, a kind letter and an ID. Two
// runs are compared by these numbers, so a detail shown on a kept page has to be part of some key
// here, or a change to it goes unnoticed.
std::map<CAlmanacGenerator::ShownKey, std::size_t> CAlmanacGenerator::shownToday() {
    std::map<ShownKey, std::size_t> shown;
    // The values are stored in a file and compared by a later run, though std::hash may differ
    // between builds. Key w0 covers this: it includes the program stamp, so a new build counts as
    // changed and no page is kept.
    const std::hash<std::string> hash;
    for (const auto& [id, p] : players_) {
        // Whether the player has a page is part of his name's value, because playerLink writes a
        // link in one case and plain text in the other. The line break between the parts keeps
        // first and last name apart.
        const std::string name = p.first + "\n" + p.last + "\n" + num(pagedPlayers_.count(id));
        shown[{'n', id}] = hash(name);
        // Holds just 1 or 0, so a page that depends on this one test is not written again when a
        // player moves between two other positions.
        shown[{'q', id}] = p.primaryPos == 1;
        // The wider key for pages that show more than the name. It contains the name too, so a
        // page noted with 'p' needs no 'n' key for the same player.
        shown[{'p', id}] = hash(name + " " + num(p.primaryPos) + " " + num(p.secondaryPos) + " " + num(p.bats) + " " +
                                num(p.throws) + " " + num(p.picID));
    }
    for (const auto& [id, t] : teams_) {
        // Wins and losses are left out on purpose of the comparison: they change with play, and
        // including them would mark the club as changed after each game. The division's name is
        // hashed along with its number, so renaming it counts.
        shown[{'t', id}] = hash(t.name + "\n" + t.nick + "\n" + num(t.leagueID) + " " + num(t.divisionID) + " " +
                                records::getDivisionName(t.divisionID));
    }
    for (const auto& [id, name] : leagueNames_) shown[{'l', id}] = hash(name);
    for (const auto& [id, digest] : playerDigests_) shown[{'d', id}] = digest;
    shown[{'g', 0}] = playerPagesDigest_;
    auto& world = core::worldInfo();
    // One value for what concerns the whole site: program, association name, money word, photo
    // setting and game counts. writeNotingShown gives this key to each page it notes, so a change
    // here rules out keeping any of them.
    shown[{'w', 0}] = hash(programStamp() + world.getText(winWorldName) + "\n" + core::settings().moneyUnitWord + "\n" +
                           num(world.getBool(winPhotos)) + " " + num(world.getLong(winNumGames)) + " " +
                           num(world.getLong(winNumGamesPerSeason)));
    return shown;
}

namespace {

// Writes a key as its letter followed by the number: {'p', 123} becomes "p123". readShownPages
// takes it apart again with the first character and atoi on the rest.
std::string shownKeyText(const std::pair<char, std::int32_t>& key) { return key.first + std::to_string(key.second); }

}  // namespace

// Reads the last run's shown.dat and works out which keys have changed since. The file has value
// lines such as "p123 987654" first, then one line per page, "= page p123 w0", naming the keys
// that page used. For a full rebuild the tables are just emptied.
void CAlmanacGenerator::readShownPages() {
    heldShown_.clear();
    pageShown_.clear();
    changedShown_.clear();
    leaguePlayers_.clear();
    if (bRebuildAll_) return;
    // Without the file no page is known to show what it did.
    std::ifstream in(fs::path(folder_) / kShownFile);
    std::map<ShownKey, std::size_t> held;
    bool compared = false;
    // What the pages showed then against what they would show now, once the
    // held values (the file's first lines) are read.
    const auto compare = [&] {
        compared = true;
        const auto now = shownToday();
        // A key counts as changed when it is gone or its value differs. If the file says "n7 11"
        // and today gives 12, n7 is entered, and each held page that names n7 must be written
        // again.
        for (const auto& [key, value] : held) {
            const auto at = now.find(key);
            if (at == now.end() || at->second != value) changedShown_.insert(key);
        }
        // A man the last run did not know may stand on its pages as plain text.
        for (const auto& [key, value] : now)
            if (!held.count(key)) changedShown_.insert(key);
    };
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        // The "=" lines come after the values, so the first one is the sign that the held values
        // are complete and can be compared.
        if (word == "=") {
            // Every page shows the association: when it changed, the pages
            // need not be read.
            if (!compared) compare();
            // Leaving here keeps heldShown_ empty, which the test below turns into a full rebuild.
            if (changedShown_.count({'w', 0})) break;
            std::string page;
            words >> page;
            Shown& keys = heldShown_[page];
            while (words >> word) keys.insert({word[0], std::atoi(word.c_str() + 1)});
        } else if (word.size() > 1) {
            // The key is the first word of the line and its value the second; lines of a single
            // character are passed over.
            words >> held[{word[0], std::atoi(word.c_str() + 1)}];
        }
    }
    // Reached with no comparison made when the file is missing or names no page. The held values
    // may then be empty, and today's keys are entered as changed.
    if (!compared) compare();
    // A run that can keep no page (the program or a setting every page
    // shows changed, or no page is held) is a whole build, at a whole
    // build's cost.
    const bool keepsAny = std::any_of(heldShown_.begin(), heldShown_.end(),
                                      [&](const auto& page) { return pageCanBeKept(page.first, page.second); });
    // Setting bRebuildAll_ here affects the rest of this run, not just the reading. coveredYear_
    // keeps the value init gave it.
    if (!keepsAny) {
        bRebuildAll_ = true;
        heldShown_.clear();
        changedShown_.clear();
    }
}

// A page may stay when none of the keys it showed has changed and its file is still there. The
// keys are checked first, as they are in memory and the file needs a look at the disk.
bool CAlmanacGenerator::pageCanBeKept(const std::string& fileName, const Shown& shown) const {
    for (const ShownKey& key : shown)
        if (changedShown_.count(key)) return false;
    return fileInFolder(fileName);
}

// Tells a page writer whether it can skip a page of an older season. A page the last run did not
// note is answered with false, so it is written.
bool CAlmanacGenerator::pageShowsWhatItDid(const std::string& fileName) {
    const auto at = heldShown_.find(fileName);
    if (at == heldShown_.end() || !pageCanBeKept(fileName, at->second)) return false;
    // The keys are carried over to this run's notes. Without this, writeShownPages would leave the
    // kept page out of the file and the next run would write it again for no reason.
    pageShown_[fileName] = at->second;
    return true;
}

// Runs write() while the lookups note into a local set which players, clubs and leagues they were
// asked for, then files that set under the page's name. The given players are entered beforehand
// under the given kind, whether or not write() asks for them.
void CAlmanacGenerator::writeNotingShown(const std::string& fileName, char kind,
                                         const std::vector<std::int32_t>& players,
                                         const std::function<void()>& write) {
    // One page at a time: a page written inside another would end the outer one's noting.
    CORVANE_ASSERT(!shownOn_, "page " + fileName + " written while another page is noting what it shows");
    Shown shown{{'w', 0}};
    for (std::int32_t id : players) shown.insert({kind, id});
    // A league's pages list the clubs of the league as it stands now.
    if (kind != 'p')
        for (const auto& [id, t] : teams_) shown.insert({'t', id});
    shownOn_ = &shown;
    // The destructor takes the pointer back even when write() throws; otherwise it would point to
    // a set that no longer exists, and the next page would fail the assertion above.
    struct Release {
        Shown*& on;
        ~Release() { on = nullptr; }
    } release{shownOn_};
    write();
    // Reached only when write() returned normally, so a page that failed is not recorded as
    // showing anything.
    pageShown_[fileName] = std::move(shown);
}

// The IDs of players with a line for this club in this year. An ID comes once per row found, so it
// can repeat; the set in writeNotingShown takes each key once.
std::vector<std::int32_t> CAlmanacGenerator::playersOfLines(std::int32_t teamID, std::int32_t year) {
    std::vector<std::int32_t> ids;
    const auto read = [&](Rows rs) {
        for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(whole(rs->getValue(0)));
        rs->Close();
    };
    read(query("SELECT PlayerID FROM CareerTotalsByTeam WHERE TeamID = ? AND YearNumber = ?", {teamID, year}));
    return ids;
}

// The IDs of a league's players in a year, from both statistics tables; UNION drops duplicates.
// The list is kept per league and year, so several pages of one season share a single query.
// Membership goes by the league a club is in today, as Team holds it.
std::vector<std::int32_t> CAlmanacGenerator::playersOfLeague(std::int32_t leagueID, std::int32_t year) {
    const auto at = leaguePlayers_.find({leagueID, year});
    if (at != leaguePlayers_.end()) return at->second;
    std::vector<std::int32_t>& ids = leaguePlayers_[{leagueID, year}];
    // PlayerAccum is asked with the season's number counted from 1, CareerTotalsByTeam with the
    // calendar year. With a start year of 1990, the year 1995 becomes 1995 - 1990 + 1 = 6 for the
    // first and stays 1995 for the second.
    auto rs = query("SELECT PlayerID FROM PlayerAccum WHERE YearNumber = ? AND TeamID IN (SELECT TeamID FROM Team WHERE "
                    "LeagueID = ?) UNION SELECT PlayerID FROM CareerTotalsByTeam WHERE YearNumber = ? AND TeamID IN "
                    "(SELECT TeamID FROM Team WHERE LeagueID = ?)",
                    {year - core::worldInfo().getLong(winStartYear) + 1, leagueID, year, leagueID});
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(whole(rs->getValue(0)));
    rs->Close();
    return ids;
}

// Writes the file that readShownPages reads in the next run. The values must come before the page
// lines, since the reader compares as soon as it meets the first "=". Keys and page names are
// split at spaces, so neither may contain one.
void CAlmanacGenerator::writeShownPages() {
    const fs::path file = fs::path(folder_) / kShownFile;
    std::ofstream out(file, std::ios::trunc);
    // The values are computed anew at the end of the run, from the caches the pages were written
    // with.
    for (const auto& [key, value] : shownToday()) out << shownKeyText(key) << " " << value << "\n";
    for (const auto& [page, keys] : pageShown_) {
        out << "= " << page;
        for (const ShownKey& key : keys) out << " " << shownKeyText(key);
        out << "\n";
    }
    if (!out) {
        // Without it the next run writes every page of the older seasons again.
        out.close();
        std::error_code ec;
        fs::remove(file, ec);
    }
}

// Looks a player up and notes the wider 'p' key for the page being written. The note comes before
// the search, so a page that asked for an unknown player is also tied to his ID and is written
// again once he exists. playerLink avoids this method to note less.
const CAlmanacGenerator::PlayerRow* CAlmanacGenerator::player(std::int32_t playerID) const {
    noteShown('p', playerID);
    const auto at = players_.find(playerID);
    return at == players_.end() ? nullptr : &at->second;
}

// Looks a club up and notes its key, found or not. Callers must be ready for a null pointer when
// the club is not in Team.
const CAlmanacGenerator::TeamRow* CAlmanacGenerator::team(std::int32_t teamID) const {
    noteShown('t', teamID);
    const auto at = teams_.find(teamID);
    return at == teams_.end() ? nullptr : &at->second;
}

std::string CAlmanacGenerator::teamName(std::int32_t teamID) {
    const TeamRow* t = team(teamID);
    return t ? t->name : std::string();
}

// Gives the league's name, escaped. The result of the second query is kept as well, even when it
// is empty, so an unknown league is asked for once per run.
std::string CAlmanacGenerator::leagueName(std::int32_t leagueID) {
    noteShown('l', leagueID);
    const auto at = leagueNames_.find(leagueID);
    if (at != leagueNames_.end()) return at->second;
    // A league of an earlier season that is no longer in League.
    auto rs = query("SELECT LeagueName FROM LeagueHistory WHERE LeagueID = ? ORDER BY YearNumber DESC", {leagueID});
    const std::string name = rs->IsEOF() ? std::string() : esc(text(rs->getValue(0)));
    rs->Close();
    leagueNames_[leagueID] = name;
    return name;
}

std::string CAlmanacGenerator::positionText(std::int32_t position) {
    // Spaces at both ends of the abbreviation are cut off before it is escaped for the page.
    std::string s = records::getPositionAbbrev(position, false, 0);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return esc(s);
}

// ---------------------------------------------------------------- years

bool CAlmanacGenerator::seasonExists(std::int32_t year) {
    const auto at = seasonExists_.find(year);
    if (at != seasonExists_.end()) return at->second;
    const bool exists = scalar("SELECT COUNT(*) FROM SeasonResults WHERE YearNumber = ?", {year}) > 0;
    seasonExists_[year] = exists;
    return exists;
}

// The newest year the almanac treats as a season. If the current year is 2001 and the state is
// kStateRolledOver, the answer is 2000; from the regular season on it is 2001. In the
// association's very first year the draft states do not set it back, as there are no results for
// the year before.
std::int32_t CAlmanacGenerator::lastYear() {
    auto& world = core::worldInfo();
    const std::int32_t current = world.getLong(winCurrentYear);
    const std::int32_t state = world.getLong(winState);
    // After a rollover the new year is no season yet until it begins: from
    // the amateur draft to the pre-season moves every club stands 0-0.
    const bool notBegun = state == kStateRolledOver ||
                          (state >= assnState::kInitialDraft && state < assnState::kRegularSeason &&
                           seasonExists(current - 1));
    return notBegun ? current - 1 : current;
}

// Turns a number into its English ordinal, and a number of 0 or less into an empty text.
std::string CAlmanacGenerator::ordinalText(std::int32_t n) {
    if (n <= 0) return {};
    const std::int32_t lastTwo = n % 100, last = n % 10;
    const char* suffix = "th";
    // 11, 12 and 13 keep "th" in every hundred, which is why the last two digits are looked at
    // first: 111 gives "111th", while 21 gives "21st" and 102 gives "102nd".
    if (lastTwo < 11 || lastTwo > 13) {
        if (last == 1) suffix = "st";
        else if (last == 2) suffix = "nd";
        else if (last == 3) suffix = "rd";
    }
    return num(n) + suffix;
}

// Builds the picture tag for a player, or nothing when photos are switched off. His own picture is
// used when he has a picture ID and the file is really in the folder; otherwise the placeholder is
// shown, so the page has no broken image.
std::string CAlmanacGenerator::playerPhotoTag(std::int32_t playerID) {
    if (!core::worldInfo().getBool(winPhotos)) return {};
    const PlayerRow* p = player(playerID);
    const bool own = p && p->picID != 0 && fileInFolder("photos/player_" + num(playerID) + ".jpg");
    return std::string("<img style='float:left' alt='' src='") +
           (own ? "photos/player_" + num(playerID) + ".jpg" : std::string("photos/nophoto.svg")) + "'  >";
}

// ---------------------------------------------------------------- marker

void CAlmanacGenerator::writeCookieFile(bool finished) {
    try {
        std::int32_t year = core::worldInfo().getLong(winCurrentYear);
        if (core::worldInfo().getLong(winNumSeasonsCompleted) > 0)
            year = static_cast<std::int32_t>(scalar("SELECT MAX(YearNumber) FROM SeasonResults"));
        if (!finished) year = 0;
        unsigned char bytes[4];
        const auto u = static_cast<std::uint32_t>(year);
        // The lowest byte comes first, whatever the machine's own order: 1998, hexadecimal 07CE,
        // is stored as CE 07 00 00. coveredSeason puts the bytes together in the same order.
        for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
        // Only the first four bytes are the marker's; whatever follows stays.
        const fs::path file = fs::path(folder_) / "cookie.dat";
        // Opening for both reading and writing keeps the existing contents but fails when there is
        // no file, so an empty one is made first.
        if (!fs::exists(file)) std::ofstream(file, std::ios::binary).close();
        std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(0);
        out.write(reinterpret_cast<const char*>(bytes), 4);
    } catch (...) {
        // The marker is only a hint: a run without it is redone next time.
    }
}

// Reads the year back from the marker. A missing file, one shorter than four bytes, or a negative
// value gives 0, the same answer as an unfinished run.
std::int32_t CAlmanacGenerator::coveredSeason() {
    std::ifstream in(fs::path(folder_) / "cookie.dat", std::ios::binary);
    unsigned char bytes[4] = {};
    if (!in || !in.read(reinterpret_cast<char*>(bytes), 4)) return 0;
    std::uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    return std::max(0, static_cast<std::int32_t>(u));
}

// Describes everything the pages are made from in one text: date, money word, program, and the
// size and hash of each data file. Two equal stamps mean that a new run would start from the same
// input.
std::string CAlmanacGenerator::dataStamp() {
    // Without the file the data has no stamp, and every run does its work.
    if (core::session().currentAssociationFile.empty() || !fs::is_regular_file(core::session().currentAssociationFile))
        return {};
    std::string stamp = today_ + "\n" + core::settings().moneyUnitWord + "\n" + programStamp();
    // The association and its history files, with their logs: every write
    // to what a page shows changes their bytes.
    std::vector<fs::path> files{core::session().currentAssociationFile};
    for (std::int32_t n = 0; n <= core::lastHistoryFileIndex(); ++n) {
        const std::string path = core::historyFilePath(n);
        if (!path.empty()) files.emplace_back(path);
    }
    for (const auto& file : files) {
        // SQLite keeps recent writes in a file of the same name with "-wal" added until they are
        // moved into the database. Hashing the database alone would miss those changes.
        fs::path log = file;
        log += "-wal";
        stamp += file.filename().string() + " " + contentStamp(file) + " " + contentStamp(log) + "\n";
    }
    return stamp;
}

// Lists each file of the site with size and time, leaving out those named in rewrittenEachRun. A
// page that was deleted, edited or added by hand changes the text, and the site no longer counts
// as it was written.
std::string CAlmanacGenerator::siteListing() {
    std::vector<std::string> lines;
    std::error_code ec;
    const fs::path root(folder_);
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string relative = it->path().lexically_relative(root).generic_string();
        if (rewrittenEachRun(relative)) continue;
        const auto size = it->file_size(ec);
        const auto time = it->last_write_time(ec).time_since_epoch().count();
        lines.push_back(relative + " " + std::to_string(size) + " " + std::to_string(time) + "\n");
    }
    // The order in which a directory is walked is not fixed. Sorting makes the same files give the
    // same text in two runs.
    std::sort(lines.begin(), lines.end());
    std::string listing;
    for (const auto& line : lines) listing += line;
    return listing;
}

// Compares the stamp file with today's data and with the files now in the folder. Either
// difference gives false, and init then does the full run.
bool CAlmanacGenerator::siteStandsAsWritten(const std::string& stamp) {
    std::ifstream in(fs::path(folder_) / kStampFile, std::ios::binary);
    if (!in) return false;
    std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The site is listed only when the data stands as it was.
    const std::string head = stamp + "--\n";
    // A stamp file shorter than the head compares as different and returns here, so the position
    // used in the next comparison lies within the text.
    if (held.compare(0, head.size(), head) != 0) return false;
    return held.compare(head.size(), std::string::npos, siteListing()) == 0;
}

// Stores the data stamp, the dividing line "--" and the listing of the site, in the exact form
// siteStandsAsWritten compares. The stamp file leaves itself out of the listing, so it can be open
// while the folder is walked.
void CAlmanacGenerator::writeStampFile(const std::string& stamp) {
    const fs::path file = fs::path(folder_) / kStampFile;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << stamp << "--\n" << siteListing();
    if (!out) {
        // Without it the next run only does its work again.
        out.close();
        std::error_code ec;
        fs::remove(file, ec);
    }
}

// A quick answer from the marker alone: it compares seasons and looks at neither the data's
// contents nor the pages. While no season is completed, any finished run is enough. An exception
// counts as not up to date.
bool CAlmanacGenerator::almanacIsUpToDate() {
    try {
        const std::int32_t covered = coveredSeason();
        if (covered <= 0) return false;  // a run that never finished
        if (core::worldInfo().getLong(winNumSeasonsCompleted) <= 0) return true;
        return covered >= scalar("SELECT MAX(YearNumber) FROM SeasonResults");
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------- logos and photos

std::string CAlmanacGenerator::teamLogoFilePath(std::int32_t teamID) const {
    // The place on disk, for writing the logo; teamLogoUrl gives the same file as seen from a page
    // in the site's main folder. The two must name the file alike.
    return folder_ + "/logos/logo_" + num(teamID) + ".svg";
}

std::string CAlmanacGenerator::teamLogoUrl(std::int32_t teamID) { return "logos/logo_" + num(teamID) + ".svg"; }

void CAlmanacGenerator::extractTeamLogos() {
    say("Extracting team logos...");
    for (auto& [id, t] : teams_) {
        // A stored logo is written as it is; a team without one gets the
        // drawn badge of its colours and initials, so every team page and
        // index row shows a logo.
        const std::string stored = records::exportTeamLogo(id, "", folder_ + "/logos/logo_" + num(id) + ".gif");
        if (!stored.empty()) {
            // The image is named without a folder, as the SVG lies beside the GIF in logos.
            const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' "
                                    "xmlns:xlink='http://www.w3.org/1999/xlink' width='96' height='96'>"
                                    "<image width='96' height='96' xlink:href='logo_" +
                                    num(id) + ".gif'/></svg>";
            os::writeTextFile(teamLogoFilePath(id), svg);
        } else {
            os::writeTextFile(teamLogoFilePath(id), records::drawnTeamLogoSvg(id));
        }
        t.hasLogo = true;
    }
}

void CAlmanacGenerator::extractPlayerPhotos() {
    say("Extracting player photos...");
    auto rs = query("SELECT Player.PlayerID FROM Player INNER JOIN PlayerPics ON Player.PlayerPicID = PlayerPics.ID");
    // The IDs are collected and the query closed first, so no result set stays open while the
    // pictures are being extracted.
    std::vector<std::int32_t> ids;
    for (; !rs->IsEOF(); rs->MoveNext()) ids.push_back(whole(rs->getValue(0)));
    rs->Close();
    for (std::int32_t id : ids) {
        const std::string path = folder_ + "/photos/player_" + num(id) + ".jpg";
        // A photo once written is kept, in either mode.
        if (!os::exists(path)) records::extractPlayerPicture(id, path);
    }
}

// ---------------------------------------------------------------- frame

void CAlmanacGenerator::writePageHeader(PageText& sb, const std::string& title, std::int32_t activeTab) {
    sb.appendLine("<!DOCTYPE html>");
    sb.appendLine("<html>");
    sb.appendLine("<head>");
    sb.appendLine("<meta charset='utf-8'>");
    sb.appendLine("<link rel='stylesheet' type='text/css' href='almanac.css' media='screen' />");
    sb.appendLine("<link rel='stylesheet' type='text/css' href='almanac_print.css' media='print'/>");
    sb.appendLine("<title>" + (title.empty() ? records::escapeHtml(core::worldInfo().getText(winWorldName)) +
                                                   " - Almanac"
                                             : title) +
                  "</title>");
    sb.appendLine("</head>");
    sb.appendLine("<body>");
    writeTabBar(sb, activeTab);
    if (!title.empty()) {
        sb.appendLine("<br>");
        sb.appendLine("<div class=pageHead>" + title + "</div>");
        sb.appendLine("<div style='height:8px'>&nbsp;</div>");
    }
}

// Writes the row of tabs and marks one of them. activeTab counts from 1, so 2 marks "Teams", and a
// number outside 1 to 7, such as 0, marks none.
void CAlmanacGenerator::writeTabBar(PageText& sb, std::int32_t activeTab) {
    sb.appendLine("<div id=tabsF>");
    sb.appendLine("<ul>");
    for (int i = 0; i < 7; ++i) {
        sb.appendLine(std::string("<li") + (i + 1 == activeTab ? " class=activeTab" : "") + "><a href='" +
                      kTabs[i][0] + "'><span>" + kTabs[i][1] + "</span></a></li>");
    }
    sb.appendLine("</ul>");
    sb.appendLine("</div>");
    sb.appendLine("<br><br>");
}

// Closes what writePageHeader opened. As the footer carries the date, a page using it reads
// differently on another day, and writePageFile then writes it even when the rest is the same.
void CAlmanacGenerator::writePageFooter(PageText& sb) {
    for (int i = 0; i < 3; ++i) sb.appendLine("<br>");
    sb.appendLine("<div class=footer>");
    sb.appendLine("<div>Last updated " + today_ + "</div>");
    sb.appendLine("</div>");
    sb.appendLine("</body>");
    sb.appendLine("</html>");
}

namespace {

// Whether the file holds exactly `text` followed by `end`.
bool fileHolds(const fs::path& file, const std::string& text, std::string_view end) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    // The sizes are compared first, so a page that grew or shrank is found without reading the
    // file. A missing file sets the error code and counts as different.
    if (ec || size != text.size() + end.size()) return false;
    std::ifstream in(file, std::ios::binary);
    std::string held(size, '\0');
    if (!in.read(held.data(), static_cast<std::streamsize>(size))) return false;
    return held.compare(0, text.size(), text) == 0 && held.compare(text.size(), end.size(), end) == 0;
}

}  // namespace

// Puts a finished page into the site. An empty name is refused, as leagueSeasonFileName returns
// one for an unknown kind and the path would then be the folder itself.
void CAlmanacGenerator::writePageFile(const PageText& sb, const std::string& fileName) {
    if (fileName.empty()) throw corvane::Error(kFolderNotWritable, "An almanac page has no name.");
    // Written beside its place and renamed, so that a run stopped halfway
    // leaves every page whole, old or new.
    const fs::path file = fs::path(folder_) / fileName;
    // A page that reads as it stands is left alone: a write and a rename
    // cost more than the read, the more so with thousands of pages.
    if (fileHolds(file, sb.text(), "\r\n")) return;
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << sb.text() << "\r\n";
        if (!out) throw corvane::Error(kFolderNotWritable, "The almanac page " + file.string() + " cannot be written.");
    }
    std::error_code ec;
    // The temporary file lies in the same folder, so this is a rename within one file system,
    // which on Linux replaces the old page in one step. A reader sees the old page or the new one.
    fs::rename(temp, file, ec);
    if (ec) throw corvane::Error(kFolderNotWritable, "The almanac page " + file.string() + " cannot be written.");
}

// The form with an error code returns false when the path cannot be examined, where the other form
// would throw and end the run.
bool CAlmanacGenerator::fileInFolder(const std::string& fileName) const {
    std::error_code ec;
    return fs::exists(fs::path(folder_) / fileName, ec);
}

// ---------------------------------------------------------------- file names

std::string CAlmanacGenerator::teamFileName(std::int32_t teamID) { return "team_" + num(teamID) + ".html"; }
std::string CAlmanacGenerator::playerFileName(std::int32_t playerID) { return "player_" + num(playerID) + ".html"; }
// Shares the "player_" beginning with the players' own pages: a letter gives player_A.html, an ID
// gives player_12.html. The two stay apart as long as the text passed here is not a number.
std::string CAlmanacGenerator::playerIndexFileName(const std::string& letter) { return "player_" + letter + ".html"; }
std::string CAlmanacGenerator::teamBattingRegisterFileName(std::int32_t teamID) {
    return "team_b_register_" + num(teamID) + ".html";
}
std::string CAlmanacGenerator::teamPitchingRegisterFileName(std::int32_t teamID) {
    return "team_p_register_" + num(teamID) + ".html";
}
std::string CAlmanacGenerator::teamLeadersFileName(std::int32_t teamID) {
    return "team_leader_" + num(teamID) + ".html";
}
std::string CAlmanacGenerator::teamDraftFileName(std::int32_t teamID) { return "team_draft_" + num(teamID) + ".html"; }
std::string CAlmanacGenerator::teamStartersFileName(std::int32_t teamID) {
    return "team_starters_" + num(teamID) + ".html";
}
std::string CAlmanacGenerator::teamRotationsFileName(std::int32_t teamID) {
    return "team_rotations_" + num(teamID) + ".html";
}
// A teamID of 0 stands for the list across all clubs. With field HR and group b that is
// season_leader_b_HR.html, and for club 5 season_leader_team_b_5_HR.html. careerLeaderFileName
// follows the same pattern.
std::string CAlmanacGenerator::seasonLeaderFileName(const std::string& field, const std::string& group,
                                                    std::int32_t teamID) {
    return teamID == 0 ? "season_leader_" + group + "_" + field + ".html"
                       : "season_leader_team_" + group + "_" + num(teamID) + "_" + field + ".html";
}
std::string CAlmanacGenerator::careerLeaderFileName(const std::string& field, const std::string& group,
                                                    std::int32_t teamID) {
    return teamID == 0 ? "career_leader_" + group + "_" + field + ".html"
                       : "career_leader_team_" + group + "_" + num(teamID) + "_" + field + ".html";
}
std::string CAlmanacGenerator::teamSeasonFileName(std::int32_t teamID, std::int32_t year) {
    return "team_" + num(teamID) + "_season_" + num(year) + ".html";
}
// The kind, from 1 to 8, picks the ending, so the order of the table is part of the meaning: kind
// 2 of league 1 in 1998 is lg_1_season_1998_BattingRegister.html. Another kind gives an empty
// name. leagueSeasonLink points to kind 1.
std::string CAlmanacGenerator::leagueSeasonFileName(std::int32_t kind, std::int32_t year, std::int32_t leagueID) {
    static const char* const kEndings[] = {"_StatsAnLeaders.html",     "_BattingRegister.html",
                                           "_PitchingRegister.html",   "_FieldingRegister.html",
                                           "_PositionalLeaderBoards.html", "_Rookies.html",
                                           "_DraftedPlayers.html",     "_Transactions.html"};
    if (kind < 1 || kind > 8) return {};
    return "lg_" + num(leagueID) + "_season_" + num(year) + kEndings[kind - 1];
}

// ---------------------------------------------------------------- links

std::string CAlmanacGenerator::teamLink(std::int32_t teamID, const std::string& style, bool closeLink,
                                        bool showNickname) {
    const TeamRow* t = team(teamID);
    if (!t) return {};
    std::string s = "<a href='" + teamFileName(teamID) + "'" + (style.empty() ? "" : "  style='" + style + "'") + ">";
    s += t->name;
    if (showNickname) s += "&nbsp;" + t->nick;
    if (closeLink) s += "</a>";
    return s;
}

std::string CAlmanacGenerator::teamSeasonNameLink(std::int32_t teamID, std::int32_t year, const std::string& style,
                                                  bool closeLink, bool showNickname) {
    const TeamRow* t = team(teamID);
    if (!t) return {};
    std::string name = t->name + (showNickname ? "&nbsp;" + t->nick : std::string());
    // The pair is looked up among the pages this run accounts for. When it is missing the name
    // comes back as plain text or in a span, with no anchor at all, whatever closeLink says.
    if (!teamSeasonPages_.count({teamID, year})) {
        return style.empty() ? name : "<span style='" + style + "'>" + name + "</span>";
    }
    std::string s = "<a href='" + teamSeasonFileName(teamID, year) + "'" +
                    (style.empty() ? "" : "  style='" + style + "'") + ">" + name;
    if (closeLink) s += "</a>";
    return s;
}

std::string CAlmanacGenerator::playerLink(std::int32_t playerID, const std::string& cssClass, bool lastNameOnly) {
    // A link shows his name alone.
    noteShown('n', playerID);
    // The search goes straight to the table because player() would note the wider 'p' key, and the
    // page would then be written again when, say, the player's position changed, though the link
    // does not show it.
    const auto at = players_.find(playerID);
    if (at == players_.end()) return {};
    const PlayerRow* p = &at->second;
    const std::string name = lastNameOnly ? p->last : p->first + " " + p->last;
    // A player without a line of play has no page: his name stands alone.
    if (!pagedPlayers_.count(playerID)) return name;
    const std::string cls = cssClass.empty() ? "class=standardPlayerLink" : "class='" + cssClass + "'";
    return "<a href='" + playerFileName(playerID) + "' " + cls + ">" + name + "</a>";
}

// Links to the first page of a league's season. The label holds the year, the league's name or
// both, joined by a space that does not break; without a page for that season the label alone is
// returned.
std::string CAlmanacGenerator::leagueSeasonLink(std::int32_t year, std::int32_t leagueID, const std::string& cssClass,
                                                bool showYear, bool showLeagueName) {
    std::string label;
    if (showYear) label = num(year) + (showLeagueName ? "&nbsp;" : "");
    if (showLeagueName) label += leagueName(leagueID);
    if (!seasonPages_.count({year, leagueID})) return label;
    const std::string cls = cssClass.empty() ? "class='standardSeasonLink'" : "class='" + cssClass + "'";
    return "<a href='" + leagueSeasonFileName(1, year, leagueID) + "' " + cls + ">" + label + "</a>";
}

// Like leagueSeasonLink, for a club's season. An unknown club gives a non-breaking space where the
// other link builders return an empty text.
std::string CAlmanacGenerator::teamSeasonLink(std::int32_t year, std::int32_t teamID, const std::string& cssClass,
                                              bool showTeamName, bool showYear, const std::string& style) {
    const TeamRow* t = team(teamID);
    if (!t) return "&nbsp;";
    std::string label;
    if (showYear) label = num(year) + (showTeamName ? " " : "");
    if (showTeamName) label += t->name;
    if (!teamSeasonPages_.count({teamID, year})) return label;
    const std::string cls = cssClass.empty() ? "class='standardSeasonLink'" : "class='" + cssClass + "'";
    return "<a " + (style.empty() ? std::string() : "style='" + style + "'") + " href='" +
           teamSeasonFileName(teamID, year) + "' " + cls + ">" + label + "</a>";
}

// Kind 1 links to the season list; any other kind links to the career list.
std::string CAlmanacGenerator::leaderListLink(std::int32_t kind, const std::string& field, const std::string& group,
                                              std::int32_t teamID) {
    if (kind == 1) return "<a href='" + seasonLeaderFileName(field, group, teamID) + "'>Season</a>";
    return "<a href='" + careerLeaderFileName(field, group, teamID) + "'>Career</a>";
}

// Returns the club's record over all its seasons as "(W-L)" and puts the winning rate into
// pctText.
std::string CAlmanacGenerator::teamRecordText(std::int32_t teamID, std::string& pctText) {
    auto rs = query("SELECT SUM(Wins), SUM(Losses) FROM SeasonResults WHERE TeamID = ?", {teamID});
    long long w = rs->IsEOF() ? 0 : whole(rs->getValue(0));
    long long l = rs->IsEOF() ? 0 : whole(rs->getValue(1));
    rs->Close();
    const long long lastSeason = scalar("SELECT MAX(YearNumber) FROM SeasonResults");
    const bool anySeason = scalar("SELECT COUNT(*) FROM SeasonResults") > 0;
    // The season in progress counts too; before the first rollover the
    // team's record is its only one.
    if (!anySeason || lastSeason < core::worldInfo().getLong(winCurrentYear)) {
        if (const TeamRow* t = team(teamID)) {
            w += t->wins;
            l += t->losses;
        }
    }
    // Testing for wins avoids dividing 0 by 0 for a club that has not played. A club with losses
    // alone gets 0 as well, which is its true rate. For 90-87 it is 90 / 177, about 0.508.
    pctText = rateText(w > 0 ? static_cast<double>(w) / static_cast<double>(w + l) : 0.0);
    return "(" + num(w) + "-" + num(l) + ")";
}

// Counts players by the first letter of the last name. One query fills the counts for all letters
// at the first call, and later calls look them up. The names are counted under capitals and the
// argument is not converted, so the letter must be passed as a capital.
std::int32_t CAlmanacGenerator::countPlayersWithInitial(const std::string& letter) {
    if (initialCounts_.empty()) {
        // This entry keeps the table from staying empty when no player is found, which would
        // repeat the query at each call. It also answers a call with an empty letter with 0.
        initialCounts_[0] = 0;
        auto rs = query("SELECT Player.LastName FROM Player INNER JOIN CareerTotals ON Player.PlayerID = "
                        "CareerTotals.PlayerID WHERE CareerTotals.PlayLevel = 2");
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::string last = text(rs->getValue(0));
            // toupper is defined for the values of unsigned char, and a name beginning with a byte
            // above 127 could be negative as a plain char, hence the cast. Names without a letter
            // are not counted.
            if (!last.empty()) ++initialCounts_[static_cast<char>(std::toupper(static_cast<unsigned char>(last[0])))];
        }
        rs->Close();
    }
    const auto at = initialCounts_.find(letter.empty() ? '\0' : letter[0]);
    return at == initialCounts_.end() ? 0 : at->second;
}

}  // namespace corvane::almanac
