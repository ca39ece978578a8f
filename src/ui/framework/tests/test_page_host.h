// What every browser-test host of the pages does around its own pages: the
// program folder's html served on loopback, the message window, a page host
// whose first page the host shows, "URL <address>" printed for the test, and
// the application loop run until SIGINT or SIGTERM; then an orderly stop.
#pragma once

#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "ui/framework/msgbox.h"
#include "platform/web/server.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/ui_timer.h"
#include "ui/framework/web_bridge.h"

namespace corvane::ui::test {

struct PageHostOptions {
    std::string programFolder;  // its html folder is served
    int port = 0;
    bool messages = true;    // the message window answers the message service
    bool mainWindow = false; // a main window that switches pages through the host
    bool quiet = false;      // no request log
};

// Runs until a signal; `showPages` registers and shows the host's pages.
inline int servePages(const PageHostOptions& o, const std::function<void(CPageHost&)>& showPages) {
    auto& G = core::process();
    auto& loop = core::appLoop();
    loop.installSignalHandlers();
    loop.setSignalAction([&loop](int) { loop.quit(); });

    web::ServerOptions options;
    options.port = o.port;
    options.staticRoots = {o.programFolder + "/html"};
    // As the program: what it writes for its pages (a park's picture) is
    // served from the home folder's html folder.
    if (!G.homeFolder.empty() && G.homeFolder != o.programFolder) options.staticRoots.push_back(G.homeFolder + "/html");
    if (o.quiet) options.log = [](std::string_view) {};
    web::Server server(options);
    server.events().setDroppableTypes({"mouseover", "mouseout"});
    server.start();
    auto& session = uiSession();
    CWebBridge bridge(server, session);
    bridge.start();
    if (o.messages) {
        corvane::ui::framework().messageService = std::make_shared<CWebCommon>(session);
        installBrowserMessageBox(session);
    }
    auto pages = std::make_shared<CPageHost>(session);
    if (o.mainWindow) {
        if (!mainWindow()) mainWindow() = std::make_shared<ui::frmMain>();
        mainWindow()->setPageHost(pages);
        // The work below the pages switches them as in the program.
        installMainWindowHooks();
    }
    showPages(*pages);
    std::cout << "URL " << server.url() << std::endl;
    loop.run();
    pages->releasePages();
    bridge.stop();
    stopAllTimers();
    server.stop();
    if (o.messages) setMsgBoxHandler(nullptr);
    return 0;
}

}  // namespace corvane::ui::test
