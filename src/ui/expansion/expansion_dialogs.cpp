/*
 * Runs the two dialogs that turn an association into a larger one and hands the result to
 * applyExpansion. Opening the options dialog clears earlier choices, records where the clubs sit
 * and offers the larger structures; choosing one fills the lists, and each list in use keeps its
 * club's number in its "tag" attribute. Picks swap clubs between lists, and the details dialog
 * stores region and nickname in the shared expansion choices, which the lists and the final check
 * read back. Clubs not yet created go by numbers above the highest TeamID, so that number must
 * stay put until Continue writes.
 */
#include "ui/expansion/expansion_dialogs.h"

#include <set>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/kill_points.h"
#include "ui/framework/message_service.h"
#include "core/locale_number.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "league/league_structure.h"
#include "league/regions.h"
#include "maintenance/expansion/expansion.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/schedule_facts.h"
#include "season/schedule.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

core::CWorldInfo& world() { return core::worldInfo(); }

// Gives the first column of the first row, or an empty Variant when the query finds no row.
Variant scalar(const std::string& sql, const std::vector<Variant>& params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params);
    Variant v = rs->IsEOF() ? Variant() : rs->getValue(0);
    rs->Close();
    return v;
}
// Turns null and empty into 0, so MAX over a Team table without rows gives 0 and the first new
// club would be number 1.
std::int32_t whole(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toLongOrZero(); }
std::int32_t maxTeamID() { return whole(scalar("SELECT MAX(TeamID) FROM Team")); }

// The structures offered, in the order offered.
constexpr std::int32_t kOfferedConfigurations[] = {1,  16, 18, 23, 4,  5,  10, 24, 26, 20, 35, 12, 27,
                                                   25, 28, 14, 30, 22, 29, 31, 32, 33, 34, 9,  37, 36};
// Lists per division on the page, numbered 0 to 9 in their ids. The alignment_ table counts the
// same slots from 1 to 10, which is why its last dimension is 11.
constexpr int kSlots = 10;

// The division comes before the league in the id, the reverse of the parameter order: league 2,
// division 1, index 4 gives "cboTeamDiv1L2_4".
std::string listID(std::int32_t league, std::int32_t division, std::int32_t index) {
    return "cboTeamDiv" + std::to_string(division) + "L" + std::to_string(league) + "_" + std::to_string(index);
}

// The lists in the dialog's search and write order: index by index, and
// within one index league 1's divisions, then league 2's.
template <class F>
void forEachListInOrder(F&& f) {
    // Calls f 60 times (10 x 2 x 3), whatever the configuration, so f must cope with lists that
    // are hidden or absent from the page. A return inside f only moves on to the next list.
    for (int k = 0; k < kSlots; ++k)
        for (int l = 1; l <= 2; ++l)
            for (int d = 1; d <= 3; ++d) f(l, d, k);
}

std::string proposedNickname(std::int32_t team) { return "[ Expansion Team " + std::to_string(team) + " ]"; }

}  // namespace

// --- Expansion Team Details ---

std::string frmExpansionTeamSelect::DocName() { return core::programPath("\\html\\expansionTeam.html"); }

// Takes over what an earlier visit stored for this club. Region 0 means none chosen yet and -1 a
// custom region, whose name is kept apart from the numbered ones. The bracketed proposal is only
// shown, not stored: with edited_ false, ok() leaves the nickname in the choice as it was.
void frmExpansionTeamSelect::init(std::int32_t expansionTeam) {
    team_ = expansionTeam;
    const auto& choice = maintenance::expansionChoice(team_);
    region_ = choice.regionID;
    regionText_.clear();
    if (region_ == -1) regionText_ = maintenance::customRegion(team_).name;
    else if (region_ != 0) regionText_ = records::getRegionText(region_, false);
    lastText_ = choice.nickname.empty() ? proposedNickname(team_) : choice.nickname;
    edited_ = false;
}

// Relies on init() having set the texts it puts on the page.
void frmExpansionTeamSelect::load() {
    if (auto box = pageElement(doc_, "txtNickName")) box->setValue(lastText_);
    if (!regionText_.empty()) setText("lblRegion", regionText_);
    // Runs when the region chooser closes; an empty text leaves the earlier region in place. A
    // picked region goes into the shared choice at once, without waiting for OK, whereas the
    // nickname is stored only by ok().
    moRegSel_->CloseWindow = [this](std::int32_t region, const std::string& text, const std::string& points) {
        if (text.empty()) return;
        region_ = region;
        auto& choice = maintenance::expansionChoice(team_);
        choice.regionID = region;
        if (region == -1) {
            auto& custom = maintenance::customRegion(team_);
            custom.name = corvane::trimWhitespace(text);
            custom.finances = core::leadingNumber(corvane::trimWhitespace(points));
        }
        regionText_ = text;
        setText("lblRegion", text);
    };
}

void frmExpansionTeamSelect::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    // Both events are taken so that lastText_ follows the typing and also catches a change made
    // without the keyboard.
    if ((e.type == "change" || e.type == "keyup") && id == "txtNickName") {
        edited_ = true;
        lastText_ = e.srcElement->value();
        return;
    }
    if (e.type != "click") return;
    if (id == "lblRegion") chooseRegion();
    else if (id == "cmdOK") ok();
    else if (id == "txtNickName") e.srcElement->select();
}

void frmExpansionTeamSelect::chooseRegion() {
    const bool finances = world().getBool(core::winFinances);
    moRegSel_->financesInUse = finances;
    moRegSel_->showRegionList(!finances, world().getBool(core::winUseEqualPoints) ? -1 : 0, finances);
}

// Closes the dialog only when a region is set and the nickname passes; each refusal returns with
// the dialog still open. The region is checked first, so with both missing the user hears about
// the region.
void frmExpansionTeamSelect::ok() {
    auto box = el("txtNickName");
    const std::string text = box ? corvane::trimWhitespace(box->value()) : std::string();
    // Catches text that reached the box without a change or keyup event, which would otherwise
    // skip the check for a taken nickname and not be stored.
    if (box && box->value() != lastText_) edited_ = true;
    if (region_ == 0) {
        ui::common().inform("Please select a region.", false);
        return;
    }
    if (text.empty()) {
        ui::common().inform("Please enter a team nickname.", false);
        if (box) box->focus();
        return;
    }
    if (edited_) {
        // Two clubs of one nickname could not be told apart anywhere.
        bool taken = whole(scalar("SELECT COUNT(*) FROM Team WHERE NickName = ?", {text})) > 0;
        const auto& choices = core::session().expansionTeamChoices;
        // Entry 0 is passed over because expansion teams count from 1. The club's own entry is
        // left out too, or confirming its stored nickname again would count as a clash. Other
        // clubs without a nickname cannot match, since text is not empty here.
        for (std::size_t i = 1; i < choices.size() && !taken; ++i)
            taken = static_cast<std::int32_t>(i) != team_ && corvane::equalsNoCase(choices[i].nickname, text);
        if (taken) {
            // The nickname is typed by the user, so it is escaped before it becomes part of the
            // message.
            ui::common().inform("The nickname " + records::escapeHtml(text) +
                                            " is already taken.  Please enter another team nickname.",
                                        false);
            if (box) box->focus();
            return;
        }
        maintenance::expansionChoice(team_).nickname = text;
        lastText_ = text;
    }
    close();
}

// --- Expansion Options ---

std::string frmExpansionOptions::DocName() { return core::programPath("\\html\\expansionOptions.html"); }

// The number of clubs to add: a structure of 20 teams in an association of 16 gives 4. Without a
// chosen configuration it is 0, so loops over the new clubs do nothing.
std::int32_t frmExpansionOptions::expansionCount() const {
    return config_ == 0 ? 0
                        : league::countTeamsInConfiguration(config_) - world().getLong(core::winNumTeamsInLeague);
}

void frmExpansionOptions::load() {
    // The choices of an earlier visit are forgotten.
    core::session().expansionTeamChoices.clear();
    league::clearExpansionTeamChoices();
    maintenance::clearCustomRegions();
    dimMainWindow(true, 2);
    selecting_ = true;
    // New clubs are numbered after the highest club there is.
    firstExpansionID_ = maxTeamID() + 1;
    // Where each club sits now; the second league's DivisionIDs follow the first's.
    const std::int32_t divisions = world().getLong(core::winNumDivisions);
    auto rs = core::openAssocRecordset("SELECT TeamID, LeagueID, DivisionID FROM Team ORDER BY LeagueID ASC, "
                                             "DivisionID ASC, TeamID ASC",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    // Counts the clubs met so far in each division. Leagues and divisions are used as indexes from
    // 1, so row and column 0 stay unused.
    std::int32_t filled[3][4] = {};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t league = whole(rs->getValue(1));
        // Brings the second league's divisions back to 1 and up: with two divisions per league,
        // DivisionID 3 becomes 3 - 2 = 1.
        const std::int32_t division = league == 1 ? whole(rs->getValue(2)) : whole(rs->getValue(2)) - divisions;
        // Keeps the indexes inside the tables. A club skipped here, or beyond the tenth in its
        // division, has no cell of its own but is still in the list chooseConfiguration() takes
        // unplaced clubs from.
        if (league < 1 || league > 2 || division < 1 || division > 3) continue;
        const std::int32_t k = ++filled[league][division];
        if (k <= kSlots) alignment_[league][division][k] = whole(rs->getValue(0));
    }
    rs->Close();
    // Only the configurations with more teams than the association has.
    const std::int32_t teams = world().getLong(core::winNumTeamsInLeague);
    std::string options;
    for (std::int32_t c : kOfferedConfigurations) {
        if (league::countTeamsInConfiguration(c) <= teams) continue;
        options += "<option value=\"" + std::to_string(c) + "\">" +
                   records::escapeHtml(records::getLeagueStructureName(c)) + "</option>";
    }
    if (auto list = pageElement(doc_, "cmbConfiguration")) {
        list->setInnerHTML(options);
        // Starts with nothing selected. If no suggestion follows, config_ stays 0 and
        // continueExpansion() refuses until the user picks a structure.
        list->setSelectedIndex(-1);
    }
    // The configuration the association's growth suggests, when there is one.
    std::int32_t newCount = 0;
    bool realign = false;
    const std::int32_t suggested = season::getExpansionConfiguration(newCount, realign);
    core::session().expansionTeamCount = 0;
    if (suggested != 0 && selectValue("cmbConfiguration", suggested)) chooseConfiguration(suggested);
    titleFrames();
    selecting_ = false;
}

// Undoes the dimming that load() put on the main window.
void frmExpansionOptions::closeDown() {
    dimMainWindow(false, 1);
    CHtmlDialog::closeDown();
}

void frmExpansionOptions::onEvent(dom::Event& e) {
    if (!e.srcElement) return;
    const std::string id = e.srcElement->id();
    if (e.type == "change" && id == "cmbConfiguration") {
        // The lists are about to be rebuilt, so the club the details button referred to may no
        // longer be the one the user last touched.
        enable("cmdExpDetails", false);
        detailsTeam_ = 0;
        if (const std::int32_t c = selectedValue("cmbConfiguration")) chooseConfiguration(c);
        return;
    }
    // One prefix test serves the whole set of team lists. A change moves clubs, while a plain
    // click only makes the details button follow the club that list already shows.
    if (corvane::startsWithNoCase(id, "cboTeamDiv")) {
        if (e.type == "change") pickTeam(id);
        else if (e.type == "click") updateDetailsButton(e.srcElement);
        return;
    }
    if (e.type != "click") return;
    if (id == "cmbConfiguration") {
        enable("cmdExpDetails", false);
        detailsTeam_ = 0;
    } else if (id == "cmdExpDetails") {
        editDetails();
    } else if (id == "cmdCancel") {
        cancel();
    } else if (id == "cmdContinue") {
        continueExpansion();
    }
}

// Rebuilds the whole layout, so swaps made under an earlier configuration are lost while regions
// and nicknames stay. config_ must be set first: expansionCount() reads it, both for the text here
// and in fillList().
void frmExpansionOptions::chooseConfiguration(std::int32_t c) {
    config_ = c;
    setText("lblExpansionVerbiage",
            "This will require " + std::to_string(expansionCount()) +
                " expansion teams.  Select an expansion team from a dropdown below and click 'Edit Expansion Team "
                "Details' to modify each expansion team.");
    // The league and division frames the configuration has.
    const std::int32_t leagues = league::getNumLeagues(c);
    const std::int32_t divisions = league::getNumDivisions(c);
    showElement("frameLeague2", leagues == 2);
    for (std::int32_t l = 1; l <= 2; ++l)
        for (std::int32_t d = 1; d <= 3; ++d) {
            // Frames are numbered across both leagues with three to a league, so league 2,
            // division 1 is frameDiv4 even when league 1 shows fewer divisions.
            const std::string frame = "frameDiv" + std::to_string((l - 1) * 3 + d);
            showElement(frame.c_str(), l <= leagues && d <= divisions);
        }
    // Every list is hidden; then each slot of the configuration shows one, holding the club that sits
    // there, else the first club not yet placed, else a new club.
    forEachListInOrder([&](int l, int d, int k) {
        if (auto list = el(listID(l, d, k).c_str())) {
            // A tag of -1 marks a list as not in use. Without this reset, a list left from a
            // larger configuration would still count in swaps and in chosenPlaces().
            list->setAttribute("tag", "-1");
            list->style().set("display", "none");
        }
    });
    std::vector<std::int32_t> existing;
    {
        auto rs = core::openAssocRecordset("SELECT TeamID FROM Team ORDER BY LeagueID, DivisionID, TeamID",
                                                 dao::dbOpenSnapshot, dao::dbForwardOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) existing.push_back(whole(rs->getValue(0)));
        rs->Close();
    }
    // Keeps a club from being placed twice. A club pulled forward into an open slot is no longer
    // free for its own cell. Say clubs 1 to 16 sit four to a division and the new divisions hold
    // five: club 5 fills the first division's fifth slot, the second division then starts with 6,
    // and so on until the last division holds 16 and the new clubs 17 to 20.
    std::set<std::int32_t> placed;
    std::int32_t expansionPlaced = 0;
    for (std::int32_t l = 1; l <= leagues; ++l)
        for (std::int32_t d = 1; d <= divisions; ++d)
            for (std::int32_t k = 1; k <= league::getTeamsInDivision(c, l, d) && k <= kSlots; ++k) {
                // Slots count from 1 here but list ids from 0, hence k - 1.
                auto list = el(listID(l, d, k - 1).c_str());
                if (!list) continue;
                fillList(list);
                std::int32_t team = 0;
                // (a) the club's own cell, (b) the first club in no list, (c) the next new club.
                if (alignment_[l][d][k] != 0 && !placed.count(alignment_[l][d][k])) team = alignment_[l][d][k];
                for (std::size_t i = 0; team == 0 && i < existing.size(); ++i)
                    if (!placed.count(existing[i])) team = existing[i];
                // Yields the same numbers that fillList() gives the new clubs' options, so
                // selectTeam() can find them: with 16 as the highest TeamID, 17 is the first.
                if (team == 0) team = firstExpansionID_ + expansionPlaced++;
                placed.insert(team);
                selectTeam(list, team);
                list->style().set("display", "");
            }
}

// Gives the list the existing clubs by name and then the new ones by number, so each list offers
// the same options in the same order. A new club appears under its region once it has one,
// otherwise under the bracketed proposal; its nickname is not shown. Replacing the options drops
// the selection, so callers must set it again.
void frmExpansionOptions::fillList(const dom::NodePtr& list) {
    std::string options;
    auto rs = core::openAssocRecordset("SELECT TeamID, TeamName FROM Team ORDER BY TeamName COLLATE NAMES ASC",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        options += "<option value=\"" + std::to_string(whole(rs->getValue(0))) + "\">" +
                   records::escapeHtml(rs->getValue(1).isNull() ? std::string() : rs->getValue(1).toText()) +
                   "</option>";
    }
    rs->Close();
    const std::int32_t m = maxTeamID();
    for (std::int32_t i = 1; i <= expansionCount(); ++i) {
        const auto& choice = maintenance::expansionChoice(i);
        std::string text = proposedNickname(i);
        if (choice.regionID == -1) text = maintenance::customRegion(i).name;
        else if (choice.regionID != 0) text = records::getRegionText(choice.regionID, true);
        options += "<option value=\"" + std::to_string(m + i) + "\">" + records::escapeHtml(text) + "</option>";
    }
    list->setInnerHTML(options);
}

// Moves the selection and the tag together, because listTeam() and the search in pickTeam() go by
// the tag. selecting_ is up meanwhile, so a change event raised by this does not start another
// swap.
void frmExpansionOptions::selectTeam(const dom::NodePtr& list, std::int32_t teamID) {
    selecting_ = true;
    auto options = list->options();
    for (std::size_t i = 0; i < options.length(); ++i) {
        if (options.item(i)->attributeLong("value") == teamID) {
            list->setSelectedIndex(static_cast<int>(i));
            break;
        }
    }
    list->setAttribute("tag", std::to_string(teamID));
    selecting_ = false;
}

std::int32_t frmExpansionOptions::listTeam(std::int32_t league, std::int32_t division, std::int32_t slot) const {
    auto list = el(listID(league, division, slot).c_str());
    return list ? list->attributeLong("tag") : -1;
}

// Expects the list to show the new pick already while its tag still holds the club it had before;
// that difference is what the swap works from. If a list tagged 1 now shows 20, the list tagged 20
// is given 1 and this one's tag becomes 20, so each club keeps exactly one place.
void frmExpansionOptions::pickTeam(const std::string& id) {
    auto list = el(id.c_str());
    if (!list) return;
    const auto index = list->selectedIndex();
    if (index < 0) return;
    const std::int32_t picked = list->options().item(static_cast<std::size_t>(index))->attributeLong("value");
    const std::int32_t previous = list->attributeLong("tag");
    // The list that showed the picked club takes this list's.
    if (!selecting_ && picked != previous) {
        // Must be looked up before this list's tag is overwritten below. The list itself is
        // excluded, and the first match ends the search.
        dom::NodePtr other;
        forEachListInOrder([&](int l, int d, int k) {
            if (other) return;
            auto candidate = el(listID(l, d, k).c_str());
            if (candidate && candidate != list && candidate->attributeLong("tag") == picked) other = candidate;
        });
        if (other) selectTeam(other, previous);
    }
    list->setAttribute("tag", std::to_string(picked));
    updateDetailsButton(list);
}

// Numbers above the highest TeamID belong to new clubs: 18 with a highest of 16 is expansion team
// 2. An existing club gives 0, which disables the button and makes editDetails() return at once.
void frmExpansionOptions::updateDetailsButton(const dom::NodePtr& list) {
    const std::int32_t m = maxTeamID();
    const std::int32_t team = list->attributeLong("tag");
    detailsTeam_ = team > m ? team - m : 0;
    enable("cmdExpDetails", detailsTeam_ != 0);
}

void frmExpansionOptions::editDetails() {
    if (detailsTeam_ == 0) return;
    auto details = std::make_shared<frmExpansionTeamSelect>();
    details->init(detailsTeam_);
    details->show();
    // The lists show the new clubs' regions from now on.
    forEachListInOrder([&](int l, int d, int k) {
        auto list = el(listID(l, d, k).c_str());
        if (!list || list->attributeLong("tag") == -1) return;
        // The refill replaces the options but keeps their order and number, since only the labels
        // of new clubs can differ. The same position therefore still stands for the same club, and
        // the tags need no change.
        const int position = list->selectedIndex();
        fillList(list);
        selecting_ = true;
        list->setSelectedIndex(position);
        selecting_ = false;
    });
}

// cancelled_ is still true from the start, so closing here is enough for the caller to learn that
// nothing was applied.
void frmExpansionOptions::cancel() {
    enable("cmdExpDetails", false);
    if (ui::common().confirm("Are you sure you want to cancel?", core::kConfirmNo) == core::kConfirmYes) close();
}

void frmExpansionOptions::continueExpansion() {
    enable("cmdExpDetails", false);
    // Keeps a repeated Continue from applying the expansion a second time.
    if (applied_) return;
    if (config_ == 0) {
        ui::common().inform("Please select the association configuration you would like to use.", false);
        return;
    }
    // Every expansion club needs a region and a nickname.
    const std::int32_t n = expansionCount();
    // Stops at the first incomplete club, so the message appears once however many are lacking
    // details.
    for (std::int32_t i = 1; i <= n; ++i) {
        const auto& choice = maintenance::expansionChoice(i);
        if (choice.nickname.empty() || choice.regionID == 0) {
            ui::common().inform(
                "Expansion teams must be assigned a region and nickname before continuing.  Please select each "
                "expansion team from the dropdown it is displayed in, and click the 'Edit Expansion Details' button "
                "at the bottom of the screen.  Please do this for each expansion team.",
                false);
            return;
        }
    }
    if (ui::common().confirm("Are you sure you want to continue with these settings?", core::kConfirmNo) !=
        core::kConfirmYes) {
        return;
    }
    // One write: the layout, the expansion and the caller's own
    // steps, so that a stop anywhere leaves the association as it was.
    ui::showBusyMessage(true, "Expanding the association, please wait...", false, false);
    // The caller's steps are handed over instead of being run here, so that they belong to the
    // same write.
    maintenance::applyExpansion(config_, league::countTeamsInConfiguration(config_), chosenPlaces(), inSameWrite);
    ui::hideBusyMessage(true);
    core::killPoint("expansion applied");
    // Both flags change only after applyExpansion() has returned, and before close(), because
    // showExpansionOptions() reads the outcome as soon as show() ends.
    applied_ = true;
    cancelled_ = false;
    close();
}

// Covers existing clubs as well as new ones, 20 places for a structure of 20 teams. The club is
// taken from the selected option, and the tag only tells whether the list is in use. The counter
// numbers the places of each division from 1 in list order; the division is its position within
// the league, 1 to 3, not a DivisionID.
std::vector<maintenance::ExpansionPlace> frmExpansionOptions::chosenPlaces() {
    std::vector<maintenance::ExpansionPlace> places;
    std::int32_t added[3][4] = {};
    forEachListInOrder([&](int l, int d, int k) {
        auto list = el(listID(l, d, k).c_str());
        if (!list || list->attributeLong("tag") == -1) return;
        const auto index = list->selectedIndex();
        if (index < 0) return;
        const auto option = list->options().item(static_cast<std::size_t>(index));
        places.push_back({++added[l][d], option->attributeLong("value"), d, l});
    });
    return places;
}

// Titles go by position, not by id: the first two leagues and the first three divisions of each. A
// missing name leaves the title blank.
void frmExpansionOptions::titleFrames() {
    std::vector<std::int32_t> leagues;
    auto rs = core::openAssocRecordset("SELECT LeagueID, LeagueName FROM League ORDER BY LeagueID",
                                             dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (int l = 1; !rs->IsEOF() && l <= 2; rs->MoveNext(), ++l) {
        leagues.push_back(whole(rs->getValue(0)));
        setText(("frameLeagueTitle" + std::to_string(l)).c_str(), rs->getValue(1).isNull() ? "" : rs->getValue(1).toText());
    }
    rs->Close();
    for (std::size_t l = 0; l < leagues.size(); ++l) {
        auto div = core::openAssocRecordset(
            "SELECT DivisionName FROM Division WHERE LeagueID = ? ORDER BY DivisionID", dao::dbOpenSnapshot,
            dao::dbForwardOnly, {leagues[l]});
        for (int d = 1; !div->IsEOF() && d <= 3; div->MoveNext(), ++d) {
            // Here l counts from 0, so the second league's first division gets number 1 * 3 + 1 =
            // 4, the same as its frame.
            setText(("frameDivTitle" + std::to_string(static_cast<int>(l) * 3 + d)).c_str(),
                    div->getValue(0).isNull() ? "" : div->getValue(0).toText());
        }
        div->Close();
    }
}

// Closing the dialog by any way other than a completed Continue leaves cancelled_ true, so the
// result is false.
bool showExpansionOptions(const std::function<void()>& inSameWrite) {
    auto dialog = std::make_shared<frmExpansionOptions>();
    dialog->inSameWrite = inSameWrite;
    dialog->show();
    return !dialog->Cancelled();
}

}  // namespace corvane::ui
