/*
 * Lets the user give orders for the game in progress, with the options limited to what the side
 * and the bases allow. init fills situation_ and must run before load, which works out the side,
 * opens or closes the options and shows the fielding depths already ordered. Clicks then pass
 * through onEvent to clickRule, which writes straight into the shared gameOrders(), so an order
 * stands from the click on and not from the closing of the window.
 */
#include "ui/livegame/strategy_dialog.h"

#include "core/login_state.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/manager_orders.h"
#include "ui/livegame/live_texts.h"

namespace corvane::ui {
namespace {

using corvane::sim::gameOrders;

void display(const dom::NodePtr& e, bool shown) {
    if (e) e->style().set("display", shown ? "" : "none");
}

}  // namespace

void frmStrategy::init(const corvane::sim::IGameSimulator& game) { game.getGameState(situation_); }

void frmStrategy::load() {
    // The offense's orders when the user's side bats, the defense's when it fields.
    bOffense = situation_.oBatTeam && situation_.oBatTeam->TeamID() == core::getHumanTeamID();
    // The order matters: this call enables the bunt box for the batting side, and setStealOptions
    // then narrows it by runners and outs.
    setSideOptions();
    setStealOptions();
    // The depths the orders hold; the pitching group opens on "Normal".
    setChecked("Option3_0", true);
    // The first buttons are the default; for a fielding side the held depths replace them below.
    setChecked("OptIFDepth_0", true);
    setChecked("OptOFDepth_0", true);
    if (!bOffense) {
        auto& orders = gameOrders();
        if (orders.InfieldDepth == 0) orders.InfieldDepth = 1;
        if (orders.InfieldDepth == 2 || orders.InfieldDepth == 3) {
            // Orders count depths from 1 and buttons from 0, so depth 3 is OptIFDepth_2. clickRule
            // turns that back into 3, which leaves the order as it was.
            const std::string id = "OptIFDepth_" + std::to_string(orders.InfieldDepth - 1);
            setChecked(id.c_str(), true);
            clickRule(id);
        }
        if (orders.OutfieldDepth == 0) orders.OutfieldDepth = 1;
        if (orders.OutfieldDepth == 2 || orders.OutfieldDepth == 3) {
            const std::string id = "OptOFDepth_" + std::to_string(orders.OutfieldDepth - 1);
            setChecked(id.c_str(), true);
            clickRule(id);
        }
    }
}

void frmStrategy::setSideOptions() {
    // Everything starts enabled; the frames of the other side are closed.
    for (const char* id : {"chkBunt", "chkPitchOut", "Option3_0", "Option3_1", "Option3_2", "OptIFDepth_0",
                           "OptIFDepth_1", "OptIFDepth_2", "OptOFDepth_0", "OptOFDepth_1", "OptOFDepth_2"}) {
        setEnabled(id, true);
    }
    display(el("frmDefense"), !bOffense);
    if (auto f = el("frmBaseRunning")) f->setDisabled(!bOffense);
    if (auto f = el("frmOffense")) f->setDisabled(!bOffense);
    setEnabled("chkPitchOut", !bOffense);
    if (!bOffense) {
        setEnabled("chkBunt", false);
        // The second infield depth is offered only with a runner on third.
        setEnabled("OptIFDepth_1", livegame::onBase(situation_, 3));
    }
}

void frmStrategy::setStealOptions() {
    const bool first = livegame::onBase(situation_, 1);
    const bool second = livegame::onBase(situation_, 2);
    const bool third = livegame::onBase(situation_, 3);
    const bool underTwo = situation_.lOuts < 2;
    setEnabled("chkStealSecond", bOffense && first && !second);
    setEnabled("chkStealThird", bOffense && second && !third);
    setEnabled("chkStealHome", bOffense && third);
    // Open with a runner on first unless the bases are full, or with one on second alone.
    setEnabled("chkHitAndRun",
               bOffense && underTwo && ((first && !(second && third)) || (second && !first && !third)));
    // Open with a runner on first alone, or on second with third empty; a runner on third closes
    // it.
    setEnabled("chkBunt", bOffense && underTwo && ((first && !second && !third) || (second && !third)));
}

void frmStrategy::onEvent(dom::Event& e) {
    if (e.type == "keydown" && e.keyCode == 27) {
        close();
        return;
    }
    // A disabled control changes no order.
    if (e.type != "click" || !e.srcElement || e.srcElement->disabled()) return;
    const std::string id = e.srcElement->id();
    if (id == "Command1" || id == "CloseBox") {
        close();
        return;
    }
    clickRule(id);
}

// Check boxes are read, not toggled, so a box must already show its new state when this runs. The
// option groups go by the id alone.
void frmStrategy::clickRule(const std::string& id) {
    auto& orders = gameOrders();
    const auto steal = [&](const char* box, bool& order) {
        order = checked(box);
        // A steal and the hit and run exclude each other.
        if (order && checked("chkHitAndRun")) {
            // Box and order are cleared together so that they keep agreeing.
            setChecked("chkHitAndRun", false);
            orders.HitAndRun = false;
        }
    };
    if (id == "chkStealSecond") steal("chkStealSecond", orders.Steal2nd);
    else if (id == "chkStealThird") steal("chkStealThird", orders.Steal3rd);
    else if (id == "chkStealHome") steal("chkStealHome", orders.StealHome);
    else if (id == "chkHitAndRun") {
        if (checked("chkHitAndRun")) {
            for (const char* box : {"chkStealSecond", "chkStealThird", "chkStealHome"}) setChecked(box, false);
            orders.Steal2nd = orders.Steal3rd = orders.StealHome = false;
            orders.HitAndRun = true;
            // Runners on first and second give kind 2, a runner on first without one on second
            // kind 1.
            orders.HitAndRunKind = livegame::onBase(situation_, 2) ? 2 : 1;
        } else {
            orders.HitAndRun = false;
        }
    } else if (id == "chkBunt") {
        orders.SacBunt = checked("chkBunt");
    } else if (id == "chkPitchOut") {
        orders.PitchOut = checked("chkPitchOut");
        if (!orders.PitchOut) orders.PitchOutOnPitch = false;
    } else if (id.rfind("Option3_", 0) == 0) {
        // The last digit picks one of three: 0 clears both orders, 1 walks the batter, 2 pitches
        // around him.
        const int k = id.back() - '0';
        orders.IntentionalWalk = k == 1;
        orders.PitchAround = k == 2;
    } else if (id.rfind("OptIFDepth_", 0) == 0) {
        orders.InfieldDepth = id.back() - '0' + 1;
    } else if (id.rfind("OptOFDepth_", 0) == 0) {
        orders.OutfieldDepth = id.back() - '0' + 1;
    }
}

}  // namespace corvane::ui
