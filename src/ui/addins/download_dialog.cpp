/*
 * Lets the user pick an entry from a web catalogue, see its screen shot and install it, one dialog
 * class serving both add-ins and expansion packs through kind_. init fills entries_ first, then
 * DocumentComplete lists them in the page and select shows the details of one. Page events arrive
 * in onEvent, which hands them to select, install or showScreenshot. These share selected_, a
 * number counted from 1, with 0 for no choice. The screen shot window works on its own copies and
 * fetches the picture once its page is there.
 */
#include "ui/addins/download_dialog.h"

#include <filesystem>

#include "ui/addins/addin_handler.h"
#include "addins/addin_library.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/paths.h"
#include "platform/net/transfer.h"
#include "platform/os/files.h"
#include "records/pictures.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "platform/base/text.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/owner_windows.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::addins {

namespace {

// The brace lists in texts() fill these fields by position, so a change of order here needs the
// same change there.
struct Texts {
    const char* heading;
    const char* listCaption;
    const char* install;
    const char* hint;
};

// Both sets are static, so the returned reference stays valid after the call.
const Texts& texts(DownloadKind kind) {
    static const Texts addIns{"Use this dialog to download and install new add-ins from the web.",
                              "Available Add-Ins (Select add-in for additional information)", "Install Add-In",
                              "( To download and install one of the add-ins below simply select it and click the "
                              "\"Install Add-In\" button. )"};
    static const Texts packs{"Use this dialog to download and install new expansion packs from the web.",
                             "Available Expansion Packs (click on the expansion pack in the list below for "
                             "additional information)",
                             "Install Selected Expansion Pack",
                             "( To download and install an expansion pack, selected it in the list above and click "
                             "the \"Install Selected Expansion Pack\" button. )"};
    return kind == DownloadKind::AddIn ? addIns : packs;
}

}  // namespace

CDownloadDialog::CDownloadDialog(DownloadKind kind) : kind_(kind) {}

// Has to run before the page is filled, since DocumentComplete lists whatever entries_ holds by
// then. Both failure paths take the busy message down before they show their own.
bool CDownloadDialog::init() {
    source_ = downloadSource(kind_);
    if (source_.catalogueUrl.empty()) {
        ui::hideBusyMessage(true);
        ui::common().inform("No catalogue address is set: the setting " +
                                    records::escapeHtml(downloadSettingName(kind_)) + " gives it.");
        return false;
    }
    std::string problem;
    const bool fetched = fetchCatalogue(source_, entries_, problem);
    ui::hideBusyMessage(true);
    if (!fetched) {
        // The message is HTML: the BR is meant as markup, while the problem text is escaped so
        // that a < in it shows as a character.
        ui::common().inform(kind_ == DownloadKind::AddIn
                                        ? "Unable to connect to Add-In directory server.<BR>" + records::escapeHtml(problem)
                                        : "Unable to fetch the expansion pack catalogue.<BR>" + records::escapeHtml(problem));
        // The add-in dialog opens with its list empty; the pack dialog not at all.
        return kind_ == DownloadKind::AddIn;
    }
    return true;
}

std::string CDownloadDialog::DocName() { return core::process().programFolder + "/html/downloadaddins.html"; }

std::string CDownloadDialog::Caption() {
    return kind_ == DownloadKind::AddIn ? "Download Add-Ins" : "Download Expansion Packs";
}

void CDownloadDialog::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    listen(doc, [this](dom::Event& e) { onEvent(e); });
    const Texts& t = texts(kind_);
    set("Heading", t.heading);
    set("ListCaption", t.listCaption);
    set("cmdInstall", t.install);
    set("Hint", t.hint);
    std::string options;
    // Values count from 1, so the entry at index 0 gets value 1 and 0 stays free for no selection.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        options += "<option value='" + std::to_string(i + 1) + "'>" + records::escapeHtml(entries_[i].name) + "</option>";
    if (auto list = ui::pageElement(doc, "List1")) list->setInnerHTML(options);
    // With an empty catalogue selected_ stays 0, and install and showScreenshot return at once.
    if (!entries_.empty()) select(1);
}

// Sets plain text, so markup in a catalogue's name or description is shown and not interpreted. An
// id the page lacks is passed over.
void CDownloadDialog::set(const char* id, const std::string& text) {
    if (auto e = doc_ ? doc_->getElementById(id) : nullptr) e->setInnerText(text);
}

// Takes the number counted from 1. With three entries, 3 picks list index 2 and entries_[2]; 0
// gives list index -1, disables the install button and leaves the details as they were.
void CDownloadDialog::select(int number) {
    selected_ = number;
    if (auto list = ui::pageElement(doc_, "List1")) list->setSelectedIndex(number - 1);
    const bool any = number >= 1 && number <= static_cast<int>(entries_.size());
    if (auto install = ui::pageElement(doc_, "cmdInstall")) install->setDisabled(!any);
    if (!any) return;
    const auto& e = entries_[static_cast<std::size_t>(number - 1)];
    set("Name", e.name);
    set("Description", e.description);
    set("Author", kind_ == DownloadKind::AddIn ? e.author : std::string());
    set("WebSite", e.webSite);
    if (auto block = ui::pageElement(doc_, "WebBlock")) block->style().set("display", e.webSite.empty() ? "none" : "block");
    // The pack page offers no block of its own; a click in it still opens the shot.
    const bool shot = kind_ == DownloadKind::AddIn && !e.screenshot.url.empty();
    if (auto block = ui::pageElement(doc_, "ScreenShotBlock")) block->style().set("display", shot ? "block" : "none");
    if (auto view = ui::pageElement(doc_, "ViewScreenShot")) view->setAttribute("shotURL", e.screenshot.url);
}

void CDownloadDialog::showScreenshot() {
    if (selected_ < 1 || selected_ > static_cast<int>(entries_.size())) return;
    const auto& entry = entries_[static_cast<std::size_t>(selected_ - 1)];
    if (entry.screenshot.url.empty()) return;
    frmAddinScreenshot window;
    // The entry and source go in before show, because the window's DocumentComplete fetches from
    // them.
    window.init(entry, source_);
    window.show();
}

void frmAddinScreenshot::init(const CatalogueEntry& entry, const DownloadSource& source) {
    entry_ = entry;
    source_ = source;
}

std::string frmAddinScreenshot::DocName() { return core::process().programFolder + "/html/addinshot.html"; }

void frmAddinScreenshot::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    listen(doc, [this](dom::Event& e) {
        if (e.type == "click" && e.srcElement && e.srcElement->id() == "Command1") close();
    });
    auto content = doc->getElementById("content");
    if (!content) return;
    core::setWaitCursor(true);
    std::string problem;
    // An empty result means failure, with the reason in problem.
    const corvane::Bytes picture = fetchScreenshot(entry_, source_, problem);
    core::setWaitCursor(false);
    if (picture.empty()) {
        content->setInnerText("The screen shot cannot be shown: " + problem + ".");
        return;
    }
    // Named by its contents: a shot of another add-in never shows an older picture.
    std::int32_t width = 0, height = 0;
    // The first 16 of the 64 hex digits make the name, so the same picture is written to the same
    // file again. The width and height serve the JPEG test alone; the image is shown at a fixed
    // size.
    const std::string name = "addinshot_" + net::sha256Hex(picture).substr(0, 16) +
                             (records::jpegSize(picture, width, height) ? ".jpg" : ".png");
    const std::string file = core::homePath("\\html\\images\\" + name);
    corvane::os::createFolders(std::filesystem::path(file).parent_path());
    // The file is written before the img tag names it, so the page finds it when it loads the tag.
    corvane::os::writeFileAtomic(file, picture);
    content->setInnerHTML("<img width=\"710\" height=\"515\" alt=\"\" src=\"" +
                          records::escapeHtml("images/" + name) + "\">");
}

// The branches for single ids come before the general click branch, which would otherwise take
// their clicks too.
void CDownloadDialog::onEvent(dom::Event& e) {
    if (!doc_ || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change" && id == "List1") {
        // atoi gives 0 for text that is no number, which select treats as no selection.
        select(std::atoi(e.srcElement->value().c_str()));
    } else if (e.type == "click" && id == "Command1") {
        close();
    } else if (e.type == "click" && id == "cmdInstall") {
        install();
    } else if (e.type == "click" && kind_ == DownloadKind::Pack && id == "WebSite") {
        // The author's web address opens outside, and only a web address.
        const std::string address = e.srcElement->innerText();
        // The address opens when webSiteAddress returns it unchanged; otherwise the click does
        // nothing.
        if (!address.empty() && ui::webSiteAddress(address) == address) ui::shellOpen(address);
    } else if (e.type == "click") {
        // Any click in the information page shows the entry's screen shot.
        for (auto up = e.srcElement; up; up = up->parentElement()) {
            if (up->id() == "Main") {
                showScreenshot();
                break;
            }
        }
    }
}

void CDownloadDialog::install() {
    if (selected_ < 1 || selected_ > static_cast<int>(entries_.size())) return;
    const auto& entry = entries_[static_cast<std::size_t>(selected_ - 1)];
    const char* failed = kind_ == DownloadKind::AddIn ? "Error downloading add-in: " : "Error downloading expansion pack: ";
    std::string refusal;
    // A refusal ends the install before any question is asked; names in unverified lead to the
    // question below.
    const std::vector<std::string> unverified = unverifiedFiles(entry, kind_, source_, refusal);
    if (!refusal.empty()) {
        ui::common().inform(failed + records::escapeHtml(refusal) + "<BR>Nothing was installed.");
        return;
    }
    if (!unverified.empty()) {
        std::string names;
        // Two files a.so and b.so give "a.so, b.so": the separator is left out while names is
        // still empty.
        for (const auto& n : unverified) names += (names.empty() ? "" : ", ") + n;
        if (ui::common().confirm("The catalogue gives no SHA-256 for " + records::escapeHtml(names) +
                                 ": these files are not verified. They come over a verified secure connection, but "
                                 "nothing shows that they are the files the catalogue's author meant.<BR><BR>Install " +
                                 records::escapeHtml(entry.name) + " with files that are not verified?") !=
            core::kConfirmYes)
            return;
    }
    const auto shown = [&](const char* id, const char* display) {
        if (auto el = doc_->getElementById(id)) el->style().set("display", display);
    };
    // The page changes to its wait text before installEntry, which keeps this handler busy until
    // it is done.
    shown("Main", "none");
    shown("wait", "block");
    ui::refreshBrowser(false);
    InstallResult r;
    try {
        // The last argument is true only after a Yes, since any other answer has already returned.
        r = installEntry(entry, kind_, source_, addInFolder(), !unverified.empty());
    } catch (const std::exception& e) {
        // An exception becomes an ordinary problem text, so Main comes back into view on this path
        // too. The assignment has not happened then, and r keeps its initial values.
        r.problem = e.what();
    }
    // An empty display drops the inline value, and the page's own style applies again.
    shown("Main", "");
    shown("wait", "none");
    // Stays true for the life of the dialog: if the first add-in is held and the second is not,
    // the second's success message still speaks of a restart.
    held_ = held_ || r.held;
    const std::string name = records::escapeHtml(entry.name);
    if (!r.ok) {
        ui::common().inform(failed + records::escapeHtml(r.problem) + "<BR>Nothing was installed.");
        return;
    }
    // Packs end here, before the add-ins are unloaded.
    if (kind_ == DownloadKind::Pack) {
        ui::common().inform("Installation of Expansion Pack " + name +
                                    " completed successfully.  It will be available the next time your re-start " +
                                    core::appTitle() + ".");
        return;
    }
    // A held add-in gets two messages, this one and then the success message below.
    if (r.held)
        ui::common().inform(
            "This Add-in has already been installed and is currently in use.  The newly downloaded version will not be "
            "available until you restart " + core::appTitle() + ".");
    ui::common().inform("Installation of Add-In " + name + " completed successfully." +
                                (held_ ? "  The add-in will be available the next time you restart " + core::appTitle() + "."
                                       : std::string()));
    // The next use of add-ins scans the folder again.
    unloadAddIns();
}

}  // namespace corvane::addins
