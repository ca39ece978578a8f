// The roster editor of one club, shown inside the team page's document: the
// grids of its major-league batters and pitchers, the roster counters, the
// two batting lineups, the pitching staff with the next starter, and the
// roster commands. Every completed edit is saved at once.
//
// A slot's text is always drawn from its model, the PlayerID and DefPos
// attributes of the slot element: editing changes the model and redraws,
// so "the same slot" is a comparison of those values.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dom/document.h"
#include "ui/framework/html_grid.h"

namespace dao {
class Recordset;
}

namespace corvane::ui {

class CTeamHTMLHandler;
class CAutoLineupPrompt;
class CRotSize;
class CDraftPlayerView;

// The in-season signing view for the club, modal; the man chosen is signed
// through the ledger at the level given (level receives where he went).
// The player's id, or 0 when the user chose nobody.
std::int32_t signFreeAgentFromPool(std::int32_t teamID, std::int32_t round, std::int32_t& level);

// Save flags of saveLineupsAndStaff.
inline constexpr int kSaveLineups = 1;
inline constexpr int kSaveStaff = 2;

inline constexpr int kLineupSlots = 9;
inline constexpr int kRotationSlots = 5;
inline constexpr int kReliefSlots = 17;

class CLinRosMod {
public:
    CLinRosMod();
    ~CLinRosMod();
    CLinRosMod(const CLinRosMod&) = delete;
    CLinRosMod& operator=(const CLinRosMod&) = delete;

    void openEditor(CTeamHTMLHandler* teamPage, const std::shared_ptr<dom::Document>& doc, std::int32_t teamID,
                    std::int32_t scoutID, std::int32_t returnMode);
    void refreshPage() { reloadPage(true, true); }
    void reloadPage(bool reloadStaff, bool reloadLineups);

    // The team page hands every click of its document here after its own.
    void moDoc_onclick(const dom::NodePtr& src);
    void moDoc_onmouseover(const dom::NodePtr& src);
    void moDoc_onmouseout(const dom::NodePtr& src);

    void saveLineupsAndStaff(int flags);
    void moWhichLin_CloseWindow(std::int32_t lAnswer);
    void moRotSize_CloseWindow(std::int32_t lAnswer);
    void signFreeAgent();
    void askTheScout();

    std::int32_t teamID() const { return mlTeamID; }
    bool hasDocument() const { return static_cast<bool>(moDoc); }
    CHTMLGrid* pitcherGrid() const { return moMajorPitcherGrid.get(); }

private:
    struct GridSink;

    // Grids and counters.
    void loadRosterGrids();
    void fillGrid(bool pitchers, std::int32_t lastGameID);
    void writeCounters();
    // Lineups.
    void loadLineupTables();
    std::shared_ptr<dao::Recordset> openLineupRecordset(std::int32_t lineupType);
    void fillLineupTable(dao::Recordset& rs, std::int32_t lineupType);
    void markLineupRows(dao::Recordset& rs, std::int32_t lineupType);
    // Staff.
    void showMajorStaff();
    void showRotationSize();
    void showNextStarterLinks();
    void hideNextStarterLinks();
    std::int32_t countPitchers(std::int32_t level);

    // Slots: the model and its drawing.
    // A lineup filled from the database shows the statistics right after the
    // name; a batter placed by an edit shows them two blanks further on.
    void showBatterInSlot(const dom::NodePtr& slot, std::int32_t playerID, std::int32_t position,
                          bool fromTable = false);
    void showPitcherInSlot(const dom::NodePtr& slot, std::int32_t playerID, bool nextStarter);
    void clearLineupSlot(const dom::NodePtr& slot);
    void clearLineupSlots();
    void clearStaffSlot(const dom::NodePtr& slot);
    void clearStaffSlots();
    void setSlotPosition(const dom::NodePtr& slot, std::int32_t position);
    std::string slotName(std::int32_t playerID, std::string& colour, bool gap = true);

    // Selection and looks.
    void toggleSelection(const dom::NodePtr& el);
    void selectElement(const dom::NodePtr& el);
    void dropSelection();
    void showPositionCells(bool show);
    void setHighlight(const dom::NodePtr& el, bool on);
    void outlineIfPlayer(const dom::NodePtr& el, std::int32_t playerID);
    void outlineLineupSlotsOf(const dom::NodePtr& row);
    void outlineStaffSlotsOf(const dom::NodePtr& row);
    void clearLineupOutlines();
    void clearStaffOutlines();
    void clearGridSelections();
    bool sameSlotContent(const dom::NodePtr& a, const dom::NodePtr& b) const;

    // Editing.
    bool canExchange(const dom::NodePtr& clicked, const dom::NodePtr& selected);
    void placeBatter(const dom::NodePtr& target, const dom::NodePtr& source);
    void setFieldingPosition(const dom::NodePtr& cell);
    void placePitcher(const dom::NodePtr& target, const dom::NodePtr& source);
    void selectBatterRow(const dom::NodePtr& row, bool unselected);
    void selectPitcherRow(const dom::NodePtr& row, bool unselected);
    dom::NodePtr findLineupSlotByPlayer(std::int32_t lineup, std::int32_t playerID);
    dom::NodePtr findLineupSlotByPosition(std::int32_t lineup, std::int32_t position);
    dom::NodePtr findStaffSlotByPlayer(std::int32_t playerID);
    std::int32_t firstFreePosition(std::int32_t lineup);
    // What a move left wrong on the lineup card (1, 2) or the staff (0): a
    // player twice, or a fielding position twice; empty when nothing is.
    std::string slotsProblem(std::int32_t card);

    // Commands.
    void runCommand(const std::string& id);
    void closeEditor();
    void autoRosters();
    void autoFill();
    void autoRotation();
    void clearLocked();
    void expandHitters();
    void expandPitchers();
    void showMinors();
    void showMajors();
    bool editingPermitted() const;
    void beep();

    dom::NodePtr el(std::string_view id) const;
    void show(std::string_view id, bool shown);

    dom::NodePtr mSelectedElement;
    std::int32_t mlTeamID = 0;
    std::string msSortDirection;
    std::string msSortColumn;
    std::int32_t mlScoutID = 0;
    std::int32_t mlReturnMode = 0;
    bool mbHittersExpanded = false;
    bool mbPitchersExpanded = false;
    bool mbUsesDH = false;
    CTeamHTMLHandler* mTeamPage = nullptr;

    std::shared_ptr<dom::Document> moDoc;
    std::shared_ptr<CHTMLGrid> moMajorBatterGrid;
    std::shared_ptr<CHTMLGrid> moMajorPitcherGrid;
    std::unique_ptr<GridSink> batterSink_;
    std::unique_ptr<GridSink> pitcherSink_;
    std::shared_ptr<CAutoLineupPrompt> moWhichLin;
    std::shared_ptr<CRotSize> moRotSize;
    bool gridsCreated_ = false;
};

// The one roster editor of the program, kept by the team page.
std::shared_ptr<CLinRosMod>& rosterEditor();

}  // namespace corvane::ui
