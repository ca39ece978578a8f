// The team page (page 8): one club's front office, in sections: the club's
// information with its major-league roster, its two batting lineups, its
// pitching staff, the sortable batting and pitching grids of its players
// (or of the user's short list), and the roster editor (CLinRosMod) shown
// inside the same document. The page reopens the section it showed last unless another
// main page cleared that memory.
#pragma once

#include <cstdint>
#include <vector>
#include <memory>
#include <string>

#include "ui/framework/page_handler.h"
#include "ui/framework/standard_menu.h"

namespace corvane::ui {

class CPageHost;
class CHTMLGrid;

// Views of the page's arguments (team id, view).
inline constexpr std::int32_t kTeamViewLineups = 1;
inline constexpr std::int32_t kTeamViewStaff = 2;
inline constexpr std::int32_t kTeamViewRoster = 3;
inline constexpr std::int32_t kTeamViewInjuries = 4;
inline constexpr std::int32_t kTeamViewManager = 5;
inline constexpr std::int32_t kTeamViewTrades = 6;

// Section names, as showSection and the remembered section spell them.
inline constexpr const char* kSectionInfo = "Info";
inline constexpr const char* kSectionLineups = "Lineups";
inline constexpr const char* kSectionStaff = "Staff";
inline constexpr const char* kSectionRoster = "ModRoster";
inline constexpr const char* kSectionStats = "Stats";
inline constexpr const char* kSectionManager = "Manager";
inline constexpr const char* kSectionShortList = "ShortList";

class CTeamHTMLHandler : public IGenericHTMLHandler, public IStandardMenu {
public:
    CTeamHTMLHandler() = default;
    ~CTeamHTMLHandler() override;

    // IGenericHTMLHandler
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    void setArgs(const corvane::Variant& args) override;
    void QueryUnload(bool& bCancel) override;
    bool ShowWindowIcons() override { return true; }
    bool ShowPlayerTeamNameCaption() override { return true; }
    bool AllowRosterMoves() override { return true; }

    // IStandardMenu
    std::shared_ptr<dom::Document> HTMLDocument() override { return moDoc_; }
    dom::NodePtr NodeForMenu() override;
    void unload(bool& bCancel) override { QueryUnload(bCancel); }
    std::string ActiveOption() override { return "Team"; }
    int CellSpacing() override { return 0; }
    int NumCustomItems() override;
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    bool UseFilter() override { return true; }
    void customItemClick(const dom::NodePtr& element) override;
    std::string getItemColor() override { return "white"; }
    std::string getItemNormalColor() override { return "white"; }

    void openRosterEditor(std::int32_t returnMode);
    // "Edit Region Information": the club's names are stored here.
    void editRegion();
    void showSection(const std::string& name);
    // After the editor closed in place: the section it covered comes back.
    void editorClosed();
    void openTrades();

    std::int32_t TeamID() const { return teamID_; }

private:
    void onEvent(dom::Event& e);
    void onClick(const dom::NodePtr& src);
    bool runOwnCommand(const std::string& id);
    bool mayManage() const;
    // "you", the owner of another human-owned club, or "the computer".
    std::string runBy() const;
    void refillSections();
    void fillHeader();
    void fillInfo();
    void fillLineups();
    void fillStaff();
    void fillManager();
    // A tendency the user set in the manager section.
    void setTendency(const dom::NodePtr& list);
    // The statistics section's two grids, for the club or the short list;
    // filled when the section is first shown and after a change.
    void fillStatsGrids();
    dom::NodePtr el(std::string_view id) const;

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CStandardMenu> menu_;
    std::int32_t teamID_ = 0;
    // The roster table's players in the order it shows them.
    std::vector<std::int32_t> rosterIDs_;
    std::int32_t view_ = 0;
    std::shared_ptr<CHTMLGrid> batGrid_, pitGrid_;
    bool gridsReady_ = false;
    bool shortList_ = false;
    std::string section_;
    int listening_ = 0;
};

// Page 8, and the roster editor as the player menus' refresh.
void registerTeamPages(CPageHost& host);

// The check of leaving the roster editor: true when it may be left; when
// not, the reason has been shown.
bool rosterEditorMayClose(std::int32_t teamID);

}  // namespace corvane::ui
