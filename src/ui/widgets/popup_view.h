// What every pop-up of the history views shares: its window, its document
// while it is shown, and the document's events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CHistoryPopup : public IGenericHostCallBack {
public:
    ~CHistoryPopup() override;
    // Drops the document's events, the document and the window.
    void closeDown() override;
    bool ShowTitleBar() override { return true; }

protected:
    // Opens the window on this view; modal, so it returns once it closed.
    void openWindow();
    // Keeps the loaded document and hears its events.
    void attach(const std::shared_ptr<dom::Document>& doc);
    void closeWindow() {
        if (window_) window_->closeWindow();
    }
    virtual void onEvent(dom::Event& e) = 0;

    std::shared_ptr<dom::Document> moDoc_;

private:
    std::shared_ptr<CGenericHTMLWindow> window_;
    int listening_ = 0;
};

// Walks up from the clicked element to a player link and opens the player's
// window; the answer of the player-link handling, kLinkNotHandled when no
// link was clicked.
std::int32_t openClickedPlayer(const dom::NodePtr& el);

// An issue's HTML with the viewer's ids renamed so that the page's own
// busy message keeps working while the issue is shown.
std::string neutraliseIssueIds(std::string html);

}  // namespace corvane::ui
