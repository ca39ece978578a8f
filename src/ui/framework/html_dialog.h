// A modal dialog window of the frame: the pop-up window shows the
// template, the dialog fills it and answers its events, and closes itself
// when done.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dom/document.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CHtmlDialog : public IGenericHostCallBack {
public:
    ~CHtmlDialog() override;

    // Shows the window modally; returns once it has closed.
    void show();
    // Loads and fills the page without a window (tests drive it headless).
    void prepare();
    // The document while the window is up (tests drive it).
    const std::shared_ptr<dom::Document>& document() const { return doc_; }
    bool isOpen() const { return doc_ != nullptr; }

    // IGenericHostCallBack
    void closeDown() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool OKToUnload() override { return true; }
    // Their controls are the browser's own: the page behaviours, which
    // refuse a click's default action, stay off.
    bool OverridePageBehaviors() override { return true; }

protected:
    // Fill the page; its events go to onEvent.
    virtual void load() = 0;
    virtual void onEvent(dom::Event& e) = 0;
    void close();

    dom::NodePtr el(const char* id) const { return doc_ ? doc_->getElementById(id) : nullptr; }
    void setText(const char* id, const std::string& text) const;
    void enable(const char* id, bool enabled) const;
    void showElement(const char* id, bool shown) const;
    bool isChecked(const char* id) const;
    // The value of the chosen option of a list; 0 when none is chosen.
    std::int32_t selectedValue(const char* id) const;
    // Chooses the option of that value; false when the list has none.
    bool selectValue(const char* id, std::int32_t value) const;
    // Appends an option (text escaped).
    void addOption(const char* id, const std::string& text, std::int32_t value) const;

    std::shared_ptr<dom::Document> doc_;

private:
    std::shared_ptr<CGenericHTMLWindow> window_;
    int listening_ = 0;
};

}  // namespace corvane::ui
