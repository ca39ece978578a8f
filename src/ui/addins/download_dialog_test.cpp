// The download dialogs on a catalogue served by Python's HTTP server on the
// loopback address.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "addins/tests/downloads_test_support.h"
#include "platform/dom/document.h"
#include "platform/os/settings_store.h"
#include "platform/web/event_queue.h"
#include "ui/addins/download_dialog.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/help_view.h"

namespace corvane::addins {
namespace {

using testing::DownloadsTest;
using testing::sha;

// The dialog's information page shown as the main page, and a click on one
// of its elements as the browser sends it.
std::shared_ptr<dom::Document> showPage(CDownloadDialog& dialog) {
    auto doc = dom::Document::parse("<html><body><select id=List1></select><div id=Main><span id=Name></span>"
                                    "<span id=Description></span><div id=WebBlock><span id=WebSite></span></div>"
                                    "<div id=ScreenShotBlock><span id=ViewScreenShot></span></div>"
                                    "</div><div id=wait></div><button id=cmdInstall></button></body></html>",
                                    ui::uiSession().newDocumentId("window"));
    ui::uiSession().showMain(doc);
    dialog.DocumentComplete(doc);
    return doc;
}

void click(const std::shared_ptr<dom::Document>& doc, const char* id) {
    web::InboundMessage m;
    m.event.doc = doc->id();
    m.event.type = "click";
    m.event.node = doc->getElementById(id)->nid();
    ui::uiSession().receive(m);
}

// An add-in whose catalogue gives no SHA-256 installs over https only after
// the user's Yes to a question saying its files are not verified; over
// plain http it is refused without a question.
TEST_F(DownloadsTest, AnAddInWithoutSha256AsksBeforeInstallingOverHttpsAndIsRefusedOverHttp) {
    std::string http, https;
    ASSERT_TRUE(serveAddInsOverHttps(http, https)) << "python3 and openssl serve the test's http and https";
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    auto saved = ui::framework().messageService;
    ui::framework().messageService = messages;
    struct Case {
        const char* what;
        std::string base;
        int answer;  // 0: no question is asked
        const char* told;
        bool installs;
    };
    const Case cases[] = {
        {"plain http", http, 0, "is no verified secure connection (https)", false},
        {"No", https, core::kConfirmNo, nullptr, false},
        {"Yes", https, core::kConfirmYes, "Installation of Add-In Sample completed successfully.", true},
    };
    std::size_t seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        catalogue(served_ / "addins.xml", c.base, {{"hello_addin.so", ""}});
        CDownloadDialog dialog(DownloadKind::AddIn);
        ASSERT_TRUE(dialog.init());
        ASSERT_EQ(dialog.entries().size(), 1u);
        if (c.answer) messages->scriptAnswer(c.answer);
        click(showPage(dialog), "cmdInstall");
        ui::uiSession().showMain(nullptr);
        const auto& shown = messages->shown();
        std::vector<std::string> questions, told;
        for (std::size_t i = seen; i < shown.size(); ++i)
            (shown[i].question ? questions : told).push_back(shown[i].prompt);
        seen = shown.size();
        ASSERT_EQ(questions.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_NE(questions[0].find("hello_addin.so: these files are not verified"), std::string::npos) << questions[0];
        }
        if (c.told) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find(c.told), std::string::npos) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << told[0];
        }
        EXPECT_EQ(installed(), c.installs ? std::vector<std::string>{"hello_addin.so"} : std::vector<std::string>{});
    }
    ui::framework().messageService = saved;
}

// In the pack dialog the author's web address opens outside; a click
// elsewhere in the page opens nothing, the pack having no screen shot.
TEST_F(DownloadsTest, ThePackDialogOpensTheAuthorsWebAddressOutsideAndNothingElse) {
    const std::string base = serveHttp();
    ASSERT_FALSE(base.empty());
    corvane::os::SettingsStore(store_).set("Corvane", "ExpansionPacks", "CatalogueURL", base + "packs.xml");
    catalogue(served_ / "packs.xml", base, {{"hello_addin.so", sha(served_ / "hello_addin.so")}});
    std::vector<std::string> opened;
    ui::shellOpenHandler() = [&](const std::string& address) { opened.push_back(address); };
    CDownloadDialog dialog(DownloadKind::Pack);
    ASSERT_TRUE(dialog.init());
    const auto doc = showPage(dialog);
    for (const char* id : {"WebSite", "Description"}) click(doc, id);
    ui::uiSession().showMain(nullptr);
    ui::shellOpenHandler() = nullptr;
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.invalid"});
    EXPECT_TRUE(installed().empty()) << "a click installs nothing";
}

}  // namespace
}  // namespace corvane::addins
