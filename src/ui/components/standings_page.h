// The standings page (page 7) and the league's injuries page (page 16):
// full pages with the standard menu bar whose team names open the team
// page once it exists; and the disabled-list length prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/standard_menu.h"

namespace corvane::ui {

// A team link (TeamLink=1 with a TeamID above 0) switches the main window to
// that team's page; false for any other element.
bool openTeamLink(const dom::NodePtr& el);

// What both pages share: the document, its events, the menu bar.
class CMenuPageHandler : public IGenericHTMLHandler, public IStandardMenu {
public:
    bool unload() override;
    void setArgs(const corvane::Variant&) override {}
    void QueryUnload(bool&) override {}
    bool ShowWindowIcons() override { return true; }
    bool ShowPlayerTeamNameCaption() override { return true; }

    std::shared_ptr<dom::Document> HTMLDocument() override { return moDoc_; }
    dom::NodePtr NodeForMenu() override { return moDoc_ ? moDoc_->getElementById("InsertMenu") : nullptr; }
    void unload(bool&) override {}
    int CellSpacing() override { return 0; }
    bool UseFilter() override { return true; }
    std::string getItemColor() override { return "white"; }
    std::string getItemNormalColor() override { return "white"; }

protected:
    // Keeps the document, listens to it and builds the menu bar.
    void attach(const std::shared_ptr<dom::Document>& doc);
    virtual void onClick(const dom::NodePtr& el);
    // A select or input of the page changed.
    virtual void onChange(const dom::NodePtr& /*el*/) {}

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CStandardMenu> menu_;

private:
    void onEvent(dom::Event& e);
    int listening_ = 0;
};

class CStandingsHTMLHandler : public CMenuPageHandler {
public:
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;

    std::string ActiveOption() override { return "Standings"; }
    int NumCustomItems() override { return 1; }
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    void customItemClick(const dom::NodePtr& element) override;

private:
    void showStandings();
};

class CAssnInjHTMLHandler : public CMenuPageHandler {
public:
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;

    std::string ActiveOption() override { return "Injuries"; }
    int NumCustomItems() override { return 0; }
    void getCustomItemAttributes(int, std::string&, std::string&) override {}
    void customItemClick(const dom::NodePtr&) override {}

private:
    void fillInjuryList();
};

// How long a player of the user's team goes on the disabled list: 15, 60,
// or -1 (cancelled). Modal; closes only on a choice.
class CDLTimeSelectPrompt : public IGenericHostCallBack {
public:
    // Returns once the window has closed and CloseWindow has run.
    void init(std::int32_t lPlayerID);
    std::function<void(std::int32_t lAnswer)> CloseWindow;
    std::int32_t answer() const { return answer_; }
    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

    std::string Caption() override { return "Select Disabled List Duration"; }
    std::string DocName() override;
    std::int32_t InitialWidth() override { return 471 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 170 * kTwipsPerPixel; }
    bool Modal() override { return true; }
    bool ShowTitleBar() override { return true; }
    bool FadeFX() override { return true; }
    bool OKToUnload() override { return answer_ != 0; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

private:
    void onEvent(dom::Event& e);

    std::int32_t mlPlayerID_ = 0;
    std::int32_t answer_ = 0;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

}  // namespace corvane::ui
