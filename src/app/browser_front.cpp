#include "app/browser_front.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <iostream>
#include <mutex>
#include <sstream>

#include "app/wiring_check.h"
#include "ui/addins/addin_handler.h"
#include "core/fatal.h"
#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "league/pool_services.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/msgbox.h"
#include "platform/os/instance_file.h"
#include "platform/os/process.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/web/server.h"
#include "platform/web/static_files.h"
#include "records/html_escape.h"
#include "records/view_targets.h"
#include "roster/player_actions.h"
#include "season_end/season_end_services.h"
#include "ui/import/import_real_player.h"
#include "online/internet.h"
#include "ui/online/online_pages.h"
#include "sim/results/game_writers.h"
#include "ui/widgets/pgen_type.h"
#include "ui/home/assoc_checks.h"
#include "ui/import/schedule_windows.h"
#include "ui/editors/ballpark/park_view.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/browser_voice.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/message_service.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"
#include "ui/draft/draft_room.h"
#include "ui/draft/fa_profile.h"
#include "ui/expansion/expansion_dialogs.h"
#include "ui/home/home_page.h"
#include "ui/team/team_page.h"
#include "ui/trade/trade_window.h"
#include "ui/player/player_actions_asked.h"
#include "ui/player/player_window.h"
#include "ui/editors/player/edit_player.h"
#include "ui/highlights/highlights_page.h"
#include "ui/almanac/web_browser_window.h"
#include "ui/history/almanac_page.h"
#include "ui/history/box_score_view.h"
#include "ui/news/kvsn_handler.h"
#include "ui/news/ondemand_page.h"
#include "ui/stats/defense_details.h"
#include "ui/stats/stats_page.h"
#include "ui/stats/transactions_page.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/livegame/lineupcard/lineup_card.h"
#include "ui/schedule/schedule_page.h"
#include "ui/newassoc/new_association.h"
#include "ui/editors/options/options_dialog.h"
#include "ui/season_end/recap_page.h"
#include "ui/views/about_views.h"
#include "ui/debug/debug_panel.h"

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

// The page the browser window is started on: a file only this user can read
// that sends the browser on to the address with the token. The token so is
// on no command line, and the page goes once the token is exchanged.
class LaunchPage {
public:
    static constexpr const char* kFolderPrefix = ".launch-";

    // In place of the last one. Raises corvane::Error when the page cannot be written.
    void write(const fs::path& home, const std::string& url) {
        std::lock_guard lock(mutex_);
        if (closed_) throw Error(75, "the program is closing");
        // This run holds the home folder: launch pages there are an ended run's, or an older one of this run.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home, ec)) {
            if (e.path().filename().string().rfind(kFolderPrefix, 0) == 0) fs::remove_all(e.path(), ec);
        }
        folder_.clear();
        std::string pattern = (home / (std::string(kFolderPrefix) + "XXXXXX")).string();
        // mkdtemp makes the folder for this user alone.
        if (!::mkdtemp(pattern.data()))
            throw Error(75, "Cannot make a folder in " + home.string() + ": " + std::strerror(errno));
        folder_ = pattern;
        file_ = folder_ / "open.html";
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const std::string target = records::escapeHtml(url);
        const std::string page = "<!doctype html><meta charset=\"utf-8\"><meta http-equiv=\"refresh\" content=\"0;url=" +
                                 target + "\"><title>Corvane</title><a href=\"" + target + "\">Open Corvane</a>\n";
        const bool written = fd >= 0 && ::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size());
        if (fd >= 0) ::close(fd);
        if (!written) {
            removeLocked();
            throw Error(75, "Cannot write " + file_.string());
        }
    }
    std::string fileUrl() const { return "file://" + file_.string(); }
    // From any thread, as often as it comes: the token it holds is spent.
    void remove() {
        std::lock_guard lock(mutex_);
        removeLocked();
    }
    // No page is written after.
    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        removeLocked();
    }

private:
    void removeLocked() {
        std::error_code ec;
        if (!folder_.empty()) fs::remove_all(folder_, ec);
        folder_.clear();
    }

    std::mutex mutex_;
    bool closed_ = false;
    fs::path folder_;
    fs::path file_;
};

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
    std::shared_ptr<LaunchPage> launchPage;

    bool opensWindow() const { return options.openBrowser && hasDisplay(); }

    // The address with a token for one exchange: on stdout, and in a new
    // browser window where the program opens one.
    void offer(const std::string& url) {
        if (!opensWindow()) {
            std::cout << "URL " << url << std::endl;
            return;
        }
        bool printed = false;
        try {
            // Written before the address is out: the page goes when its token does.
            launchPage->write(fs::path(core::process().homeFolder), url);
            std::cout << "URL " << url << std::endl;
            printed = true;
            const auto command = browserCommand(launchPage->fileUrl(), onPath("chromium"), true);
            CORVANE_ASSERT(!command.empty(), "no browser command for a display");
            os::ChildProcess::start(command[0], {command.begin() + 1, command.end()});
        } catch (const std::exception& e) {
            launchPage->remove();
            if (!printed) std::cout << "URL " << url << std::endl;
            std::cerr << "corvane: the browser could not be started (" << e.what() << "); open " << url << "\n";
        }
    }
};

CBrowserFront::CBrowserFront(BrowserOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
}

CBrowserFront::~CBrowserFront() { stop(); }

void CBrowserFront::start() {
    // One server a front: a second start would leave the first's bridge on a server gone.
    CORVANE_ASSERT(!impl_->server, "the browser front started twice");
    web::ServerOptions so;
    so.port = impl_->options.port;
    so.staticRoots = {fs::path(core::process().programFolder) / "html", fs::path(core::process().homeFolder) / "html"};
    // The launch page is written once the address is known; it goes with the token.
    impl_->launchPage = std::make_shared<LaunchPage>();
    so.onTokenExchanged = [page = impl_->launchPage] { page->remove(); };
    impl_->server = std::make_unique<web::Server>(so);
    // The almanac sites, read-only, for the almanac browser's frame.
    impl_->server->addResourceProvider(
        "almanac", [root = fs::path(core::process().homeFolder) / "kva" / "almanacs"](std::string_view path)
                       -> std::optional<web::Resource> {
            const web::StaticLookup found = web::findStaticFile({root}, path);
            if (found.result != web::StaticLookup::Result::Found) return std::nullopt;
            std::ifstream in(found.file, std::ios::binary);
            if (!in) return std::nullopt;
            std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return web::Resource{web::contentTypeFor(found.file), std::move(body)};
        });
    // Pointer sweeps can go under load; clicks and keys never.
    impl_->server->events().setDroppableTypes({"mouseover", "mouseout"});
    impl_->server->start();
    ui::setBrowserVersionSource([server = impl_->server.get()] { return server->clientBrowserMajor(); });

    auto& session = ui::uiSession();
    impl_->bridge = std::make_unique<ui::CWebBridge>(*impl_->server, session);
    impl_->bridge->start();
    corvane::ui::framework().messageService = std::make_shared<ui::CWebCommon>(session);
    ui::installNoticesOnThePages();
    ui::installBrowserMessageBox(session);
    ui::installBrowserVoice();
    ui::installBusyText();
    ui::installGamePlayedItems();
    // A game's questions (an injury's stop) go to the user.
    sim::installGameResultWriters(ui::pageAnswers());
    // Whoever asks for a file gets the program's chooser.
    records::viewTargets().showOpenFileDialog = [](const records::FileDialogRequest& request) {
        ui::CFileDialog files;
        files.DialogTitle = request.title;
        files.Filter = request.filter;
        files.DefaultExt = request.defaultExt;
        return files.showOpen(ui::commonDialog1(), request.initialFolder, request.checkExtension);
    };

    ui::installPageMenus();
    ui::installViewOpeners();
    online::installOnlineServices();
    auto& homeOnline = ui::homeOnlineServices();
    homeOnline.countFilesByExtension = [](const std::string& ext) {
        try {
            return online::internet().countFilesByExtension(ext);
        } catch (const corvane::Error&) {
            return std::int32_t{0};
        }
    };
    homeOnline.commishSimmingGames = [] { return online::internet().commishSimmingGames(); };
    homeOnline.associationFileInSync = [] { return online::internet().associationFileInSync(); };
    homeOnline.showFreeAgentGoals = ui::showFreeAgentGoals;
    // The extensions repaint the main page after each club.
    season::seasonEndServices().refreshBrowser = [] { ui::refreshBrowser(false); };
    // The roster moves of the player menus; the trades wait for the trade window.
    auto& menu = ui::playerMenuServices();
    menu.sendDownToMinors = ui::sendDownToMinorsAsked;
    menu.callUpToMajors = ui::callUpToMajorsAsked;
    menu.releasePlayerWithConfirm = ui::releasePlayerWithConfirm;
    ui::registerWindow(ui::windows::kDefenseChart, [](std::int32_t playerID) {
        ui::CDefDetailHTMLHandler view;
        view.showDefenseDetail(playerID);
    });
    menu.addToShortList = [](std::int32_t playerID, std::int32_t teamID) { ui::addToShortListAsked(playerID, teamID); };
    ui::registerPlayerWindow();
    ui::registerPlayerEditor();
    impl_->pages = std::make_shared<ui::CPageHost>(session);
    ui::registerTitleMenu(*impl_->pages);
    ui::registerInformationViews();
    ui::registerDebugPanel();
    ui::registerOptionsDialog();
    ui::assocCheckServices().offerRealSchedule = historical::offerRealSchedule;
    historical::registerScheduleWindows();
    records::viewTargets().showImportRealPlayer = historical::showImportRealPlayer;
    league::poolServices().choosePlayerGenerationMethod = [] {
        ui::frmPGenType dialog;
        dialog.show();
        return dialog.GenerationType();
    };
    ui::registerNewAssociationPages(*impl_->pages);
    ui::registerSeasonRecap(*impl_->pages);
    if (corvane::ui::mainWindow()) corvane::ui::mainWindow()->setPageHost(impl_->pages);
    ui::registerHomePages(*impl_->pages);
    ui::assocCheckServices().showExpansionOptions = ui::showExpansionOptions;
    ui::registerTeamPages(*impl_->pages);
    ui::registerTradeWindows();
    ui::registerDraftPages(*impl_->pages);
    ui::registerPlayersPage(*impl_->pages);
    ui::registerLiveGamePage(*impl_->pages);
    ui::installLineupCardHooks();
    ui::installParkWindow();
    ui::registerSchedulePage(*impl_->pages);
    ui::registerHighlightsPage(*impl_->pages);
    ui::registerAlmanacPage(*impl_->pages);
    ui::registerAlmanacBrowser();
    ui::registerHistoryViews();
    ui::registerNewsViews();
    ui::registerStatsPages(*impl_->pages);
    ui::registerTransactionsPage(*impl_->pages);
    ui::registerNewsOnDemandPage(*impl_->pages);
    addins::installAddIns(*impl_->pages);
    // Every page's hook and every window a page opens by its id is in
    // before the first page shows.
    checkWiring(WiringStage::Pages);
    // The title theme, once the window first shows.
    ui::uiSession().setFirstShown([] {
        if (const auto& sound = records::viewTargets().audio) sound->playSound(records::kMusicTitleTheme, 0);
    });
    // The first page: no question, no busy message, no index.
    impl_->pages->activatePageHandler(std::make_shared<ui::CMainGameMenuHTMLHandler>(), nullptr);
    // "/AUTO_<n>" builds its association first.
    if (core::simulation().unattendedAutoPlay && core::simulation().autoCreateRun) ui::startUnattendedCreation();
    else if (core::simulation().unattendedAutoPlay) ui::resumeUnattendedPlay();

    impl_->offer(impl_->server->url());
    // A user who closed the window asks for it again (a second start sends
    // the signal): a new token, as the first was spent.
    core::appLoop().setShowAgainAction([impl = impl_.get()] { impl->offer(impl->server->renewToken()); });
    try {
        os::writeInstanceFile(core::process().homeFolder, impl_->server->port(), impl_->opensWindow());
    } catch (const corvane::Error& e) {
        std::cerr << "corvane: a second start cannot find this one (" << e.description() << ")\n";
    }
}

void CBrowserFront::stop() {
    addins::unloadAddIns();
    core::appLoop().setShowAgainAction(nullptr);
    if (impl_->server) os::removeInstanceFile(core::process().homeFolder);
    if (impl_->bridge) impl_->bridge->stop();
    impl_->bridge.reset();
    ui::stopAllTimers();
    ui::setBrowserVersionSource(nullptr);
    if (impl_->server) impl_->server->stop();
    impl_->server.reset();
    if (impl_->launchPage) impl_->launchPage->close();
    ui::setMsgBoxHandler(nullptr);
    core::setLastMessageShower(nullptr);
    core::noticeHooks().showOnThePages = nullptr;
    records::viewTargets().showOpenFileDialog = nullptr;
}

}  // namespace corvane::app
