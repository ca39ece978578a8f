// The add-in host: page 18 that lists the installed add-ins and runs them,
// the menu bar's add-in selector, the modal add-in window, and the host
// interface a running add-in and every extension call back into. The
// application-wide host (the one the menu bar makes) registers
// the extensions it finds; the page's own host, made for each visit,
// registers none.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "addins/addin_library.h"
#include "addins/corvane_addin.h"
#include "addins/discovery.h"
#include "ui/framework/standard_menu.h"
#include "ui/widgets/menu_page.h"

namespace corvane::ui {
class CPageHost;
}

namespace corvane::addins {

inline constexpr int kPageAddIns = 18;

class CModalAddInWindow;

class CAddInHandler : public ui::CMenuPageHandler, public ui::IAddInHandler {
public:
    CAddInHandler();
    ~CAddInHandler() override;

    // Page 18.
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    std::string ActiveOption() override { return "AddIns"; }
    int NumCustomItems() override { return 0; }
    void getCustomItemAttributes(int, std::string&, std::string&) override {}
    void customItemClick(const dom::NodePtr&) override {}

    // Discovery.
    void setRegisterExtensions(bool on) { registerExtensions_ = on; }
    void loadAddIns() override;
    void scanAddIns();
    const std::vector<AddInEntry>& addIns() const { return addIns_; }
    const std::vector<LoadProblem>& problems() const { return problems_; }
    std::string renderAddInList() const;

    // The menu bar's selector.
    std::string addInsComboHTML(bool homeStyle) override;
    void prepareAddIn(int number) override;
    bool isModalAddIn() override;
    void startAddIn() override;
    void showModalAddIn(int number) override;

    // Runs the current add-in into target (none: without a page). False
    // when it did not start (said through the message service).
    bool runAddIn(const dom::NodePtr& target);
    void releaseAddIn();
    void sendTag(const std::string& tag);
    void teamSelected(const std::string& teamName);
    const AddInObjectPtr& currentAddIn() const { return current_; }
    std::string addInTitle(int number) const;
    std::string addInDescription(int number) const;
    void setHostDocument(const std::shared_ptr<dom::Document>& doc) { hostDoc_ = doc; }
    void setModalWindow(CModalAddInWindow* window) { modal_ = window; }
    void modalWindowClosed();
    const std::string& workDatabasePath() const { return workPath_; }

    // The host interface handed to add-ins; host points at this object.
    const CorvaneHost& hostInterface() const { return hostApi_; }

    // The host interface's members.
    void renderHTML(const std::string& html);
    bool renderHTMLFromFile(const std::string& path);
    int queryWorkDatabase(const std::string& sql, CorvaneRowFn row, void* context);
    std::string callExtenderMethod(const std::string& method, const std::string& argument);
    // Writes the player's photo for the add-in and gives its IMG; "" when he has none.
    std::string extractPlayerPic(std::int32_t playerID);
    // A text the host returns across the boundary, valid to the next call.
    const char* handBack(std::string s);
    std::string lastError_;

protected:
    void onClick(const dom::NodePtr& el) override;
    void onChange(const dom::NodePtr& el) override;

private:
    void closeWorkDatabase();
    void startFromPage(const std::string& coClass);
    void openDownloads();

    bool registerExtensions_ = false;
    std::vector<AddInEntry> addIns_;
    std::vector<LoadProblem> problems_;
    AddInObjectPtr current_;
    dom::NodePtr renderTarget_;
    std::shared_ptr<dom::Document> hostDoc_;
    CModalAddInWindow* modal_ = nullptr;
    std::string workPath_;
    // Files written for the add-in, deleted when it is released.
    std::vector<std::string> tempFiles_;
    std::string kept_;
    CorvaneHost hostApi_{};
};

// The application-wide host as the menu bar made it, or none.
std::shared_ptr<CAddInHandler> applicationAddInHost();

// Sets the hooks of the other subsystems: the menu bar's host, the
// extension events of pages, games, at-bats, outcomes and state changes.
void installAddIns(ui::CPageHost& pages);
// The extension events of games, at-bats, outcomes and state changes alone.
void installExtensionEvents();
// terminate for every extension and the application-wide host let go (program end).
void unloadAddIns();

}  // namespace corvane::addins
