/*
 * Offers the places where the computer's play may stop and turns the chosen row back into a target
 * number. The list's rows and choices_ are built in the same order, so a row's index finds its
 * target. The inning must be set before load runs, and the target is read once the dialog has
 * closed.
 */
#include "ui/livegame/autoplay_options.h"

#include "ui/livegame/gameplay_page.h"
#include "ui/livegame/live_texts.h"

namespace corvane::ui {

void frmAutoPlayOptions::setCurrentInning(std::int32_t inning, bool topHalf) {
    inning_ = inning;
    top_ = topHalf;
}

void frmAutoPlayOptions::load() {
    choices_ = {kAutoPlayToEnd};
    for (std::int32_t t : livegame::autoPlayTargets(inning_, top_)) choices_.push_back(t);
    std::string html;
    for (std::int32_t t : choices_) {
        // The end of the game is tested first because its value is negative too. Otherwise 6 reads
        // "Top of Inning 6" and -5 "Bottom of Inning 5".
        const std::string text = t == kAutoPlayToEnd ? std::string("End of game")
                                 : t > 0 ? "Top of Inning " + std::to_string(t)
                                         : "Bottom of Inning " + std::to_string(-t);
        html += "<option>" + text + "</option>";
    }
    if (auto list = el("cmbPlayUntil")) {
        list->setInnerHTML(html);
        list->setSelectedIndex(0);
    }
    // Escape closes the dialog without touching this, so it counts as a cancel.
    target_ = 0;
}

void frmAutoPlayOptions::onEvent(dom::Event& e) {
    if (e.type == "keydown" && e.keyCode == 27) {
        close();
        return;
    }
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    // The close box is no Cancel: it hands back the chosen item as OK does.
    if (id == "cmdOK" || id == "CloseBox") {
        auto list = el("cmbPlayUntil");
        const int index = list ? list->selectedIndex() : 0;
        target_ = index >= 0 && index < static_cast<int>(choices_.size()) ? choices_[index] : kAutoPlayToEnd;
        close();
    } else if (id == "cmdCancel") {
        target_ = 0;
        close();
    }
}

}  // namespace corvane::ui
