// The dialogs of a league expansion: "Expansion Options" lays out the new
// structure (every club, old and new, in a slot of a division) and runs the
// expansion; "Expansion Team Details" gives a new club its nickname and region.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "maintenance/expansion/expansion_apply.h"
#include "ui/widgets/region_chooser.h"
#include "ui/framework/html_dialog.h"

namespace corvane::ui {

class frmExpansionTeamSelect : public CHtmlDialog {
public:
    // Before the dialog is shown: the expansion team (from 1) it edits.
    void init(std::int32_t expansionTeam);
    const std::string& NickName() const { return lastText_; }
    std::int32_t RegionID() const { return region_; }

    std::string Caption() override { return "Expansion Team Details"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 3300; }
    std::int32_t InitialWidth() override { return 6600; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void chooseRegion();
    void ok();
    std::int32_t team_ = 0;
    std::int32_t region_ = 0;
    std::string regionText_;
    std::string lastText_;
    bool edited_ = false;
    std::shared_ptr<CSelectRegionView> moRegSel_ = std::make_shared<CSelectRegionView>();
};

class frmExpansionOptions : public CHtmlDialog {
public:
    // The caller's own writes of the expansion (its year and the move to the
    // expansion draft), made in the one write that applies it.
    std::function<void()> inSameWrite;
    bool Cancelled() const { return cancelled_; }
    std::int32_t configuration() const { return config_; }

    std::string Caption() override { return "Expansion Options"; }
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 10200; }
    std::int32_t InitialWidth() override { return 14700; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    void closeDown() override;

    // The configuration choice, also as the preselection runs it.
    void chooseConfiguration(std::int32_t configuration);
    // A team picked in a list (its id: "cboTeamDiv<d>L<l>_<k>").
    void pickTeam(const std::string& listID);
    void editDetails();
    void cancel();
    void continueExpansion();
    // The TeamID a list shows (its tag); -1 when not in use.
    std::int32_t listTeam(std::int32_t league, std::int32_t division, std::int32_t slot) const;

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void fillList(const dom::NodePtr& list);
    void selectTeam(const dom::NodePtr& list, std::int32_t teamID);
    void updateDetailsButton(const dom::NodePtr& list);
    void titleFrames();
    // The new clubs' places as the lists show them.
    std::vector<maintenance::ExpansionPlace> chosenPlaces();
    std::int32_t expansionCount() const;

    std::int32_t config_ = 0;
    std::int32_t alignment_[3][4][11] = {};
    std::int32_t firstExpansionID_ = 1;
    bool selecting_ = false;
    bool cancelled_ = true;
    bool applied_ = false;
    std::int32_t detailsTeam_ = 0;
};

// Shows the options dialog modally; true when the expansion was applied.
bool showExpansionOptions(const std::function<void()>& inSameWrite);

}  // namespace corvane::ui
