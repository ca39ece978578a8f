// The standings page (page 7) and the league's injuries page (page 16):
// full pages with the standard menu bar whose team names open the team
// page once it exists.
#pragma once

#include <memory>
#include <string>

#include "ui/widgets/menu_page.h"

namespace corvane::ui {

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

}  // namespace corvane::ui
