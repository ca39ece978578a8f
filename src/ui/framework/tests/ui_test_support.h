// Test support for the pages and windows, headless: the application loop
// run until a condition holds, and events made as the browser sends them.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "platform/dom/document.h"
#include "platform/web/event_queue.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/title_menu.h"
#include "ui/framework/ui_timer.h"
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

// The window on top, if any.
inline std::shared_ptr<dom::Document> topWindow() {
    const auto docs = uiSession().windowDocuments();
    return docs.empty() ? nullptr : docs.back();
}

// An event of the user, with the form controls changed since the last one
// (element id -> typed text or chosen index), as the browser sends it.
inline void post(const dom::Document& doc, const std::string& id, const char* type = "click", int keyCode = 0,
          const std::map<std::string, std::string>& values = {}) {
    web::InboundMessage m = eventFor(doc, id.empty() ? nullptr : id.c_str(), type, keyCode);
    for (const auto& [control, value] : values) m.event.values.emplace_back(doc.getElementById(control)->nid(), value);
    core::appLoop().post([m] { uiSession().receive(m); });
}

// A click on an element without an id (a row of a list).
inline void postOn(const dom::Document& doc, const dom::NodePtr& node) {
    web::InboundMessage m = eventFor(doc, nullptr);
    m.event.node = node->nid();
    core::appLoop().post([m] { uiSession().receive(m); });
}

// Types into the control and presses the button.
inline void typeAndClick(const dom::Document& doc, const char* control, const std::string& typed, const char* button) {
    post(doc, button, "click", 0, {{control, typed}});
}

// The person at the browser: each step waits for its window to be on top,
// acts once and hands over to the next. Steps that do not come in time end
// with Escape on whatever is open, so that no loop waits for ever.
class ScriptedUser {
public:
    using Action = std::function<void(const dom::Document&)>;
    struct Step {
        bool (*window)(const dom::Document&);
        Action act;
    };

    explicit ScriptedUser(std::vector<Step> steps) : steps_(std::move(steps)), timer_([this] { tick(); }) {
        deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        timer_.setInterval(5);
    }
    ~ScriptedUser() { timer_.setInterval(0); }
    bool finished() const { return next_ == steps_.size(); }

private:
    void tick() {
        const auto top = topWindow();
        if (finished()) {
            timer_.setInterval(0);
            return;
        }
        if (std::chrono::steady_clock::now() > deadline_) {
            if (top) post(*top, "", "keydown", kKeyEscape);
            return;
        }
        if (!top || !steps_[next_].window(*top)) return;
        steps_[next_++].act(*top);
    }

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    CTimer timer_;
};

}  // namespace corvane::ui::test
