/*
 * Lets the user arrange one park's game page: markers and picture are placed from the database,
 * moved on the page and written back on Done. load() fills the page and enters mode 0; from then
 * on changes arrive through onEvent(), which handles drags, mode switches, group shifts and the
 * click that sets home plate. In between, the elements' styles hold the marker positions, while
 * the origin and the picture's offset live in fields. No place reaches the database before
 * saveLayout(), which reads the page and so must run before it closes. The ball-flight markers are
 * built once and afterwards only shown or hidden.
 */
#include "ui/editors/ballpark/gamecast_editor.h"

#include <cmath>
#include <exception>
#include <vector>

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/user_settings.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/html_escape.h"
#include "records/park_edits.h"
#include "records/park_picture.h"
#include "records/pictures.h"
#include "ui/framework/main_helpers.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// The home plate marker's size in pixels; placeOriginMarker() takes off half of it to centre the
// marker on the origin.
constexpr int kOriginWidth = 55;
constexpr int kOriginHeight = 16;
// Pixels the markers move at one press; the picture moves by 1 instead.
constexpr int kStep = 5;

// Whole values leave at once, because to_string on a double writes six decimals: 272 gives "272",
// while 272.5 becomes "272.500000" and is then cut to "272.5".
std::string num(double v) {
    if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}

// Only what changes is written: a marker made with the page keeps its
// style until it is shown.
void setDisplay(const dom::NodePtr& el, bool shown) {
    const char* display = shown ? "block" : "none";
    if (el->style().get("display") != display) el->style().set("display", display);
}

bool hasUpperF(const std::string& code) { return code.find('F') != std::string::npos; }

}  // namespace

// Pads short codes towards three characters. The length is taken before escaping, which lengthens
// the text: a lone ampersand becomes five characters but still counts as one and gets a space on
// each side.
std::string locationMarkerText(const std::string& code) {
    const std::string text = records::escapeHtml(code);
    const std::size_t length = corvane::trimWhitespace(code).size();
    if (length == 1) return "&nbsp;" + text + "&nbsp;";
    if (length == 2) return text + "&nbsp;";
    return text;
}

// The result is not escaped; whoever puts it into markup must do that, as buildBallFlightMarkers()
// does.
std::string locationMarkerTitle(const std::string& code) {
    return "Location code: " + code + (hasUpperF(code) ? " (foul ball)" : "");
}

std::string CGameCastEditor::DocName() { return core::programPath("\\html\\gamecast.html"); }

void CGameCastEditor::load() {
    // The picture: the park's photo, else the park drawn from its fence.
    std::string src;
    // The photo has the same file name for each park, so the park number in the query keeps a
    // cached picture of another park from being shown.
    if (!records::exportParkPicture(stadiumID_).empty()) src = "images/park.jpg?g=" + std::to_string(stadiumID_);
    else src = records::exportDrawnParkPicture(stadiumID_);
    if (auto pic = pageElement(doc_, "ParkPic")) pic->setSrc(src);
    // The ball-flight markers are made the first time the markers are laid out.
    showLayoutMarkers(true, true);
    // Must follow showLayoutMarkers(), which reads the origin from the database. setMode() comes
    // last and settles which markers are visible.
    placeOriginMarker();
    setMode(0);
}

// ---- Markers ----

void CGameCastEditor::showLayoutMarkers(bool show, bool buildMarkers) {
    const std::string display = show ? "block" : "none";
    auto rs = records::parksDatabase().OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot,
                                                     0, {stadiumID_});
    // Without a row there is nothing to lay out, so this is an error and not an empty page.
    if (rs->IsEOF()) {
        rs->Close();
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record: there is no park " + std::to_string(stadiumID_) + ".");
    }
    // A marker the page does not have is passed over.
    auto place = [&](const std::string& id, const Variant& x, const Variant& y) {
        auto e = doc_->getElementById(id);
        if (!e) return;
        e->style().setPixel("left", x.toLongOrZero());
        e->style().setPixel("top", y.toLongOrZero());
        e->style().set("display", display);
    };
    // The fielders' and the runners' markers at the park's places.
    for (int i = 1; i <= 9; ++i)
        place("d" + std::to_string(i), rs->get("X" + std::to_string(i)), rs->get("Y" + std::to_string(i)));
    for (int i = 1; i <= 3; ++i)
        place("r" + std::to_string(i), rs->get("XRunner" + std::to_string(i)), rs->get("YRunner" + std::to_string(i)));
    // The park's picture stands at its stored offset only while the markers show.
    const std::int32_t offset = rs->get("BackgroundOffset").toLongOrZero();
    rs->Close();
    // Hiding leaves the field alone, so an offset moved but not yet saved is not replaced by the
    // stored one; only the picture itself goes back to 0.
    if (show) backgroundOffset_ = offset;
    if (auto park = pageElement(doc_, "Park")) park->style().setPixel("top", show ? backgroundOffset_ : 0);
    // The origin of the ball's flight; the ball-flight markers are made once, then shown or hidden.
    {
        auto origin = records::parksDatabase().OpenRecordset(
            "SELECT x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code = 'Origin'", dao::dbOpenSnapshot, 0,
            {stadiumID_});
        // Without an Origin row the two fields keep the values they had.
        if (!origin->IsEOF()) {
            originX_ = whole(origin->getValue(0).toDouble());
            originY_ = whole(origin->getValue(1).toDouble());
        }
        origin->Close();
    }
    // The call that builds the markers does not show them, even with show set; they stay hidden
    // until setMode(1).
    if (buildMarkers && !markersBuilt_) buildBallFlightMarkers();
    else if (markersBuilt_) showClass("loc", show);
    applyGameCastLayout(*doc_, false);
}

void CGameCastEditor::placeOriginMarker() {
    if (auto origin = pageElement(doc_, "origin")) {
        // Dividing by 2.0 keeps the half pixel: an origin at 300, 400 puts the marker's corner at
        // 272.5, 392.
        origin->style().set("left", num(originX_ - kOriginWidth / 2.0) + "px");
        origin->style().set("top", num(originY_ - kOriginHeight / 2.0) + "px");
        origin->style().set("display", "block");
    }
}

void CGameCastEditor::showClass(const char* cls, bool shown) {
    if (!doc_->body()) return;
    for (const auto& div : doc_->body()->getElementsByTagName("div")) {
        // The whole class attribute is compared, so cls must be given in lower case and a div with
        // two classes does not match.
        if (corvane::lowerAscii(div->className()) == cls) setDisplay(div, shown);
    }
}

void CGameCastEditor::showWindowMockups(bool shown) {
    if (!doc_->body()) return;
    for (const auto& div : doc_->body()->getElementsByTagName("div")) {
        if (div->attributeBool("QZWindow")) setDisplay(div, shown);
    }
}

// ---- Modes and offsets ----

void CGameCastEditor::setMode(int index) {
    // Mode 0 shows the labels, mode 1 the ball-flight markers, mode 2 waits for a click on home
    // plate and mode 3 shows the window mock-ups.
    mode_ = index;
    if (index == 1 && !markersBuilt_) buildBallFlightMarkers();
    for (int i = 0; i < 4; ++i) {
        // Set from code as well, because load() and the home plate click change the mode without
        // the user touching these buttons.
        if (auto option = el(("Option2_" + std::to_string(i)).c_str())) option->setChecked(i == index);
    }
    // Buttons 0 to 3 shift markers, which only modes 0 and 1 show; the picture's buttons 4 and 5
    // are left as they are.
    for (int i = 0; i < 4; ++i) enable(("cmdGlobal_" + std::to_string(i)).c_str(), index < 2);
    showClass("loc", index == 1);
    showClass("label", index == 0);
    showClass("labelr", index == 0);
    showWindowMockups(index == 3);
    // Written on each change of mode, so choosing another mode gives up the wait for a click.
    awaitingOriginClick_ = index == 2;
    if (index == 2) {
        // Out of the way so that the whole page can be clicked; onEvent() brings it back once the
        // click has come.
        showElement("Frame4", false);
        ui::common().inform(kClickHomePlate, false);
    }
}

// One marker for each landing spot of the park, at its stored place, hidden.
void CGameCastEditor::buildBallFlightMarkers() {
    auto locs = records::parksDatabase().OpenRecordset(
        "SELECT Code, x, y FROM GraphicalLocs WHERE StadiumID = ? AND Code <> 'Origin'", dao::dbOpenSnapshot, 0,
        {stadiumID_});
    std::string markers;
    for (; !locs->IsEOF(); locs->MoveNext()) {
        const std::string code = locs->getValue(0).isNull() ? std::string() : locs->getValue(0).toText();
        const double x = locs->getValue(1).toDouble(), y = locs->getValue(2).toDouble();
        // The Code attribute is what saveLayout() reads back to tell which location a marker
        // stands for. The code is escaped since it lands inside quoted attributes.
        markers += "<div id=\"loc_" + records::escapeHtml(code) + "\" class=\"loc\" QZDrag=\"1\" Code=\"" +
                   records::escapeHtml(code) + "\" title=\"" + records::escapeHtml(locationMarkerTitle(code)) +
                   "\" style=\"left:" + num(x) + "px;top:" + num(y) + "px;display:none\">" + locationMarkerText(code) +
                   "</div>";
    }
    locs->Close();
    if (auto holder = pageElement(doc_, "BallFlightMarkers")) holder->setInnerHTML(markers);
    // Building again would put the markers back at their stored places and lose the moves made
    // since.
    markersBuilt_ = true;
}

void CGameCastEditor::moveAll(int index) {
    if (index < 4 && !markersBuilt_) buildBallFlightMarkers();
    if (index >= 4) {
        // The photo alone moves.
        backgroundOffset_ += index == 4 ? -1 : 1;
        if (auto park = pageElement(doc_, "Park")) park->style().setPixel("top", backgroundOffset_);
        return;
    }
    // Buttons 0 and 1 move right and left, 2 and 3 down and up.
    const double dx = index == 0 ? kStep : index == 1 ? -kStep : 0;
    const double dy = index == 2 ? kStep : index == 3 ? -kStep : 0;
    for (const auto& div : doc_->body()->getElementsByTagName("div")) {
        const std::string cls = div->className();
        // Ball-flight markers move whether visible or not, fielders only while visible: in mode 0
        // both groups shift by 5, in mode 1 the ball-flight markers alone. Class labelr matches
        // neither test, so those markers stay put.
        const bool ball = corvane::lowerAscii(cls) == "loc";
        const bool fielder = cls == "label" && div->style().get("display") != "none";
        if (!ball && !fielder) continue;
        div->style().set("left", num(div->style().pos("left") + dx) + "px");
        div->style().set("top", num(div->style().pos("top") + dy) + "px");
    }
}

// ---- Events ----

void CGameCastEditor::onEvent(dom::Event& e) {
    // Any standard exception from a handler, such as a failed save, ends as a message to the user
    // and leaves the page open.
    try {
        if (e.type == "keydown" && e.keyCode == kKeyF5) {
            auto frame = el("Frame4");
            if (frame) frame->style().set("display", frame->style().get("display") == "none" ? "" : "none");
            return;
        }
        if (!e.srcElement) return;
        // In lower case, so the ids below are written that way too: cmdGlobal_0 is compared as
        // cmdglobal_0.
        const std::string id = corvane::lowerAscii(e.srcElement->id());
        if (e.type == "dragdone" && e.srcElement->attribute("QZDrag") == "1") {
            // The browser moved the marker; this is where it left it.
            e.srcElement->style().setPixel("left", e.clientX);
            e.srcElement->style().setPixel("top", e.clientY);
            return;
        }
        // Tested before the buttons' ids and the disabled check, so while the editor waits even a
        // click on a button counts as the place of home plate.
        if (e.type == "click" && awaitingOriginClick_) {
            // The origin may be clicked anywhere on the page.
            originX_ = e.clientX;
            originY_ = e.clientY;
            placeOriginMarker();
            awaitingOriginClick_ = false;
            setMode(0);
            showElement("Frame4", true);
            return;
        }
        if (e.type == "change" && id.rfind("option2_", 0) == 0) {
            // The prefix is 8 characters long, so the number starts there: "option2_1" gives 1.
            // The 10 for "cmdglobal_" below works the same way.
            setMode(std::atoi(id.c_str() + 8));
                    return;
        }
        if (e.type != "click" || e.srcElement->disabled()) return;
        if (id.rfind("cmdglobal_", 0) == 0) {
            moveAll(std::atoi(id.c_str() + 10));
        } else if (id == "command2") {
            showHelp(kGameCastHelpTopic, kGameCastHelpTitle);
        } else if (id == "cmddoneedits") {
            // Saved first, since the positions are read from the page. If saving throws, close()
            // is not reached and the user's moves are still there.
            saveLayout();
            close();
        }
    } catch (const std::exception& ex) {
        ui::common().inform(records::escapeHtml(ex.what()), true);
    }
}

// ---- Storing ----

void CGameCastEditor::saveLayout() {
    auto left = [&](const std::string& id) {
        auto e = doc_->getElementById(id);
        return e ? e->style().pos("left") : 0.0;
    };
    auto top = [&](const std::string& id) {
        auto e = doc_->getElementById(id);
        return e ? e->style().pos("top") : 0.0;
    };
    // The fielders', runners' and background places, and each marker's.
    records::ParkLayout layout;
    layout.backgroundOffset = backgroundOffset_;
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        // The ids count from 1 and the array from 0, so d8 goes to fielders[7].
        layout.fielders[i - 1] = {whole(left("d" + n)), whole(top("d" + n))};
    }
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        layout.runners[i - 1] = {whole(left("r" + n)), whole(top("r" + n))};
    }
    for (const auto& div : doc_->body()->getElementsByTagName("div")) {
        if (corvane::lowerAscii(div->className()) != "loc") continue;
        // Passed on as they stand, without the rounding to whole pixels that fielders and runners
        // get.
        layout.locations.push_back({div->attribute("Code"), div->style().pos("left"), div->style().pos("top")});
    }
    // Taken from the fields and not from the marker, whose corner lies half its size away from the
    // origin.
    layout.originX = originX_;
    layout.originY = originY_;
    records::saveParkLayout(stadiumID_, layout);
    // The windows' places are one layout for every park.
    auto& G = core::settings();
    // The park is stored by now, so missing settings skip only the windows' places.
    if (!G.userSettings) return;
    auto node = G.userSettings->selectSingleNode("//GAMECAST");
    if (!node) return;
    for (const auto& w : kGameCastWindows) {
        node.setAttribute(w.xKey, num(left(w.id)));
        node.setAttribute(w.yKey, num(top(w.id)));
    }
    // The scoreboard's mock-up is stored under keys written out here, apart from the table of
    // windows above.
    node.setAttribute("ScoreBoardX", num(left("SBMockup")));
    node.setAttribute("ScoreBoardY", num(top("SBMockup")));
    core::saveUserSettings();
}

}  // namespace corvane::ui
