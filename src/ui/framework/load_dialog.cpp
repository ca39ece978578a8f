/*
 * Fills a list with the association files of the kva folder, runs the page as a modal window and
 * leaves the chosen path in selectedFile_. The list options and paths_ are built side by side, and
 * the selected index is the only link between them. Events reach onEvent, whose handlers set
 * closed_ to end the modal loop in show. Deleting keeps the dialog open and fills the list again.
 */
#include "ui/framework/load_dialog.h"

#include <exception>
#include <filesystem>

#include "core/association.h"
#include "core/app_context.h"
#include "core/engine_settings.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "platform/base/text.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/message_view.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

// The stage the dialog is centred on, in whole pixels: a window of 637 by 232 goes to left (1024 -
// 637) / 2 = 193 and top (768 - 232) / 2 = 268.
constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;
// Alt+B: the Browse button's access key.
constexpr int kKeyB = 66;

std::string kvaFolder() { return core::homePath("\\kva"); }

void enable(const std::shared_ptr<dom::Document>& doc, const char* id, bool enabled) {
    if (auto el = doc->getElementById(id)) el->setDisabled(!enabled);
}

}  // namespace

std::string lastAssociationFile() {
    // Of the user settings, not the engine's (which the reader falls back on).
    auto& settings = core::settings().userSettings;
    const Variant stored = settings ? core::getXMLValue("//LAST_ASSOCIATION", settings) : Variant();
    const std::string kept = stored.isEmpty() || stored.isNull() ? std::string() : stored.toText();
    if (kept.empty()) return {};
    const std::string file = core::fromHomeRelativePath(kept);
    // resolveAllowed serves only as a test here: what is returned is the path built from the home
    // folder, not the resolved one.
    return CCommonDialog::resolveAllowed(file).empty() ? std::string() : file;
}

// Blocks in runModal until closed_ is set. The listener is attached before load opens the window
// and removed before the document is released, so document() is null again once this returns.
void frmSimpleLoad::show() {
    const std::string page = core::programPath("\\html\\loaddialog.html");
    doc_ = dom::Document::loadFile(page, session_.newDocumentId("loaddialog"));
    // Reset here so that the same object can be shown a second time.
    closed_ = false;
    const int listening = session_.listen(*doc_, [this](dom::Event& e) { onEvent(e); });
    load();
    ui::hideBusyMessage(true);
    session_.runModal([this] { return closed_; });
    session_.stopListening(listening);
    // While the dialog still counts: only the last window closed undims.
    dimMainWindow(false, 1);
    session_.closeWindow(*doc_);
    doc_.reset();
}

void frmSimpleLoad::load() {
    if (auto el = pageElement(doc_, "Caption")) el->setInnerText(kLoadDialogCaption);
    fillList();
    // Centred on the stage; filled first, so that it shows complete.
    WindowPlace place{(kStageWidth - kLoadDialogWidth) / 2, (kStageHeight - kLoadDialogHeight) / 2, kLoadDialogWidth,
                      kLoadDialogHeight, {}, true};
    session_.openWindow(doc_, place);
    // Counted with the main window: dims only as the first window above it.
    if (!core::simulation().unattendedAutoPlay) dimMainWindow(true, 2);
}

void frmSimpleLoad::fillList() {
    auto list = doc_->getElementById("cmbAssociation");
    if (!list) return;
    list->setInnerHTML("");
    const std::string folder = kvaFolder();
    std::vector<std::string> files;
    // A folder that cannot be listed is treated as one without files.
    try {
        files = os::listFiles(folder, "*.kva");
    } catch (const std::exception&) {
    }
    std::string html;
    std::vector<std::string> paths;
    // The files that cannot be opened come after the others, each with its reason.
    std::string damagedHtml;
    std::vector<std::string> damagedPaths;
    for (const auto& file : files) {
        const std::string path = (std::filesystem::path(folder) / file).string();
        std::string dateText;
        std::string name;
        // Two checks decide whether a file is damaged: a defect reported here, or a header that
        // raises while being read. The header is read only when the first check finds nothing.
        std::string defect = core::associationDefect(path);
        if (defect.empty()) {
            try {
                name = core::readAssociationHeader(path, dateText);
            } catch (const std::exception&) {
                defect = core::kDamagedOrNoDatabase;
            }
        }
        // A row without a name is shown by its file.
        if (name.empty()) name = std::filesystem::path(file).stem().string();
        if (!defect.empty()) {
            damagedHtml += "<option class=\"load-damaged\">" + records::escapeHtml(file) + " - cannot be opened: " +
                           records::escapeHtml(defect) + "</option>";
            damagedPaths.push_back(path);
            continue;
        }
        // Names and file names go in through innerHTML, so a character such as & or < has to be
        // escaped or it would be read as markup.
        html += "<option>" + records::escapeHtml(name) + " (" + records::escapeHtml(file) + ") - " +
                records::escapeHtml(dateText) + "</option>";
        paths.push_back(path);
    }
    // Must follow the same order as html + damagedHtml below. With files a and c readable and b
    // damaged, the options are a, c, b and index 2 has to find b's path.
    paths.insert(paths.end(), damagedPaths.begin(), damagedPaths.end());
    // A fill that finds no file keeps the paths of the last one.
    if (!files.empty()) paths_ = std::move(paths);
    list->setInnerHTML(html + damagedHtml);
    // Damaged rows count as well, so a folder holding only damaged files still allows a delete.
    const bool any = list->options().length() > 0;
    if (any) list->setSelectedIndex(0);
    enable(doc_, "cmdOK", any);
    enable(doc_, "cmdDel", any);
}

std::string frmSimpleLoad::selectedPath() const {
    auto list = doc_->getElementById("cmbAssociation");
    const int index = list ? list->selectedIndex() : -1;
    // Covers no list element and no selection (both -1) as well as an index past the stored paths;
    // each gives an empty path.
    if (index < 0 || index >= static_cast<int>(paths_.size())) return {};
    return paths_[index];
}

void frmSimpleLoad::onEvent(dom::Event& e) {
    // Events that arrive after closing are dropped, so a late click cannot change the result.
    if (closed_) return;
    if (e.type == "keydown") {
        if (e.keyCode == kKeyEscape) {
            selectedFile_.clear();
            close();
        } else if (e.altKey && e.keyCode == kKeyB) {
            browse();
        }
        return;
    }
    if (e.type != "click" || !e.srcElement || e.srcElement->disabled()) return;
    // The id is lowered first, so the names compared below must be written in lower case.
    const std::string id = lowerAscii(e.srcElement->id());
    if (id == "cmdok") {
        ok();
    } else if (id == "cmbcancel" || id == "closebox") {
        selectedFile_.clear();
        close();
    } else if (id == "cmdbrowse") {
        browse();
    } else if (id == "cmddel") {
        deleteSelected();
    }
}

// With nothing selected the result is empty, which the caller cannot tell from a cancel.
void frmSimpleLoad::ok() {
    selectedFile_ = selectedPath();
    close();
}

void frmSimpleLoad::browse() {
    CFileDialog files;
    files.DialogTitle = "Select Association File";
    files.Filter = core::appTitle() + " Association Files (*.KVA)|*.KVA";
    files.DefaultExt = "KVA";
    const std::string chosen = files.showOpen(commonDialog1(), kvaFolder(), true);
    // Cancelling the file dialog returns to this one, with the list and selection as they were.
    if (chosen.empty()) return;
    selectedFile_ = chosen;
    close();
}

void frmSimpleLoad::deleteSelected() {
    if (ui::common().confirm(kDeleteAssociationQuestion) != kAnswerYes) return;
    selectedFile_ = selectedPath();
    try {
        // Only the association file itself, and only one this dialog listed.
        if (!selectedFile_.empty()) os::deleteFile(selectedFile_);
    } catch (const std::exception&) {
    }
    // Runs whether or not the delete worked, so a file that could not be removed shows up in the
    // list again.
    fillList();
}

}  // namespace corvane::ui
