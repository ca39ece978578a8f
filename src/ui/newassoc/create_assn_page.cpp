/*
 * Drives the wizard page that sets up and builds a new association. Everything the user picks
 * collects in c_: finance mode, league structure, team names and regions, and human owners; the
 * steps on the page only display and edit it. DocumentComplete prepares the page and a first
 * drawing of teams, next and back move mlStep_ through the steps, and the step after the last one
 * calls buildAssociation. Replays take structure and clubs from a past season, while unattended
 * runs skip the steps and build at once. Team rows on the page and slots in c_ are matched by a
 * running number, so both must be walked in the same order.
 */
#include "ui/newassoc/create_assn_page.h"

#include <cmath>
#include <exception>
#include <utility>

#include "platform/base/invariants.h"
#include "core/association.h"
#include "core/exits.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/unattended_session.h"
#include "creation/replay_season.h"
#include "historical/conversion/lahman_replay.h"
#include "league/league_structure.h"
#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "ui/framework/window_helpers.h"
#include "records/code_texts.h"
#include "records/schedule_facts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/home_values.h"
#include "ui/framework/html_helpers.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "core/locale_number.h"
#include "ui/widgets/region_chooser.h"
#include "ui/newassoc/create_options.h"
#include "ui/newassoc/league_structures.h"
#include "ui/newassoc/new_association.h"
#include "ui/framework/page_state.h"

namespace corvane::ui {
namespace {

using creation::CLeagueGenerator;
using namespace corvane::creation;
using namespace corvane::league;

// The page has blocks Step1 to Step5. Step 6 has no block of its own; reaching it starts the
// build.
constexpr std::int32_t kSteps = 5;
constexpr std::int32_t kBuildStep = 6;
// The least franchise points the random teams may be asked for (before the
// points multiplier).
std::string esc(std::string_view text) { return records::escapeHtml(text); }

std::string lower(const std::string& s) { return corvane::lowerAscii(s); }

// The text after the first ")", trimmed.
std::string afterParen(const std::string& label) {
    // Turns a numbered label such as "(3) Some Region" into "Some Region". A label without a
    // parenthesis is only trimmed.
    const auto at = label.find(')');
    return corvane::trimWhitespace(at == std::string::npos ? label : label.substr(at + 1));
}

bool validFileName(const std::string& name) { return !associationTargetFile(name).empty(); }

}  // namespace

// Asks the generator itself which file a name leads to, so the name check and the overwrite
// question agree with each other. An empty result marks a name that can't be used.
std::string associationTargetFile(const std::string& name) {
    CLeagueGenerator probe;
    probe.setAssociationName(name);
    return probe.TargetFile();
}

// c_ is filled from the start_ member, because the parameter has been moved from by then. For this
// start_ must stay declared before c_ in the class.
CCreateAssnHTMLHandler::CCreateAssnHTMLHandler(NewAssociationStart start) : start_(std::move(start)), c_(start_.choices) {}

CCreateAssnHTMLHandler::~CCreateAssnHTMLHandler() {
    // The listener captures this, so it must not outlive the handler. The exchange leaves 0
    // behind, which keeps unload and the destructor from stopping the same listener twice.
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
}

std::string CCreateAssnHTMLHandler::GetHTMLDocument() { return core::programPath("\\html\\newAssnConfig.html"); }

// League, division and team count from 1 here and in the page's attributes, while the arrays count
// from 0. Numbers read from the page must be range-checked before they are passed in, since a bad
// one trips the assertion.
CLeagueGenerator::TeamSlot& CCreateAssnHTMLHandler::slot(std::int32_t l, std::int32_t d, std::int32_t t) {
    CORVANE_ASSERT(l >= 1 && l <= league::kMaxLeagues && d >= 1 && d <= league::kMaxDivisions && t >= 1 &&
                       t <= league::kMaxTeamsPerDivision,
                   "team slot " + std::to_string(l) + "/" + std::to_string(d) + "/" + std::to_string(t));
    return c_.teams[l - 1][d - 1][t - 1];
}

// Finds a team by its running number, counted from 1 by league, then division, then team. With two
// leagues of one division and four teams each, number 5 is the first team of league 2.
// buildTeamLists writes TeamNameIndex in the same order, so a change to one loop needs the same
// change in the other. A number outside the structure gives nullptr.
CLeagueGenerator::TeamSlot* CCreateAssnHTMLHandler::slotByNumber(std::int32_t n) {
    std::int32_t count = 0;
    const std::int32_t config = c_.configuration;
    for (std::int32_t l = 1; l <= league::getNumLeagues(config); ++l) {
        for (std::int32_t d = 1; d <= league::getNumDivisions(config); ++d) {
            for (std::int32_t t = 1; t <= league::getTeamsInDivision(config, l, d); ++t) {
                if (++count == n) return &slot(l, d, t);
            }
        }
    }
    return nullptr;
}

std::int32_t CCreateAssnHTMLHandler::teamCount() const { return league::countTeamsInConfiguration(c_.configuration); }

void CCreateAssnHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    // A multi-player association has no single user's team.
    if (core::session().gMultiplayer) core::session().humanTeamID = 0;
    // The shortcuts of open associations stay off while the page is up.
    ui::pageState().keyboardPageActive = true;
    moDoc_ = doc;
    listening_ = uiSession().listen(*moDoc_, [this](dom::Event& e) { onEvent(e); });
    behaviors_ = std::make_shared<CPageBehaviors2>();
    // shared_from_this needs the handler to be owned by a shared_ptr already when the document
    // completes.
    behaviors_->init(doc, shared_from_this());
    behaviors_->EditComplete = [this](dom::NodePtr& el, std::string& text) { editComplete(el, text); };
    // The page starts from no association and the creation's defaults.
    core::closeAssociation();
    creation::applyCreationSettings(c_);
    // Runs once per page, because it reads each FValue and writes the multiplied amount back into
    // it; a second run would multiply again.
    prepareEqualFinanceLevels();
    fillConfigurations();
    // Set before the first setConfiguration, whose drawing of teams already reads the finance
    // mode.
    mlFPMode_ = fpMode_Realistic;
    // An unattended run releases the update lock itself: unattended play leaves it alone otherwise.
    if (start_.unattended) unlockWindowUpdates(true);
    try {
        setConfiguration(start_.unattended ? c_.configuration : ac_4Teams_1League_1Div);
        // applyReplay sets the season's own structure over the one just drawn. When it fails the
        // page is left, because a replay has no other structure to offer.
        if (replay() && !applyReplay()) {
            leaveToTitleMenu();
            return;
        }
    } catch (const std::exception& e) {
        // A failed drawing is only reported here and the wizard still opens.
        ui::common().inform(std::string("The teams could not be drawn: ") + e.what(), true);
    }
    // Zero means that no equal amount has been picked yet; validateStep holds the user at step 2
    // until one is.
    mlEqualFPoints_ = 0;
    // Without finances the wizard skips the franchise points.
    if (!start_.quickStart) mlStep_ = firstStep();
    showStep();
    if (auto* pages = mainPages()) pages->DocVisible(true);
    // Kept before the unattended build below, because statusMessage writes the build's progress
    // into this element.
    moCreateDetail_ = moDoc_->getElementById("CreateDetail");
    // An unattended run builds at once, with the settings it was given.
    if (start_.unattended) {
        if (auto bar = pageElement(moDoc_, "WizBar")) bar->style().set("display", "none");
        if (auto out = pageElement(moDoc_, "CreateAssnOutput")) out->style().set("display", "block");
        mlStep_ = kBuildStep;
        if (!buildAssociation()) leaveToTitleMenu();
    }
}

bool CCreateAssnHTMLHandler::unload() {
    ui::pageState().keyboardPageActive = false;
    if (listening_) uiSession().stopListening(std::exchange(listening_, 0));
    if (behaviors_) behaviors_->closeDown();
    // The page behaviors are handed to the session for a later release instead of being dropped
    // here, while one of their own callbacks may still be running.
    if (behaviors_) uiSession().deferRelease(std::move(behaviors_));
    moCreateDetail_.reset();
    moRegionLink_.reset();
    moDoc_.reset();
    return false;
}

void CCreateAssnHTMLHandler::statusMessage(std::string& sMsg) {
    // New lines go in at the top, so the latest message is the first one read.
    if (moCreateDetail_) moCreateDetail_->insertAdjacentHTML("afterbegin", esc(sMsg) + "<BR>");
    if (start_.quickStart && moDoc_) {
        if (auto busy = moDoc_->getElementById("KVBusyMsg")) busy->setInnerText(sMsg);
    }
    ui::refreshBrowser(false);
}

void CCreateAssnHTMLHandler::Clear() {
    if (moCreateDetail_) moCreateDetail_->setInnerHTML("");
}

// --- steps -----------------------------------------------------------------

void CCreateAssnHTMLHandler::prepareEqualFinanceLevels() {
    const double mult = core::settings().pointsMultiplier;
    const auto levels = moDoc_->getElementsByName("FPLevels");
    for (std::size_t i = 0; i < levels.length(); ++i) {
        const auto& level = levels.item(i);
        // The multiplied amount goes back into the attribute that selectOption later reads, so
        // mlEqualFPoints_ needs no further scaling. With a multiplier of 2.5, a level of 1000
        // becomes 2500 in both the attribute and the text.
        const double value = std::round(level->attributeLong("FValue") * mult);
        level->setAttribute("FValue", std::to_string(static_cast<std::int64_t>(value)));
        std::string text = records::formatMoney(corvane::Variant(value)) + " per team.";
        if (level->attributeBool("Max")) text += " (No financial concerns!)";
        else if (i == 0) text += " (Financially challenged!)";
        level->setInnerText(text);
    }
}

void CCreateAssnHTMLHandler::fillConfigurations() {
    auto table = moDoc_->getElementById("ConfigTable");
    if (!table) return;
    // A replay keeps the structure of its season.
    std::vector<std::int32_t> offered;
    for (const std::int32_t config : kOfferedStructures) {
        if (!replay() || config == c_.configuration) offered.push_back(config);
    }
    const auto cells = [&](std::size_t i) -> std::string {
        if (i >= offered.size()) return "<TD></TD><TD></TD>";
        return "<TD class=na-detail><DIV class=na-mark style='display:none'>&#9658;</DIV></TD><TD><DIV NAME=Format "
               "class=na-option Config=" + std::to_string(offered[i]) + ">" +
               esc(records::getLeagueStructureName(offered[i])) + "</DIV></TD>";
    };
    // Two columns, read down, so that the whole list fits the step; each
    // option still owns the cell before it.
    const std::size_t rows = (offered.size() + 1) / 2;
    std::string html;
    for (std::size_t r = 0; r < rows; ++r) html += "<TR>" + cells(r) + cells(r + rows) + "</TR>";
    table->setInnerHTML("<TBODY>" + html + "</TBODY>");
}

// Steps 1 and 2 ask only about finances, so without them the wizard starts at step 3.
std::int32_t CCreateAssnHTMLHandler::firstStep() const { return c_.useFinances ? 1 : 3; }

std::int32_t CCreateAssnHTMLHandler::shownStepNumber() const {
    // The user counts the steps he walks: those skipped by the finance
    // choices take no number.
    const bool equalAmountSkipped = firstStep() == 1 && mlFPMode_ == fpMode_Realistic && mlStep_ > 2;
    // With finances in realistic mode, step 3 is shown as 3 - 1 + 1 - 1 = 2, because the equal
    // amount was skipped. Without finances the same step is shown as 3 - 3 + 1 = 1.
    return mlStep_ - firstStep() + 1 - (equalAmountSkipped ? 1 : 0);
}

void CCreateAssnHTMLHandler::showStep() {
    for (std::int32_t i = 1; i <= kSteps; ++i) {
        auto block = moDoc_->getElementById("Step" + std::to_string(i));
        if (!block) continue;
        // For a quick start or an unattended run no step is current, so all the blocks are hidden.
        const bool current = i == mlStep_ && !start_.quickStart && !start_.unattended;
        block->style().set("display", current ? "block" : "none");
        if (current) {
            if (auto msg = pageElement(moDoc_, "statusMsg"))
                msg->setInnerHTML("<B>Step " + std::to_string(shownStepNumber()) + " - </B>" +
                                  block->attribute("StatusMsg"));
        }
    }
    if (auto button = pageElement(moDoc_, "randomTeams")) button->style().set("display", mlStep_ == 4 ? "" : "none");
}

// Marks the clicked option of a step and returns its value. Zero means that the click hit no
// option, or that the table is missing, and callers then keep their earlier choice.
std::int32_t CCreateAssnHTMLHandler::selectOption(const char* tableId, const char* optionName,
                                                  const dom::NodePtr& clicked, const char* attribute) {
    const std::int32_t result = clicked->attributeLong(attribute);
    if (result == 0) return 0;
    auto table = moDoc_->getElementById(tableId);
    if (!table) return 0;
    const auto options = moDoc_->getElementsByName(optionName);
    const auto cells = table->cells();
    for (std::size_t k = 0; k < options.length(); ++k) {
        const auto& option = options.item(k);
        // Each option is preceded by the cell with its mark, so the mark of option k is in cell 2
        // * k: option 3 has its mark in cell 6. A table with other cells in between would break
        // this.
        const auto cell = cells.item(2 * k);
        const auto detail = cell ? cell->firstChild() : nullptr;
        const bool chosen = option->attributeLong(attribute) == result;
        if (detail && detail->isElement()) detail->style().set("display", chosen ? "" : "none");
        option->style().set("font-weight", chosen ? "bold" : "normal");
        if (!chosen) option->style().set("color", "white");
        else option->style().set("color", "");
    }
    ui::refreshBrowser(false);
    return result;
}

// Starts over with a new structure: names, team slots, regions and owners all return to their
// initial state, and then a fresh drawing fills the teams. The structure has to be stored first,
// because the default names and slotByNumber read it from c_.
void CCreateAssnHTMLHandler::setConfiguration(std::int32_t config) {
    // Tells next to write the step 4 rows anew, since their number and grouping depend on the
    // structure.
    mbRebuildTeams_ = true;
    c_.configuration = config;
    setDefaultNames();
    for (auto& league : c_.teams) {
        for (auto& division : league) {
            for (auto& team : division) team = {};
        }
    }
    for (std::int32_t l = 1; l <= league::getNumLeagues(config); ++l) {
        for (std::int32_t d = 1; d <= league::getNumDivisions(config); ++d) {
            for (std::int32_t t = 1; t <= league::getTeamsInDivision(config, l, d); ++t) {
                // Gives each slot of the structure a name by position, such as "L1 D2 T3". Outside
                // a replay the drawing below clears it again.
                slot(l, d, t).nickname = "L" + std::to_string(l) + " D" + std::to_string(d) + " T" + std::to_string(t);
            }
        }
    }
    // The region list of the reference database.
    regions_.clear();
    // Without the reference database the list stays empty, and region labels come out blank.
    if (const auto& custom = core::session().customDb) {
        auto rs = custom->OpenRecordset("SELECT RegionsID, RegionDesc, FranchisePoints FROM Regions ORDER BY FranchisePoints DESC",
                                        dao::dbOpenSnapshot);
        const double mult = core::settings().pointsMultiplier;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const corvane::Variant p = rs->getValue(2);
            // Missing points count as 0. The amounts use the same multiplier as the equal levels,
            // so both kinds of figure are comparable on the page.
            regions_.push_back({rs->getValue(0).toLong(), rs->getValue(1).isNull() ? std::string() : rs->getValue(1).toText(),
                                std::round((p.isNull() ? 0.0 : p.toDouble()) * mult)});
        }
        rs->Close();
    }
    selectRandomTeamsAndRegions(0);
}

bool CCreateAssnHTMLHandler::replay() const { return c_.gameStyle == kv_game_Historical; }

bool CCreateAssnHTMLHandler::applyReplay() {
    auto* replay = dynamic_cast<historical::CLahmanReplay*>(&creation::replaySeason());
    // The replay season is reached through a base type. If it isn't a Lahman replay, nothing can
    // be laid out and the caller leaves the page.
    if (!replay) return false;
    try {
        // The season's structure, then its clubs in the slots (the regions
        // stay drawn).
        replay->init(c_.seedYear);
        // setConfiguration empties all the slots, so the season's clubs can only be laid into them
        // afterwards.
        setConfiguration(replay->getConfigurationForYear(c_.seedYear));
        historical::applyReplayLayout(*replay, c_.seedYear, c_);
    } catch (const std::exception& e) {
        ui::common().inform(records::escapeHtml(e.what()), true);
        return false;
    }
    // Comes after setConfiguration, which puts the default name back.
    c_.name = "Replay " + std::to_string(c_.seedYear);
    // The table is written again because a replay offers only the structure held in c_, and that
    // has just changed.
    fillConfigurations();
    return true;
}

// Uses the structure already stored in c_ and leaves the second league's name empty when there is
// one league.
void CCreateAssnHTMLHandler::setDefaultNames() {
    // A quick start's or an unattended run's own name; else the default.
    c_.name = start_.unattended && !start_.choices.name.empty() ? start_.choices.name : kDefaultAssnName;
    c_.leagueNames[0] = "League 1";
    c_.leagueNames[1] = league::getNumLeagues(c_.configuration) > 1 ? "League 2" : "";
    for (auto& league : c_.divisionNames) {
        for (std::int32_t d = 0; d < kMaxDivisions; ++d) league[d] = "Div" + std::to_string(d + 1);
    }
}

// Draws nicknames and regions for the whole association, each region having at least the given
// money when one is asked for. Regions the user picked are dropped as well. A failed drawing
// throws, so callers catch it and report it.
void CCreateAssnHTMLHandler::selectRandomTeamsAndRegions(double minimumMoney) {
    // In equal mode the amount is at least 1 for the drawing, because 0 stands for finances that
    // aren't equal, and the user may not have picked an amount yet.
    c_.equalFranchisePoints = mlFPMode_ == fpMode_Equal ? std::max(mlEqualFPoints_, 1) : 0;
    // A drawing gives every team a new nickname and region.
    for (auto& league : c_.teams) {
        for (auto& division : league) {
            for (auto& team : division) {
                // A replay's clubs keep their real nicknames.
                if (!replay()) team.nickname.clear();
                team.regionID = 0;
            }
        }
    }
    creation::drawOpenTeams(c_, minimumMoney);
    // Only at step 4 are the rows in front of the user; at other steps the drawing changes c_
    // alone.
    if (mlStep_ == 4) updateStep4Rows();
}

// The number in the label is the region's place in the list, which is sorted from most to fewest
// points, and not its ID. The region with the second most points is labelled "(2) ...". An unknown
// ID gives an empty label.
std::string CCreateAssnHTMLHandler::regionLabel(std::int32_t regionID) const {
    for (std::size_t i = 0; i < regions_.size(); ++i) {
        if (regions_[i].id == regionID) return "(" + std::to_string(i + 1) + ") " + regions_[i].desc;
    }
    return {};
}

// In equal mode all teams have the same amount, so the region's own money is ignored.
std::string CCreateAssnHTMLHandler::financeTitle(double money) const {
    if (!c_.useFinances) return {};
    if (mlFPMode_ == fpMode_Equal) return records::formatMoney(corvane::Variant(static_cast<double>(mlEqualFPoints_))) + " Available Finances";
    return records::formatMoney(corvane::Variant(money)) + " Available Finances";
}

// Copies the slots into the step 4 rows. The page repeats the ids TeamName and TeamRegion once per
// team, and the nth element of each belongs to slot number n.
void CCreateAssnHTMLHandler::updateStep4Rows() {
    const auto names = moDoc_->getElementsById("TeamName");
    const auto links = moDoc_->getElementsById("TeamRegion");
    for (std::int32_t n = 1; n <= teamCount(); ++n) {
        const auto* team = slotByNumber(n);
        if (!team) break;
        if (auto link = links.item(static_cast<std::size_t>(n - 1))) {
            double money = 0;
            for (const auto& r : regions_) {
                if (r.id == team->regionID) money = r.money;
            }
            link->setInnerText(afterParen(regionLabel(team->regionID)));
            link->setTitle(financeTitle(money));
            // validateStep reads this attribute to see whether the team has a region.
            link->setAttribute("SelectedRegionID", std::to_string(team->regionID));
        }
        if (auto name = names.item(static_cast<std::size_t>(n - 1))) name->setInnerText(team->nickname);
    }
}

// Writes the team lists of all leagues, either as editable rows for step 4 or as owner buttons for
// step 5. Both versions number the teams the same way, which lets editComplete and toggleOwner
// find the slot through TeamNameIndex. mlTabCounter_ keeps rising from one call to the next, so
// tab positions aren't reused.
void CCreateAssnHTMLHandler::buildTeamLists(bool forOwners) {
    const std::int32_t config = c_.configuration;
    std::int32_t n = 0;
    for (std::int32_t l = 1; l <= league::getNumLeagues(config); ++l) {
        const std::string id = "Teams" + std::to_string(l) + (forOwners ? "Buy" : "");
        auto container = moDoc_->getElementById(id);
        if (!container) continue;
        std::string html;
        if (!forOwners) {
            if (l == 1) {
                html += "<SPAN class=AssnLabel>Name:</SPAN><DIV QZTabindex=" + std::to_string(++mlTabCounter_) +
                        " ID=AssnName Class=EditAssnName editField=1 style='display:inline;font-size:9pt;font-family:arial'>" +
                        esc(c_.name) + "</DIV><BR><BR>";
            } else {
                html += "<BR><BR>";
            }
            html += "<DIV QZTabindex=" + std::to_string(++mlTabCounter_) + " ID=LeagueName Class=EditLeagueName LeagueIndex=" +
                    std::to_string(l) + " editField=1>" + esc(c_.leagueNames[l - 1]) + "</DIV>";
        } else {
            html += "<DIV class=OwnerLeague>" + esc(c_.leagueNames[l - 1]) + "</DIV>";
        }
        for (std::int32_t d = 1; d <= league::getNumDivisions(config); ++d) {
            ++mlTabCounter_;
            if (!forOwners) {
                html += "<DIV QZTabindex=" + std::to_string(mlTabCounter_) + " editfield=1 ID=DivName Class=EditDivName LeagueIndex=" +
                        std::to_string(l) + " DivIndex=" + std::to_string(d) + ">" + esc(c_.divisionNames[l - 1][d - 1]) +
                        "</DIV><BR>";
            } else {
                html += "<DIV style='color:white;font-size:10pt;font-family:arial'>" + esc(c_.divisionNames[l - 1][d - 1]) + "</DIV>";
            }
            html += "<DIV class=TeamBlock style='width:440px;border-width:0px'>";
            for (std::int32_t t = 1; t <= league::getTeamsInDivision(config, l, d); ++t) {
                ++n;
                const auto& team = slot(l, d, t);
                html += "<DIV class=row style='border-width:0px;font-size:9pt;font-family:Arial;width:400px;display:inline'>";
                if (forOwners) {
                    html += "<DIV ID=Owner class=KVButton OwnerToggle=1 Human=0 TeamNameIndex=" + std::to_string(n) +
                            " title='Toggle CPU/HUMAN Team Owner' style='width:30px;height:10px;font-size:8pt;padding:0;top:-1px'>CPU</DIV>";
                    // A region the user named has no entry to look up, so its description is taken
                    // from the slot.
                    const std::string region =
                        team.regionID == CLeagueGenerator::kCustomRegion ? team.regionDesc : records::getRegionText(team.regionID, true);
                    html += "<DIV class=OwnerTeam style='color:white;display:inline'>" + esc(region) + " " + esc(team.nickname) + "</DIV>";
                    html += "<DIV style='width:4px;display:inline'></DIV>";
                } else {
                    html += "<DIV ID=TeamName class=EditTeamName editfield=1 TeamNameIndex=" + std::to_string(n) +
                            " QZTabindex=" + std::to_string(++mlTabCounter_) +
                            " style='padding-left:2px;display:inline;white-space:nowrap;width:105px;border:1px solid;"
                            "cursor:pointer;left:4px'>" + esc(team.nickname) + "</DIV>";
                    // The link starts out without a SelectedRegionID. It gets one when a drawing
                    // updates the rows or the user picks a region, and until then step 4 can't be
                    // passed.
                    html += "<DIV style='display:inline'></DIV>&nbsp;&nbsp;<DIV class=SelectRegion style='white-space:nowrap;"
                            "display:inline;left:130px'><SPAN ID=TeamRegion QZMouseOver=1 RegionLink=1 RegionID=0 L=" +
                            std::to_string(l) + " D=" + std::to_string(d) + " T=" + std::to_string(t) +
                            " QZOverColor=gold style='font-size:8pt;text-decoration:underline'>" + kRegionLinkText +
                            "</SPAN></DIV>";
                }
                html += "</DIV><BR>";
            }
            html += "</DIV>";
        }
        container->setInnerHTML(html);
    }
}

// --- events ----------------------------------------------------------------

void CCreateAssnHTMLHandler::onEvent(dom::Event& e) {
    if (!moDoc_ || !e.srcElement || e.type != "click") return;
    const auto& src = e.srcElement;
    // The ancestor test catches clicks on the parts inside a button, such as its picture.
    if (hasAncestorWithId("WizNext", src) || lower(src->id()) == "wiznext") {
        next();
    } else if (hasAncestorWithId("WizBack", src) || lower(src->id()) == "wizback") {
        back();
    } else {
        onClick(src);
    }
}

void CCreateAssnHTMLHandler::onClick(const dom::NodePtr& src) {
    // While the association is being built, c_ must not change under the generator.
    if (building_) return;
    if (src->attributeBool("OwnerToggle")) {
        toggleOwner(src);
        return;
    }
    if (lower(src->id()) == "randomteams") {
        // With realistic finances the user first picks the least points a team may have; otherwise
        // the drawing starts right away.
        if (mlFPMode_ == fpMode_Realistic && c_.useFinances) {
            openMinimumWindow();
            return;
        }
        try {
            selectRandomTeamsAndRegions(0);
        } catch (const std::exception& e) {
            ui::common().inform(e.what(), false);
        }
    }
    if (src->attributeLong("RegionLink") == 1) {
        openRegionWindow(src);
        return;
    }
    // The option elements hold text only; a click on it is a click on them.
    dom::NodePtr option = src;
    while (option && !option->hasAttribute("name")) option = option->parentElement();
    // With no named ancestor the clicked element itself is tried, and selectOption refuses it if
    // it carries no value.
    if (!option) option = src;
    if (mlStep_ == 1) {
        if (const std::int32_t mode = selectOption("PlayMode", "playModes", option, "Mode")) mlFPMode_ = mode;
    } else if (mlStep_ == 2) {
        if (const std::int32_t amount = selectOption("EqualAmt", "FPLevels", option, "FValue")) mlEqualFPoints_ = amount;
    } else if (mlStep_ == 3) {
        // A replay keeps its structure, so a click here may set the mark but never resets the
        // teams.
        if (const std::int32_t config = selectOption("ConfigTable", "Format", option, "Config"); config && !replay()) {
            try {
                setConfiguration(config);
            } catch (const std::exception& e) {
                ui::common().inform(e.what(), false);
            }
        }
    }
    if (lower(src->id()) == "click") leaveToTitleMenu();
}

bool CCreateAssnHTMLHandler::validateStep() {
    if (mlStep_ == 2 && mlEqualFPoints_ == 0) {
        ui::common().inform(kEqualAmountMessage, false);
        return false;
    }
    if (mlStep_ == 4) {
        // Ends an edit still in progress, so that a name being typed is taken over before the rows
        // are checked.
        if (behaviors_) behaviors_->endFieldEdit(kEditNoMove);
        const auto names = moDoc_->getElementsById("TeamName");
        const auto links = moDoc_->getElementsById("TeamRegion");
        for (std::int32_t n = 0; n < teamCount(); ++n) {
            const auto name = names.item(static_cast<std::size_t>(n));
            const auto link = links.item(static_cast<std::size_t>(n));
            // Looks at the page and not at c_, because editComplete doesn't store a blank
            // nickname: the slot would still hold the earlier name.
            if (!name || corvane::trimWhitespace(name->innerText()).empty() || !link ||
                link->attributeLong("SelectedRegionID") == 0) {
                if (auto img = pageElement(moDoc_, "WizNext")) img->setSrc("images/next3.svg");
                ui::common().inform(kTeamsMessage, false);
                return false;
            }
        }
    }
    return true;
}

// Moves one step on, or starts the build after the last step. Nothing moves while the program is
// busy or the current step is incomplete.
void CCreateAssnHTMLHandler::next() {
    if (core::uiState().uiBusy || building_) return;
    if (!validateStep()) return;
    // Realistic finances have no equal amount to ask for, so step 1 leads straight to step 3.
    if (mlStep_ == 1 && mlFPMode_ == fpMode_Realistic) ++mlStep_;
    ++mlStep_;
    if (auto button = pageElement(moDoc_, "randomTeams")) button->style().set("display", "none");
    if (mlStep_ == 4) {
        // The rows are written only after a change of structure, so going back and forth keeps the
        // names and regions shown on the page.
        if (mbRebuildTeams_) {
            buildTeamLists(false);
            mbRebuildTeams_ = false;
        }
    }
    // confirmOverwrite also writes the owner list, so step 5 can't be shown without it. On a
    // refusal it has already set the step back to 4.
    if (mlStep_ == 5 && !confirmOverwrite()) return;
    if (mlStep_ < kBuildStep) {
        showStep();
        return;
    }
    for (const char* id : {"WizBar", "Step5"}) {
        if (auto block = moDoc_->getElementById(id)) block->style().set("display", "none");
    }
    if (auto out = pageElement(moDoc_, "CreateAssnOutput")) out->style().set("display", "block");
    // Any failure, including a cancelled options dialog, ends the wizard at the title menu.
    if (!buildAssociation()) leaveToTitleMenu();
}

bool CCreateAssnHTMLHandler::confirmOverwrite() {
    const std::string file = associationTargetFile(c_.name);
    // Cleared first, so that consent given for one name doesn't carry over when the user goes back
    // and types another.
    c_.replaceExisting = false;
    if (!file.empty() && corvane::os::exists(file)) {
        if (ui::common().confirm("Are you sure you want to overwrite the existing assocation named \"" + esc(c_.name) +
                                         "\"?") != core::kConfirmYes) {
            --mlStep_;
            return false;
        }
        c_.replaceExisting = true;
    }
    buildTeamLists(true);
    // The owner buttons have just been written as CPU, so the slots are cleared to match. Owners
    // chosen on an earlier visit to step 5 have to be chosen again.
    for (auto& flag : c_.teams) {
        for (auto& division : flag) {
            for (auto& team : division) team.humanOwned = false;
        }
    }
    return true;
}

void CCreateAssnHTMLHandler::back() {
    if (core::uiState().uiBusy || building_) return;
    if (!c_.useFinances && mlStep_ == 3) {
        leaveToTitleMenu();
        return;
    }
    --mlStep_;
    // Mirrors the skip in next: with realistic finances, back from step 3 lands on step 1.
    if (mlStep_ == 2 && mlFPMode_ == fpMode_Realistic) mlStep_ = 1;
    if (mlStep_ >= 1) {
        showStep();
        if (mlStep_ == 4) {
            if (auto button = pageElement(moDoc_, "randomTeams")) button->style().set("display", "");
        }
    } else {
        leaveToTitleMenu();
    }
}

void CCreateAssnHTMLHandler::toggleOwner(const dom::NodePtr& el) {
    // With a single user at most one team is human. The reset runs before the Human test below, so
    // a click always leaves the clicked team human, even if it was before. In a multi-player
    // association each team toggles on its own.
    if (!c_.multiplayer) resetOwners();
    auto* team = slotByNumber(el->attributeLong("TeamNameIndex"));
    if (el->attributeBool("Human")) {
        el->setAttribute("Human", "0");
        el->setInnerText("CPU");
        el->style().set("border-color", "");
        if (team) team->humanOwned = false;
    } else {
        el->setAttribute("Human", "1");
        el->setInnerText("HUM");
        el->style().set("border-color", "cyan");
        if (team) team->humanOwned = true;
    }
}

// Clears the buttons and the slots together, because the build reads only the slots.
void CCreateAssnHTMLHandler::resetOwners() {
    const auto owners = moDoc_->getElementsById("Owner");
    for (const auto& owner : owners) {
        owner->setAttribute("Human", "0");
        owner->setInnerText("CPU");
        owner->style().set("border-color", "");
    }
    for (auto& league : c_.teams) {
        for (auto& division : league) {
            for (auto& team : division) team.humanOwned = false;
        }
    }
}

void CCreateAssnHTMLHandler::openRegionWindow(const dom::NodePtr& link) {
    link->style().set("color", "white");
    // The callback below finds the row to update through this member. It is taken out there on
    // first use and cleared after the list closes, so no later call can change the row.
    moRegionLink_ = link;
    if (auto dyn = pageElement(moDoc_, "DynTeamTeam")) {
        const auto l = link->attributeLong("L"), d = link->attributeLong("D"), t = link->attributeLong("T");
        // The numbers come from page attributes, so they are checked before slot asserts on them.
        if (l >= 1 && d >= 1 && t >= 1 && l <= kMaxLeagues && d <= kMaxDivisions && t <= kMaxTeamsPerDivision)
            dyn->setInnerText(slot(l, d, t).nickname);
    }
    CSelectRegionView chooser;
    chooser.financesInUse = c_.useFinances;
    chooser.CloseWindow = [this](std::int32_t region, const std::string& desc, const std::string& points) {
        const auto held = std::exchange(moRegionLink_, nullptr);
        // Region 0 means that nothing was chosen; the page may also have been unloaded in the
        // meantime.
        if (!held || region == 0 || !moDoc_) return;
        const auto l = held->attributeLong("L"), d = held->attributeLong("D"), t = held->attributeLong("T");
        if (l < 1 || d < 1 || t < 1 || l > kMaxLeagues || d > kMaxDivisions || t > kMaxTeamsPerDivision) return;
        auto& team = slot(l, d, t);
        std::string digits;
        // Thousands separators are removed before the number is read: "12,500" becomes 12500.
        for (char ch : points)
            if (ch != ',') digits += ch;
        double money = core::leadingNumber(digits);
        if (region == CLeagueGenerator::kCustomRegion) {
            // A region the user named: its own description and money.
            team.regionDesc = desc;
            team.franchisePoints = static_cast<std::int32_t>(money);
            team.climateID = 2;
            held->setInnerText(afterParen(desc));
        } else {
            // A listed region takes its money from regions_, where the multiplier is already
            // applied. The amount passed in is used only if the region isn't in the list.
            for (const auto& r : regions_) {
                if (r.id == region) money = r.money;
            }
            held->setInnerText(afterParen(regionLabel(region)));
        }
        held->setTitle(financeTitle(money));
        held->setAttribute("SelectedRegionID", std::to_string(region));
        held->style().set("color", "");
        team.regionID = region;
    };
    // The callback refers to this frame's chooser setup and to moRegionLink_, so the list must be
    // closed before the function goes on.
    chooser.showRegionList(mlFPMode_ == fpMode_Equal, mlEqualFPoints_, false);
    moRegionLink_ = nullptr;
}

void CCreateAssnHTMLHandler::openMinimumWindow() {
    std::int32_t minimum = 0;
    CMinFranchisePointsView view;
    view.CloseWindow = [&minimum](std::int32_t chosen) { minimum = chosen; };
    view.showChoices();
    // Zero means that the window was closed without a choice, and the teams stay as they are.
    if (minimum == 0 || !moDoc_) return;
    try {
        selectRandomTeamsAndRegions(minimum);
    } catch (const std::exception& e) {
        ui::common().inform(e.what(), false);
    }
}

// Called by the page behaviors when a field edit ends. It tells the fields apart by TeamNameIndex
// for nicknames and by id for the others, and stores the result in c_.
void CCreateAssnHTMLHandler::editComplete(dom::NodePtr& el, std::string& text) {
    if (!el) return;
    const std::string id = lower(el->id());
    // Blanks around a name are never part of it.
    const std::string typed = corvane::trimWhitespace(text);
    const std::int32_t n = el->attributeLong("TeamNameIndex");
    // A blank nickname isn't stored, but it stays on the page, where validateStep stops the user.
    if (n != 0 && !typed.empty()) {
        if (auto* team = slotByNumber(n)) team->nickname = typed;
    }
    if (id == "leaguename") {
        const std::int32_t l = el->attributeLong("LeagueIndex");
        // A blank league or division name is replaced by a numbered one: clearing league 2 gives
        // "League2", both on the page and in c_.
        if (corvane::trimWhitespace(el->innerText()).empty()) el->setInnerText("League" + std::to_string(l));
        if (l >= 1 && l <= kMaxLeagues) c_.leagueNames[l - 1] = corvane::trimWhitespace(el->innerText());
    } else if (id == "divname") {
        const std::int32_t l = el->attributeLong("LeagueIndex"), d = el->attributeLong("DivIndex");
        if (corvane::trimWhitespace(el->innerText()).empty()) el->setInnerText("Division" + std::to_string(d));
        if (l >= 1 && l <= kMaxLeagues && d >= 1 && d <= kMaxDivisions)
            c_.divisionNames[l - 1][d - 1] = corvane::trimWhitespace(el->innerText());
    } else if (id == "assnname") {
        const std::string name = corvane::trimWhitespace(el->innerText());
        if (name.empty()) {
            el->setInnerText(kDefaultAssnName);
            c_.name = kDefaultAssnName;
        } else if (!validFileName(name)) {
            ui::common().inform(kInvalidNameMessage, false);
            el->setInnerText(kDefaultAssnName);
            c_.name = kDefaultAssnName;
        } else {
            c_.name = name;
        }
    }
}

// --- the build -------------------------------------------------------------

bool CCreateAssnHTMLHandler::buildAssociation() {
    auto& G = core::uiState();
    // The slots, names and owners are in c_ already.
    c_.equalFranchisePoints = mlFPMode_ == fpMode_Equal ? mlEqualFPoints_ : 0;
    // The options dialog, unless the association comes from a switch that has them.
    if (!start_.fromSwitch) {
        frmCreateOptions options;
        options.Configuration = c_.configuration;
        options.LeagueName[0] = c_.leagueNames[0];
        if (league::getNumLeagues(c_.configuration) > 1) options.LeagueName[1] = c_.leagueNames[1];
        options.show();
        // Leaves before the busy flags are raised, so there is nothing to undo.
        if (options.Cancelled()) return false;
        c_.dhChoice = options.DHConfig();
        c_.fictionalPlayers = options.UseFictionalPlayers();
        c_.seedYear = options.RealPlayersYear();
        c_.customSchedule = options.CustomSchedule();
        c_.numGames = options.NumGames();
        c_.replayMode = options.ReplayMode();
        c_.revealRatings = options.RevealRatings();
        c_.injuries = options.InjuriesCanHappen();
        c_.trades = options.AllowTrades();
        c_.appendRealYear = options.AppendRealYear();
        c_.rosterSize = options.RosterSize();
        c_.photos = options.Photos();
        c_.closer = options.Closer();
        c_.expansionPossible = options.ExpansionPossible();
        c_.playerAffinity = options.PlayerAffinity();
        c_.rotationSize = options.RotationSize();
    }
    // The page may have been unloaded while the options dialog was open.
    if (!moDoc_) return false;
    // Both flags block next and back during the build. They must be lowered on success and on
    // failure alike, or the wizard would stay locked.
    building_ = true;
    G.uiBusy = true;
    if (start_.quickStart || start_.unattended) core::showBusyText("Building Association, Please Wait...");
    try {
        // The handler passes itself along so that the build can report its progress on the page.
        builtFile_ = creation::buildAssociation(c_, this);
    } catch (const std::exception& e) {
        building_ = false;
        G.uiBusy = false;
        core::hideBusyText();
        // The program's own errors carry a number and a description; for other exceptions the text
        // of what() is used.
        const auto* numbered = dynamic_cast<const corvane::Error*>(&e);
        failure_ = numbered ? numbered->description() : std::string(e.what());
        if (core::nobodyAtThePages()) {
            // Nobody is there to start again: the run ends, saying why.
            const bool refused = numbered && numbered->number() == corvane::err::kFileExists;
            endUnattendedRun("the association could not be built: " + failure_,
                             refused ? core::kExitStartupRefused : core::kExitFatal);
            return false;
        }
        ui::common().inform("The association could not be built: " + esc(failure_), true);
        return false;
    }
    building_ = false;
    G.uiBusy = false;
    core::hideBusyText();
    if (start_.quickStart) {
        // A quick start plays on by itself through the draft and the spring
        // training; the home page hands the user team 1 when the season opens.
        homeValues().quickStartPending = true;
        core::simulation().unattendedAutoPlay = true;
        core::simulation().autoPlayFromSwitch = false;
    }
    if (handOverAfterBuild) handOverNewAssociation();
    return true;
}

void CCreateAssnHTMLHandler::leaveToTitleMenu() {
    // Closes whatever association is open before the title menu takes over.
    core::closeAssociation();
    if (auto& window = corvane::ui::mainWindow()) window->SetActiveHandlerByIndex(kPageTitleMenu, corvane::Variant());
}

}  // namespace corvane::ui
