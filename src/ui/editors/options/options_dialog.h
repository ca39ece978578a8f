// "Configuration Options": the user's options of user.xml on the General and
// Display tabs, written only by OK; the compaction utility; and, opened for
// the open association, its own settings on a third tab.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

inline constexpr int kOptionsTabs = 3;
inline constexpr int kNameBoxes = 4;
// The boxes' limit: the League and Division name columns.
inline constexpr std::size_t kMaxNameLength = 50;

class frmOptions : public CHtmlDialog {
public:
    frmOptions() = default;

    // IGenericHostCallBack
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 9000; }
    std::int32_t InitialWidth() override { return 10200; }

    // Before the dialog is shown: false opens it for the open association.
    void setAssociationMode(bool standalone);
    // After it has closed: a league's DH rule was changed.
    bool dhChanged() const { return dhChanged_; }

    // True when the utilities may work on an association (the open one, or
    // one chosen in the load window in standalone mode).
    bool ensureAssociationOpen();
    void updateBackupControls();
    void selectTab(int tab);

    // The buttons.
    void Command1_Click();
    void cmdCompact_Click();
    // The data patch: the repair dialog; a chosen patch file ends the program.
    void Command2_Click();
    // Every active player's photo from the photo folders, after a question.
    void Command3_Click();
    void cmdAdvancedSimOptions_Click();
    void cmdSked_Click();
    void cmdOOTP_Click();
    // 0 exports the schedule, 1 imports one.
    void cmdSchedule_Click(int index);

    bool standalone() const { return standalone_; }
    bool displayChanged() const { return displayChanged_; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    // What OK writes, checked before any of it is.
    struct Attribute {
        const char* name;
        std::string value;
    };
    // The ten attributes in the order written; false, naming the option,
    // when a control holds a value user.xml cannot take.
    bool collectUserOptions(std::vector<Attribute>& out, std::string& refusal) const;
    bool saveUserOptions(const std::vector<Attribute>& attributes);
    void closeDialog();
    void enableDisplayFrames();

    // The association tab.
    void fillEngineList();
    void fillRatingsScaleList();
    void fillAssociationTab();
    void applyAssociationChanges();
    void saveLeagueAndDivisionNames();
    void nameChanged(const dom::NodePtr& box);
    void cboEngine_Click();
    void chkPhotos_Click();
    void chkDH_Click(int index);
    void chkExpansion_Click();
    void chkMP_Click();
    bool associationOpen() const;

    bool isLoading_ = false;
    bool standalone_ = true;
    bool associationMode_ = false;
    bool displayChanged_ = false;
    bool leagueNamesChanged_ = false;
    bool divisionNamesChanged_ = false;
    bool dhChanged_ = false;
    bool ratingsScaleChanged_ = false;
    bool photosChanged_ = false;
    std::vector<std::string> engineFilePaths_;
    std::vector<std::string> engineDescriptions_;
    // Each name box's last text that was not empty, put back when it is emptied.
    std::vector<std::pair<std::string, std::string>> namesOnFocus_;
    int selectedTab_ = 1;
};

// Opens the dialog for the open association and, when a DH rule changed,
// has every computer club redo its lineups.
void showAssociationOptions();
// Installs the dialog on the title menu (standalone) and the menu bar.
void registerOptionsDialog();

}  // namespace corvane::ui
