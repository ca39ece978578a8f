// The common part of the add-ins' pop-up windows: the window host, the
// listener on its page, and both let go when it closes.
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "ui/framework/generic_window.h"
#include "ui/framework/ui_session.h"

namespace corvane::addins {

class CWindowView : public ui::IGenericHostCallBack {
public:
    ~CWindowView() override { release(); }
    // Opens the window; a modal one returns once it has closed.
    void show() {
        window_ = std::make_shared<ui::CGenericHTMLWindow>(ui::uiSession());
        window_->init(*this);
    }
    void closeDown() override { release(); }

protected:
    void listen(const std::shared_ptr<dom::Document>& doc, std::function<void(dom::Event&)> handler) {
        doc_ = doc;
        listening_ = ui::uiSession().listen(*doc, std::move(handler));
    }
    void close() {
        if (window_) window_->closeWindow();
    }
    void release() {
        if (listening_) ui::uiSession().stopListening(std::exchange(listening_, 0));
        doc_.reset();
    }

    std::shared_ptr<dom::Document> doc_;

private:
    std::shared_ptr<ui::CGenericHTMLWindow> window_;
    int listening_ = 0;
};

}  // namespace corvane::addins
