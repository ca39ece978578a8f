/*
 * Judges whether a club's roster, lineups and pitching staff meet the association's rules, and
 * leaves a notice when play has to wait. countRoster sorts a club's active players by level and
 * kind and adds the disabled list; the size and level checks compare that count with limits
 * derived from the World row. The lineup and staff checks read their own tables, and
 * checkHumanRostersBeforePlay combines both sorts of check team by team, stopping at the first
 * failure. Only renumberPitchingStaffDepths writes to the database; elsewhere the side effects are
 * session fields, notices and page switches.
 */
#include "roster/roster_rules.h"

#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/main_pages.h"
#include "core/notices.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/roster_targets.h"
#include "roster/club_players.h"
#include "roster/roster_internal.h"
#include "roster/roster_services.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::roster {

using namespace corvane::roster::detail;
using corvane::Variant;

namespace {

constexpr std::int32_t kStateSeasonOver = 99;
// State 7 asks for at least the roster size, where state 8 asks for exactly that size.
constexpr std::int32_t kStatePreseasonMoves = 7;
constexpr std::int32_t kStateRegularSeason = 8;

bool seasonOver() { return worldLong(corvane::core::winState) == kStateSeasonOver; }

using corvane::core::leaveNotice;

// The hook may be unset, in which case there is nothing to take down.
void endBusy() {
    if (const auto& hide = core::lifecycleHooks().hideBusyMessage) hide(true);
}

// The limits are read here, so callers pass only the current count. Name goes in as given, so the
// caller has to escape it first.
std::string rosterSizeText(const std::string& lead, const std::string& name, const std::string& rule,
                           std::int32_t organisation, const std::string& note) {
    return lead + name + rule + std::to_string(getRosterSize()) + " (" + std::to_string(getMajorRosterSize()) +
           " Major and " + std::to_string(getMinorRosterSize()) +
           " Minor) players assigned to roster and DL slots. (Currently there are " + std::to_string(organisation) +
           ".) " + note;
}

}  // namespace

std::int32_t getRosterSize() {
    auto& world = core::worldInfo();
    // This return comes before the session copy is touched, so the fallback size is not cached
    // here.
    if (world.WorldEOF()) return 50;
    const std::int32_t size = world.getLong(corvane::core::winRosterSize);
    if (corvane::core::session().rosterSizeCopy == 0) corvane::core::session().rosterSizeCopy = size;
    return size;
}

std::int32_t getMajorRosterSize() { return kMajorRosterSize; }

// The minors get what the fixed major level leaves: a size of 50 gives 25, a size of 40 gives 15.
std::int32_t getMinorRosterSize() { return getRosterSize() - kMajorRosterSize; }

std::int32_t getEraPositionPlayers() { return records::eraPositionPlayersOf(worldLong(corvane::core::winCurrentYear)); }

// Taken as the remainder, so the two era counts add up to a full major roster: 16 position players
// leave 9 pitchers.
std::int32_t getEraPitchers() { return kMajorRosterSize - getEraPositionPlayers(); }

// Both outputs are overwritten, so callers need not clear them. Each row raises exactly one of
// them, which keeps the answer equal to their sum.
std::int32_t countDisabledList(std::int32_t teamID, std::int32_t& pitchers, std::int32_t& positionPlayers) {
    pitchers = 0;
    positionPlayers = 0;
    // One pass, as every game's roster check counts both clubs' lists: a
    // disabled-list row whose player row is gone still counts, as a
    // position player.
    auto rs = query(
        "SELECT Player.PlayerID IS NOT NULL, Player.PrimaryPos FROM DisabledList LEFT JOIN Player ON "
        "DisabledList.PlayerID = Player.PlayerID WHERE DisabledList.TeamID = ?",
        {teamID});
    std::int32_t total = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        ++total;
        // A row without a player has a NULL position; testing found first keeps that NULL from
        // being converted.
        const bool found = rs->getValue(0).toLong() != 0;
        (found && rs->getValue(1).toLong() == 1 ? pitchers : positionPlayers) += 1;
    }
    return total;
}

// The disabled figures come from DisabledList rows, not from the inactive players skipped in the
// loop. A player marked disabled who has no list row is therefore in none of the counts.
std::int32_t countRoster(std::int32_t teamID, RosterCount& count) {
    count = RosterCount{};
    for (const corvane::roster::ClubPlayer* p : corvane::roster::clubPlayers(teamID)) {
        // Skipped before his position and level are asked for, so odd values in a disabled
        // player's row cannot fail the count.
        if (!p->active) continue;
        const bool pitcher = p->isPitcher();
        const bool majors = p->inMajors();
        if (pitcher) {
            (majors ? count.majorPitchers : count.minorPitchers) += 1;
        } else {
            (majors ? count.majorPositionPlayers : count.minorPositionPlayers) += 1;
        }
    }
    count.disabledTotal = countDisabledList(teamID, count.disabledPitchers, count.disabledPositionPlayers);
    return count.levelTotal();
}

bool isRosterLevelFull(std::int32_t teamID, std::int32_t level) {
    RosterCount c;
    countRoster(teamID, c);
    if (level == 2) {
        // The limit of 12 pitchers also guarantees 13 position players, as the total must be 25.
        return c.majorPitchers + c.majorPositionPlayers == kMajorRosterSize && c.majorPitchers >= 10 &&
               c.majorPitchers <= 12;
    }
    // Disabled players take up slots but help neither minimum: of 25 slots, 10 pitchers, 13
    // position players and 2 disabled just pass.
    return c.minorPitchers + c.minorPositionPlayers + c.disabledTotal == getMinorRosterSize() &&
           c.minorPitchers >= 10 && c.minorPositionPlayers >= 13;
}

// The wanted sum is 1 + 2 + ... + count, so 3 rows need 6 and 5 rows need 15. Only the total is
// compared: depths 1, 1, 4 also make 6. An empty role wants 0 and passes.
bool isDepthSumComplete(std::int32_t count, std::int32_t sum) {
    const std::int32_t want = count > 0 ? count * (count + 1) / 2 : 0;
    return sum == want;
}

// After the season failedLevel keeps the caller's value. Otherwise it becomes 2 before any row is
// read, and stays 2 for a valid staff, so it has meaning only with a false answer.
bool isPitchingStaffValid(std::int32_t teamID, std::int32_t& failedLevel) {
    const std::int32_t rotation = teamLong(teamID, "RotationType");
    if (seasonOver()) return true;
    failedLevel = 2;
    auto rs = query("SELECT Role, Depth FROM PitchingStaffByTeamInternal WHERE PlayLevel = 2 AND TeamID = ?", {teamID});
    // Without this exit an empty staff would pass for a team with RotationType 0 and closers
    // switched off, since all counts and sums would be 0.
    if (rs->IsEOF()) return false;
    std::int32_t starters = 0, starterSum = 0, relievers = 0, relieverSum = 0, closers = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t depth = rs->getValue(1).toLong();
        switch (rs->getValue(0).toLong()) {
            case 1:
                ++starters;
                starterSum += depth;
                break;
            case 2:
                ++relievers;
                relieverSum += depth;
                break;
            // A closer's depth is not read; his number alone decides.
            case 3:
                ++closers;
                break;
            default:
                break;
        }
    }
    const bool closerOn = worldBool(corvane::core::winCloser);
    // Starters must match RotationType and closers the World setting. Relievers may be any number,
    // as long as their depths add up for that number.
    return starters == rotation && closers == (closerOn ? 1 : 0) && isDepthSumComplete(starters, starterSum) &&
           isDepthSumComplete(relievers, relieverSum);
}

bool isPitchingStaffValid(std::int32_t teamID) {
    std::int32_t failed = 0;
    return isPitchingStaffValid(teamID, failed);
}

void renumberPitchingStaffDepths(std::int32_t teamID) {
    struct Row {
        std::int64_t rowid;
        std::int32_t role, depth;
    };
    std::vector<Row> rows;
    {
        // The order decides the result: Role forms the groups, Depth keeps the present ranking,
        // and rowid settles ties. Relievers at 4, 4, 9 become 1, 2, 3. The recordset's scope ends
        // before the first update.
        auto rs = query(
            "SELECT rowid, Role, Depth FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = 2 ORDER BY "
            "Role, Depth, rowid",
            {teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            rows.push_back({rs->getValue(0).toInt64(), rs->getValue(1).toLong(), rs->getValue(2).toLong()});
        }
    }
    dao::Transaction tx(db());
    std::int32_t role = 0, counter = 0;
    for (const Row& r : rows) {
        // Restarting on a change of role works only because the rows arrive sorted by role.
        if (r.role != role) {
            role = r.role;
            counter = 0;
        }
        ++counter;
        // Rows already at their number are not written.
        if (r.depth != counter) exec("UPDATE PitchingStaffRoles SET Depth = ? WHERE rowid = ?", {counter, r.rowid});
    }
    tx.commit();
}

bool areLineupsComplete(std::int32_t teamID) {
    auto rs = query(
        "SELECT Count(*) FROM Lineup INNER JOIN LineupPlayer ON Lineup.LineupID = LineupPlayer.LineupID WHERE "
        "Lineup.PlayLevel = 2 AND Lineup.TeamID = ?",
        {teamID});
    const std::int32_t rows = rs->getValue(0).toLong();
    if (seasonOver()) return true;
    // The rows of all the team's level 2 lineups are counted together: two nines with the DH, two
    // eights without. The split is not looked at, so 10 and 8 pass as 18.
    return rows == (records::teamUsesDH(teamID) ? 18 : 16);
}

// Which rule applies depends on the team. A human-run team in a multiplayer association under
// commissioner mode needs complete lineups and a valid staff; any other team only needs enough
// players, disabled ones included, and its lineups are not read.
bool areTeamLineupsValid(std::int32_t teamID, bool report) {
    if (isHumanOwned(teamID) && core::isCommissionerMode() && worldBool(corvane::core::winMultiPlayer)) {
        if (areLineupsComplete(teamID) && isPitchingStaffValid(teamID)) return true;
        if (report)
            leaveNotice(records::escapeHtml(records::team_getTeamNameByID(teamID)) + " has invalid lineups or rotations.");
        return false;
    }
    RosterCount c;
    countRoster(teamID, c);
    if (c.organisation() >= worldLong(corvane::core::winRosterSize)) return true;
    if (report) showInvalidRosterMessage();
    return false;
}

// Asks without report, so a failing team leaves no notice; with no computer-run team the answer is
// true.
bool checkComputerTeamsLineups() {
    auto rs = query("SELECT TeamID FROM Team WHERE HumanOwned = 0 ORDER BY TeamID");
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if (!areTeamLineupsValid(rs->getValue(0).toLong(), false)) return false;
    }
    return true;
}

// Outside multiplayer, or with allTeams, every human-run team is walked and teamID is ignored.
// Otherwise only teamID is checked, and that team need not be human-run. At most one notice is
// left per call.
bool checkHumanRostersBeforePlay(std::int32_t teamID, bool allTeams) {
    if (corvane::core::simulation().stopAutoPlay) return true;
    if (countHumanOwnedTeams() == 0 || corvane::core::simulation().unattendedAutoPlay) return true;
    const bool multiPlayer = worldBool(corvane::core::winMultiPlayer);
    auto rs = !multiPlayer || allTeams ? query("SELECT TeamID FROM Team WHERE HumanOwned <> 0 ORDER BY TeamID")
                                       : query("SELECT TeamID FROM Team WHERE TeamID = ?", {teamID});
    // The human-team query has rows once the count above has passed, so this catches a teamID
    // without a Team row, and fails without a notice.
    if (rs->IsEOF()) return false;
    const std::int32_t state = worldLong(corvane::core::winState);
    const bool replay = worldBool(corvane::core::winReplayMode);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t team = rs->getValue(0).toLong();
        const bool human = isHumanOwned(team);
        const std::string note = human ? "You will now be taken to the modify roster page." : "";
        const std::string name = records::escapeHtml(records::team_getTeamNameByID(team));
        RosterCount c;
        countRoster(team, c);
        const std::int32_t organisation = c.organisation();
        // Here lineups and staff alone decide. A team that passes skips the size rules below, and
        // one that fails does not set the roster-fix flag.
        if (core::isCommissionerMode() && multiPlayer) {
            if (!areLineupsComplete(team) || !isPitchingStaffValid(team)) {
                leaveNotice(
                    name +
                    "'s lineup or rotation is invalid (either via roster moves or a player injury). Please update "
                    "the roster accordingly.");
                core::showMainPage(isOnlineAssociation() ? 6 : corvane::core::kPageAssociationHome, Variant());
                return false;
            }
            continue;
        }
        const std::int32_t size = getRosterSize();
        // Replay accepts a surplus: 52 players of 50 fit there and nowhere else.
        const bool sizeOk = organisation == size || (replay && organisation >= size);
        bool failed = false;
        if (sizeOk) {
            if (state == kStatePreseasonMoves) return true;
            if (!areLineupsComplete(team) || !isPitchingStaffValid(team)) {
                leaveNotice(name + "'s lineup or rotation is invalid (either via roster moves or a player injury). " +
                            note);
                failed = true;
            } else if (replay && c.minorPositionPlayers + c.minorPitchers + c.disabledTotal < getMinorRosterSize()) {
                // A replay surplus can hide a short minor level: 27 major leaguers and 24 others
                // make 51, which passes the size test but leaves the minors one below 25.
                leaveNotice("Moves have been made that have invalidated " + name + "'s minor league roster.  " + note);
                failed = true;
            } else if (c.majorPositionPlayers + c.majorPitchers != kMajorRosterSize) {
                leaveNotice("Moves have been made that have invalidated " + name +
                            "'s major league roster.  Note, you must have 25 players on the major league roster.  " +
                            note);
                failed = true;
            }
        } else if (state == kStateRegularSeason) {
            leaveNotice(rosterSizeText("In order to continue ", name, " must have exactly ", organisation, note));
            failed = true;
        } else if (state == kStatePreseasonMoves && organisation < size) {
            // A surplus gets no notice in state 7. In states other than 7 and 8 a wrong size is
            // not a failure, and the walk goes on.
            leaveNotice(
                rosterSizeText("In order to finalize rosters ", name, " must have at least ", organisation, note));
            failed = true;
        }
        if (failed) {
            // A computer-run team can arrive here through teamID; it gets the notice, but no page
            // switch.
            if (human) {
                corvane::core::session().rosterFixPending = true;
                core::showMainPage(corvane::core::kPageTeam, Variant(team));
            } else {
                endBusy();
            }
            return false;
        }
    }
    return true;
}

std::string invalidRosterText() {
    return "Invalid Roster.  You must have exactly " + std::to_string(kMajorRosterSize) +
           " players on the major league roster, and exactly " + std::to_string(getMinorRosterSize()) +
           " players on the minor league roster and DL.  Also, each level must have at least 10 pitchers and at "
           "least 13 batters.";
}

std::string lineupsInvalidText() {
    return "Roster moves have been made that have invalidated your lineups.  Please update your Lineups accordingly.";
}

std::string rotationInvalidText() {
    return "Roster moves have been made that have invalidated your pitching rotation.  Please update your rotation "
           "accordingly.  (Make sure to check both your minor and major league rotations.)";
}

void showInvalidRosterMessage() { leaveNotice(invalidRosterText()); }

// The answer is fixed, so a failing check can return this call directly.
bool showLineupsInvalidMessage() {
    leaveNotice(lineupsInvalidText());
    return false;
}

void showRotationInvalidMessage() { leaveNotice(rotationInvalidText()); }

// Only states 4 and 5 close the market; any other value, 99 included, leaves it open.
bool isFreeAgentSigningAllowed() {
    const std::int32_t state = worldLong(corvane::core::winState);
    return state != 4 && state != 5;
}

bool isHumanOwned(std::int32_t teamID) { return corvane::sim::teamIsHumanOwned(teamID); }

std::int32_t countHumanOwnedTeams() {
    return query("SELECT COUNT(*) FROM Team WHERE HumanOwned <> 0")->getValue(0).toLong();
}

// Multiplayer alone is not enough: an FTP address must be set as well.
bool isOnlineAssociation() {
    auto& world = core::worldInfo();
    if (world.WorldEOF()) return false;
    return world.getBool(corvane::core::winMultiPlayer) && !world.getText(corvane::core::winFTPAddress).empty();
}

}  // namespace corvane::roster
