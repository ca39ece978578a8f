// The browsable almanac: a static web site of the association's history,
// written as plain HTML files into the association's almanac folder so that
// any browser can read it without the program. One call of init is one run;
// it writes every page family in a fixed order and the marker file last.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "almanac/almanac_leaders.h"
#include "stats/splits.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::almanac {

using corvane::Variant;

// The text of one page while it is built; written to its file in one step.
class PageText {
public:
    PageText() { text_.reserve(kCapacity); }
    void append(std::string_view s) { text_.append(s); }
    void appendLine(std::string_view s) {
        text_.append(s);
        text_.append("\r\n");
    }
    const std::string& text() const { return text_; }

private:
    static constexpr std::size_t kCapacity = 32766;
    std::string text_;
};

struct Sums;

// The association state once the season rollover has been written.
inline constexpr std::int32_t kStateRolledOver = 100;

class CAlmanacGenerator {
public:
    // Creates the almanac folder, its sub-folders and its fixed files.
    CAlmanacGenerator();
    CAlmanacGenerator(const CAlmanacGenerator&) = delete;
    CAlmanacGenerator& operator=(const CAlmanacGenerator&) = delete;
    // Removes the run's work database, if it made one.
    ~CAlmanacGenerator();

    // One run; rebuildAll rewrites the pages only-what-changed keeps.
    void init(bool bRebuildAll);
    // Whether the site covers the latest completed season; a run that never
    // finished covers none.
    bool almanacIsUpToDate();

    // Progress of a run, raised before each step.
    std::function<void(const std::string& sMsg)> statusMsg;

    static std::string teamFileName(std::int32_t teamID);
    static std::string playerFileName(std::int32_t playerID);
    static std::string playerIndexFileName(const std::string& letter);
    static std::string teamBattingRegisterFileName(std::int32_t teamID);
    static std::string teamPitchingRegisterFileName(std::int32_t teamID);
    static std::string teamLeadersFileName(std::int32_t teamID);
    static std::string teamDraftFileName(std::int32_t teamID);
    static std::string teamStartersFileName(std::int32_t teamID);
    static std::string teamRotationsFileName(std::int32_t teamID);
    static std::string seasonLeaderFileName(const std::string& field, const std::string& group, std::int32_t teamID);
    static std::string careerLeaderFileName(const std::string& field, const std::string& group, std::int32_t teamID);
    static std::string teamSeasonFileName(std::int32_t teamID, std::int32_t year);
    static std::string leagueSeasonFileName(std::int32_t kind, std::int32_t year, std::int32_t leagueID);
    static std::string teamLogoUrl(std::int32_t teamID);
    std::string teamLogoFilePath(std::int32_t teamID) const;

    // Which season pages a run writes: kind 1 is the main page; the other
    // kinds' writers fill their pages, and a tab or link to a kind whose
    // page is not written is shown as plain text.
    static bool seasonKindWritten(std::int32_t kind);

    const std::string& folder() const { return folder_; }

private:
    struct TeamRow {
        std::string name, nick;  // escaped
        std::int32_t leagueID = 0, divisionID = 0, wins = 0, losses = 0;
        bool hasLogo = false;
    };
    struct PlayerRow {
        std::string first, last;  // escaped
        std::string lastRaw;
        std::int32_t primaryPos = 0, secondaryPos = 0, age = 0, picID = 0, games = 0, bats = 0, throws = 0;
        bool retired = false;
    };

    // --- the run and the site (site.cpp)
    void loadCaches();
    void say(const std::string& text);
    void extractTeamLogos();
    void extractPlayerPhotos();
    // The marker: the latest season covered once finished, 0 while a run is under way.
    void writeCookieFile(bool finished);
    void writePageHeader(PageText& sb, const std::string& title, std::int32_t activeTab);
    void writeTabBar(PageText& sb, std::int32_t activeTab);
    void writePageFooter(PageText& sb);
    void writePageFile(const PageText& sb, const std::string& fileName);
    bool fileInFolder(const std::string& fileName) const;

    std::string teamLink(std::int32_t teamID, const std::string& style, bool closeLink, bool showNickname);
    std::string teamSeasonNameLink(std::int32_t teamID, std::int32_t year, const std::string& style, bool closeLink,
                                   bool showNickname);
    std::string playerLink(std::int32_t playerID, const std::string& cssClass, bool lastNameOnly);
    std::string leagueSeasonLink(std::int32_t year, std::int32_t leagueID, const std::string& cssClass,
                                 bool showYear, bool showLeagueName);
    std::string teamSeasonLink(std::int32_t year, std::int32_t teamID, const std::string& cssClass,
                               bool showTeamName, bool showYear, const std::string& style);
    std::string leaderListLink(std::int32_t kind, const std::string& field, const std::string& group,
                               std::int32_t teamID);
    std::string teamRecordText(std::int32_t teamID, std::string& pctText);
    std::int32_t countPlayersWithInitial(const std::string& letter);
    std::string leagueName(std::int32_t leagueID);
    std::string teamName(std::int32_t teamID);
    std::string positionText(std::int32_t position);
    const PlayerRow* player(std::int32_t playerID) const;
    const TeamRow* team(std::int32_t teamID) const;

    // --- completed seasons and years (site.cpp)
    bool seasonExists(std::int32_t year);
    std::int32_t lastYear();
    std::string ordinalText(std::int32_t n);
    std::string playerPhotoTag(std::int32_t playerID);

    // --- home page, indexes, awards, hall of fame, player pages (indexes.cpp)
    void writeIndexPage();
    void writeLeadersIndex();
    void writePlayersIndex();
    void writePlayerIndexLetterPage(const std::string& letter);
    std::string playerYearsText(std::int32_t playerID);
    std::string playerCareerStatsCells(std::int32_t playerID, std::int32_t rowNumber);
    void writeTeamPages();
    void writeTeamIndexRow(PageText& sb, std::int32_t teamID, std::int32_t row);
    void writeSeasonsIndex();
    void writeAwardsPage();
    void writeAwardsIndexTable(PageText& sb);
    std::int32_t latestAwardYear();
    std::string awardStatLine(std::int32_t playerID, std::int32_t year, std::int32_t awardID);
    std::string playerSeasonStatLine(std::int32_t playerID, std::int32_t year);
    void writeHallOfFamePage();
    void writePlayerPages();
    void writePlayerPage(std::int32_t playerID);

    // --- team pages (teams.cpp)
    std::string teamPageHeader(std::int32_t teamID, const std::string& title, std::int32_t activePage,
                               const std::string& headingText, bool showLinks);
    void writeTeamSeasonPages(std::int32_t teamID, std::int32_t year);
    void writeTeamHomePage(std::int32_t teamID);
    void writeTeamBattingRegister(std::int32_t teamID);
    void writeTeamPitchingRegister(std::int32_t teamID);
    void writeTeamRegister(std::int32_t teamID, bool pitching);
    void writeTeamBattingRegisterPlayers(std::int32_t teamID, PageText& sb);
    void writeTeamPitchingRegisterPlayers(std::int32_t teamID, PageText& sb);
    void writeTeamRegisterPlayers(std::int32_t teamID, PageText& sb, bool pitching);
    void getPlayerYearsForTeam(std::int32_t playerID, std::int32_t& numYears, std::int32_t& firstYear,
                               std::int32_t& lastYear, std::int32_t teamID);
    void writeTeamLeadersPage(std::int32_t teamID);
    void writeTeamDraftHistoryPage(std::int32_t teamID);
    void writeTeamStartersPage(std::int32_t teamID);
    void writeTeamRotationsPage(std::int32_t teamID);
    void writePositionalStartersTable(PageText& sb, std::int32_t teamID);
    std::string teamFinishText(std::int32_t teamID, std::int32_t year);
    std::int32_t payrollRank(std::int32_t teamID, std::int32_t year);
    void playoffSeriesResult(std::int32_t teamID, std::int32_t year, std::int32_t& wins, std::int32_t& losses);

    // --- team and player totals of a year (totals.cpp)
    std::string teamBattingAverageText(std::int32_t teamID, std::int32_t year);
    std::string teamOnBaseText(std::int32_t teamID, std::int32_t year);
    std::string teamSluggingText(std::int32_t teamID, std::int32_t year);
    std::string teamEraText(std::int32_t teamID, std::int32_t year);
    std::string associationYearERA(std::int32_t year);
    std::int32_t teamGamesInSeason(std::int32_t teamID, std::int32_t year);
    Sums teamSums(std::int32_t teamID, std::int32_t year, bool pitchingOnly);

    // --- all-time leaders (leaders.cpp)
    void writeBattingLeaders(PageText& sb, std::int32_t teamID);
    void writePitchingLeaders(PageText& sb, std::int32_t teamID);
    void writeLeaders(PageText& sb, std::int32_t teamID, bool pitching);
    std::int32_t battingLeaderQualifier(std::int32_t kind);
    std::int32_t pitchingLeaderQualifier(std::int32_t kind);
    LeaderList leaderList(std::int32_t kind, const std::string& field, bool pitching, std::int32_t teamID);
    void writeLeaderTableHead(PageText& sb, const std::string& listName, const std::string& seasonLegend,
                              const std::string& careerLegend);
    void writeLeaderPage(const LeaderList& list, std::int32_t kind, const std::string& field,
                         const std::vector<std::string>& fields, const std::string& group, std::int32_t teamID);
    std::string leaderPageLinks(const std::vector<std::string>& fields, std::int32_t kind, const std::string& group,
                                std::int32_t teamID);

    // --- season pages (seasons.cpp)
    // All of a year's pages, or only those that show the present: the
    // rookies' and draft picks' careers to date, the players' ages now.
    void writeSeasonPages(std::int32_t year, bool allPages = true);
    void writeSeasonMainPage(std::int32_t year, std::int32_t leagueID);
    void writeSeasonPageHeader(PageText& sb, std::int32_t year, const std::string& title, std::int32_t activeTab,
                               std::int32_t leagueID);
    void writeSeasonStandings(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeSeasonPostSeason(PageText& sb, std::int32_t year);
    std::string playoffRoundName(std::int32_t round);
    void writeAssociationBattingTable(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeAssociationPitchingTable(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeSeasonAwardWinners(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeSeasonPositionAwards(PageText& sb, std::int32_t year, std::int32_t leagueID, std::int32_t first,
                                   std::int32_t last);
    void writeSeasonAllStars(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeSeasonTopSalaries(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writePlayerTeamRow(PageText& sb, std::int32_t row, std::int32_t playerID, std::int32_t year,
                            const std::string& figure);
    std::int32_t leagueCountOfYear(std::int32_t year);
    std::string openAssociationTable(PageText& sb, const std::string& title, const std::string& head, std::int32_t year,
                                     std::int32_t leagueID, std::vector<Variant>& params);
    std::int32_t divisionCountOfYear(std::int32_t year, std::int32_t leagueID);
    std::int32_t teamOfPlayerInYear(std::int32_t playerID, std::int32_t year);
    std::string allStarStatLine(std::int32_t playerID, std::int32_t year);

    // --- the sections the season sub-pages, the team season pages and the
    // player pages are made of (sections.cpp)
    void writeSeasonSubPage(std::int32_t kind, std::int32_t year, std::int32_t leagueID);
    void writeBattingLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writePitchingLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeTeamSeasonSections(PageText& sb, std::int32_t teamID, std::int32_t year);
    void writeDraftedTables(PageText& sb, std::int32_t teamID);
    void writePlayerSections(PageText& sb, std::int32_t playerID, bool pitcher, bool retired);
    void writePlayerBioTable(PageText& sb, std::int32_t playerID);

    // --- the player page body (players.cpp)
    void writeRatings(PageText& sb, std::int32_t playerID, bool pitcher);
    void writeSeasonLines(PageText& sb, std::int32_t playerID, bool pitcher);
    void writeCareerSplits(PageText& sb, std::int32_t playerID);
    std::int32_t seasonsAtLevel(std::int32_t playerID, std::int32_t level);
    struct CareerLine {
        std::int32_t playerID = 0;
        std::vector<std::string> cells;  // the list's own cells
    };
    void writeCareerLineTable(PageText& sb, bool pitching, const std::vector<std::string>& own,
                              const std::vector<CareerLine>& lines);

    // --- the team season page (team_season.cpp)
    void writeTeamSeasonHeader(PageText& sb, std::int32_t teamID, std::int32_t year);
    void writeTeamSeasonTable(PageText& sb, std::int32_t teamID, std::int32_t year, bool pitching);
    std::string placeOrdinalText(std::int32_t place);
    void writeSeasonRegister(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching);

    // --- the season leaderboards (leaderboards.cpp)
    void writeLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching);
    std::string leaderboardQuery(const std::string& column, bool pitching, bool rate, std::int32_t year,
                                 std::int32_t leagueID, std::vector<Variant>& params);

    // --- pages and sections by fielding position (fielding.cpp)
    std::string positionGroupTitle(std::int32_t position);
    std::string positionGamesField(std::int32_t position);
    std::string positionBarLinks(std::int32_t position, bool withPitchers);
    void writeFieldingPositionHead(PageText& sb, std::int32_t position, bool withBar);
    void writePositionBar(PageText& sb, std::int32_t position);
    void writeFieldingRow(PageText& sb, std::int32_t year, dao::Recordset& rs);
    void writeFieldingRegisterPage(std::int32_t year, std::int32_t leagueID);
    std::string positionLeaderboardQuery(std::int32_t year, std::int32_t leagueID, std::vector<Variant>& params);
    void writePositionalLeaderboards(PageText& sb, std::int32_t year, std::int32_t leagueID);
    void writeTeamSeasonFielding(std::int32_t teamID, std::int32_t year, PageText& sb);

    // --- rookies, drafted players and transactions of a season (season_lists.cpp)
    std::string rookieListQuery(std::int32_t year, std::int32_t leagueID, std::vector<Variant>& params);
    void writeRookieTable(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching);
    std::string draftedPlayersQuery(std::int32_t year, std::int32_t leagueID, std::vector<Variant>& params);
    void writeDraftedTable(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching);
    std::string oneForOneTradeText(std::int32_t playerID, std::int32_t targetTeamID, std::int32_t otherPlayerID,
                                   std::int32_t year);
    std::string multiPlayerTradeText(const std::string& dealGUID, std::int32_t sourceTeamID, std::int32_t year);
    void writeSeasonTransactions(PageText& sb, std::int32_t year, std::int32_t leagueID);

    // --- the team season page's leaders, all-stars and salaries (team_sections.cpp)
    void writeTeamSeasonLeaders(std::int32_t teamID, std::int32_t year, PageText& sb, bool pitching);
    void writeTeamSeasonAllStars(std::int32_t teamID, std::int32_t year, PageText& sb);
    void writeTeamSeasonSalaries(std::int32_t teamID, std::int32_t year, PageText& sb);

    // --- the run's work database (work_db.cpp)
    void openWorkDatabase();
    std::shared_ptr<dao::Database> workDb_;
    std::string workDbPath_;

    std::string folder_;
    bool bRebuildAll_ = false;
    // The latest season the site covered when this run began (0: none, or
    // a run that never finished).
    std::int32_t coveredYear_ = 0;
    std::int32_t coveredSeason();
    // What the pages are made from (the association's files, the day, the
    // program) and the site's files as the last finished run left them: a
    // run that finds both as it wrote them has nothing to do.
    std::string dataStamp();
    std::string siteListing();
    bool siteStandsAsWritten(const std::string& stamp);
    void writeStampFile(const std::string& stamp);
    // What the pages of older seasons show of today's players, clubs,
    // leagues and association: a player's name and link ('n'), whether he
    // is a pitcher ('q', which the leaderboards filter by), or all that a
    // club season page shows of him ('p'); a club ('t'), a league ('l'), the
    // association ('w'). Each such page keeps with the site what it showed,
    // and only what changed writes it again when any of that changed.
    using ShownKey = std::pair<char, std::int32_t>;
    using Shown = std::set<ShownKey>;
    std::map<ShownKey, std::size_t> shownToday();
    // Reads what the last run's pages showed; a run that can keep none of
    // them goes on as a whole build.
    void readShownPages();
    void writeShownPages();
    // Whether a page of an older season stands as the last finished run
    // wrote it and shows nothing that changed since.
    bool pageShowsWhatItDid(const std::string& fileName);
    bool pageCanBeKept(const std::string& fileName, const Shown& shown) const;
    // Writes one page of an older season while noting what it shows; the
    // players given count as shown (as `kind`), also those a filter leaves out.
    void writeNotingShown(const std::string& fileName, char kind, const std::vector<std::int32_t>& players,
                          const std::function<void()>& write);
    void noteShown(char kind, std::int32_t id) const {
        if (shownOn_) shownOn_->insert({kind, id});
    }
    // The players of a club's lines of a year; of a league's year, by its clubs of today.
    std::vector<std::int32_t> playersOfLines(std::int32_t teamID, std::int32_t year);
    std::vector<std::int32_t> playersOfLeague(std::int32_t leagueID, std::int32_t year);
    // A digest of the columns a player's page shows of his rows and, when it
    // shows the year under way, of that year ('d'); and of what all player
    // pages show of the association and its clubs ('g').
    void digestPlayerPages();
    std::map<std::int32_t, std::size_t> playerDigests_;
    std::size_t playerPagesDigest_ = 0;
    Shown* shownOn_ = nullptr;
    std::map<std::string, Shown> heldShown_, pageShown_;
    std::set<ShownKey> changedShown_;
    std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> leaguePlayers_;
    // The history files, open while the player pages are written.
    const stats::CSplits::HistoryFiles* historyFiles_ = nullptr;
    std::string today_;
    std::map<std::int32_t, TeamRow> teams_;
    std::map<std::int32_t, PlayerRow> players_;
    std::map<std::int32_t, std::string> leagueNames_;
    std::set<std::int32_t> leaguesWithDH_;
    // Players who get a page: a line in the majors or the minors.
    std::set<std::int32_t> pagedPlayers_;
    // The (year, league) main pages and (team, year) team season pages the
    // run writes or keeps.
    std::set<std::pair<std::int32_t, std::int32_t>> seasonPages_, teamSeasonPages_;
    std::map<std::int32_t, bool> seasonExists_;
    std::map<char, std::int32_t> initialCounts_;
    std::map<char, std::vector<std::int32_t>> letterPlayers_;
    std::shared_ptr<LeaderSources> leaderSources_;
    struct TotalsCache;
    std::shared_ptr<TotalsCache> totals_;
};

}  // namespace corvane::almanac
