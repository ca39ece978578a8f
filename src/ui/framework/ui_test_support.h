// Test support for the pages and windows, headless: the application loop
// run until a condition holds, and events made as the browser sends them.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "core/app_loop.h"
#include "platform/dom/document.h"
#include "platform/web/event_queue.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui::test {

// Runs the application loop until the condition holds (or 5 s pass).
inline bool pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        core::appLoop().waitAndRun(10);
    }
    return true;
}

inline web::InboundMessage eventFor(const dom::Document& doc, const char* elementId, const char* type = "click",
                                    int keyCode = 0) {
    web::InboundMessage m;
    m.event.doc = doc.id();
    m.event.type = type;
    m.event.keyCode = keyCode;
    if (elementId) m.event.node = doc.getElementById(elementId)->nid();
    return m;
}

// The title menu as the main page, as the main window shows it; unloaded at the end.
struct ShownTitleMenu {
    ShownTitleMenu() : doc(dom::Document::loadFile(menu.GetHTMLDocument(), uiSession().newDocumentId("page"))) {
        uiSession().showMain(doc);
        menu.DocumentComplete(doc);
    }
    ~ShownTitleMenu() {
        menu.unload();
        uiSession().showMain(nullptr);
    }
    ShownTitleMenu(const ShownTitleMenu&) = delete;
    ShownTitleMenu& operator=(const ShownTitleMenu&) = delete;

    CMainGameMenuHTMLHandler menu;
    std::shared_ptr<dom::Document> doc;
};

}  // namespace corvane::ui::test
