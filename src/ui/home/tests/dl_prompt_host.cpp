// The browser tests' host of the disabled-list prompt (opened in the
// program by the player window, which comes later): the real frame showing
// a test page whose "Ask" element opens the prompt for a player of a small
// association; the answer is written into the page's element "Told".
//
//   dl_prompt_host --app DIR --home DIR --page FILE [--port N]
//
// Prints "URL <address>" once it serves; SIGTERM ends it.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/app_loop.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "ui/framework/msgbox.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/web/server.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"
#include "ui/widgets/dl_prompt.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

// Builds the small association the prompt is asked about. It reads programFolder for the source
// database, so the command line must have been parsed before.
void openFixture(const fs::path& home) {
    const fs::path file = home / "prompt.kva";
    // Overwriting the file of an earlier run gives each run the same starting rows; the inserts
    // below use fixed ids and would otherwise meet their own leftovers.
    fs::copy_file(fs::path(corvane::core::process().programFolder) / "data.dat", file,
                  fs::copy_options::overwrite_existing);
    corvane::core::session().assocDb = dao::openDatabase(file.string());
    auto& db = *corvane::core::session().assocDb;
    db.Execute("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, CurrentYear, "
               "StartYear, RosterSize) VALUES ('Test League', 8, 1, 162, 1, 2, 2005, 2005, 50)");
    db.Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Coastal League', -1)");
    db.Execute("INSERT INTO Team (TeamID, TeamName, NickName, LeagueID, DivisionID, HumanOwned) VALUES "
               "(1, 'Anglers', 'Anglers Nine', 1, 1, -1)");
    // Player 7 is the one TestPage passes to the prompt. He is injured (severity 12) and the next
    // insert puts him on team 1, which becomes the human team below.
    db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, PlayLevel, PrimaryPos, InjurySeverity) VALUES "
               "(7, 'Dave', 'Shirley', 2, 1, 12)");
    db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (7, 1)");
    // The rows are written before the world object, the cache and the recordsets are set up, so
    // whatever these read while opening already finds them.
    corvane::core::createWorldInfo();
    corvane::core::createAssocCache();
    corvane::core::openPersistentRecordsets();
    corvane::core::session().humanTeamID = 1;
    corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 1);
}

// Serves the page file named on the command line and turns a click on "Ask" into one run of the
// prompt.
class TestPage : public ui::IGenericHTMLHandler {
public:
    explicit TestPage(std::string file) : file_(std::move(file)) {}
    std::string GetHTMLDocument() override { return file_; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        doc_ = doc;
        listening_ = ui::uiSession().listen(*doc, [this](dom::Event& e) {
            if (e.type != "click" || !e.srcElement || e.srcElement->id() != "Ask") return;
            ui::CDLTimeSelectPrompt prompt;
            // The callback is set before init, so an answer given while init runs has a receiver.
            // The prompt is a local of this click and is gone when the handler returns.
            prompt.CloseWindow = [this](std::int32_t answer) {
                if (auto told = doc_->getElementById("Told")) told->setInnerText("answer " + std::to_string(answer));
            };
            prompt.init(7);
        });
        if (auto* pages = ui::mainPages()) pages->DocVisible(true);
    }
    bool unload() override {
        // Zero stands for no listener. The exchange clears the number as it is handed over, so a
        // second unload does not stop the same listener twice.
        if (listening_) ui::uiSession().stopListening(std::exchange(listening_, 0));
        return true;
    }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }

private:
    std::string file_;
    std::shared_ptr<dom::Document> doc_;
    int listening_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string page;
    int port = 0;
    auto& G = corvane::core::process();
    // Options are read in pairs, and an unknown name is skipped with its value. A last name
    // without a value is ignored: with "--app A --home H --port" the loop ends at index 4 and port
    // stays 0.
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--app") G.programFolder = args[i + 1];
        else if (args[i] == "--home") G.homeFolder = args[i + 1];
        else if (args[i] == "--page") page = args[i + 1];
        else if (args[i] == "--port") port = std::stoi(args[i + 1]);
    }
    // Checked before the fixture is opened, so a wrong call copies no database.
    if (G.programFolder.empty() || G.homeFolder.empty() || page.empty()) {
        std::cerr << "usage: dl_prompt_host --app DIR --home DIR --page FILE [--port N]\n";
        return 2;
    }
    openFixture(G.homeFolder);
    ui::test::PageHostOptions options{G.programFolder, port};
    options.mainWindow = true;
    // page is captured by reference, which holds because main stays in this call while pages are
    // served; the result becomes the exit status.
    return ui::test::servePages(options, [&](ui::CPageHost& pages) {
        pages.activatePageHandler(std::make_shared<TestPage>(page), nullptr);
    });
}
