#include "ui/framework/click_routing.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/base/variant.h"
#include "records/formatting.h"
#include "records/view_targets.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/main_pages.h"
#include "ui/framework/main_window.h"
#include "ui/framework/main_window_paint.h"

namespace corvane::ui {
namespace {

using corvane::records::IPageElement;

constexpr std::int32_t kNavigationModeSingle = 1;
constexpr std::int32_t kBaseFormCount = 1;

// An attribute read as a flag: empty or absent is False; a text that is
// neither a number nor true/false counts as False too.
bool flagAttribute(const IPageElement& e, const char* name) {
    const auto t = e.getAttribute(name);
    if (!t || t->empty()) return false;
    try {
        return corvane::Variant(*t).toBool();
    } catch (const corvane::Error&) {
        return false;
    }
}

// An attribute read as a whole number: empty, absent or not a number is 0.
std::int32_t wholeAttribute(const IPageElement& e, const char* name) {
    const auto t = e.getAttribute(name);
    if (!t || t->empty()) return 0;
    try {
        return corvane::Variant(*t).toLong();
    } catch (const corvane::Error&) {
        return 0;
    }
}

// True for a text that reads as the number 1.
bool isOne(const std::optional<std::string>& t) {
    if (!t || t->empty()) return false;
    try {
        return corvane::Variant(*t).toDouble() == 1;
    } catch (const corvane::Error&) {
        return false;
    }
}

}  // namespace

corvane::ui::IHost& mainHost() {
    const auto& w = corvane::ui::mainWindow();
    if (!w) throw corvane::Error(corvane::records::kViewNotAvailable, "The main window is not available.");
    return *w;
}

std::int32_t handlePlayerLinkClick(const IPageElement* element, bool hideRosterCommands, bool hideTradeCommand,
                                   std::int32_t playerID) {
    if (element) {
        playerID = flagAttribute(*element, "PlayerLink") ? wholeAttribute(*element, "PlayerID") : 0;
    }
    if (playerID == 0) return kLinkNotHandled;

    auto& targets = records::viewTargets();
    if (targets.audio) targets.audio->playSound(corvane::records::kSoundPlayerWindow, 0);
    if (!targets.newPlayerDataWindow)
        throw corvane::Error(corvane::records::kViewNotAvailable, "The player data window is not available.");
    // A link inside a player window opens another over it: each call keeps
    // its own window alive and gives the shared slot back afterwards.
    const auto window = targets.newPlayerDataWindow();
    auto outer = std::exchange(targets.openPlayerWindow, window);
    std::int32_t unused = 0;
    bool reuseDocument = false;
    window->showPlayer(playerID, unused, kNavigationModeSingle, hideRosterCommands, hideTradeCommand, reuseDocument);
    window->showModal();
    dimMainWindow(false, kBaseFormCount);

    std::int32_t result = kLinkShownUnchanged;
    try {
        if (window->RosterChanged() || window->TradeActionTaken() || window->PlayerDataChanged())
            result = kLinkShownChanged;
    } catch (...) {
        // What the window reported so far stands.
    }
    targets.openPlayerWindow = std::move(outer);
    return result;
}

bool handleTeamLinkClick(const IPageElement& element) {
    if (!isOne(element.getAttribute("TeamLink"))) return false;
    const auto id = element.getAttribute("TeamID");
    const double teamID = id ? corvane::roundHalfEven(core::leadingNumber(*id)) : 0;
    if (!(teamID > 0) || teamID > INT32_MAX) return false;
    mainHost().SetActiveHandlerByIndex(corvane::core::kPageTeam, static_cast<std::int32_t>(teamID));
    return true;
}

}  // namespace corvane::ui
