/*
 * Answers questions about one team from its open Team row and from queries keyed by its number.
 * init must run first, because it sets the number and opens the row that row() checks at each
 * access. The roster, lineups, starters and relievers are loaded on first request, then kept and
 * shared with callers until closeTables drops them. The closer, the next starter and the standings
 * are queried anew at each call.
 */
#include "records/team_info.h"

#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/lookups.h"
#include "records/player.h"
#include "records/player_collection.h"
#include "records/player_io.h"
#include "records/record_types.h"
#include "records/roster_targets.h"
#include "records/schedule_facts.h"
#include "records/scout.h"
#include "records/team_record_info.h"

namespace corvane::records {

namespace {

constexpr int kLineupSlots = 4;

TeamFinancialStateFactory& financialStateFactory() {
    struct Factory {
        TeamFinancialStateFactory factory;
    };
    return core::perContext<Factory>().factory;
}

// Loads a full player for each row and files him under his number as text, so PlayerID 12 has the
// key "12". The query must return PlayerID. An empty result gives an empty collection and not a
// null pointer.
std::shared_ptr<CPlayerCollection> collectPlayers(const char* sql, const std::vector<corvane::Variant>& params,
                                                  bool skipDisabled) {
    auto players = std::make_shared<CPlayerCollection>();
    db::ScopedClose rs(db::open(sql, dao::dbOpenDynaset, 0, params));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t id = (*rs)["PlayerID"].toLong();
        auto p = std::make_shared<CPlayer>(records::loadPlayer(id, false));
        if (skipDisabled && p->Disabled()) continue;
        players->Add(std::move(p), std::to_string(id));
    }
    return players;
}

CPlayer firstPlayerOf(const char* sql, const std::vector<corvane::Variant>& params, int options) {
    db::ScopedClose rs(db::open(sql, dao::dbOpenDynaset, options, params));
    db::requireRow(*rs);
    return records::loadPlayer((*rs)["PlayerID"].toLong(), false);
}

// Parameters: the team, the level, the role.
constexpr const char* kStaffSql = "SELECT * FROM PitchingStaffByTeam WHERE TeamID = ? AND PlayLevel = ? AND Role = ?";

}  // namespace

// Hands back the factory that was in place, so that a caller can restore it later. The old one is
// moved out first, and the next line replaces what the move left behind.
TeamFinancialStateFactory setTeamFinancialStateFactory(TeamFinancialStateFactory factory) {
    TeamFinancialStateFactory previous = std::move(financialStateFactory());
    financialStateFactory() = std::move(factory);
    return previous;
}

bool teamFinancesInstalled() { return static_cast<bool>(financialStateFactory()); }

// Works on wins minus losses, where one game counts as two. A leader at 10-5 and a team at 8-6
// give 5 - 2 = 3, which becomes "1.5"; a difference of 1 becomes ".5".
std::string gamesBehindText(std::int32_t leaderWinsMinusLosses, std::int32_t winsMinusLosses) {
    // The difference counts half games.
    const std::int64_t halves = static_cast<std::int64_t>(leaderWinsMinusLosses) - winsMinusLosses;
    if (halves == 0) return "0";
    const std::int64_t magnitude = halves < 0 ? -halves : halves;
    const std::int64_t whole = magnitude / 2;
    std::string text = halves < 0 ? "-" : "";
    // "##.0" shows no leading zero for less than one game.
    if (whole != 0) text += std::to_string(whole);
    text += magnitude % 2 != 0 ? ".5" : ".0";
    return text;
}

CTeamInfo::CTeamInfo() = default;
// Releases the row and the collections with the object.
CTeamInfo::~CTeamInfo() = default;

void CTeamInfo::init(std::int32_t teamID) {
    teamID_ = teamID;
    row_ = db::open("SELECT * FROM Team WHERE TeamID = ?", dao::dbOpenDynaset, 0, {teamID});
}

// Gives the getters one place that checks the row, so a call before init or after closeTables
// throws instead of using a null pointer.
dao::Recordset& CTeamInfo::row() const {
    if (!row_ || !row_->isOpen()) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set: the team row is closed.");
    db::requireRow(*row_);
    return *row_;
}

std::int32_t CTeamInfo::Wins(std::int32_t level) const {
    return row()[level == levelMajors ? "Wins" : "WinsMinors"].toLong();
}

std::int32_t CTeamInfo::Losses(std::int32_t level) const {
    return row()[level == levelMajors ? "Losses" : "LossesMinors"].toLong();
}

std::int32_t CTeamInfo::sumRuns(std::int32_t level, bool scored) const {
    const char* home = level == levelMajors ? "HomeScore" : "HomeScore_Minor";
    const char* visitors = level == levelMajors ? "VisScore" : "VisScore_Minor";
    db::ScopedClose rs(
        db::open("SELECT * FROM Games WHERE HomeTeamID = ? OR VisTeamID = ?", dao::dbOpenDynaset, 0, {teamID_, teamID_}));
    std::int32_t runs = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The home column holds the wanted runs in two cases: a home game when counting runs
        // scored, and an away game when counting runs allowed. In the second case atHome and
        // scored are both false, so the comparison below still holds.
        const bool atHome = (*rs)["HomeTeamID"].toLong() == teamID_;
        runs += (*rs)[atHome == scored ? home : visitors].toLong();
    }
    return runs;
}

std::int32_t CTeamInfo::RunsScored(std::int32_t level) const { return sumRuns(level, true); }

std::int32_t CTeamInfo::RunsAllowed(std::int32_t level) const { return sumRuns(level, false); }

std::string CTeamInfo::TeamName() const { return row()["TeamName"].toText(); }

std::string CTeamInfo::RegionText() const { return getRegionText(row()["regionID"].toLong(), true); }

std::int32_t CTeamInfo::LeagueID() const { return row()["LeagueID"].toLong(); }

std::int32_t CTeamInfo::DivisionID() const { return row()["DivisionID"].toLong(); }

std::int32_t CTeamInfo::RotationType() const { return row()["RotationType"].toLong(); }

// A caller that still holds a collection keeps it alive through its own shared pointer. A later
// Roster or Lineup loads again from the stored team number, but getters that use row() throw until
// init has run again.
void CTeamInfo::closeTables() {
    if (row_ && row_->isOpen()) row_->Close();
    row_.reset();
    roster_.reset();
    lineups_ = {};
    starters_.reset();
    relievers_.reset();
}

std::int32_t CTeamInfo::countHealthyPitchers(bool startersOnly) const {
    db::ScopedClose rs(openTeamPlayersRecordset(teamID_, "(PrimaryPos = 1)"));
    dao::Recordset& players = db::persistent(corvane::core::kRsPlayer);
    std::int32_t count = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Moves the shared Player recordset to this pitcher; a number without a Player row is
        // passed over.
        if (!db::seekEqual(players, (*rs)["PlayerID"].value())) continue;
        if (players["Disabled"].toBool()) continue;
        const std::int32_t pitcherClass = players["PitcherClass"].toLong();
        // The wider count takes each class up to pitSpotStarter, so it depends on the order of the
        // class numbers.
        if (startersOnly ? pitcherClass == pitStarter : pitcherClass <= pitSpotStarter) ++count;
    }
    return count;
}

std::shared_ptr<CPlayerCollection> CTeamInfo::Roster() {
    if (!roster_) {
        // Disabled players are left out here, unlike in the lineups and staffs, so the pitcher and
        // position player counts leave them out too.
        roster_ = collectPlayers("SELECT PlayerID FROM RostersAndSalsByTeam WHERE TeamID = ?", {teamID_}, true);
    }
    return roster_;
}

std::shared_ptr<CPlayerCollection> CTeamInfo::Lineup(std::int32_t level, std::int32_t lineupType) {
    const bool valid = (level == levelMinors || level == levelMajors) && (lineupType == ltVsLeft || lineupType == ltVsRight);
    if (!valid) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange,
                             "Subscript out of range: lineup of level " + std::to_string(level) + " and type " +
                                 std::to_string(lineupType));
    }
    // The type moves the slot by two and the level by one, which lays the pairs out in one flat
    // array. The assertion pins levelMajors with ltVsRight to slot 3, the last, so a renumbering
    // that moves this pair stops the build.
    const int slot = level + 2 * lineupType - 3;
    static_assert(levelMajors + 2 * ltVsRight - 3 == kLineupSlots - 1);
    auto& lineup = lineups_[slot];
    if (!lineup) {
        lineup = collectPlayers("SELECT * FROM LineupByTeam2 WHERE TeamID = ? AND PlayLevel = ? AND Type = ?",
                                {teamID_, level, lineupType}, false);
    }
    return lineup;
}

std::shared_ptr<CPlayerCollection> CTeamInfo::staff(std::int32_t level, std::int32_t role) const {
    return collectPlayers(kStaffSql, {teamID_, level, role}, false);
}

std::shared_ptr<CPlayerCollection> CTeamInfo::Starters(std::int32_t level) {
    if (!starters_) starters_ = staff(level, pitRoleStarter);
    return starters_;
}

std::shared_ptr<CPlayerCollection> CTeamInfo::Relievers(std::int32_t level) {
    if (!relievers_) relievers_ = staff(level, pitRoleMiddleReleif);
    return relievers_;
}

CPlayer CTeamInfo::Closer(std::int32_t level) const {
    return firstPlayerOf(kStaffSql, {teamID_, level, pitRoleCloser}, 0);
}

CPlayer CTeamInfo::NextStarter(std::int32_t level) const {
    const corvane::Variant stored =
        row()[level == levelMajors ? "CurrentPitchingRotationTurn" : "CurrentPitchingRotationTurnMinors"].value();
    // A missing or zero turn counts as the first, so the query then asks for the starter at Depth
    // 1.
    std::int32_t turn = stored.toLongOrZero();
    if (turn == 0) turn = 1;
    return firstPlayerOf(
        "SELECT Player.PlayerID FROM PitchingStaffRoles INNER JOIN Player ON PitchingStaffRoles.PlayerID = "
        "Player.PlayerID WHERE PitchingStaffRoles.TeamID = ? AND PitchingStaffRoles.PlayLevel = ? AND Role = 1 AND "
        "Depth = ?",
        {teamID_, level, turn}, dao::dbForwardOnly);
}

std::shared_ptr<ITeamFinancialState> CTeamInfo::FinancialState() const {
    // The state is requested from the factory at each call and not kept; teamFinancesInstalled
    // lets a caller ask beforehand and avoid this exception.
    if (!financialStateFactory()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The team finances are not available.");
    }
    return financialStateFactory()(teamID_, 0.0);
}

std::optional<CTeamRecordInfo> CTeamInfo::DivisionStandings() const {
    // The division's teams by winning percentage, best first; a team
    // without a win sorts as 0.
    db::ScopedClose rs(db::open(
        "SELECT TeamName, Wins, Losses, Format(1.0 * Wins / (Wins + Losses), '.000') AS WP, TeamID, RunsFrom, "
        "RunsAgainst, RunsFromMinor, RunsAgainstMinor FROM Team WHERE DivisionID = ? "
        "ORDER BY IIf(Wins > 0, 1.0 * Wins / (Wins + Losses), Wins) DESC",
        dao::dbOpenDynaset, 0, {DivisionID()}));
    if (rs->IsEOF()) return std::nullopt;
    // The games-behind texts, against the leader's won-lost difference.
    std::int32_t leaderDiff = 0;
    // The sort puts the leader first, so his difference must be taken from that row before the
    // loop skips the other teams.
    bool first = true;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t wins = (*rs)["Wins"].toLong();
        const std::int32_t losses = (*rs)["Losses"].toLong();
        std::string gamesBehind;
        if (first) {
            leaderDiff = wins - losses;
            gamesBehind = "-";
            first = false;
        } else {
            // The order is by percentage, so a lower team can be ahead in games: below a 3-0
            // leader, a 10-5 team gives 3 - 5 = -2 and shows "-1.0".
            gamesBehind = gamesBehindText(leaderDiff, wins - losses);
        }
        // The team's own line.
        if ((*rs)["TeamID"].toLong() != teamID_) continue;
        CTeamRecordInfo info;
        info.setTeamName((*rs)["TeamName"].toText());
        info.setWins(wins);
        info.setLosses(losses);
        info.setTeamID(teamID_);
        // Avoids a division by zero for a team without a game, which keeps the percentage that
        // info started with. A 3-1 team stores 750.
        if (wins + losses > 0) {
            // Three decimals as the standings show them, in thousandths.
            info.setWinPct(whole(corvane::roundHalfAway(static_cast<double>(wins) / (wins + losses), 3) * 1000.0));
        }
        info.setGamesBehind(gamesBehind);
        info.setRunsAgainst((*rs)["RunsAgainst"].toLong());
        info.setRunsFrom((*rs)["RunsFrom"].toLong());
        info.setRunsAgainstMinor((*rs)["RunsAgainstMinor"].toLong());
        info.setRunsFromMinor((*rs)["RunsFromMinor"].toLong());
        return info;
    }
    // The division's rows do not hold the team.
    return std::nullopt;
}

CScout CTeamInfo::Scout(bool forEdit) const {
    CScout scout;
    // With forEdit the edit is still pending on the shared recordset after the return, so the
    // caller must call close to save or cancel it.
    scout.open(row()["ScoutID"].toLong(), forEdit);
    return scout;
}

// Adds to the counters without clearing them, so a second run would double them; the callers test
// counted_ first.
void CTeamInfo::countRosterByType() {
    // Roster() returns a temporary pointer; the one held in roster_ keeps the collection alive
    // while the loop runs.
    for (const auto& p : *Roster()) {
        if (p->PrimaryPos() == posP) {
            ++pitcherCount_;
        } else {
            ++positionPlayerCount_;
        }
    }
    counted_ = true;
}

bool CTeamInfo::isRosterFullFor(std::int32_t playerID) {
    const CPlayer player = records::loadPlayer(playerID, false);
    if (!counted_) countRosterByType();
    // Reaching the limit already counts as full: with a limit of 11, a team with 11 pitchers has
    // no place for another.
    if (player.PrimaryPos() == posP) return pitcherCount_ >= whole(getMaxPitchersDrafted());
    return positionPlayerCount_ >= whole(getTargetPositionPlayers());
}

std::int32_t CTeamInfo::PitcherCount() {
    if (!counted_) countRosterByType();
    return pitcherCount_;
}

std::int32_t CTeamInfo::PositionPlayerCount() {
    if (!counted_) countRosterByType();
    return positionPlayerCount_;
}

}  // namespace corvane::records
