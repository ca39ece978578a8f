/*
 * Shows one stadium's data and diagram read-only. The opener sets the stadium's number before the
 * window is shown, and the load step then draws the diagram and reads the park's row from the
 * association database. Nothing is written back, and the button only closes the window. The last
 * function registers this window and the park editor, so that other pages open them by key.
 */
#include "ui/editors/ballpark/park_view.h"

#include <exception>

#include "core/app_context.h"
#include "core/paths.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "ui/framework/view_openers.h"
#include "ui/widgets/stadium_diagram.h"
#include "ui/editors/ballpark/stadium_editor.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr std::int32_t kHomeX = 286;
constexpr std::int32_t kHomeY = 368;
constexpr double kScale = 0.7;

}  // namespace

std::string frmParkView::DocName() { return core::programPath("\\html\\ParkView.html"); }

void frmParkView::load() { showPark(); }

// Every step on its own: one that fails leaves its label as it was.
void frmParkView::showPark() {
    try {
        // Emptied first, so that a second call does not add its diagram to the earlier one. A
        // failure here does not keep the row below from being read.
        if (auto park = pageElement(doc_, "Park")) {
            park->setInnerHTML("");
            renderStadiumDiagram(false, stadiumID_, kHomeX, kHomeY, park, kScale, true);
        }
    } catch (const std::exception&) {
    }
    std::int32_t roof = 0;
    corvane::Variant altitude, surface, name;
    bool found = false;
    try {
        auto rs = core::session().assocDb->OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?",
                                                         dao::dbOpenSnapshot, 0, {stadiumID_});
        if (!rs->IsEOF()) {
            found = true;
            name = rs->get("StadiumName");
            roof = rs->get("Roof").toLongOrZero();
            altitude = rs->get("Altitude");
            surface = rs->get("Surface");
        }
        // The values were taken into locals, so the labels need no open recordset.
        rs->Close();
    } catch (const std::exception&) {
    }
    if (found) setText("lblPark", name.isNull() ? std::string() : name.toText());
    setText("lblRoof", roof == 0 ? "Outdoor" : roof == 1 ? "Dome" : roof == 2 ? "Retractable" : "");
    if (found) setText("lblAltitude", (altitude.isNull() ? std::string() : altitude.toText()) + "'");
    if (found) {
        const std::int32_t turf = surface.toLongOrZero();
        setText("lblTurf", turf == 1 ? "Grass" : turf == 2 ? "Artificial Turf" : "");
    }
}

void frmParkView::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    if (corvane::lowerAscii(e.srcElement->id()) == "command1") close();
}

void showParkWindow(std::int32_t stadiumID) {
    frmParkView view;
    // Must come before show, because the load step reads the number; it is 0 until then.
    view.StadiumID(stadiumID);
    view.show();
}

void installParkWindow() {
    registerWindow(windows::kParkWindow, showParkWindow);
    // The editor is opened with a team's number, the window above with a stadium's.
    registerWindow(windows::kParkEditor, editTeamPark);
}

}  // namespace corvane::ui
