// What the full pages with the standard menu bar share: the document, its
// events, the menu bar, and the team links that open the team page.
#pragma once

#include <memory>
#include <string>

#include "ui/framework/generic_window.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/standard_menu.h"

namespace corvane::ui {

// A team link (TeamLink=1 with a TeamID above 0) switches the main window to
// that team's page; false for any other element.
bool openTeamLink(const dom::NodePtr& el);

// What the menu pages share: the document, its events, the menu bar.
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

}  // namespace corvane::ui
