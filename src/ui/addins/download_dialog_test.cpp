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
#include "ui/framework/ui_session.h"
#include "ui/components/help_view.h"

namespace corvane::addins {
namespace {

using testing::DownloadsTest;
using testing::sha;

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
    auto doc = dom::Document::parse("<html><body><select id=List1></select><div id=Main><span id=Name></span>"
                                    "<span id=Description></span><div id=WebBlock><span id=WebSite></span></div>"
                                    "<div id=ScreenShotBlock><span id=ViewScreenShot></span></div>"
                                    "</div><button id=cmdInstall></button></body></html>",
                                    ui::uiSession().newDocumentId("window"));
    ui::uiSession().showMain(doc);
    dialog.DocumentComplete(doc);
    for (const char* id : {"WebSite", "Description"}) {
        web::InboundMessage m;
        m.event.doc = doc->id();
        m.event.type = "click";
        m.event.node = doc->getElementById(id)->nid();
        ui::uiSession().receive(m);
    }
    ui::uiSession().showMain(nullptr);
    ui::shellOpenHandler() = nullptr;
    EXPECT_EQ(opened, std::vector<std::string>{"http://example.invalid"});
    EXPECT_TRUE(installed().empty()) << "a click installs nothing";
}

}  // namespace
}  // namespace corvane::addins
