/*
 * Shows information pages in a modal window and sends their links to the desktop instead of
 * following them. CInfoPageView owns the window, the document and the click listener, and calls
 * filled() once the page has loaded and clicked() for each click. CHelpHTMLHandler uses these
 * hooks to write a topic file into the frame page and to handle the close box and links.
 * showHelp() wraps one such window from opening to closing.
 */
#include "ui/widgets/help_view.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "core/app_context.h"
#include "ui/framework/msgbox.h"
#include "platform/base/text.h"
#include "platform/os/process.h"
#include "records/html_escape.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

// The main window's stage in twips; the help window takes 85 % of it.
constexpr double kMainHeightTwips = 768.0 * kTwipsPerPixel;
constexpr double kMainWidthTwips = 1024.0 * kTwipsPerPixel;
constexpr double kHelpShare = 0.85;

// Halves to the even neighbour (the default rounding mode).
std::int32_t nearestEven(double v) { return static_cast<std::int32_t>(std::nearbyint(v)); }

}  // namespace

// Returns a reference, so assigning to the result replaces the hand-off for the current context.
std::function<void(const std::string&)>& shellOpenHandler() {
    struct Handler {
        std::function<void(const std::string&)> handler = [](const std::string& address) {
            // Without a desktop there is nothing to open it in.
            if (os::hasDesktop()) os::openDocument(address);
        };
    };
    return core::perContext<Handler>().handler;
}

void shellOpen(const std::string& address) {
    if (address.empty()) return;
    // A handler set to an empty function is skipped; calling it would throw
    // std::bad_function_call.
    if (const auto& handler = shellOpenHandler()) handler(address);
}

std::string clickedAnchorAddress(const dom::NodePtr& element) {
    if (!element || corvane::upperAscii(element->tagName()) != "A") return {};
    return element->attribute("href");
}

std::string fromWww(const std::string& address) {
    const auto at = corvane::upperAscii(address).find("WWW");
    return at == std::string::npos ? std::string() : address.substr(at);
}

// --- The information pages ---

CInfoPageView::~CInfoPageView() {
    // The listener holds a raw pointer to this view, so it must be gone before the view is, even
    // if closeDown() never ran.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    closeBoxAllowed() = false;
}

std::string CInfoPageView::DocName() { return core::process().programFolder + "/html/" + page_; }

void CInfoPageView::open() {
    // Set before the window opens and left on when this function returns; the destructor turns it
    // off again.
    closeBoxAllowed() = true;
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CInfoPageView::closeWindow() {
    if (window_) window_->closeWindow();
}

void CInfoPageView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) {
        if (e.type == "click" && e.srcElement) clicked(e);
    });
    filled();
}

void CInfoPageView::closeDown() {
    // The exchange sets listening_ to 0, so the destructor does not stop the same listener a
    // second time.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

// --- Help ---

void CHelpHTMLHandler::init(const std::string& sInjectFile, const std::string& sTopicTitle) {
    sInjectFile_ = sInjectFile;
    sTopicTitle_ = sTopicTitle;
    open();
}

std::string CHelpHTMLHandler::Caption() {
    std::string caption = core::appTitle() + " Help";
    if (!sTopicTitle_.empty()) caption += " - " + sTopicTitle_;
    return caption;
}

// 85 % of 768 pixels is 652.8 pixels; the share is taken in twips, and only the final figure is
// rounded.
std::int32_t CHelpHTMLHandler::InitialHeight() { return nearestEven(kMainHeightTwips * kHelpShare); }

std::int32_t CHelpHTMLHandler::InitialWidth() { return nearestEven(kMainWidthTwips * kHelpShare); }

// Refuses a name that holds a slash, a backslash or two dots in a row, before touching the disk.
// The dots are refused anywhere, so "a..b" is turned down as well.
std::string CHelpHTMLHandler::readInjectFile() const {
    // A topic is a plain file name of the html folder, never a path.
    if (sInjectFile_.empty() || sInjectFile_.find('/') != std::string::npos ||
        sInjectFile_.find('\\') != std::string::npos || sInjectFile_.find("..") != std::string::npos) {
        return {};
    }
    // Binary mode hands over the bytes as stored, without line-end translation.
    std::ifstream in(core::process().programFolder + "/html/" + sInjectFile_, std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void CHelpHTMLHandler::filled() {
    auto body = moDoc_->getElementById("HelpBody");
    if (!body) return;
    const std::string topic = readInjectFile();
    if (topic.empty()) {
        // An empty topic file lands here too, since it reads the same as one that cannot be
        // opened. The name is escaped because it becomes part of the page's markup.
        body->setInnerHTML("<h1>Help</h1><p>The help topic " + records::escapeHtml(sInjectFile_) +
                           " is missing from the program folder. Reinstalling " + core::appTitle() +
                           " brings it back.</p>");
        return;
    }
    body->setInnerHTML(topic);
}

void CHelpHTMLHandler::clicked(dom::Event& e) {
    if (e.srcElement->id() == "CloseBox") {
        closeWindow();
        return;
    }
    // Links open outside: the window stays on its topic.
    e.returnValue = false;
    shellOpen(clickedAnchorAddress(e.srcElement));
}

}  // namespace corvane::ui

namespace corvane::ui {

void showHelp(const std::string& helpFile, const std::string& topicTitle) {
    auto help = std::make_shared<corvane::ui::CHelpHTMLHandler>();
    // init() blocks until the window has closed, so the flag covers the window's whole life. It is
    // cleared on both ways out, with the exception passed on to the caller.
    corvane::ui::closeBoxAllowed() = true;
    try {
        help->init(helpFile, topicTitle);
    } catch (...) {
        corvane::ui::closeBoxAllowed() = false;
        throw;
    }
    corvane::ui::closeBoxAllowed() = false;
}

}  // namespace corvane::ui
