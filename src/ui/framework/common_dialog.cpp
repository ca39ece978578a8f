/*
 * Runs a modal file chooser on an HTML page and keeps what it returns inside the folders
 * allowedRoots names. show builds one Chooser per showing; its run fills the page, lists a start
 * folder and waits while onEvent turns clicks and keys into navigate, select, open or acceptTyped.
 * Both open and acceptTyped pass their path through resolveAllowed before accept, which applies
 * the flags, writes the result into the control and sets done_ to end the wait. The control
 * outlives the showing, so its properties and last folder carry over to the next one. addFolder
 * widens the allowed set through the user settings.
 */
#include "ui/framework/common_dialog.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <utility>

#include "core/app_context.h"
#include "core/app_title.h"
#include "core/history_files.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/user_settings.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/os/files.h"
#include "platform/xml/document.h"
#include "records/html_escape.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/message_view.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFoldersElement = "FILE_DIALOG_FOLDERS";
constexpr const char* kFolderElement = "FOLDER";
// Longest path that LookIn shows whole; navigate cuts a longer one down to its end.
constexpr std::size_t kLookInChars = 72;
constexpr const char* kOutside = "That place is outside the folders this game may use.";

// One choice of the FileType list. A type whose patterns are empty matches no file, so list() then
// shows folders alone.
struct FileType {
    std::string description;
    std::vector<std::string> patterns;
};

// "Desc|*.A;*.B|Desc 2|*.C": the pairs; without any, every file.
std::vector<FileType> parseFilter(const std::string& filter) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // An empty filter skips the loop, which would otherwise give one empty part. After a closing
    // bar start equals the size; find then returns npos and substr gives an empty last part.
    while (start <= filter.size() && !filter.empty()) {
        const std::size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<FileType> types;
    // Parts are taken two at a time and an unpaired last one is dropped: "A|*.A|" splits into
    // three parts and gives one type.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileType t{parts[i], {}};
        std::size_t from = 0;
        const std::string& list = parts[i + 1];
        while (from <= list.size()) {
            const std::size_t semi = list.find(';', from);
            std::string p = list.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
            // For a piece made of blanks find_first_not_of returns npos, so this erases it all;
            // the next erase starts at npos + 1, which wraps to 0, and the empty piece is not
            // stored.
            p.erase(0, p.find_first_not_of(' '));
            p.erase(p.find_last_not_of(' ') + 1);
            if (!p.empty()) t.patterns.push_back(p);
            if (semi == std::string::npos) break;
            from = semi + 1;
        }
        types.push_back(std::move(t));
    }
    // The result is never empty, which lets list() index types_ with typeIndex_ 0 whatever the
    // caller's filter was.
    if (types.empty()) types.push_back({"All Files (*.*)", {"*.*"}});
    return types;
}

// Compares whole path components as text, so both paths must already be resolved. Under root /a,
// /a/b gives "b" and /a itself gives ".", both inside; /ab gives "../ab" and is outside, though a
// plain prefix test would let it in. An empty path against an absolute root gives an empty result
// and counts as outside.
bool inside(const fs::path& path, const fs::path& root) {
    const fs::path rel = path.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// With no roots at all the answer is false, so nothing is allowed.
bool insideAny(const fs::path& path, const std::vector<fs::path>& roots) {
    return std::any_of(roots.begin(), roots.end(), [&](const fs::path& r) { return inside(path, r); });
}

// Resolving needs the path to exist. A missing path or a broken link comes back as an empty path
// instead of an exception, and the callers treat empty as "not there".
fs::path canonicalOrEmpty(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? fs::path() : c;
}

// Gives 1023 as "1023 bytes", 10240 as "10 KB" and 1572864 as "1.5 MB"; from there on the unit
// stays MB.
std::string sizeText(std::uintmax_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " bytes";
    const double kb = static_cast<double>(bytes) / 1024.0;
    char out[32];
    if (kb < 1024.0) std::snprintf(out, sizeof out, "%.0f KB", kb);
    else std::snprintf(out, sizeof out, "%.1f MB", kb / 1024.0);
    return out;
}

std::string timeText(fs::file_time_type t) {
    // File times are counted on a clock of their own, so they are converted to the system clock
    // before the C time functions can read them.
    const auto sys = std::chrono::file_clock::to_sys(t);
    const std::time_t tt = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
    std::tm tm{};
    localtime_r(&tt, &tm);
    char out[32];
    std::strftime(out, sizeof out, "%Y-%m-%d %H:%M", &tm);
    return out;
}

void setDisplay(const std::shared_ptr<dom::Document>& doc, const char* id, bool shown) {
    if (auto el = doc->getElementById(id)) el->style().set("display", shown ? "" : "none");
}

// The element itself or the nearest one above it that carries the attribute.
dom::NodePtr carrier(dom::NodePtr el, const char* attribute) {
    // A click can land on the icon or name span inside a row, so the search starts at the element
    // hit and climbs until it finds the attribute or runs out of parents.
    for (; el; el = el->parentElement()) {
        if (el->hasAttribute(attribute)) return el;
    }
    return nullptr;
}

// A value that cannot be read as a number becomes -1, which the range checks in onEvent reject.
int indexAttribute(const dom::NodePtr& el, const char* attribute) {
    try {
        return el->attributeLong(attribute);
    } catch (const std::exception&) {
        return -1;
    }
}

}  // namespace

// One showing of the dialog: the window, its listing and the user's steps.
class CCommonDialog::Chooser {
public:
    // The roots and the parsed filter are taken once, at the start of a showing; roots_ is read
    // again after the user adds a folder.
    Chooser(CCommonDialog& control, bool save)
        : control_(control), save_(save), roots_(allowedRoots()), types_(parseFilter(control.Filter)) {}

    // True when a file was chosen (control.Filename holds it).
    bool run() {
        const std::string page = core::programPath("\\html\\filedialog.html");
        doc_ = dom::Document::loadFile(page, control_.session_.newDocumentId("filedialog"));
        // Has to come before navigate: it sets typeIndex_, which list() reads, and creates the
        // Place elements that navigate marks.
        fillStatic();
        navigate(startFolder());
        // Centres the window on a 1024 by 768 stage: (1024 - 620) / 2 = 202 from the left and (768
        // - 410) / 2 = 179 from the top.
        WindowPlace place{(1024 - kChooserWidth) / 2, (768 - kChooserHeight) / 2, kChooserWidth, kChooserHeight, {},
                          true};
        auto& session = control_.session_;
        // The handler holds this, and the Chooser is a local of show(), so listening has to stop
        // before run returns.
        const int listening = session.listen(*doc_, [this](dom::Event& e) { onEvent(e); });
        control_.shownDoc_ = doc_;
        session.openWindow(doc_, place);
        // Like every dialog, it dims the main page when it is the first window above it.
        if (!core::simulation().unattendedAutoPlay) dimMainWindow(true, 2);
        // Waits for done_, which accept and cancel both set; chosen_ tells afterwards which of the
        // two it was.
        session.runModal([this] { return done_; });
        session.stopListening(listening);
        dimMainWindow(false, 1);
        session.closeWindow(*doc_);
        control_.shownDoc_.reset();
        return chosen_;
    }

private:
    // One row of the listing. Its position in entries_ is also the number in the row's id and
    // entry attribute.
    struct Entry {
        std::string name;
        fs::path path;  // resolved
        bool folder = false;
        std::string modified;
        std::string size;
    };

    // Fills the parts of the page that do not depend on the folder shown, and settles the file
    // type the listing starts with.
    void fillStatic() {
        std::string title = control_.DialogTitle.empty() ? (save_ ? "Save As" : "Open") : control_.DialogTitle;
        if (auto el = pageElement(doc_, "DialogTitle")) el->setInnerText(title);
        if (auto el = pageElement(doc_, "OKButton")) el->setInnerText(save_ ? "Save" : "Open");
        if (auto select = pageElement(doc_, "FileType")) {
            std::string html;
            // The descriptions are inserted as HTML and so are escaped. The options keep the order
            // of types_, which lets the selected index serve as typeIndex_.
            for (const auto& t : types_) html += "<option>" + records::escapeHtml(t.description) + "</option>";
            select->setInnerHTML(html);
            // FilterIndex counts from 1 and typeIndex_ from 0: with two types, 2 becomes 1, while
            // 0 or 3 falls back to the first type.
            typeIndex_ = control_.FilterIndex >= 1 && control_.FilterIndex <= static_cast<int>(types_.size())
                             ? control_.FilterIndex - 1
                             : 0;
            select->setSelectedIndex(typeIndex_);
        }
        // Just the last component goes into the name box; the folder of a full path is used by
        // startFolder instead.
        const fs::path given(control_.Filename);
        if (auto box = pageElement(doc_, "FileName")) box->setValue(given.filename().string());
        fillPlaces();
    }

    // The first of these that exists inside the places offered: the folder of a full path in the
    // name box, the initial folder, the folder of the last choice; else the first place (home).
    fs::path startFolder() const {
        const fs::path given(control_.Filename);
        // A bare name such as "report.txt" is not absolute and offers no folder, so the initial
        // folder comes next.
        const fs::path candidates[] = {given.is_absolute() ? given.parent_path() : fs::path(),
                                       fs::path(control_.InitDir), control_.lastFolder_};
        for (const auto& c : candidates) {
            if (c.empty()) continue;
            const fs::path resolved = canonicalOrEmpty(c);
            // A candidate that is missing, is no folder or lies outside the places is passed over
            // without a message.
            if (!resolved.empty() && fs::is_directory(resolved) && insideAny(resolved, roots_)) return resolved;
        }
        return roots_.empty() ? fs::path() : roots_.front();
    }

    void fillPlaces() {
        std::string html;
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            const std::string n = std::to_string(i);
            const std::string label = i == 0 ? std::string("Home") : roots_[i].filename().string();
            // The place attribute carries the index into roots_ that onEvent reads back; the id
            // lets navigate find the element to mark it.
            html += "<div id=\"Place" + n + "\" class=\"fd-place" + (i == 0 ? " fd-home" : "") + "\" place=\"" + n +
                    "\" title=\"" + records::escapeHtml(roots_[i].string()) + "\"><span class=\"fd-icon\"></span>" +
                    records::escapeHtml(label) + "</div>";
        }
        html += "<div id=\"AddFolder\" class=\"fd-place fd-add\" addfolder=\"1\"><span class=\"fd-icon\"></span>Add folder&hellip;</div>";
        if (auto el = pageElement(doc_, "Places")) el->setInnerHTML(html);
    }

    // Makes a folder the current one and redraws what depends on it: the listing, the path shown,
    // the Up button and the marked place. The callers pass a root or a path that was checked
    // before, as nothing is checked here.
    void navigate(const fs::path& folder) {
        folder_ = folder;
        // The selected index belongs to the rows of the folder being left.
        selected_ = -1;
        list();
        if (auto el = pageElement(doc_, "LookIn")) {
            // A long path shows its end, where the folder's own name is.
            const std::string path = folder_.string();
            // A path of 100 characters keeps those from position 100 - 72 + 1 = 29 on, which is
            // 71, and the ellipsis makes 72. The title carries the full path.
            el->setInnerText(path.size() <= kLookInChars ? path : "\u2026" + path.substr(path.size() - kLookInChars + 1));
            el->setTitle(path);
        }
        // Up stops at the top of the place the folder belongs to.
        const bool atTop = std::any_of(roots_.begin(), roots_.end(), [&](const fs::path& r) { return r == folder_; });
        if (auto up = pageElement(doc_, "UpFolder")) up->setDisabled(atTop || folder_.empty());
        for (std::size_t i = 0; i < roots_.size(); ++i) {
            auto el = doc_->getElementById("Place" + std::to_string(i));
            if (!el) continue;
            std::string cls = i == 0 ? "fd-place fd-home" : "fd-place";
            // The mark follows any folder below the place, so it stays while the user walks down
            // into subfolders.
            if (inside(folder_, roots_[i])) cls += " fd-current";
            el->setClassName(cls);
        }
    }

    // The folders and the files of the chosen type, folders first, by name;
    // hidden entries and links that lead out of the allowed folders are left out.
    void list() {
        entries_.clear();
        std::error_code ec;
        const auto& patterns = types_[typeIndex_].patterns;
        if (!folder_.empty()) try {
            // ec takes a failure to open the folder, which leaves the loop without entries. A
            // failure while stepping to the next entry throws and is caught below.
            for (const auto& de : fs::directory_iterator(folder_, fs::directory_options::skip_permission_denied, ec)) {
                const std::string name = de.path().filename().string();
                if (name.empty() || name[0] == '.') continue;
                const fs::path resolved = canonicalOrEmpty(de.path());
                // The check is made on the resolved path but the row keeps the entry's own name,
                // so a link between two allowed folders is listed under the link's name and opens
                // its target.
                if (resolved.empty() || !insideAny(resolved, roots_)) continue;
                std::error_code e2;
                Entry entry{name, resolved, fs::is_directory(resolved, e2), {}, {}};
                if (!entry.folder) {
                    if (!fs::is_regular_file(resolved, e2)) continue;
                    // The patterns apply to files alone; a folder is listed whatever its name, or
                    // the user could not walk through it.
                    if (std::none_of(patterns.begin(), patterns.end(),
                                     [&](const std::string& p) { return os::matchesPattern(p, name); })) {
                        continue;
                    }
                    entry.size = sizeText(fs::file_size(resolved, e2));
                }
                const auto when = fs::last_write_time(resolved, e2);
                // A time that cannot be read leaves its column empty and the entry still appears.
                if (!e2) entry.modified = timeText(when);
                entries_.push_back(std::move(entry));
            }
        } catch (const fs::filesystem_error&) {
            // A folder that cannot be read to the end shows what was read.
        }
        // Directory order is unspecified, so the rows need a full order of their own. Lower-casing
        // puts "b.kva" before "C.kva", and names that differ in case alone fall back to an exact
        // comparison.
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
            if (a.folder != b.folder) return a.folder;
            const std::string la = lowerAscii(a.name), lb = lowerAscii(b.name);
            return la != lb ? la < lb : a.name < b.name;
        });
        std::string html;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const Entry& e = entries_[i];
            const std::string n = std::to_string(i);
            // The entry attribute is the index onEvent uses to reach entries_, so the rows have to
            // be written in the same order, after the sort.
            html += "<div id=\"Entry" + n + "\" class=\"fd-row " + (e.folder ? "fd-folder" : "fd-file") +
                    "\" entry=\"" + n + "\"><span class=\"fd-icon\"></span><span class=\"fd-name\">" +
                    records::escapeHtml(e.name) + "</span><span class=\"fd-date\">" + e.modified +
                    "</span><span class=\"fd-size\">" + (e.folder ? std::string("Folder") : e.size) + "</span></div>";
        }
        if (entries_.empty()) html = "<div class=\"fd-empty\">No folders or files of this type here.</div>";
        if (auto el = pageElement(doc_, "FileList")) el->setInnerHTML(html);
        // A message about an earlier attempt goes away as soon as the listing is drawn anew.
        status("");
    }

    void status(const std::string& text) {
        if (auto el = pageElement(doc_, "Status")) el->setInnerText(text);
    }

    // Moves the highlight to another row by rewriting class names, without drawing the list again.
    void select(int index) {
        if (selected_ >= 0) {
            if (auto old = doc_->getElementById("Entry" + std::to_string(selected_))) {
                old->setClassName(entries_[selected_].folder ? "fd-row fd-folder" : "fd-row fd-file");
            }
        }
        selected_ = index;
        const Entry& e = entries_[index];
        if (auto el = doc_->getElementById("Entry" + std::to_string(index))) {
            el->setClassName(std::string("fd-row ") + (e.folder ? "fd-folder" : "fd-file") + " fd-selected");
        }
        // Selecting a folder leaves the name box as it is. Text in the box takes precedence in
        // acceptTyped, so OK opens the selected folder only while the box is empty.
        if (!e.folder) {
            if (auto box = pageElement(doc_, "FileName")) box->setValue(e.name);
        }
    }

    // Receives every event of the chooser's document. Keys are handled first, then the type list,
    // then the rows, and what remains is a click on a place or a button.
    void onEvent(dom::Event& e) {
        // Events that arrive after the one that ended the dialog change nothing.
        if (done_) return;
        if (e.type == "keydown") {
            const std::string id = e.srcElement ? e.srcElement->id() : std::string();
            // Escape closes the add panel first and the dialog only when the panel is not shown.
            if (e.keyCode == 27) {
                if (addPanelShown_) showAddPanel(false);
                else cancel();
            } else if (e.keyCode == 13) {
                // Enter in the NewFolder box adds the folder. Elsewhere it stands for OK, but not
                // while the add panel is open, where it would close the dialog behind it.
                if (equalsNoCase(id, "NewFolder")) addTypedFolder();
                else if (!addPanelShown_) acceptTyped();
            }
            return;
        }
        if (!e.srcElement) return;
        if (e.type == "change" && equalsNoCase(e.srcElement->id(), "FileType")) {
            const int index = e.srcElement->selectedIndex();
            if (index >= 0 && index < static_cast<int>(types_.size())) {
                typeIndex_ = index;
                list();
            }
            return;
        }
        if (auto row = carrier(e.srcElement, "entry")) {
            const int index = indexAttribute(row, "entry");
            // The index comes from the page, so it is checked against the current rows before use.
            if (index < 0 || index >= static_cast<int>(entries_.size())) return;
            if (e.type == "click") select(index);
            else if (e.type == "dblclick") open(index);
            return;
        }
        // From here on only clicks count.
        if (e.type != "click") return;
        if (auto place = carrier(e.srcElement, "place")) {
            const int index = indexAttribute(place, "place");
            if (index >= 0 && index < static_cast<int>(roots_.size())) navigate(roots_[index]);
            return;
        }
        const auto el = e.srcElement;
        // A click on a disabled button can still arrive as an event, so Up at the top of a place
        // is stopped here.
        if (el->disabled()) return;
        const std::string id = lowerAscii(el->id());
        if (id == "okbutton") acceptTyped();
        else if (id == "cancelbutton" || id == "closebox") cancel();
        else if (id == "upfolder") up();
        else if (id == "addok") addTypedFolder();
        else if (id == "addcancel") showAddPanel(false);
        else if (carrier(el, "addfolder")) showAddPanel(true);
    }

    void up() {
        // The parent of "/" is "/" itself, and an empty folder has an empty parent; the first test
        // below stops both.
        const fs::path parent = folder_.parent_path();
        if (parent != folder_ && insideAny(parent, roots_)) navigate(parent);
    }

    // Opens a row: a folder becomes the current one, a file ends the dialog if accept lets it
    // through.
    void open(int index) {
        const Entry& e = entries_[index];
        // Checked again at this moment, since the disk may have changed after the listing was
        // read.
        const fs::path resolved = resolveAllowed(e.path);
        if (resolved.empty()) {
            status(kOutside);
            return;
        }
        if (e.folder) {
            if (auto box = pageElement(doc_, "FileName")) box->setValue("");
            // navigate rebuilds entries_, so e must not be used after this call; the path passed
            // is a local copy.
            navigate(resolved);
        } else {
            accept(resolved);
        }
    }

    // The name box: a name in the folder shown, or a path; a folder opens.
    void acceptTyped() {
        auto box = doc_->getElementById("FileName");
        const std::string text = corvane::trimWhitespace(box ? box->value() : std::string());
        // With nothing typed OK acts on the selected row, and without a selection it does nothing.
        if (text.empty()) {
            if (selected_ >= 0) open(selected_);
            return;
        }
        fs::path typed(text);
        if (!typed.is_absolute()) typed = folder_ / typed;
        // Removes "." and ".." as text, before any link is followed: "../x" typed in /h/kva
        // becomes /h/x. The limits are enforced by resolveAllowed on the result, not here.
        typed = typed.lexically_normal();
        fs::path resolved = resolveAllowed(typed);
        if (resolved.empty()) {
            // The path was refused either because its parent folder does not exist or because it
            // lies outside; testing the parent tells which message fits.
            status(canonicalOrEmpty(typed.parent_path()).empty() ? "There is no folder " + typed.parent_path().string()
                                                                 : kOutside);
            return;
        }
        std::error_code ec;
        if (fs::is_directory(resolved, ec)) {
            if (box) box->setValue("");
            navigate(resolved);
            return;
        }
        // A name without an extension gets the default one, unless it names a file as it is.
        if (!control_.defaultExt.empty() && typed.extension().empty() && (save_ || !fs::is_regular_file(resolved, ec))) {
            // The path has changed, so it is resolved and checked anew.
            typed += "." + control_.defaultExt;
            resolved = resolveAllowed(typed);
            if (resolved.empty()) {
                status(kOutside);
                return;
            }
        }
        // Names compare ignoring case, as the patterns do.
        if (!save_ && !fs::exists(resolved, ec) && resolved.filename().string().find_first_of("*?") == std::string::npos) {
            if (const auto match = os::findFirstMatch(resolved)) {
                // The match found on disk may itself be a link that leads outside. In that case
                // the name as typed stays, and accept deals with it.
                const fs::path again = resolveAllowed(*match);
                if (!again.empty()) resolved = again;
            }
        }
        accept(resolved);
    }

    // The last gate for both ways of choosing. Each refusal returns with the dialog still open;
    // the control is written only after all of them have passed, so a cancelled showing leaves the
    // caller's values as they were.
    void accept(const fs::path& path) {
        std::error_code ec;
        const bool isFile = fs::is_regular_file(path, ec);
        const bool existsAtAll = fs::exists(path, ec);
        if (!save_ && (control_.Flags & cdlOFNFileMustExist) && !isFile) {
            status(path.filename().string() + ": there is no such file. Check the name and try again.");
            return;
        }
        // Catches what exists but is no regular file, for example a folder or a device, when the
        // flag above is not set or this is a save.
        if (existsAtAll && !isFile) {
            status(path.filename().string() + " is not a file.");
            return;
        }
        // The program's own files are never written over by a save.
        if (save_ && (core::isHomeAssociationFile(path.string()) || core::isHomeSettingsFile(path.string()))) {
            status(path.filename().string() + " is one of " + core::appTitle() +
                   "'s own files: choose another name.");
            return;
        }
        if (save_ && isFile && (control_.Flags & cdlOFNOverwritePrompt)) {
            // The question is shown as HTML, as its line break shows, so the name is escaped. The
            // status texts are set as plain text and need no escaping.
            const int answer = ui::common().confirm(records::escapeHtml(path.filename().string()) +
                                                                " already exists.<BR>Do you want to replace it?",
                                                            kAnswerNo);
            // Any answer but Yes returns to the chooser.
            if (answer != kAnswerYes) return;
        }
        control_.Filename = path.string();
        // Flags outlives the showing, so a mark from an earlier choice is removed before this one
        // is judged.
        control_.Flags &= ~cdlOFNExtensionDifferent;
        std::string ext = path.extension().string();
        if (!ext.empty()) ext.erase(0, 1);
        // Compared without case: "One.kva" agrees with the default "KVA", while "notes.txt" or a
        // name without an extension sets the flag. An empty default never sets it.
        if (!control_.defaultExt.empty() && !equalsNoCase(ext, control_.defaultExt)) {
            control_.Flags |= cdlOFNExtensionDifferent;
        }
        // Back to counting from 1, the reverse of the step in fillStatic.
        control_.FilterIndex = typeIndex_ + 1;
        control_.lastFolder_ = path.parent_path();
        chosen_ = true;
        done_ = true;
    }

    // Leaves chosen_ false, which is how run reports a cancel.
    void cancel() { done_ = true; }

    void showAddPanel(bool shown) {
        addPanelShown_ = shown;
        setDisplay(doc_, "AddPanel", shown);
        if (auto el = pageElement(doc_, "AddStatus")) el->setInnerText("");
        if (shown) {
            if (auto box = pageElement(doc_, "NewFolder")) {
                box->setValue("");
                box->focus();
            }
        }
    }

    // Hands the typed path to addFolder. A refusal is shown inside the panel, which stays open for
    // another try.
    void addTypedFolder() {
        auto box = doc_->getElementById("NewFolder");
        fs::path added;
        const std::string refusal = addFolder(corvane::trimWhitespace(box ? box->value() : std::string()), added);
        if (!refusal.empty()) {
            if (auto el = pageElement(doc_, "AddStatus")) el->setInnerText(refusal);
            return;
        }
        // roots_ must be renewed before the places are drawn and before navigate, whose listing
        // drops entries outside these roots.
        roots_ = allowedRoots();
        fillPlaces();
        showAddPanel(false);
        navigate(added);
    }

    CCommonDialog& control_;
    const bool save_;
    std::vector<fs::path> roots_;
    const std::vector<FileType> types_;
    std::shared_ptr<dom::Document> doc_;
    fs::path folder_;
    std::vector<Entry> entries_;
    int typeIndex_ = 0;
    // Row index, or -1 while nothing is selected.
    int selected_ = -1;
    bool addPanelShown_ = false;
    bool done_ = false;
    bool chosen_ = false;
};

void CCommonDialog::show(bool save) {
    Chooser chooser(*this, save);
    const bool chosen = chooser.run();
    // Thrown after run has closed the window. Without CancelError a cancel passes silently and
    // Filename keeps what the caller put there.
    if (!chosen && CancelError) throw corvane::Error(cdlCancel, "Cancel was selected.");
}

// Reads the settings and the disk on each call, so a folder that has vanished drops out and one
// that returns counts again, without any change to the settings.
std::vector<fs::path> CCommonDialog::allowedRoots() {
    std::vector<fs::path> roots;
    auto add = [&](const fs::path& p) {
        if (p.empty()) return;
        const fs::path c = canonicalOrEmpty(p);
        std::error_code ec;
        if (c.empty() || !fs::is_directory(c, ec)) return;
        // Different spellings or links to one folder resolve to the same path and appear once. The
        // first position is kept, so the home folder stays in front.
        if (std::find(roots.begin(), roots.end(), c) == roots.end()) roots.push_back(c);
    };
    if (!core::process().homeFolder.empty()) add(core::process().homeFolder);
    if (core::settings().userSettings && core::settings().userSettings->hasRoot()) {
        for (const auto& n :
             core::settings().userSettings->selectNodes(std::string("//") + kFoldersElement + "/" + kFolderElement)) {
            add(n.text());
        }
    }
    return roots;
}

// Resolves the folder, and stores it in the settings unless it already lies within an allowed one,
// in which case success is reported without writing.
std::string CCommonDialog::addFolder(const std::string& absolutePath, fs::path& added) {
    const fs::path typed(absolutePath);
    if (absolutePath.empty() || !typed.is_absolute()) return "Type the folder's full path, beginning with /.";
    const fs::path resolved = canonicalOrEmpty(typed);
    std::error_code ec;
    if (resolved.empty() || !fs::is_directory(resolved, ec)) return "There is no folder at " + absolutePath + ".";
    // Set before the settings are looked at, so it can hold a folder even when a reason is
    // returned; it counts only after an empty result.
    added = resolved;
    if (insideAny(resolved, allowedRoots())) return {};
    auto& settings = core::settings().userSettings;
    if (!settings || !settings->hasRoot()) return "The folder cannot be remembered: the user settings are not loaded.";
    auto list = settings->selectSingleNode(std::string("//") + kFoldersElement);
    // The list element is created with the first folder added and reused for later ones.
    if (!list) list = settings->documentElement().appendChild(kFoldersElement);
    // The resolved path is stored, so a link typed by the user is remembered as the folder it led
    // to at that time.
    list.appendChild(kFolderElement).setText(resolved.string());
    core::saveUserSettings();
    return {};
}

// Follows links first and compares afterwards, so neither ".." nor a link inside an allowed folder
// can lead out of it.
fs::path CCommonDialog::resolveAllowed(const fs::path& path) {
    std::error_code ec;
    fs::path resolved;
    // symlink_status looks at the link itself. A broken link therefore counts as existing, fails
    // to resolve and is refused, instead of being taken for a new file in its folder.
    if (fs::exists(fs::symlink_status(path, ec))) {
        resolved = canonicalOrEmpty(path);
    } else {
        // Not there yet (a save): its folder must be.
        const fs::path folder = canonicalOrEmpty(path.parent_path());
        // A path ending in a slash has no file name and stays unresolved.
        if (!folder.empty() && path.has_filename()) resolved = folder / path.filename();
    }
    if (resolved.empty() || !insideAny(resolved, allowedRoots())) return {};
    return resolved;
}

CCommonDialog& commonDialog1() {
    // CCommonDialog needs a session to be constructed; this wrapper has a default constructor that
    // supplies it. The same control comes back on later calls in the context, with its last folder
    // and properties.
    struct Dialog {
        CCommonDialog dialog{uiSession()};
    };
    return core::perContext<Dialog>().dialog;
}

}  // namespace corvane::ui
