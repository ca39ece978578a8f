/*
 * Shows the almanac site in a frame of a dialog and runs the generator that builds it. init stores
 * the request, load sets up the controls and posts firstActivation, and that either builds at once
 * or offers a refresh when the site is out of date. Each build goes through cmdGenerate_Click,
 * which ends by navigating the frame to the index page. Messages are pumped during a build, so
 * events can arrive in the middle of it; rebuilding_ blocks a second build and keeps the window
 * from closing. The same generator run is also lent to the season's end.
 */
#include "ui/almanac/web_browser_window.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "almanac/almanac_generator.h"
#include "core/app_loop.h"
#include "core/app_context.h"
#include "core/history_files.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "platform/base/error.h"
#include "platform/web/static_files.h"
#include "ui/framework/click_routing.h"
#include "season_end/season_end_services.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOutOfDate =
    "The Almanac appears to be out of date.  Would you like to refresh the Almanac at this time?";
constexpr const char* kConfirmRebuild =
    "Are you sure you want to rebuild the almanac?  This will take several minutes.";

// Builds a quoted JSON string: quotes and backslashes get a backslash in front, and control
// characters below 0x20 are dropped rather than escaped. So a\b becomes "a\\b" with its quotes.
std::string jsonText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

// Percent-encodes what is not safe in a URL path segment.
std::string urlPath(const std::string& path) {
    // Works byte by byte, the high four bits giving the first hex digit and the low four the
    // second: a space, 0x20, becomes %20. Slashes pass through, so a whole relative path can be
    // given at once.
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// One run of the generator, under the main window's busy box.
void runAlmanac(bool rebuildAll, const std::function<void(const std::string&)>& status) {
    // The busy box is only raised here; taking it down is left to the caller, on success and on
    // failure alike.
    ui::showBusyMessage(true, "Updating Browsable Almanac.  Please Wait...", false, false);
    almanac::CAlmanacGenerator generator;
    generator.statusMsg = status;
    generator.init(rebuildAll);
}

}  // namespace

frmWebBrowser::frmWebBrowser() = default;

// Tells a posted first activation that the window is gone.
frmWebBrowser::~frmWebBrowser() { *alive_ = false; }

void frmWebBrowser::init(const std::string& sInitialFile, std::int32_t lBrowserType, bool bGenerateNow) {
    sInitialFile_ = sInitialFile;
    lBrowserType_ = lBrowserType;
    bGenerateNow_ = bGenerateNow;
    caption_ = lBrowserType == kvbt_Almanac ? "Almanac Browser" : "Browser";
}

std::string frmWebBrowser::DocName() { return core::programPath("\\html\\almanacbrowser.html"); }

std::string frmWebBrowser::siteUrl(const std::string& fullPath) {
    const fs::path root = fs::path(core::process().homeFolder) / "kva" / "almanacs";
    const fs::path relative = fs::path(fullPath).lexically_relative(root);
    return "almanac/" + urlPath(relative.generic_string());
}

void frmWebBrowser::load() {
    if (lBrowserType_ == kvbt_Almanac) {
        setText("cmdGenerate_0", "Delete and Rebuild ALL Almanac Files");
        setText("cmdGenerate_1", "Rebuild Only What Has Changed");
    } else {
        showElement("cmdGenerate_0", false);
        showElement("cmdGenerate_1", false);
    }
    showElement("picWait", false);
    dimMainWindow(true, 2);
    // With a build requested there may be nothing worth showing yet, so the frame stays hidden and
    // firstActivation reveals it after the build.
    if (!bGenerateNow_) navigate(sInitialFile_, true);
    else showElement("WebBrowser1", false);
    // The first activation runs once the window shows.
    core::appLoop().post([this, alive = alive_] {
        // The task can outlive the window. It holds its own share of the flag, and must test that
        // before isOpen(), which would otherwise be called on a destroyed object.
        if (*alive && isOpen()) firstActivation();
    });
}

void frmWebBrowser::firstActivation() {
    if (activated_) return;
    // Set before the work starts, because the work pumps messages and asks questions, and a second
    // call in the meantime must return at once.
    activated_ = true;
    if (bGenerateNow_) {
        core::pumpMessages();
        // bGenerateNow_ is still true during this call, which makes cmdGenerate_Click skip its
        // question. It is cleared afterwards so that later clicks on the buttons ask again.
        cmdGenerate_Click(1);
        bGenerateNow_ = false;
        showElement("WebBrowser1", true);
        return;
    }
    almanac::CAlmanacGenerator test;
    if (!test.almanacIsUpToDate()) {
        if (ui::common().confirm(kOutOfDate, core::kConfirmNo) == core::kConfirmYes) {
            // The user has just agreed to the refresh, so the flag is raised for this one call to
            // avoid a second question.
            bGenerateNow_ = true;
            cmdGenerate_Click(1);
            bGenerateNow_ = false;
        }
    }
}

void frmWebBrowser::statusMsg(const std::string& text) {
    setText("lblWait", text);
    // The build runs on this same call stack, so without pumping the new text would wait until the
    // build is over.
    core::pumpMessages();
}

void frmWebBrowser::cmdGenerate_Click(int index) {
    rebuildAll_ = index == 0;
    // A click delivered by the pumping inside a running build ends here.
    if (lBrowserType_ != kvbt_Almanac || rebuilding_) return;
    if (!bGenerateNow_ &&
        ui::common().confirm(kConfirmRebuild, core::kConfirmNo) != core::kConfirmYes)
        return;
    // From here AllowESC and OKToUnload answer false. The flag must be cleared again on the error
    // path too, or the window could not be closed.
    rebuilding_ = true;
    enable("cmdGenerate_0", false);
    enable("cmdGenerate_1", false);
    showElement("picWait", true);
    setText("lblWait", "");
    core::pumpMessages();
    try {
        runAlmanac(rebuildAll_, [this](const std::string& text) { statusMsg(text); });
        ui::hideBusyMessage(true);
    } catch (const corvane::Error& e) {
        // The box comes down before the message below is shown. The controls are touched only if
        // the window is still open.
        ui::hideBusyMessage(true);
        rebuilding_ = false;
        if (isOpen()) {
            showElement("picWait", false);
            enable("cmdGenerate_0", true);
            enable("cmdGenerate_1", true);
        }
        ui::common().inform("The almanac could not be built: " + e.description(), true);
        return;
    }
    rebuilding_ = false;
    if (!isOpen()) return;
    showElement("picWait", false);
    enable("cmdGenerate_0", true);
    enable("cmdGenerate_1", true);
    // Loads the index again even if the frame already shows it, so the new pages appear.
    navigate(core::almanacFolder() + "/index.html", true);
}

void frmWebBrowser::navigate(const std::string& fullPath, bool showCard) {
    auto frame = el("WebBrowser1");
    // For 2024/index.html and a frame with nid 7 the command reads
    // {"op":"almanacNavigate","id":7,"url":"/almanac/2024/index.html","card":true}.
    if (!frame || !doc_) return;
    uiSession().command(*doc_, std::string("{\"op\":\"almanacNavigate\",\"id\":") + std::to_string(frame->nid()) +
                                   ",\"url\":" + jsonText("/" + siteUrl(fullPath)) +
                                   ",\"card\":" + (showCard ? "true" : "false") + "}");
}

void frmWebBrowser::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "click") {
        if (id == "cmdGenerate_0") cmdGenerate_Click(0);
        else if (id == "cmdGenerate_1") cmdGenerate_Click(1);
    } else if (e.type == "change" && id == "CardPlayer") {
        // The frame's "View Card" link: the player's data window.
        const std::string value = e.srcElement->value();
        // Text that is not a number gives 0 from atoi, and the test below then ignores it along
        // with negative values.
        const std::int32_t playerID = value.empty() ? 0 : std::atoi(value.c_str());
        if (playerID > 0) handlePlayerLinkClick(nullptr, false, false, playerID);
    } else if (e.type == "keyup" && e.keyCode == 27 && !rebuilding_) {
        core::pumpMessages();
        close();
    }
}

void frmWebBrowser::closeDown() {
    // Undoes the dimming that load put on the main window.
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

void registerAlmanacBrowser() {
    records::viewTargets().newWebBrowserWindow = [] { return std::make_shared<frmWebBrowser>(); };
    season::seasonEndServices().updateAlmanac = [](bool rebuildAll,
                                                   const std::function<void(const std::string&)>& status) {
        // The season's own processing goes on under its busy box after the run.
        runAlmanac(rebuildAll, status);
    };
}

}  // namespace corvane::ui
