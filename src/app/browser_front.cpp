#include "app/browser_front.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "core/globals.h"
#include "core/msgbox.h"
#include "platform/os/process.h"
#include "platform/web/server.h"
#include "records/view_targets.h"
#include "roster/player_actions.h"
#include "season/end/season_end_services.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"
#include "ui/draft/draft_room.h"
#include "ui/home/home_page.h"
#include "ui/team/team_page.h"
#include "ui/player/player_window.h"
#include "ui/highlights/highlights_page.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/schedule/schedule_page.h"
#include "ui/newassoc/new_association.h"
#include "ui/season_end/recap_page.h"

namespace corvane::app {
namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream folders(path);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((fs::path(folder) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

std::vector<std::string> browserCommand(const std::string& url, bool chromiumInstalled, bool display) {
    if (!display) return {};
    if (chromiumInstalled) return {"chromium", "--app=" + url, "--window-size=1024,768", "--no-first-run"};
    return {"xdg-open", url};
}

struct CBrowserFront::Impl {
    BrowserOptions options;
    std::unique_ptr<web::Server> server;
    std::unique_ptr<ui::CWebBridge> bridge;
    std::shared_ptr<ui::CPageHost> pages;
};

CBrowserFront::CBrowserFront(BrowserOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
}

CBrowserFront::~CBrowserFront() { stop(); }

void CBrowserFront::start() {
    auto& G = modGlobals::g();
    web::ServerOptions so;
    so.port = impl_->options.port;
    so.staticRoots = {fs::path(G.programFolder) / "html", fs::path(G.homeFolder) / "html"};
    impl_->server = std::make_unique<web::Server>(so);
    // Pointer sweeps can go under load; clicks and keys never.
    impl_->server->events().setDroppableTypes({"mouseover", "mouseout"});
    impl_->server->start();
    modHTML::setBrowserVersionSource([server = impl_->server.get()] { return server->clientBrowserMajor(); });

    auto& session = ui::uiSession();
    impl_->bridge = std::make_unique<ui::CWebBridge>(*impl_->server, session);
    impl_->bridge->start();
    G.messageService = std::make_shared<ui::CWebCommon>(session);
    ui::installBrowserMessageBox(session);
    // Whoever asks for a file gets the program's chooser.
    modGlobals::viewTargets().showOpenFileDialog = [](const records::FileDialogRequest& request) {
        ui::CFileDialog files;
        files.DialogTitle = request.title;
        files.Filter = request.filter;
        files.DefaultExt = request.defaultExt;
        return files.showOpen(ui::commonDialog1(), request.initialFolder, request.checkExtension);
    };

    ui::installPageMenus();
    // The extensions repaint the main page after each club.
    season::seasonEndServices().refreshBrowser = [] { modUI::refreshBrowser(false); };
    // The roster moves of the player menus; the trades wait for the trade window.
    auto& menu = ui::playerMenuServices();
    menu.sendDownToMinors = modGlobals::sendDownToMinors;
    menu.callUpToMajors = modGlobals::callUpToMajors;
    menu.releasePlayerWithConfirm = modGlobals::releasePlayerWithConfirm;
    menu.addToShortList = [](std::int32_t playerID, std::int32_t teamID) {
        modGlobals::addToShortList(playerID, teamID);
    };
    ui::registerPlayerWindow();
    impl_->pages = std::make_shared<ui::CPageHost>(session);
    ui::registerTitleMenu(*impl_->pages);
    ui::registerNewAssociationPages(*impl_->pages);
    ui::registerSeasonRecap(*impl_->pages);
    if (G.mainWindow) G.mainWindow->setPageHost(impl_->pages);
    ui::registerHomePages(*impl_->pages);
    ui::registerTeamPages(*impl_->pages);
    ui::registerDraftPages(*impl_->pages);
    ui::registerPlayersPage(*impl_->pages);
    ui::registerLiveGamePage(*impl_->pages);
    ui::registerSchedulePage(*impl_->pages);
    ui::registerHighlightsPage(*impl_->pages);
    // The first page: no question, no busy message, no index.
    impl_->pages->activatePageHandler(std::make_shared<ui::CMainGameMenuHTMLHandler>(), nullptr);
    // "/AUTO_<n>" builds its association first.
    if (G.unattendedAutoPlay && G.autoCreateRun) ui::startUnattendedCreation();
    else if (G.unattendedAutoPlay) ui::resumeUnattendedPlay();

    const std::string url = impl_->server->url();
    std::cout << "URL " << url << std::endl;
    if (!impl_->options.openBrowser) return;
    const auto command = browserCommand(url, onPath("chromium"), hasDisplay());
    if (command.empty()) return;
    try {
        os::ChildProcess::start(command[0], {command.begin() + 1, command.end()});
    } catch (const std::exception& e) {
        std::cerr << "corvane: the browser could not be started (" << e.what() << "); open " << url << "\n";
    }
}

void CBrowserFront::stop() {
    if (impl_->bridge) impl_->bridge->stop();
    impl_->bridge.reset();
    ui::stopAllTimers();
    modHTML::setBrowserVersionSource(nullptr);
    if (impl_->server) impl_->server->stop();
    impl_->server.reset();
    modUI::setMsgBoxHandler(nullptr);
    modGlobals::viewTargets().showOpenFileDialog = nullptr;
}

}  // namespace corvane::app
