// The browser test's host of the season recap page (not part of the
// program): builds a ten-club association of one league with a short
// season, plays it with its post-season headless, then serves the real
// frame on the recap page for the user's club 1. Once the season is
// completed, page 1 is the test page FILE and "ROLLED" is printed with what
// the new season holds.
//
//   recap_test_host --app DIR --home DIR --next FILE [--port N]
#include <iostream>
#include <memory>
#include <string>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/msgbox.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/web/server.h"
#include "season_rosters.h"
#include "season/league_calendar.h"
#include "season_end/playoff_helper.h"
#include "season_end/season_end_services.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"
#include "ui/history/season_end_dialogs.h"
#include "ui/widgets/standings_gen.h"
#include "ui/season_end/recap_page.h"

namespace {

using namespace corvane;

long long count(const std::string& sql) {
    auto rs = corvane::core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot);
    const long long n = rs->IsEOF() ? 0 : rs->getValue(0).toLong();
    rs->Close();
    return n;
}

void printFacts(const char* tag) {
    auto& world = corvane::core::worldInfo();
    std::cout << tag << " {\"state\":" << world.getLong(core::winState)
              << ",\"year\":" << world.getLong(core::winCurrentYear)
              << ",\"seasons\":" << world.getLong(core::winNumSeasonsCompleted)
              << ",\"awards\":" << count("SELECT COUNT(*) FROM Awards WHERE AwardID < 30")
              << ",\"allStars\":" << count("SELECT COUNT(*) FROM AllStarHistory")
              << ",\"hallOfFame\":" << count("SELECT COUNT(*) FROM HallOfFame")
              << ",\"retired\":" << count("SELECT COUNT(*) FROM Transactions WHERE TransactionType = 2")
              << ",\"seasonResults\":" << count("SELECT COUNT(*) FROM SeasonResults")
              << ",\"champions\":" << count("SELECT COUNT(*) FROM SeasonResults WHERE WorldChamp = -1")
              << ",\"openGames\":" << count("SELECT COUNT(*) FROM Games WHERE Completed = 0") << "}" << std::endl;
}

// Page 1 after the season: what the new season holds, on a plain page.
class NextSeasonPage : public ui::IGenericHTMLHandler {
public:
    explicit NextSeasonPage(std::string path) : path_(std::move(path)) {}
    std::string GetHTMLDocument() override { return path_; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        auto& world = corvane::core::worldInfo();
        if (auto el = doc->getElementById("Facts"))
            el->setInnerText("Season " + std::to_string(world.getLong(core::winCurrentYear)) + ", state " +
                             std::to_string(world.getLong(core::winState)));
        printFacts("ROLLED");
        if (auto* pages = ui::mainPages()) pages->DocVisible(true);
    }
    bool unload() override { return true; }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }

private:
    std::string path_;
};

}  // namespace

int main(int argc, char** argv) {
    std::string app, home, next;
    int port = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        if (name == "--app")
            app = argv[i + 1];
        else if (name == "--home")
            home = argv[i + 1];
        else if (name == "--port")
            port = std::stoi(argv[i + 1]);
        else if (name == "--next")
            next = argv[i + 1];
    }
    if (app.empty() || home.empty() || next.empty()) {
        std::cerr << "usage: recap_test_host --app DIR --home DIR --next FILE [--port N]\n";
        return 2;
    }
    try {
        if (!bench::startHeadlessProgram(app, home, 7)) return 1;
        // Ten clubs in two divisions, 24 games each: the division winners
        // meet in the final.
        bench::buildSeasonAssociation(2019, 7, std::nullopt, league::ac_10Teams_1League_2Div_5PerDiv, 24);
        bench::dealPoolToTeams({});
        bench::playRegularSeason();
        for (int i = 0; i < 4 && !season::CPlayoffHelper().isPostseasonComplete(); ++i) {
            if (bench::playRegularSeason().gamesPlayed == 0) corvane::season::getNextGameDate();
        }
        corvane::season::getNextGameDate();
        // What the headless play left to tell is shown as its end, unattended.
        core::showNotices();
        printFacts("PLAYED");
    } catch (const std::exception& e) {
        std::cerr << "recap_test_host: " << e.what() << "\n";
        return 1;
    }
    auto& G = corvane::core::simulation();
    G.unattendedAutoPlay = false;
    corvane::core::setHumanTeamID(1);

    ui::test::PageHostOptions options{app, port};
    options.mainWindow = corvane::ui::mainWindow() != nullptr;
    return ui::test::servePages(options, [&](ui::CPageHost& pages) {
        ui::registerSeasonRecap(pages);
        ui::registerSeasonEndDialogs();
        // As the program's home pages set it when they register.
        season::seasonEndServices().compactStandingsHTML = ui::compactStandingsHTML;
        pages.registerPage(ui::kPageMainMenu, [next] { return std::make_shared<NextSeasonPage>(next); });
        pages.SetActiveHandlerByIndex(ui::kPageEndOfSeason);
    });
}
