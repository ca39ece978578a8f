/*
 * Lists the stored parks, draws the selected one and remembers the id confirmed with OK. load
 * fills the list and draws the first entry; after that each change of the list redraws the preview
 * through renderPark. The result in selected_ is set just before the window closes, so the caller
 * reads it afterwards.
 */
#include "ui/widgets/prebuilt_parks.h"

#include <exception>

#include "core/app_context.h"
#include "core/paths.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "ui/widgets/stadium_diagram.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr std::int32_t kHomeX = 350;
constexpr std::int32_t kHomeY = 315;
constexpr double kScale = 0.55;

}  // namespace

std::string frmPreBuiltParks::DocName() { return core::programPath("\\html\\prebuilt_parks.html"); }

void frmPreBuiltParks::load() {
    try {
        const auto& tables = core::session().tablesDb;
        if (tables) {
            // In stored order, unsorted.
            auto rs = tables->OpenRecordset("SELECT StadiumID, StadiumName FROM Stadium ORDER BY rowid", dao::dbOpenSnapshot);
            // The name is the text shown and the StadiumID is the option's value, which
            // selectedValue later returns for drawing and for the result.
            for (; !rs->IsEOF(); rs->MoveNext()) addOption("cmbParks", rs->getValue(1).toText(), rs->getValue(0).toLong());
            rs->Close();
        }
    } catch (const std::exception&) {
        // No list: an empty preview, and OK stays disabled.
    }
    auto list = el("cmbParks");
    // Tested on the list itself, so missing tables, a failed query and an empty table all end the
    // same way, with OK disabled.
    const bool any = list && list->options().length() > 0;
    enable("cmdOK", any);
    if (!any) return;
    list->setSelectedIndex(0);
    try {
        // Drawn directly for the first entry. A failed drawing is swallowed, so the park can still
        // be chosen without its picture.
        renderPark();
    } catch (const std::exception&) {
    }
    if (auto preview = pageElement(doc_, "Preview")) preview->style().set("background-color", "white");
}

void frmPreBuiltParks::renderPark() {
    auto preview = el("Preview");
    auto list = el("cmbParks");
    if (!preview || !list || list->selectedIndex() < 0) return;
    // The old drawing is cleared first, since the watermark is inserted into the preview's
    // existing content rather than replacing it.
    preview->setInnerHTML("");
    renderStadiumDiagram(true, selectedValue("cmbParks"), kHomeX, kHomeY, preview, kScale, true);
    const std::string name = list->options().item(static_cast<std::size_t>(list->selectedIndex()))->text();
    const std::string watermark =
        "<DIV class=park-watermark style='filter:alpha(opacity=5);position:absolute;color:navy;left:1px;top:140px;"
        "height:100px;width:700px;font-size:40pt;text-align:center'>" + records::escapeHtml(name) + "</DIV>";
    // Two layers, one over the other.
    preview->insertAdjacentHTML("afterbegin", watermark);
    // Each layer has an opacity of 5 percent, so two together cover about 10 percent (1 - 0.95 *
    // 0.95).
    preview->insertAdjacentHTML("afterbegin", watermark);
}

void frmPreBuiltParks::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    // Ids are compared in lower case, so the names tested below must be written in lower case as
    // well.
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (e.type == "change" && id == "cmbparks") {
        try {
            renderPark();
        } catch (const std::exception&) {
        }
        return;
    }
    // A click on a disabled element is ignored, which keeps OK from closing the window while there
    // is no park to choose.
    if (e.type != "click" || e.srcElement->disabled()) return;
    if (id == "cmdok") {
        selected_ = selectedValue("cmbParks");
        close();
    } else if (id == "cmdcancel" || id == "closebox") {
        // Sets the result back to 0, the value that tells the caller no park was chosen.
        selected_ = 0;
        close();
    }
}

}  // namespace corvane::ui
