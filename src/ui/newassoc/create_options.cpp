/*
 * Fills the controls of the options dialog from the session, the new association's settings and
 * the configuration its caller has set, then keeps dependent controls in step while the user
 * edits. Most answers reach the members only when Command1 is clicked: readControls copies the
 * controls and the dialog closes. The roster size is the exception, stored at each change because
 * the tip text depends on it. Cancelling asks first, then closes without reading the controls, so
 * callers check Cancelled() before using the other values.
 */
#include "ui/newassoc/create_options.h"

#include <vector>

#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "creation/build_sequence.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/historical_db.h"
#include "league/league_structure.h"
#include "platform/base/text.h"
#include "ui/framework/page_answers.h"
#include "ui/widgets/help_view.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using namespace corvane::creation;
using namespace corvane::league;

// Keep 162 in this list: load preselects it, and numGames_ starts at the same value.
constexpr std::int32_t kGames[] = {40, 60, 81, 120, 140, 154, 162};
// Compared with the configuration's team count twice, to show the expansion row and again to
// accept its checkbox; both tests must use the same limit.
constexpr std::int32_t kFullTeams = 40;
// Joined straight onto the end of a sentence, hence the leading spaces.
constexpr const char* kRealPlayersWarning =
    "  Note!  If you are playing with real players, only use this option if you are comfortable with a mix of real "
    "and fictional players on team rosters.  Use the 35-man roster if you prefer to play with real players only.";

}  // namespace

std::string frmCreateOptions::DocName() { return core::programPath("\\html\\createoptions.html"); }

std::string frmCreateOptions::rosterTip(std::int32_t size) {
    if (size == 35) {
        return "Note: The 35 Man Roster configuration can be a good option when replaying real seasons, if you are "
               "most interested in focusing on the real players and major league results.";
    }
    // Slots are the organization size less 25, so 60 gives 35. Any size not named here falls
    // through to 45, which is right for 70 only; a new size in the list needs its own case.
    const int slots = size == 50 ? 25 : size == 55 ? 30 : size == 60 ? 35 : 45;
    return "Note: In this configuration you have " + std::to_string(slots) +
           " roster slots available across 3 levels of the minors." + kRealPlayersWarning;
}

// Configuration and LeagueName must be set before this runs, since the designated hitter choices
// and the expansion row are built from them.
void frmCreateOptions::load() {
    const bool historical = core::session().gGameStyle == kv_game_Historical;
    // No photo cache comes with this version.
    photos_ = false;
    // A historical replay defaults to the smaller roster of its time; player affinity is only for one.
    addOption("cmbNumPlayers", std::string("35 Player Organization Roster ") + (historical ? " *Default" : ""), 35);
    addOption("cmbNumPlayers", "50 Player Organization Roster", 50);
    addOption("cmbNumPlayers", "55 Player Organization Roster", 55);
    addOption("cmbNumPlayers", std::string("60 Player Organization Roster ") + (historical ? "" : "*Default"), 60);
    addOption("cmbNumPlayers", "70 Player Organization Roster", 70);
    for (const char* id : {"chkRealPlayerAffinity", "AffinityNote"}) enable(id, historical);
    selectValue("cmbNumPlayers", historical ? 35 : 60);
    // Reads the selection back from the list, so it has to follow the selectValue above.
    rosterChosen();
    // A multi-player association has no replay.
    if (core::session().gMultiplayer) {
        for (const char* id : {"ReplayRow", "ovsButton1"}) showElement(id, false);
    }
    // Closers came in around 1960, four-man rotations went out after 1979.
    addOption("cmbRotSize", "5 Man Rotations", 5);
    addOption("cmbRotSize", "4 Man Rotations", 4);
    const std::int32_t year = core::newAssociation().gStartYear ? core::newAssociation().gStartYear : 0;
    // Year 0 means no start year and gets the modern defaults, a closer and five starters. The two
    // limits overlap: 1965 gives a closer with a 4 man rotation, 1950 no closer with 4, and 1985 a
    // closer with 5.
    closer_ = year == 0 || year >= 1960;
    rotation_ = year != 0 && year <= 1979 ? 4 : 5;
    if (auto box = pageElement(doc_, "chkCloser")) box->setChecked(closer_);
    selectValue("cmbRotSize", rotation_);
    for (const std::int32_t games : kGames) addOption("cmbNumGames", std::to_string(games), games);
    selectValue("cmbNumGames", 162);
    const std::int32_t leagues = league::getNumLeagues(Configuration);
    addOption("cmbDH", "Do NOT use Designated Hitter", dh_None);
    if (leagues > 1) {
        addOption("cmbDH", "DH For " + LeagueName[0] + " only.", dh_League_1);
        addOption("cmbDH", "DH For " + LeagueName[1] + " only.", dh_League_2);
        addOption("cmbDH", "DH For Both Leagues", dh_Both);
    } else {
        // With a single league, dh_League_1 stands for the whole association.
        addOption("cmbDH", "Use Designated Hitter", dh_League_1);
    }
    selectValue("cmbDH", dh_None);
    // Real players come from the historical database: a replay takes those
    // of its season; another association may be seeded with any season's.
    std::vector<int> seasons;
    if (historical) {
        seasons.push_back(core::newAssociation().gReplaySeasonYear);
    } else if (const auto hist = corvane::historical::openHomeHistoricalDatabase(corvane::ui::pageAnswers())) {
        // A failed read leaves the list empty, which is handled like having no database: the real
        // players option is disabled and RealNote is shown.
        try {
            seasons = corvane::historical::historicalSeasons(*hist, 1900);
        } catch (const std::exception&) {
        }
    }
    for (const int season : seasons) addOption("cmbRealYear", std::to_string(season), season);
    if (auto list = el("cmbRealYear"); list && !seasons.empty()) list->setSelectedIndex(0);
    if (historical) {
        if (auto real = pageElement(doc_, "Option1_1")) real->setChecked(true);
        if (auto fictional = pageElement(doc_, "Option1_0")) fictional->setChecked(false);
        enable("Option1_0", false);
    }
    // In a replay this option stays checked but disabled, which together with the disabled
    // fictional option locks the choice.
    enable("Option1_1", !seasons.empty() && !historical);
    showElement("RealNote", seasons.empty());
    // Depends on the final state of Option1_1, so it comes after the replay has checked it.
    realPlayersChosen();
    // The schedule's games may be set only through a custom schedule, which a major-league layout does not offer.
    enable("chkCustomSchedule", Configuration != ac_MajorLeagueCompatible);
    enable("cmbNumGames", false);
    // A sandbox association does not choose how its players are made.
    if (core::newAssociation().gSandbox) {
        // Must stay below the enabling of Option1_1 above, which would otherwise switch it back
        // on.
        for (const char* id : {"Option1_0", "Option1_1", "GenerationHead"}) enable(id, false);
    }
    // Expansion only while the configuration has room for more teams.
    showElement("ExpansionRow", league::countTeamsInConfiguration(Configuration) < kFullTeams);
}

void frmCreateOptions::realPlayersChosen() {
    const bool real = isChecked("Option1_1");
    enable("cmbRealYear", real && core::session().gGameStyle != kv_game_Historical);
    enable("chkAppendYear", real);
}

// A size of 35 means no minor leagues are simulated; RosterSize() relies on that flag and returns
// 35 whenever it is off.
void frmCreateOptions::rosterChosen() {
    rosterSize_ = selectedValue("cmbNumPlayers");
    simMinors_ = rosterSize_ != 35;
    setText("lblTipGeneral", rosterTip(rosterSize_));
}

void frmCreateOptions::readControls() {
    dhConfig_ = selectedValue("cmbDH");
    customSchedule_ = isChecked("chkCustomSchedule");
    numGames_ = selectedValue("cmbNumGames");
    // The multiplayer test is repeated here so that the hidden row cannot contribute a value.
    replayMode_ = isChecked("chkReplayMode") && !core::session().gMultiplayer;
    injuries_ = isChecked("chkInjuries");
    trades_ = isChecked("Check1");
    expansion_ = isChecked("chkExpansion") && league::countTeamsInConfiguration(Configuration) < kFullTeams;
    affinity_ = isChecked("chkRealPlayerAffinity");
    photos_ = isChecked("chkPhotos");
    closer_ = isChecked("chkCloser");
    rotation_ = selectedValue("cmbRotSize");
    appendYear_ = isChecked("chkAppendYear");
    fictional_ = !isChecked("Option1_1");
    // Year 0 goes with fictional players, whatever season the list shows.
    realYear_ = fictional_ ? 0 : selectedValue("cmbRealYear");
}

void frmCreateOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    // Ids are lowered before comparing, so the literals below must be written in lower case.
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (e.type == "change") {
        if (id == "cmbnumplayers") {
            rosterChosen();
        } else if (id == "option1_0" || id == "option1_1") {
            // The two options are kept exclusive by hand: checking one clears the other.
            if (auto other = el(id == "option1_0" ? "Option1_1" : "Option1_0"); other && e.srcElement->checked())
                other->setChecked(false);
            realPlayersChosen();
        } else if (id == "chkcustomschedule") {
            enable("cmbNumGames", isChecked("chkCustomSchedule"));
        } else if (id == "chkreplaymode" && isChecked("chkReplayMode")) {
            // Turning replay mode on clears the trades box once; turning it off does not restore
            // it.
            if (auto trades = pageElement(doc_, "Check1")) trades->setChecked(false);
        }
        return;
    }
    if (e.type != "click" || e.srcElement->disabled()) return;
    if (id == "command1") {
        readControls();
        close();
    } else if (id == "command5") {
        cancel();
    } else if (id == "ovsbutton1") {
        showHelp("help_replay.html", "Understanding Continuous Replay Mode");
    }
}

void frmCreateOptions::cancel() {
    if (ui::common().confirm("Are you sure you want to cancel?") != core::kConfirmYes) return;
    // Set before closing, so the flag is already in place when the caller looks at the closed
    // dialog.
    cancelled_ = true;
    close();
}

}  // namespace corvane::ui
