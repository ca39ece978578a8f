/*
 * Runs the dialog that sets up an unattended auto-play session. load fills the controls from the
 * program-wide settings and the open games, onEvent switches between the three durations and keeps
 * the year field numeric, and unload checks the entry before it writes the choices back and
 * closes. The day list depends on the chosen month and on lastOpenGameDay_, so fillMonths has to
 * run before fillDays.
 */
#include "ui/home/ua_options.h"

#include <cctype>
#include <string>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

// Indexed from 0 while game months count from 1, hence the m - 1 in fillMonths.
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

std::int32_t currentYear() { return core::worldInfo().getLong(core::winCurrentYear); }

// Gives the first column of the first row, or 0 for no row or a null. MAX over no open games
// yields one null row, which so becomes 0.
std::int32_t firstLong(const std::string& sql) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0);
    const std::int32_t v = rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toLongOrZero();
    rs->Close();
    return v;
}

}  // namespace

std::string frmUAOptions::DocName() { return core::programPath("\\html\\uaoptions.html"); }

void frmUAOptions::load() {
    dimMainWindow(true, 2);
    auto& G = core::simulation();
    if (auto year = pageElement(doc_, "txtYear")) year->setValue(std::to_string(currentYear() + 1));
    G.autoPlayTargetYear = 0;
    if (auto box = pageElement(doc_, "chkDisableRosterMoves")) box->setChecked(core::unattendedSession().disableRosterMoves);
    if (auto box = pageElement(doc_, "chkAvgPark")) box->setChecked(G.averageParkMode);
    showElement("ExpansionChoice", core::worldInfo().getBool(core::winExpansionPossible));
    fillMonths();
}

// Lists the months from the league's today to the last one with an open game: in July with games
// left until September that is 7, 8 and 9. With no open game mLast is 0, nothing is listed and the
// day choice is hidden.
void frmUAOptions::fillMonths() {
    const std::int32_t m0 = core::leagueToday().month;
    const std::int32_t mLast = firstLong("SELECT MAX(GameMonth) From Games WHERE Completed = False");
    // The open game with the highest GamesID is taken as the latest, so this relies on ids rising
    // with the schedule.
    lastOpenGameDay_ = firstLong("SELECT TOP 1 GameDay From Games WHERE Completed = False ORDER BY GamesID DESC");
    bool any = false;
    for (std::int32_t m = m0; m >= 1 && m <= mLast && m <= 12; ++m) {
        addOption("cboMonth", kMonthNames[m - 1], m);
        any = true;
    }
    if (!any) {
        showElement("DayChoice", false);
        return;
    }
    if (auto list = pageElement(doc_, "cboMonth")) list->setSelectedIndex(0);
    fillDays();
}

core::Date frmUAOptions::getFirstOpenGameDate() {
    auto rs = core::openAssocRecordset(
        "SELECT GameMonth, GameDay FROM Games WHERE Completed = False ORDER BY GamesID ASC", dao::dbOpenSnapshot, 0);
    core::Date d = kNoTargetDate;
    if (!rs->IsEOF()) {
        // A game row is read for month and day only; the year comes from the league's current
        // date.
        d = core::Date{core::leagueToday().year, static_cast<int>(rs->getValue(0).toLongOrZero()),
                       static_cast<int>(rs->getValue(1).toLongOrZero())};
    }
    rs->Close();
    return d;
}

void frmUAOptions::fillDays() {
    auto days = el("cboDay");
    auto months = el("cboMonth");
    if (!days || !months) return;
    days->setInnerHTML("");
    const int y = core::leagueToday().year;
    const int m = selectedValue("cboMonth");
    if (m < 1 || m > 12) return;
    // The last month is known by its place in the list. It ends on the day of the last open game,
    // the others on their calendar end.
    const bool lastMonth = months->selectedIndex() == static_cast<int>(months->options().length()) - 1;
    const int last = lastMonth ? lastOpenGameDay_ : core::Date::daysInMonth(y, m);
    const core::Date first = getFirstOpenGameDate();
    if (first == kNoTargetDate) return;
    for (int d = 1; d <= last; ++d) {
        // Days before the first open game are left out: if that is July 10, July starts at 10 and
        // August at 1.
        if (core::Date{y, m, d} >= first) addOption("cboDay", std::to_string(d), d);
    }
    if (days->options().length() > 0) days->setSelectedIndex(0);
}

// The index follows the option buttons: 0 has no entry of its own, 1 uses the year, 2 the month
// and day.
void frmUAOptions::chooseDuration(int index) {
    enable("txtYear", index == 1);
    enable("cboMonth", index == 2);
    enable("cboDay", index == 2);
    for (const char* id : {"lblYear", "lblMonth", "lblDay"}) {
        const bool on = std::string(id) == "lblYear" ? index == 1 : index == 2;
        if (auto label = el(id)) label->setClassName(on ? "ua-label" : "ua-label ua-disabled");
    }
    if (index == 1) {
        if (auto year = pageElement(doc_, "txtYear")) year->select();
    }
}

bool frmUAOptions::validateYear() {
    auto& G = core::simulation();
    if (!isChecked("Option1_1")) {
        G.autoPlayTargetYear = 0;
        return true;
    }
    const std::string text = el("txtYear") ? el("txtYear")->value() : std::string();
    // An empty field counts as 0 and is refused below. The conversion relies on onEvent having
    // kept the field to at most four digits.
    const std::int32_t year = text.empty() ? 0 : std::stoi(text);
    // The earliest season accepted is the next one: in 2005, that is 2006.
    if (year < currentYear() + 1) {
        ui::common().inform("Please enter a valid season.<BR><BR><I>(" + std::to_string(currentYear() + 1) +
                                        " or later... )</I>",
                                    false);
        if (auto box = pageElement(doc_, "txtYear")) box->focus();
        return false;
    }
    G.autoPlayTargetYear = year;
    return true;
}

void frmUAOptions::unload() {
    // A refused year leaves before anything is stored or the main window is lit again, so the
    // dialog stays open for a correction.
    if (!validateYear()) return;
    auto& G = core::simulation();
    dimMainWindow(false, 1);
    if (isChecked("chkFast")) G.fastSimulationMode = true;
    if (isChecked("chkDisableRosterMoves")) core::unattendedSession().disableRosterMoves = true;
    if (isChecked("chkExpansion")) core::unattendedSession().disableExpansion = true;
    if (isChecked("chkAvgPark")) G.averageParkMode = true;
    const int day = selectedValue("cboDay");
    // An empty day list gives no positive day, and the choice then falls to the branch without a
    // target date.
    if (isChecked("Option1_2") && day > 0) {
        G.autoPlayUntilDate = true;
        G.autoPlayRunning = true;
        G.autoPlayTargetDate = core::Date{core::leagueToday().year, selectedValue("cboMonth"), day};
        core::unattendedSession().stayOnPageAfterAutoPlay = true;
    } else {
        G.autoPlayUntilDate = false;
        G.autoPlayTargetDate = kNoTargetDate;
    }
    close();
}

void frmUAOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "click") {
        if (id == "Option1_0") chooseDuration(0);
        else if (id == "Option1_1") chooseDuration(1);
        else if (id == "Option1_2") chooseDuration(2);
        else if (id == "Command2") unload();
        else if (id == "txtYear") e.srcElement->select();
    }
    if ((e.type == "keyup" || e.type == "change") && id == "txtYear") {
        // Digits only, at most four.
        std::string digits;
        // Typing "20a267" leaves "2026": the letter is dropped and the fifth digit no longer fits.
        // The field is rewritten only if the text changed.
        for (char c : e.srcElement->value()) {
            if (std::isdigit(static_cast<unsigned char>(c)) && digits.size() < 4) digits += c;
        }
        if (digits != e.srcElement->value()) e.srcElement->setValue(digits);
    } else if (e.type == "change" && id == "cboMonth") {
        fillDays();
    }
}

// Stores a factory, so a fresh dialog is made for each request; it has to run before the window is
// first asked for.
void registerUnattendedOptions() {
    records::viewTargets().newUnattendedOptionsWindow = [] { return std::make_shared<frmUAOptions>(); };
}

}  // namespace corvane::ui
