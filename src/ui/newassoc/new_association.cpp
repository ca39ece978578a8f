/*
 * Takes a new association from its request to its first page, with a user at the dialogs or
 * unattended from the command line. newAssociationPage() gathers the choices from the switches or
 * the first dialog, copies some to the application's shared state and returns the page that builds
 * from them. Templates return no page, as their file is already finished. The unattended entry
 * points and the opening of a finished template post their work to the application loop. An
 * unattended run never builds over an existing association file; it opens it or ends with a
 * message.
 */
#include "ui/newassoc/new_association.h"

#include <charconv>
#include <memory>

#include "core/app_loop.h"
#include "core/association.h"
#include "core/engine_settings.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/unattended_session.h"
#include "core/win_api.h"
#include "league/league_structure.h"
#include "platform/base/text.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/load_dialog.h"
#include "ui/framework/main_helpers.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/page_host.h"
#include "ui/newassoc/create_assn_page.h"
#include "ui/newassoc/init_options.h"

namespace corvane::ui {
namespace {

using namespace corvane::creation;
using namespace corvane::league;

// The configuration of "/AUTO_<n>" when n names none.
constexpr std::int32_t kDefaultAutoConfiguration = ac_30Teams_2Leagues_3Div_5PerDiv;
constexpr const char* kAutoAssociationName = "Auto Association";

// The file "/AUTO_<n>" builds, when it is there.
std::string existingAutoAssociation() {
    // Starting and resuming both ask here, so they agree on which file counts as the automatic
    // association. An empty result means there is none.
    const std::string file = associationTargetFile(kAutoAssociationName);
    return !file.empty() && core::fileExists(file) ? file : std::string();
}

void openTemplateAssociation(const std::string& file) {
    // If the file is not opened, no hand-over is posted and the current page stays.
    if (!openChosenAssociationFile(file)) return;
    // Handed over once the page request that showed the dialogs has ended.
    core::appLoop().post([] { handOverNewAssociation(); });
}

}  // namespace

HandlerPtr newAssociationPage() {
    NewAssociationStart start;
    auto& c = start.choices;
    // Both flags are needed to skip the dialog. An unattended run that resumes has autoCreateRun
    // set only when it must build after all.
    if (core::simulation().unattendedAutoPlay && core::simulation().autoCreateRun) {
        start.unattended = true;
        start.fromSwitch = true;
        c.gameStyle = kv_game_Classic;
        // A configuration without teams is taken as unknown, and the default replaces it.
        c.configuration = league::countTeamsInConfiguration(core::simulation().gAutoAssnConfig) > 0
                              ? core::simulation().gAutoAssnConfig
                              : kDefaultAutoConfiguration;
        c.name = kAutoAssociationName;
        c.startYear = core::simulation().autoStartYear;
        // "/NUMGAMES=<n>" shortens its schedule.
        const std::string upper = corvane::upperAscii(core::process().commandLine);
        // The search runs on an upper-cased copy, so the switch may be typed in either case; 10 is
        // the length of "/NUMGAMES=". "/numgames=60" gives 60. Text that does not start with a
        // number leaves 0, and the schedule is not customised.
        if (const auto at = upper.find("/NUMGAMES="); at != std::string::npos) {
            std::int32_t games = 0;
            const char* first = upper.data() + at + 10;
            std::from_chars(first, upper.data() + upper.size(), games);
            if (games > 0) {
                c.customSchedule = true;
                c.numGames = games;
            }
        }
    } else {
        frmInitAssnCreateOptions dialog;
        dialog.show();
        if (dialog.Cancelled()) return nullptr;
        if (dialog.GameStyle() == kv_game_PreBuiltTemplate) {
            // Finished by the template options: no page, the file is opened.
            openTemplateAssociation(dialog.TemplateAssociationFile());
            return nullptr;
        }
        c.gameStyle = dialog.GameStyle();
        c.startYear = dialog.StartYear();
        c.useFinances = dialog.UseFinances();
        c.moneyScalePercent = dialog.MoneyScale();
        c.ratingsScale = dialog.RatingsScale();
        c.sandbox = dialog.SandboxMode();
        c.multiplayer = dialog.Multiplayer();
        c.commissionerPassword = dialog.CommissionerPassword();
        c.engineFile = dialog.EngineFile();
        c.quickMarketSize = dialog.QuickMarketSize();
        if (c.gameStyle == kv_game_Historical) {
            // The replay plays the chosen season with its real players.
            c.seedYear = dialog.HistoricalYear();
            // The replay starts in the season it takes its players from, so the start year is
            // replaced by the chosen season, not taken from the text box.
            c.startYear = c.seedYear;
            c.fictionalPlayers = false;
        }
        if (c.gameStyle == kv_game_QuickStart) {
            // A quick start asks nothing further, so its build runs unattended although a user is
            // there. fromSwitch is set only in the command line branch, which keeps the two cases
            // distinct.
            start.quickStart = true;
            start.unattended = true;
            c.configuration = dialog.QuickStartConfiguration();
            c.name = dialog.QuickAssociationName();
        }
    }
    // The creation settings the page reads.
    core::session().gGameStyle = c.gameStyle;
    core::newAssociation().gStartYear = c.startYear;
    core::newAssociation().gSandbox = c.sandbox;
    core::session().gMultiplayer = c.multiplayer;
    core::newAssociation().gUseFinances = c.useFinances;
    return std::make_shared<CCreateAssnHTMLHandler>(std::move(start));
}

void registerNewAssociationPages(CPageHost& host) { host.registerPage(kPageCreateAssn, newAssociationPage); }

void handOverNewAssociation() {
    auto* pages = mainPages();
    auto& window = corvane::ui::mainWindow();
    if (!pages || !window) return;
    if (pages->hasPage(kPageMainMenu)) {
        window->SetActiveHandlerByIndex(kPageMainMenu, corvane::Variant());
    } else {
        window->SetActiveHandlerByIndex(kPageTitleMenu, corvane::Variant(true));
    }
}

void startUnattendedCreation() {
    core::appLoop().post([] {
        // An association file is replaced only by the user's own confirmed choice.
        if (const std::string file = existingAutoAssociation(); !file.empty()) {
            endUnattendedRun("unattended auto play builds no association over " + file +
                                 ": that file is left as it is (resume it with --autoresume, or move it away)",
                             core::kExitStartupRefused);
            return;
        }
        // Asking for this page leads to newAssociationPage(), which reads the same run flags and
        // so shows no dialog.
        if (auto& window = corvane::ui::mainWindow()) window->SetActiveHandlerByIndex(kPageCreateAssn, corvane::Variant());
    });
}

void resumeUnattendedPlay() {
    core::appLoop().post([] {
        std::string last = ui::lastAssociationFile();
        // Killed between its build and its first opening: the association is there, unnamed in the settings.
        if ((last.empty() || !core::fileExists(last)) && core::simulation().gAutoAssnConfig > 0) {
            if (const std::string file = existingAutoAssociation(); !file.empty()) last = file;
        }
        if (!last.empty() && core::fileExists(last)) {
            core::session().userOpenFlag = true;
            std::string cause;
            bool opened = false;
            try {
                // A true result alone is not enough: the database must be there and the
                // association must not be marked as reopened. Anything else counts as a failure,
                // with or without an exception.
                opened = core::openAssociation(last, false, 0, false, corvane::ui::pageAnswers()) &&
                         core::session().assocDb && !core::login().associationReopened;
            } catch (const std::exception& e) {
                cause = ": " + std::string(e.what());
            }
            if (opened) {
                core::reportUnattendedProgress("resumed");
                // The home page goes on by the season state.
                if (auto& window = corvane::ui::mainWindow())
                    window->SetActiveHandlerByIndex(kPageMainMenu, corvane::Variant());
                return;
            }
            try {
                // A failed opening can leave the database open, so it is closed before the run
                // ends.
                if (core::session().assocDb) core::closeAssociation();
            } catch (const std::exception&) {
                // The run ends either way.
            }
            // Never built anew over it: the file is the user's to mend or remove.
            const std::string why = cause.empty() && core::login().loginCancelled
                                        ? " is played online: its opening asks for a login, which nobody is there "
                                          "to give (its commissioner plays it unattended from its schedule page)"
                                        : " cannot be opened" + cause;
            endUnattendedRun("unattended auto play cannot resume: the association " + last + why +
                                 "; the file is left as it is",
                             core::kExitStartupRefused);
            return;
        }
        if (core::simulation().gAutoAssnConfig > 0) {
            // Killed before its association was made: the creation starts again.
            core::simulation().autoCreateRun = true;
            startUnattendedCreation();
            return;
        }
        // Having nothing to resume is not treated as an error, so the run ends with the normal
        // exit code.
        endUnattendedRun("unattended auto play cannot resume: there is no association to resume", core::kExitOk);
    });
}

}  // namespace corvane::ui
