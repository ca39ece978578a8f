/*
 * Runs the dialog that turns the template work file into a finished association. Loading opens the
 * work database, fills the page from it and keeps it open; Continue checks the choices, writes
 * them into that database, closes it and copies the file to its final name. The open database is
 * the shared state: once it is gone, Continue does nothing. The caller learns the outcome from the
 * cancelled flag and the new file's path, which is set only after the copy succeeded.
 */
#include "ui/newassoc/template_options.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include "core/app_loop.h"
#include "core/association.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "creation/template_work.h"
#include "platform/base/text.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

// kTemplateNameRule tells the user the same limit, so the two must change together.
constexpr std::size_t kMaxNameLength = 50;

// The name check and the final copy both build their path here, so the file tested is the file
// written.
std::string kvaFile(const std::string& name) { return core::homePath("\\kva\\" + name + ".kva"); }

// Refusing slashes, backslashes and dots keeps the name a single file name inside the kva folder.
// An empty name passes, so proceed rejects that case beforehand. The loop reads unsigned char
// because isalnum is undefined for negative values.
bool validName(const std::string& name) {
    if (name.size() > kMaxNameLength) return false;
    for (const unsigned char c : name) {
        if (!(std::isalnum(c) || c == ' ' || c == '_')) return false;
    }
    return true;
}

bool hasRow(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    const bool any = !rs->IsEOF();
    rs->Close();
    return any;
}

}  // namespace

// The work file shares the folder of the associations, so while it exists proceed refuses the name
// "template_interim" as taken.
std::string templateWorkFile() { return core::homePath("\\kva\\template_interim.kva"); }

frmUseTemplateOptions::~frmUseTemplateOptions() { closeWork(); }

std::string frmUseTemplateOptions::DocName() { return core::programPath("\\html\\usetemplateoptions.html"); }

// May be called repeatedly: after the first call work_ is null and nothing happens. Errors from
// Close are swallowed because the destructor calls this too, and the pointer is dropped even then.
void frmUseTemplateOptions::closeWork() {
    if (!work_) return;
    try {
        work_->Close();
    } catch (const std::exception&) {
    }
    work_.reset();
}

void frmUseTemplateOptions::load() {
    ui::hideBusyMessage(true);
    try {
        work_ = creation::openTemplateWork(templateWorkFile());
        // Team 0 stands for no human team; proceed asks for confirmation when it is still
        // selected.
        addOption("cboTeams", "< Select a Team >", 0);
        auto teams = work_->OpenRecordset("SELECT TeamID, TeamName FROM Team", dao::dbOpenSnapshot);
        for (; !teams->IsEOF(); teams->MoveNext()) {
            addOption("cboTeams", teams->get("TeamName").toText(), teams->get("TeamID").toLong());
        }
        teams->Close();
        if (auto list = pageElement(doc_, "cboTeams")) list->setSelectedIndex(0);
        // Only a row with the value 1 forbids a new player pool; a missing row or another value
        // allows it.
        newPoolAllowed_ =
            !hasRow(*work_, "SELECT * FROM MiscData WHERE UniqueKey = 'mbForceUseExisting' AND DataValueLong = 1");
        std::string info = kNoTemplateInfo;
        auto memo = work_->OpenRecordset(
            "SELECT DataValueMemo FROM MiscData WHERE UniqueKey = 'mdTemplateDatabaseDescription'", dao::dbOpenSnapshot);
        // The default text stays when the row is missing or its memo is null.
        if (!memo->IsEOF() && !memo->getValue(0).isNull()) info = memo->getValue(0).toText();
        memo->Close();
        setText("lblAdditionalInfo", info);
        auto world = work_->OpenRecordset("SELECT WorldName FROM World", dao::dbOpenSnapshot);
        const std::string w = world->IsEOF() ? std::string() : world->get("WorldName").toText();
        world->Close();
        std::string suggestion = w;
        // The number is added to the world's name, not to the last attempt: if "Majors" and
        // "Majors_1" exist, the box offers "Majors_2".
        for (int n = 1; corvane::os::exists(kvaFile(suggestion)); ++n) suggestion = w + "_" + std::to_string(n);
        if (auto box = pageElement(doc_, "txtAssociationName")) box->setValue(suggestion);
    } catch (const std::exception& e) {
        closeWork();
        ui::common().inform(std::string("The template could not be opened: ") + records::escapeHtml(e.what()),
                                    true);
        cancelled_ = true;
        // Closed once the window is up: it is still being shown.
        core::appLoop().post([this] { close(); });
        return;
    }
    enable("optPool0", newPoolAllowed_);
    // With the new pool barred, the other option is checked here so that the disabled one is not
    // left as the choice.
    if (!newPoolAllowed_) {
        if (auto o = pageElement(doc_, "optPool1")) o->setChecked(true);
    }
}

void frmUseTemplateOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (e.type == "change" && (id == "optpool0" || id == "optpool1")) {
        // The browser reports the option chosen; the other goes off.
        if (auto other = el(id == "optpool0" ? "optPool1" : "optPool0"); other && e.srcElement->checked())
            other->setChecked(false);
        return;
    }
    if (e.type != "click" || e.srcElement->disabled()) return;
    if (id == "cmdcontinue") {
        proceed();
    } else if (id == "cmdcancel") {
        cancelled_ = true;
        closeWork();
        close();
    }
}

// The early returns leave the window and the work database open, so the user can correct the input
// and press Continue again.
void frmUseTemplateOptions::proceed() {
    if (!work_) return;
    const std::int32_t team = selectedValue("cboTeams");
    if (team == 0 && ui::common().confirm(kAllComputerTeams) != core::kConfirmYes) return;
    auto box = el("txtAssociationName");
    const std::string name = corvane::trimWhitespace(box ? box->value() : std::string());
    if (name.empty()) return;
    if (!validName(name)) {
        ui::common().inform(kTemplateNameRule, false);
        if (box) box->focus();
        return;
    }
    if (corvane::os::exists(kvaFile(name))) {
        ui::common().inform("There is already an association named <b>" + records::escapeHtml(name) +
                                        "</b>.  Please enter a unique name for this association.",
                                    false);
        return;
    }
    showElement("picWait", true);
    // The permission is tested again beside the page's state, so a checked but barred option does
    // not count.
    const bool newPool = newPoolAllowed_ && isChecked("optPool0");
    const std::string target = kvaFile(name);
    try {
        creation::finishTemplateWork(*work_, name, team, newPool);
        // The database is closed before copying, so the file is not copied while this dialog still
        // holds it open.
        closeWork();
        corvane::os::copyFile(templateWorkFile(), target);
    } catch (const std::exception& e) {
        std::error_code ignored;
        // The name check found no file at this path, so what is removed is this attempt's partial
        // copy. The error_code form keeps a missing file from throwing inside the handler.
        std::filesystem::remove(target, ignored);
        showElement("picWait", false);
        ui::common().inform("The association could not be created from the template: " +
                                        records::escapeHtml(e.what()),
                                    true);
        // After a failed copy work_ is already closed and another Continue would do nothing, so
        // the dialog ends as cancelled.
        cancelled_ = true;
        close();
        return;
    }
    newFile_ = target;
    close();
}

}  // namespace corvane::ui
