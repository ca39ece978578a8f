// The lineup card: the modal window in which the user changes the lineup of
// the club he manages in the watched game. Three grids (the lineup, the
// bench, the pitchers) over the rules of CLineupCardRules; every change is
// in the club's state as soon as it is made. Opened by the live page, the
// pre-game lineups and the match engine (a forced pitching change or the
// replacement of a hurt player).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"
#include "ui/framework/html_grid.h"
#include "ui/livegame/lineupcard/lineup_card_rules.h"

namespace corvane::sim {
class CGameSimulator;
}

namespace corvane::ui {

class CLineupCardView : public IGenericHostCallBack, public ILineupCardView {
public:
    CLineupCardView();
    ~CLineupCardView() override;

    // Returns once the card has closed.
    void init(corvane::sim::CGameSimulator& oSim, bool bForcePitchingChange, std::int32_t lForceReplacePlayer);

    // IGenericHostCallBack
    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override;
    std::int32_t InitialWidth() override;
    std::int32_t InitialHeight() override;
    bool ShowTitleBar() override { return true; }

    // ILineupCardView
    void beep() override;
    void inform(const std::string& text) override;
    void showStatusHint(const std::string& text) override;
    void updateFieldLabels(bool bChangeTo) override;
    void showPitchersPanel() override;
    void showBattersPanel() override;
    void refreshCard() override;
    void refreshLineupGrid() override;
    void clearLineupSelection() override;
    void setBusy(bool on) override;
    void closeCard() override;

    CLineupCardRules* rules() const { return rules_.get(); }

private:
    struct Sink;

    void moDoc_onclick(dom::Event& e);
    void showBenchGrid();
    void showBullpenGrid();
    void fillLineupGrid();
    void markUnavailablePlayers();
    void fillRows(CHTMLGrid& grid, bool pitchers);
    void setDisplay(const char* id, const char* display);
    std::shared_ptr<CHTMLGrid> makeGrid(const char* hostID, Sink& sink);

    std::unique_ptr<CLineupCardRules> rules_;
    std::shared_ptr<CGenericHTMLWindow> moWindow;
    std::shared_ptr<dom::Document> moDoc;
    std::shared_ptr<CHTMLGrid> moLineupGrid;
    std::shared_ptr<CHTMLGrid> moBatterGrid_Human;
    std::shared_ptr<CHTMLGrid> moPitcherGrid_Human;
    std::unique_ptr<Sink> lineupSink_, benchSink_, pitcherSink_;
    std::string caption_;
    int listening_ = 0;
    bool busyShown_ = false;
};

// The name's colour by the player's condition, as "color:<colour>", from
// his Player row (rest, or the pitches he has left, and his injury).
std::string conditionColorStyle(std::int32_t playerID);

// The lineup card for the live page and the engine, and the pre-game
// lineups, registered by their window ids.
void installLineupCardHooks();

}  // namespace corvane::ui
