/*
 * Runs the custom filter dialog and turns its settings into a sub-select of player numbers.
 * runSharedCustomFilters takes the one shared CFilters, makes it on first use, sets the list and
 * mode and opens the dialog. frmAdvanced works on a copy: DocumentComplete writes the copy to the
 * page, events keep the controls consistent, and closeDown reads the page back. Only after Apply
 * does showDialog copy the settings into the shared object and call buildSQL; Remove All drops
 * that object, and Cancel leaves the settings alone. The scout number set by init goes into the
 * query, so init must come first.
 */
#include "ui/draft/custom_filters.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/login_state.h"
#include "core/shell_helpers.h"
#include "core/world_info.h"
#include "records/formatting.h"
#include "records/lookups.h"
#include "ui/framework/generic_window.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

namespace {

constexpr std::int32_t kFieldAge = 1;
// The highest field code. It bounds kFieldTexts here and the column list in columnName, which are
// both indexed by the code, 0 to 13; a new field needs an entry at the same place in both.
constexpr std::int32_t kLastField = 13;
const char* const kFieldTexts[] = {"(NO FILTER)", "Age",     "Contact", "Power",   "Eye",
                                   "Speed",       "Hands",   "Arm",     "Range",   "Stuff",
                                   "Control",     "Endurance", "Velocity", "Potential"};

core::CWorldInfo& world() { return core::worldInfo(); }

// The shortest decimal text of a number: 60, 37.5.
std::string shortest(double v) {
    char buf[32];
    // %g drops trailing zeros and the point with them, so 3 * 12.5 gives "37.5" and 4 * 12.5 gives
    // "50".
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The value box keeps the digits a key filter lets through, then its range.
constexpr std::int32_t kLeastValue = 0;
constexpr std::int32_t kMostValue = 100;
std::string digitsOnly(const std::string& text) {
    std::string digits;
    for (char c : text) {
        // Through unsigned char first: a plain char above 127 may be negative and would reach the
        // key filter as a negative code. The filter answers by changing key, with 0 for a refused
        // character; 8 is the backspace, which belongs in no text.
        auto key = static_cast<std::int16_t>(static_cast<unsigned char>(c));
        core::digitKeyFilter(key);
        if (key != 0 && key != 8) digits += c;
    }
    return digits;
}
std::int32_t boxValue(const std::string& text) {
    return static_cast<std::int32_t>(core::leadingNumber(core::clampText(text, kLeastValue, kMostValue)));
}

// The level options: 0 "Majors", 1 "Minors", 2 "Both"; the filter's level
// is 2 majors, 1 minors, 0 both.
constexpr std::int32_t kLevelOfOption[] = {2, 1, 0};

// The dialog: its own copy of the settings while it is open.
class frmAdvanced : public IGenericHostCallBack {
public:
    enum class Exit { Applied, RemoveAll, Cancelled };

    explicit frmAdvanced(const CFilters& settings) : s_(settings) {}
    void show(bool pitchersOnly) {
        pitchersOnly_ = pitchersOnly;
        window_ = std::make_shared<CGenericHTMLWindow>(uiSession());
        window_->init(*this);
    }
    Exit exit() const { return exit_; }
    bool pitchersOnly() const { return pitchersOnly_; }
    const CFilters& settings() const { return s_; }

    std::string DocName() override { return core::process().programFolder + "/html/customfilters.html"; }
    std::string Caption() override { return "Custom Filters"; }
    std::int32_t InitialWidth() override { return 560 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 452 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }
    // Its controls are the browser's own: the page behaviours, which refuse
    // a click's default action, stay off.
    bool OverridePageBehaviors() override { return true; }

    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override {
        doc_ = oDoc;
        listening_ = uiSession().listen(*doc_, [this](dom::Event& e) { onEvent(e); });
        std::string fields;
        // The options are written in code order, so an option's index equals its field code and
        // selectedIndex can be used as the code both here and in fieldOf.
        for (std::int32_t f = 0; f <= kLastField; ++f) {
            fields += "<OPTION value=" + std::to_string(f) + ">" + kFieldTexts[f] + "</OPTION>";
        }
        for (int r = 1; r <= CFilters::kRows; ++r) {
            const auto& row = s_.rows[static_cast<std::size_t>(r)];
            if (auto el = byId("Combo1_", r)) {
                el->setInnerHTML(fields);
                el->setSelectedIndex(row.field);
            }
            if (auto el = byId("Combo2_", r)) el->setSelectedIndex(row.field != 0 ? row.op : 0);
            if (auto el = byId("Text1_", r)) el->setValue(row.field != 0 ? std::to_string(row.value) : "");
            if (auto el = byId("Option2_", r)) el->setChecked(row.sort);
            // After the field is selected, because enableRow reads the field back from the page;
            // before it, the row would be judged by the old selection.
            enableRow(r);
        }
        if (auto el = pageElement(doc_, "cmbBats")) el->setSelectedIndex(s_.bats);
        if (auto el = pageElement(doc_, "cmbThrows")) el->setSelectedIndex(s_.throws);
        for (int p = 2; p <= 9; ++p) {
            if (auto el = byId("Check1_", p)) el->setChecked(s_.positions[static_cast<std::size_t>(p)]);
        }
        for (int c = 1; c <= 3; ++c) {
            if (auto el = byId("chkPit", c)) el->setChecked(s_.pitcherClasses[static_cast<std::size_t>(c)]);
        }
        if (auto el = doc_->getElementById(pitchersOnly_ ? "OptPitchers" : "OptPosPlayers")) el->setChecked(true);
        enableKinds();
        if (auto frame = pageElement(doc_, "LevelFrame"))
            frame->style().set("display", s_.Mode() == CFilters::fmInSeason ? "" : "none");
        for (int o = 0; o < 3; ++o) {
            // Level 2, for example, checks option 0, and level 0 checks option 2. The options are
            // set even when the frame is hidden, since closeDown reads the level from them in
            // either mode.
            if (auto el = byId("opLevel", o)) el->setChecked(kLevelOfOption[o] == s_.level);
        }
    }

    void closeDown() override {
        if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
        if (auto el = pageElement(doc_, "OptPitchers")) pitchersOnly_ = el->checked();
        // Whatever the exit, the rows are gathered; only Apply keeps them.
        for (int r = 1; r <= CFilters::kRows; ++r) {
            auto& row = s_.rows[static_cast<std::size_t>(r)];
            row.field = fieldOf(r);
            // An emptied row keeps its former operator, value and sort mark in the copy. They have
            // no effect, as buildSQL and SortField pass over rows with field 0.
            if (row.field == 0) continue;
            if (auto el = byId("Combo2_", r)) row.op = std::max(el->selectedIndex(), 0);
            // The limits are applied again on reading, so a text that was put in the box without a
            // change event still ends between 0 and 100.
            if (auto el = byId("Text1_", r)) row.value = boxValue(el->value());
            if (auto el = byId("Option2_", r)) row.sort = el->checked();
        }
        if (auto el = pageElement(doc_, "cmbBats")) s_.bats = std::max(el->selectedIndex(), 0);
        if (auto el = pageElement(doc_, "cmbThrows")) s_.throws = std::max(el->selectedIndex(), 0);
        for (int o = 0; o < 3; ++o) {
            if (auto el = byId("opLevel", o); el && el->checked()) s_.level = kLevelOfOption[o];
        }
        for (int p = 2; p <= 9; ++p) {
            if (auto el = byId("Check1_", p)) s_.positions[static_cast<std::size_t>(p)] = el->checked();
        }
        for (int c = 1; c <= 3; ++c) {
            if (auto el = byId("chkPit", c)) s_.pitcherClasses[static_cast<std::size_t>(c)] = el->checked();
        }
        doc_.reset();
        window_.reset();
    }

private:
    dom::NodePtr byId(const char* prefix, int n) const {
        return doc_ ? doc_->getElementById(prefix + std::to_string(n)) : nullptr;
    }
    std::int32_t fieldOf(int r) const {
        auto el = byId("Combo1_", r);
        // The field is read from the page, not from s_, so it follows the user's choice at once; a
        // missing list or an index of -1 counts as an empty row.
        return el ? std::clamp(el->selectedIndex(), 0, kLastField) : 0;
    }
    void enableRow(int r) {
        const bool on = fieldOf(r) != 0;
        for (const char* p : {"Combo2_", "Text1_", "Option2_"}) {
            if (auto el = byId(p, r)) el->setDisabled(!on);
        }
    }
    void enableKinds() {
        for (int p = 2; p <= 9; ++p) {
            if (auto el = byId("Check1_", p)) el->setDisabled(pitchersOnly_);
        }
        for (int c = 1; c <= 3; ++c) {
            if (auto el = byId("chkPit", c)) el->setDisabled(!pitchersOnly_);
        }
    }
    // A row that gets a field while no row with a field carries the sort
    // mark gives it to the first row with a field.
    void fieldChanged(int r) {
        enableRow(r);
        bool marked = false;
        for (int i = 1; i <= CFilters::kRows; ++i) {
            auto mark = byId("Option2_", i);
            if (fieldOf(i) != 0 && mark && mark->checked()) marked = true;
        }
        // A row that has just received a field leaves an existing mark alone. In the other cases
        // the marks are cleared first and one is set again below, on the first row with a field;
        // when no row has a field, none is marked.
        if (fieldOf(r) != 0 && marked) return;
        for (int i = 1; i <= CFilters::kRows; ++i) {
            if (auto mark = byId("Option2_", i)) mark->setChecked(false);
        }
        for (int i = 1; i <= CFilters::kRows; ++i) {
            if (fieldOf(i) == 0) continue;
            if (auto mark = byId("Option2_", i)) mark->setChecked(true);
            break;
        }
    }
    void onEvent(dom::Event& e) {
        if (!doc_ || !e.srcElement) return;
        const std::string id = e.srcElement->id();
        if (e.type == "change" && id.rfind("Combo1_", 0) == 0) {
            // The row number is the last character of the id, "Combo1_2" giving 2. This holds
            // while kRows has a single digit.
            fieldChanged(id.back() - '0');
        } else if (e.type == "click" && id.rfind("Option2_", 0) == 0) {
            // One sort mark: the row chosen.
            for (int i = 1; i <= CFilters::kRows; ++i) {
                if (auto mark = byId("Option2_", i)) mark->setChecked(mark == e.srcElement);
            }
        } else if (e.type == "click" && (id == "OptPitchers" || id == "OptPosPlayers")) {
            pitchersOnly_ = id == "OptPitchers";
            enableKinds();
        } else if (e.type == "change" && id.rfind("Text1_", 0) == 0) {
            // Digits first, limits second: "1a50" becomes "150", which is then held to the upper
            // limit of 100.
            e.srcElement->setValue(digitsOnly(e.srcElement->value()));
            core::clampTextBox(*e.srcElement, kLeastValue, kMostValue);
        } else if (e.type == "click" && id.rfind("Text1_", 0) == 0) {
            core::selectAllText(*e.srcElement);
        } else if (e.type == "click" && (id == "cmdApply" || id == "cmdCancel" || id == "cmdRemoveAll")) {
            // The exit is recorded before closing, since showDialog reads it once show() returns.
            // Closing by the title bar or the escape key sets nothing here and so counts as
            // Cancelled, the initial value.
            exit_ = id == "cmdApply" ? Exit::Applied : id == "cmdRemoveAll" ? Exit::RemoveAll : Exit::Cancelled;
            if (window_) window_->closeWindow();
        }
    }

    CFilters s_;
    bool pitchersOnly_ = false;
    Exit exit_ = Exit::Cancelled;
    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> doc_;
    int listening_ = 0;
};

}  // namespace

std::shared_ptr<CFilters>& customFilters() {
    struct Held {
        std::shared_ptr<CFilters> filters;
    };
    // The local type gives this object a slot of its own in the context. The caller gets a
    // reference to the pointer itself, so resetting it removes the filters for whoever asks
    // afterwards.
    return corvane::core::perContext<Held>().filters;
}

CustomFilterOutcome runSharedCustomFilters(bool pitchersShown, std::int32_t mode) {
    // The filters live as long as the program: the first use makes them.
    if (!customFilters()) {
        customFilters() = std::make_shared<CFilters>();
        customFilters()->init(0, false, 0);
    }
    // The dialog may drop the program's object: this call keeps its own.
    const auto filters = customFilters();
    filters->setPitchersOnly(pitchersShown);
    filters->setMode(mode);
    filters->showDialog();
    CustomFilterOutcome out;
    // An empty shared pointer is the sign that Remove All was chosen; the outcome then carries
    // removed alone, with its other members at their defaults.
    out.removed = !customFilters();
    if (out.removed) return out;
    out.pitchersOnly = filters->PitchersOnly();
    out.changed = filters->Changed();
    out.filterSQL = filters->FilterSQL();
    out.sortField = filters->SortField();
    return out;
}

void CFilters::init(std::int32_t scoutID, bool pitchersOnly, std::int32_t lvl) {
    // Online, the commissioner sees with club 1's scout and an owner with his own.
    if (!world().WorldEOF() && world().getBool(core::winMultiPlayer)) {
        scoutID_ = core::isCommissionerMode() ? records::getScoutIDByTeam(1) : core::session().userScoutID;
    } else {
        scoutID_ = scoutID != 0 ? scoutID : core::session().userScoutID;
    }
    // The user's scout is 0 when he runs no club: the lists then use scout 1.
    if (scoutID_ == 0) scoutID_ = 1;
    pitchersOnly_ = pitchersOnly;
    level = lvl;
    positions.fill(true);
    pitcherClasses.fill(true);
    for (auto& r : rows) r = Criterion{};
}

void CFilters::showDialog() {
    frmAdvanced dialog(*this);
    dialog.show(pitchersOnly_);
    switch (dialog.exit()) {
    case frmAdvanced::Exit::Applied: {
        const CFilters& s = dialog.settings();
        bats = s.bats;
        throws = s.throws;
        level = s.level;
        rows = s.rows;
        // Only the choices of the kind being listed are taken over: with pitchers the stored
        // positions stay as they were, so they are still there when the other list is filtered
        // next.
        if (dialog.pitchersOnly()) {
            pitchersOnly_ = true;
            pitcherClasses = s.pitcherClasses;
        } else {
            positions = s.positions;
            pitchersOnly_ = false;
            pitcherClasses.fill(false);
        }
        changed_ = true;
        buildSQL();
        break;
    }
    case frmAdvanced::Exit::RemoveAll:
        changed_ = true;
        filterSQL_.clear();
        // The callers hold their own reference for the rest of the click.
        if (customFilters().get() == this) customFilters().reset();
        break;
    case frmAdvanced::Exit::Cancelled:
        changed_ = false;
        break;
    }
}

std::string CFilters::SortField() const {
    for (int r = 1; r <= kRows; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        if (row.field != 0 && row.sort) return columnName(row.field);
    }
    return {};
}

std::string CFilters::columnName(std::int32_t field) {
    static const char* const columns[] = {
        "",
        "Player.Age",
        "ScoutEvals.Contact",
        "ScoutEvals.Power",
        "ScoutEvals.Eye",
        "ScoutEvals.Speed",
        "ScoutEvals.Hands",
        "ScoutEvals.Arm",
        "ScoutEvals.Range",
        "ScoutEvals.Stuff",
        "ScoutEvals.Control",
        "ScoutEvals.Endurance",
        "ScoutEvals.Velocity",
        "ScoutEvals.FuturePotential",
    };
    return field >= 1 && field <= kLastField ? columns[field] : "";
}

std::string CFilters::operatorText(std::int32_t op) {
    switch (op) {
    case 0: return " > ";
    case 1: return " < ";
    case 2: return " = ";
    default: return {};
    }
}

// A typed rating times this factor is compared with the stored rating. With scale setting 2, a
// typed 6 becomes 6 * 12.5 = 75; with setting 1, a typed 3 becomes 60.
double CFilters::ratingScaleFactor() {
    switch (world().getLong(core::winRatingsScale)) {
    case 0: return 1;
    case 1: return 20;
    case 2: return 12.5;
    case 3: return 10;
    case 4: return 5;
    case 5: return 2;
    default: return 0;
    }
}

void CFilters::buildSQL() {
    // Every value is a number of the dialog: the text carries no outside input.
    std::string sql = "(SELECT Player.PlayerID FROM Player INNER JOIN ScoutEvals ON Player.PlayerID = "
                      "ScoutEvals.PlayerID where ScoutEvals.scoutID = " +
                      std::to_string(scoutID_) + " ";
    // The scout condition opens the where clause, so each further condition can start with AND and
    // may be left out. A bats or throws value of 0 means no condition.
    if (bats != 0) sql += " AND (Player.Bats = " + std::to_string(bats) + ")";
    if (throws != 0) sql += " AND (Player.Throws = " + std::to_string(throws) + ")";
    // Pitchers by their roles; other players by their positions, first or second.
    if (pitchersOnly_) {
        sql += " AND (Player.PrimaryPos = 1)";
        std::string list;
        for (int c = 1; c <= 3; ++c) {
            if (pitcherClasses[static_cast<std::size_t>(c)]) list += std::to_string(c) + ",";
        }
        // With no class ticked the condition is left out altogether, as an empty IN () is not
        // valid SQL. Classes 1 and 3 give "1,3," and, without the last comma, IN (1,3).
        if (!list.empty()) {
            list.pop_back();
            sql += " AND Player.PitcherClass IN (" + list + ")";
        }
    } else {
        std::string list;
        for (int p = 2; p <= 9; ++p) {
            if (positions[static_cast<std::size_t>(p)]) list += " " + std::to_string(p) + ",";
        }
        if (!list.empty()) {
            list.pop_back();
            // This AND needs no blank before it: the text so far ends in the blank after the scout
            // number or in a closing parenthesis.
            sql += "AND ((Player.PrimaryPos IN (" + list + ")) OR (Player.SecondaryPos IN (" + list + ")))";
        }
    }
    if (level != 0) sql += " AND (Player.PlayLevel = " + std::to_string(level) + ")";
    // A typed rating is on the association's scale; an age is not.
    const bool plain = world().getLong(core::winRatingsScale) == 0;
    for (int r = 1; r <= kRows; ++r) {
        const auto& row = rows[static_cast<std::size_t>(r)];
        if (row.field == 0) continue;
        // With scale setting 3, a typed "Contact > 6" becomes (ScoutEvals.Contact > 60), while an
        // age of 30 stays 30. The rows are joined by AND, so a player must meet all of them.
        const std::string value = plain ? std::to_string(row.value)
                                        : shortest(row.value * (row.field == kFieldAge ? 1 : ratingScaleFactor()));
        sql += " AND (" + columnName(row.field) + operatorText(row.op) + value + ")";
    }
    filterSQL_ = sql + ")";
}

}  // namespace corvane::ui
