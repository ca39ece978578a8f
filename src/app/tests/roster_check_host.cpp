// The browser tests' program with two additions: the checks before play,
// which the schedule page will run when it comes, run whenever the file
// "check-rosters" appears in the home folder (the test writes it); and a
// computer club's trade offer, which a day's pass makes by chance, is put
// to the owner when "trade-offer" appears (it holds the club's and the
// player's ids). The rest is the program as it starts.
//
//   roster_check_host --app DIR --home DIR [--seed N] [--port N]
//
// Prints "URL <address>" once it serves; SIGTERM ends it. Tests only.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/browser_front.h"
#include "app/program_hooks.h"
#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "core/startup.h"
#include "frontoffice/trade_scanner.h"
#include "roster/roster_rules.h"
#include "ui/framework/main_window.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/ui_timer.h"

int main(int argc, char** argv) {
    corvane::core::OwnContext context;
    namespace fs = std::filesystem;
    std::vector<std::string> args(argv + 1, argv + argc);
    corvane::core::StartupOptions options;
    corvane::app::BrowserOptions browser;
    browser.openBrowser = false;
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--app") options.programFolder = fs::absolute(args[i + 1]).string();
        else if (args[i] == "--home") options.homeOption = args[i + 1];
        else if (args[i] == "--seed") options.seed = std::stoi(args[i + 1]);
        else if (args[i] == "--port") browser.port = std::stoi(args[i + 1]);
    }
    if (options.programFolder.empty() || options.homeOption.empty()) {
        std::cerr << "usage: roster_check_host --app DIR --home DIR [--seed N] [--port N]\n";
        return 2;
    }
    auto& loop = corvane::core::appLoop();
    loop.installSignalHandlers();
    loop.setSignalAction([](int) { corvane::ui::quitApplication(); });
    corvane::app::installProgramHooks();
    corvane::ui::installMainWindowHooks();
    if (corvane::core::Main(options) != corvane::core::StartupResult::Started) return 1;
    {
        corvane::app::CBrowserFront front(browser);
        front.start();
        const fs::path trigger = fs::path(options.homeOption) / "check-rosters";
        corvane::ui::CTimer watch([&] {
            std::error_code ec;
            if (!corvane::core::session().assocDb || !fs::exists(trigger, ec)) return;
            fs::remove(trigger, ec);
            corvane::roster::checkHumanRostersBeforePlay(corvane::core::getHumanTeamID(), false);
        });
        const fs::path offer = fs::path(options.homeOption) / "trade-offer";
        corvane::ui::CTimer offers([&] {
            std::error_code ec;
            if (!corvane::core::session().assocDb || !fs::exists(offer, ec)) return;
            std::int32_t club = 0, player = 0;
            std::ifstream(offer) >> club >> player;
            fs::remove(offer, ec);
            corvane::frontoffice::putTradeOfferToOwner(club, player, corvane::core::getHumanTeamID(),
                                                      corvane::ui::pageAnswers());
        });
        offers.setInterval(250);
        watch.setInterval(250);
        loop.run();
    }
    corvane::core::releaseSingleInstance();
    return 0;
}
