/*
 * Shows the first dialog of a new association and turns its page into answers the caller reads
 * after it closes. The page's controls hold the state until ok() copies them into the members.
 * load() fills the lists and picks a starting style, and onEvent() routes each change to a handler
 * that enables, clamps or copies fields. Choosing a style goes through chooseStyle(), which reads
 * the option buttons again, so a button must be checked before it is called. ok() validates, then
 * closing() derives the game style, quick name and password while the page can still be read. A
 * template is finished in a second dialog before this one closes.
 */
#include "ui/newassoc/init_options.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>

#include "core/association.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "creation/build_sequence.h"
#include "league/league_structure.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "platform/os/clock.h"
#include "historical/conversion/lahman_replay.h"
#include "historical/historical_db.h"
#include "records/code_texts.h"
#include "ui/framework/page_answers.h"
#include "records/html_escape.h"
#include "ui/framework/busy_message.h"
#include "ui/newassoc/league_structures.h"
#include "ui/newassoc/template_options.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using namespace corvane::creation;
using namespace corvane::league;


// Indexed directly by the style option in chooseStyle(), so the entries must keep the order of
// InitAssnOption and there must be one for each value.
constexpr const char* kStyleHelp[] = {
    "Corvane Classic - Play Corvane in its purest form.  Do a fantasy draft with players from any year in Major "
    "League history (using the built-in Lahman database support).  Or, for a true GM challenge,  generate a "
    "fictional baseball universe that gains a history of it's own as the years pass.",
    "Corvane Classic QUICKSTART - Just like 'Corvane Classic' however, after you select your association "
    "configuration, Corvane generates all the players, automatically drafts them on to teams and runs the initial "
    "spring training.  You will be randomly assigned a team at the start of the first season.  Perfect for players "
    "that want to jump in quickly, but still want to customize some of the association settings.",
    "Major League Career - Pick any season from 1900 to the present and Corvane will draft the players onto the "
    "teams they appeared on in that season.  This enables you start a career mode association with any season in "
    "major league history!  New players enter the association's amateur draft as the seasons pass based on their "
    "real life debut.",
    "Sandbox Mode - Start with an empty association and use Corvane's player generation and import tools to "
    "manually add/assign players to your teams or your association's draft pool.",
    "Template Association - The fastest and easiest way to jump right in.  Select an association that has already "
    "been built and configured with the season or draft ready to start.  Corvane ships with some fun templates "
    "ready for play.",
};

struct Listed {
    const char* text;
    std::int32_t value;
};
// The number is the code stored as the ratings scale, not the position in the list: the 1-50 scale
// is listed second but has code 5. Code 0, the 1-100 scale, is also the initial value of
// ratingsScale_.
constexpr Listed kRatingScales[] = {{"Rate players on a 1-100 scale.", 0}, {"Rate players on a 1-50 scale.", 5},
                                    {"Rate players on a 1-20 scale.", 4},  {"Rate players on a 1-10 scale.", 3},
                                    {"Rate players on a 1-8 scale.", 2},   {"Rate players on a 1-5 scale.", 1}};
constexpr Listed kMarkets[] = {{"Mixed Markets", qs_Size_Mixed},
                               {"Large Market Teams", qs_Size_Large},
                               {"Medium Market Teams", qs_Size_Medium},
                               {"Small Market Teams", qs_Size_Small}};

// A template comes with the program but is read as any outside file, and
// as it lies: nothing is written beside it, in the program folder or the home.
dao::DatabasePtr openTemplate(const std::string& path) {
    // Both callers hold this in a try block, so an exception here costs only one entry of the list
    // or one description, never the dialog.
    dao::OpenOptions options;
    options.readOnly = true;
    options.unchanging = true;
    options.outside = true;
    options.requiredTables = {"MiscData", "World"};
    options.connect = dao::sharedConnect();
    return dao::openDatabase(path, options);
}

std::int32_t presentYear() { return corvane::os::localNow().year; }

// The number a text starts with; 0 when it starts with none.
double leadingNumber(const std::string& text) {
    // from_chars leaves the value alone when it fails, which is why it starts at 0. "1999 season"
    // gives 1999, while "$50", "+5" and an empty text give 0. It takes a point as the decimal mark
    // whatever the locale.
    double value = 0;
    const std::string t = corvane::trimWhitespace(text);
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

std::string digits(double value) {
    // to_string writes six decimals, so 75.5 comes as "75.500000" and is cut to "75.5". 100 comes
    // as "100.000000", is cut to "100." and then loses the point; the point keeps the zeros of the
    // whole number from being cut too.
    std::string s = std::to_string(value);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string frmInitAssnCreateOptions::DocName() { return core::programPath("\\html\\initassnoptions.html"); }

int frmInitAssnCreateOptions::moneyScaleForYear(std::int32_t y) {
    // The bands are tested from the latest down, so each test needs only its lower bound. 1995
    // gives 96 and 1990 gives 91. In the band below, 1989 gives 80 and 1950 gives 2, while 1949
    // and earlier would reach 0 or less and are held at 1, because 0 is kept for years before the
    // first start year.
    if (y >= 2000) return 100;
    if (y >= 1990) return y - 1899;
    if (y >= 1900) return std::clamp(2 * y - 3898, 1, 100);
    if (y >= kFirstStartYear) return 1;
    return 0;
}

void frmInitAssnCreateOptions::load() {
    useFinances_ = true;
    const std::string engine = core::programPath("\\xml\\corvane.xml");
    if (corvane::os::exists(engine)) engineFile_ = engine;
    // This must come before the starting style is chosen below, since that choice depends on
    // whether any template was found.
    fillTemplates();
    ui::hideBusyMessage(true);
    for (const auto& r : kRatingScales) addOption("cboRatingsScale", r.text, r.value);
    for (const auto& m : kMarkets) addOption("cboMarketSize", m.text, m.value);
    for (const std::int32_t config : kOfferedStructures) {
        addOption("cmbQuickFormat", records::getLeagueStructureName(config), config);
    }
    if (auto year = pageElement(doc_, "txtStartYear")) year->setValue(std::to_string(presentYear()));
    startYearChanged();
    // Seasons come from the historical database; without one the style is
    // off and the databank's folder can be converted here.
    historicalReady_ = fillHistoricalYears();
    const bool templates = !templatePaths_.empty();
    // The button is checked first because chooseStyle() reaches historicalYearChosen(), which asks
    // the page, not its argument, which style is on.
    if (auto o = el(templates ? "optAssn4" : "optAssn0")) o->setChecked(true);
    chooseStyle(templates ? opt_Template : opt_Classic);
    enable("chkOnline", false);
}

bool frmInitAssnCreateOptions::fillHistoricalYears() {
    std::vector<int> seasons;
    if (const auto hist = corvane::historical::openHomeHistoricalDatabase(corvane::ui::pageAnswers())) {
        try {
            seasons = corvane::historical::historicalSeasons(*hist, 1900);
        } catch (const std::exception&) {
        }
    }
    // The list is emptied first because this runs again after a conversion, and the seasons would
    // otherwise be listed twice. A missing database and a failed read both leave the seasons empty
    // and end in the same state: style off, note and folder row shown.
    if (auto list = pageElement(doc_, "cmbHistYear")) list->setInnerHTML("");
    for (const int year : seasons) addOption("cmbHistYear", "Start replay in " + std::to_string(year), year);
    const bool ready = !seasons.empty();
    if (auto list = el("cmbHistYear"); list && ready) list->setSelectedIndex(0);
    enable("optAssn2", ready);
    enable("cmbHistYear", ready && chosenOption() == opt_RealPlayers);
    showElement("HistNote", !ready);
    showElement("DatabankRow", !ready);
    return ready;
}

void frmInitAssnCreateOptions::convertDatabank() {
    auto box = el("txtDatabank");
    const std::string folder = box ? corvane::trimWhitespace(box->value()) : std::string();
    if (folder.empty()) {
        ui::common().inform("Please enter the folder of the databank's CSV release (the one that holds "
                                    "People.csv).",
                                    false);
        return;
    }
    namespace hist = corvane::historical;
    const auto target = std::filesystem::path(core::process().homeFolder) / hist::getHistoricalDbFileName();
    ui::showBusyMessage(true, "Analyzing data, please wait...");
    try {
        // The shared historical database is closed before the conversion, which writes to the home
        // folder under that database's file name.
        hist::closeHistoricalDatabase();
        hist::makeHistoricalDatabase(folder, target, [](const std::string& step, double) {
            ui::showBusyMessage(true, records::escapeHtml(step));
        });
    } catch (const std::exception& e) {
        // A failure leaves the season list and historicalReady_ as they were, and the folder stays
        // in its box for another try.
        ui::hideBusyMessage(true);
        ui::common().inform("No historical database was made: " + records::escapeHtml(e.what()), true);
        return;
    }
    ui::hideBusyMessage(true);
    // Reading the seasons back decides whether the style comes on, so a conversion that ended
    // without an error but gave no seasons still leaves it off.
    historicalReady_ = fillHistoricalYears();
}

void frmInitAssnCreateOptions::historicalYearChosen() {
    // chooseStyle() calls this for whichever style is picked, so it has to do nothing unless the
    // replay style is on and seasons were found. Otherwise it would overwrite the year typed for
    // another style.
    if (chosenOption() != opt_RealPlayers || !historicalReady_) return;
    const std::int32_t year = selectedValue("cmbHistYear");
    if (year <= 0) return;
    if (auto box = pageElement(doc_, "txtStartYear")) box->setValue(std::to_string(year));
    startYearChanged();
}

void frmInitAssnCreateOptions::fillTemplates() {
    templatePaths_.clear();
    addOption("cboAssnTemplate", "< Select a template >", 0);
    // The templates that ship, then those the user saved (in the home folder).
    std::vector<std::string> paths;
    // Each folder has its own try block, so a failure to list one still lets the other's templates
    // in.
    for (const std::string& folder : {core::programPath("\\kva_template"), core::homePath("\\kva_template")}) {
        try {
            for (const auto& file : corvane::os::listFiles(folder, "*.kva")) {
                paths.push_back((std::filesystem::path(folder) / file).string());
            }
        } catch (const std::exception&) {
        }
    }
    for (const auto& path : paths) {
        try {
            auto db = openTemplate(path);
            auto rs = db->OpenRecordset(
                "SELECT * FROM MiscData WHERE UniqueKey = 'mdTemplateDatabase' AND DataValueLong = 1", dao::dbOpenSnapshot);
            const bool marked = !rs->IsEOF();
            rs->Close();
            db->Close();
            if (!marked) continue;
            std::string dateText;
            const std::string name = core::readAssociationHeader(path, dateText);
            if (name.empty()) continue;
            // An option's value is its path's place in templatePaths_ counted from 1, as 0 belongs
            // to the prompt. The path is therefore added before the size is taken: the third
            // accepted file gets value 3 and lies at index 2. Files skipped above take no number.
            templatePaths_.push_back(path);
            addOption("cboAssnTemplate", name, static_cast<std::int32_t>(templatePaths_.size()));
        } catch (const std::exception&) {
            // Not a template, or damaged: left out.
        }
    }
    if (auto list = pageElement(doc_, "cboAssnTemplate")) list->setSelectedIndex(0);
}

std::int32_t frmInitAssnCreateOptions::chosenOption() const {
    // The page is the only record of the chosen style; no member holds it. With no button checked
    // the answer is the classic style.
    for (std::int32_t i = 0; i <= opt_Template; ++i) {
        const std::string id = "optAssn" + std::to_string(i);
        if (isChecked(id.c_str())) return i;
    }
    return opt_Classic;
}

void frmInitAssnCreateOptions::chooseStyle(std::int32_t option) {
    if (auto help = pageElement(doc_, "lblHelp")) help->setInnerText(kStyleHelp[option]);
    for (std::int32_t i = 0; i <= opt_Template; ++i) {
        const std::string id = "cap" + std::to_string(i);
        if (auto caption = el(id.c_str())) caption->style().set("font-weight", i == option ? "bold" : "normal");
    }
    enable("cboAssnTemplate", option == opt_Template);
    enable("cmdMoreTemplateInfo", option == opt_Template && selectedValue("cboAssnTemplate") > 0);
    enable("cmbQuickFormat", option == opt_QuickStart);
    enable("cboMarketSize", option == opt_QuickStart);
    enable("txtStartYear", option == opt_Classic || option == opt_QuickStart);
    enable("cmbHistYear", option == opt_RealPlayers && historicalReady_);
    // Runs after the year list has been enabled, and puts the selected season into the start year
    // box when the replay style was picked. That in turn sets the money scale for the season.
    historicalYearChosen();
    enable("cboRatingsScale", option != opt_Template);
    enable("optMultiplayer1", option != opt_QuickStart);
    if (option == opt_QuickStart) {
        // A quick start is for one player, so the solo button is set from code and multiplayer_ is
        // cleared with it, here and not left to a change event.
        if (auto solo = pageElement(doc_, "optMultiplayer0")) solo->setChecked(true);
        multiplayer_ = false;
        enable("chkOnline", false);
    }
}

void frmInitAssnCreateOptions::startYearChanged() {
    auto box = el("txtStartYear");
    startYear_ = box ? static_cast<std::int32_t>(leadingNumber(box->value())) : 0;
    // Scale 0 means the year is too early or not yet fully typed, and the money field is left
    // alone. While 1995 is typed, 1, 19 and 199 change nothing and 1995 sets 96. A recognised year
    // replaces a scale entered by hand, so the scale has to be adjusted after the year.
    if (const int scale = moneyScaleForYear(startYear_)) {
        if (auto money = pageElement(doc_, "txtFinancial")) money->setValue(std::to_string(scale));
    }
}

void frmInitAssnCreateOptions::clampStartYear() {
    auto box = el("txtStartYear");
    if (!box) return;
    const std::string text = corvane::trimWhitespace(box->value());
    const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Only one to four digits count as a year; the length limit also keeps the conversion to an
    // integer in range. "1850" becomes 1871 and an empty box becomes 1871, while "19x" and "99999"
    // become the present year.
    const std::int32_t year =
        number && text.size() <= 4 ? std::clamp(static_cast<std::int32_t>(leadingNumber(text)), kFirstStartYear, presentYear())
                                   : (text.empty() ? kFirstStartYear : presentYear());
    box->setValue(std::to_string(year));
    // Said beside the field, so that the change is not missed.
    setText("StartYearNote", text == std::to_string(year) ? std::string()
                                                         : "The start year lies between " + std::to_string(kFirstStartYear) +
                                                               " and " + std::to_string(presentYear()) + ": \"" + text +
                                                               "\" became " + std::to_string(year) + ".");
    startYearChanged();
}

void frmInitAssnCreateOptions::clampMoneyScale() {
    auto box = el("txtFinancial");
    if (!box) return;
    const std::string text = corvane::trimWhitespace(box->value());
    const double value = leadingNumber(text);
    // Text without a leading number reads as 0 and so falls back to 100, as do negative values and
    // values above 100. "50%" keeps 50, and since the text then differs from what is kept, the
    // note appears.
    const std::string kept = value <= 0 || value > 100 ? std::string("100") : digits(value);
    box->setValue(kept);
    setText("ScaleNote", text == kept ? std::string() : "The $ scale lies between 1 and 100: \"" + text + "\" became " + kept + ".");
}

void frmInitAssnCreateOptions::showTemplateInfo() {
    const std::int32_t n = selectedValue("cboAssnTemplate");
    // The prompt has value 0 and no path behind it, so it is turned away before the value is used
    // as an index.
    if (n < 1 || n > static_cast<std::int32_t>(templatePaths_.size())) return;
    std::string text = "No additional information found for this association.";
    try {
        auto db = openTemplate(templatePaths_[static_cast<std::size_t>(n - 1)]);
        auto rs = db->OpenRecordset("SELECT DataValueMemo FROM MiscData WHERE UniqueKey = 'mdTemplateDatabaseDescription'",
                                    dao::dbOpenSnapshot);
        // The default text stands when the row is missing, its memo is null or the file cannot be
        // read. The description comes from the template, so it is escaped to show as text and not
        // be taken as markup.
        if (!rs->IsEOF() && !rs->getValue(0).isNull()) text = records::escapeHtml(rs->getValue(0).toText());
        rs->Close();
        db->Close();
    } catch (const std::exception&) {
    }
    ui::common().inform(text, false);
}

void frmInitAssnCreateOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    // Ids are compared in lower case here, while the lookups by id below keep the page's own
    // casing.
    const std::string id = corvane::lowerAscii(e.srcElement->id());
    if (e.type == "change") {
        if (id.rfind("optassn", 0) == 0) {
            // The browser reports the option chosen; the others of its group go off.
            if (e.srcElement->checked()) {
                // The other buttons are cleared before chosenOption() is asked, because it returns
                // the first checked one: with 0 still checked, a click on 3 would be read as 0.
                for (std::int32_t i = 0; i <= opt_Template; ++i) {
                    const std::string other = "optAssn" + std::to_string(i);
                    if (auto o = el(other.c_str()); o && o != e.srcElement) o->setChecked(false);
                }
            }
            chooseStyle(chosenOption());
        } else if (id == "cboasstemplate" || id == "cboassntemplate") {
            enable("cmdMoreTemplateInfo", selectedValue("cboAssnTemplate") > 0);
        } else if (id == "cmbhistyear") {
            historicalYearChosen();
        } else if (id == "cmbquickformat") {
            quickConfig_ = selectedValue("cmbQuickFormat");
        } else if (id == "cbomarketsize") {
            quickMarkets_ = selectedValue("cboMarketSize");
        } else if (id == "cboratingsscale") {
            ratingsScale_ = selectedValue("cboRatingsScale");
        } else if (id == "optmultiplayer0" || id == "optmultiplayer1") {
            // The partner is cleared first so that reading optMultiplayer1 afterwards gives the
            // new choice, whichever of the two was clicked.
            if (auto other = el(id == "optmultiplayer0" ? "optMultiplayer1" : "optMultiplayer0"); other && e.srcElement->checked())
                other->setChecked(false);
            multiplayer_ = isChecked("optMultiplayer1");
            enable("chkOnline", multiplayer_);
        } else if (id == "chkfinances") {
            useFinances_ = isChecked("chkFinances");
            enable("txtFinancial", useFinances_);
        } else if (id == "txtstartyear") {
            clampStartYear();
        } else if (id == "txtfinancial") {
            clampMoneyScale();
        }
        return;
    }
    // While typing, the year is only followed, not corrected. Clamping waits for the change event,
    // or the first digit would at once be replaced by 1871.
    if (e.type == "input" && id == "txtstartyear") {
        startYearChanged();
        return;
    }
    if (e.type != "click" || e.srcElement->disabled()) return;
    if (id == "cmdok") {
        ok();
    } else if (id == "cmdcancel") {
        ok_ = false;
        gameStyle_ = -1;
        close();
    } else if (id == "cmdmoretemplateinfo") {
        showTemplateInfo();
    } else if (id == "cmddatabank") {
        convertDatabank();
    }
}

void frmInitAssnCreateOptions::ok() {
    const std::int32_t option = chosenOption();
    // Repeated here so that the scale read below comes from a corrected field even if no change
    // event came before the click.
    clampMoneyScale();
    if (auto box = pageElement(doc_, "txtStartYear")) startYear_ = static_cast<std::int32_t>(leadingNumber(box->value()));
    if (option == opt_Template) {
        if (selectedValue("cboAssnTemplate") < 1) {
            ui::common().inform(kSelectTemplateMessage, false);
            if (auto list = pageElement(doc_, "cboAssnTemplate")) list->focus();
            return;
        }
        // The selection was checked to be at least 1, so taking 1 away gives a valid index. A
        // false result means the copy failed or the second dialog was cancelled, and this dialog
        // stays open with ok_ still false.
        if (!startFromTemplate(templatePaths_[static_cast<std::size_t>(selectedValue("cboAssnTemplate") - 1)])) return;
        ok_ = true;
        closing();
        close();
        return;
    }
    if (option == opt_Classic && (startYear_ < kFirstStartYear || startYear_ > kLastStartYear)) {
        ui::common().inform(kStartYearMessage, false);
        if (auto box = pageElement(doc_, "txtStartYear")) box->focus();
        return;
    }
    // The answers are read afresh from the page, so they do not depend on a change event having
    // arrived for each control. A quick start is never multiplayer, whatever the button says.
    multiplayer_ = isChecked("optMultiplayer1") && option != opt_QuickStart;
    if (auto money = pageElement(doc_, "txtFinancial")) moneyScale_ = leadingNumber(money->value());
    useFinances_ = isChecked("chkFinances");
    ratingsScale_ = selectedValue("cboRatingsScale");
    quickConfig_ = selectedValue("cmbQuickFormat");
    quickMarkets_ = selectedValue("cboMarketSize");
    ok_ = true;
    closing();
    close();
}

bool frmInitAssnCreateOptions::startFromTemplate(const std::string& path) {
    showElement("picWait", true);
    try {
        // The second dialog is opened only once the work copy exists, so the template itself stays
        // as it was and can be used again.
        corvane::os::copyFile(path, templateWorkFile());
    } catch (const std::exception& e) {
        showElement("picWait", false);
        ui::common().inform("The template could not be copied: " + records::escapeHtml(e.what()), true);
        return false;
    }
    frmUseTemplateOptions options;
    options.show();
    showElement("picWait", false);
    templateFile_ = options.Cancelled() ? std::string() : options.NewAssociationFile();
    // Left by its close box: nothing was made and this dialog stays.
    return !templateFile_.empty();
}

void frmInitAssnCreateOptions::closing() {
    const std::int32_t option = chosenOption();
    // A sandbox has no game style of its own: it falls to the default case as a classic game, and
    // this flag is what tells the two apart.
    sandbox_ = option == opt_Sandbox;
    switch (option) {
        case opt_QuickStart: gameStyle_ = kv_game_QuickStart; break;
        case opt_RealPlayers:
            gameStyle_ = kv_game_Historical;
            historicalYear_ = selectedValue("cmbHistYear");
            break;
        case opt_Template: gameStyle_ = kv_game_PreBuiltTemplate; break;
        default: gameStyle_ = kv_game_Classic; break;
    }
    if (gameStyle_ == kv_game_QuickStart) {
        // With files for 1, 2 and 4 present, the loop stops at 3. Nothing is created here, so the
        // name is not reserved.
        for (int n = 1;; ++n) {
            const std::string name = "Quick Association " + std::to_string(n);
            if (!corvane::os::exists(core::homePath("\\kva\\" + name + ".kva"))) {
                quickName_ = name;
                break;
            }
        }
    }
    // A multiplayer league's commissioner password, for every style.
    if (multiplayer_) {
        password_ = openWindow(windows::kPassword, -1, false);
    }
}

}  // namespace corvane::ui
