// Commands whose windows are not built are not on the pages: the title
// menu's cards and links and the season recap's reports, headless on the
// records fixture at the season's end. With its service set, a card is
// back and its click runs the service.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "platform/dom/document.h"
#include "records/tests/records_fixture.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/season_end/recap_page.h"

namespace corvane::ui {
namespace {

class AbsentCommandsTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure()) return;
        corvane::ui::framework().messageService = messages_;
        // The season is over; every club the computer's, so the recap writes nothing.
        exec("UPDATE World SET State = 99");
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        // With no human club the recap takes its branch for computer-run teams, which does not
        // call updateApprovalRating.
        core::session().humanTeamID = 0;
        // The services are shared by the whole process. The first test relies on finding them
        // empty, whatever ran before.
        titleMenuServices() = {};
    }
    void TearDown() override {
        // The page goes first, while the session still has its document, because unloading is
        // where the recap stops its listener.
        if (page_) page_->unload();
        uiSession().showMain(nullptr);
        // A failed ASSERT in the service test returns before its row is cleared, leaving a
        // callback that refers to a local vector already gone. Emptying the services here drops
        // it.
        titleMenuServices() = {};
        RecordsTest::TearDown();
    }

    struct Page {
        const char* name;
        // A factory rather than a handler, so the rows can be listed up front and each show gets a
        // fresh page.
        std::function<HandlerPtr()> make;
    };
    // The page loaded and completed as the page host does it.
    std::shared_ptr<dom::Document> show(const Page& p) {
        if (page_) page_->unload();
        // The member keeps the handler alive after show returns. The recap's listener holds a bare
        // this pointer, so the handler must outlive its registration.
        page_ = p.make();
        auto doc = dom::Document::loadFile(page_->GetHTMLDocument(), uiSession().newDocumentId("page"));
        uiSession().showMain(doc);
        page_->DocumentComplete(doc);
        return doc;
    }

    static Page titleMenu() {
        return {"title menu", [] {
                    auto menu = std::make_shared<CMainGameMenuHTMLHandler>();
                    menu->setArgs(corvane::Variant(true));  // keeps the fixture's association open
                    return HandlerPtr(menu);
                }};
    }
    static Page recap() {
        return {"season recap", [] { return HandlerPtr(std::make_shared<CEndOfSeasonReCap>()); }};
    }

    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    HandlerPtr page_;
};

// Each row checks both directions: the kept ids prove that the document really loaded, without
// which the absent ones would pass on an empty page. The recap's two reports are taken off in its
// DocumentComplete.
TEST_F(AbsentCommandsTest, ACommandWhoseWindowIsNotBuiltIsNotOnItsPage) {
    struct Row {
        Page page;
        std::vector<const char*> absent;
        std::vector<const char*> kept;
    };
    const Row rows[] = {
        {titleMenu(),
         {"options", "help", "about", "CheckForExpansionPacks", "fans", "discuss", "TitleLinks"},
         {"new", "load", "quick", "exit", "Welcome", "BuildText"}},
        {recap(), {"MNUTopPerformers", "MNUContracts"}, {"MNUEndSeason", "Standings"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page.name);
        auto doc = show(row.page);
        for (const char* id : row.absent) EXPECT_FALSE(doc->getElementById(id)) << id;
        for (const char* id : row.kept) EXPECT_TRUE(doc->getElementById(id)) << id;
    }
    // The streamed prompt is evaluated only when the expectation fails, so index 0 is read only if
    // there is a message.
    EXPECT_TRUE(messages_->shown().empty()) << messages_->shown()[0].prompt;
}

TEST_F(AbsentCommandsTest, ASetServiceBringsItsCommandBackAndItsClickRunsIt) {
    std::vector<std::string> ran;
    // Builds a callback that records its own label. The vector is captured by reference, so it
    // must outlive each service set from it.
    auto note = [&ran](const char* what) { return [&ran, what] { ran.emplace_back(what); }; };
    auto& title = titleMenuServices();
    struct Row {
        Page page;
        const char* id;
        // Points into the shared services object, so assigning through it changes what the next
        // page sees.
        std::function<void()>* service;
    };
    const Row rows[] = {
        {titleMenu(), "options", &title.showOptions},
        {titleMenu(), "help", &title.showManual},
        {titleMenu(), "about", &title.showAbout},
        {titleMenu(), "CheckForExpansionPacks", &title.checkForExpansionPacks},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        *row.service = note(row.id);
        // The service is set before the page is shown, since the element is looked for right after
        // loading.
        auto doc = show(row.page);
        ASSERT_TRUE(doc->getElementById(row.id));
        // Cleared after loading, so the comparison below counts the click alone and demands
        // exactly one run.
        ran.clear();
        uiSession().receive(test::eventFor(*doc, row.id));
        EXPECT_EQ(ran, std::vector<std::string>{row.id});
        *row.service = nullptr;
    }
    EXPECT_TRUE(messages_->shown().empty());
}

}  // namespace
}  // namespace corvane::ui
