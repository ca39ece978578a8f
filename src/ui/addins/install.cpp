/*
 * Connects the add-ins to the rest of the program by filling in callbacks that the menus, the page
 * host, the simulation, the news and the main window hold. installAddIns sets the page and menu
 * ones and then calls installExtensionEvents for games, stories and window state. Most of them
 * just forward to extensionRegistry(), looked up at the time of the call. Reaching the title page
 * runs unloadAddIns, which ends the extensions and lets go of the handlers.
 */
#include "ui/addins/addin_handler.h"
#include "ui/addins/download_dialog.h"
#include "addins/extensions.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "news/kvsn_generator.h"
#include "sim/engine/engine.h"
#include "sim/results/auto_player.h"
#include "ui/framework/page_host.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/title_menu.h"
#include "ui/widgets/home_values.h"

namespace corvane::addins {

namespace {

std::shared_ptr<CAddInHandler>& programHost() {
    struct Held {
        std::shared_ptr<CAddInHandler> host;
    };
    // One slot per context, returned by reference so that callers can fill or reset it in place.
    // It is empty until newAddInHandler runs, and again after unloadAddIns.
    return corvane::core::perContext<Held>().host;
}

int shownPage() {
    auto* pages = ui::mainPages();
    return pages ? pages->currentPageIndex() : 0;
}

}  // namespace

std::shared_ptr<CAddInHandler> applicationAddInHost() { return programHost(); }

void installAddIns(ui::CPageHost& pages) {
    pages.registerPage(kPageAddIns, [] { return std::make_shared<CAddInHandler>(); });
    auto& menu = ui::standardMenuServices();
    menu.newAddInHandler = [] {
        auto host = std::make_shared<CAddInHandler>();
        host->setRegisterExtensions(true);
        // Kept as well as returned, so applicationAddInHost() gives out the same object the menu
        // received.
        programHost() = host;
        return std::static_pointer_cast<ui::IAddInHandler>(host);
    };
    menu.extensionMenuItems = [](int first) {
        return extensionRegistry().menuItems(menuBitOfPage(shownPage()), first);
    };
    menu.extensionMenuItemClick = [](int number) {
        // The team goes along only for a click made on page 8; from other pages the extension gets
        // 0.
        const std::int32_t team = shownPage() == 8 ? ui::teamPageTeamID() : 0;
        return extensionRegistry().menuItemClick(number, team);
    };
    ui::pageCompleteListener() = [](const std::shared_ptr<dom::Document>& doc, int page) {
        if (page == ui::kPageTitleMenu) {
            // The title page ends every extension; the next menu bar scans anew.
            unloadAddIns();
            return;
        }
        extensionRegistry().pageLoaded(doc, page);
    };
    ui::titleMenuServices().checkForExpansionPacks = [] {
        CDownloadDialog dialog(DownloadKind::Pack);
        if (dialog.init()) dialog.show();
    };
    installExtensionEvents();
}

void installExtensionEvents() {
    auto& games = sim::autoPlayServices();
    games.extensionsGameStart = [](std::int32_t gameID) { extensionRegistry().beforeGame(gameID); };
    games.extensionsGameEnd = [](std::int32_t gameID) { extensionRegistry().afterGame(gameID); };
    auto& engine = sim::engineServices();
    engine.wantsGameEvents = [] { return extensionRegistry().hasOutcomeListeners(); };
    engine.notifyGameEvent = [](std::int32_t id) { extensionRegistry().outcomeRecorded(id); };
    // The batter comes in before the pitcher but goes out after it, so keep the two IDs straight
    // when changing either signature. Without a page host the document passed is null.
    engine.notifyPlateAppearance = [](std::int32_t gameID, std::int32_t batterID, std::int32_t pitcherID) {
        auto* pages = ui::mainPages();
        extensionRegistry().liveAtBat(pages ? pages->currentDocument() : nullptr, gameID, pitcherID, batterID);
    };
    auto& news = news::newsAddInStories();
    news.positions = [] { return extensionRegistry().storyPositions(); };
    news.story = [](std::int32_t position, std::string& header, std::string& lead, std::string& body) {
        return extensionRegistry().writeStory(position, header, lead, body);
    };
    // The listener is attached only if the main window exists by now; nothing here tries again
    // later.
    if (auto& window = corvane::ui::mainWindow())
        window->setAddInStateListener([](std::int32_t state) { extensionRegistry().stateChanged(state); });
}

void unloadAddIns() {
    extensionRegistry().unloadAll();
    ui::standardMenuServices().addInHandler.reset();
    programHost().reset();
}

}  // namespace corvane::addins
