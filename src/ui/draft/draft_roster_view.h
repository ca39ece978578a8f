// "Current Roster": one club's whole organisation in a modal pop-up, one
// table per fielding position, with its own scout's ratings or a short
// statistics line, for all levels, the major-league roster or the minors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/view_targets.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CDraftRosterView : public IGenericHostCallBack, public records::IDraftRosterView {
public:
    // Level filters of the "majMin" list (any other value: the minors).
    static constexpr std::int32_t kAllLevels = 3;
    static constexpr std::int32_t kMajorsOnly = 2;

    ~CDraftRosterView() override;

    // Modal: returns once the window has closed; -1 when a player window
    // opened from the list reported a change, else 1.
    std::int32_t showRoster(std::int32_t lTeamID) override;
    bool RosterChanged() const { return changed_; }
    void fillRoster();

    // IGenericHostCallBack
    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Current Roster"; }
    std::int32_t InitialHeight() override { return 9100; }
    std::int32_t InitialWidth() override { return 12020; }
    bool ShowTitleBar() override { return true; }
    bool AllowESC() override { return true; }

    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

private:
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& el);

    std::int32_t teamID_ = 0;
    std::int32_t level_ = kAllLevels;
    bool ratings_ = true;
    bool changed_ = false;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

// Makes the pop-up the one every "current roster" link opens.
void registerDraftRosterView();

}  // namespace corvane::ui
