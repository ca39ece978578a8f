/*
 * Saves the open association as a reusable template and asks the user to describe it.
 * saveAsTemplate() asks its questions first, then closes the association, copies its file to a
 * work name and opens it again before the description dialog appears. The dialog starts with a
 * text built from the world's settings and hands the result back in Description, which is written
 * into the copy before the copy takes its final name. Errors along the way are gathered in one
 * text, which decides between clean-up with a message and success.
 */
#include "ui/home/save_template.h"

#include <string>

#include "core/app_context.h"
#include "creation/template_mark.h"
#include "core/association.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;

// The template's description column holds this many characters.
constexpr std::size_t kDescriptionLength = 255;

// The hook is looked up at each copy, so one set at any time before the save takes effect. A
// failure has to arrive as an exception, since nothing is returned.
void copyClosedFile(const fs::path& from, const fs::path& to) {
    if (auto& hook = templateCopyHook()) {
        hook(from, to);
    } else {
        os::copyFile(from, to);
    }
}

}  // namespace

fs::path userTemplateFolder() { return fs::path(core::homePath("\\kva_template")); }

// Returns a reference, so callers install or clear the hook by assigning to the result. The value
// is kept per context and is not shared by the whole process.
std::function<void(const fs::path&, const fs::path&)>& templateCopyHook() {
    struct Hook {
        std::function<void(const fs::path&, const fs::path&)> hook;
    };
    return core::perContext<Hook>().hook;
}

// With 2 leagues, 6 divisions, 14 teams, real players and the year 1995 this gives "2 Leagues, 6
// Divisions, 14 Teams, 1995 Real Players". Without real players the year is left out.
std::string defaultTemplateDescription() {
    auto& w = core::worldInfo();
    return std::to_string(w.getLong(core::winNumLeagues)) + " Leagues, " +
           std::to_string(w.getLong(core::winNumDivisions)) + " Divisions, " +
           std::to_string(w.getLong(core::winNumTeamsInLeague)) + " Teams, " +
           (w.getBool(core::winRealPlayers) ? std::to_string(w.getLong(core::winCurrentYear)) + " Real Players"
                                            : std::string("Fictional Players"));
}

std::string frmTemplateDesc::DocName() { return core::programPath("\\html\\templatedesc.html"); }

void frmTemplateDesc::load() {
    if (auto box = pageElement(doc_, "txtDescription")) {
        box->setValue(Description);
        box->focus();
    }
}

void frmTemplateDesc::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "cmdOK") {
        // Blanks are trimmed before the cut, so leading ones do not use up any of the 255
        // characters. A page without the box gives an empty description.
        Description = corvane::trimWhitespace(el("txtDescription") ? el("txtDescription")->value() : std::string());
        Description = corvane::firstCharacters(Description, kDescriptionLength);
        close();
    }
}

bool saveAsTemplate() {
    auto& common = ui::common();
    const fs::path folder = userTemplateFolder();
    try {
        os::createFolders(folder);
    } catch (const std::exception&) {
        // Reported by the copy below, which needs the folder.
    }
    if (common.confirm(kSaveTemplatePrompt) != core::kConfirmYes) return true;
    const fs::path source = core::session().currentAssociationFile;
    const std::string name = source.filename().string();
    const fs::path target = folder / name;
    // The message is HTML, so the file name is escaped before it goes in. Both questions come
    // before the association is closed, so declining leaves it open and untouched.
    if (os::exists(target) &&
        common.confirm("There is already a template named " + records::escapeHtml(name) +
                       ".<br><br>If you continue, you will overwrite the existing template.<br><br>Are you sure you "
                       "want to continue?") != core::kConfirmYes) {
        return false;
    }
    ui::showBusyMessage(true, "Saving template.  Please wait...", false, false);
    // The copy is made, marked and described under a work name; only a
    // finished template replaces the one there.
    const fs::path work = folder / (name + ".saving");
    // Empty means that all steps so far have worked. A failed copy keeps its own message even if
    // reopening fails too, and either failure skips the dialog and the marking.
    std::string failure;
    // Read while the association is still open, because opening it again below needs the team.
    const std::int32_t human = core::getHumanTeamID();
    core::closeAssociation();
    try {
        copyClosedFile(source, work);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    // Open again whatever the copy did.
    const bool reopened =
        core::openAssociation(source.string(), false, human, false, corvane::ui::pageAnswers());
    if (failure.empty() && !reopened) failure = "the association could not be opened again";
    if (failure.empty()) {
        try {
            frmTemplateDesc dialog;
            dialog.Description = defaultTemplateDescription();
            // The busy box would cover the dialog.
            ui::hideBusyMessage(true);
            // Description is read after show() returns and then holds either the default set above
            // or the text stored by OK.
            dialog.show();
            ui::showBusyMessage(true, "Saving template.  Please wait...", false, false);
            creation::markTemplate(work, dialog.Description);
            os::renameFile(work, target);
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }
    if (!failure.empty()) {
        // The work file may not exist if the copy failed early. An error in deleting it is
        // swallowed so that the user still gets the first failure.
        try {
            os::deleteFile(work);
        } catch (const std::exception&) {
        }
    }
    ui::hideBusyMessage(true);
    if (!failure.empty()) {
        common.inform("Unable to save the template (" + records::escapeHtml(failure) + ").", false);
        return false;
    }
    return true;
}

}  // namespace corvane::ui
