/*
 * Reads the state of the open association through short snapshot queries and the world settings,
 * and turns it into yes or no answers and counts for the home page. Two functions also change
 * data: one fills the player pool through the league generator, the other repairs teams whose
 * lineups are not valid. Both put up a busy message and leave it showing, so the caller has to
 * hide it.
 */
#include "ui/home/assoc_checks.h"

#include "core/app_context.h"
#include <string>
#include <utility>

#include "core/assoc_data.h"
#include "core/league_caches.h"
#include "ui/framework/main_window.h"
#include "core/lifecycle_hooks.h"
#include "ui/framework/message_service.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "league/league_structure.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "roster/lineup_rebuild.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "ui/framework/busy_message.h"

namespace corvane::ui {
namespace {

core::CWorldInfo& world() { return core::worldInfo(); }

// Only whether a first row exists matters, so no column is read. The params fill the question
// marks of the statement in order.
bool found(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
    const bool any = !rs->IsEOF();
    rs->Close();
    return any;
}

// A statement that gives no row, or a null in its first column, counts as 0.
std::int32_t countOf(const std::string& sql) {
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0);
    const std::int32_t n = rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
    rs->Close();
    return n;
}

// The multiplier comes from the mult attribute in the engine settings. A missing document, node or
// attribute, an empty text and a text that std::stod rejects or finds out of range each give 1.4.
double poolMultiplier() {
    const auto& doc = core::settings().engineSettings;
    if (!doc) return 1.4;
    const auto node = doc->selectSingleNode("//PLAYER_GENERATION/DISTRIBUTION_FICTIONAL/POOL_SIZE");
    if (!node) return 1.4;
    const auto text = node.attribute("mult");
    if (!text || text->empty()) return 1.4;
    try {
        return std::stod(*text);
    } catch (const std::exception&) {
        return 1.4;
    }
}

}  // namespace

AssocCheckServices& assocCheckServices() {
    return corvane::core::perContext<AssocCheckServices>();
}

bool isExpansionYear() {
    return found("SELECT * FROM ExpansionYears WHERE ExpansionYear = ?", {core::leagueToday().year});
}

// The question comes last, so the user is asked only when nothing rules expansion out: replay
// mode, an unattended setting, 40 or more teams, or an expansion already recorded this year.
bool offerExpansion() {
    auto& G = core::simulation();
    if (world().getBool(core::winReplayMode) || core::unattendedSession().disableExpansion) return false;
    if (league::countTeamsInConfiguration(world().getLong(core::winAssnConfig)) >= 40) return false;
    if (isExpansionYear()) return false;
    if (G.unattendedAutoPlay) return false;
    return ui::common().confirm("Would you like to expand the association at this time?") ==
           core::kConfirmYes;
}

// With the multiplier at 1.4, rosters of 25 and 30 teams, this is 1.4 * 750 = 1050 players.
std::int32_t requiredPoolSize() {
    return whole(poolMultiplier() * (world().getLong(core::winRosterSize) * world().getLong(core::winNumTeamsInLeague)));
}

bool ensurePlayerPool() {
    auto present = [] {
        // Retired players are left out. The two counts split on PlayLevel, and their sum is
        // compared with the required size.
        return countOf("SELECT COUNT(*) FROM Player WHERE (PlayLevel = 0) AND (Retired = False)") +
               countOf("SELECT COUNT(*) FROM Player WHERE (PlayLevel <> 0) AND (Retired = False)");
    };
    if (present() >= requiredPoolSize()) return true;
    if (ui::common().confirm(kPoolWarning) != core::kConfirmYes) return false;
    ui::showBusyMessage(true, "Generating Players...", false, false);
    // Fictional players toward the pool's size, made as the generator makes
    // a first pool (a sandbox asks how), then the pool rated anew.
    creation::CLeagueGenerator generator;
    generator.setDatabase(core::session().assocDb);
    generator.initialGeneratePlayers(nullptr, true, true, 0, true, true);
    generator.finalizeAssociation(corvane::ui::mainWindow().get());
    return true;
}

std::int32_t countTeamsNotReady() {
    auto rs = core::openAssocRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
    std::int32_t n = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if (!roster::areTeamLineupsValid(rs->getValue(0).toLongOrZero(), false)) ++n;
    }
    rs->Close();
    return n;
}

void finalizeRosters() {
    ui::showBusyMessage(true, "Finalizing rosters, please wait...", false, false);
    core::setAllTeamFlags(true);
    try {
        auto rs = core::openAssocRecordset("SELECT TeamID FROM Team ORDER BY TeamID", dao::dbOpenSnapshot, 0);
        // The maintenance callback may be empty; an invalid team then gets only its lineups
        // rebuilt.
        const auto& maintain = roster::rosterServices().maintainRoster;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t team = rs->getValue(0).toLongOrZero();
            // Teams that are already valid are passed over, so their lineups stay as they were
            // set.
            if (roster::areTeamLineupsValid(team, false)) continue;
            if (maintain) maintain(team, false);
            roster::rebuildTeamLineups(team, 0, false, true);
        }
        rs->Close();
    } catch (...) {
        // The flags were set for the whole pass, so they are cleared on this path too before the
        // error goes on to the caller.
        core::setAllTeamFlags(false);
        throw;
    }
    core::setAllTeamFlags(false);
}

bool areComputerRostersValid() {
    if (world().getLong(core::winState) == 1) return true;
    auto rs = core::openAssocRecordset("SELECT TeamID FROM Team WHERE HumanOwned = False ORDER BY TeamID",
                                             dao::dbOpenSnapshot, 0);
    bool valid = true;
    // The loop ends at the first invalid team, since one is enough for the answer.
    for (; valid && !rs->IsEOF(); rs->MoveNext()) valid = roster::areTeamLineupsValid(rs->getValue(0).toLongOrZero(), false);
    rs->Close();
    return valid;
}

bool isTemplateDatabase() {
    return found("SELECT * FROM MiscData WHERE UniqueKey = 'mdTemplateDatabase' AND DataValueLong = 1");
}

bool needsNewPlayers() { return found("SELECT * FROM MiscData WHERE UniqueKey = 'mdNeedPlayers' AND DataValueLong = 1"); }

}  // namespace corvane::ui
