// Page 20, the news network's own page: the league date, the latest issue
// shown small with a way into the issue viewer, and a story selector that
// writes the chosen story on the spot into a scratch table of the work
// database and shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "ui/widgets/popup_view.h"
#include "ui/widgets/menu_page.h"

namespace dao {
class Recordset;
}

namespace corvane::news {
class CKVSNGenerator;
}

namespace corvane::ui {

class CPageHost;

inline constexpr int kPageKVSNOnDemand = 20;

class CKVSNOnDemandHTMLHandler : public CMenuPageHandler {
public:
    ~CKVSNOnDemandHTMLHandler() override;

    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;

    std::string ActiveOption() override { return {}; }
    int NumCustomItems() override { return 1; }
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    void customItemClick(const dom::NodePtr& element) override;

    // Writes the story of selector option 1 to 4 and shows it.
    void runStory(std::int32_t storyNumber);

protected:
    void onClick(const dom::NodePtr& el) override;
    void onChange(const dom::NodePtr& el) override;

private:
    void showCurrentIssue();
    void fillCurrentIssue();
    void buildStorySelector(std::int32_t selectedValue);
    void loadStoryCatalogue();
    void releaseObjects();

    std::shared_ptr<dao::Recordset> scratchStories_;
    std::shared_ptr<news::CKVSNGenerator> generator_;
    std::vector<corvane::Variant> catalogue_;
};

// Registers page 20 and installs the services below.
void registerNewsOnDemandPage(CPageHost& host);
// Gives the news stories the standings they borrow (the transactions list
// is the transactions page's, ui/stats/transactions_page.h).
void installNewsPageServices();

}  // namespace corvane::ui
