/*
 * Holds the plan of a new association in memory: its name and target file, and a fixed grid of
 * leagues, divisions and team slots addressed by 1-based numbers. The constructor fills in a small
 * playable default through the same setters that callers use. The league and division counts
 * decide which names may be addressed, so they have to be set before the names. Team slots are
 * bounded by the grid alone, and default names are filled in only where a name is still empty.
 */
#include "creation/league_generator.h"

#include <filesystem>

#include "core/app_context.h"
#include "core/paths.h"
#include "league/league_structure.h"
#include "league/pool_internal.h"
#include "platform/base/error.h"
#include "platform/os/paths.h"

namespace corvane::creation {

namespace {

constexpr const char* kDefaultAssociationName = "New World";
constexpr const char* kDefaultLeague1Name = "Amercan";
constexpr const char* kDefaultDivision1Name = "East";
constexpr std::int32_t kDefaultTeamsInDivision = 10;
constexpr const char* kAssociationFolder = "\\kva";
constexpr const char* kAssociationExtension = ".kva";
// The longest file name a folder takes, and the longest ending an
// association's files add to its name ("-journal").
constexpr std::size_t kMaxFileName = 255;
constexpr std::size_t kLongestSideSuffix = 8;

[[noreturn]] void outOfRange() {
    throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Subscript out of range.");
}

// Indexes are 1-based, so an upper bound of 0 rejects every index: with no leagues set, any league
// name access throws.
void check(std::int32_t index, std::int32_t upper) {
    if (index < 1 || index > upper) outOfRange();
}

}  // namespace

CLeagueGenerator::CLeagueGenerator() {
    // The pool's lotteries and range tables are made when first used.
    setAssociationName(kDefaultAssociationName);
    setFinancialModel(true);
    // The counts come first because the setters below check their indexes against them. This call
    // also clears the DH flags, so setLeagueDH has to follow it.
    setNumLeagues(1);
    setNumDivisions(1);
    setLeagueName(1, kDefaultLeague1Name);
    setLeagueDH(1, true);
    setTeamsInDivision(1, 1, kDefaultTeamsInDivision);
    setDivisionName(1, 1, kDefaultDivision1Name);
    // Runs last because it reads the counts and names set above. The division keeps "East", and
    // its ten teams become L1D1T1 to L1D1T10.
    generateDefaultTeamNames(0, 0, 0);
}

CLeagueGenerator::~CLeagueGenerator() { discardNewFile(); }

// The name is stored even when it gives no usable file, so an empty targetFile_ is the sign of a
// refused name. Clearing the target first keeps an earlier name's path from surviving a refusal.
void CLeagueGenerator::setAssociationName(const std::string& name) {
    associationName_ = name;
    // A name that cannot be a file of the kva folder leaves no target;
    // Create refuses it.
    targetFile_.clear();
    const std::string file = name + kAssociationExtension;
    // Room is kept for the longest side file. A name of 243 bytes passes, as 243 + 4 for the
    // extension + 8 makes 255; one of 244 does not.
    if (name.empty() || !os::isSafeName(file) || file.size() + kLongestSideSuffix > kMaxFileName) return;
    targetFile_ = (std::filesystem::path(core::homePath(kAssociationFolder)) / file).string();
}

// Names past the new count are cleared, so raising the count again shows them empty. The DH flags
// are reset for the whole grid, including leagues that stay, and must be set again after every
// call.
void CLeagueGenerator::setNumLeagues(std::int32_t n) {
    if (n < 0 || n > kGridLeagues) outOfRange();
    for (std::int32_t l = n; l < kGridLeagues; ++l) leagueNames_[l].clear();
    for (auto& dh : leagueDH_) dh = false;
    numLeagues_ = n;
}

// Dropped divisions lose their name and team count in every league of the grid, not just the first
// numLeagues_, because the division setters accept any grid league. The team slots keep their
// contents.
void CLeagueGenerator::setNumDivisions(std::int32_t n) {
    if (n < 0 || n > kGridDivisions) outOfRange();
    for (std::int32_t l = 0; l < kGridLeagues; ++l) {
        for (std::int32_t d = n; d < kGridDivisions; ++d) {
            divisionNames_[l][d].clear();
            teamsInDivision_[l][d] = 0;
        }
    }
    numDivisions_ = n;
}

const std::string& CLeagueGenerator::LeagueName(std::int32_t league) const {
    check(league, numLeagues_);
    return leagueNames_[league - 1];
}

void CLeagueGenerator::setLeagueName(std::int32_t league, const std::string& name) {
    check(league, numLeagues_);
    leagueNames_[league - 1] = name;
}

bool CLeagueGenerator::LeagueDH(std::int32_t league) const {
    check(league, numLeagues_);
    return leagueDH_[league - 1];
}

void CLeagueGenerator::setLeagueDH(std::int32_t league, bool dh) {
    check(league, numLeagues_);
    leagueDH_[league - 1] = dh;
}

// The league is checked against the grid but the division against the current count, so a division
// can be described before its league is counted in.
const std::string& CLeagueGenerator::DivisionName(std::int32_t league, std::int32_t division) const {
    check(league, kGridLeagues);
    check(division, numDivisions_);
    return divisionNames_[league - 1][division - 1];
}

void CLeagueGenerator::setDivisionName(std::int32_t league, std::int32_t division, const std::string& name) {
    check(league, kGridLeagues);
    check(division, numDivisions_);
    divisionNames_[league - 1][division - 1] = name;
}

std::int32_t CLeagueGenerator::TeamsInDivision(std::int32_t league, std::int32_t division) const {
    check(league, kGridLeagues);
    check(division, numDivisions_);
    return teamsInDivision_[league - 1][division - 1];
}

void CLeagueGenerator::setTeamsInDivision(std::int32_t league, std::int32_t division, std::int32_t teams) {
    check(league, kGridLeagues);
    check(division, numDivisions_);
    teamsInDivision_[league - 1][division - 1] = teams;
}

// The one way into teams_ for the team accessors. Bounds are the grid's, not the current counts,
// so a slot can be filled before its division's team count is raised. The setters write through
// the returned reference.
CLeagueGenerator::TeamSlot& CLeagueGenerator::slot(std::int32_t league, std::int32_t division, std::int32_t team) {
    check(league, kGridLeagues);
    check(division, kGridDivisions);
    check(team, kGridTeams);
    return teams_[league - 1][division - 1][team - 1];
}

const CLeagueGenerator::TeamSlot& CLeagueGenerator::slot(std::int32_t league, std::int32_t division,
                                                         std::int32_t team) const {
    // The cast selects the other overload; without it this function would call itself forever.
    // That overload only checks and indexes, so nothing is modified.
    return const_cast<CLeagueGenerator*>(this)->slot(league, division, team);
}

const std::string& CLeagueGenerator::TeamNickname(std::int32_t league, std::int32_t division, std::int32_t team) const {
    return slot(league, division, team).nickname;
}
void CLeagueGenerator::setTeamNickname(std::int32_t league, std::int32_t division, std::int32_t team,
                                       const std::string& name) {
    slot(league, division, team).nickname = name;
}
std::int32_t CLeagueGenerator::TeamRegionID(std::int32_t league, std::int32_t division, std::int32_t team) const {
    return slot(league, division, team).regionID;
}
void CLeagueGenerator::setTeamRegionID(std::int32_t league, std::int32_t division, std::int32_t team,
                                       std::int32_t regionID) {
    slot(league, division, team).regionID = regionID;
}
const std::string& CLeagueGenerator::TeamRegionDesc(std::int32_t league, std::int32_t division,
                                                    std::int32_t team) const {
    return slot(league, division, team).regionDesc;
}
void CLeagueGenerator::setTeamRegionDesc(std::int32_t league, std::int32_t division, std::int32_t team,
                                         const std::string& desc) {
    slot(league, division, team).regionDesc = desc;
}
std::int32_t CLeagueGenerator::TeamClimateID(std::int32_t league, std::int32_t division, std::int32_t team) const {
    return slot(league, division, team).climateID;
}
void CLeagueGenerator::setTeamClimateID(std::int32_t league, std::int32_t division, std::int32_t team,
                                        std::int32_t climateID) {
    slot(league, division, team).climateID = climateID;
}
std::int32_t CLeagueGenerator::TeamFranchisePoints(std::int32_t league, std::int32_t division,
                                                   std::int32_t team) const {
    return slot(league, division, team).franchisePoints;
}
void CLeagueGenerator::setTeamFranchisePoints(std::int32_t league, std::int32_t division, std::int32_t team,
                                              std::int32_t points) {
    slot(league, division, team).franchisePoints = points;
}
bool CLeagueGenerator::TeamHumanOwned(std::int32_t league, std::int32_t division, std::int32_t team) const {
    return slot(league, division, team).humanOwned;
}
void CLeagueGenerator::setTeamHumanOwned(std::int32_t league, std::int32_t division, std::int32_t team, bool human) {
    slot(league, division, team).humanOwned = human;
}

// A zero argument means no restriction: all leagues, all divisions, or the stored team count of
// each division. Existing names are never overwritten, so repeated calls only fill gaps.
void CLeagueGenerator::generateDefaultTeamNames(std::int32_t lNumteams, std::int32_t lThisLeagueOnly,
                                                std::int32_t lThisDivOnly) {
    for (std::int32_t l = 1; l <= numLeagues_; ++l) {
        if (lThisLeagueOnly != 0 && lThisLeagueOnly != l) continue;
        const std::string league = std::to_string(l);
        for (std::int32_t d = 1; d <= numDivisions_; ++d) {
            const std::string division = std::to_string(d);
            std::string& name = divisionNames_[l - 1][d - 1];
            // The division filter does not stop the division's own default name.
            if (name.empty()) name = "League " + league + " Division " + division;
            if (lThisDivOnly != 0 && lThisDivOnly != d) continue;
            // A nonzero lNumteams replaces the stored count for this call only; teamsInDivision_
            // is not changed.
            const std::int32_t k = lNumteams != 0 ? lNumteams : teamsInDivision_[l - 1][d - 1];
            // A count of zero names no team. One above kGridTeams makes slot throw, after the
            // names up to the grid's limit have been filled in.
            for (std::int32_t t = 1; t <= k; ++t) {
                std::string& nickname = slot(l, d, t).nickname;
                if (nickname.empty()) nickname = "L" + league + "D" + division + "T" + std::to_string(t);
            }
        }
    }
}

// Sums the division sizes that the league structure reports for configuration_, not the counts
// held in teamsInDivision_.
std::int32_t CLeagueGenerator::countTeams() const {
    std::int32_t total = 0;
    const std::int32_t divisions = league::getNumDivisions(configuration_);
    for (std::int32_t l = 1; l <= numLeagues_; ++l) {
        for (std::int32_t d = 1; d <= divisions; ++d) total += league::getTeamsInDivision(configuration_, l, d);
    }
    return total;
}

// Reads the program-wide settings of the new association, so the answer follows them and not this
// generator's own state.
bool CLeagueGenerator::needsInitialPlayerPool() const { return !core::newAssociation().gSandbox; }

}  // namespace corvane::creation

namespace corvane::creation {

// An empty Team table also gives true, since its count is 0.
bool noHumanOwnedTeams() {
    return corvane::league::pool::scalar("SELECT COUNT(*) FROM Team WHERE HumanOwned = True").toLongOrZero() == 0;
}

}  // namespace corvane::creation
