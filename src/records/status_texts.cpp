/*
 * Turns a player's place in the organisation into one line of text. The Player row decides the
 * route: a level other than the majors leads to the affiliate text, a major-league pitcher to his
 * staff role, and other major leaguers to their lineup entries. Each route runs its own query and
 * returns an empty text or a fallback when that finds no row.
 */
#include "records/status_texts.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/speech_news.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/db_access.h"
#include "records/lookups.h"
#include "records/record_types.h"
#include "records/text_support.h"

namespace corvane::records {
namespace {

namespace db = corvane::records::db;
namespace rec = corvane::records;
using corvane::records::text::num;


std::string pitcherStatus(std::int32_t playerID, bool shortForm, const std::string& levelWord) {
    db::ScopedClose role(
        db::open("SELECT Role,Depth FROM PitchingStaffRoles WHERE PlayerID = ?", dao::dbOpenDynaset, 0, {playerID}));
    if (role->IsEOF()) return {};
    const std::int32_t depth = role->get("Depth").toLong();
    switch (role->get("Role").toLong()) {
        case rec::pitRoleStarter:
            // A starter at depth 2 is "S(2)" in the short form; the long form spells out the rank
            // and adds the level word.
            return shortForm ? "S(" + num(depth) + ")" : getDepthRankText(depth) + " Starter: " + levelWord;
        case rec::pitRoleMiddleReleif:
            return shortForm ? "R(" + num(depth) + ")" : getDepthRankText(depth) + " Reliever: " + levelWord;
        case rec::pitRoleCloser: return shortForm ? "Clo" : "Closer: " + levelWord;
        default: return {};
    }
}

std::string lineupStatus(std::int32_t playerID, bool disabled, const std::string& levelWord) {
    db::ScopedClose lineups(
        db::open("SELECT *,Lineup.LineupName FROM LineupPlayer INNER JOIN Lineup ON LineupPlayer.LineupID = "
                 "Lineup.LineupID WHERE PlayerID = ?",
                 dao::dbOpenDynaset, 0, {playerID}));
    // The disabled flag counts only when he is in no lineup; a disabled player who still has
    // lineup rows is shown with those.
    if (lineups->IsEOF()) return disabled ? "On Disabled List" : "Utility Player: " + levelWord;
    std::string out = levelWord + ": ";
    // Each lineup adds one entry that ends in " | ", so a player in two lineups has the separator
    // twice, the second time at the very end.
    for (; !lineups->IsEOF(); lineups->MoveNext()) {
        out += db::textOrEmpty(lineups->get("LineupName")) + " Bats " +
               getBattingOrderText(lineups->get("BattingPos").toLong()) + " and plays " +
               getPositionAbbrev(lineups->get("FieldingPos").toLong(), false, 0) + " | ";
    }
    return out;
}

std::string minorStatus(std::int32_t playerID, std::int32_t playLevel) {
    // Declared outside the inner block so that the club query is closed before the Team row is
    // sought.
    std::int32_t teamID = 0;
    {
        db::ScopedClose club(
            db::open("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ?", dao::dbOpenDynaset, 0, {playerID}));
        if (club->IsEOF()) return {};
        teamID = club->get("TeamID").toLong();
    }
    dao::Recordset& team = corvane::records::text::seekRow(corvane::core::kRsTeam, teamID);
    std::string affiliate;
    switch (playLevel) {
        case rec::minorLevel_AAA: affiliate = db::textOrEmpty(team.get("TripleA")); break;
        case rec::minorLevel_AA: affiliate = db::textOrEmpty(team.get("DoubleA")); break;
        case rec::minorLevel_A: affiliate = db::textOrEmpty(team.get("SingleA")); break;
        // Another level leaves the affiliate empty, and the text then ends after the level name.
        default: break;
    }
    std::string out = "Playing in " + core::minorLevelName(playLevel);
    if (!affiliate.empty()) out += " " + affiliate;
    return out;
}

}  // namespace

std::string buildRosterStatusText(std::int32_t playerID, bool shortForm) {
    dao::Recordset& player = corvane::records::text::seekRow(corvane::core::kRsPlayer, playerID);
    const std::int32_t playLevel = player.get("PlayLevel").toLong();
    const bool disabled = player.get("Disabled").toBool();
    if (playLevel != rec::levelMajors) return minorStatus(playerID, playLevel);
    const std::string levelWord = shortForm ? "" : "Majors";
    if (player.get("PrimaryPos").toLong() == rec::posP) {
        // Tested before the role is looked up, unlike in lineupStatus, so a disabled pitcher in
        // the majors does not show his staff place.
        if (disabled) return "On Disabled List";
        return pitcherStatus(playerID, shortForm, levelWord);
    }
    return lineupStatus(playerID, disabled, levelWord);
}

}  // namespace corvane::records
