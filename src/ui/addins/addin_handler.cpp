/*
 * Runs add-ins inside the program: lists the installed ones, starts one at a time, lets it draw
 * into a page or a modal window, and removes what the run leaves behind. A start puts the add-in
 * into current_; runAddIn then builds a work database, passes the add-in a table of host functions
 * and calls its initialize. From then on the add-in calls back through that table, while clicks
 * and team choices reach it through sendTag and teamSelected. releaseAddIn ends a run and comes
 * before a new start. Starting by number needs prepareAddIn first, then showModalAddIn or
 * startAddIn.
 */
#include "ui/addins/addin_handler.h"


#include <cmath>
#include <filesystem>
#include <fstream>

#include "addins/extensions.h"
#include "addins/work_database.h"
#include "core/debug_log.h"
#include "core/login_state.h"
#include "ui/addins/download_dialog.h"
#include "ui/addins/window_view.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "ui/framework/main_window.h"
#include "ui/framework/choice_markup.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "ui/framework/click_routing.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "records/schedule_facts.h"
#include "ui/framework/view_openers.h"
#include "season/league_calendar.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/home_values.h"
#include "ui/widgets/menu_page.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::addins {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPreparing = "Preparing Add-In Data, Please Wait...";
// Relative to the html tree. It builds both the path on disk and the src the page asks for, so the
// two stay in step.
constexpr const char* kPictureFolder = "addinpics";
constexpr const char* kDefaultPicture = "images/addin_default.svg";
// The page and the modal window both recognise the team selector by this id, so it has to match
// the id in the markup an add-in inserts.
constexpr const char* kTeamSelectorId = "teamsComboAddin";
// The version add-ins are told: major, minor and revision as 3.14 for 3.1.4.
constexpr double kProgramVersion = 1.0;
// The host argument must be the pointer stored in CorvaneHost::host; the cast has no way to check
// it.
CAddInHandler& self(void* host) { return *static_cast<CAddInHandler*>(host); }

// The host interface's thunks: nothing the host throws crosses into the add-in.
template <class R, class Fn>
R safely(void* host, R fallback, Fn&& fn) {
    try {
        return fn(self(host));
    } catch (const std::exception& e) {
        // A failed call leaves its reason here for the add-in to fetch through lastError. A later
        // success does not clear it, so the text means something only right after a call that
        // failed.
        self(host).lastError_ = e.what();
    } catch (...) {
        self(host).lastError_ = "unknown error";
    }
    // The fallback is what the add-in sees after an exception: an empty string for text, and for
    // numbers whichever value the thunk chose.
    return fallback;
}

// Fills the table of functions an add-in calls. The lambdas capture nothing, which lets them
// convert to plain function pointers, and they find the handler through the host argument instead.
// The table holds the owner's raw address, so the handler must stay where it is for as long as an
// add-in has the table.
CorvaneHost makeHostApi(CAddInHandler* owner) {
    CorvaneHost h{};
    h.contract = CORVANE_ADDIN_CONTRACT;
    h.host = owner;
    h.renderHTML = [](void* host, const char* html) {
        safely(host, 0, [&](CAddInHandler& h) { h.renderHTML(text(html)); return 0; });
    };
    h.renderHTMLFromFile = [](void* host, const char* path) {
        return safely(host, 0, [&](CAddInHandler& h) { return h.renderHTMLFromFile(text(path)) ? 1 : 0; });
    };
    h.currentAssociationName = [](void* host) {
        return safely(host, "", [&](CAddInHandler& h) {
            return h.handBack(core::worldInfo().getText(corvane::core::winWorldName));
        });
    };
    h.usersTeamID = [](void* host) {
        return safely(host, 0, [&](CAddInHandler&) { return core::getHumanTeamID(); });
    };
    h.currentAssocDate = [](void* host) {
        return safely(host, "", [&](CAddInHandler& h) { return h.handBack(season::getCurrentDate().toIso()); });
    };
    h.workDatabasePath = [](void* host) {
        return safely(host, "", [&](CAddInHandler& h) { return h.handBack(h.workDatabasePath()); });
    };
    h.queryWorkDatabase = [](void* host, const char* sql, CorvaneRowFn row, void* context) {
        // The fallback is 1 because here a nonzero result means failure, the reverse of
        // renderHTMLFromFile, where 1 is success.
        return safely(host, 1, [&](CAddInHandler& h) { return h.queryWorkDatabase(text(sql), row, context); });
    };
    // Returned straight from lastError_ and not through handBack, so asking for the error does not
    // overwrite text the add-in got from an earlier call.
    h.lastError = [](void* host) { return safely(host, "", [&](CAddInHandler& h) { return h.lastError_.c_str(); }); };
    h.helperBuildLinkPlayerName = [](void* host, std::int32_t playerID) {
        return safely(host, "", [&](CAddInHandler& h) {
            return h.handBack(records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false));
        });
    };
    h.helperShowPleaseWaitMessage = [](void* host, const char* message) {
        safely(host, 0, [&](CAddInHandler&) {
            ui::showBusyMessage(true, text(message), false, false);
            return 0;
        });
    };
    h.helperClearPleaseWaitMessage = [](void* host) {
        safely(host, 0, [&](CAddInHandler&) {
            ui::hideBusyMessage(true);
            return 0;
        });
    };
    h.helperInsertTeamSelectorControl = [](void* host) {
        return safely(host, "",
                      [&](CAddInHandler& h) { return h.handBack(ui::buildTeamsComboHTML(false, true)); });
    };
    h.helperShowBoxScore = [](void* host, std::int32_t gameID) {
        safely(host, 0, [&](CAddInHandler&) {
            // An extension may ask from inside a game's write: the window waits for its end.
            core::afterWrite([gameID] {
                // This can run after the thunk has returned, outside the try of safely, so it
                // catches its own errors and tells the user instead of setting lastError_.
                try {
                    ui::showBoxScore(gameID);
                } catch (...) {
                    ui::common().inform("Unable to display box score.");
                }
            });
            return 0;
        });
    };
    h.helperGetTeamLogoPicHTML = [](void* host, std::int32_t teamID) {
        return safely(host, "", [&](CAddInHandler& h) {
            const std::string path = records::exportTeamLogo(teamID, "", "");
            // A team without an exported logo gives an empty string, so the add-in's markup gets
            // no image tag pointing at nothing.
            if (path.empty()) return h.handBack("");
            // Written into the html tree's images, where the page finds it.
            return h.handBack("<IMG style='cursor:hand' TeamLink=1 TeamID=" + std::to_string(teamID) + " src='images/" +
                          records::escapeHtml(fs::path(path).filename().string()) + "'>");
        });
    };
    h.helperCallExtenderMethod = [](void* host, const char* method, const char* argument) {
        return safely(host, "", [&](CAddInHandler& h) {
            return h.handBack(h.callExtenderMethod(text(method), text(argument)));
        });
    };
    h.pageElementText = [](void* host, CorvanePage* page, const char* id) {
        return safely(host, "", [&](CAddInHandler& h) {
            // A null page, a page without a document and an unknown id all end as null here. The
            // add-in then gets an empty string, the same as for an element that has no text.
            auto e = page && page->ref.doc ? page->ref.doc->getElementById(text(id)) : nullptr;
            return h.handBack(e ? e->innerText() : std::string());
        });
    };
    h.pageSetElementHTML = [](void* host, CorvanePage* page, const char* id, const char* html) {
        return safely(host, 0, [&](CAddInHandler&) {
            auto e = page && page->ref.doc ? page->ref.doc->getElementById(text(id)) : nullptr;
            // 0 means there was nothing to write to. An exception also gives 0, but then lastError
            // holds the reason.
            if (!e) return 0;
            e->setInnerHTML(text(html));
            return 1;
        });
    };
    h.helperGetPlayerPicHTML = [](void* host, std::int32_t playerID) {
        return safely(host, "", [&](CAddInHandler& h) { return h.handBack(h.extractPlayerPic(playerID)); });
    };
    h.showReport = nullptr;  // set in the .cpp's report section
    return h;
}

// --- The report viewer ---

class CExpansionPackRepView : public CWindowView {
public:
    // Keeps its own strings because they go into the page only once the container document has
    // loaded.
    CExpansionPackRepView(std::string caption, std::string html) : caption_(std::move(caption)), html_(std::move(html)) {}
    std::string DocName() override { return core::process().programFolder + "/html/rep_container.html"; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        for (const char* id : {"Caption1", "Caption2"})
            if (auto e = doc->getElementById(id)) e->setInnerText(caption_);
        if (auto data = ui::pageElement(doc, "ReportData")) {
            // The report is inserted as markup, while the caption above is set as plain text and
            // so shows any tags literally.
            data->setInnerHTML(html_);
            data->style().set("display", "");
        }
        listen(doc, [this](dom::Event& e) {
            if (e.type != "click" || !e.srcElement) return;
            // The id is compared in upper case, so its spelling in the container page may vary in
            // case. Closing returns at once, before the link checks below.
            if (corvane::upperAscii(e.srcElement->id()) == "OKSELECT") {
                close();
                return;
            }
            if (e.srcElement->attributeLong("PlayerLink") == 1)
                ui::handlePlayerLinkClick(nullptr, false, false, e.srcElement->attributeLong("PlayerID"));
            if (const std::int32_t park = e.srcElement->attributeLong("ParkLinkID"); park > 0) ui::openWindow(ui::windows::kParkWindow, park);
        });
    }
    std::string Caption() override { return core::appTitle() + " - Report Viewer"; }
    std::int32_t InitialHeight() override { return 629 * ui::kTwipsPerPixel; }
    std::int32_t InitialWidth() override { return 869 * ui::kTwipsPerPixel; }
    bool AllowESC() override { return true; }

private:
    std::string caption_, html_;
};

}  // namespace

// --- The modal add-in window ---

class CModalAddInWindow : public CWindowView {
public:
    // The number is the one-based place in the add-in list and serves only the title and
    // description. The add-in that runs is the one already in current_, so prepareAddIn has to
    // come first.
    CModalAddInWindow(CAddInHandler& host, int number) : host_(host), number_(number) {}
    // Lets go of the document first, then has the handler forget this window and end the add-in's
    // run.
    void closeDown() override {
        release();
        host_.modalWindowClosed();
    }
    std::string DocName() override { return core::process().programFolder + "/html/addinsModal.html"; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        // Must precede runAddIn: the add-in may render from within initialize, and renderHTML
        // reports back to this window only once the handler knows it. The listener is attached
        // before the run for the same reason, so the first markup already responds to clicks.
        host_.setModalWindow(this);
        if (auto e = ui::pageElement(doc, "lblAddinDesc")) e->setInnerText(host_.addInDescription(number_));
        if (auto e = ui::pageElement(doc, "AddInTitle")) e->setInnerText(host_.addInTitle(number_));
        host_.setHostDocument(doc);
        listen(doc, [this](dom::Event& e) { onEvent(e); });
        host_.runAddIn(doc->getElementById("addInData"));
    }
    // Called by the handler after each renderHTML while this window is up. New markup replaces the
    // old nodes, so the team selector has to be looked up again; the old node would no longer
    // match any event. The loading picture goes away with the first render.
    void addInRendered() {
        if (!doc_) return;
        teamCombo_ = doc_->getElementById(kTeamSelectorId);
        if (auto e = ui::pageElement(doc_, "picLoading")) e->style().set("display", "none");
    }
    std::string Caption() override { return host_.addInTitle(number_); }
    std::int32_t InitialHeight() override { return 10110; }
    std::int32_t InitialWidth() override { return 12840; }
    bool AllowESC() override { return true; }
    bool showX() override { return true; }
    bool ShowTitleBar() override { return true; }

private:
    void onEvent(dom::Event& e) {
        if (!doc_ || !e.srcElement) return;
        const auto& el = e.srcElement;
        if (e.type == "click") {
            try {
                if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0) {
                    ui::handlePlayerLinkClick(nullptr, false, false, el->attributeLong("PlayerID"));
                    return;
                }
                // Player and team links are handled before the tag, so an element that carries
                // both a link and a CorvaneTag does not reach the add-in.
                if (ui::openTeamLink(el)) return;
                const std::string tag = el->attribute("CorvaneTag");
                if (!tag.empty()) host_.sendTag(tag);
            } catch (...) {
                // Errors of a click are ignored.
            }
        } else if (e.type == "change" && teamCombo_ && el == teamCombo_) {
            // Changes of other controls in the add-in's markup are dropped; only the selector
            // found at the last render counts.
            host_.teamSelected(teamNameOf(el));
        }
    }
    // Turns the selector's value into a team name. A value of "12" looks up team 12, while "0", an
    // empty value or text that is no number parses as 0 and gives an empty name, which the add-in
    // receives as no team.
    static std::string teamNameOf(const dom::NodePtr& select) {
        const long id = std::lround(std::atof(select->value().c_str()));
        return id > 0 ? records::team_getTeamNameByID(static_cast<std::int32_t>(id)) : std::string();
    }

    CAddInHandler& host_;
    int number_;
    // Null until the first render, and again whenever the current markup has no team selector.
    dom::NodePtr teamCombo_;
};

CAddInHandler::CAddInHandler() {
    hostApi_ = makeHostApi(this);
    // Set here and not in makeHostApi because the report view is defined below that function.
    // Caption and html are copied into the callback, since the add-in's pointers may be gone by
    // the time a pending write ends.
    hostApi_.showReport = [](void* host, const char* caption, const char* html) {
        safely(host, 0, [&](CAddInHandler&) {
            core::afterWrite([caption = text(caption), html = text(html)] {
                CExpansionPackRepView view(caption, html);
                view.show();
            });
            return 0;
        });
    };
}

CAddInHandler::~CAddInHandler() {
    try {
        // Ends a run that is still open. An exception leaving a destructor would terminate the
        // program, so it is swallowed.
        releaseAddIn();
    } catch (...) {
    }
}

// Keeps text alive for an add-in that receives only a pointer. There is a single slot, so the
// pointer holds until the next call that hands back text; an add-in that needs two results must
// copy the first before asking for the second.
const char* CAddInHandler::handBack(std::string s) {
    kept_ = std::move(s);
    return kept_.c_str();
}

// --- Discovery ---

void CAddInHandler::loadAddIns() {
    // Cleared before the scan, because the scan may register extensions anew.
    extensionRegistry().clear();
    // At start, not only at the next run: a killed run's work database
    // would stay until an add-in runs again.
    removeWorkDatabasesOfEndedRuns();
    scanAddIns();
}

void CAddInHandler::scanAddIns() {
    // Empties the page area first, so DocumentComplete has to set renderTarget_ before it scans
    // and fill in the list afterwards.
    if (renderTarget_) renderTarget_->setInnerHTML("");
    // The host table is passed only when extensions are to be registered; otherwise the scan gets
    // null. The results land in addIns_ and problems_.
    scanAddInFolder(registerExtensions_ ? &hostApi_ : nullptr, addIns_, problems_);
}

std::string CAddInHandler::renderAddInList() const {
    if (addIns_.empty()) return {};
    std::string html =
        "<TABLE style='border-collapse:collapse;' border=0 width=100% cellpadding=4>"
        "<TR style='font-size:9pt;color:black;background-color:rgb(170,184,161)'><TD>&nbsp;&nbsp;</TD><TD>Add-In "
        "Name</TD><TD>Description</TD><TD>Author</TD><TD>Web Site</TD></TR>";
    for (const auto& e : addIns_) {
        // Shared by the picture, name and description cells, so a click on any of the three
        // carries the CoClass that onClick starts. The author and web site cells lack it.
        const std::string a = " style='text-decoration:underline;cursor:hand' QZMouseOver=1 QZOverColor=Gold CoClass=\"" +
                              records::escapeHtml(e.coClass) + "\"";
        const std::string link = e.webSite.empty() ? std::string("n/a")
                                                   : "<A style='color:white' website=1 href=\"" +
                                                         records::escapeHtml(e.webSite) + "\">" +
                                                         records::escapeHtml(e.webSite) + "</A>";
        std::string picture = kDefaultPicture;
        // Only a bare file name is accepted: "logo.png" is looked for in the add-in folder, while
        // "art/logo.png" or ".." keeps the default picture.
        if (!e.picture.empty() && e.picture.find('/') == std::string::npos && e.picture != "..") {
            // Pictures are served from the home folder's html tree only.
            const fs::path from = fs::path(addInFolder()) / e.picture;
            const fs::path to = fs::path(core::process().homeFolder) / "html" / kPictureFolder / e.picture;
            try {
                if (corvane::os::exists(from)) {
                    corvane::os::createFolders(to.parent_path());
                    corvane::os::copyFile(from, to);
                    // Assigned only after the copy has succeeded, so a missing file or a failed
                    // copy leaves the default picture and the row still appears.
                    picture = std::string(kPictureFolder) + "/" + e.picture;
                }
            } catch (...) {
            }
        }
        html += "<TR style='font-size:9pt;color:white;'><TD><IMG" + a + " src=\"" + records::escapeHtml(picture) +
                "\"></TD><TD" + a + ">" + records::escapeHtml(e.name) + "</TD><TD" + a + ">" +
                records::escapeHtml(e.description) + "</TD><TD>" + records::escapeHtml(e.author) + "</TD><TD>" + link +
                "</TD></TR>";
    }
    return html;
}

// --- Page 18 ---

std::string CAddInHandler::GetHTMLDocument() { return core::process().programFolder + "/html/addins.html"; }

void CAddInHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    ui::homeValues().lastTeamPageView.clear();
    attach(doc);
    hostDoc_ = doc;
    if (auto* pages = ui::mainPages()) pages->DocVisible(true);
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    // Set before scanAddIns, which clears this element, and used by the list below.
    renderTarget_ = doc->getElementById("addInData");
    scanAddIns();
    if (renderTarget_) {
        const std::string list = renderAddInList();
        renderTarget_->setInnerHTML(list.empty() ? "<DIV class=ai-empty>No add-in is installed in " +
                                                       records::escapeHtml(addInFolder()) + ".</DIV>"
                                                 : list);
    }
    if (auto box = ui::pageElement(doc, "addInProblems")) {
        std::string html;
        if (!problems_.empty()) {
            html = "<DIV class=ai-problem-title>Not loaded</DIV>";
            for (const auto& p : problems_)
                html += "<DIV>" + records::escapeHtml(p.file) + ": " + records::escapeHtml(p.problem) + "</DIV>";
        }
        box->setInnerHTML(html);
    }
    ui::hideBusyMessage(true);
}

bool CAddInHandler::unload() {
    // The add-in is ended while the page's handler state is still in place, before the base class
    // unloads it.
    releaseAddIn();
    return CMenuPageHandler::unload();
}

// Checks run from the most specific link to the add-in's own tags, and the first match mostly ends
// the click. Errors from starting or calling an add-in arrive here as exceptions and become one
// message to the user.
void CAddInHandler::onClick(const dom::NodePtr& el) {
    if (!moDoc_) return;
    try {
        if (el->attributeLong("PlayerLink") == 1 && el->attributeLong("PlayerID") > 0) {
            ui::handlePlayerLinkClick(nullptr, false, false, el->attributeLong("PlayerID"));
            return;
        }
        if (el->attributeLong("TeamLink") == 1) {
            CMenuPageHandler::onClick(el);
            return;
        }
        if (corvane::equalsNoCase(el->id(), "BackToAddIns")) {
            if (auto* pages = ui::mainPages()) pages->SetActiveHandlerByIndex(kPageAddIns);
            return;
        }
        if (corvane::equalsNoCase(el->id(), "Download")) {
            openDownloads();
            return;
        }
        // A web address opens outside, never in the page.
        if (corvane::upperAscii(el->tagName()) == "A" && el->attributeLong("website") == 1)
            ui::shellOpen(ui::fromWww(el->attribute("href")));
        // A web link does not return above, so it passes through these checks too; one that also
        // carries a CorvaneTag opens outside and reaches the add-in as well.
        const std::string coClass = el->attribute("CoClass");
        if (!coClass.empty()) {
            startFromPage(coClass);
            return;
        }
        const std::string tag = el->attribute("CorvaneTag");
        if (!tag.empty()) {
            // sendTag does nothing without an add-in, so the case is turned into an error here to
            // let the user know.
            if (!current_) throw std::runtime_error("no add-in is running");
            sendTag(tag);
        }
    } catch (const std::exception& e) {
        ui::common().inform(std::string("Add-In Error: ") + e.what());
    }
}

void CAddInHandler::onChange(const dom::NodePtr& el) {
    // While a modal add-in window is open, that window reports team changes itself; handling them
    // here too would tell the add-in twice.
    if (!el || el->id() != kTeamSelectorId || modal_) return;
    if (core::uiState().uiBusy || core::simulation().autoPlayRunning) return;
    try {
        const long id = std::lround(std::atof(el->value().c_str()));
        teamSelected(id > 0 ? records::team_getTeamNameByID(static_cast<std::int32_t>(id)) : std::string());
    } catch (const std::exception& e) {
        ui::common().inform(std::string("Add-in error:") + e.what());
    }
}

void CAddInHandler::openDownloads() {
    auto& G = core::uiState();
    // Nothing of the list holds a library open while files arrive.
    releaseAddIn();
    // The entries are dropped along with the running add-in. The list stays empty until the next
    // scan.
    addIns_.clear();
    G.uiBusy = true;
    try {
        ui::showBusyMessage(true, "Contacting Add-In Directory Server, please wait...", false, false);
        CDownloadDialog dialog(DownloadKind::AddIn);
        if (dialog.init()) dialog.show();
    } catch (...) {
        // The flag is reset on both ways out, since otherwise a failed download would leave the
        // program marked busy.
        G.uiBusy = false;
        throw;
    }
    G.uiBusy = false;
    if (auto* pages = ui::mainPages()) pages->SetActiveHandlerByIndex(kPageAddIns);
}

// Starts an add-in from the list page and draws into that same page. It throws when the add-in
// cannot be created, which onClick reports; a failure inside runAddIn has already been shown to
// the user, so that case just returns.
void CAddInHandler::startFromPage(const std::string& coClass) {
    releaseAddIn();
    ui::showBusyMessage(true, kPreparing, false, false);
    std::string problem;
    current_ = createAddIn(coClass, problem);
    if (!current_) {
        ui::hideBusyMessage(true);
        throw std::runtime_error(problem);
    }
    const dom::NodePtr target = moDoc_->getElementById("addInData");
    if (!runAddIn(target)) return;
    std::int32_t flags = 0;
    guarded("Flags", problem, [&] { flags = current_->api().flags(current_->self()); });
    // An add-in that sets neither flag counts as shown in the page, and so does one whose flags
    // call fails, because flags then stays 0. Only CORVANE_NO_PAGE on its own leaves the list
    // page's controls as they are.
    if (!(flags & (CORVANE_SHOW_IN_PAGE | CORVANE_NO_PAGE))) flags |= CORVANE_SHOW_IN_PAGE;
    if (flags & CORVANE_SHOW_IN_PAGE) {
        // Turns the list page into the add-in's page: the download button gives way to the way
        // back, the caption becomes the add-in's name, and the load problems are cleared.
        if (auto download = ui::pageElement(moDoc_, "Download")) download->style().set("display", "none");
        if (auto back = ui::pageElement(moDoc_, "BackToAddIns")) back->style().set("display", "");
        if (auto caption = ui::pageElement(moDoc_, "Caption"))
            caption->setInnerText(text(current_->api().name(current_->self())));
        if (auto box = ui::pageElement(moDoc_, "addInProblems")) box->setInnerHTML("");
    }
}

// --- Runs ---

std::string CAddInHandler::addInsComboHTML(bool homeStyle) {
    // Without an open association or any add-in there is nothing to choose, so the caller gets no
    // control at all.
    if (!core::session().assocDb || addIns_.empty()) return {};
    std::string html = homeStyle ? "<SPAN style='font-size:9pt'>Add-Ins:</SPAN><BR>" : "";
    html += std::string("<select style='background-color:rgb(170,184,161);width:") + (homeStyle ? "220px" : "170px") +
            ";font-size:" + (homeStyle ? "10pt" : "9pt") +
            "' id=AddinCombo name=AddInsCombo><option selected>( Click to select an Add-In )";
    // Values are one-based: the first add-in has value 1 and is addIns_[0]. prepareAddIn,
    // addInTitle and addInDescription expect the same numbering, which is valid only for the list
    // the combo was built from.
    for (std::size_t i = 0; i < addIns_.size(); ++i)
        html += "<option value='" + std::to_string(i + 1) + "'>" + records::escapeHtml(addIns_[i].name) + "</OPTION>";
    return html + "</select>";
}

void CAddInHandler::prepareAddIn(int number) {
    // A number outside the list, or an entry without a class, returns before releaseAddIn, so an
    // add-in already loaded stays as it was.
    if (number < 1 || number > static_cast<int>(addIns_.size())) return;
    const auto& entry = addIns_[static_cast<std::size_t>(number - 1)];
    if (entry.coClass.empty()) return;
    releaseAddIn();
    // On success this message stays up; runAddIn or showModalAddIn takes it down.
    ui::showBusyMessage(true, kPreparing, false, false);
    std::string problem;
    current_ = createAddIn(entry.coClass, problem);
    if (!current_) {
        ui::hideBusyMessage(true);
        throw corvane::Error(corvane::err::kInvalidProcedureCall, problem);
    }
}

// True when the add-in wants a window. No flags gives true, CORVANE_NO_PAGE alone gives false, and
// both flags together give true because CORVANE_SHOW_IN_PAGE wins. A failing flags call throws, as
// there is no answer to fall back on.
bool CAddInHandler::isModalAddIn() {
    if (!current_) return false;
    std::int32_t flags = 0;
    std::string problem;
    if (!guarded("Flags", problem, [&] { flags = current_->api().flags(current_->self()); }))
        throw corvane::Error(corvane::err::kInvalidProcedureCall, problem);
    return (flags & CORVANE_SHOW_IN_PAGE) || !(flags & CORVANE_NO_PAGE);
}

// Runs without a render target: a renderHTML call from such an add-in throws inside the host, and
// the add-in sees it only as lastError.
void CAddInHandler::startAddIn() { runAddIn(nullptr); }

void CAddInHandler::showModalAddIn(int number) {
    // The window's loading notice takes over from the busy message, which
    // must not be up while the window opens: the window would keep the
    // program busy after it closes.
    ui::hideBusyMessage(true);
    // The handler's modal_ points at this local object, and closeDown clears it through
    // modalWindowClosed.
    CModalAddInWindow window(*this, number);
    window.show();
}

void CAddInHandler::modalWindowClosed() {
    // Cleared before releaseAddIn, because the add-in's terminate may still call renderHTML, which
    // would otherwise reach into a window that is closing.
    modal_ = nullptr;
    hostDoc_.reset();
    releaseAddIn();
}

std::string CAddInHandler::addInTitle(int number) const {
    if (number < 1 || number > static_cast<int>(addIns_.size())) return {};
    const auto& e = addIns_[static_cast<std::size_t>(number - 1)];
    return e.name + " by " + e.author;
}

std::string CAddInHandler::addInDescription(int number) const {
    if (number < 1 || number > static_cast<int>(addIns_.size())) return {};
    return addIns_[static_cast<std::size_t>(number - 1)].description;
}

// Runs the add-in in current_ in fixed steps: read its flags, build the work database they ask
// for, then call initialize. It returns false when a step fails. Except when no add-in is loaded,
// the user has then already seen a message, so callers need not report again.
bool CAddInHandler::runAddIn(const dom::NodePtr& target) {
    if (!current_) return false;
    // Set before initialize, since the add-in may render from inside that call.
    renderTarget_ = target;
    std::int32_t flags = 0;
    std::string problem;
    if (!guarded("Flags", problem, [&] { flags = current_->api().flags(current_->self()); })) {
        ui::hideBusyMessage(true);
        ui::common().inform("Error loading add-in: " + problem);
        return false;
    }
    // Removes the database of an earlier run before workPath_ is overwritten; its path would
    // otherwise be lost and the file left behind.
    closeWorkDatabase();
    workPath_ = buildAddInWorkDatabase(flags, problem,
                                       [](const std::string& text) { ui::showBusyMessage(true, text, false, false); });
    ui::hideBusyMessage(true);
    if (workPath_.empty()) {
        // The reason goes to the debug log, not to the user.
        core::writeDebugLog("add-in work database: " + problem);
        ui::common().inform("Unable to create work data file.");
        return false;
    }
    int failed = 0;
    const CorvaneAddIn& a = current_->api();
    const bool ran = guarded("initialize", problem, [&] { failed = a.initialize(a.self, &hostApi_, kProgramVersion); });
    corvane::core::killPoint("add-in started");
    if (!ran || failed != 0) {
        // When the call itself broke off, guarded has already filled in the problem. Only a clean
        // return with a nonzero code needs a text, so a result of 3 reads "initialize returned 3".
        if (ran) problem = "initialize returned " + std::to_string(failed);
        // The add-in can put up its own wait message during initialize and then fail before
        // clearing it.
        ui::hideBusyMessage(true);
        ui::common().inform(
            "Unable to load this add-in.  An error was detected in the add-in module: " + records::escapeHtml(problem));
        // The add-in stays in current_ after this failure, so the next releaseAddIn calls its
        // terminate even though initialize did not succeed.
        return false;
    }
    return true;
}

// Ends the current run and may be called when none is active. The order matters: terminate comes
// first, while the add-in can still query its work database, then the files go, and the add-in
// itself is let go last, because its functions must not be called after that.
void CAddInHandler::releaseAddIn() {
    if (current_) {
        std::string ignored;
        guarded("terminate", ignored, [&] { current_->api().terminate(current_->self()); });
    }
    closeWorkDatabase();
    for (const auto& file : tempFiles_) {
        std::error_code ec;
        // The error_code form does not throw, so a picture that is locked or already gone does not
        // stop the rest of the cleanup.
        fs::remove(file, ec);
    }
    current_.reset();
}

std::string CAddInHandler::extractPlayerPic(std::int32_t playerID) {
    const std::string name = "playerPic_" + std::to_string(playerID) + ".jpg";
    const std::string file =
        (fs::path(core::process().homeFolder) / "html" / kPictureFolder / name).string();
    // An empty result means the player has no picture, and the add-in gets an empty string in
    // place of an image tag.
    if (records::extractPlayerPicture(playerID, file).empty()) return {};
    // Remembered so that releaseAddIn deletes it. Asking twice for the same player lists the file
    // twice, which is harmless, as the second removal finds nothing.
    tempFiles_.push_back(file);
    return "<IMG PlayerLink=1 PlayerID=" + std::to_string(playerID) + " style='cursor:hand' src='" +
           std::string(kPictureFolder) + "/" + name + "'>";
}

void CAddInHandler::closeWorkDatabase() {
    // An empty path means no database is open, so repeated calls do nothing.
    if (workPath_.empty()) return;
    removeWorkDatabase(workPath_);
    workPath_.clear();
}

void CAddInHandler::sendTag(const std::string& tag) {
    if (!current_) return;
    std::string problem;
    // The callback is optional: an add-in that leaves it null does not hear of tags. A failure is
    // thrown to the caller, so the page shows it while the modal window ignores it.
    auto* fn = current_->api().tagClicked;
    if (fn && !guarded("tagClicked", problem, [&] { fn(current_->self(), tag.c_str()); }))
        throw std::runtime_error(problem);
}

void CAddInHandler::teamSelected(const std::string& teamName) {
    if (!current_) return;
    std::string problem;
    auto* fn = current_->api().teamSelected;
    // Unlike sendTag, a failure is shown here and not thrown, so neither the page nor the modal
    // window has to handle it.
    if (fn && !guarded("teamSelected", problem, [&] { fn(current_->self(), teamName.c_str()); }))
        ui::common().inform("Add-in error:" + records::escapeHtml(problem));
}

// --- The host interface ---

void CAddInHandler::renderHTML(const std::string& html) {
    if (!renderTarget_) throw std::runtime_error("the add-in has no page to render into");
    renderTarget_->setInnerHTML(html);
    // A modal window has to find its team selector again in the new markup.
    if (modal_) modal_->addInRendered();
}

bool CAddInHandler::renderHTMLFromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in || !renderTarget_) {
        ui::common().inform("Unable to load Add-In");
        return false;
    }
    std::string all, line;
    while (std::getline(in, line)) all += line;
    renderTarget_->setInnerHTML(all);
    return true;
}

// Runs one query and passes each record to the add-in's row function. It returns 0 on success and
// 1 on failure, with the reason in lastError_. The database is opened read-only for each query, so
// add-ins cannot change it this way.
int CAddInHandler::queryWorkDatabase(const std::string& sql, CorvaneRowFn row, void* context) {
    if (workPath_.empty()) {
        lastError_ = "no work database is open";
        return 1;
    }
    try {
        dao::OpenOptions options;
        options.readOnly = true;
        auto db = dao::openDatabase(workPath_, options);
        auto rs = db->OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly);
        const int n = rs->fieldCount();
        std::vector<std::string> names, values;
        std::vector<const char*> pn, pv;
        for (int i = 0; i < n; ++i) names.push_back(rs->fieldName(i));
        // Pointers are taken only once all names are in place: while the vector grows its strings
        // may move, and short strings hold their characters inside the object, so earlier pointers
        // would dangle.
        for (const auto& s : names) pn.push_back(s.c_str());
        for (; !rs->IsEOF(); rs->MoveNext()) {
            values.clear();
            pv.clear();
            std::vector<bool> nulls;
            for (int i = 0; i < n; ++i) {
                const auto v = rs->getValue(i);
                // Nulls are noted apart from the values so the add-in can tell them from empty
                // text: a record with "Ann" and a null arrives as "Ann" and a null pointer.
                nulls.push_back(v.isNull() || v.isEmpty());
                values.push_back(nulls.back() ? std::string() : v.toText());
            }
            // Taken after the values are complete, for the same reason as the names. The next
            // record clears these strings, so the row function must copy whatever it wants to
            // keep.
            for (int i = 0; i < n; ++i) pv.push_back(nulls[static_cast<std::size_t>(i)] ? nullptr : values[static_cast<std::size_t>(i)].c_str());
            int stop = 0;
            std::string problem;
            // A null row function is allowed: the query then reads through its records and reports
            // only whether it worked. An error inside the function ends the query as failed.
            if (!guarded("row", problem, [&] { stop = row ? row(context, n, pn.data(), pv.data()) : 0; })) {
                lastError_ = problem;
                return 1;
            }
            // A nonzero answer from the add-in stops early, which still counts as success.
            if (stop) break;
        }
        rs->Close();
        db->Close();
        return 0;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return 1;
    }
}

// Offers small extra services by name, so add-ins can use them without a new entry in the host
// table. Names are matched without regard to case, and an unknown one gives the user a message and
// the add-in an empty string.
std::string CAddInHandler::callExtenderMethod(const std::string& method, const std::string& argument) {
    const std::string m = corvane::lowerAscii(method);
    // Lets an add-in learn whether it is drawing into the modal window ("1") or not ("0").
    if (m == "modalmode") return modal_ ? "1" : "0";
    // The argument is parsed as a number, and text that is no number counts as 0.
    if (m == "scalerating") return std::to_string(records::toRatingsScale(corvane::Variant(std::atof(argument.c_str()))));
    // The host's own extender methods.
    if (m == "extender_testextender") {
        ui::common().inform("argument = " + records::escapeHtml(argument));
        return {};
    }
    if (m == "extender_showparkinfo") return {};
    ui::common().inform("Unable to invoke extender method.");
    return {};
}

}  // namespace corvane::addins
