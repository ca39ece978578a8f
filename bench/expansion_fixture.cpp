/*
 * Generates a small league, moves it by SQL to the point where expansion is offered, and then
 * drives the expansion dialog without a user. The choices and the answer to the confirmation are
 * laid down first, because continueExpansion uses them in a single call. Success is judged by what
 * the database holds afterwards, and problems are reported as failures of the running test.
 */
#include "expansion_fixture.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/association.h"
#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "headless_season.h"
#include "league/league_structure.h"
#include "maintenance/expansion/expansion.h"
#include "platform/dao/dao.h"
#include "season_rosters.h"
#include "ui/expansion/expansion_dialogs.h"

namespace corvane::bench {

bool buildLeagueAtTheExpansionDraft(const std::string& app, const std::string& home, std::int32_t year,
                                    std::int32_t seed, std::int32_t games) {
    if (!startHeadlessProgram(app, home, seed)) {
        ADD_FAILURE() << "the headless program did not start";
        return false;
    }
    buildSeasonAssociation(year, seed, std::nullopt, league::ac_18Teams_2Leagues_1Div, games);
    dealPoolToTeams();
    auto& db = *core::session().assocDb;
    // At the roster finalizing, a season behind it: where the expansion is offered.
    db.Execute("UPDATE World SET State = 7, YearsPlayed = 1");
    // The UPDATE above goes to the table directly, so the settings are loaded again for worldInfo
    // to match it.
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);

    auto common = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = common;
    ui::frmExpansionOptions dialog;
    // The home page's own writes with it: the year and the move to the draft.
    dialog.inSameWrite = [&db] {
        // Runs as the dialog's callback, not here. It takes db by reference, and its move to state
        // 3 is what the final check looks for.
        db.Execute("INSERT INTO ExpansionYears (ExpansionYear) VALUES (?)",
                   {core::worldInfo().getLong(core::winCurrentYear)});
        core::worldInfo().setAssociationState(3, nullptr);
    };
    dialog.prepare();
    // The smallest structure offered: two clubs more.
    const auto offered = dialog.document()->getElementById("cmbConfiguration")->options();
    // The length is tested first, so item(0) is not read from an empty list. With 18 clubs the
    // first structure must count 20.
    if (offered.length() == 0 ||
        league::countTeamsInConfiguration(offered.item(0)->attributeLong("value")) != kExpansionFixtureClubs + 2) {
        ADD_FAILURE() << "two clubs more are not offered first";
        return false;
    }
    dialog.chooseConfiguration(offered.item(0)->attributeLong("value"));
    maintenance::expansionChoice(1) = {"Comets", creation::CLeagueGenerator::kCustomRegion};
    maintenance::customRegion(1) = {"Harbor Point", 0};
    // The lowest region that no club uses, so the second new club does not share one with an
    // existing club.
    const auto free = countOf("SELECT MIN(RegionsID) FROM Regions WHERE RegionsID NOT IN (SELECT RegionID FROM Team)");
    maintenance::expansionChoice(2) = {"Pilots", static_cast<std::int32_t>(free)};
    // Queued before continueExpansion, since no user is there to confirm.
    common->scriptAnswer(core::kConfirmYes);
    dialog.continueExpansion();
    // Three things must hold: the dialog was not cancelled, there are 20 clubs, and the state is
    // 3. They are read before the association is closed.
    const bool grown = !dialog.Cancelled() && countOf("SELECT COUNT(*) FROM Team") == kExpansionFixtureClubs + 2 &&
                       countOf("SELECT State FROM World") == 3;
    if (!grown) ADD_FAILURE() << "the expansion was not applied";
    core::closeAssociation();
    return grown;
}

}  // namespace corvane::bench
