// The roster rules of the association: the sizes of an organisation and of
// its levels, the era's split of a 25-man roster, the count of a team's
// players by level, and the checks whether a team's lineups and pitching
// staff are usable and whether the human-run teams may play.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::roster {

// One team's counts; the four level counts leave disabled players out.
struct RosterCount {
    std::int32_t majorPitchers = 0;
    std::int32_t majorPositionPlayers = 0;
    std::int32_t minorPositionPlayers = 0;
    std::int32_t minorPitchers = 0;
    std::int32_t disabledTotal = 0;
    std::int32_t disabledPitchers = 0;
    std::int32_t disabledPositionPlayers = 0;
    // The players of the organisation who are not disabled.
    std::int32_t levelTotal() const {
        return majorPitchers + majorPositionPlayers + minorPositionPlayers + minorPitchers;
    }
    // The organisation: the level counts and the disabled list.
    std::int32_t organisation() const { return levelTotal() + disabledTotal; }
};

inline constexpr std::int32_t kMajorRosterSize = 25;

// World.RosterSize (50 without a World row); fills the cached copy while it is 0.
std::int32_t getRosterSize();
std::int32_t getMajorRosterSize();
std::int32_t getMinorRosterSize();
// Position players and pitchers of a 25-man roster in World.CurrentYear.
std::int32_t getEraPositionPlayers();
std::int32_t getEraPitchers();

// The team's counts; the answer is their non-disabled total.
std::int32_t countRoster(std::int32_t teamID, RosterCount& count);
// The team's disabled-list rows by kind; the answer is their number.
std::int32_t countDisabledList(std::int32_t teamID, std::int32_t& pitchers, std::int32_t& positionPlayers);
// Level 2: 25 major leaguers with 10 to 12 pitchers. Any other level: the
// minor roster size filled (disabled list included) with at least 10
// pitchers and 13 position players.
bool isRosterLevelFull(std::int32_t teamID, std::int32_t level);

// Staff and lineup checks; in State 99 every staff and lineup passes.
bool isPitchingStaffValid(std::int32_t teamID, std::int32_t& failedLevel);
bool isPitchingStaffValid(std::int32_t teamID);
bool isDepthSumComplete(std::int32_t count, std::int32_t sum);
// Closes gaps in the team's major-league depths: each role again 1, 2, 3 ...
void renumberPitchingStaffDepths(std::int32_t teamID);
bool areLineupsComplete(std::int32_t teamID);
bool areTeamLineupsValid(std::int32_t teamID, bool report);
bool checkComputerTeamsLineups();
// Whether play may start; on failure it has informed the user, and for a
// human-run team set the roster-fix flag and switched to its team page.
bool checkHumanRostersBeforePlay(std::int32_t teamID, bool allTeams);

void showInvalidRosterMessage();
bool showLineupsInvalidMessage();
void showRotationInvalidMessage();
bool isFreeAgentSigningAllowed();

// The texts the checks show.
std::string invalidRosterText();
std::string lineupsInvalidText();
std::string rotationInvalidText();

// Team.HumanOwned through the online rules (false for team 0).
bool isHumanOwned(std::int32_t teamID);
// "SELECT COUNT(*) FROM Team WHERE HumanOwned = True".
std::int32_t countHumanOwnedTeams();
bool isOnlineAssociation();

}  // namespace corvane::roster
