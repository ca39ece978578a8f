// The browser test's host of the page behaviours: the web server over the
// program folder's html tree and the real frame (session, page host, page
// behaviours, message window) showing one test page.
//
//   behaviour_test_host --app DIR --page FILE [--port N]
//
// The page's handler keeps its own behaviours (as a page that listens to
// their events does) and writes what it is told into the element "Told":
// "radio <id> <bool>", "check <id> <bool>", "edit <id> <text>", one line
// each. The element "PrintPage" prints the page, "PrintNoImages" prints it
// without images, "TwoMessages" shows two notices one after the other.
// "LongWrite" writes a scratch association for a few seconds in one
// transaction, its progress shown in "Progress" and the loop run meanwhile,
// as the program's long writes do; a click on "HeldClick" is told with
// whether it ran inside that write. Prints "URL <address>" once it serves;
// stops on SIGTERM or SIGINT.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "platform/web/server.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/page_host.h"
#include "ui/framework/print_support.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"

namespace {

using namespace corvane;

// How long the long write lasts: far past the second a reload may take.
constexpr auto kLongWrite = std::chrono::seconds(4);

class TestPage : public ui::IGenericHTMLHandler {
public:
    explicit TestPage(std::string path) : path_(std::move(path)) {}

    std::string GetHTMLDocument() override { return path_; }
    bool LocalPageBehaviorObject() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        doc_ = doc;
        behaviors_.radioClick = [this](const dom::NodePtr& el) { tell("radio " + el->id() + " " + el->attribute("bool")); };
        behaviors_.checkClick = [this](const dom::NodePtr& el) { tell("check " + el->id() + " " + el->attribute("bool")); };
        behaviors_.EditComplete = [this](dom::NodePtr& el, std::string& text) { tell("edit " + el->id() + " " + text); };
        behaviors_.init(doc, nullptr);
        listening_ = ui::uiSession().listen(*doc, [this](dom::Event& e) {
            if (e.type != "click" || !e.srcElement) return;
            const std::string id = lowerAscii(e.srcElement->id());
            if (id == "longwrite") return longWrite();
            if (id == "heldclick") {
                return tell(std::string("held click ") + (corvane::core::associationWriteOpen() ? "inside" : "after") +
                            " the write");
            }
            if (id == "twomessages") {
                // Two notices in a row, in one place.
                corvane::ui::common().inform("First of two.", false);
                corvane::ui::common().inform("Second of two.", false);
                tell("both answered");
                return;
            }
            if (id != "printpage" && id != "printnoimages") return;
            printer_.printDialog(doc_, id == "printnoimages");
            tell("print asked");
        });
        ui::uiSession().setMainVisible(true);
    }
    bool unload() override {
        behaviors_.closeDown();
        if (listening_) ui::uiSession().stopListening(std::exchange(listening_, 0));
        doc_.reset();
        return true;
    }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }

private:
    void longWrite() {
        auto& db = *corvane::core::session().assocDb;
        dao::Transaction write(db);
        db.Execute("CREATE TABLE IF NOT EXISTS Books (Step INTEGER)");
        const auto end = std::chrono::steady_clock::now() + kLongWrite;
        for (int step = 1; std::chrono::steady_clock::now() < end; ++step) {
            db.Execute("INSERT INTO Books (Step) VALUES (?)", {Variant(step)});
            if (auto progress = doc_ ? doc_->getElementById("Progress") : nullptr) {
                progress->setInnerText("Writing the books, step " + std::to_string(step) + "...");
            }
            corvane::ui::refreshBrowser(true);
            os::sleepMs(20);
        }
        write.commit();
        if (auto progress = doc_ ? doc_->getElementById("Progress") : nullptr) progress->setInnerText("Written.");
        tell("long write done");
    }

    void tell(const std::string& line) {
        if (!doc_) return;
        if (auto told = doc_->getElementById("Told")) {
            auto item = doc_->createElement("div");
            item->setInnerText(line);
            told->appendChild(item);
        }
    }

    std::string path_;
    std::shared_ptr<dom::Document> doc_;
    ui::CPageBehaviors2 behaviors_;
    ui::CPrintSupport printer_;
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
        std::cerr << "usage: behaviour_test_host --app DIR --page FILE [--port N]\n";
        return 2;
    }
    corvane::core::process().programFolder = app;
    corvane::core::process().homeFolder = app;
    // The scratch association of the long write.
    const auto books = std::filesystem::temp_directory_path() / ("corvane-books-" + std::to_string(::getpid()) + ".kva");
    std::filesystem::remove(books);
    corvane::core::session().assocDb = dao::createDatabase(books.string());
    const int status = ui::test::servePages({app, port}, [&](ui::CPageHost& pages) {
        pages.activatePageHandler(std::make_shared<TestPage>(page), nullptr);
    });
    corvane::core::session().assocDb->Close();
    corvane::core::session().assocDb.reset();
    std::filesystem::remove(books);
    return status;
}
