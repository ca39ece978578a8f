/*
 * Builds the box-score page of one major-league game by reading its stored box, batting and
 * pitching lines and writing them into the elements of an HTML template by ID. fillBoxScorePage
 * drives one BoxScoreFill: load() must succeed first, then the line score, the two sets of tables
 * and the notes follow. That order matters, because pitchingTables() settles postseason_, which
 * the notes use to bound their running counts. Season errors come from ErrorLines, a cached index
 * mended row by row, with a query as fallback. The same fill serves the window, which runs it when
 * its document is complete, and renderBoxScoreHTML, which returns the page as text and restores
 * the shared cursors.
 */
#include "ui/history/box_score_view.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "ui/framework/view_openers.h"
#include "season_end/playoff_helper.h"
#include "sim/results/game_writers.h"
#include "stats/player_accum_stats.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/print_support.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/player_menu.h"
#include "ui/history/game_log_view.h"
#include "ui/history/season_end_dialogs.h"
#include "ui/history/season_graph.h"

#include "ui/history/history_support.h"

namespace corvane::ui {

using namespace history;

using corvane::Variant;

namespace {

constexpr std::int32_t kMajors = 2;
// These two are the HomeVisIndex values of the box tables and also index the batting totals, so
// they must stay within 1 and 2.
constexpr std::int32_t kHome = 1;
constexpr std::int32_t kVisitors = 2;
// These four are InfoType values of BoxMiscEvents. Running::events is keyed by the same numbers,
// so the counts loaded before the game and those of the game meet under one key.
constexpr std::int32_t kEventGIDP = 1;
constexpr std::int32_t kEventDPTurned = 2;
constexpr std::int32_t kEventSB = 7;
constexpr std::int32_t kEventCS = 8;


std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // Text of spaces alone, or no text, ends here: substr with a start of npos would throw.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The leading number of a text; 0 when it starts with none.
double leadingNumber(const std::string& s) { return std::strtod(s.c_str(), nullptr); }

// An ID the template lacks is skipped without an error, so a misspelt ID shows up only as an empty
// place on the page.
void setText(dom::Document& doc, const std::string& id, const std::string& value) {
    if (auto el = doc.getElementById(id)) el->setInnerText(value);
}
void setHtml(dom::Document& doc, const std::string& id, const std::string& html) {
    if (auto el = doc.getElementById(id)) el->setInnerHTML(html);
}

// The result goes into a note through setInnerHTML, so the name is escaped here. The href of "."
// is there to make a link; onEvent cancels the navigation it would cause.
std::string playerLink(std::int32_t playerID) {
    return "<A PlayerIDLink=" + num(playerID) + records::playerLinkAttributes(playerID, 0, 0) + " href=\".\">" +
           records::escapeHtml(records::player_getPlayerNameByID(playerID)) + "</A>";
}

// The box lines with errors and the boxes' games, kept for the association
// and mended by row from the database's row watches: every game's box counts
// the errors of the season to date, which no index serves.
struct ErrorLines : corvane::Object {
    // An odd line keeps zeros for its keys and is entered in neither index. It stays in the map so
    // that dropLine can find it later and lower the count again.
    struct Line {
        std::int64_t boxID = 0, playerID = 0, errors = 0;
        bool odd = false;
    };
    struct Box {
        std::int64_t gameID = 0;
        bool odd = false;
    };
    // Used only to compare addresses. A new database may be given the address of one already
    // freed, so refresh() also asks the weak pointer below whether the old one still lives.
    const dao::Database* db = nullptr;
    std::weak_ptr<dao::Database> alive;
    std::shared_ptr<dao::RowWatch> lineWatch, boxWatch;
    std::unordered_map<std::int64_t, Line> lines;  // by rowid; lines without errors are left out
    // The rows of the kept lines by their box and by their player: a box
    // reads its own players' lines, not the season's.
    std::unordered_map<std::int64_t, std::unordered_set<std::int64_t>> rowsByBox, rowsByPlayer;
    std::unordered_map<std::int64_t, Box> boxes;   // by BoxID
    std::int64_t odd = 0;  // lines whose values are not whole numbers: the query answers then

    // A null, a real number or a text counts as not whole. Such values are left to the query,
    // whose own rules for adding and comparing them need not be repeated here.
    static bool isWhole(const Variant& v) { return v.type() == corvane::VarType::Long; }

    // Takes the row's old entry out first, so putting a row twice neither counts it odd twice nor
    // leaves it under a former box or player. The zero test comes before the check of the keys: a
    // line without errors adds nothing to a sum, so an odd key on it does not matter.
    void putLine(std::int64_t row, const Variant& box, const Variant& player, const Variant& e) {
        dropLine(row);
        if (isWhole(e) && e.toInt64() == 0) return;
        if (!isWhole(box) || !isWhole(player) || !isWhole(e)) {
            ++odd;
            lines[row] = Line{0, 0, 0, true};
            return;
        }
        const Line& line = lines[row] = Line{box.toInt64(), player.toInt64(), e.toInt64(), false};
        rowsByBox[line.boxID].insert(row);
        rowsByPlayer[line.playerID].insert(row);
    }
    // Removes the key with its last row, so both indexes hold only boxes and players that still
    // have a kept line.
    static void unindex(std::unordered_map<std::int64_t, std::unordered_set<std::int64_t>>& index, std::int64_t key,
                        std::int64_t row) {
        const auto at = index.find(key);
        if (at == index.end()) return;
        at->second.erase(row);
        if (at->second.empty()) index.erase(at);
    }
    // Undoes putLine using the keys stored in the line, not those in the database, where the row
    // may by now be changed or deleted. A row that was never kept is ignored, which is the usual
    // case when a line without errors changes.
    void dropLine(std::int64_t row) {
        const auto at = lines.find(row);
        if (at == lines.end()) return;
        if (at->second.odd) {
            --odd;
        } else {
            unindex(rowsByBox, at->second.boxID, row);
            unindex(rowsByPlayer, at->second.playerID, row);
        }
        lines.erase(at);
    }
    // A box with an odd game is marked but not added to the odd count. It forces the query only
    // when errorsFromKeptLines() meets it among the lines it adds up.
    void putBox(std::int64_t boxID, const Variant& game) {
        boxes[boxID] = isWhole(game) ? Box{game.toInt64(), false} : Box{0, true};
    }

    void load(const std::shared_ptr<dao::Database>& d) {
        db = d.get();
        alive = d;
        lines.clear();
        rowsByBox.clear();
        rowsByPlayer.clear();
        boxes.clear();
        odd = 0;
        // The watches start before the rows are read. A write that comes after this point is then
        // reported by the next refresh and at worst read a second time, where the opposite order
        // could miss it.
        lineWatch = d->watchRows("BoxHittingDetail", {"BoxID", "PlayerID", "e"});
        boxWatch = d->watchRows("BoxMaster", {"BoxID", "GameID"});
        {
            // IS NOT 0 also returns rows whose e is null, which <> 0 would drop. putLine must see
            // them to count them as odd.
            auto rs = d->OpenRecordset("SELECT rowid, BoxID, PlayerID, e FROM BoxHittingDetail WHERE e IS NOT 0",
                                       dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
            for (; !rs->IsEOF(); rs->MoveNext())
                putLine(rs->getValue(0).toInt64(), rs->getValue(1), rs->getValue(2), rs->getValue(3));
            rs->Close();
        }
        auto rs = d->OpenRecordset("SELECT BoxID, GameID FROM BoxMaster", dao::dbOpenSnapshot,
                                   dao::dbReadOnly | dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) putBox(rs->getValue(0).toInt64(), rs->getValue(1));
        rs->Close();
    }

    // Brings the index up to date at the least cost: a full load for another or a freed database,
    // missing watches or a change reported as covering all rows, otherwise only the changed rows.
    // It must run before the maps are read, since nothing else mends them.
    void refresh(const std::shared_ptr<dao::Database>& d) {
        if (db != d.get() || alive.expired() || !lineWatch || !boxWatch) return load(d);
        const dao::RowWatch::Changes changedLines = lineWatch->take();
        const dao::RowWatch::Changes changedBoxes = boxWatch->take();
        if (changedLines.all || changedBoxes.all) return load(d);
        if (!changedLines.rows.empty()) {
            // Every changed row is dropped before the query because a deleted row does not come
            // back from it. If rows 7 and 9 changed and 9 was deleted, both go here and only 7 is
            // put again, and only if it still has errors.
            for (const std::int64_t row : changedLines.rows) dropLine(row);
            // The row numbers travel as one JSON list, so the statement has one parameter however
            // many rows changed. In SQLite, CROSS JOIN keeps the list as the outer loop, so each
            // row is found by its rowid and the table is not scanned.
            auto rs = d->OpenRecordset(
                "SELECT d.rowid, d.BoxID, d.PlayerID, d.e FROM json_each(?) AS j CROSS JOIN BoxHittingDetail AS d ON "
                "d.rowid = j.value",
                dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly,
                {Variant(corvane::jsonNumberList(changedLines.rows))});
            for (; !rs->IsEOF(); rs->MoveNext())
                putLine(rs->getValue(0).toInt64(), rs->getValue(1), rs->getValue(2), rs->getValue(3));
            rs->Close();
        }
        if (!changedBoxes.rows.empty()) {
            // The watched row numbers are used directly as BoxID values, here and in the join
            // below. This holds as long as BoxID is the rowid of BoxMaster.
            for (const std::int64_t row : changedBoxes.rows) boxes.erase(row);
            auto rs = d->OpenRecordset(
                "SELECT m.BoxID, m.GameID FROM json_each(?) AS j CROSS JOIN BoxMaster AS m ON m.BoxID = j.value",
                dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly,
                {Variant(corvane::jsonNumberList(changedBoxes.rows))});
            for (; !rs->IsEOF(); rs->MoveNext()) putBox(rs->getValue(0).toInt64(), rs->getValue(1));
            rs->Close();
        }
    }
};

// The work of filling one page for one game. An instance serves a single fill, since load()
// appends to its lists, and it only refers to the document, which must outlive it.
class BoxScoreFill {
public:
    BoxScoreFill(dom::Document& doc, std::int32_t gameID) : doc_(doc), gameID_(gameID) {}

    bool load();
    void lineScore();
    void battingTables();
    void pitchingTables();
    void gameNotes();

private:
    using PlayerLines = std::unordered_map<std::int32_t, stats::CPlayerAccumStats>;
    // The season-to-date lines of the players, all at once: up to this game,
    // or over the post-season in a post-season game.
    PlayerLines linesFor(const std::vector<std::int32_t>& players, bool postseason) const;
    // A play-off game's lines of its batters and pitchers, read together once.
    bool playoffLines() const { return postseason_ && firstPost_ != 0 && gameID_ >= firstPost_; }
    const PlayerLines& linesOfPlayoffGame();
    // The running counts of the notes, before this game, for every batter of the box.
    void loadRunningCounts();
    // The errors to date from the kept box lines; false when they cannot tell.
    bool errorsFromKeptLines();
    // The batters' averages from the stored box lines, once the season's
    // plays have gone to the history before the play-offs.
    void loadBoxAverages();
    void statRowCells(dom::Node& table, const std::string& nameHtml, bool sub, const std::vector<std::string>& cells,
                      std::int32_t playerID);
    std::string lowerBound(const char* column) const;
    std::string boxesOfPostseason() const;
    std::string battingNote(std::int32_t side, std::int32_t teamID);
    std::string fieldingNote(std::int32_t side, std::int32_t teamID);
    std::string pitchingNote(std::int32_t side);

    dom::Document& doc_;
    std::int32_t gameID_;
    std::int32_t boxID_ = 0;
    bool postseason_ = false;
    std::int32_t innings_ = 0;
    std::int32_t visID_ = 0, homeID_ = 0;
    std::string visName_, homeName_;
    // Both stay 0 for a regular-season game, as load() asks for them only in the post-season.
    // playoffLines() reads a first game of 0 as no play-off range.
    std::int32_t firstPost_ = 0, lastPost_ = 0;
    // Can become true only for a regular-season game. battingTables() then takes the averages from
    // boxAverages_ and asks for no player lines.
    bool playsArchived_ = false;
    std::map<std::int32_t, std::string> boxAverages_;
    // Runs parallel to masterNames_: the value at an index belongs to the name at the same index,
    // so the two must grow together.
    std::vector<Variant> master_;
    std::vector<std::string> masterNames_;
    struct Hitting {
        std::int32_t side, playerID, sub;
        std::string pos, appear;
        std::int32_t ab, runs, hits, rbi, bb, k;
    };
    struct Pitching {
        std::int32_t side, playerID, ip, fraction, hits, runs, er, bb, k, hr;
        std::string stats, era;
    };
    std::vector<Hitting> hitting_;
    std::vector<Pitching> pitching_;
    // Empty until the first use. Being an optional, it tells lines not yet read from a read that
    // found no players, so the read happens once and serves both batting and pitching.
    std::optional<PlayerLines> playoffLines_;
    // A player's totals from outside the game's own figures, except for errors: doubles, triples,
    // homers, rbi and events stop before this game, while errors already include it. The notes
    // therefore add the game's count to the former and print the latter as it stands.
    struct Running {
        std::int64_t doubles = 0, triples = 0, homers = 0, rbi = 0, errors = 0;
        std::map<std::int32_t, std::int64_t> events;  // by BoxMiscEvents.InfoType
    };
    std::map<std::int32_t, Running> running_;

    // Finds a column of the joined BoxMaster and Games row by its exact name, case included. An
    // unknown name gives an empty Variant and no error.
    Variant masterValue(const std::string& column) const {
        for (std::size_t i = 0; i < masterNames_.size(); ++i)
            if (masterNames_[i] == column) return master_[i];
        return Variant();
    }
};

// Returns false when no box of this game exists at the major-league level, and leaves the page
// untouched. On true, the members the other steps read are filled, including the choice between
// plays, stored box lines and play-off range as the source of the figures.
bool BoxScoreFill::load() {
    auto rs = core::openAssocRecordset(
        "SELECT BoxMaster.*, Games.GameType, Games.InningsPlayed, Games.VisTeamID, Games.HomeTeamID FROM BoxMaster "
        "INNER JOIN Games ON BoxMaster.GameID = Games.GamesID WHERE BoxMaster.GameID = ? AND BoxMaster.PlayLevel = ?",
        dao::dbOpenSnapshot, 0, {gameID_, kMajors});
    if (rs->IsEOF()) {
        rs->Close();
        return false;
    }
    for (int i = 0; i < rs->fieldCount(); ++i) {
        masterNames_.push_back(rs->fieldName(i));
        master_.push_back(rs->getValue(i));
    }
    rs->Close();
    boxID_ = whole(masterValue("BoxID"));
    postseason_ = whole(masterValue("GameType")) != 0;
    innings_ = whole(masterValue("InningsPlayed"));
    visID_ = whole(masterValue("VisTeamID"));
    homeID_ = whole(masterValue("HomeTeamID"));

    // Descending HomeVisIndex puts the visitors, 2, before the home side, 1. Within a side,
    // sequence gives the order in which the rows later appear in the table.
    auto h = core::openAssocRecordset(
        "SELECT * FROM BoxHittingDetail WHERE BoxID = ? ORDER BY HomeVisIndex DESC, sequence ASC", dao::dbOpenSnapshot,
        0, {boxID_});
    for (; !h->IsEOF(); h->MoveNext()) {
        // The values are matched to Hitting by position, so their order must follow the order of
        // its fields. The integer fields would accept swapped values without complaint. The same
        // goes for Pitching below.
        hitting_.push_back({whole(h->get("HomeVisIndex")), whole(h->get("PlayerID")), whole(h->get("Sub")),
                            text(h->get("PosDesc")), text(h->get("AppearDesc")), whole(h->get("ab")),
                            whole(h->get("Runs")), whole(h->get("Hits")), whole(h->get("rbi")), whole(h->get("BB")),
                            whole(h->get("K"))});
    }
    h->Close();
    auto p = core::openAssocRecordset(
        "SELECT * FROM BoxPitchingDetail WHERE BoxID = ? ORDER BY HomeVisIndex DESC, sequence ASC",
        dao::dbOpenSnapshot, 0, {boxID_});
    for (; !p->IsEOF(); p->MoveNext()) {
        pitching_.push_back({whole(p->get("HomeVisIndex")), whole(p->get("PlayerID")), whole(p->get("iP")),
                             whole(p->get("IP_Fraction")), whole(p->get("Hits")), whole(p->get("Runs")),
                             whole(p->get("ER")), whole(p->get("BB")), whole(p->get("K")), whole(p->get("hr")),
                             text(p->get("PitcherStats")), text(p->get("era"))});
    }
    p->Close();
    visName_ = records::team_getTeamNameByID(visID_);
    homeName_ = records::team_getTeamNameByID(homeID_);
    if (postseason_) {
        season::CPlayoffHelper helper;
        firstPost_ = helper.getFirstPlayoffGameID();
        lastPost_ = helper.getLastPlayoffGameID();
    } else {
        // A regular-season game whose own plays are gone: the season's plays
        // were archived when the play-offs began.
        auto plays = core::openAssocRecordset("SELECT TOP 1 GameEventID FROM Outcomes2 WHERE GamesID = ?",
                                                    dao::dbOpenSnapshot, dao::dbForwardOnly, {gameID_});
        // A box without batters needs no averages, so it does not count as archived even though it
        // has no plays either.
        playsArchived_ = plays->IsEOF() && !hitting_.empty();
        plays->Close();
        if (playsArchived_) loadBoxAverages();
    }
    return true;
}

void BoxScoreFill::loadBoxAverages() {
    // One pass for every batter of this box, over the season's box lines up
    // to this game.
    auto rs = core::openAssocRecordset(
        "SELECT d.PlayerID, Sum(d.Hits), Sum(d.ab) FROM (BoxHittingDetail AS d INNER JOIN BoxMaster AS m ON m.BoxID "
        "= d.BoxID) INNER JOIN Games AS g ON g.GamesID = m.GameID WHERE m.PlayLevel = ? AND g.GameType = 0 AND "
        "m.GameID <= ? AND d.PlayerID IN (SELECT PlayerID FROM BoxHittingDetail WHERE BoxID = ?) GROUP BY d.PlayerID",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {kMajors, gameID_, boxID_});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t hits = whole(rs->getValue(1));
        const std::int32_t ab = whole(rs->getValue(2));
        // The test for at-bats keeps a batter with none from dividing by zero. 30 hits in 100
        // at-bats give 0.3, written with three decimals.
        boxAverages_[whole(rs->getValue(0))] =
            records::formatFixed(hits > 0 && ab > 0 ? static_cast<double>(hits) / ab : 0.0, 3, false);
    }
    rs->Close();
}

void BoxScoreFill::lineScore() {
    // The line has ten inning columns at most: a game of 9 innings fills 9, one of 10 or of 12
    // fills 10.
    const int columns = innings_ > 9 ? 10 : 9;
    for (int j = 1; j <= columns; ++j) {
        setText(doc_, "Vinning" + num(j), text(masterValue("VisLine" + num(j))));
        setText(doc_, "Hinning" + num(j), text(masterValue("HomeLine" + num(j))));
    }
    setText(doc_, "VisTeamName", visName_);
    setText(doc_, "HomeTeamName", homeName_);
    // Pairs of element ID and column name, which is why the loop below steps by two. A new total
    // must be added as a pair and the loop's limit raised with it.
    const char* totals[] = {"VR", "VisTotRuns", "VH", "VisTotHits", "VE", "VisTotErrors",
                            "HR", "HomeTotRuns", "HH", "HomeTotHits", "HE", "HomeTotErrors"};
    for (int i = 0; i < 12; i += 2) setText(doc_, totals[i], text(masterValue(totals[i + 1])));
    const std::int32_t homeRuns = whole(masterValue("HomeTotRuns"));
    const std::int32_t visRuns = whole(masterValue("VisTotRuns"));
    // The side with more runs is named first. With the home side at 5 and the visitors at 3 the
    // headline starts with the home team; equal totals put the visitors first.
    const std::string headline = homeRuns > visRuns
                                     ? homeName_ + " " + num(homeRuns) + ", " + visName_ + " " + num(visRuns)
                                     : visName_ + " " + num(visRuns) + ", " + homeName_ + " " + num(homeRuns);
    setText(doc_, "Box_H1", headline);
    setText(doc_, "Box_H1b", headline);
}

// Works for batting and pitching lines alike, as it needs only a playerID. The order is kept and
// repeated players are not removed.
template <class Lines>
std::vector<std::int32_t> playersOf(const Lines& lines) {
    std::vector<std::int32_t> players;
    for (const auto& l : lines) players.push_back(l.playerID);
    return players;
}

BoxScoreFill::PlayerLines BoxScoreFill::linesFor(const std::vector<std::int32_t>& players, bool postseason) const {
    // A regular-season box opened in the post-season (from a news issue)
    // still counts the season's games.
    return postseason ? stats::CPlayerAccumStats::loadRangeForPlayers(players, lastPost_, firstPost_, true)
                      : stats::CPlayerAccumStats::loadRangeForPlayers(players, gameID_, 0, false);
}

// Each player's line stands by itself: one read of both lists gives the
// lines the two tables would read apart.
const BoxScoreFill::PlayerLines& BoxScoreFill::linesOfPlayoffGame() {
    if (!playoffLines_) {
        std::vector<std::int32_t> players = playersOf(hitting_);
        const std::vector<std::int32_t> pitchers = playersOf(pitching_);
        players.insert(players.end(), pitchers.begin(), pitchers.end());
        playoffLines_ = linesFor(players, true);
    }
    return *playoffLines_;
}

// Appends one player row to a table. nameText must be plain text, as it is escaped here before it
// joins the markup, while the cells are set as text and need no escaping. A substitute's name is
// indented by three spaces.
void BoxScoreFill::statRowCells(dom::Node& table, const std::string& nameText, bool sub,
                                const std::vector<std::string>& cells, std::int32_t playerID) {
    auto row = table.insertRow(-1);
    row->style().set("color", "white");
    row->style().set("font-size", "12px");
    auto name = row->insertCell(-1);
    name->style().set("white-space", "nowrap");
    name->style().set("text-align", "left");
    name->style().set("font-size", "10px");
    name->setInnerHTML(std::string(sub ? "<SPAN>&nbsp;&nbsp;&nbsp;</SPAN>" : "") +
                       "<A Style=\"font-size:11px\" ID=batter" + num(playerID) +
                       records::playerLinkAttributes(playerID, 0, 0) + " href=\".\">" + records::escapeHtml(nameText) +
                       "</A>");
    for (const auto& c : cells) {
        auto cell = row->insertCell(-1);
        cell->style().set("font-size", "10px");
        cell->style().set("white-space", "nowrap");
        cell->setInnerText(c);
    }
}

void BoxScoreFill::battingTables() {
    // The rows are indexed by side, 1 or 2, so row 0 stays unused.
    std::int32_t sums[3][6] = {};
    auto homeTable = doc_.getElementById("HomeBattingDetail");
    auto visTable = doc_.getElementById("VisBattingDetail");
    // The figures come from one of three places: the shared play-off lines, lines read here for
    // the batters, or boxAverages_ when the plays are archived. In that last case own stays empty,
    // and lines.at() below is not reached. own is declared outside the choice because lines may
    // refer to it.
    PlayerLines own;
    if (!playsArchived_ && !playoffLines()) own = linesFor(playersOf(hitting_), postseason_);
    const PlayerLines& lines = playoffLines() ? linesOfPlayoffGame() : own;
    for (const auto& l : hitting_) {
        auto table = l.side == kHome ? homeTable : visTable;
        std::string lineText = records::player_getPlayerNameByID(l.playerID) + " " + l.pos;
        if (!l.appear.empty()) lineText += " (" + l.appear + ")";
        const std::string avg = playsArchived_ ? boxAverages_[l.playerID] : lines.at(l.playerID).stat(62);
        // Text without a leading number reads as 0, so a missing average and a zero one are both
        // shown as .000, while .287 is kept as it is.
        const std::string avgText = leadingNumber(avg) == 0 ? std::string(".000") : avg;
        const std::int32_t values[6] = {l.ab, l.runs, l.hits, l.rbi, l.bb, l.k};
        std::vector<std::string> cells;
        for (int i = 0; i < 6; ++i) {
            cells.push_back(num(values[i]));
            sums[l.side == kHome ? kHome : kVisitors][i] += values[i];
        }
        cells.push_back(avgText);
        if (table) statRowCells(*table, trim(lineText), l.sub != 0, cells, l.playerID);
    }
    // The totals row has the same eight cells as a player row: the label, six sums and a blank
    // where the average stands. A side whose table is missing from the template is passed over.
    for (auto [table, side] : {std::pair{homeTable, kHome}, std::pair{visTable, kVisitors}}) {
        if (!table) continue;
        auto row = table->insertRow(-1);
        row->style().set("font-weight", "bold");
        std::vector<std::string> cells{" Totals:"};
        for (int i = 0; i < 6; ++i) cells.push_back(num(sums[side][i]));
        cells.push_back(" ");
        for (const auto& c : cells) {
            auto cell = row->insertCell(-1);
            cell->style().set("font-size", "10px");
            cell->style().set("white-space", "nowrap");
            cell->setInnerText(c);
        }
    }
    setText(doc_, "VisBatting", visName_ + " Batting");
    setText(doc_, "HomeBatting", homeName_ + " Batting");
}

void BoxScoreFill::pitchingTables() {
    // The play-offs' first and last games are the ones load() read.
    if (postseason_ && (firstPost_ == 0 || gameID_ < firstPost_)) postseason_ = false;
    auto homeTable = doc_.getElementById("HomePitchingDetail");
    auto visTable = doc_.getElementById("VisPitchingDetail");
    // An empty map for the regular season, where the stored text and ERA are used and no line is
    // looked up. It only gives the reference below something to refer to.
    const PlayerLines none;
    const PlayerLines& lines = postseason_ ? linesOfPlayoffGame() : none;
    for (const auto& l : pitching_) {
        auto table = l.side == kHome ? homeTable : visTable;
        const std::string name = records::player_getPlayerNameByID(l.playerID);
        std::string lineText;
        std::string era = l.era;
        if (!postseason_) {
            lineText = name + l.stats;
        } else {
            const auto& line = lines.at(l.playerID);
            if (l.stats.empty()) {
                lineText = name;
            } else {
                // Keeps the code from the stored text and replaces the season's figure by the
                // post-season one. From "(W, 9-4)" the bracket is at 0 and the comma at 2, so the
                // code is W. With 1 and 0 in the player's line the name is followed by "(W, 1-0)".
                // S and H take a single figure instead.
                const auto open = l.stats.find('(');
                const auto comma = l.stats.find(',');
                const std::string code = open != std::string::npos && comma != std::string::npos && comma > open
                                             ? l.stats.substr(open + 1, comma - open - 1)
                                             : std::string();
                const std::string figure = code == "S"   ? line.stat(5)
                                           : code == "H" ? line.stat(6)
                                                         : line.stat(3) + "-" + line.stat(4);
                lineText = name + "(" + code + ", " + figure + ")";
            }
            era = line.stat(2);
        }
        // The fraction is appended as a digit, not as a decimal part of the innings: 6 with a
        // fraction of 2 shows as 6.2, and 6 with none as 6.
        std::vector<std::string> cells{l.fraction > 0 ? num(l.ip) + "." + num(l.fraction) : num(l.ip),
                                       num(l.hits), num(l.runs), num(l.er), num(l.bb), num(l.k), num(l.hr), era};
        if (table) statRowCells(*table, trim(lineText), false, cells, l.playerID);
    }
    setText(doc_, "VisPitching", visName_ + " Pitching");
    setText(doc_, "HomePitching", homeName_ + " Pitching");
}

// The games counted before this one: since the first post-season game in a
// post-season game, all earlier games otherwise.
std::string BoxScoreFill::lowerBound(const char* column) const {
    // Returns a piece of SQL that starts with AND, so it can only follow an existing condition.
    // The bound is written into the text and is not a parameter, which keeps the order of the
    // callers' placeholders unchanged.
    return postseason_ ? std::string(" AND ") + column + " >= " + num(firstPost_) : std::string();
}

// A post-season game's events since the first post-season game, found by
// their boxes' key (each event carries its box's game) instead of a pass
// over the whole season's events.
std::string BoxScoreFill::boxesOfPostseason() const {
    if (!postseason_) return std::string();
    return " AND BoxID IN (SELECT BoxID FROM BoxMaster WHERE GameID < " + num(gameID_) + lowerBound("GameID") + ")";
}

std::string BoxScoreFill::battingNote(std::int32_t side, std::int32_t teamID) {
    std::string note;
    struct Hit {
        const char* column;
        int type;
        const char* header;
    };
    // The type is the HitType of the plays and also picks the running count below, so column, type
    // and header belong together. The column name is joined into the statement because SQL cannot
    // bind a name; it comes only from this list.
    for (const Hit& hit : {Hit{"Doubles", 2, "<BR><B>2B:</B>&nbsp;"}, Hit{"Triples", 3, "<BR><B>3B:</B>&nbsp;"},
                           Hit{"Hrs", 4, "<BR><B>HR:</B>&nbsp;"}}) {
        auto rs = core::openAssocRecordset(std::string("SELECT PlayerID, ") + hit.column +
                                                     " FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ? AND " +
                                                     hit.column + " > 0 ORDER BY " + hit.column + " DESC",
                                                 dao::dbOpenSnapshot, 0, {boxID_, side});
        if (!rs->IsEOF()) note += hit.header;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t player = whole(rs->getValue(0));
            const std::int32_t count = whole(rs->getValue(1));
            const Running& before = running_[player];
            // Starts from the count before this game and goes up by one for each play. A batter
            // with 11 doubles who hits two more is shown with 2, then 12 and 13, each with its
            // pitcher. When the game's plays are archived, no play is found and only the name and
            // the count appear.
            long long running = hit.type == 2 ? before.doubles : hit.type == 3 ? before.triples : before.homers;
            note += playerLink(player);
            if (count > 1) note += " " + num(count);
            note += " ";
            auto hits = core::openAssocRecordset(
                "SELECT PitcherID FROM Outcomes2 WHERE BatterID = ? AND GamesID = ? AND HitType = ? ORDER BY GameEventID",
                dao::dbOpenSnapshot, 0, {player, gameID_, hit.type});
            for (; !hits->IsEOF(); hits->MoveNext()) {
                ++running;
                note += "(" + std::to_string(running) + ", " +
                        records::escapeHtml(records::player_getPlayerNameByID(whole(hits->getValue(0)))) + ")";
            }
            hits->Close();
            note += ";";
        }
        rs->Close();
    }
    {
        auto rs = core::openAssocRecordset(
            "SELECT PlayerID, rbi FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ? AND rbi > 0 ORDER BY rbi DESC",
            dao::dbOpenSnapshot, 0, {boxID_, side});
        if (!rs->IsEOF()) note += "<BR><B>RBI:</B>&nbsp;";
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t player = whole(rs->getValue(0));
            const std::int32_t rbi = whole(rs->getValue(1));
            // The stored figure stops before this game, so the game's own is added: 40 earlier and
            // 3 today print as 3 (43).
            const long long earlier = running_[player].rbi;
            note += playerLink(player);
            if (rbi > 1) note += " " + num(rbi);
            note += " (" + std::to_string(rbi + earlier) + ");";
        }
        rs->Close();
    }
    struct Event {
        int type;
        const char* header;
    };
    // These events carry a team and not a side, which is why the method takes both. A player
    // without earlier events starts from 0, as the map creates a missing entry with that value.
    for (const Event& ev : {Event{kEventSB, "<BR><B>SB:</B>&nbsp;"}, Event{kEventCS, "<BR><B>CS:</B>&nbsp;"},
                            Event{kEventGIDP, "<BR><B>GIDP:</B>&nbsp;"}}) {
        auto rs = core::openAssocRecordset(
            "SELECT COUNT(*), PlayerID FROM BoxMiscEvents WHERE BoxID = ? AND TeamID = ? AND InfoType = ? GROUP BY PlayerID",
            dao::dbOpenSnapshot, 0, {boxID_, teamID, ev.type});
        if (!rs->IsEOF()) note += ev.header;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t count = whole(rs->getValue(0));
            const std::int32_t player = whole(rs->getValue(1));
            const long long earlier = running_[player].events[ev.type];
            note += playerLink(player) + " " + num(count) + " (" + std::to_string(count + earlier) + "); ";
        }
        rs->Close();
    }
    return note;
}

std::string BoxScoreFill::fieldingNote(std::int32_t side, std::int32_t teamID) {
    std::string note;
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, e FROM BoxHittingDetail WHERE BoxID = ? AND HomeVisIndex = ? AND e > 0 ORDER BY e DESC",
        dao::dbOpenSnapshot, 0, {boxID_, side});
    if (!rs->IsEOF()) note += "<BR><B>Errors:</B>&nbsp;";
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t player = whole(rs->getValue(0));
        // The season's errors already count this game, so nothing is added: 1 error today as the
        // seventh of the season prints as (1, 7).
        const long long toDate = running_[player].errors;
        note += playerLink(player) + " (" + num(whole(rs->getValue(1))) + ", " + std::to_string(toDate) + "); ";
    }
    rs->Close();
    // A game's events are written with its box: the box's key finds them
    // without a pass over the whole season's events.
    auto dp = core::openAssocRecordset(
        "SELECT Description FROM BoxMiscEvents WHERE BoxID = ? AND InfoType = ? AND TeamID = ? AND GameID = ?",
        dao::dbOpenSnapshot, 0, {boxID_, kEventDPTurned, teamID, gameID_});
    std::vector<std::string> plays;
    for (; !dp->IsEOF(); dp->MoveNext()) plays.push_back(text(dp->getValue(0)));
    dp->Close();
    if (!plays.empty()) {
        note += "<BR><B>DP's Turned:</B> <B>" + num(static_cast<std::int32_t>(plays.size())) + "</B><BR> ";
        for (const auto& p : plays) note += records::escapeHtml(p) + " <BR>";
    }
    return note;
}

// Builds both lists in one pass, so they name the pitchers in the same order, by batters faced and
// not by appearance as in the table. The two headings are returned even when no pitcher is found.
std::string BoxScoreFill::pitchingNote(std::int32_t side) {
    auto rs = core::openAssocRecordset(
        "SELECT PlayerID, PitchesThrown, strikes, BF FROM BoxPitchingDetail WHERE BoxID = ? AND HomeVisIndex = ? "
        "ORDER BY BF DESC",
        dao::dbOpenSnapshot, 0, {boxID_, side});
    std::string pitches = "<BR><B>Pitches/Strikes:</B>&nbsp;";
    std::string faced = "<BR><B>Batters Faced:</B>&nbsp;";
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::string link = playerLink(whole(rs->getValue(0)));
        pitches += link + " (" + num(whole(rs->getValue(1))) + " / " + num(whole(rs->getValue(2))) + "); ";
        faced += link + " " + num(whole(rs->getValue(3))) + "; ";
    }
    rs->Close();
    return pitches + faced;
}

// Fills running_ for the notes and must come before them, since they would otherwise take every
// earlier count as 0. Hits and RBIs come from the kept counts when core has them and from the
// plays if not. Errors follow the same pattern with their own kept lines.
void BoxScoreFill::loadRunningCounts() {
    auto each = [](const std::string& sql, const std::vector<Variant>& params, const auto& take) {
        auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
        for (; !rs->IsEOF(); rs->MoveNext()) take(*rs);
        rs->Close();
    };
    std::vector<std::int32_t> batters;
    for (const auto& l : hitting_) batters.push_back(l.playerID);
    // Both ends belong to the range. For post-season game 2450 with a first game of 2431 it covers
    // 2431 to 2449, the same games the queries select with their bounds.
    const std::int64_t first = postseason_ ? firstPost_ : 0, last = std::int64_t{gameID_} - 1;
    if (const auto kept = core::keptBatterHitCounts(batters, first, last)) {
        for (const auto& [player, c] : *kept) {
            Running& r = running_[player];
            r.doubles = c.doubles;
            r.triples = c.triples;
            r.homers = c.homers;
            r.rbi = c.rbi;
        }
    } else {
        const auto games = core::keptBatterGames(batters, first, last);
        // The parameters must stand in the order of the question marks. The list of games is added
        // last, and only when its clause is added to the statement too.
        std::vector<Variant> params{boxID_, gameID_};
        if (games) params.emplace_back(*games);
        each("SELECT BatterID, SUM(iif(HitType = 2, 1, 0)), SUM(iif(HitType = 3, 1, 0)), SUM(iif(HitType = 4, 1, 0)), "
         "SUM(RBIsOnPlay) FROM Outcomes2 WHERE BatterID IN (SELECT PlayerID FROM BoxHittingDetail WHERE BoxID = ?) AND "
         "GamesID < ?" + lowerBound("GamesID") + (games ? core::kBatterGamesIn : "") + " GROUP BY BatterID",
         params, [this](dao::Recordset& rs) {
             Running& r = running_[whole(rs.getValue(0))];
             r.doubles = whole(rs.getValue(1));
             r.triples = whole(rs.getValue(2));
             r.homers = whole(rs.getValue(3));
             r.rbi = whole(rs.getValue(4));
         });
    }
    // Starts from the players who have an event in this box, as only they are named in the notes.
    // GROUP BY gives one row for each player and type, so the count is assigned and not added.
    each("SELECT PlayerID, InfoType, COUNT(*) FROM BoxMiscEvents WHERE PlayerID IN (SELECT PlayerID FROM "
         "BoxMiscEvents WHERE BoxID = ?) AND InfoType IN (?, ?, ?) AND GameID < ?" + lowerBound("GameID") +
         boxesOfPostseason() + " GROUP BY PlayerID, InfoType",
         {boxID_, kEventSB, kEventCS, kEventGIDP, gameID_}, [this](dao::Recordset& rs) {
             running_[whole(rs.getValue(0))].events[whole(rs.getValue(1))] = whole(rs.getValue(2));
         });
    // Errors to date count this game's too.
    if (errorsFromKeptLines()) return;
    // Answers for players with an error in this box, the same choice errorsFromKeptLines() makes.
    // The test is <= because this game counts, and no lower bound is set, so a post-season box
    // also counts the errors of the regular season.
    each("SELECT BoxHittingDetail.PlayerID, SUM(BoxHittingDetail.e) FROM BoxHittingDetail INNER JOIN BoxMaster ON "
         "BoxHittingDetail.BoxID = BoxMaster.BoxID WHERE BoxHittingDetail.PlayerID IN (SELECT PlayerID FROM "
         "BoxHittingDetail WHERE BoxID = ? AND e > 0) AND BoxMaster.GameID <= ? GROUP BY BoxHittingDetail.PlayerID",
         {boxID_, gameID_}, [this](dao::Recordset& rs) { running_[whole(rs.getValue(0))].errors = whole(rs.getValue(1)); });
}

// Adds up the errors in memory and gives the result of the query that follows its call. It returns
// false when no database is open or a value is not a whole number. The sums are gathered in a
// local map first, so a false return leaves running_ as it was.
bool BoxScoreFill::errorsFromKeptLines() {
    auto& G = core::session();
    if (!G.assocDb || !G.assocDb->isOpen()) return false;
    ErrorLines& kept = *core::cachedObject<ErrorLines>(core::assocCache(), "boxScoreErrorLines");
    kept.refresh(G.assocDb);
    if (kept.odd > 0) return false;
    std::map<std::int64_t, std::int64_t> errors;
    if (const auto own = kept.rowsByBox.find(boxID_); own != kept.rowsByBox.end()) {
        for (const std::int64_t row : own->second) {
            const ErrorLines::Line& line = kept.lines.at(row);
            // Enters the player with 0 only. This game's errors are added in the loop below with
            // those of the other games, so adding them here would count them twice.
            if (line.errors > 0) errors[line.playerID] = 0;
        }
    }
    for (auto& [player, sum] : errors) {
        // at() finds the player because putLine enters each line under its box and its player
        // together.
        for (const std::int64_t row : kept.rowsByPlayer.at(player)) {
            const ErrorLines::Line& line = kept.lines.at(row);
            const auto box = kept.boxes.find(line.boxID);
            // A line whose box is gone is skipped, as the inner join of the query would skip it.
            if (box == kept.boxes.end()) continue;
            if (box->second.odd) return false;
            // For game 120, a player with 1 error in game 15, 1 in game 120 and 2 in game 130
            // comes to 2.
            if (box->second.gameID <= gameID_) sum += line.errors;
        }
    }
    for (const auto& [player, sum] : errors)
        running_[static_cast<std::int32_t>(player)].errors = static_cast<std::int32_t>(sum);
    return true;
}

void BoxScoreFill::gameNotes() {
    loadRunningCounts();
    for (auto [side, teamID, suffix] : {std::tuple{kHome, homeID_, "Home"}, std::tuple{kVisitors, visID_, "Vis"}}) {
        const std::string batting = battingNote(side, teamID);
        // With nothing to tell about the batting, the template's own content stays. The fielding
        // and pitching notes are set in any case, so an empty fielding note clears its element.
        if (!batting.empty()) setHtml(doc_, std::string("BattingVerbiage") + suffix, batting);
        setHtml(doc_, std::string("FieldingVerbiage") + suffix, fieldingNote(side, teamID));
        setHtml(doc_, std::string("PitchingVerbiage") + suffix, pitchingNote(side));
    }
}

}  // namespace

// Returns whether a box was found. In both cases exactly one of NoData and DialogContents is left
// showing and the loading sign is taken away, so a caller need not look at the result to have a
// complete page.
bool fillBoxScorePage(dom::Document& doc, std::int32_t gameID) {
    BoxScoreFill fill(doc, gameID);
    if (!fill.load()) {
        // A game never played, or one whose box was lost: the page says so.
        setDisplay(doc, "NoData", "");
        setDisplay(doc, "DialogContents", "none");
        setDisplay(doc, "loading", "none");
        return false;
    }
    fill.lineScore();
    fill.battingTables();
    fill.pitchingTables();
    fill.gameNotes();
    setDisplay(doc, "NoData", "none");
    setDisplay(doc, "DialogContents", "");
    setDisplay(doc, "loading", "none");
    return true;
}

namespace {

// The shared cursors the fill's look-ups and statistics move, put back where
// they stood: the game being written still works on their rows.
class CursorPlaces {
public:
    CursorPlaces() {
        for (const int id : {core::kRsPlayer, core::kRsTeam, core::kRsTeamPlayer, core::kRsTeamPlayerByPlayer,
                             core::kRsScouts, core::kRsGames, core::kRsCareerTotals, core::kRsHittingCareerTotals}) {
            auto rs = core::persistentRecordset(id);
            if (!rs || !rs->isOpen()) continue;
            // A cursor before the first row, past the last or after a failed seek stands on no row
            // to bookmark, so it is listed without a mark.
            const bool onRow = !rs->IsEOF() && !rs->IsBOF() && !rs->NoMatch();
            places_.push_back({rs, onRow ? rs->bookmark() : dao::Bookmark{}, onRow});
        }
    }
    ~CursorPlaces() {
        for (auto& p : places_) {
            // The error must not leave the destructor, where it would end the program. Catching it
            // inside the loop also lets the remaining cursors be put back.
            try {
                if (p.onRow) p.rs->setBookmark(p.mark);
            } catch (const corvane::Error&) {
                // A row gone since cannot be stood on again; the next seek finds its own.
            }
        }
    }

private:
    struct Place {
        // Shares ownership, so the recordset still exists when the destructor uses it, even if it
        // was replaced in the meantime.
        std::shared_ptr<dao::Recordset> rs;
        dao::Bookmark mark;
        bool onRow;
    };
    std::vector<Place> places_;
};

}  // namespace

std::string renderBoxScoreHTML(std::int32_t gameID) {
    // Must stand before any look-up, as it notes the positions at this moment. They are restored
    // when the function ends, including when the fill throws.
    CursorPlaces keep;
    auto doc = dom::Document::loadFile(ui::templatePath(2));
    // The result is not needed: a game without a box yields the page with its NoData message. Only
    // a document without a body gives an empty string.
    fillBoxScorePage(*doc, gameID);
    return doc->body() ? doc->body()->outerHTML() : std::string();
}

void CBoxScoreView::showBoxScore(std::int32_t gameID, core::CWorldInfo*, bool captureOnly) {
    // Set before the window opens, because DocumentComplete fills the page from this member and is
    // not handed the game.
    gameID_ = gameID;
    if (captureOnly) {
        // Never shown: a window cannot open inside the game's write.
        captured_ = renderBoxScoreHTML(gameID);
        return;
    }
    openWindow();
}

// The same template as in renderBoxScoreHTML. The two must stay the same, or the window and the
// captured text would show different pages.
std::string CBoxScoreView::DocName() { return ui::templatePath(2); }
std::int32_t CBoxScoreView::InitialHeight() { return pixelsToTwipsY(620); }
std::int32_t CBoxScoreView::InitialWidth() { return pixelsToTwipsX(900); }

void CBoxScoreView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    attach(oDoc);
    showBusyMessageIn(*moDoc_, "");
    // While this is set, onEvent ignores clicks, so the window cannot be closed or a player opened
    // from a half-filled page.
    filling_ = true;
    auto& G = core::uiState();
    // The former value is kept and put back, not simply set to false, so a fill started inside a
    // longer busy operation does not end that operation's busy state.
    const bool wasBusy = std::exchange(G.uiBusy, true);
    try {
        // An error from the fill passes on to the caller, but only after both flags and the busy
        // message are reset. Without that the window would go on ignoring clicks.
        fillBoxScorePage(*moDoc_, gameID_);
    } catch (...) {
        G.uiBusy = wasBusy;
        filling_ = false;
        hideBusyMessageIn(moDoc_.get());
        throw;
    }
    G.uiBusy = wasBusy;
    filling_ = false;
    hideBusyMessageIn(moDoc_.get());
}

void CBoxScoreView::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement || filling_) return;
    // The ID is put in upper case, so the names compared below must be written in capitals
    // whatever the template uses.
    const std::string id = upper(e.srcElement->id());
    if (id == "CLOSE") {
        // Returns at once, so nothing below works on a window that has been closed.
        closeWindow();
        return;
    }
    if (id == "VIEWLOG") ui::showGameLog(gameID_);
    if (id == "PRINTPREVIEW" && moDoc_) CPrintSupport().printDialog(moDoc_, true);
    openClickedPlayer(e.srcElement);
    // Cancels the browser's own action. The player links point to ".", and following one would
    // replace the page.
    e.returnValue = false;
}

// Connects the history views to code that does not know their classes, by filling in factories and
// callbacks. It has to run before any of them is called. Each call of a factory makes a new view.
void registerHistoryViews() {
    auto& views = records::viewTargets();
    views.newBoxScoreView = [] { return std::make_shared<CBoxScoreView>(); };
    views.newGameLogView = [] { return std::make_shared<CGameLogView>(); };
    registerSeasonEndDialogs();
    registerWindow(windows::kSeasonGraph, [](std::int32_t playerID) { showSeasonGraph(playerID); });
    // The game writers get the rendering as a function, so the simulation can store a box score as
    // text without depending on the window classes.
    sim::gameWriterServices().renderBoxScoreHTML = [](std::int32_t gameID) { return renderBoxScoreHTML(gameID); };
}

}  // namespace corvane::ui
