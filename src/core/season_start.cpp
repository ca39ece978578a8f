#include "core/season_start.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/date.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"

namespace corvane::core {

using corvane::Variant;
using corvane::core::Date;
using corvane::core::LifecycleHooks;

namespace {

constexpr std::int32_t kRegularSeasonGameType = 0;
using corvane::core::kRsTeamPlayerByPlayer;
// Transactions after this day of the current year belong to the season
// the reset throws away.
constexpr int kCutOffMonth = 3;
constexpr int kCutOffDay = 30;

constexpr const char* kResetStatistics[] = {
    "DELETE FROM Outcomes2",
    "UPDATE Player SET ER = 0,Wins=0,Losses=0,P_Appearances=0,P_QualityStarts=0,CG=0,OutsPitched=0,RBI=0,"
    "DaysSinceLastAppearance=0,SB=0,CS=0,SAC=0,R=0,G=0,GS=0,Saves=0,BlownSaves=0,Holds=0,SaveSituations=0,B_AB=0,"
    "InjurySeverity=0,InjuryID=0",
    "UPDATE Player SET B_Hits=0,B_BB=0,B_K=0,E=0,CurrentFavoriteFATeam=0,B_Avg=0,B_Slug=0,B_OPS=0,B_OBP=0,B_TB=0,"
    "B_PA=0,B_2b=0,B_3B=0,B_HR=0,P_BF=0,P_K=0,P_BB=0,P_Era=0,P_R=0,P_Hits=0,P_HR=0,P_RunSupport=0,P_NumPitches=0,"
    "P_Avg_Against=0,SHO=0,Assists=0,PO=0,FPCT=0",
    "UPDATE Player SET GasP_Starter=0,GasP_Reliever=0,GasP_Closer=0,Gas1B=0,Gas2B = 0,Gas3B = 0,GasSS = 0,GasLF=0,"
    "GasCF=0,GasRF=0,GasC=0,GasDH=0",
    "UPDATE Player SET P_WP=0,P_HBP=0,PB=0,B_HBP=0,P_DP=0,B_DP=0,B_DP_Hit=0",
    "DELETE FROM PlayerAccum WHERE YearNumber = 0",
};

constexpr const char* kClearResults[] = {
    "UPDATE Team Set CurrentPitchingRotationTurn = 1,CurrentPitchingRotationTurnMinors=1,RunsFrom=0,RunsAgainst=0,"
    "RunsFromMinor=0,RunsAgainstMinor=0,Wins=0,Losses=0,WinsMinors=0,LossesMinors=0",
    "UPDATE Games SET HomeScore = 0, VisScore = 0, InningsPlayed = 0, Completed = FALSE, WinningPitcher = 0, "
    "LosingPitcher = 0, SavePitcher = 0, PlayerOfTheGame = 0, Attendance = 0, GameTimeTemp = 0, GameTimeWeather = "
    "null, GameTime = 0, MinorCompleted = False, HomeScore_Minor = 0, VisScore_Minor = 0, InningsPlayed_Minor = 0, "
    "WinningPitcher_Minor = 0",
    "UPDATE Games SET LosingPitcher_Minor = 0, SavePitcher_Minor = 0 , PlayerOfTheGame_Minor = 0, Attendance_Minor = "
    "0, GameTimeTemp_Minor = 0, GameTimeWeather_Minor=null, RunsVis=0,HitsVis=0,ErrVis=0,RunsHome=0,HitsHome=0,"
    "ErrHome=0,HomeStarter=0,VisStarter=0,HomeStarter_Minor=0,VisStarter_Minor=0",
    "DELETE FROM pitchergameevents",
    "DELETE FROM boxmaster",
    // The stories of the ordinary issues first, while their issues still exist.
    "DELETE FROM KVSNStories WHERE KVSNID IN (SELECT KVSN.KVSNID FROM KVSN WHERE KVSN.SpecialCode = 0)",
    "DELETE FROM KVSN WHERE SpecialCode = 0",
    "DELETE FROM KVSNNotables",
    "DELETE FROM boxpitchingdetail",
    "DELETE FROM boxhittingdetail",
    "DELETE FROM boxmiscevents",
    "DELETE FROM PlayByPlay",
};

constexpr const char* kClearPlayerSeason =
    "UPDATE Player SET AvailPitches=Pitches, Disabled=False, ER=0, Wins=0, Losses=0, CG=0,OutsPitched=0,RBI=0,SB=0,"
    "CS=0,SAC=0,R=0,G=0,GS=0,Saves=0,B_AB=0,B_Hits=0,B_Avg=0,B_2b=0,B_3B=0,B_HR=0,P_K=0,P_BB=0,P_Era=0,"
    "P_Appearances=0,P_QualityStarts=0,P_AB_Against=0";

LifecycleHooks& hooks() { return lifecycleHooks(); }

template <class F>
F& required(F& hook, const char* name) {
    if (!hook) throw corvane::Error(corvane::err::kInvalidProcedureCall, std::string(name) + " is not available.");
    return hook;
}

// Month and day of the first row of a games query.
std::pair<std::int32_t, std::int32_t> firstGameDay(const char* sql) {
    auto rs = openAssocRecordset(sql, dao::dbOpenDynaset, 0);
    const std::pair<std::int32_t, std::int32_t> day{rs->get("GameMonth").toLong(), rs->get("GameDay").toLong()};
    rs->Close();
    return day;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t dayNumber(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// The user's lineups lose the players who are not on the user's team.
void tidyUserLineups() {
    const std::int32_t team = getHumanTeamID();
    auto rs = openAssocRecordset(
        "SELECT * From LineupPlayer WHERE LineupID IN (Select LineupID FROM Lineup WHERE TeamID = ?)",
        dao::dbOpenDynaset, 0, {team});
    auto roster = persistentRecordset(kRsTeamPlayerByPlayer);
    if (!roster) throw dao::Error(dao::errnum::kNoDatabase, "The roster recordset is not open.");
    std::set<std::int32_t> leaving;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t player = rs->get("PlayerID").toLong();
        roster->Seek("=", Variant(player));
        if (roster->NoMatch() || roster->get("TeamID").toLong() != team) leaving.insert(player);
    }
    rs->Close();
    // Only from the user's lineups: the player may stand in his own team's.
    for (std::int32_t player : leaving) {
        assocExecute("DELETE FROM LineupPlayer WHERE PlayerID = ? AND LineupID IN (SELECT LineupID FROM Lineup "
                     "WHERE TeamID = ?)",
                     {player, team});
    }
}

}  // namespace

std::int32_t daysBetween(std::int32_t year1, std::int32_t month1, std::int32_t day1, std::int32_t year2,
                         std::int32_t month2, std::int32_t day2) {
    return static_cast<std::int32_t>(dayNumber(year2, month2, day2) - dayNumber(year1, month1, day1));
}

void resetStatistics() {
    for (const char* sql : kResetStatistics) assocExecute(sql);
}

void resetAssociationToSeasonStart(bool sameSeason) {
    auto& h = hooks();
    // The day of the first scheduled game; an empty schedule fails here,
    // before anything has changed.
    const auto [month, day] = firstGameDay("SELECT * FROM Games ORDER BY GAMESID ASC");
    // The date moves to the first game; a new season drops the transactions after the cut-off.
    auto& setDate = required(h.setCurrentDate, "setCurrentDate");
    if (sameSeason) {
        setDate(month, day, false);
        assocExecute("UPDATE World SET AnnouncedChamps = False");
        const Date now = required(h.getCurrentDate, "getCurrentDate")();
        const Date cutOff{now.year, kCutOffMonth, kCutOffDay};
        assocExecute("DELETE FROM Transactions WHERE VariableDate > ?", {cutOff.toIso()});
    } else {
        setDate(month, day, true);
        assocExecute("UPDATE World SET AnnouncedChamps = False");
    }
    healOffSeasonInjuries();
    // The last season's results are cleared.
    for (const char* sql : kClearResults) assocExecute(sql);
    // The ledger deletes each row it activates, so the rows are read first.
    std::vector<std::pair<std::int32_t, std::int32_t>> disabled;
    {
        auto rs = openAssocRecordset("SELECT * FROM DisabledList WHERE TeamID <> 0", dao::dbOpenDynaset, 0);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            disabled.emplace_back(rs->get("TeamID").toLong(), rs->get("PlayerID").toLong());
        }
        rs->Close();
    }
    for (const auto& [team, player] : disabled) {
        required(h.activateFromDisabledList, "activateFromDisabledList")(team, player);
    }
    // The disabled list, the season's figures and all but the regular-season games go; a player without a club leaves
    // the levels.
    assocExecute("DELETE FROM DisabledList");
    assocExecute(kClearPlayerSeason);
    assocExecute("DELETE FROM Games WHERE GameType <> ?", {kRegularSeasonGameType});
    assocExecute(
        "UPDATE Player SET PlayLevel=0 WHERE PlayerID NOT IN (SELECT PlayerID FROM TeamPlayer WHERE PlayerID = "
        "Player.PlayerID)");
    // The users' lineups are tidied for the new rosters.
    tidyUserLineups();
}

void healOffSeasonInjuries() {
    const auto [lastMonth, lastDay] = firstGameDay("SELECT * FROM Games ORDER BY GamesID DESC");
    const std::int32_t year = worldInfo().getLong(corvane::core::winCurrentYear);
    const auto [firstMonth, firstDay] = firstGameDay("SELECT * FROM Games ORDER BY GamesID ASC");
    const std::int32_t days = daysBetween(year - 1, lastMonth, lastDay, year, firstMonth, firstDay);
    // The winter runs forward: a negative span would make the injured worse.
    CORVANE_ASSERT(days >= 0, "an off-season of " + std::to_string(days) + " days");
    assocExecute("UPDATE Player Set InjurySeverity = InjurySeverity - ? WHERE InjurySeverity > 0", {days});
    assocExecute("UPDATE Player Set InjurySeverity = 0 WHERE InjurySeverity < 0");
    assocExecute("UPDATE Player Set InjuryID = 0 WHERE InjurySeverity = 0");
    assocExecute("UPDATE Player Set Disabled = False");
}

void prepareForNewSeason(corvane::core::IProgessInfo* progress) {
    auto& h = hooks();
    showBusyText("Preparing for new season, Please Wait....");
    required(h.ageAllPlayers, "ageAllPlayers")(0, 0, 0);
    if (progress) {
        std::string text = "Ranking Players...";
        progress->statusMessage(text);
    }
    required(h.ratePlayers, "ratePlayers")(nullptr, 0);
    required(h.runScoutEvaluations, "runScoutEvaluations")(progress);
}

}  // namespace corvane::core
