// The owner's desk of a free-agent week (a modal window the signing phase
// waits in) and the offer sheet in which he makes, changes, counters or
// cancels one offer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/draft/draft_room.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_grid.h"

namespace corvane::ui {

// An offer is a contract length and a percent over the player's request
// for that length.
class CFreeAgentOfferSheet : public IGenericHostCallBack {
public:
    ~CFreeAgentOfferSheet() override;
    // Modal: returns once the sheet has closed (and CloseWindow has run).
    void init(std::int32_t lTeamID, std::int32_t lPlayerID, std::int32_t lMinYrs, std::int32_t lMinSalPctInc,
              std::int32_t lMinSal, std::int32_t lOtherTeamID, std::int32_t lOtherTeamSalary);
    // (player, years, percent increase): only after a confirmed offer.
    std::function<void(std::int32_t, std::int32_t, std::int32_t)> CloseWindow;

    std::string Caption() override { return "Make/Update Free Agent Offer"; }
    std::string DocName() override;
    std::int32_t InitialWidth() override { return 530 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 387 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

private:
    void onEvent(dom::Event& e);
    void updateOfferTotal();
    std::int32_t offeredSalary() const;
    void release();

    std::int32_t years_ = 0, percent_ = 0, playerID_ = 0, baseSalary_ = 0;
    bool confirmed_ = false;
    std::int32_t teamID_ = 0, minYears_ = 0, minPct_ = 0, otherTeamID_ = 0, otherSalary_ = 0, salaryToBeat_ = 0;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

class CFreeAgentPeriodHTML : public IGenericHostCallBack, public IHTMLGridEvents {
public:
    ~CFreeAgentPeriodHTML() override;
    // Modal: returns once the owner has closed the page.
    void init(std::int32_t lTeam, std::int32_t lWeek);
    // (team, skip the rest of the period)
    std::function<void(std::int32_t, bool)> CloseWindow;

    std::string Caption() override;
    std::string DocName() override;
    std::int32_t InitialWidth() override { return 975 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 700 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

    void RowSelect(std::int32_t lRow, dom::NodePtr& oEl, bool& bCancelSelectRow) override;
    void HeaderClick(dom::NodePtr& oEl, std::int32_t lDir, bool& bCustomSort) override;

    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }
    CFreeAgentOfferSheet* sheet() const { return moSheet_.get(); }

private:
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& el);
    void fillPage();
    void fillGrid(bool pitchers);
    void showGrid(bool pitchers);
    void listOffersAndSignings();
    void openSheet(std::int32_t playerID);
    void runCustomFilters();
    void showCurrentRoster();
    void show(const char* id, bool shown);
    void setText(const char* id, const std::string& text);
    void release();

    std::int32_t week_ = 0, teamID_ = 0, selectedPlayerID_ = 0, freeMoney_ = 0;
    bool skipRest_ = false, pitchersShown_ = false;
    bool customFiltersApplied_ = false;
    std::string customFilterSQL_;
    PoolGridState batters_, pitchers_;
    std::shared_ptr<CHTMLGrid> moBatterGrid_, moPitcherGrid_;
    std::unique_ptr<CFreeAgentOfferSheet> moSheet_;
    std::shared_ptr<CGenericHTMLWindow> hostWindow_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

}  // namespace corvane::ui
