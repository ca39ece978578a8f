/*
 * Shows one player's record in a form, checks what the user typed and hands the result to the
 * front office code as a PlayerEdit. loadPlayer must come before the window is shown, because
 * load() fills the lists and then reads the player by the id it stored. The values read are kept
 * as stored and shown copies, so that saving can tell an edit from an untouched box. OK tidies the
 * boxes, validates and saves; retiring, healing and changing the picture act at once and do not
 * wait for OK.
 */
#include "ui/editors/player/edit_player.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"
#include "core/paths.h"
#include "core/app_loop.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "freeagency/other_drafts.h"
#include "frontoffice/player_edit.h"
#include "money/team_finances.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "players/create_player.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/pictures.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/page_state.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {

namespace {

using corvane::Variant;

// The window: 794 x 584 pixels.
constexpr std::int32_t kWidthTwips = 11910;
// At 15 twips to the pixel, 8760 is 584 pixels and the width of 11910 is 794.
constexpr std::int32_t kHeightTwips = 8760;
constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kLowestRating = 1;
constexpr std::int32_t kHighestRating = 100;
// One more than this still fits in 32 bits, which numericValue relies on.
constexpr std::int32_t kHighestSalary = 999999999;
constexpr std::int32_t kAgeWhenNoneChosen = 28;
constexpr std::int32_t kRoleWhenNoneChosen = 2;
constexpr int kEscape = 27;
constexpr int kEnter = 13;

using Rating = frontoffice::EditedRating;
// The stored, shown and typed ratings are filled by walking this table, so the dialog's count and
// the table's length must agree or an index would run past the end.
static_assert(frmEditPlayer::kRatings == frontoffice::kEditedRatings);

const std::array<Rating, frmEditPlayer::kRatings>& ratings() { return frontoffice::editedRatings(); }

// Element ids count ratings from 1 and the table from 0, hence the n - 1 wherever a box is matched
// with its column.
std::string ratingBox(int n) { return "txtRating_" + std::to_string(n); }
std::string ratingLabel(int n) { return "lblRating_" + std::to_string(n); }

core::CWorldInfo& world() { return core::worldInfo(); }

// The recordset is a forward-only snapshot: read it once from first row to last. Values are passed
// as parameters and not joined into the SQL text.
std::shared_ptr<dao::Recordset> query(const std::string& sql, const std::vector<Variant>& params = {}) {
    return core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
}

std::int32_t whole(const Variant& v) { return v.toLongOrZero(); }

// The numeric value of a box's text, as Val reads it: leading digits only.
std::int32_t numericValue(const std::string& text) {
    // "12a5" gives 12, while an empty text or one that starts with a minus sign gives 0.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') break;
        // The cap is applied at each digit, so a very long text cannot overflow: the next step
        // starts from at most 9,999,999,999 and stays far inside 64 bits.
        value = std::min<std::int64_t>(value * 10 + (c - '0'), 9999999999LL);
    }
    // The result stops at 1,000,000,000, one above the highest salary. A text of "5000000000" is
    // thus still recognised as too high and fits the return type.
    return static_cast<std::int32_t>(std::min<std::int64_t>(value, kHighestSalary + 1LL));
}

// Used before numericValue so that separators do not cut a number short: "1,250,000" becomes
// 1250000, where numericValue alone would stop at the comma and return 1.
std::string digitsOnly(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c >= '0' && c <= '9') out += c;
    }
    return out;
}

bool hasMarkup(const std::string& name) { return name.find_first_of("<>") != std::string::npos; }

}  // namespace

// The flag is shared page state, so it is cleared for each new editor and okClicked sets it again
// when there is something to save.
frmEditPlayer::frmEditPlayer() { ui::pageState().playerEditedFlag = false; }

std::string frmEditPlayer::DocName() { return core::process().programFolder + "/html/editplayer.html"; }
std::int32_t frmEditPlayer::InitialHeight() { return kHeightTwips; }
std::int32_t frmEditPlayer::InitialWidth() { return kWidthTwips; }

void frmEditPlayer::loadPlayer(std::int32_t playerID, bool newPlayer) {
    newPlayer_ = newPlayer;
    playerID_ = playerID;
    loadPositionReductions();
}

void frmEditPlayer::load() {
    // While this is set, a change event does not count as the user's edit, so filling the form
    // cannot make OK save an untouched player.
    loading_ = true;
    // Settings that shape the window.
    const std::int32_t scale = world().getLong(core::winRatingsScale);
    if (scale != 0) showRatingsScaleNote();
    else showElement("lblRatingsScaleDisclaimer", false);
    // In replay mode the contract years cannot be changed. validateInput looks at the same
    // disabled state and then does not ask for contract terms.
    const bool replay = world().getBool(core::winReplayMode);
    enable("cboYrs", !replay);
    if (auto label = pageElement(doc_, "lblYrsRemaining")) label->setClassName(replay ? "ep-disabled" : "");
    showElement("Label2_23", world().getLong(core::winState) != 1);
    // This affects what is visible. The years and salary boxes are still filled by showPlayer and
    // read again by savePlayer.
    if (!world().getBool(core::winFinances)) {
        showElement("lblYrsRemaining", false);
        showElement("lblSalary", false);
    }
    // The lists come first because showPlayer can select a stored value only if the list already
    // has an entry for it.
    fillLists();
    fillRegionList();
    showPlayer();
    changed_ = false;
    loading_ = false;
    focusOn("txtFirst");
}

// Fills a table of dice, with the player's primary position as the row and the position he fields
// as the column. savePlayer copies one row of it into the edit.
void frmEditPlayer::loadPositionReductions() {
    const auto& settings = core::settings().engineSettings;
    for (int p = 1; p <= kPositions; ++p) {
        for (int k = 1; k <= kPositions; ++k) {
            std::string& dice = reductions_[p - 1][k - 1];
            if (p == kPitcher) {
                // A one-sided die always rolls 1, so "1d1+99" is a fixed 100 and "1d1+9" a fixed
                // 10. A pitcher gets 100 at his own position and 10 at the others.
                dice = k == kPitcher ? "1d1+99" : "1d1+9";
            } else if (k == p) {
                dice = "1d1+99";
            } else {
                corvane::xml::Node node;
                if (settings) {
                    // For a fielder away from his own position the dice come from the engine
                    // settings. Without settings, or without a matching entry, the text is empty.
                    node = settings->selectSingleNode("//REDUCTION[@Pos='" + std::to_string(p) +
                                                      "']/REDUCTION_VALUE[@Pos='" + std::to_string(k) + "']");
                }
                dice = core::getXMLAttribute(node, "DieRoll", core::xmlText, "").toText();
            }
        }
    }
}

void frmEditPlayer::fillLists() {
    static const char* const kPositionsText[] = {"C", "1B", "2B", "3B", "SS", "LF", "CF", "RF"};
    // The blank entry has value 0 and sits at index 0, so "no second position" can be chosen. Code
    // that wants a real position tests for an index above 0.
    addOption("cboPos2", "  ", 0);
    for (int i = 0; i < 8; ++i) {
        // The values run from 2 for C to 9 for RF. Position 1, the pitcher, is not offered in
        // either list.
        addOption("cboPos1", kPositionsText[i], i + 2);
        addOption("cboPos2", kPositionsText[i], i + 2);
    }
    addOption("cboBats", "L", 1);
    addOption("cboBats", "R", 2);
    addOption("cboBats", "S", 5);
    addOption("cboThrows", "L", 1);
    addOption("cboThrows", "R", 2);
    addOption("cboFeet", "5", 5);
    addOption("cboFeet", "6", 6);
    for (int i = 0; i <= 11; ++i) addOption("cboIn", std::to_string(i), i);
    for (int i = 130; i <= 320; ++i) addOption("cboWt", std::to_string(i), i);
    for (int i = 17; i <= 50; ++i) addOption("cboAge", std::to_string(i), i);
    addOption("cboRole", "Starter", 1);
    addOption("cboRole", "Reliever/Spot Starter", 2);
    addOption("cboRole", "Closer", 3);
    addOption("cboTeam", "[ Free Agent ]", 0);
    // A club's TeamName is its city, its NickName the name after it.
    for (auto rs = query("SELECT TeamID, TeamName, NickName FROM Team ORDER BY TeamName COLLATE NAMES ASC");
         !rs->IsEOF(); rs->MoveNext()) {
        addOption("cboTeam", rs->get("TeamName").toText() + " " + rs->get("NickName").toText(), whole(rs->get("TeamID")));
    }
    // Keeps the list between one and seven years whatever the setting says: 0 gives one entry and
    // 10 gives seven.
    const std::int32_t longest = std::clamp(core::settings().maxYearDeal, 1, 7);
    for (std::int32_t n = 1; n <= longest; ++n) {
        addOption("cboYrs", std::to_string(n) + " year" + (n > 1 ? "s" : ""), n);
    }
    // Nothing is chosen until a stored value chooses it.
    for (const char* id : {"cboPos1", "cboPos2", "cboBats", "cboThrows", "cboFeet", "cboIn", "cboWt", "cboAge",
                           "cboRole", "cboTeam", "cboYrs"}) {
        // Without this a list could show its first entry as though it had been stored, and
        // savePlayer would take that for a choice.
        if (auto list = el(id)) list->setSelectedIndex(-1);
    }
}

void frmEditPlayer::fillRegionList() {
    for (auto rs = query("SELECT RegionsID, RegionDesc, StateProvince FROM Regions ORDER BY RegionDesc ASC");
         !rs->IsEOF(); rs->MoveNext()) {
        addOption("cmbRegion", rs->get("RegionDesc").toText() + " " + rs->get("StateProvince").toText(),
                  whole(rs->get("RegionsID")));
    }
}

void frmEditPlayer::showPlayer() {
    auto p = query("SELECT * FROM Player WHERE PlayerID = ?", {playerID_});
    if (p->IsEOF()) return;
    const auto field = [&](const char* name) { return p->get(name); };
    if (auto e = pageElement(doc_, "txtFirst")) e->setValue(field("FirstName").toText());
    if (auto e = pageElement(doc_, "txtLast")) e->setValue(field("LastName").toText());
    if (auto e = pageElement(doc_, "txtNick")) e->setValue(field("NickName").isNull() ? "" : field("NickName").toText());
    // When the stored region is not in the list, the first region is shown instead, provided there
    // is one.
    if (!selectValue("cmbRegion", whole(field("HomeRegion")))) {
        if (auto list = el("cmbRegion"); list && list->options().length() > 0) list->setSelectedIndex(0);
    }
    storedPrimaryPos_ = whole(field("PrimaryPos"));
    // This also decides how the form is saved: pitcherShown() later reads the layout back from the
    // page.
    setPitcherLayout(storedPrimaryPos_ == kPitcher);
    // Height: feet, an apostrophe, inches.
    const std::string ht = field("ht").isNull() ? "" : field("ht").toText();
    if (const auto apostrophe = ht.find('\''); apostrophe != std::string::npos) {
        selectValue("cboFeet", ht.substr(0, apostrophe) == "6" ? 6 : 5);
        // The inches end at a second apostrophe or, without one, at the end of the text. For 6'11'
        // the part taken is 11; for 5'11 the search finds nothing, the length becomes huge and
        // substr takes the rest. Feet other than 6 are shown as 5.
        const std::string inches = ht.substr(apostrophe + 1, ht.find('\'', apostrophe + 1) - apostrophe - 1);
        selectValue("cboIn", numericValue(inches));
    }
    storedAge_ = whole(field("Age"));
    selectValue("cboWt", whole(field("Wt")));
    selectValue("cboAge", storedAge_);
    selectValue("cboPos1", storedPrimaryPos_);
    if (whole(field("SecondaryPos")) > 0) selectValue("cboPos2", whole(field("SecondaryPos")));
    storedPitcherClass_ = whole(field("PitcherClass"));
    // The stored class is kept for everyone but chosen in the list for pitchers alone, as the role
    // is hidden for fielders.
    if (storedPrimaryPos_ == kPitcher) selectValue("cboRole", storedPitcherClass_);
    selectValue("cboBats", whole(field("Bats")));
    selectValue("cboThrows", whole(field("Throws")));
    // A player without a club has team id 0, which is the value of the "[ Free Agent ]" entry.
    selectValue("cboTeam", records::getTeamIDOfPlayer(playerID_));
    enable("cmdHeal", whole(field("InjurySeverity")) != 0);
    enable("cmdDel", !field("Retired").toBool());
    if (whole(field("PlayerPicID")) > 0) showPicture();
    selectValue("cboYrs", whole(field("ContractYearsRemaining")));
    storedSalary_ = field("ContractSalary").isNull() ? 0 : field("ContractSalary").toDouble();
    // The box takes whole amounts, rounded half to even, while storedSalary_ keeps the exact
    // figure for the raise check in validateInput.
    if (auto e = pageElement(doc_, "txtSalary")) e->setValue(std::to_string(static_cast<std::int64_t>(corvane::roundHalfEven(storedSalary_))));
    for (int n = 1; n <= kRatings; ++n) storedRatings_[n - 1] = whole(field(ratings()[n - 1].playerColumn));
    // The ratings as the reference scout sees them; a player no scout has
    // rated (retirement drops the evaluations) shows his stored ratings.
    auto scout = query("SELECT * FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = 1", {playerID_});
    for (int n = 1; n <= kRatings; ++n) {
        const std::int32_t value =
            scout->IsEOF() ? storedRatings_[n - 1] : whole(scout->get(ratings()[n - 1].scoutColumn));
        // The limits are those of ratingLeft, which okClicked runs on each box. A rating of 0 is
        // shown and remembered as 1, so an untouched box still equals its shown value when the
        // edit is saved.
        shownRatings_[n - 1] = std::clamp(value, kLowestRating, kHighestRating);
        if (auto e = el(ratingBox(n).c_str())) e->setValue(std::to_string(shownRatings_[n - 1]));
    }
}

void frmEditPlayer::showPicture() {
    try {
        // The picture is extracted before the page is pointed at it, and an empty name means there
        // is none to show.
        const std::string file = records::extractPlayerPicture(playerID_, "");
        if (file.empty()) return;
        const auto pic = query("SELECT PlayerPicID FROM Player WHERE PlayerID = ?", {playerID_});
        // The stored picture's id keeps the browser from showing an older copy.
        if (auto img = pageElement(doc_, "picPhoto")) {
            img->setSrc("images/playerPic_" + std::to_string(playerID_) + ".jpg?pic=" +
                        std::to_string(whole(pic->get("PlayerPicID"))));
        }
    } catch (const std::exception&) {
        // A picture that cannot be written leaves the box as it was.
    }
}

// Switches between the pitcher's ratings and role and the fielder's two positions. Hiding lblPos1
// is more than appearance, since pitcherShown() tests exactly that.
void frmEditPlayer::setPitcherLayout(bool isPitcher) {
    for (const int n : {10, 11, 12, 8, 9}) showElement(ratingLabel(n).c_str(), isPitcher);
    showElement("lblRole", isPitcher);
    showElement("lblPos2", !isPitcher);
    showElement("lblPos1", !isPitcher);
}

// The layout is kept nowhere but in the page, so changing how lblPos1 is hidden would change what
// is validated and saved. A missing label counts as a fielder.
bool frmEditPlayer::pitcherShown() const {
    auto label = el("lblPos1");
    return label && corvane::equalsNoCase(label->style().get("display"), "none");
}

void frmEditPlayer::showRatingsScaleNote() {
    static const char* const kScales[] = {"", "1 to 5", "1 to 8", "1 to 10", "1 to 20", "1 to 50"};
    const std::int32_t scale = world().getLong(core::winRatingsScale);
    // The range test keeps the index inside the table. Scale 5 gives "1 to 50", and a scale
    // outside 1 to 5 gives no text.
    const std::string text = scale >= 1 && scale <= 5 ? kScales[scale] : "";
    setText("lblRatingsScaleDisclaimer",
            "NOTE: This association is using a less granular ratings scale when displaying ratings.  Please enter all "
            "ratings in standard 1-100 form.  They will be adjusted appropriately to a " +
                text + " scale when viewed in the game.");
}

std::int32_t frmEditPlayer::number(const char* id) const {
    auto e = el(id);
    return e ? numericValue(e->value()) : 0;
}

std::string frmEditPlayer::text(const char* id) const {
    auto e = el(id);
    return e ? e->value() : std::string();
}

void frmEditPlayer::focusOn(const char* id) const {
    if (auto e = el(id)) e->focus();
}

void frmEditPlayer::inform(const std::string& message) const { ui::common().inform(message); }

// Puts a rating box back into 1 to 100: "250" becomes 100, "7x5" becomes 75, and an empty box
// becomes 1.
void frmEditPlayer::ratingLeft(int n) {
    auto box = el(ratingBox(n).c_str());
    if (!box) return;
    const std::int32_t value = numericValue(digitsOnly(box->value()));
    box->setValue(std::to_string(std::clamp(value, kLowestRating, kHighestRating)));
}

void frmEditPlayer::salaryLeft() {
    auto box = el("txtSalary");
    if (!box) return;
    const std::int32_t value = numericValue(digitsOnly(box->value()));
    // An empty box or a zero brings back the last amount accepted here, so a salary cannot be
    // cleared by accident. Amounts above the limit are lowered to it.
    if (value <= 0) box->setValue(std::to_string(salaryAtFocus_));
    else box->setValue(std::to_string(std::min(value, kHighestSalary)));
    // Read back from the box, so the remembered amount is the corrected one and not what was
    // typed.
    salaryAtFocus_ = number("txtSalary");
}

// Stops at the first rule that is broken, tells the user and returns false. It writes nothing, so
// okClicked can leave the window open for another try.
bool frmEditPlayer::validateInput() {
    const std::int32_t salary = number("txtSalary");
    const std::int32_t currentTeam = records::getTeamIDOfPlayer(playerID_);
    const auto freeMoney = [](std::int32_t team) {
        money::CTeamFinancialState state;
        state.init(team, 0);
        return state.FreeMoney();
    };
    // A raise the club cannot afford.
    if (currentTeam != 0 && salary > storedSalary_) {
        // The current club already pays the stored salary, so just the increase must fit its free
        // money. The floor removes a fraction that rounding in the box can add: 500,002 against a
        // stored 500,001.5 is a raise of 0.
        const double raise = std::floor(salary - storedSalary_);
        if (raise > freeMoney(currentTeam)) {
            inform("You may not increase a player's salary to the point where the team cannot afford him.  Please "
                   "lower this player's salary.");
            return false;
        }
    }
    // A team chosen needs contract terms, with finances on, and room in its budget.
    if (auto team = el("cboTeam"); team && team->selectedIndex() >= 0) {
        const std::int32_t chosen = selectedValue("cboTeam");
        auto years = el("cboYrs");
        // Free agents need no terms, and neither does anyone when finances are off or the years
        // list is disabled. Otherwise both a contract length and a salary above 0 are required.
        if (chosen != 0 && (!years || years->selectedIndex() < 0 || salary == 0) &&
            world().getBool(core::winFinances) && years && !years->disabled()) {
            focusOn("cboYrs");
            inform("Please select contract terms and salary before assigning this player to a team.");
            return false;
        }
        // A new club has to cover the whole salary. With 2,000,000 free it cannot take a player at
        // 2,500,000, while his current club could raise him to that from 1,500,000 with the same
        // money.
        if (chosen != 0 && chosen != currentTeam && freeMoney(chosen) < salary) {
            inform(records::team_getTeamNameByID(chosen) +
                   " does not have enough financial resources to take on this player.");
            return false;
        }
    }
    // A fielder needs his positions.
    if (!pitcherShown()) {
        auto pos1 = el("cboPos1");
        if (!pos1 || pos1->selectedIndex() < 0) {
            focusOn("cboPos1");
            inform("Please choose the player's primary position.");
            return false;
        }
        auto pos2 = el("cboPos2");
        // Index 0 is the blank entry and -1 means nothing is chosen, so neither can duplicate the
        // primary position.
        if (pos2 && pos2->selectedIndex() > 0 && selectedValue("cboPos2") == selectedValue("cboPos1")) {
            inform("Player has duplicate primary and secondary positions.");
            focusOn("cboPos2");
            return false;
        }
    }
    // Names; the pages show them as text, so markup is refused outright.
    const std::string first = corvane::trimWhitespace(text("txtFirst"));
    const std::string last = corvane::trimWhitespace(text("txtLast"));
    if (first.empty()) {
        inform("Please enter a first name.");
        focusOn("txtFirst");
        return false;
    }
    if (last.empty()) {
        inform("Please enter a last name.");
        focusOn("txtLast");
        return false;
    }
    // The nickname may be empty, but it has to pass the markup test like the other two.
    for (const char* id : {"txtFirst", "txtLast", "txtNick"}) {
        if (hasMarkup(text(id))) {
            inform("Names may not contain the characters < and >.");
            focusOn(id);
            return false;
        }
    }
    return true;
}

// Returns null after telling the user when no model player is found, so a caller must test the
// result but need not show a message.
std::shared_ptr<dao::Recordset> frmEditPlayer::findModelPlayer(int n, std::int32_t v, std::int32_t bats,
                                                               std::int32_t throws) {
    auto model = frontoffice::findModelPlayer(n, v, bats, throws);
    if (!model) inform(frontoffice::kNoModelPlayer);
    return model;
}

std::int32_t frmEditPlayer::getStoredRating(int n) const {
    // Ratings count from 1, and a number outside the table returns 0 before it is used as an
    // index. The column name comes from the fixed table, never from input.
    if (n < 1 || n > kRatings) return 0;
    auto rs = query(std::string("SELECT ") + ratings()[n - 1].playerColumn + " FROM Player WHERE PlayerID = ?",
                    {playerID_});
    return rs->IsEOF() ? 0 : whole(rs->getValue(0));
}

void frmEditPlayer::savePlayer() {
    // The busy panel.
    showElement("picWait", true);
    setText("Label8", "Saving data, please wait...");
    // Returns no value when nothing is selected. This keeps "not chosen" apart from a real 0, such
    // as the blank second position.
    const auto chosen = [&](const char* list) -> std::optional<std::int32_t> {
        auto e = el(list);
        if (!e || e->selectedIndex() < 0) return std::nullopt;
        return selectedValue(list);
    };
    frontoffice::PlayerEdit edit;
    edit.playerID = playerID_;
    // Names and region.
    edit.firstName = corvane::trimWhitespace(text("txtFirst"));
    edit.lastName = corvane::trimWhitespace(text("txtLast"));
    edit.nickName = corvane::trimWhitespace(text("txtNick"));
    edit.homeRegion = chosen("cmbRegion");
    // Positions.
    edit.pitcherLayout = pitcherShown();
    if (!edit.pitcherLayout) {
        edit.primaryPos = selectedValue("cboPos1");
        if (edit.primaryPos >= 1 && edit.primaryPos <= kPositions) {
            // Copies the row of dice for the chosen primary position, with k - 1 turning positions
            // 1 to 9 into array indexes. In the pitcher layout neither the position nor the dice
            // are set.
            for (int k = 1; k <= kPositions; ++k) edit.reductions[k - 1] = reduction(edit.primaryPos, k);
        }
    }
    edit.secondaryPos = chosen("cboPos2");
    // Hands.
    edit.bats = chosen("cboBats");
    edit.throws = chosen("cboThrows");
    // Role.
    if (pitcherShown()) {
        const auto role = chosen("cboRole");
        // With no role chosen the class becomes 2, Reliever/Spot Starter. A role equal to the
        // stored one is left unset, so the edit carries a class only when there is something to
        // change.
        if (!role) edit.pitcherClass = kRoleWhenNoneChosen;
        else if (*role != storedPitcherClass_) edit.pitcherClass = *role;
    }
    // Height and weight.
    const auto chosenText = [&](const char* list) -> std::string {
        auto e = el(list);
        if (!e || e->selectedIndex() < 0) return {};
        return e->options().item(static_cast<std::size_t>(e->selectedIndex()))->text();
    };
    // Built from the entries' texts, so 5 and 11 become 5'11 without a closing apostrophe, a form
    // showPlayer can read again.
    edit.height = chosenText("cboFeet") + "'" + chosenText("cboIn");
    edit.weight = chosen("cboWt");
    // Contract and club.
    auto team = el("cboTeam");
    // The index goes along with the id because -1 says no team was chosen, while id 0 is the
    // choice of free agency.
    edit.teamIndex = team ? team->selectedIndex() : -1;
    if (edit.teamIndex >= 0) edit.teamID = selectedValue("cboTeam");
    edit.salary = number("txtSalary");
    edit.years = chosen("cboYrs");
    // Age.
    const auto age = chosen("cboAge");
    // Follows the role's pattern: no choice gives 28, a changed age is passed on, and an unchanged
    // one stays unset.
    if (!age) edit.age = kAgeWhenNoneChosen;
    else if (*age != storedAge_) edit.age = *age;
    // Ratings.
    for (int i = 1; i <= kRatings; ++i) edit.typed[i - 1] = number(ratingBox(i).c_str());
    // Three sets of ratings travel together: what the boxes hold now, what the player's row held
    // and what the form first showed. Typed against shown reveals an edit, which the stored values
    // alone could not when the scout sees the player differently.
    edit.stored = storedRatings_;
    edit.shown = shownRatings_;
    frontoffice::savePlayerEdit(edit, [this](const std::string& name, std::int32_t teamID) {
        setText("Label8", name + " being re-evaluated by " + records::team_getTeamNameByID(teamID) + "...");
        // Lets the page show the new text while the re-evaluation goes on. Events can arrive
        // during this call, which is why onEvent ignores them while saving_ is set.
        core::pumpMessages();
    });
}

void frmEditPlayer::okClicked() {
    // Boxes the user left without the browser telling us keep their rules.
    for (int n = 1; n <= kRatings; ++n) ratingLeft(n);
    salaryLeft();
    // An existing player with no change is closed without being validated or written. A new player
    // goes through the save even when nothing was touched.
    if (!changed_ && !newPlayer_) {
        close();
        return;
    }
    ui::pageState().playerEditedFlag = true;
    if (!validateInput()) return;
    records::forgetPlayerNames(playerID_);
    // Set before the long save so that a second OK, Escape or a click cannot start something else
    // in the middle of it.
    saving_ = true;
    enable("Command1_0", false);
    enable("Command1_1", false);
    try {
        savePlayer();
    } catch (...) {
        // After a failure the window must be usable again: events are accepted, the busy panel
        // goes and both buttons return. The exception is then passed on to the caller.
        saving_ = false;
        showElement("picWait", false);
        enable("Command1_0", true);
        enable("Command1_1", true);
        throw;
    }
    saving_ = false;
    close();
}

void frmEditPlayer::cancelClicked() {
    cancelled_ = true;
    close();
}

// Retires the player at once without savePlayer, so other edits in the form are dropped. Setting
// changed_ lets callers that ask Changed() know the player is different.
void frmEditPlayer::forceRetire() {
    if (ui::common().confirm(
            "Are you sure you want to retire this player?  WARNING -- This operation cannot be undone!") !=
        core::kConfirmYes)
        return;
    frontoffice::retirePlayerNow(playerID_);
    changed_ = true;
    close();
}

void frmEditPlayer::heal() {
    if (ui::common().confirm("Are you sure you want to fully heal this player?") != core::kConfirmYes) return;
    // Takes effect immediately and leaves the window open; pressing Cancel afterwards does not
    // undo it.
    frontoffice::healPlayer(playerID_);
}

void frmEditPlayer::changePicture() {
    if (changePlayerPicture(playerID_)) showPicture();
}

void frmEditPlayer::onEvent(dom::Event& e) {
    // Comes before the key handling, so Escape is ignored too while a save is running.
    if (saving_) return;
    if (e.type == "keydown") {
        // Keys are handled before the source element is looked at, so they work with no control in
        // focus. Enter opens the picture change and does not act as OK.
        if (e.keyCode == kEscape) cancelClicked();
        else if (e.keyCode == kEnter) changePicture();
        return;
    }
    // Drops events from disabled controls, so a click on the retire or heal button does nothing
    // when showPlayer has disabled it.
    if (!e.srcElement || e.srcElement->disabled()) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change") {
        if (id.rfind("txtRating_", 0) == 0) {
            // The prefix is ten characters long, so "txtRating_12" gives 12. If no number follows,
            // the result is 0, and with no box of that number nothing happens.
            ratingLeft(std::atoi(id.c_str() + 10));
        } else if (id == "txtSalary") {
            salaryLeft();
        } else if (id == "cboPos1" && !loading_) {
            setPitcherLayout(selectedValue("cboPos1") == kPitcher);
        }
        // The edit is noted after the box has been corrected, and even if the corrected value
        // equals the old one.
        if (!loading_) changed_ = true;
        return;
    }
    if (e.type != "click") return;
    if (id == "Command1_0") okClicked();
    else if (id == "Command1_1") cancelClicked();
    else if (id == "cmdDel") forceRetire();
    else if (id == "cmdHeal") heal();
    else if (id == "cmdEditPic") changePicture();
}

// Applies the rules for editing before it opens the window. A refusal returns false and leaves
// *changed untouched, so the caller should set it beforehand. After the window closes, true means
// it was not cancelled, even if OK had nothing to save.
bool editExistingPlayer(std::int32_t playerID, bool* changed) {
    if (world().getBool(core::winMultiPlayer) && !core::isCommissionerMode()) {
        showCommissionerOnlyNotice();
        return false;
    }
    if (freeagency::signingPhaseRunning()) {
        ui::common().inform("Player edits may not be made at this time.");
        return false;
    }
    auto retired = query("SELECT Retired FROM Player WHERE PlayerID = ?", {playerID});
    if (!retired->IsEOF() && retired->get("Retired").toBool()) {
        ui::common().inform("Retired players may not be edited.");
        return false;
    }
    frmEditPlayer editor;
    editor.loadPlayer(playerID, false);
    editor.show();
    if (changed) *changed = editor.Changed();
    return !editor.Cancelled();
}

void registerPlayerEditor() {
    registerWindow(windows::kPlayerEditor, [](std::int32_t playerID, bool newPlayer) {
        // An existing player goes through the checks of editExistingPlayer; a new one goes
        // straight to the form.
        if (!newPlayer) return editExistingPlayer(playerID);
        frmEditPlayer editor;
        editor.loadPlayer(playerID, true);
        editor.show();
        return !editor.Cancelled();
    });
    // The menus have checked the commissioner rule already.
    registerWindow(windows::kPlayerEdit, [](std::int32_t playerID) {
        frmEditPlayer editor;
        editor.loadPlayer(playerID, false);
        editor.show();
        // Reports whether something was changed and not whether the window was cancelled, so a
        // forced retirement counts here as well.
        return editor.Changed();
    });
}

}  // namespace corvane::ui
