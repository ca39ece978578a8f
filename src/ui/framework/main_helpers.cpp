/*
 * Acts on the page that is showing and on the main window around it. The menu helpers skip
 * elements the page lacks, whereas the layout code raises an Error for them. Layout positions are
 * read from the user settings and written to the page as they are; only the scoreboard labels,
 * which belong to the window, are converted to twips.
 */
#include "ui/framework/main_helpers.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "core/association.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/xml/document.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

bool openChosenAssociationFile(const std::string& file) {
    // Set before the open starts, so that code running inside openAssociation can already see it.
    core::session().userOpenFlag = true;
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    // On success the busy message is left showing.
    if (core::openAssociation(file, false, 0, false, corvane::ui::pageAnswers())) return true;
    ui::hideBusyMessage(true);
    return false;
}

// The pointer is not owned: the page host or the session keeps the document alive, so fetch it
// again after a page change. A host without a document gives null; the session's document is not
// tried then.
dom::Document* mainPageDocument() {
    auto* pages = mainPages();
    return pages ? pages->currentDocument().get() : uiSession().mainDocument().get();
}

}  // namespace corvane::ui

namespace corvane::ui {
namespace {

using corvane::Error;
using corvane::dom::Document;
using corvane::dom::NodePtr;
namespace err = corvane::err;

constexpr std::array<const char*, 4> kStandardMenuIds = {"StdMenuInject", "AddinCombo", "teamsComboAddin", "teamsCombo"};

// The third scoreboard sits this far below the first two; the labels above
// the page start this far below the second one's top and are this wide.
constexpr double kScoreBoard3Offset = 92;
constexpr double kScoreLabelsOffset = 22;
constexpr std::int32_t kScoreLabelsWidth = 525;

constexpr std::int64_t kTwipsPerInch = 1440;
constexpr std::int64_t kHimetricPerInch = 2540;

// Does nothing before the first page. An empty display value takes back the "none" set by hiding.
void setStandardMenuDisplay(const char* display) {
    Document* doc = corvane::ui::mainPageDocument();
    if (!doc) return;
    for (const char* id : kStandardMenuIds)
        if (auto el = doc->getElementById(id)) el->runtimeStyle().set("display", display);
}

// A layout setting as a number; one that is missing cannot be a position.
double layoutValue(const corvane::xml::Node& node, const char* key) {
    if (node && !node.attribute(key)) throw Error(err::kTypeMismatch, std::string("The live view layout has no ") + key);
    return corvane::core::getXMLAttribute(node, key, corvane::core::xmlDouble).toDouble();
}

NodePtr layoutElement(Document& doc, const char* id) {
    auto el = doc.getElementById(id);
    if (!el) throw Error(err::kObjectNotSet, std::string("The page has no element ") + id);
    return el;
}

void place(Document& doc, const char* id, double left, double top) {
    auto el = layoutElement(doc, id);
    el->style().setPos("left", left);
    el->style().setPos("top", top);
}

// MulDiv: the product over the divisor, rounded half away from zero.
std::int64_t mulDiv(std::int64_t n, std::int64_t multiplier, std::int64_t divisor) {
    const std::int64_t product = n * multiplier;
    const std::int64_t q = (std::llabs(product) + divisor / 2) / divisor;
    return product < 0 ? -q : q;
}

}  // namespace

NodePtr addTableRow(corvane::dom::Node& table, const std::string& fontSize) {
    NodePtr row = table.insertRow(-1);
    row->style().set("font-size", fontSize);
    return row;
}

NodePtr addTableCell(corvane::dom::Node& row, const std::string& className, const std::string& fontSize,
                     const std::string& width) {
    NodePtr cell = row.insertCell(-1);
    cell->style().set("font-size", fontSize);
    cell->setAttribute("nowrap", "");
    if (!width.empty()) cell->setAttribute("width", width);
    if (!className.empty()) cell->setClassName(className);
    return cell;
}

// Earlier values in x and y are discarded, and a null element gives 0, 0.
void absolutePosition(const NodePtr& element, std::int32_t& x, std::int32_t& y) {
    x = 0;
    y = 0;
    for (NodePtr el = element; el; el = el->offsetParent()) {
        x += el->offsetLeft();
        y += el->offsetTop();
    }
}

void hideStandardMenu() { setStandardMenuDisplay("none"); }

void showStandardMenu() { setStandardMenuDisplay(""); }

void applyGameCastLayout(Document& doc, bool liveView) {
    auto& G = corvane::core::settings();
    corvane::xml::Node node;
    if (G.userSettings) node = G.userSettings->selectSingleNode("//GAMECAST");
    // Windows are moved one at a time, so an Error for a later one leaves the earlier ones already
    // moved.
    for (const auto& w : kGameCastWindows) place(doc, w.id, layoutValue(node, w.xKey), layoutValue(node, w.yKey));

    const double x = layoutValue(node, "ScoreBoardX");
    const double y = layoutValue(node, "ScoreBoardY");
    if (!liveView) {
        place(doc, "SBMockup", x, y);
        return;
    }
    // The first two scoreboards share one corner. With ScoreBoardY at 100, SB1 and SB2 sit at 100,
    // SB3 at 192 and the labels start at 122.
    place(doc, "SB1", x, y);
    place(doc, "SB2", x, y);
    place(doc, "SB3", x, y + kScoreBoard3Offset);
    // The scoreboard labels are no element of the page: the live view reads
    // their place from the main window.
    if (!corvane::ui::mainWindow()) return;
    // Reads back the position written to SB2 above, so the scoreboards must be placed first.
    auto& sb2 = layoutElement(doc, "SB2")->style();
    auto& labels = corvane::ui::mainWindow()->scoreBoardPlace();
    labels.left = corvane::ui::pixelsToTwipsX(corvane::whole(sb2.pos("left")));
    labels.top = corvane::ui::pixelsToTwipsY(corvane::whole(sb2.pos("top") + kScoreLabelsOffset));
    labels.width = corvane::ui::pixelsToTwipsX(kScoreLabelsWidth);
}

// Rounds twice, first to whole twips and then to whole pixels.
std::int32_t himetricToPixels(std::int32_t himetric) {
    const std::int64_t twips = mulDiv(himetric, kTwipsPerInch, kHimetricPerInch);
    return corvane::whole(static_cast<double>(twips) / corvane::ui::kTwipsPerPixel);
}

}  // namespace corvane::ui
