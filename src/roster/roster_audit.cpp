/*
 * Walks the Team table once and holds every club against the roster rules, collecting one line of
 * text per failing club. The findings of a club pile up in a string, and a club whose string stays
 * empty is passed over. Nothing is written to the database.
 */
#include "roster/roster_audit.h"

#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"

namespace corvane::roster {

std::vector<std::string> invalidClubRosters(const std::function<bool(std::int32_t teamID)>& leaveOut) {
    std::vector<std::string> wrong;
    const std::int32_t size = getRosterSize();
    auto rs = corvane::core::session().assocDb->OpenRecordset("SELECT TeamID FROM Team ORDER BY TeamID",
                                                              dao::dbOpenSnapshot, dao::dbReadOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t team = rs->getValue(0).toLong();
        // An empty function would throw when called, so it is tested first; the default leaves no
        // club out.
        if (leaveOut && leaveOut(team)) continue;
        RosterCount c;
        countRoster(team, c);
        std::string what;
        if (c.organisation() != size) what += " organisation " + std::to_string(c.organisation());
        if (c.majorPitchers + c.majorPositionPlayers != getMajorRosterSize()) {
            what += " majors " + std::to_string(c.majorPitchers + c.majorPositionPlayers);
        }
        if (!areLineupsComplete(team)) what += " lineups incomplete";
        if (!isPitchingStaffValid(team)) what += " staff invalid";
        // Must come before the counts are appended, or every club would look wrong.
        if (what.empty()) continue;
        // The counts behind it, so that one line is enough to look for the cause.
        what += " (majors " + std::to_string(c.majorPitchers) + " pitchers " + std::to_string(c.majorPositionPlayers) +
                " position players, disabled " + std::to_string(c.disabledTotal) + ")";
        wrong.push_back(records::team_getTeamNameByID(team) + ":" + what);
    }
    return wrong;
}

}  // namespace corvane::roster
