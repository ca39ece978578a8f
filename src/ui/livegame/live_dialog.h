// A modal dialog of the live page: its page shown centred on the stage
// above the dimmed page, its events handed to the dialog until it closes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui::livegame {

class CLiveDialog {
public:
    virtual ~CLiveDialog() = default;

    // Loads the page (program folder's html), lets the dialog fill it, then
    // runs until close(); returns once the window has gone.
    void show();
    // The page loaded and filled, not shown (show's first step; tests drive
    // a prepared dialog through handle).
    void prepare();
    const std::shared_ptr<dom::Document>& document() const { return doc_; }
    // Events as the window's listener receives them (tests drive it).
    void handle(dom::Event& e) { onEvent(e); }
    bool isOpen() const { return doc_ != nullptr && !closed_; }

protected:
    virtual std::string pageFile() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual void load() = 0;
    virtual void onEvent(dom::Event& e) = 0;
    void close() { closed_ = true; }
    dom::NodePtr el(const char* id) const { return doc_ ? doc_->getElementById(id) : nullptr; }
    bool checked(const char* id) const;
    void setChecked(const char* id, bool on);
    void setEnabled(const char* id, bool on);

private:
    std::shared_ptr<dom::Document> doc_;
    bool closed_ = false;
};

}  // namespace corvane::ui::livegame
