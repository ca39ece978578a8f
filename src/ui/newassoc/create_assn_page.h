// The new-association page (page 2): a wizard of five steps (finance mode,
// equal-finance amount, league structure, names and regions, owners), then
// the build with its status lines. Quick Start and unattended creation
// show no step and build at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/progress_info.h"
#include "creation/build_sequence.h"
#include "ui/framework/page_handler.h"

namespace corvane::ui {

class CPageBehaviors2;

inline constexpr const char* kDefaultAssnName = "The Corvane Association";
inline constexpr const char* kInvalidNameMessage = "Invalid association name - resetting to the default.";
inline constexpr const char* kEqualAmountMessage =
    "Please select the amount you would like to use for equal finances by clicking on the appropriate element.";
inline constexpr const char* kTeamsMessage =
    "Please fill out all team nickname fields, and select a region for each team before continuing.";
inline constexpr const char* kRegionLinkText = "Click Here to Select or Add Region";

// The file an association of that name is built as; empty for a name that
// cannot be a file name.
std::string associationTargetFile(const std::string& name);

enum franchisePointModes : std::int32_t { fpMode_Realistic = 1, fpMode_Equal = 2 };

// What the first options dialog left: the style and its settings.
struct NewAssociationStart {
    creation::NewAssociationChoices choices;
    bool quickStart = false;
    // Built without waiting for anyone: Quick Start, or "/AUTO_<n>".
    bool unattended = false;
    // "/AUTO_<n>": nobody is there to answer the customization options.
    bool fromSwitch = false;
};

class CCreateAssnHTMLHandler : public IGenericHTMLHandler,
                               public core::IProgessInfo,
                               public std::enable_shared_from_this<CCreateAssnHTMLHandler> {
public:
    explicit CCreateAssnHTMLHandler(NewAssociationStart start);
    ~CCreateAssnHTMLHandler() override;

    // IGenericHTMLHandler
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    void setArgs(const corvane::Variant& /*args*/) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool LocalPageBehaviorObject() override { return true; }

    // IProgessInfo: the newest line on top of CreateDetail.
    void statusMessage(std::string& sMsg) override;
    void Clear() override;

    // What tests read.
    std::int32_t step() const { return mlStep_; }
    const creation::NewAssociationChoices& choices() const { return c_; }
    const std::string& builtFile() const { return builtFile_; }
    const std::string& failure() const { return failure_; }
    CPageBehaviors2* pageBehaviors() const { return behaviors_.get(); }
    // The build ends by handing over; tests may keep the page instead.
    bool handOverAfterBuild = true;

private:
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& src);
    void next();
    void back();
    bool validateStep();
    bool confirmOverwrite();
    void showStep();
    // The step the wizard opens on, and the current step as the user counts it.
    std::int32_t firstStep() const;
    std::int32_t shownStepNumber() const;
    void prepareEqualFinanceLevels();
    void fillConfigurations();
    std::int32_t selectOption(const char* tableId, const char* optionName, const dom::NodePtr& clicked,
                              const char* attribute);
    void setConfiguration(std::int32_t config);
    // A replay's league structure, names and clubs from its season; false
    // (with the reason told) when the season cannot be laid out.
    bool applyReplay();
    bool replay() const;
    void setDefaultNames();
    void selectRandomTeamsAndRegions(double minimumMoney);
    void updateStep4Rows();
    void buildTeamLists(bool forOwners);
    void toggleOwner(const dom::NodePtr& el);
    void resetOwners();
    void openRegionWindow(const dom::NodePtr& link);
    void openMinimumWindow();
    void editComplete(dom::NodePtr& el, std::string& text);
    // The build; false when the customization options were cancelled or
    // the build failed (said through the message service).
    bool buildAssociation();
    void leaveToTitleMenu();
    std::string regionLabel(std::int32_t regionID) const;
    std::string financeTitle(double money) const;
    creation::CLeagueGenerator::TeamSlot& slot(std::int32_t league, std::int32_t division, std::int32_t team);
    creation::CLeagueGenerator::TeamSlot* slotByNumber(std::int32_t n);
    std::int32_t teamCount() const;

    NewAssociationStart start_;
    creation::NewAssociationChoices c_;
    std::shared_ptr<dom::Document> moDoc_;
    std::shared_ptr<CPageBehaviors2> behaviors_;
    dom::NodePtr moCreateDetail_;
    dom::NodePtr moRegionLink_;
    int listening_ = 0;
    std::int32_t mlStep_ = 3;
    std::int32_t mlFPMode_ = fpMode_Realistic;
    std::int32_t mlEqualFPoints_ = 1000000;
    std::int32_t mlTabCounter_ = 0;
    bool mbRebuildTeams_ = true;
    bool building_ = false;
    std::string builtFile_;
    std::string failure_;
    struct Region {
        std::int32_t id;
        std::string desc;
        double money;
    };
    std::vector<Region> regions_;
};

}  // namespace corvane::ui
