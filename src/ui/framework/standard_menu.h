// The navigation bar most full pages share: the fragment html/stdmenu.txt
// inserted at the top of the page (its items greyed out while the season
// state does not allow them yet), and the page's own column (its custom
// items, the team list, the add-in list and the online-league panel) built
// into the element the page names. Clicks become page switches or commands;
// while the interface is busy or a multi-day run goes on they are refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/dom/document.h"

namespace corvane::ui {

// What a page that carries the bar implements.
class IStandardMenu {
public:
    virtual ~IStandardMenu() = default;
    virtual std::shared_ptr<dom::Document> HTMLDocument() = 0;
    // The element that receives the bar's column; none builds no column.
    virtual dom::NodePtr NodeForMenu() = 0;
    // Asked before the team list switches to the team page.
    virtual void unload(bool& bCancel) = 0;
    virtual std::string ActiveOption() = 0;
    // 0 means 2.
    virtual int CellSpacing() = 0;
    virtual int NumCustomItems() = 0;
    // 1-based; an empty caption: no item at this number.
    virtual void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) = 0;
    virtual bool UseFilter() = 0;
    virtual void customItemClick(const dom::NodePtr& element) = 0;
    virtual std::string getItemColor() = 0;
    virtual std::string getItemNormalColor() = 0;
    // Asked before a navigation item switches pages.
    virtual void QueryUnload(bool& bCancel) = 0;
};

// The add-in handler as the bar uses it (add-ins).
class IAddInHandler {
public:
    virtual ~IAddInHandler() = default;
    virtual void loadAddIns() = 0;
    // The add-in list (a SELECT "AddinCombo", first entry "( Click to
    // select an Add-In )", values 1 to n); empty with no add-in.
    virtual std::string addInsComboHTML(bool homeStyle) = 0;
    // Busy text and the add-in made current.
    virtual void prepareAddIn(int number) = 0;
    virtual bool isModalAddIn() = 0;
    virtual void startAddIn() = 0;
    // The modal add-in window for the add-in, shown modally.
    virtual void showModalAddIn(int number) = 0;
};

// Services of later subsystems the bar calls; the bar offers no link whose
// service is not there.
struct StandardMenuServices {
    // Makes the program's add-in handler (registering the extensions); none:
    // no add-in list.
    std::function<std::shared_ptr<IAddInHandler>()> newAddInHandler;
    std::shared_ptr<IAddInHandler> addInHandler;
    // The extensions' items of the page shown, numbered from the given one
    // on: (number, caption); the bar gives each the id "custom_<number>".
    std::function<std::vector<std::pair<int, std::string>>(int firstNumber)> extensionMenuItems;
    // A click on "custom_<number>"; true when an extension took it.
    std::function<bool(int number)> extensionMenuItemClick;
    // Online leagues: the login (which may reopen a newer copy of the file,
    // OnlineLogin::associationReopened), the commissioner's password dialog,
    // the import of the owners' roster moves (team 0: all).
    std::function<void(bool silent)> loginAndSyncAssociation;
    std::function<void()> changeCommissionerPassword;
    std::function<void(std::int32_t teamID, bool silent)> importAllRosterMoves;
    // The options dialog of the open association; none: no Options item.
    std::function<void()> showOptions;
    // The upload link is served by the home page; it exists when it can.
    bool uploadAvailable = false;
};
StandardMenuServices& standardMenuServices();
void resetStandardMenuServices();

// The fragment's file under the program folder.
inline constexpr const char* kStdMenuFile = "/html/stdmenu.txt";

class CStandardMenu {
public:
    CStandardMenu() = default;
    ~CStandardMenu();
    CStandardMenu(const CStandardMenu&) = delete;
    CStandardMenu& operator=(const CStandardMenu&) = delete;

    // Sets the bar up for a freshly loaded page; errors of the fragment and
    // of the page's calls reach the caller. Until closeDown the bar is one
    // of those refreshStandardMenus refreshes.
    void init(IStandardMenu* page);
    void closeDown();
    bool UserOnHomePage() const;
    void buildMenuBar(const dom::NodePtr& node);
    void injectStdMenu(const std::shared_ptr<dom::Document>& doc);
    void updateMenuItemStates();
    // Needs no init: any element of any document.
    void setItemDisabled(bool bDisabled, const dom::NodePtr& element);
    void refreshTeamCombo();
    void goToMainMenu();

    // Handlers of the document's and the lists' events.
    void moDoc_onclick(const dom::NodePtr& element);
    void moDoc_onmouseover(const dom::NodePtr& element);
    void moDoc_onmouseout(const dom::NodePtr& element);
    void moTeamList_onchange();
    void moAddInsList_onchange(dom::Event& e);


private:
    void onEvent(dom::Event& e);
    dom::NodePtr byId(std::string_view id) const;
    std::string buildLoginPanelHTML();
    void switchTo(int page);
    void runItem(const std::string& id);
    void extensionItemClick(const dom::NodePtr& element);

    std::shared_ptr<dom::Document> moDoc_;
    dom::NodePtr moTeamList_;
    dom::NodePtr moAddInsList_;
    IStandardMenu* page_ = nullptr;
    dom::NodePtr menuNode_;
    bool homePageDocument_ = false;
    int listening_ = 0;
};

// Every menu bar on screen enables its items anew: the season state or the
// games played changed.
void refreshStandardMenus();

// The season's first games enable the items of the main window's page that
// wait for them (the season state's hooks of the page shown).
void installGamePlayedItems();

}  // namespace corvane::ui
