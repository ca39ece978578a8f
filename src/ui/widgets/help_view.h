// The help window: the frame page help.html with one topic file of the html
// folder written into it, captioned with the topic's title; and the shell's
// side of every link in the information windows, which never navigate
// inside their own window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

// A modal information page of the html folder: the view holds its window
// and document while it is open and hears the document's clicks.
class CInfoPageView : public IGenericHostCallBack {
public:
    ~CInfoPageView() override;
    std::string DocName() override;
    bool ShowTitleBar() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

protected:
    explicit CInfoPageView(std::string page) : page_(std::move(page)) {}
    // Opens the window, with its close box honoured; returns once it has closed.
    void open();
    void closeWindow();
    virtual void filled() {}
    virtual void clicked(dom::Event& e) = 0;

    std::shared_ptr<dom::Document> moDoc_;

private:
    std::string page_;
    std::shared_ptr<CGenericHTMLWindow> window_;
    int listening_ = 0;
};

class CHelpHTMLHandler : public CInfoPageView {
public:
    CHelpHTMLHandler() : CInfoPageView("help.html") {}
    // Opens the window on the topic; returns once it has closed.
    void init(const std::string& sInjectFile, const std::string& sTopicTitle);
    // The topic file's text; empty when it cannot be read.
    std::string readInjectFile() const;

    std::string Caption() override;
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

private:
    void filled() override;
    void clicked(dom::Event& e) override;

    std::string sInjectFile_;
    std::string sTopicTitle_;
};

// Hands an address to the desktop (the user's own browser or mail program);
// a test replaces the hand-off to see what was asked.
void shellOpen(const std::string& address);
std::function<void(const std::string&)>& shellOpenHandler();

// The address of a clicked anchor (the element itself; an element inside a
// link is no anchor): empty for any other element.
std::string clickedAnchorAddress(const dom::NodePtr& element);

// The address from the first "www" on (any case), in its own case; empty
// when it has none.
std::string fromWww(const std::string& address);

}  // namespace corvane::ui

namespace corvane::ui {

// Opens the help window on the topic file of the html folder with the
// title (empty: none); returns once the window has closed.
void showHelp(const std::string& helpFile, const std::string& topicTitle);

}  // namespace corvane::ui
