/*
 * Replaces the association's schedule from one of three kinds of file, and can write the current
 * schedule out as a definition file. The two windows and the definition commands pick a path,
 * check it, pass it to the readers of historical/import and tell the user how it went.
 * frmRetrosheet keeps no state of its own, so the home page's offer runs its static check and
 * import without opening the window. frmImportOOTP keeps the accepted path and the start date
 * between chooseFile and importSchedule, and an empty path there means that no file has been
 * taken. Message texts are shown as markup, so words that come from a file go through told or
 * tellRefusal, which escape them.
 */
#include "ui/import/schedule_windows.h"

#include <algorithm>
#include <filesystem>

#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/app_loop.h"
#include "ui/framework/window_helpers.h"
#include "core/world_info.h"
#include "core/assoc_data.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/import/schedule_files.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/code_texts.h"
#include "records/html_escape.h"
#include "records/schedule_facts.h"
#include "core/speech_news.h"
#include "core/unattended_session.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/common_dialog.h"
#include "ui/framework/file_dialog.h"
#include "ui/framework/page_answers.h"
#include "ui/framework/view_openers.h"

namespace corvane::historical {
namespace {

namespace fs = std::filesystem;
using corvane::core::Date;
using corvane::os::fileFault;

// The empty first entry lets a month's number serve as its index: 3 gives March.
constexpr const char* kMonthNames[] = {"", "January", "February", "March", "April"};
constexpr std::int32_t kMarch = 3;
constexpr std::int32_t kApril = 4;

void inform(const std::string& text) { ui::common().inform(text, false); }
// A file refused: an unattended run shows no message, so its progress lines
// say it.
void tellRefusal(const std::string& text) {
    core::reportUnattendedProgress(text);
    // The progress line gets the plain text and the message the escaped one. Callers therefore
    // pass unescaped text: a text from told would be escaped twice.
    inform(records::escapeHtml(text));
}
// The messages are markup: what a file says shows as text.
std::string told(const std::string& path, const std::string& why) { return records::escapeHtml(fileFault(path, why)); }
corvane::core::CWorldInfo& world() { return core::worldInfo(); }

// The folder the user keeps downloaded schedules in, made on first use.
std::string retrosheetFolder() {
    const std::string folder = core::homePath("\\mods\\retrosheet");
    std::error_code ec;
    // The error_code form does not throw when the folder cannot be made, and a folder that exists
    // already is no error. The path is returned in either case.
    fs::create_directories(folder, ec);
    return folder;
}

}  // namespace

// ---- Retrosheet ----

std::string frmRetrosheet::DocName() { return core::programPath("\\html\\retrosheet.html"); }

// Label2 is the progress note; checkAndImport shows it once the import is confirmed.
void frmRetrosheet::load() { showElement("Label2", false); }

void frmRetrosheet::onEvent(dom::Event& e) {
    if (e.type != "click" || !e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (id == "Command3") Command3_Click();
    else if (id == "Command2" || id == "CloseBox") close();
}

// Returns the end of a sentence, in lower case, because fileFault puts the file's name and "was
// refused:" before it. A ScheduleFileError becomes such a reason too; other exceptions pass to the
// caller.
std::string frmRetrosheet::teamCountsFault(const std::string& path) {
    try {
        return retrosheetTeamCountsMatch(path) ? std::string() : "its clubs and leagues are not as many as the association's.";
    } catch (const ScheduleFileError& e) {
        return e.what();
    }
}

// Returns true only when importRetrosheetSchedule came back without throwing. The failures are
// sorted by three values: outdated, done and why.
bool frmRetrosheet::importSchedule(const std::string& path, bool busy) {
    // Nobody watches an unattended run, and its page steps are queued: a
    // yield here would run them inside the home page's load.
    const bool showBusy = busy && !core::simulation().unattendedAutoPlay;
    if (showBusy) {
        ui::unlockWindowUpdates(false);
        core::pumpMessages();
        ui::showBusyMessage(true, "Generating Schedule, Please Wait...");
    }
    bool done = false;
    bool outdated = false;
    std::string why;
    try {
        auto hist = openHomeHistoricalDatabase(corvane::ui::pageAnswers());
        // A missing database leaves outdated false and why empty, and that pair selects the "holds
        // no historical database" text below.
        outdated = hist && !hasRetrosheetCodes(*hist);
        if (hist && !outdated) {
            importRetrosheetSchedule(*hist, path);
            done = true;
        }
    } catch (const std::exception& e) {
        // Told below, after the rollback.
        why = e.what();
    }
    // Exceptions were caught above, so the busy text is taken down after a failure as well, and
    // before a message appears.
    if (showBusy) ui::hideBusyMessage(true);
    // Must be tested before done: an outdated database also leaves done false with an empty why,
    // and would otherwise be told as a missing one.
    if (outdated) {
        tellRefusal(std::string(kUnableToImportSchedule) +
                    "  The historical database was made before it carried the clubs' Retrosheet codes: start the "
                    "program once with --databank and the folder of the databank's files to make it again.");
    } else if (!done) {
        tellRefusal(std::string(kUnableToImportSchedule) + "  " +
                    (why.empty() ? std::string("The home folder holds no historical database to read the clubs from.")
                                 : fileFault(path, why)));
    } else if (!busy) {
        // With busy set, success stays silent; the window's own import passes false and gets this
        // closing message.
        inform(std::to_string(world().getLong(core::winCurrentYear)) + " Schedule Import Complete.");
    }
    return done;
}

void frmRetrosheet::Command3_Click() {
    ui::CFileDialog files;
    files.DialogTitle = "Select Retrosheet Schedule File";
    files.Filter = "Retrosheet Schedule Files (*.TXT)|*.TXT";
    files.DefaultExt = "TXT";
    const std::string path = files.showOpen(ui::commonDialog1(), retrosheetFolder(), true);
    if (!path.empty()) checkAndImport(path);
}

// Runs its checks in order: the season in the name, the team structure, the counts in the file,
// then the user's consent. Each refusal returns with the window open and the schedule untouched,
// so another file can be tried.
void frmRetrosheet::checkAndImport(const std::string& path) {
    const std::string notCompatible = "This file does not appear to be compatible with your association.  ";
    // The season comes from the file's name; its teams must be laid out as the association's are.
    const std::int32_t fileYear = retrosheetFileYear(path);
    // Zero means the name gives no usable season. With the range 1871 to 2020, 1870SKED.TXT,
    // 2021SKED.TXT and SKED.TXT are refused here.
    if (fileYear == 0) {
        inform(notCompatible + told(path, "its name does not begin with a season from " +
                                              std::to_string(kFirstRetrosheetYear) + " to " +
                                              std::to_string(kLastRetrosheetYear) + " (such as 2019SKED.TXT)."));
        return;
    }
    std::shared_ptr<dao::Database> hist;
    try {
        hist = openHomeHistoricalDatabase(corvane::ui::pageAnswers());
    } catch (const std::exception&) {
        // A database that cannot be opened is treated like one that is not there:
        // sameTeamStructure gets a null pointer in both cases.
        hist.reset();
    }
    if (!sameTeamStructure(hist.get(), fileYear, world().getLong(core::winCurrentYear))) {
        inform(notCompatible + "Retrosheet schedule configuration or team configuration do not match your association  "
                               "(They must match EXACTLY).");
        return;
    }
    if (const std::string why = teamCountsFault(path); !why.empty()) {
        inform("This schedule file does not appear to be compatible with the currently loaded association.  Verify that "
               "the number of teams and leagues match.  " + told(path, why));
        return;
    }
    if (ui::common().confirm("Congratulations, this " + std::to_string(fileYear) +
                                     " MLB Retrosheet schedule appears to be compatible with your association!  Would "
                                     "you like to import this schedule?") != core::kConfirmYes) {
        return;
    }
    // The buttons make way for the progress note while the schedule is read.
    showElement("Command3", false);
    showElement("Command2", false);
    showElement("Label2", true);
    // Gives the page a turn to show the note before the import occupies the thread.
    core::pumpMessages();
    importSchedule(path, false);
    // The result is not looked at: importSchedule has told success or failure itself, and the
    // window closes after both.
    close();
}

// ---- The other game's schedules ----

std::string frmImportOOTP::DocName() { return core::programPath("\\html\\importootp.html"); }

std::int32_t frmImportOOTP::year() const { return world().getLong(core::winCurrentYear); }

void frmImportOOTP::load() {
    setText("lblCorvaneConfig", records::getLeagueStructureName(world().getLong(core::winAssnConfig)));
    for (std::int32_t m : {kMarch, kApril}) addOption("cboMonth", kMonthNames[m], m);
    selectValue("cboMonth", kMarch);
    // Must come before fillDays, which replaces the "n/a" written here with the real start date.
    resetSelection();
    // The window opens with March's last Sunday shown, greyed until a file is chosen.
    fillDays();
}

// Rebuilds the day list for the chosen month and selects its last Sunday. For March 2005 it offers
// 1 to 31 and selects 27; a change to April offers 1 to 30 and selects 24.
void frmImportOOTP::fillDays() {
    const std::int32_t month = selectedValue("cboMonth");
    auto days = el("cboDays");
    if (!days || month == 0) return;
    // Without this, the new month's days would be added after the old ones.
    days->setInnerHTML("");
    for (std::int32_t d = 1; d <= Date::daysInMonth(year(), month); ++d) addOption("cboDays", std::to_string(d), d);
    selectValue("cboDays", lastSundayOfMonth(year(), month));
    updateStartDate();
}

void frmImportOOTP::updateStartDate() {
    const std::int32_t month = selectedValue("cboMonth");
    const std::int32_t day = selectedValue("cboDays");
    // A month or day of zero leaves start_ and its label as they were.
    if (month == 0 || day == 0) return;
    start_ = Date{year(), month, day};
    setText("lblStartDateTrans", "Season starts on " + core::longDateText(start_));
}

void frmImportOOTP::enableChoice(bool on) {
    for (const char* id : {"fStartDay", "Command2_0", "cboMonth", "cboDays", "lblStartDateTrans"}) enable(id, on);
    showElement("lblCompat", on);
}

// Returns to the no-file state. start_ keeps its last date, which does no harm because
// importSchedule does nothing while path_ is empty.
void frmImportOOTP::resetSelection() {
    path_.clear();
    setText("lblCurFile", "(No file selected.  Please click 'Open OOTP schedule file' to continue)");
    setText("lblNumOOTPTeams", "");
    enableChoice(false);
    setText("lblStartDateTrans", "n/a");
}

void frmImportOOTP::Command1_Click() {
    ui::CFileDialog files;
    files.DialogTitle = "Select OOTP Schedule File";
    files.Filter = "OOTP Schedule Files (*.CSV)|*.CSV|OOTP Schedule Files (*.TXT)|*.TXT";
    // An empty answer is passed on too, so leaving the dialog without a file drops one accepted
    // earlier.
    chooseFile(files.showOpen(ui::commonDialog1(), core::process().homeFolder, false));
}

void frmImportOOTP::chooseFile(const std::string& path) {
    if (path.empty()) {
        resetSelection();
        return;
    }
    OOTPCheck check;
    try {
        check = checkOOTPFile(path);
    } catch (const ScheduleFileError& e) {
        // A reader's exception is turned into an invalid result, so one branch below tells both
        // kinds of failure.
        check.valid = false;
        check.problem = e.what();
    }
    const std::int32_t teams = world().getLong(core::winNumTeamsInLeague);
    if (!check.valid) {
        inform("This does not appear to be a valid OOTP6 schedule file.  " + told(path, check.problem));
        resetSelection();
        return;
    }
    if (check.teams != teams) {
        inform("This schedule is designed for an association with " + std::to_string(check.teams) +
               " teams.  The active Corvane association has " + std::to_string(teams) + " teams.  (" +
               records::escapeHtml(path) + ")");
        resetSelection();
        return;
    }
    // Its team numbers are the clubs' TeamIDs: the count alone would let in clubs that do not exist.
    if (check.strangeTeam != 0) {
        // For example, seven teams numbered 1 to 6 and 25 pass the count in a league of seven, but
        // 25 is no club there. Zero means no such number was found.
        inform("This schedule has a team " + std::to_string(check.strangeTeam) +
               ".  The teams of the active Corvane association are numbered 1 to " + std::to_string(teams) + ".  (" +
               records::escapeHtml(path) + ")");
        resetSelection();
        return;
    }
    // Set after the last check, so a path held here belongs to an accepted file.
    path_ = path;
    setText("lblCurFile", "File: " + path);
    enableChoice(true);
    setText("lblNumOOTPTeams", "OOTP Schedule has " + std::to_string(teams) + " teams. (" +
                                   std::to_string(check.teamOneGames) + " Games)");
    // A newly accepted file starts again from March's last Sunday, replacing a date chosen for an
    // earlier file; fillDays also overwrites a label left at "n/a".
    selectValue("cboMonth", kMarch);
    fillDays();
}

void frmImportOOTP::importSchedule() {
    if (path_.empty()) return;
    try {
        importOOTPSchedule(path_, start_);
    } catch (const std::exception& e) {
        inform("Error importing schedule: " + told(path_, e.what()));
        // The window stays open with path_ and start_ kept, so the user can try again or pick
        // another file.
        return;
    }
    inform("Schedule Import Complete.");
    close();
}

void frmImportOOTP::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "click") {
        if (id == "Command1") Command1_Click();
        else if (id == "Command2_0") importSchedule();
        else if (id == "Command2_1" || id == "CloseBox") close();
    } else if (e.type == "change") {
        // A new month changes the days on offer, so the list is rebuilt; a new day only needs the
        // date worked out again.
        if (id == "cboMonth") fillDays();
        else if (id == "cboDays") updateStartDate();
    }
}

// ---- Schedule definition files ----

void exportScheduleDefinitionTo(const std::string& path) {
    try {
        exportScheduleDefinition(path);
    } catch (const std::exception& e) {
        inform(std::string("The schedule was not exported: ") + e.what());
        return;
    }
    inform("Schedule exported to file: " + path);
}

void exportScheduleDefinitionFile() {
    std::string suggestion = core::assocDatabase().Name();
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // plain char can give for letters outside ASCII.
    std::transform(suggestion.begin(), suggestion.end(), suggestion.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Lower-casing first lets one comparison cover both spellings: "League.KVA" becomes
    // "league.kvc". A name with another ending, or nothing but ".kva", is suggested as it stands.
    if (suggestion.size() > 4 && suggestion.ends_with(".kva")) suggestion.replace(suggestion.size() - 4, 4, ".kvc");
    ui::CFileDialog files;
    files.Filter = std::string("Corvane Schedule Definitions") + "(*" + ".kvc" + ")|*" + ".kvc";
    const std::string path = files.showSave(ui::commonDialog1(), suggestion, "Enter Output FileName");
    if (!path.empty()) exportScheduleDefinitionTo(path);
}

void importScheduleDefinitionFrom(const std::string& path) {
    DefinitionImport outcome;
    try {
        outcome = importScheduleDefinition(path);
    } catch (const ScheduleFileError& e) {
        // The exception is folded into the outcome as a bad format, so the message below is built
        // the same way for thrown and returned failures.
        outcome.result = DefinitionImport::Result::BadFormat;
        outcome.problem = e.what();
    }
    inform(definitionImportMessage(outcome) +
           (outcome.result == DefinitionImport::Result::Imported ? std::string() : "  " + told(path, outcome.problem)));
}

void importScheduleDefinitionFile() {
    // When a schedule may not be imported now, the command ends without a message or a file
    // dialog.
    if (!records::canImportSchedule()) return;
    ui::CFileDialog files;
    files.DialogTitle = "Select Corvane Schedule File";
    files.Filter = "Corvane Schedule Files (*.KVC)|*.KVC";
    files.DefaultExt = "KVC";
    const std::string path = files.showOpen(ui::commonDialog1(), core::process().homeFolder, true);
    if (!path.empty()) importScheduleDefinitionFrom(path);
}

// ---- The home page's offer ----

void offerRealSchedule() {
    const std::int32_t year = world().getLong(core::winCurrentYear);
    const std::string file = realScheduleFile(year);
    if (file.empty()) return;
    bool matches = false;
    try {
        auto hist = openHomeHistoricalDatabase(corvane::ui::pageAnswers());
        // The order matters: the pointer is tested before it is used, and the clubs are compared
        // only in a database that carries Retrosheet codes.
        matches = hist && hasRetrosheetCodes(*hist) && teamsAreRealClubsOf(*hist, year);
    } catch (const std::exception&) {
        // This is an unasked offer, so trouble with the database just means that no offer is made.
        matches = false;
    }
    if (!matches) return;
    // The association is the year's real clubs: a file that does not fit them is damaged, and the user is told.
    if (const std::string why = frmRetrosheet::teamCountsFault(file); !why.empty()) {
        // Takes fileFault's plain text, not told's, since tellRefusal does the escaping and an
        // unattended run's progress line needs the words unescaped.
        tellRefusal(fileFault(file, why));
        return;
    }
    const std::string y = std::to_string(year);
    // An unattended run skips the question and goes straight to the import, as if the answer were
    // yes.
    if (!core::simulation().unattendedAutoPlay &&
        ui::common().confirm("Corvane has detected that the actual " + y +
                                     " league schedule is available and compatible with your association.  Would you "
                                     "like to use the real " + y + " schedule?") != core::kConfirmYes) {
        return;
    }
    // Passing true gives the busy text in an attended run and no message on success; a failure is
    // still told.
    frmRetrosheet::importSchedule(file, true);
}

void registerScheduleWindows() {
    // A window object is made for each opening, so a file or date chosen earlier does not carry
    // over to the next.
    ui::registerWindow(ui::windows::kRetrosheetImport, [] {
        frmRetrosheet window;
        window.show();
    });
    ui::registerWindow(ui::windows::kScheduleFileImport, [] {
        frmImportOOTP window;
        window.show();
    });
    ui::registerWindow(ui::windows::kScheduleDefinitionExport, exportScheduleDefinitionFile);
    ui::registerWindow(ui::windows::kScheduleDefinitionImport, importScheduleDefinitionFile);
}

}  // namespace corvane::historical
