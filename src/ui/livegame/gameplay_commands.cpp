// The live page's commands (clicks, keys, hover), the strategy bar and the
// windows shown or hidden around a play. The handlers run inside the game
// loop's waits: they set flags and open modal windows, never play.
#include <algorithm>
#include <cctype>

#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/main_window.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/page_host.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/base/text.h"
#include "ui/framework/click_routing.h"
#include "sim/teamstate/team_game_state.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/ui_session.h"
#include "ui/livegame/audio.h"
#include "ui/livegame/autoplay_options.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/livegame/pbp_options.h"
#include "ui/livegame/strategy_dialog.h"
#include "ui/framework/page_state.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

using corvane::sim::CTeamGameState;
using corvane::sim::gameOrders;
using corvane::sim::idxHome;
using corvane::sim::idxvis;
using corvane::sim::tyGameState;

namespace {

constexpr int kKeyEnter = 13;
constexpr int kKeyEsc = 27;
constexpr int kKeyL = 76;
constexpr int kKeyM = 77;
constexpr int kKeyS = 83;

// The orders that let the game go on as soon as they are given, without a separate Continue.
bool continuingOrders() {
    const auto& o = gameOrders();
    return o.IntentionalWalk || o.Steal2nd || o.Steal3rd || o.StealHome || o.PitchOut;
}

}  // namespace

void CGamePlayHTMLHandler::onEvent(dom::Event& e) {
    if (e.type == "click") moDoc_onclick(e);
    else if (e.type == "keyup") moDoc_onkeyup(e);
    else if (e.type == "contextmenu") e.returnValue = false;
    else if (e.type == "showdone") onShowReport(e);
}

void CGamePlayHTMLHandler::moDoc_onclick(dom::Event& e) {
    if (!e.srcElement) return;
    auto& G = core::session();
    // A linkable name opens the player's window, without roster commands.
    if (e.srcElement->attributeLong("PlayerLink") == 1 && e.srcElement->attributeLong("PlayerID") > 0) {
        // Raised only around this call, so that player windows opened from elsewhere are not
        // restricted.
        G.gbRestrictPlayerWindow = true;
        handlePlayerLinkClick(nullptr, true, true, e.srcElement->attributeLong("PlayerID"));
        G.gbRestrictPlayerWindow = false;
    }
    // A bar item's bold key letter stands for its item.
    dom::NodePtr item = e.srcElement;
    // Looks one level up only, and only for a bold element without an id of its own.
    if (item->id().empty() && upperAscii(item->tagName()) == "B") {
        if (auto parent = item->parentElement(); parent && !parent->id().empty()) item = parent;
    }
    // Put in upper case so that the page's spelling does not matter; the ids in mHotKeys must
    // therefore be upper case to match below.
    const std::string id = upperAscii(item->id());
    if (id == "PARKWINDOW") {
        if (windowRegistered(windows::kParkWindow)) openWindow(windows::kParkWindow, mlStadiumID);
    } else if (id == "MAINMENU") {
        mainHost().SetActiveHandlerByIndex(kPageMainMenu, {});
    } else if (id == "OPTIONS") {
        openOptions();
    } else if (id == "AUTO") {
        autoComplete();
    } else if (id == "STRATEGY") {
        openStrategyDialog();
        // The dialog may have changed the orders, so the bar is built again from them.
        setStrategyBarHtml();
        if (continuingOrders()) {
            postContinue();
        } else {
            e.cancelBubble = true;
            e.returnValue = false;
            // Closing the dialog without such an order must not start the play, so a continue
            // already posted is taken back.
            withdrawContinue();
        }
    } else if (id == "LINEUPCARD") {
        openLineupCard();
        withdrawContinue();
    } else if (id == "CONTINUE") {
        postContinue();
    }
    // A strategy item of the bar.
    for (const livegame::HotKey& k : std::vector<livegame::HotKey>(mHotKeys)) {
        if (k.id != id) continue;
        const std::string key = item->attribute("Key");
        if (key.empty()) continue;
        // This may replace mHotKeys, which is why the loop runs over a copy.
        applyKeyLetter(key[0]);
        // An alignment key leaves the game waiting, so the user can still change the defense or
        // give another order before the pitch.
        if (!livegame::isAlignmentKey(key[0])) postContinue();
    }
}

// The fixed keys come first, then the same key is looked up among the letters of the bar. If a
// dialog opened in between rebuilt the bar, the new letters count.
void CGamePlayHTMLHandler::moDoc_onkeyup(dom::Event& e) {
    // A key ends the ball's flight at once.
    if (mbBallInFlight && !mbSkipFlight) {
        // Set before the command goes out, so further keys during the same flight do not send it
        // again.
        mbSkipFlight = true;
        if (moDoc) uiSession().command(*moDoc, "{\"op\":\"lg-skip\"}");
    }
    switch (e.keyCode) {
    case kKeyEsc: resumeNormalPlay(); break;
    case kKeyL: openLineupCard(); break;
    case kKeyS:
    case kKeyM:
        if (mbManageGame) {
            openStrategyDialog();
            setStrategyBarHtml();
        }
        break;
    case kKeyEnter:
        if (mbWaitingForKey) {
            postContinue();
        } else {
            e.cancelBubble = true;
            e.returnValue = false;
            // A zero code also ends the handler at the range check below, so this Enter never
            // reaches the bar's keys.
            e.keyCode = 0;
        }
        break;
    default: break;
    }
    // The strategy keys of the bar last built.
    if (mHotKeys.empty() || e.keyCode <= 0 || e.keyCode > 255) return;
    // The check above keeps the code within 1 to 255, the range in which std::toupper is defined.
    const char letter = static_cast<char>(std::toupper(e.keyCode));
    for (const livegame::HotKey& k : std::vector<livegame::HotKey>(mHotKeys)) {
        if (k.key != letter) continue;
        applyKeyLetter(letter);
        if (!livegame::isAlignmentKey(letter)) postContinue();
        break;
    }
}

// Changes the shared game orders. A true result means the bar no longer matches them, so its text
// and mHotKeys are replaced together; were only one replaced, the page would offer letters that
// the handlers do not know.
void CGamePlayHTMLHandler::applyKeyLetter(char key) {
    if (livegame::applyStrategyKey(key, gameOrders())) {
        // The alignment keys redraw the defensive bar.
        const tyGameState s = [this] {
            tyGameState state;
            // Without a running game the state keeps its default values.
            if (moSim) moSim->getGameState(state);
            return state;
        }();
        const auto bar = livegame::buildDefenseStrategyMenu(s, gameOrders(), windowRegistered(windows::kLineupCard));
        mHotKeys = bar.keys;
        if (auto key = pageElement(moDoc, "keyMessage")) key->setInnerHTML(bar.html);
    }
}

// False also when there is no game or no batting team yet, and setStrategyBarHtml then builds the
// defensive bar.
bool CGamePlayHTMLHandler::isUserBatting() const {
    if (!moSim) return false;
    tyGameState s;
    moSim->getGameState(s);
    return s.oBatTeam && s.oBatTeam->TeamID() == core::getHumanTeamID();
}

void CGamePlayHTMLHandler::showStrategyBar() { setStrategyBarHtml(); }

void CGamePlayHTMLHandler::setStrategyBarHtml() {
    if (!moSim) return;
    tyGameState s;
    moSim->getGameState(s);
    const bool card = windowRegistered(windows::kLineupCard);
    const auto bar = isUserBatting() ? livegame::buildOffenseStrategyMenu(s, card)
                                     : livegame::buildDefenseStrategyMenu(s, gameOrders(), card);
    mHotKeys = bar.keys;
    if (auto key = pageElement(moDoc, "keyMessage")) key->setInnerHTML(bar.html);
}

void CGamePlayHTMLHandler::openLineupCard() {
    // The card is never opened in an online association.
    if (core::worldInfo().getBool(core::winMultiPlayer)) return;
    if (!windowRegistered(windows::kLineupCard) || !moSim) return;
    openWindow(windows::kLineupCard, *moSim);
    // The user may have made substitutions on the card, so the matchup windows are refreshed.
    if (mbManageGame) {
        bool change = false;
        updateMatchupData(change, false);
    }
}

void CGamePlayHTMLHandler::openStrategyDialog() {
    if (!moSim) return;
    frmStrategy dialog;
    dialog.init(*moSim);
    dialog.show();
    // Ends the game loop's wait, so the order is carried out without a further click.
    if (continuingOrders()) postContinue();
}

// Undoes startAutoPlayTo. It runs on Escape and from newHalfInning once the chosen half inning is
// reached. Escape works without auto play as well, and then mainly withdraws a pending continue.
void CGamePlayHTMLHandler::resumeNormalPlay() {
    auto& G = ui::pageState();
    // The user's pitch delay again, in place of the auto play's.
    mlPitchDelay = pitchDelayMs();
    // A continue posted while the game played itself does not carry over.
    withdrawContinue();
    G.lastKeyCode = 0;
    ui::hideBusyMessage(true);
    // Must be cleared before syncHumanManaged runs, since that reads it to decide who manages the
    // user's team.
    mbAutoPlaying = false;
    if (moSim) moSim->AutoPlayingLiveGame(false);
    // The auto-play button comes back.
    setDisplay("Auto", "");
    // The user manages his team again.
    if (mbManageGame) syncHumanManaged();
}

// Derives the flag from mbAutoPlaying: the user's team is human managed except while the game
// plays itself. The other team is left as it is.
void CGamePlayHTMLHandler::syncHumanManaged() {
    if (!moSim) return;
    const std::int32_t user = core::getHumanTeamID();
    for (std::int32_t side : {static_cast<std::int32_t>(idxHome), static_cast<std::int32_t>(idxvis)}) {
        CTeamGameState* team = moSim->getTeamState(side);
        if (team && team->TeamID() == user) team->setHumanManaged(!mbAutoPlaying);
    }
}

void CGamePlayHTMLHandler::autoComplete() {
    if (!moSim) return;
    // The inning now being played, offered as the dialog's starting point.
    tyGameState s;
    moSim->getGameState(s);
    // Half innings count from 1, odd ones being tops: 7 is the top of inning 4, (7 + 1) / 2, and 8
    // its bottom, 8 / 2. The clamp turns a count of 0, before the first half inning, into inning
    // 1.
    const bool top = s.Inning % 2 == 1;
    const std::int32_t inning = std::clamp(top ? (s.Inning + 1) / 2 : s.Inning / 2, 1, 99999);
    frmAutoPlayOptions dialog;
    dialog.setCurrentInning(inning, top);
    dialog.show();
    // A cancelled dialog gives 0, which switches auto play off.
    startAutoPlayTo(dialog.autoPlayTarget());
}

void CGamePlayHTMLHandler::startAutoPlayTo(std::int32_t target) {
    if (!moSim) return;
    // A target of -7 is kept as inning 7 with mbAutoPlayBottom set, and newHalfInning stops at
    // half inning 14. The end-of-game value is stored unchanged, because newHalfInning compares
    // against it to know that there is no stop.
    if (target != 0) {
        // A negative target stands for the bottom of that inning.
        mlAutoPlayInning = target;
        if (target != kAutoPlayToEnd) {
            mbAutoPlayBottom = target < 0;
            mlAutoPlayInning = target < 0 ? -target : target;
        }
        mbAutoPlaying = true;
        // The engine keeps its own flag, which has to change together with mbAutoPlaying.
        moSim->AutoPlayingLiveGame(true);
        setDisplay("Auto", "none");
    } else {
        moSim->AutoPlayingLiveGame(false);
        mbAutoPlaying = false;
    }
    // The user's team is left to the engine while the game plays itself.
    if (mbManageGame) syncHumanManaged();
}

void CGamePlayHTMLHandler::openOptions() {
    // Read before the dialog opens, because the dialog changes the same settings. Only a real
    // change acts on the crowd, so closing the dialog with the option untouched neither cuts the
    // sound nor starts it twice.
    const bool wasSilent = core::settings().userOptions.disableAmbientSound;
    frmPBPOptions dialog;
    dialog.show();
    // The crowd stops or starts at once when its sound was turned off or on.
    const bool silent = core::settings().userOptions.disableAmbientSound;
    if (silent && !wasSilent) audio().StopAll();
    if (wasSilent && !silent) startCrowdAmbience(false);
    // The pitch delay and the layout options take effect at once.
    mlPitchDelay = pitchDelayMs();
    applyTeamWindowsOption();
    applyTextDirectionLayout();
}

// ---- Window layout ----

void CGamePlayHTMLHandler::applyTeamWindowsOption() {
    const char* display = core::settings().userOptions.showteaminfowindows ? "block" : "none";
    setDisplay("WindowTeamVis", display);
    setDisplay("WindowTeamHome", display);
}

// Matches the two ways writePlayByPlay fills the pane. With pbpDir 0 the newest line has its own
// box at 23 and the history starts below it at 40. Otherwise that box is hidden, and the history
// moves up to 23 and grows from 90 to 117 pixels.
void CGamePlayHTMLHandler::applyTextDirectionLayout() {
    auto first = el("StatusMsg1");
    auto history = el("StatusMsgHistory");
    if (!first || !history) return;
    if (core::settings().userOptions.pbpDir == 0) {
        first->style().setPixel("top", 23);
        history->style().setPixel("top", 40);
        first->style().set("display", "block");
        history->style().setPixel("height", 90);
    } else {
        first->style().set("display", "none");
        history->style().setPixel("top", 23);
        history->style().setPixel("height", 117);
    }
}

// Called when an at bat is announced. The buttons and team windows go even when the user keeps
// windows open; keepwindows spares only the overlay, matchup and lineup windows. During auto play
// nothing is touched.
void CGamePlayHTMLHandler::hideWindowsForPlay() {
    const auto& o = core::settings().userOptions;
    if (!mbAutoPlaying) {
        for (const char* id : {"WindowButtons", "WindowTeamVis", "WindowTeamHome"}) setDisplay(id, "none");
    }
    if (o.keepwindows || mbAutoPlaying) return;
    for (const char* id : {"Overlay", "WindowMatchupVis", "WindowMatchupHome", "WindowLineupVis", "WindowLineupHome"}) {
        setDisplay(id, "none");
    }
    if (o.showteaminfowindows) {
        setDisplay("WindowTeamVis", "none");
        setDisplay("WindowTeamHome", "none");
    }
}

// The counterpart of hideWindowsForPlay, called at the end of a play and at each new half inning.
// It sets fixed display values, so calling it twice in a row changes nothing more.
void CGamePlayHTMLHandler::showWindowsAfterPlay() {
    const auto& o = core::settings().userOptions;
    if (!mbAutoPlaying) {
        setDisplay("WindowButtons", "block");
        // Hiding took the team windows down whatever the option says, but they return only if the
        // user wants them.
        if (o.showteaminfowindows) {
            setDisplay("WindowTeamVis", "block");
            setDisplay("WindowTeamHome", "block");
        }
    }
    if (o.keepwindows || mbAutoPlaying) return;
    // An empty value removes the inline setting, so the page's own style decides how the overlay
    // is displayed.
    setDisplay("Overlay", "");
    setDisplay("picScoreBoard", "block");
    for (const char* id : {"SB1", "SB2", "SB3", "WindowMatchupVis", "WindowMatchupHome", "PBPWindow", "WindowButtons",
                           "WindowLineupVis", "WindowLineupHome"}) {
        setDisplay(id, "block");
    }
    if (o.showteaminfowindows) {
        setDisplay("WindowTeamVis", "block");
        setDisplay("WindowTeamHome", "block");
    }
}

}  // namespace corvane::ui
