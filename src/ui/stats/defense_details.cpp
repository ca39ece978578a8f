/*
 * Shows a window with one player's fielding by position: scouted range, hands and arm, and the
 * number of appearances. showDefenseDetail stores the player and counts his appearances, then
 * opens the window; DocumentComplete reads both back, joins them with the scout's ratings and
 * fills the position elements. The click on the OK element closes the window, and closeDown drops
 * the listener, document and window. A shared flag, closeBoxAllowed, is raised on opening and
 * lowered when the handler is destroyed.
 */
#include "ui/stats/defense_details.h"

#include <cmath>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Null and empty columns count as 0, so the arithmetic on ratings needs no checks of its own.
double real(const dao::Recordset& rs, const std::string& column) {
    const Variant v = rs.get(column);
    return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble();
}

}  // namespace

CDefDetailHTMLHandler::~CDefDetailHTMLHandler() { closeBoxAllowed() = false; }

std::string CDefDetailHTMLHandler::DocName() { return core::process().programFolder + "/html/defDetails.html"; }

void CDefDetailHTMLHandler::showDefenseDetail(std::int32_t playerID) {
    closeBoxAllowed() = true;
    playerID_ = playerID;
    // The query returns only positions the player has appeared at, so counts from an earlier
    // player must be cleared first.
    appearances_.fill(0);
    auto rs = core::openAssocRecordset(
        "SELECT COUNT(PosDesc), PosDesc FROM BoxHittingDetail WHERE PlayerID = " + std::to_string(playerID) +
            " GROUP BY PosDesc",
        dao::dbOpenDynaset, 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant desc = rs->getValue(1);
        if (desc.isNull() || desc.isEmpty()) continue;
        const std::int32_t code = records::parsePositionAbbrev(desc.toText());
        // Codes serve directly as indexes from 1 to 10 and slot 0 stays unused, so the array needs
        // at least 11 entries. Texts that parse outside the range are ignored.
        if (code >= 1 && code <= 10) appearances_[static_cast<std::size_t>(code)] = rs->getValue(0).toLongOrZero();
    }
    rs->Close();
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    // Comes after the player and counts are stored, since DocumentComplete depends on them.
    window_->init(*this);
}

void CDefDetailHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    // Listening starts before the early return below, so the OK click still closes the window when
    // the player has no row.
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    auto player = core::openAssocRecordset("SELECT * FROM Player WHERE PlayerID = " + std::to_string(playerID_),
                                                 dao::dbOpenDynaset, 0);
    // Scout 1 stands in when the user has no scout set.
    const std::int32_t scout = core::session().userScoutID != 0 ? core::session().userScoutID : 1;
    auto eval = core::openAssocRecordset("SELECT * FROM ScoutEvals WHERE PlayerID = " + std::to_string(playerID_) +
                                                   " AND ScoutID = " + std::to_string(scout),
                                               dao::dbOpenDynaset, 0);
    if (player->IsEOF()) {
        player->Close();
        eval->Close();
        return;
    }
    const auto text = [&](const char* c) {
        const Variant v = player->get(c);
        return v.isNull() ? std::string() : v.toText();
    };
    const std::string name = records::escapeHtml(text("FirstName") + " " + text("LastName"));
    for (const char* id : {"PlayerName1", "PlayerName2"})
        if (auto el = moDoc_->getElementById(id)) el->setInnerHTML(name);
    if (auto el = pageElement(moDoc_, "thisPlayer")) el->setInnerHTML(name);
    const std::int32_t primary = player->get("PrimaryPos").toLongOrZero();
    const std::int32_t secondary = player->get("SecondaryPos").toLongOrZero();
    // A player the scout has not looked at shows nothing at all.
    const bool rated = !eval->IsEOF();
    const double range = rated ? real(*eval, "range") : 0, hands = rated ? real(*eval, "Hands") : 0;
    const Variant arm = rated ? eval->get("arm") : Variant(0);
    // A player whose primary position is 1 gets that position alone; all others get 2 to 9.
    const int first = primary == 1 ? 1 : 2, last = primary == 1 ? 1 : 9;
    for (int i = first; i <= last; ++i) {
        auto el = moDoc_->getElementById("Pos_" + std::to_string(i));
        if (!el) continue;
        // Despite the column's name, the percentage is the share kept: 80 gives 0.8, so a range of
        // 65 becomes 52 at this position. A null column gives 0.
        const double f = real(*player, "Pos" + std::to_string(i) + "Reduction") / 100.0;
        // Halves go to the even number: a factor of 0.5 on a range of 85 gives 42.5, shown from
        // 42. The arm is not scaled by position.
        const auto r = static_cast<std::int32_t>(corvane::roundHalfEven(f * range));
        const auto h = static_cast<std::int32_t>(corvane::roundHalfEven(f * hands));
        std::string html = "Range: " + std::to_string(records::toRatingsScale(Variant(r))) +
                           "&nbsp;/&nbsp;Hands: " + std::to_string(records::toRatingsScale(Variant(h))) +
                           "&nbsp;/&nbsp;Arm: " + std::to_string(records::toRatingsScale(arm));
        if (appearances_[static_cast<std::size_t>(i)] > 0)
            html += "<SPAN style='position:relative;left:4px;font-size:8pt'>(" +
                    std::to_string(appearances_[static_cast<std::size_t>(i)]) + "&nbsp;App)</SPAN>";
        el->setInnerHTML(html);
        if (primary == i || secondary == i) el->runtimeStyle().set("font-weight", "bold");
        // The colour comes from the raw scaled values, not the displayed scale. With factor 0.8,
        // range 65 and hands 50 the grade is 0.5 * (52 + 40) = 46, black; 30 itself is red and 70
        // itself is blue.
        const double grade = corvane::roundHalfEven(0.5 * (f * range + f * hands));
        el->runtimeStyle().set("color", grade <= 30 ? "red" : grade >= 70 ? "blue" : "black");
        // Clearing the inline display lets an element hidden that way appear, now that its text is
        // in place.
        el->style().set("display", "");
    }
    player->Close();
    eval->Close();
}

void CDefDetailHTMLHandler::onEvent(dom::Event& e) {
    // The id is compared in lower case, so its spelling in the document may vary in case.
    if (e.type == "click" && e.srcElement && corvane::lowerAscii(e.srcElement->id()) == "okselect" && window_)
        window_->closeWindow();
}

void CDefDetailHTMLHandler::closeDown() {
    // Zeroing the handle makes a repeated call harmless to the session. Listening ends before the
    // document is released.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

}  // namespace corvane::ui
