// The options dialog's third tab: the open association's own settings.
#include <algorithm>
#include <filesystem>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/login_state.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "league/league_settings.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "platform/xml/document.h"
#include "records/html_escape.h"
#include "sim/model/custom_weights.h"
#include "ui/editors/options/options_dialog.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
namespace fs = std::filesystem;

// Both names are in lower case because fillEngineList compares them with file names it has lowered
// first; a capital letter here would never match.
constexpr const char* kStandardEngineFile = "corvane.xml";
constexpr const char* kEuropeanEngineFile = "corvane_europe.xml";
constexpr int kLeagueBoxes = 2;

struct ScaleItem {
    const char* text;
    std::int32_t code;
};
// The codes are the stored ratings-scale values and do not follow the order shown: 1-100 is 0,
// 1-50 is 5 and 1-5 is 1. Entries may be moved, but each code must stay with its text, or
// associations already stored would show another scale.
constexpr ScaleItem kScales[] = {
    {"Rate players on a 1-100 scale.", 0}, {"Rate players on a 1-50 scale.", 5}, {"Rate players on a 1-20 scale.", 4},
    {"Rate players on a 1-10 scale.", 3},  {"Rate players on a 1-8 scale.", 2},  {"Rate players on a 1-5 scale.", 1}};

core::CWorldInfo& world() { return core::worldInfo(); }

// Run after a write to the association, so that the settings held in memory match what is stored.
void rereadSettings() { world().loadAssociationSettings(nullptr, false, core::getHumanTeamID()); }

std::string leagueBox(int k) { return "txtLeague_" + std::to_string(k); }
// Place j (0-based) of league box k.
std::string divisionBox(int k, int j) {
    // With k = 1 and j = 2 this gives txtDivisionL2_2, with k = 0 txtDivision_2.
    return (k == 0 ? "txtDivision_" : "txtDivisionL2_") + std::to_string(j);
}

// The leagues and divisions the tab has boxes for.
int leaguesShown() { return std::min<int>(world().getLong(core::winNumLeagues), kLeagueBoxes); }
// One count serves every league, which lets the callers number the divisions by counting straight
// on from one league to the next.
int divisionsPerLeague() { return world().getLong(core::winNumDivisions); }

std::string textOf(const Variant& v) { return v.isNull() || v.isEmpty() ? std::string() : v.toText(); }

}  // namespace

// Lists the engine files by description and keeps their paths in engineFilePaths_. An entry's
// value is its place in that vector counted from 1, so cboEngine_Click finds the path at value -
// 1. Files that do not load or have no CORVANE element are left out and use up no number.
void frmOptions::fillEngineList() {
    auto& G = core::settings();
    const fs::path folder = fs::path(core::programPath("\\xml"));
    const std::string stored = world().isWorldMissing() ? std::string() : world().getText(core::winXML);
    const std::string lowerStored = corvane::lowerAscii(stored);
    std::string preselect = corvane::lowerAscii((folder / kStandardEngineFile).string());
    // A stored path with \corvane.xml or /corvane.xml in it, whatever its folder, counts as the
    // standard file of this installation. The slash matters: a file named mycorvane.xml is still
    // looked for under its own path.
    if (!lowerStored.empty() && lowerStored.find("/corvane.xml") == std::string::npos &&
        lowerStored.find("\\corvane.xml") == std::string::npos) {
        preselect = lowerStored;
    }
    engineFilePaths_.clear();
    engineDescriptions_.clear();
    int chosen = 0;
    for (const std::string& name : corvane::os::listFiles(folder, "*.xml")) {
        const std::string lower = corvane::lowerAscii(name);
        // Just one of the two built-in files is offered: in European number mode corvane.xml is
        // passed over, otherwise corvane_europe.xml.
        if (lower == (G.europeanNumberMode ? kStandardEngineFile : kEuropeanEngineFile)) continue;
        corvane::xml::Document doc;
        if (!doc.loadFile((folder / name).string())) continue;
        if (!doc.selectSingleNode("//CORVANE")) continue;
        const auto description = doc.selectSingleNode("//CORVANE//DESCRIPTION");
        engineFilePaths_.push_back((folder / name).string());
        engineDescriptions_.push_back(description ? description.text() : std::string());
        const int number = static_cast<int>(engineFilePaths_.size());
        addOption("cboEngine", engineDescriptions_.back().empty() ? name : engineDescriptions_.back(), number);
        if (corvane::lowerAscii(engineFilePaths_.back()) == preselect) chosen = number;
    }
    // A chosen of 0 means that no path matched, and the first entry is selected instead. load()
    // calls this with isLoading_ set, so cboEngine_Click does not store that selection.
    if (!engineFilePaths_.empty()) selectValue("cboEngine", chosen ? chosen : 1);
}

void frmOptions::fillRatingsScaleList() {
    for (const auto& s : kScales) addOption("cboRatingsScale", s.text, s.code);
    const std::int32_t stored = world().isWorldMissing() ? -1 : world().getLong(core::winRatingsScale);
    // The -1 for a missing world matches no code, so it ends with nothing selected, as an unknown
    // stored code does. applyAssociationChanges writes no scale while the index is below 0.
    if (!selectValue("cboRatingsScale", stored)) {
        if (auto list = el("cboRatingsScale")) list->setSelectedIndex(-1);
    }
}

// Fills the association tab from the world settings and the League and Division tables. It uses
// the session's database without a test, so an association must be open before load() gets here.
void frmOptions::fillAssociationTab() {
    // Step 6.
    auto setChecked = [&](const char* id, bool on) {
        if (auto box = el(id)) box->setChecked(on);
    };
    const bool multi = world().getBool(core::winMultiPlayer);
    setChecked("chkMP", multi);
    // Both controls need a multiplayer association and commissioner mode; in a solo association
    // the box is unchecked and disabled.
    enable("chkMP", multi && core::isCommissionerMode());
    enable("cmdFTP", multi && core::isCommissionerMode());
    const bool custom = sim::customWeightsInForce();
    setChecked("chkAdvancedSimOptions", custom);
    enable("cmdAdvancedSimOptions", custom);
    // Step 11.
    enable("fMisc", true);
    setChecked("chkExpansion", world().getBool(core::winExpansionPossible));
    auto& db = *core::session().assocDb;
    const int divisions = divisionsPerLeague();
    std::int32_t divisionID = 0;
    // Pairs each box's id with its last accepted name. nameChanged puts that name back when the
    // box is emptied, and ignores a box that has no pair.
    namesOnFocus_.clear();
    for (int k = 1; k <= leaguesShown(); ++k) {
        auto league = db.OpenRecordset("SELECT LeagueName FROM League WHERE LeagueID = ?", dao::dbOpenSnapshot,
                                       dao::dbReadOnly, {Variant(k)});
        const std::string name = league->IsEOF() ? std::string() : textOf(league->getValue(0));
        league->Close();
        const std::string box = leagueBox(k - 1);
        if (auto e = el(box.c_str())) {
            e->setDisabled(false);
            e->setValue(name);
        }
        namesOnFocus_.emplace_back(box, name);
        setText(("fDivsCaption_" + std::to_string(k - 1)).c_str(), "Division Names - " + name);
        const std::string dh = "chkDH_" + std::to_string(k - 1);
        enable(dh.c_str(), true);
        showElement(("lblDH_" + std::to_string(k - 1)).c_str(), true);
        setChecked(dh.c_str(), core::cachedLeagueUsesDH(k));
        for (int j = 1; j <= divisions; ++j) {
            // Division IDs run on through the leagues, so a division without a box is counted too.
            // With 3 divisions per league, league 2 begins at 4. Counting after the test below
            // would give league 2 the wrong IDs once a league has more than kNameBoxes divisions.
            ++divisionID;
            if (j > kNameBoxes) continue;
            auto division = db.OpenRecordset("SELECT DivisionName FROM Division WHERE LeagueID = ? AND DivisionID = ?",
                                             dao::dbOpenSnapshot, dao::dbReadOnly, {Variant(k), Variant(divisionID)});
            const std::string divisionName = division->IsEOF() ? std::string() : textOf(division->getValue(0));
            division->Close();
            const std::string dbox = divisionBox(k - 1, j - 1);
            if (auto e = el(dbox.c_str())) {
                e->setDisabled(false);
                e->setValue(divisionName);
            }
            namesOnFocus_.emplace_back(dbox, divisionName);
        }
    }
    // Filling the boxes counts as a change: the names are written back on every close.
    leagueNamesChanged_ = true;
    divisionNamesChanged_ = true;
}

// Takes over a finished edit of a name box. Only the page and the members change here; the
// database gets the names when closeDialog calls saveLeagueAndDivisionNames.
void frmOptions::nameChanged(const dom::NodePtr& box) {
    const std::string id = box->id();
    auto kept = std::find_if(namesOnFocus_.begin(), namesOnFocus_.end(), [&](const auto& p) { return p.first == id; });
    if (kept == namesOnFocus_.end()) return;
    std::string text = box->value();
    if (text.size() > kMaxNameLength) {
        text.resize(kMaxNameLength);
        box->setValue(text);
    }
    // An emptied box gets its name back.
    if (corvane::trimWhitespace(text).empty()) {
        box->setValue(kept->second);
        text = kept->second;
    } else {
        kept->second = text;
    }
    if (id.rfind("txtLeague_", 0) == 0) {
        leagueNamesChanged_ = true;
        // The prefix txtLeague_ is 10 characters long, so substr(10) leaves the box number:
        // txtLeague_1 updates fDivsCaption_1.
        setText(("fDivsCaption_" + id.substr(10)).c_str(), "Division Names - " + text);
    } else {
        divisionNamesChanged_ = true;
    }
}

// Gathers the names from the boxes and hands them over in one call. The division count must run
// exactly as in fillAssociationTab, or a name would land on another division.
void frmOptions::saveLeagueAndDivisionNames() {
    auto nameIn = [&](const std::string& id) {
        auto e = el(id.c_str());
        std::string text = e ? e->value() : std::string();
        // Cut here as well, because the value comes straight from the box whether or not
        // nameChanged has seen it.
        if (text.size() > kMaxNameLength) text.resize(kMaxNameLength);
        return text;
    };
    const int divisions = divisionsPerLeague();
    std::int32_t divisionID = 0;
    std::vector<league::LeagueNames> names;
    for (int k = 1; k <= leaguesShown(); ++k) {
        league::LeagueNames& entry = names.emplace_back();
        entry.leagueID = k;
        entry.name = nameIn(leagueBox(k - 1));
        for (int j = 1; j <= divisions; ++j) {
            ++divisionID;
            if (j > kNameBoxes) continue;
            entry.divisions.emplace_back(divisionID, nameIn(divisionBox(k - 1, j - 1)));
        }
    }
    league::renameLeaguesAndDivisions(names);
    rereadSettings();
}

// The choice is stored and loaded at once, without waiting for Command1_Click. The range test also
// covers an empty list, where no number is valid.
void frmOptions::cboEngine_Click() {
    if (isLoading_ || world().WorldEOF()) return;
    const std::int32_t number = selectedValue("cboEngine");
    if (number < 1 || number > static_cast<std::int32_t>(engineFilePaths_.size())) return;
    world().WorldInfoData(core::winXML, Variant(engineFilePaths_[number - 1]));
    core::loadEngineSettings(core::associationEngineSettingsPath(world().getText(core::winXML),
                                                                            core::session().currentAssociationFile));
}

void frmOptions::chkPhotos_Click() {
    if (isLoading_) return;
    // The photos are touched only in applyAssociationChanges, so leaving through CloseBox keeps
    // them.
    photosChanged_ = true;
}

void frmOptions::chkDH_Click(int index) {
    const bool on = isChecked(("chkDH_" + std::to_string(index)).c_str());
    // Boxes count from 0 and leagues from 1, so chkDH_1 sets league 2. The rule is stored at once;
    // dhChanged_ tells showAssociationOptions to rebuild lineups after the dialog has closed.
    league::setLeagueDH(index + 1, on);
    if (!isLoading_) dhChanged_ = true;
}

void frmOptions::chkExpansion_Click() {
    league::setExpansionPossible(isChecked("chkExpansion"));
    rereadSettings();
}

// Turning multiplayer on is stored directly. Turning it off asks first, because switchToSoloPlay
// does more than clear the flag: the teams lose their owners.
void frmOptions::chkMP_Click() {
    if (isLoading_) return;
    if (isChecked("chkMP")) {
        world().WorldInfoData(core::winMultiPlayer, Variant(true));
        rereadSettings();
        return;
    }
    if (ui::common().confirm(
            "Changing this league to solo play will re-assign all teams to computer-owned.  You can then visit a "
            "team's home screen in order to take control of it.  Are you sure you want to switch this association "
            "from multiplayer to solo play?") != core::kConfirmYes) {
        // Nothing is written; the box shows the association as it stays.
        if (auto box = el("chkMP")) box->setChecked(true);
        return;
    }
    league::switchToSoloPlay();
    rereadSettings();
}

// Applies the changes held back until Command1_Click: the ratings scale and the photo option. The
// engine, DH, expansion and play mode were stored as each was changed, and the names follow in
// closeDialog.
void frmOptions::applyAssociationChanges() {
    if (!associationOpen()) return;
    if (ratingsScaleChanged_) {
        auto list = el("cboRatingsScale");
        if (list && list->selectedIndex() >= 0) {
            world().WorldInfoData(core::winRatingsScale, Variant(selectedValue("cboRatingsScale")));
            rereadSettings();
        }
    }
    // Photos turned off take every player's photo out of the association.
    if (photosChanged_) {
        const bool on = isChecked("chkPhotos");
        if (!on) league::removePlayerPhotos();
        world().WorldInfoData(core::winPhotos, Variant(on));
        rereadSettings();
    }
}

}  // namespace corvane::ui
