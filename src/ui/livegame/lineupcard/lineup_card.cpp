/*
 * Builds the modal lineup card and connects its page to CLineupCardRules, which decides what a
 * click may change. init creates the rules and then stays in the window's loop; DocumentComplete
 * keeps the document, listens for clicks and fills the card through refreshCard. Grid clicks reach
 * the rules through a Sink, other clicks through moDoc_onclick, and the rules answer by calling
 * the panel, label, hint and refresh methods here. moDoc marks the card's life: closeDown drops
 * it, after which panel switches, hints and grid fills are skipped. Player data comes from a
 * shared recordset whose current row moves with each seek.
 */
#include "ui/livegame/lineupcard/lineup_card.h"

#include <cmath>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "records/view_targets.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/status_texts.h"
#include "sim/engine/engine.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "stats/accum_summary_stats.h"
#include "stats/player_accum_stats.h"
#include "stats/scout_evals_by_team.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::Variant;
using namespace corvane::sim;

namespace {

// Size of the card in pixels; InitialWidth and InitialHeight convert it, since the window host
// takes twips.
constexpr std::int32_t kWidthPixels = 800;
constexpr std::int32_t kHeightPixels = 605;
// The PlayLevel a player must have for fillRows to offer him on the bench or in the bullpen.
constexpr std::int32_t kMajorLevel = 2;

// These three readers turn a null or empty column into an empty text or zero, so that a gap in a
// player's row does not reach the conversion.
std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }
double number(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }
std::string num(std::int32_t v) { return std::to_string(v); }
// A rate as ".312": three decimals, no digit before the point below 1.
std::string rate(const Variant& v) { return records::formatFixed(number(v), 3, false); }
// Unlike rate, which shows a missing value as a formatted zero, an empty text stays empty here.
// Text that is no number makes std::stod throw, which ends the grid fill in progress; refreshCard
// catches it.
std::string rateText(const std::string& s) { return s.empty() ? std::string() : rate(Variant(std::stod(s))); }

// Moves the shared Player recordset and returns that same recordset, not a copy of the row. The
// result is good until the next seek for another player, and callers must test NoMatch before they
// read a field.
dao::Recordset& seekPlayer(std::int32_t playerID) {
    auto& players = core::requirePersistentRecordset(core::kRsPlayer);
    players.Seek("=", {Variant(playerID)});
    return players;
}

// extraStyle is appended directly to the cursor rule inside the style attribute, so a non-empty
// one must begin with a semicolon, as in ";font-weight:bold".
std::string magnifier(std::int32_t playerID, const char* extraStyle) {
    return "<IMG src='images/mag.svg' class=card-icon style='cursor:pointer" + std::string(extraStyle) + "' " +
           records::playerLinkAttributes(playerID, 0, 0) + ">";
}

}  // namespace

std::string conditionColorStyle(std::int32_t playerID) {
    dao::Recordset& p = seekPlayer(playerID);
    if (p.NoMatch()) return "color:black";
    const std::int32_t injury = whole(p.get("injurySeverity"));
    // Level 1 stays for a pitcher whose pitch counts are missing or zero, which also keeps the
    // division below from a zero divisor.
    std::int32_t level = 1;
    if (whole(p.get("PrimaryPos")) != 1) {
        level = records::getConditionLevel(whole(p.get("Rest")), injury, false);
    } else {
        // A pitcher's condition is the share of his pitches still available, in percent: 45 left
        // of 90 gives 50. With 1 of 8 the value 12.5 becomes 12, with 3 of 8 the value 37.5
        // becomes 38.
        const std::int32_t pitches = whole(p.get("Pitches"));
        const std::int32_t avail = whole(p.get("AvailPitches"));
        // Halves go to the even neighbour.
        if (pitches > 0 && avail > 0)
            level = records::getConditionLevel(static_cast<std::int32_t>(std::nearbyint(100.0 * avail / pitches)),
                                                  injury, true);
    }
    // getConditionText hands the colour back through this argument; its return value is not needed
    // here.
    std::string colour;
    records::getConditionText(level, playerID, colour, true);
    return "color:" + colour;
}

// Receives the row clicks of one grid and passes them to the rule for that grid. It refers to the
// view without owning it, and the view must keep the sink alive as long as the grid can report
// events.
struct CLineupCardView::Sink : IHTMLGridEvents {
    enum class Kind { Lineup, Bench, Pitchers };
    Sink(CLineupCardView& v, Kind k) : view(v), kind(k) {}
    void RowSelect(std::int32_t lRow, dom::NodePtr& oEl, bool& bCancelSelectRow) override {
        CLineupCardRules* rules = view.rules_.get();
        if (!rules || !oEl) return;
        // The id comes from the PlayerID attribute that fillRows and fillLineupGrid write into the
        // row.
        const std::int32_t id = oEl->attributeLong("PlayerID");
        switch (kind) {
        // bCancelSelectRow works both ways: it arrives true when the selected row is clicked
        // again, and the rules set it to refuse a selection. The lineup also passes the row
        // number, because with the DH row 10 is the pitcher's and switches the lower panel.
        case Kind::Lineup: rules->lineupRowSelect(lRow, id, bCancelSelectRow); break;
        case Kind::Bench: rules->benchRowSelect(id, bCancelSelectRow); break;
        case Kind::Pitchers: rules->pitcherRowSelect(id, bCancelSelectRow); break;
        }
    }
    CLineupCardView& view;
    Kind kind;
};

// The session flag holds for the whole life of the view, not just while the window is open; the
// destructor takes it back.
CLineupCardView::CLineupCardView() { core::session().gbRestrictPlayerWindow = true; }

CLineupCardView::~CLineupCardView() {
    core::session().gbRestrictPlayerWindow = false;
    // The sinks are declared after the grids and so are destroyed before them. Detaching them
    // first keeps a grid from holding a pointer to a destroyed sink.
    for (auto* grid : {moLineupGrid.get(), moBatterGrid_Human.get(), moPitcherGrid_Human.get()})
        if (grid) grid->setEvents(nullptr);
    // The listener's callback captures this, so it must not outlive the view. After closeDown the
    // handle is already zero and nothing is stopped twice.
    if (listening_) uiSession().stopListening(listening_);
}

void CLineupCardView::init(CGameSimulator& oSim, bool bForcePitchingChange, std::int32_t lForceReplacePlayer) {
    const std::int32_t human = core::getHumanTeamID();
    // The home club decides whether the DH is used, also when the user manages the visitors.
    // Without a home state the card works without the DH.
    const CTeamGameState* home = oSim.getTeamState(idxHome);
    rules_ = std::make_unique<CLineupCardRules>(oSim, human, home && records::teamUsesDH(home->TeamID()),
                                                bForcePitchingChange, lForceReplacePlayer);
    // The rules report through this pointer, so it must be set before the window opens and the
    // first click or announcement can arrive.
    rules_->setView(this);
    caption_ = "Lineup Card - " + records::team_getTeamNameByID(human);
    // Modal: returns once the card has closed.
    moWindow = std::make_shared<CGenericHTMLWindow>(uiSession());
    // closeDown resets moWindow while init is still running on that window. This second reference
    // keeps the object alive until init has returned.
    auto keep = moWindow;
    keep->init(*this);
}

std::string CLineupCardView::DocName() { return core::process().programFolder + "/html/LineupCard.html"; }
std::string CLineupCardView::Caption() { return caption_; }
std::int32_t CLineupCardView::InitialWidth() { return kWidthPixels * kTwipsPerPixel; }
std::int32_t CLineupCardView::InitialHeight() { return kHeightPixels * kTwipsPerPixel; }

void CLineupCardView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    // The document must be kept before anything is drawn, because the panel, label and grid
    // methods return early without it.
    moDoc = oDoc;
    listening_ = uiSession().listen(*moDoc, [this](dom::Event& e) {
        if (e.type == "click") moDoc_onclick(e);
    });
    setBusy(true);
    // refreshCard ends on the batters' panel, so the switch to the bullpen for a forced pitching
    // change has to follow it.
    refreshCard();
    // A forced pitching change opens on the bullpen.
    if (rules_->forcePitchingChange()) showPitchersPanel();
    setBusy(false);
    // Tell the user which change he must make before the card closes.
    const std::int32_t replace = rules_->forceReplacePlayer();
    // A zero id means that no particular player must go, and the name is then left empty. The
    // rules put a forced pitching change first and do not use the name for it.
    rules_->announceForcedChange(replace ? records::player_getPlayerNameByID(replace) : std::string());
}

void CLineupCardView::closeDown() {
    // A card closed before the game leaves the batting order at its top.
    if (rules_ && rules_->preGame()) {
        rules_->team().setBattingOrderPos(0);
        rules_->team().setHoldBatter(false);
    }
    // The handle is set to zero as it is handed over, so the destructor does not stop the same
    // listener again.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc.reset();
    moWindow.reset();
}

// ---- What the rules ask ----

void CLineupCardView::beep() {
    // The qualification is needed: inside the class a plain beep would find this method, which
    // takes no argument, instead of the free function.
    if (moDoc) ui::beep(*moDoc);
}

void CLineupCardView::inform(const std::string& text) { ui::common().inform(text); }

void CLineupCardView::showStatusHint(const std::string& text) {
    if (!moDoc) return;
    if (auto status = pageElement(moDoc, "Status")) status->setInnerText(text);
}

// An id that the page does not have is passed over, so the other parts of a panel switch still
// take effect.
void CLineupCardView::setDisplay(const char* id, const char* display) {
    if (!moDoc) return;
    if (auto e = moDoc->getElementById(id)) e->style().set("display", display);
}

void CLineupCardView::updateFieldLabels(bool bChangeTo) {
    // Index 0 is unused, so that a position number from 1 to 10 is also its index.
    std::array<std::string, 11> labels;
    // The rules are asked before the document is tested, because fieldLabels also sets the
    // pitcher's row mode. It returns false when, with the DH, a pitcher is selected in the lineup;
    // the labels then keep their text.
    if (!rules_->fieldLabels(bChangeTo, labels) || !moDoc) return;
    const std::int32_t last = rules_->useDH() ? 10 : 9;
    for (std::int32_t p = 1; p <= last; ++p) {
        // An empty label means leave the text alone. With the DH, position 1 gets no offer to
        // change, so the pitcher's name stays there while the other positions show theirs.
        if (labels[static_cast<std::size_t>(p)].empty()) continue;
        if (auto label = moDoc->getElementById("def_" + num(p))) label->setInnerText(labels[static_cast<std::size_t>(p)]);
    }
    // During the game the pitcher's count shows under the field.
    if (!rules_->preGame() && !bChangeTo) {
        const CPlayerState* pitcher = rules_->team().CurrentPitcher();
        // Without a current pitcher the count shows as 0.
        if (auto count = pageElement(moDoc, "PitchCount"))
            count->setInnerText("Pitch Count: " + num(pitcher ? pitcher->getLong(psd_pitcher_NumPitchesThrown) : 0));
    }
}

void CLineupCardView::showPitchersPanel() {
    // Both lower grids lose their selection, so that no row chosen earlier is still marked when
    // the panel changes.
    if (moBatterGrid_Human) moBatterGrid_Human->clearSelection();
    if (moPitcherGrid_Human) moPitcherGrid_Human->clearSelection();
    setDisplay("PlayersToConsiderH", "none");
    setDisplay("PlayersToConsiderP", "");
    // During a forced pitching change the way back to the batters is hidden, since the card is
    // waiting for a pitcher.
    setDisplay("showBatters", rules_->forcePitchingChange() ? "none" : "");
    setDisplay("showPitchers", "none");
}

void CLineupCardView::showBattersPanel() {
    setDisplay("PlayersToConsiderH", "");
    setDisplay("PlayersToConsiderP", "none");
    setDisplay("showBatters", "none");
    setDisplay("showPitchers", "");
}

void CLineupCardView::clearLineupSelection() {
    if (moLineupGrid) moLineupGrid->clearSelection();
}

// busyShown_ is a flag and not a counter: the first call with false removes the message, however
// many calls with true came before. The rules therefore switch it off once, at the end of a
// substitution, and before closeCard, while the document is still there.
void CLineupCardView::setBusy(bool on) {
    if (!moDoc) return;
    if (on) {
        showBusyMessageIn(*moDoc, "");
        busyShown_ = true;
    } else if (busyShown_) {
        hideBusyMessageIn(moDoc.get());
        busyShown_ = false;
    }
}

void CLineupCardView::closeCard() {
    if (moWindow) moWindow->closeWindow();
}

// ---- The grids ----

std::shared_ptr<CHTMLGrid> CLineupCardView::makeGrid(const char* hostID, Sink& sink) {
    auto grid = std::make_shared<CHTMLGrid>();
    // The sink is attached before init, so it is in place for whatever the grid reports from then
    // on. The callers store it in a member first, because the grid gets just its address.
    grid->setEvents(&sink);
    grid->init(moDoc, moDoc->getElementById(hostID), false);
    return grid;
}

void CLineupCardView::refreshCard() {
    // Every step on its own: one that fails leaves the others to run.
    const auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    // This comes first so that the tables hold the lineup and bench as they were before a change.
    // The rules record them once, for the user's own club; later refreshes leave them as they are,
    // and the question of who may return rests on them.
    rules_->recordOpeningTables();
    step([&] { updateFieldLabels(false); });
    step([] { ui::refreshBrowser(false); });
    step([&] { showBenchGrid(); });
    step([&] { showBullpenGrid(); });
    // The card opens on the batters' panel.
    step([&] {
        setDisplay("showBatters", "none");
        setDisplay("showPitchers", "");
        setDisplay("PlayersToConsiderH", "");
        setDisplay("PlayersToConsiderP", "none");
    });
    // The lineup is filled after the bench and the bullpen, and the strikes come last because they
    // need the rows of the refilled grids.
    step([&] { fillLineupGrid(); });
    // Players already out of the game are struck through.
    if (!rules_->preGame()) step([&] { markUnavailablePlayers(); });
    if (moDoc) {
        if (auto team = pageElement(moDoc, "CardTeam")) team->setInnerText(rules_->team().TeamName());
    }
}

void CLineupCardView::refreshLineupGrid() { fillLineupGrid(); }

void CLineupCardView::showBenchGrid() {
    if (!moDoc) return;
    // The grid and its sink are made at the first fill and reused afterwards; later refreshes just
    // empty the rows.
    if (!moBatterGrid_Human) {
        benchSink_ = std::make_unique<Sink>(*this, Sink::Kind::Bench);
        moBatterGrid_Human = makeGrid("HittersOffered", *benchSink_);
    } else {
        moBatterGrid_Human->clear();
    }
    fillRows(*moBatterGrid_Human, false);
}

void CLineupCardView::showBullpenGrid() {
    if (!moDoc) return;
    if (!moPitcherGrid_Human) {
        pitcherSink_ = std::make_unique<Sink>(*this, Sink::Kind::Pitchers);
        moPitcherGrid_Human = makeGrid("PitchersOffered", *pitcherSink_);
    } else {
        moPitcherGrid_Human->clear();
    }
    fillRows(*moPitcherGrid_Human, true);
}

void CLineupCardView::fillRows(CHTMLGrid& grid, bool pitchers) {
    // The club shown, which is the other one after showOtherTeam.
    const std::int32_t teamID = rules_->team().TeamID();
    // The choice rests on primary position and level, not on the state of the game, so men already
    // in the lineup are listed too. The parameters follow the question marks in order: level, then
    // team.
    auto ids = core::openAssocRecordset(
        std::string("SELECT Player.PlayerID FROM Player INNER JOIN TeamPlayer ON Player.PlayerID = "
                    "TeamPlayer.PlayerID WHERE PrimaryPos ") +
            (pitchers ? "= 1" : "<> 1") + " AND PlayLevel = ? AND Player.Disabled = 0 AND TeamPlayer.TeamID = ?",
        dao::dbOpenSnapshot, dao::dbForwardOnly, {kMajorLevel, teamID});
    stats::CScoutEvalsByTeam evals;
    // The ratings are those of the user's scout even when the other club is shown.
    evals.load(teamID, records::getUserScoutID(core::getHumanTeamID()), stats::CScoutEvalsByTeam::kAllLevels,
               "PlayerID", "ASC", 0);
    for (; !ids->IsEOF(); ids->MoveNext()) {
        const std::int32_t id = whole(ids->getValue(0));
        const std::string colour = conditionColorStyle(id);
        dao::Recordset& p = seekPlayer(id);
        if (p.NoMatch()) continue;
        // findPlayer also places evals on the player's row, which the rating cells below read.
        // Without an evaluation those cells stay blank.
        const bool rated = evals.findPlayer(id);
        stats::CAccumSummaryStats totals;
        totals.load(id, 0);
        stats::CPlayerAccumStats splits;
        splits.loadRange(id, 0, 0, pitchers, false, true);
        std::vector<Variant> cells;
        // Each column takes two entries, its content and a word that goes with it, so the order of
        // the calls is the order of the columns. A pitcher's 22 calls give 44 entries and a
        // batter's 24 give 48; the loop further down fills up to twice the grid's column count.
        const auto cell = [&](Variant content, const char* word = "") {
            cells.push_back(std::move(content));
            cells.emplace_back(std::string(word));
        };
        // Statistics go in as text, so a missing one shows as a blank and not as a zero.
        const auto stat = [&](int field) { return Variant(text(totals.Fields(field))); };
        const auto rating = [&](int field) {
            return rated ? Variant(records::toRatingsScale(evals.Fields(field))) : Variant(std::string());
        };
        const std::string name = text(p.get("FirstName")) + " " + text(p.get("LastName"));
        cell(magnifier(id, ""));
        if (pitchers) {
            cell(records::buildRosterStatusText(id, true), "z");
            cell(records::escapeHtml(name), "FullName");
            cell(Variant(whole(p.get("Age"))));
            cell(records::getThrowsLetter(whole(p.get("Throws"))), "Throws");
            cell(records::formatFixed(number(totals.Fields(19)), 1));
            for (int f : {9, 11, 12}) cell(stat(f));
            cell(records::formatFixed(number(totals.Fields(13)), 2));
            cell(rateText(splits.stat(31)));
            cell(rateText(splits.stat(32)));
            for (int f : {14, 15, 16, 17, 18}) cell(stat(f));
            cell(rating(16), "Stuff");
            cell(rating(18), "Velocity");
            cell(rating(17), "Control");
            cell(rating(23), "Endurance");
            cell(rating(9), "Pot");
        } else {
            cell(records::escapeHtml(name), "LastName");
            cell(Variant(whole(p.get("Age"))));
            cell(records::getPositionAbbrev(whole(p.get("PrimaryPos")), false, 0), "PrimaryPos");
            cell(records::getThrowsLetter(whole(p.get("Bats"))), "Bats");
            cell(rate(totals.Fields(1)));
            cell(rateText(splits.stat(63)));
            cell(rateText(splits.stat(64)));
            for (int f : {35, 34, 33}) cell(rate(totals.Fields(f)));
            for (int f : {3, 4, 5, 6, 7, 8}) cell(stat(f));
            cell(rating(13), "Contact");
            cell(rating(14), "Power");
            cell(rating(22), "Speed");
            cell(rating(19), "Hands");
            cell(rating(20), "Range");
            cell(rating(21), "Arm");
            cell(rating(9), "Pot");
        }
        while (static_cast<std::int32_t>(cells.size()) < 2 * grid.numCols()) cells.emplace_back(std::string());
        // PlayerID must be among these attributes: the Sink reads it back to tell the rules who
        // was clicked.
        std::string attributes = "TeamID=" + num(teamID) + " TradeDisp=0 title='" + records::escapeHtml(name) +
                                 "' Pitcher=1 Level=" + num(whole(p.get("PlayLevel"))) + " PlayerID=" + num(id) +
                                 " BatterGrid=1 ";
        grid.addRow(colour, id, attributes, cells);
    }
    grid.refreshDisplay();
    // The other club's rows cannot be selected; the rules make the same test for themselves.
    grid.allowSelect(rules_->ownTeamShown());
}

void CLineupCardView::fillLineupGrid() {
    if (!moDoc) return;
    // The next batter's row is yellow.
    const std::int32_t next = rules_->nextBatterSlot();
    if (!moLineupGrid) {
        lineupSink_ = std::make_unique<Sink>(*this, Sink::Kind::Lineup);
        moLineupGrid = makeGrid("LineupGrid", *lineupSink_);
    } else {
        moLineupGrid->clear();
    }
    const auto rows = rules_->lineupRows();
    // The row number is the batting slot, taken from the index and not from the rows added, so an
    // empty slot does not shift the numbers after it.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CPlayerState* player = rows[i];
        if (!player) continue;
        const std::int32_t row = static_cast<std::int32_t>(i + 1);
        const std::int32_t id = player->playerID();
        // Row 10 exists with the DH alone and holds the current pitcher, so his position is set to
        // 1 here and not read from his state.
        const std::int32_t position = row == 10 ? 1 : player->getLong(psd_CurPosition);
        dao::Recordset& p = seekPlayer(id);
        if (p.NoMatch()) continue;
        // This seeks the shared recordset again, but for the same id, so p still stands on this
        // player's row for the reads below.
        const std::string colour = conditionColorStyle(id);
        // The next batter keeps his condition colour behind the yellow, for example
        // "background-color:yellow;color:black".
        const std::string style = row == next ? "background-color:yellow;" + colour : colour;
        const std::string name = text(p.get("FirstName")) + " " + text(p.get("LastName"));
        std::vector<Variant> cells;
        const auto cell = [&](Variant content, const char* word = "") {
            cells.push_back(std::move(content));
            cells.emplace_back(std::string(word));
        };
        cell(magnifier(id, ";font-weight:bold"));
        cell(records::getPositionAbbrev(position, false, 0));
        cell(records::escapeHtml(text(p.get("LastName")) + " (" + records::getHandLetter(whole(p.get("Bats"))) +
                                 ")"),
             "LastName");
        cell(rate(p.get("B_AVG")));
        cell(Variant(whole(p.get("B_HR"))), "HR");
        cell(Variant(whole(p.get("rbi"))), "RBI");
        while (static_cast<std::int32_t>(cells.size()) < 2 * moLineupGrid->numCols()) cells.emplace_back(std::string());
        std::string attributes = "title='" + records::escapeHtml(name) + "' Level=" + num(whole(p.get("PlayLevel"))) +
                                 " PlayerID=" + num(id);
        moLineupGrid->addRow(style, 0, attributes, cells);
    }
    moLineupGrid->refreshDisplay();
    moLineupGrid->allowSelect(rules_->ownTeamShown());
}

// Must run after the grids are filled, as it marks rows that are already there. A starter taken
// out while the card is open is not struck: he has appeared, but he is out of the batting order
// and was in the lineup at opening, so he may still go back to his own slot.
void CLineupCardView::markUnavailablePlayers() {
    for (const CPlayerState* p : rules_->team().Players()) {
        if (!rules_->isStruck(*p)) continue;
        // Each grid is told, since the player's primary position decides which of the two lists
        // him.
        if (moBatterGrid_Human) moBatterGrid_Human->strikeRow(p->playerID());
        if (moPitcherGrid_Human) moPitcherGrid_Human->strikeRow(p->playerID());
    }
}

// ---- Commands ----

void CLineupCardView::moDoc_onclick(dom::Event& e) {
    const dom::NodePtr el = e.srcElement;
    if (!el || !rules_) return;
    // A linkable name opens the player's window.
    if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0 &&
        records::viewTargets().newPlayerDataWindow) {
        handlePlayerLinkClick(nullptr, true, true, el->attributeLong("PlayerID"));
        // The card may have been closed while the player's window was handled; closeDown has then
        // dropped the document, and the commands below no longer apply.
        if (!moDoc) return;
    }
    // Ids are compared in capitals, so the page's "showPitchers" matches "SHOWPITCHERS". A new
    // command must be written in capitals here.
    const std::string id = corvane::upperAscii(el->id());
    if (id == "SHOWPITCHERS") showPitchersPanel();
    else if (id == "SHOWBATTERS") showBattersPanel();
    else if (id == "HELP") showHelp("help_lineup.html", "");
    // A position on the field.
    if (el->className() == "PLabelD") {
        const std::int32_t p = el->attributeLong("pos");
        // Positions count from 1, so a label without a usable pos value is ignored. Whether the
        // move is allowed is left to the rules, which beep when it is not.
        if (p > 0) rules_->positionClick(p);
    }
    if (id == "OTHERTEAM") {
        // The rules must change sides before the refresh, because the fills ask them for the club
        // to show. The switch also drops the selection, which belonged to the club shown before.
        rules_->showOtherTeam();
        refreshCard();
        if (auto note = pageElement(moDoc, "OtherTeam"))
            note->setInnerText(rules_->ownTeamShown() ? "Show the other team" : "Back to your team");
        if (moWindow)
            moWindow->setCaption("Lineup Card - " + records::team_getTeamNameByID(rules_->team().TeamID()));
    } else if (id == "OKSELECT") {
        // okToClose informs the user and returns false while a forced pitching change or
        // replacement is still owed, and the card then stays open.
        if (rules_->okToClose()) closeCard();
    } else if (id == "CANCEL") {
        // Changes already made stay.
        if (ui::common().confirm(kConfirmCancel) == core::kConfirmYes) closeCard();
    }
}

}  // namespace corvane::ui
