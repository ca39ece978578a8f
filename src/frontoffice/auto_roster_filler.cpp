/*
 * Tops up a club by looping over count, money check and draft: each pass compares the
 * organisation's size with the target, makes sure the cheapest free agent is affordable, runs a
 * draft for this club alone and counts again. Reaching the target hands the club to
 * CRosterAssigner; every other way out returns false.
 */
#include "frontoffice/auto_roster_filler.h"

#include <exception>
#include <string>

#include "core/debug_log.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "frontoffice/roster_assigner.h"
#include "money/draft_manager.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "roster/roster_rules.h"

namespace corvane::frontoffice {

namespace {

std::int32_t organisation(std::int32_t teamID) {
    roster::RosterCount c;
    roster::countRoster(teamID, c);
    return c.organisation();
}

}  // namespace

bool CAutoRosterFiller::autoFillRoster(corvane::core::Answerer& owner, AssignedFrom from) {
    try {
        const std::int32_t size = roster::getRosterSize();
        std::int32_t count = organisation(teamID_);
        // A club already at or above the target also gets false, and its players are not
        // reassigned.
        if (count >= size) {
            corvane::core::leaveNotice("This roster is fully stocked.");
            return false;
        }
        for (;;) {
            if (count == size) {
                CRosterAssigner(owner, from).assignRoster(teamID_, 0);
                return true;
            }
            // Built anew on every pass, because the signing before it has changed what the club
            // can spend.
            money::CTeamFinancialState money;
            money.init(teamID_, 0);
            // Equality stops too: with 500 free and a cheapest salary of 500, nobody is signed.
            if (money.FreeMoney() <= money::getCheapestFreeAgentSalary(teamID_, false)) {
                corvane::core::leaveNotice("Sorry, not enough financial resources to fill roster.");
                return false;
            }
            money::CDraftManager engine;
            engine.init(nullptr, true, false, teamID_, true);
            engine.runDraft(1, teamID_, owner);
            const std::int32_t after = organisation(teamID_);
            // A signing that added nobody: nobody left that the club may sign.
            if (after <= count) {
                corvane::core::leaveNotice("No more players could be signed to fill the roster.");
                return false;
            }
            // Reached only when the count grew, so the loop cannot spin on a draft that signs
            // nobody.
            count = after;
        }
    } catch (const std::exception& e) {
        core::writeDebugLog(std::string("CAutoRosterFiller::autoFillRoster - ") + e.what(), true, false);
        return false;
    }
}

}  // namespace corvane::frontoffice
