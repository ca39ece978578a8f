// The browser test's host of the pre-built park picker (whose caller, the
// ball-park editor, is not part of the program yet): the real frame and
// the reference databases, showing a test page whose "Pick" opens the
// picker and writes "park <StadiumID>" into its element "Told".
//
//   parks_test_host --app DIR --page FILE [--port N]
//
// Prints "URL <address>" once it serves; stops on SIGTERM or SIGINT.
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "ui/framework/msgbox.h"
#include "core/startup.h"
#include "platform/base/text.h"
#include "platform/web/server.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"
#include "ui/widgets/prebuilt_parks.h"

namespace {

using namespace corvane;

class ParksPage : public ui::IGenericHTMLHandler {
public:
    explicit ParksPage(std::string path) : path_(std::move(path)) {}

    std::string GetHTMLDocument() override { return path_; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        doc_ = doc;
        listening_ = ui::uiSession().listen(*doc, [this](dom::Event& e) {
            if (e.type != "click" || !e.srcElement || lowerAscii(e.srcElement->id()) != "pick") return;
            ui::frmPreBuiltParks picker;
            picker.show();
            if (auto told = doc_ ? doc_->getElementById("Told") : nullptr)
                told->setInnerText("park " + std::to_string(picker.SelectedStadiumID()));
        });
        ui::uiSession().setMainVisible(true);
    }
    bool unload() override {
        if (listening_) ui::uiSession().stopListening(std::exchange(listening_, 0));
        doc_.reset();
        return true;
    }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }

private:
    std::string path_;
    std::shared_ptr<dom::Document> doc_;
    int listening_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::string app;
    std::string page;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--app") app = argv[i + 1];
        else if (name == "--page") page = argv[i + 1];
        else if (name == "--port") port = std::stoi(argv[i + 1]);
    }
    if (app.empty() || page.empty()) {
        std::cerr << "usage: parks_test_host --app DIR --page FILE [--port N]\n";
        return 2;
    }
    auto& G = corvane::core::process();
    G.programFolder = app;
    G.homeFolder = app;
    corvane::core::openReferenceDatabases();
    const int rc = ui::test::servePages({app, port}, [&](ui::CPageHost& pages) {
        pages.activatePageHandler(std::make_shared<ParksPage>(page), nullptr);
    });
    corvane::core::closeReferenceDatabases();
    return rc;
}
