/*
 * Builds the region list as an HTML table, turns clicks on it into a selection, and runs the
 * dialog that creates a region by hand. showRegionList stores the arguments and opens the window;
 * DocumentComplete then starts listening and fills the page from buildRegionList. A click on a row
 * is stored by onClick and reported by closeDown, while a new region is reported straight from
 * onClick and marked with -1 so that closeDown stays silent. buildRegionList also leaves the
 * smallest finances it listed in smallestFinances_, which becomes the new region's minimum, so the
 * list must be built before that dialog opens.
 */
#include "ui/widgets/region_chooser.h"

#include "core/world_info.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "league/league_structure.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Listed without equal finances: the regions of at least this many base points.
constexpr double kFinancesThreshold = 550000;
constexpr std::int32_t kMaxRegionFinances = 999999999;

// Zero gives an empty text rather than "0", so buildRegionList has to supply the "0" itself where
// an attribute needs a number.
std::string grouped(std::int32_t amount) {
    return amount == 0 ? std::string() : records::formatFixed(amount, 0, true, true);
}
double real(const Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : v.toDouble(); }

}  // namespace

// --- Regions ---

std::string CSelectRegionView::DocName() { return core::programPath("\\html\\selRegion.html"); }

void CSelectRegionView::setArguments(bool equalFinances, std::int32_t equalAmount, bool adjustForInflation) {
    equalFinances_ = equalFinances;
    equalAmount_ = equalAmount;
    adjustForInflation_ = adjustForInflation;
}

void CSelectRegionView::showRegionList(bool equalFinances, std::int32_t equalAmount, bool adjustForInflation) {
    setArguments(equalFinances, equalAmount, adjustForInflation);
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

// Resets the selection to 0, so a window closed without a choice reports 0. The listener captures
// this object and therefore has to be stopped in closeDown.
void CSelectRegionView::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    selectedRegion_ = 0;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) {
        if (e.type == "click" && moDoc_ && e.srcElement) onClick(e.srcElement);
    });
    if (auto list = pageElement(moDoc_, "RegionList")) list->setInnerHTML(buildRegionList());
}

// The listener goes first, with its handle zeroed in the same step, so that a second call does not
// stop it twice. The window is moved into a local that keeps it alive until this method ends, even
// if CloseWindow opens another one through this view.
void CSelectRegionView::closeDown() {
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    const auto keep = std::move(window_);
    if (selectedRegion_ != -1 && CloseWindow) CloseWindow(selectedRegion_, selectedText_, selectedFinances_);
    moDoc_.reset();
}

void CSelectRegionView::closeWindow() {
    if (window_) window_->closeWindow();
}

std::string CSelectRegionView::buildRegionList() {
    // With finances that differ by region the list runs from the richest down, to a floor; else by name.
    const bool byName = equalFinances_ || !financesInUse;
    // In name order the threshold is 0, so regions with few points are listed too.
    const double threshold = byName ? 0 : kFinancesThreshold;
    const bool financeColumn = !equalFinances_ && financesInUse;
    std::string html = "<TABLE ID=RegionTable style='width:600px'><TR><TD>"
                       "<SPAN style='width:100%;color:blue;font-size:13pt'>Region</SPAN></TD>";
    html += financeColumn ? "<TD><SPAN style='width:100%;color:blue;font-size:13pt'>Available Finances</SPAN></TD></TR>"
                          : "</TR>";
    // Yearly rates, oldest first. The vector stays empty when finances or the adjustment are off
    // or no association is open, and the amounts are then shown unadjusted.
    std::vector<double> inflation;
    if (financesInUse && adjustForInflation_ && core::session().assocDb) {
        auto rs = core::openAssocRecordset("SELECT * FROM InflationHistory ORDER BY YearID ASC",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) inflation.push_back(real(rs->get("Amt")));
        rs->Close();
    }
    smallestFinances_ = 0;
    // Without the database of regions the result is a table holding just its heading row.
    if (!core::session().customDb) return html + "</TABLE>";
    auto rs = core::session().customDb->OpenRecordset(
        std::string("SELECT * FROM Regions ORDER BY ") + (byName ? " RegionDesc ASC" : "franchisePoints Desc"),
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    int row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const Variant base = rs->get("FranchisePoints");
        // With the points descending, the first row below the threshold means that the rest are
        // below it as well, so the loop can stop here.
        if (base.isNull() || base.isEmpty() || base.toDouble() < threshold) break;
        ++row;
        html += std::string("<TR style='background-color:") + (row % 2 == 1 ? "rgb(239,239,231)" : "white") + "'>";
        // An equal amount replaces the region's own points altogether; otherwise the points are
        // multiplied by the setting and rounded to a whole number.
        std::int32_t f = equalFinances_ ? equalAmount_
                                        : static_cast<std::int32_t>(corvane::roundHalfEvenInt(
                                              base.toDouble() * core::settings().pointsMultiplier));
        // A new association has no roster size yet: its regions show their
        // money as the new-association page counts it.
        if (core::worldInfo().getLong(core::winRosterSize) > 0) f = league::scaleByRosterSize(f);
        // This grouped text goes into NumFPoints, which onClick hands on as the region's finances.
        const std::string fs = grouped(f);
        // The smallest finances in the list, offered to a new region.
        if (!financesInUse) smallestFinances_ = 0;
        else if (equalFinances_) smallestFinances_ = equalAmount_;
        else if (row == 1 || f < smallestFinances_) smallestFinances_ = f;
        const Variant state = rs->get("StateProvince");
        // RegionLink=1 is the mark onClick searches for, and the "(" before the state is where it
        // cuts the region's name. Description and state come from the database and are escaped
        // before they enter the markup.
        html += "<TD><SPAN RegionInUse=0 QZMouseOver=1 NumFPoints='" + fs +
                "' RegionLink=1 QZUnderlineOver=1 style='color:black;font-size:9pt;font-weight:bold' RegionID=" +
                std::to_string(rs->get("RegionsID").toLongOrZero()) + " FranchisePoints=" + (fs.empty() ? "0" : fs) +
                ">" + records::escapeHtml(rs->get("RegionDesc").toText()) + " (" +
                records::escapeHtml(corvane::trimWhitespace(state.isNull() ? std::string() : state.toText())) +
                ")</SPAN></TD>";
        if (financesInUse) {
            double money = f;
            // Applies the rates in turn, rounding each gain to four decimals and each total to a
            // whole number: 1000000 with rates 0.03 and 0.02 becomes 1030000, then 1050600. The
            // result feeds the visible column alone; NumFPoints keeps the amount before inflation.
            for (double amt : inflation) money = corvane::roundHalfEven(money + corvane::roundHalfEven(money * amt * 10000) / 10000);
            if (!equalFinances_) {
                html += "<TD Align=Right><SPAN style='color:black;font-size:9pt'>" +
                        records::formatMoney(Variant(money)) + "</SPAN></TD>";
            }
        }
        html += "</TR>";
    }
    rs->Close();
    return html + "</TABLE>";
}

void CSelectRegionView::onClick(const dom::NodePtr& el) {
    const std::string id = corvane::lowerAscii(el->id());
    if (id == "cancelselect") {
        closeWindow();
        return;
    }
    // The dialog's results are read right after show, so it must have closed by then. Cancelling
    // it leaves the chooser open with its selection unchanged.
    if (id == "newregion") {
        auto dialog = std::make_shared<frmNewRegion>();
        dialog->init(equalFinances_, smallestFinances_, financesInUse);
        dialog->show();
        if (dialog->Cancelled()) return;
        // Set before the window closes, since closeDown reports any other value and the caller
        // would hear of the choice twice.
        selectedRegion_ = -1;
        if (CloseWindow) CloseWindow(-1, dialog->RegionName(), " " + std::to_string(dialog->Finances()));
        closeWindow();
        return;
    }
    // Climbs from the clicked element to the enclosing region link, so a click on something nested
    // inside the link still selects it. A click outside the links reaches the top and does
    // nothing.
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("RegionLink") != 1) continue;
        selectedRegion_ = node->attributeLong("RegionID");
        selectedFinances_ = node->attribute("NumFPoints");
        const std::string text = node->innerText();
        // "Boston (MA)" becomes "Boston " with its trailing blank. A text without a bracket is
        // taken whole.
        selectedText_ = text.substr(0, text.find('('));
        closeWindow();
        return;
    }
}

// --- Create New Region ---

std::string frmNewRegion::DocName() { return core::programPath("\\html\\newRegion.html"); }

// Has to run before the dialog is shown, because load fills the page from these values.
void frmNewRegion::init(bool bUseEqual, std::int32_t lMinFinanced, bool financesInUse) {
    useEqual_ = bUseEqual;
    minFinanced_ = lMinFinanced;
    financesInUse_ = financesInUse;
}

// The amount is written into the box even when the box is hidden, so closeDown reads the minimum
// back as the region's finances when the user had no say in them.
void frmNewRegion::load() {
    if (auto box = pageElement(doc_, "txtFinances")) box->setValue(std::to_string(minFinanced_));
    const bool shown = !useEqual_ && financesInUse_;
    for (const char* id : {"txtFinances", "lblFinances", "lblMinFinances"}) showElement(id, shown);
    if (shown) {
        setText("lblMinFinances", "NOTE: You must assign at least " + records::formatMoney(Variant(minFinanced_)) +
                                      " to this region.");
    }
    if (auto box = pageElement(doc_, "txtName")) box->focus();
}

// Keeps the digits and drops everything else, so "$1,250,000" gives 1250000, but "12.50" gives
// 1250 and a minus sign is lost. Taking at most nine digits keeps the number within 32 bits; no
// digits at all count as 0.
std::int32_t frmNewRegion::boxAmount() const {
    auto box = el("txtFinances");
    if (!box) return 0;
    std::string digits;
    for (char c : box->value())
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return 0;
    return static_cast<std::int32_t>(std::min<long long>(std::stoll(digits.substr(0, 9)), kMaxRegionFinances));
}

// An amount below the minimum is put back to the minimum as soon as the box changes, after a
// notice.
void frmNewRegion::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change" && id == "txtFinances" && !useEqual_ && financesInUse_ && boxAmount() < minFinanced_) {
        ui::common().inform("The minimum amount of financial resources for this association is " +
                                        records::formatFixed(minFinanced_, 0, true, true),
                                    false);
        if (auto box = pageElement(doc_, "txtFinances")) box->setValue(std::to_string(minFinanced_));
        return;
    }
    if (e.type != "click") return;
    if (id == "cmdOK") {
        ok();
    } else if (id == "cmdCancel") {
        close();
    }
}

// Repeats the minimum check before accepting, then requires a name that is more than blanks.
// cancelled_ turns false once both have passed, so closing the dialog in another way still counts
// as cancelled.
void frmNewRegion::ok() {
    if (!useEqual_ && financesInUse_ && boxAmount() < minFinanced_) {
        ui::common().inform("Please enter at least " + std::to_string(minFinanced_) +
                                        " for the region's financal resources.",
                                    false);
        if (auto box = pageElement(doc_, "txtFinances")) box->focus();
        return;
    }
    auto name = el("txtName");
    if (!name || corvane::trimWhitespace(name->value()).empty()) {
        ui::common().inform("Please enter a region name.", false);
        if (name) name->focus();
        return;
    }
    cancelled_ = false;
    close();
}

// Reads the boxes before the base class closes the dialog, and does so on cancel too, so callers
// must ask Cancelled first. Trimming precedes the cut to 30 characters, so leading blanks do not
// use up the length.
void frmNewRegion::closeDown() {
    finances_ = boxAmount();
    if (auto name = pageElement(doc_, "txtName")) regionName_ = corvane::trimWhitespace(name->value()).substr(0, 30);
    CHtmlDialog::closeDown();
}

}  // namespace corvane::ui
