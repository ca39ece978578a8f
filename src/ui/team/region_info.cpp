/*
 * Runs the dialog that edits a club's names, region, climate, finances and minor-league
 * affiliates. load fills the boxes from the database and then remembers in loaded_ what the page
 * shows. Both the OK button and the close box go through ok(), which checks the boxes, compares
 * them with loaded_ and hands one change record to league::changeClubRegion; the two names are
 * only kept for the opener to fetch. done_ joins the paths: once ok() or cancel() has set it,
 * OKToUnload lets the window close without checking again.
 */
#include "ui/team/region_info.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "league/club_region.h"
#include "money/team_finances.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/schedule_facts.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

std::string text(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

// The climates in list order, with their ClimatesID.
struct Climate {
    const char* name;
    std::int32_t id;
};
constexpr Climate kClimates[] = {{"Hot", 5}, {"Warm", 1}, {"Mild", 2}, {"Cool", 3}, {"Cold", 4}};

// The loaded values, compared at OK: a field counts as changed only when
// the user changed it.
enum Field { kRegion, kFinances, kClimate, kAAA, kAA, kA, kFieldCount };

}  // namespace

std::string frmChangeCity::DocName() { return core::programPath("\\html\\changeCity.html"); }

std::string frmChangeCity::value(const char* id) const {
    auto e = el(id);
    return e ? e->value() : std::string();
}

// Drops every character that is not a digit, so a box with 1,250,000 gives 1250000 and an empty
// one 0. Only the first ten digits are parsed, which keeps stoll in range, and the result is
// capped at 2147483647, the largest signed 32-bit value: 9999999999 gives that cap.
std::int32_t frmChangeCity::boxFinances() const {
    std::string digits;
    for (char c : value("txtFinances"))
        if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? 0 : static_cast<std::int32_t>(std::min<long long>(std::stoll(digits.substr(0, 10)), 2147483647LL));
}

void frmChangeCity::load() {
    auto& world = core::worldInfo();
    finances_ = world.getBool(core::winFinances);
    simMinors_ = world.getBool(core::winSimMinors);
    if (auto box = pageElement(doc_, "txtNickName")) box->setValue(nicknameIn_);
    if (auto box = pageElement(doc_, "txtCity")) box->setValue(cityIn_);
    // The club's region, finances and minor-league affiliates as stored.
    auto rs = core::openAssocRecordset(
        "SELECT RegionID, FranchisePoints, TripleA, DoubleA, SingleA FROM Team WHERE TeamID = ?", dao::dbOpenSnapshot,
        dao::dbForwardOnly, {teamID_});
    const std::int32_t region = rs->IsEOF() ? 0 : rs->get("RegionID").toLongOrZero();
    const double points = rs->IsEOF() ? 0 : rs->get("FranchisePoints").toDouble();
    const char* boxes[] = {"txtMinors_0", "txtMinors_1", "txtMinors_2"};
    const char* columns[] = {"TripleA", "DoubleA", "SingleA"};
    enable("minorLeagues", simMinors_);
    for (int i = 0; i < 3; ++i) {
        enable(boxes[i], simMinors_);
        if (auto box = el(boxes[i]); box && simMinors_ && !rs->IsEOF()) box->setValue(text(rs->get(columns[i])));
    }
    rs->Close();
    money::CTeamFinancialState state;
    state.init(teamID_, 0);
    payroll_ = state.Payroll();
    setText("lblPayroll", "Current Payroll: " + records::formatMoney(Variant(payroll_)));
    if (auto box = pageElement(doc_, "txtRegion")) box->setValue(region > 0 ? records::getRegionName(region) : std::string());
    if (auto box = pageElement(doc_, "txtFinances")) box->setValue(std::to_string(static_cast<long long>(points)));
    std::int32_t climate = 0;
    auto r = core::openAssocRecordset("SELECT ClimatesID FROM Regions WHERE RegionsID = ?", dao::dbOpenSnapshot,
                                            dao::dbForwardOnly, {region});
    if (!r->IsEOF()) climate = r->getValue(0).toLongOrZero();
    r->Close();
    for (const Climate& c : kClimates) addOption("cboClimate", c.name, c.id);
    // The options must be in the list before one can be selected. A climate that matches none of
    // them, such as the 0 of a region without a row, leaves nothing selected.
    if (auto list = el("cboClimate"); list && !selectValue("cboClimate", climate)) list->setSelectedIndex(-1);
    // The finance fields show only with finances on; the values as loaded tell later what the user changed.
    dimMainWindow(true, 2);
    for (const char* id : {"lblTotFinances", "lblPayroll", "txtFinances"}) showElement(id, finances_);
    // Read back from the page rather than from the recordset, so that ok() sees a difference only
    // when a box itself has changed. The order must match the Field enum, which ok() uses as
    // index.
    const std::string now[kFieldCount] = {value("txtRegion"),   value("txtFinances"), value("cboClimate"),
                                          value("txtMinors_0"), value("txtMinors_1"), value("txtMinors_2")};
    std::copy(std::begin(now), std::end(now), loaded_);
}

void frmChangeCity::onEvent(dom::Event& e) {
    // Escape is the Cancel button; the window's own Escape would close
    // through the checks and writes of the close box.
    if (e.type == "keyup" && e.keyCode == kKeyEscape) {
        cancel();
        return;
    }
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    // An amount below the payroll is raised to it as soon as the box changes: with a payroll of
    // 5000000, typing 4000000 puts 5000000 in the box.
    if (e.type == "change" && id == "txtFinances" && finances_ && boxFinances() < payroll_) {
        if (auto box = pageElement(doc_, "txtFinances")) box->setValue(std::to_string(static_cast<long long>(payroll_)));
        return;
    }
    if (e.type != "click") return;
    if (id == "cmdOK") {
        if (ok()) close();
    } else if (id == "cmdCancel") {
        cancel();
    }
}

void frmChangeCity::cancel() {
    // Set before close(), since OKToUnload would otherwise run ok() and write the edits.
    done_ = true;
    nickname_.clear();
    city_.clear();
    close();
}

bool frmChangeCity::ok() {
    // Tells the user, puts the cursor in the box concerned and returns false, which keeps the
    // window open.
    auto refuse = [&](const std::string& message, const char* focus) {
        ui::common().inform(message, false);
        if (auto box = el(focus)) box->focus();
        return false;
    };
    const std::string city = corvane::trimWhitespace(value("txtCity"));
    if (city.empty()) return refuse("Invalid City Name", "txtCity");
    const std::string nickname = corvane::trimWhitespace(value("txtNickName"));
    if (nickname.empty()) return refuse("Invalid Nickname", "txtNickName");
    if (corvane::trimWhitespace(value("txtRegion")).empty()) return refuse("Invalid Region Name", "txtRegion");
    if (finances_ && payroll_ > boxFinances()) {
        return refuse("Please enter at least enough finances to cover this teams total payroll which is: " +
                          records::formatMoney(Variant(payroll_)),
                      "txtFinances");
    }
    // Set only after all checks have passed, so a refusal leaves the names the opener reads as
    // they were.
    city_ = city;
    nickname_ = nickname;
    core::assocCache().removeByPrefix("buildLinkableTeamName_", false);
    regionChanged_ = value("txtRegion") != loaded_[kRegion] || value("txtFinances") != loaded_[kFinances] ||
                     value("cboClimate") != loaded_[kClimate];
    affiliatesChanged_ = value("txtMinors_0") != loaded_[kAAA] || value("txtMinors_1") != loaded_[kAA] ||
                         value("txtMinors_2") != loaded_[kA];
    // The record is sent even when nothing changed; its region and affiliates flags say which of
    // the values are meant. Editing only the climate sets region and leaves affiliates false.
    league::ClubRegionChange change;
    change.teamID = teamID_;
    change.region = regionChanged_;
    change.regionName = corvane::trimWhitespace(value("txtRegion"));
    change.climate = selectedValue("cboClimate");
    change.withFinances = finances_;
    change.finances = boxFinances();
    change.affiliates = affiliatesChanged_ && simMinors_;
    for (int i = 0; i < 3; ++i)
        change.affiliateNames[i] = corvane::trimWhitespace(value(("txtMinors_" + std::to_string(i)).c_str())).substr(0, 50);
    league::changeClubRegion(change);
    // The close that follows asks OKToUnload, which now answers yes without a second run of the
    // checks and writes.
    done_ = true;
    return true;
}

// The close box is OK: its checks run, and a refusal keeps the window.
bool frmChangeCity::OKToUnload() { return done_ || ok(); }

void frmChangeCity::closeDown() {
    // Undoes the dimming that load put on the main window.
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

}  // namespace corvane::ui
