/*
 * Runs the export dialog: the page offers the formats, and the OK button asks for a file name,
 * builds the player table and writes it. The work runs synchronously on the dialog's own thread of
 * control, with messages pumped just before it, so running_ keeps clicks out meanwhile. The page
 * switches between two looks, the form and a single line of status text. The dialog can be closed
 * while a nested call is handling messages, so moDoc_ is tested again after such calls.
 */
#include "ui/stats/export_dialog.h"

#include <cstdlib>
#include <exception>
#include <utility>

#include "core/app_context.h"
#include "export/export_data.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "platform/os/process.h"
#include "records/html_escape.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

constexpr const char* kProgress = "Processing export.  This could take a moment, please wait...";

}  // namespace

std::string CExportDialog::DocName() { return core::process().programFolder + "/html/exportdialog.html"; }

void CExportDialog::show() {
    window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
    window_->init(*this);
}

void CExportDialog::DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) {
    moDoc_ = oDoc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    std::string options;
    // The options are written in the numeric order of ExportFormat, which lets runExport turn the
    // selected index straight back into a format. Format 0 starts out selected.
    for (int i = 0; i < exports::kExportFormats; ++i) {
        const auto& f = exports::exportFormatInfo(static_cast<exports::ExportFormat>(i));
        options += "<option value=" + std::to_string(i) + (i == 0 ? " selected>" : ">") + f.description + " (" +
                   f.extension + ")</option>";
    }
    if (auto combo = pageElement(moDoc_, "Combo1")) combo->setInnerHTML(options);
    restoreForm();
}

void CExportDialog::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement || running_) return;
    const std::string id = e.srcElement->id();
    if (id == "cmdOK") runExport();
    else if (id == "cmdClose" && window_) window_->closeWindow();
}

// Undoes busyLook: shows the choices, hides the status line and enables both buttons. It also sets
// the page's first state after loading, and does nothing once the document has been released.
void CExportDialog::restoreForm() {
    if (!moDoc_) return;
    for (const char* id : {"Label2", "Combo1"})
        if (auto el = moDoc_->getElementById(id)) el->style().set("display", "");
    if (auto el = pageElement(moDoc_, "Label3")) el->style().set("display", "none");
    for (const char* id : {"cmdOK", "cmdClose"})
        if (auto el = moDoc_->getElementById(id)) el->removeAttribute("disabled");
}

// Shows the text in place of the choices and disables both buttons. Unlike restoreForm it does not
// test moDoc_, so the caller must know that the document is still there.
void CExportDialog::busyLook(const std::string& text) {
    for (const char* id : {"Label2", "Combo1"})
        if (auto el = moDoc_->getElementById(id)) el->style().set("display", "none");
    for (const char* id : {"cmdOK", "cmdClose"})
        if (auto el = moDoc_->getElementById(id)) el->setAttribute("disabled", "1");
    if (auto el = pageElement(moDoc_, "Label3")) {
        el->setInnerText(text);
        el->style().set("display", "");
    }
}

void CExportDialog::runExport() {
    auto combo = moDoc_->getElementById("Combo1");
    const int index = combo ? combo->selectedIndex() : 0;
    // A missing combo box or an index outside the list, such as -1 for no selection, falls back to
    // format 0.
    const auto format = static_cast<exports::ExportFormat>(index >= 0 && index < exports::kExportFormats ? index : 0);
    const auto& info = exports::exportFormatInfo(format);
    CFileDialog files;
    // The filter pairs a label with a pattern, split by a bar: for the extension .csv it ends in
    // "File(*.csv)|*.csv".
    files.Filter = std::string(info.description) + " File(*" + info.extension + ")|*" + info.extension;
    const std::string path = files.showSave(
        commonDialog1(), core::process().homeFolder + "/Corvane_Export" + info.extension, "Enter Output FileName");
    if (path.empty() || !moDoc_) return;
    // Set before messages are pumped, since a click delivered there would otherwise start a second
    // export.
    running_ = true;
    busyLook(kProgress);
    // Gives the page a chance to show the progress text before the export occupies the program.
    core::pumpMessages();
    // An empty string means success. A failure comes either as text returned by writeExport or as
    // an exception from building or writing the table, and both end up here.
    std::string error;
    try {
        const exports::ExportTable table = exports::buildPlayerExportTable();
        error = exports::writeExport(table, format, path,
                            "Export Results For " + core::worldInfo().getText(core::winWorldName));
    } catch (const std::exception& e) {
        // The message box takes markup, as the <BR> in the texts below shows, so the exception's
        // text is escaped.
        error = "Error processing export. " + records::escapeHtml(e.what());
    }
    running_ = false;
    // If the dialog was closed in the meantime, neither success nor failure is reported.
    if (!moDoc_) return;
    if (!error.empty()) {
        restoreForm();
        ui::common().inform(error, false);
        return;
    }
    busyLook("Export Complete.");
    // busyLook has just disabled the buttons again, so they are enabled here to let the user close
    // the dialog while the status line stays.
    for (const char* id : {"cmdOK", "cmdClose"})
        if (auto el = moDoc_->getElementById(id)) el->removeAttribute("disabled");
    if (os::hasDesktop()) {
        ui::common().inform("Export Complete.<BR><BR>" + core::appTitle() +
                                        " will now open the file with its associated application.",
                                    false);
        try {
            os::ChildProcess::start("xdg-open", {path});
        } catch (const std::exception&) {
            // Without a program for the file it stays where it was written.
        }
    } else {
        ui::common().inform("Export Complete.<BR><BR>The file was written to " + records::escapeHtml(path) + ".",
                                    false);
    }
}

void CExportDialog::closeDown() {
    // The handle is cleared as it is used, so the listener is stopped once even if this runs
    // again.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    moDoc_.reset();
    window_.reset();
}

}  // namespace corvane::ui
