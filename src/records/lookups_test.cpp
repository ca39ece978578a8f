#include "records/lookups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "records/tests/records_fixture.h"
#include "records/records_hooks.h"

using corvane::test::errorOf;

namespace {

class LookupsTest : public corvane::test::RecordsTest {
protected:
    corvane::core::CAssocCache& cache() { return *corvane::core::session().assocCache; }
    bool cached(std::string_view prefix, std::int32_t id) { return cache().exists(std::string(prefix) + std::to_string(id)); }
};

using namespace corvane::core;
using namespace corvane::records;

}  // namespace

TEST_F(LookupsTest, TeamNameIsReadOnceAndReadAgainAfterItsKeyIsRemoved) {
    EXPECT_EQ(team_getTeamNameByID(7), "Gulls");
    EXPECT_TRUE(cache().exists("team_getTeamNameByID_7"));
    exec("UPDATE Team SET TeamName = 'Terns' WHERE TeamID = 7");
    EXPECT_EQ(team_getTeamNameByID(7), "Gulls") << "served from the cache, not the row";
    forgetTeamName(7);
    EXPECT_FALSE(cached(kTeamNameKeyPrefix, 7));
    EXPECT_EQ(team_getTeamNameByID(7), "Terns");
}

// A forgotten id takes no other id with it (1 is not 10 or 11), and a
// name follows a rename by any writer.
TEST_F(LookupsTest, ForgettingANameTakesThatIdAloneAndARenameIsSeen) {
    for (int id : {1, 2, 10, 11}) player_getPlayerNameByID(id);
    for (int id : {1, 2, 3}) team_getTeamNameByID(id);
    cache().addValue("team_getTeamNameByID_10", "Tens");
    forgetPlayerName(1);
    forgetTeamName(1);
    EXPECT_FALSE(cached(kPlayerNameKeyPrefix, 1));
    EXPECT_FALSE(cached(kTeamNameKeyPrefix, 1));
    for (int id : {2, 10, 11}) EXPECT_TRUE(cached(kPlayerNameKeyPrefix, id)) << id;
    EXPECT_TRUE(cached(kTeamNameKeyPrefix, 10));

    exec("UPDATE Player SET LastName = 'Renamed' WHERE PlayerID IN (2, 10)");
    EXPECT_EQ(player_getPlayerNameByID(2), "Bo Renamed");
    EXPECT_EQ(player_getPlayerNameByID(10), "Jo Renamed");
    EXPECT_TRUE(cached(kPlayerNameKeyPrefix, 11)) << "a player not renamed keeps his";

    forgetAllTeamNames();
    for (int id : {2, 3, 10}) EXPECT_FALSE(cached(kTeamNameKeyPrefix, id));
    EXPECT_TRUE(cached(kPlayerNameKeyPrefix, 11));
}

TEST_F(LookupsTest, IdsWithoutARowGiveEmptyAnswersAndAreNotCached) {
    EXPECT_EQ(team_getTeamNameByID(99), "");
    EXPECT_FALSE(cached(kTeamNameKeyPrefix, 99));
    EXPECT_EQ(player_getPlayerNameByID(999), "");
    EXPECT_FALSE(cached(kPlayerNameKeyPrefix, 999));
    EXPECT_EQ(getScoutIDByTeam(99), 0);
    EXPECT_FALSE(cached(kScoutIDKeyPrefix, 99));
    EXPECT_EQ(getTeamNickname(99), "");
    EXPECT_EQ(getTeamIDOfPlayer(999), 0);
    EXPECT_EQ(getTeamIDOfPlayer(8), 0) << "a free agent";
    EXPECT_EQ(getTeamIDOfPlayer(7), 2);
    // A row added later is found.
    exec("INSERT INTO Team (TeamID, TeamName, ScoutID) VALUES (99, 'Hawks', 3)");
    EXPECT_EQ(team_getTeamNameByID(99), "Hawks");
    EXPECT_EQ(getScoutIDByTeam(99), 3);
}

TEST_F(LookupsTest, PlayerNameKeepsTheBlankAndIgnoresErrors) {
    exec("UPDATE Player SET FirstName = NULL WHERE PlayerID = 12");
    EXPECT_EQ(player_getPlayerNameByID(12), " Twelve");
    EXPECT_EQ(player_getPlayerNameByID(11), "Ken Eleven");
    corvane::core::closePersistentRecordsets();
    EXPECT_EQ(player_getPlayerNameByID(5), "") << "no error without the persistent recordsets";
    EXPECT_EQ(errorOf([] { team_getTeamNameByID(5); }), dao::errnum::kNoDatabase);
}

TEST_F(LookupsTest, ScoutIdIsCachedAsText) {
    EXPECT_EQ(getScoutIDByTeam(3), 12);
    const corvane::Variant stored = cache().getValue("getScoutIDByTeam_3");
    ASSERT_TRUE(stored.isText());
    EXPECT_EQ(stored.toText(), "12");
    exec("UPDATE Team SET ScoutID = 13 WHERE TeamID = 3");
    EXPECT_EQ(getScoutIDByTeam(3), 12);
}

TEST_F(LookupsTest, NamesOfTeamsLeaguesAndDivisions) {
    EXPECT_EQ(getTeamNickname(2), "Bears Nine");
    EXPECT_EQ(getLeagueName(1), "Coastal League");
    EXPECT_EQ(getDivisionName(2), "South");
    EXPECT_EQ(errorOf([] { getLeagueName(5); }), dao::errnum::kNoCurrentRecord);
    EXPECT_EQ(errorOf([] { getDivisionName(9); }), dao::errnum::kNoCurrentRecord);
    exec("UPDATE Team SET NickName = NULL, TeamName = NULL WHERE TeamID = 4");
    EXPECT_EQ(errorOf([] { getTeamNickname(4); }), corvane::err::kInvalidUseOfNull);
    EXPECT_EQ(errorOf([] { team_getTeamNameByID(4); }), corvane::err::kInvalidUseOfNull);
    EXPECT_FALSE(cached(kTeamNameKeyPrefix, 4));
}

TEST_F(LookupsTest, GameDateAndGamesPlayed) {
    exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay) VALUES (5, 1, 2, 6, 14)");
    EXPECT_EQ(getGameDate(5), (corvane::core::Date{kYear, 6, 14}));
    EXPECT_EQ(errorOf([] { getGameDate(6); }), dao::errnum::kNoCurrentRecord);
    EXPECT_EQ(getTeamGamesPlayed(2), 100);
    EXPECT_EQ(getTeamGamesPlayed(3), 0);
    EXPECT_EQ(errorOf([] { getTeamGamesPlayed(99); }), dao::errnum::kNoCurrentRecord);
}

TEST_F(LookupsTest, AverageSalaryOfPlayersOnALevelRoundsHalfToEven) {
    EXPECT_EQ(getAverageContractSalary(), 1000);
    exec("UPDATE Player SET PlayLevel = 0");
    EXPECT_EQ(getAverageContractSalary(), 0) << "nobody qualifies";
    exec("UPDATE Player SET PlayLevel = 2, ContractSalary = PlayerID WHERE PlayerID IN (1, 4)");
    EXPECT_EQ(getAverageContractSalary(), 2);
    exec("UPDATE Player SET PlayLevel = -3, ContractSalary = PlayerID WHERE PlayerID IN (3, 4)");
    exec("UPDATE Player SET PlayLevel = 0 WHERE PlayerID = 1");
    EXPECT_EQ(getAverageContractSalary(), 4);
    // The average is kept between the calls: a player added or removed, and
    // a write rolled back, count as the table then holds them.
    exec("INSERT INTO Player (PlayerID, PlayLevel, ContractSalary) VALUES (50, 1, 10)");
    EXPECT_EQ(getAverageContractSalary(), 6);
    exec("DELETE FROM Player WHERE PlayerID = 50");
    EXPECT_EQ(getAverageContractSalary(), 4);
    {
        dao::Transaction tx(*corvane::core::session().assocDb);
        exec("UPDATE Player SET ContractSalary = 100 WHERE PlayerID = 4");
        EXPECT_EQ(getAverageContractSalary(), 52);
    }
    EXPECT_EQ(getAverageContractSalary(), 4);
    exec("UPDATE Player SET ContractSalary = NULL WHERE PlayerID = 4");
    EXPECT_EQ(getAverageContractSalary(), 3) << "a salary never written is not averaged";
}

TEST_F(LookupsTest, DesignatedHitterFromTheLeagueCaches) {
    auto& gl = corvane::core::session();
    gl.teamLeague = {0, 1, 2, 2};
    gl.leagueUsesDH = {false, true, false};
    EXPECT_TRUE(teamUsesDH(1));
    EXPECT_FALSE(teamUsesDH(2));
    EXPECT_EQ(errorOf([] { teamUsesDH(4); }), corvane::err::kSubscriptOutOfRange);
}

TEST_F(LookupsTest, UserScoutFromTheLoginStateElseTheTeam) {
    auto& gl = corvane::core::session();
    gl.userScoutID = 7;
    EXPECT_EQ(getUserScoutID(3), 7);
    gl.userScoutID = 0;
    EXPECT_EQ(getUserScoutID(0), 1) << "the scout of team 1";
    EXPECT_EQ(getUserScoutID(3), 12);
    EXPECT_EQ(getUserScoutID(99), 0);
    EXPECT_EQ(getScoutIDByTeam(1), 1);
    corvane::core::closePersistentRecordsets();
    EXPECT_EQ(getUserScoutID(0), 1) << "from the cache";
    corvane::core::createAssocCache();
    EXPECT_EQ(getUserScoutID(0), 0) << "errors are ignored";
    corvane::core::session().assocDb->Close();
    EXPECT_EQ(getUserScoutID(3), 0);
}

TEST_F(LookupsTest, RefreshHumanTeamGlobals) {
    using corvane::core::winMultiPlayer;
    using corvane::core::winState;
    int logins = 0;
    auto previous = setOnlineLoginHandler([&](bool initial) {
        EXPECT_TRUE(initial);
        ++logins;
    });
    struct Case {
        const char* what;
        bool online;
        int state;
        int humanOwned;  // team id, 0 for none
        bool commissioner, userOpen, commissionerIfNoLogin, reloaded;
        int humanTeam, userScout;  // before
        int expectTeam, expectScout;
        bool expectCommissioner, expectUserOpen;
        int expectLogins;
    };
    const Case cases[] = {
        {"ordinary, no human team", false, 8, 0, false, false, false, false, 0, 0, 0, 1, false, false, 0},
        {"ordinary, human team 2", false, 8, 2, false, false, false, false, 0, 0, 2, 2, false, false, 0},
        {"online in season, opened by the user", true, 8, 2, false, true, false, false, 0, 0, 0, 0, false, false, 1},
        {"online in season, upload reopen", true, 8, 2, false, false, true, false, 0, 0, 0, 1, true, false, 0},
        {"online in season, nothing asked", true, 8, 2, false, false, false, false, 0, 0, 0, 0, false, false, 0},
        {"online, season over, not opened by the user", true, 99, 2, false, false, false, false, 0, 0, 0, 1, true, false, 0},
        {"online, rollover written, opened by the user", true, 100, 2, false, true, false, false, 0, 0, 0, 0, false, false, 1},
        {"online without human teams", true, 8, 0, false, false, false, false, 0, 0, 0, 1, true, false, 0},
        {"commissioner already", false, 8, 2, true, false, false, false, 3, 9, 0, 1, true, false, 0},
        {"human team already set", false, 8, 2, false, false, false, false, 4, 9, 4, 9, false, false, 0},
        {"reopened after a download", false, 8, 3, false, false, false, true, 0, 0, 3, 12, false, false, 0},
    };
    for (const auto& c : cases) {
        corvane::core::worldInfo().WorldInfoData(winMultiPlayer, c.online);
        corvane::core::worldInfo().WorldInfoData(winState, c.state);
        exec("UPDATE Team SET HumanOwned = (TeamID = ?) * -1", {c.humanOwned});
        corvane::core::session().commissionerMode = c.commissioner;
        corvane::core::session().userOpenFlag = c.userOpen;
        corvane::core::login().associationReopened = false;
        corvane::core::session().humanTeamID = c.humanTeam;
        corvane::core::session().userScoutID = c.userScout;
        logins = 0;
        // The reloaded flag empties the World reads, so it is set last.
        corvane::core::login().associationReopened = c.reloaded;
        refreshHumanTeamGlobals(corvane::Variant(), c.commissionerIfNoLogin);
        EXPECT_EQ(corvane::core::session().humanTeamID, c.expectTeam) << c.what;
        EXPECT_EQ(corvane::core::session().userScoutID, c.expectScout) << c.what;
        EXPECT_EQ(isCommissionerMode(), c.expectCommissioner) << c.what;
        EXPECT_EQ(corvane::core::session().userOpenFlag, c.expectUserOpen) << c.what;
        EXPECT_EQ(logins, c.expectLogins) << c.what;
        EXPECT_FALSE(corvane::core::login().associationReopened) << c.what;
    }
    setOnlineLoginHandler(std::move(previous));
}

TEST_F(LookupsTest, RealPlayersFromTheFirstPlayerAndTheCursorStays) {
    auto players = corvane::core::persistentRecordset(corvane::core::kRsPlayer);
    players->Seek("=", 7);
    EXPECT_FALSE(hasRealPlayers());
    EXPECT_EQ((*players)["PlayerID"].toLong(), 7);
    exec("UPDATE Player SET SpareTextField1 = 'ruthba01' WHERE PlayerID = 1");
    EXPECT_TRUE(hasRealPlayers());
    EXPECT_EQ((*players)["PlayerID"].toLong(), 7);
    players->Seek("=", 999);
    EXPECT_EQ(errorOf([] { hasRealPlayers(); }), dao::errnum::kNoCurrentRecord);
}

TEST_F(LookupsTest, TeamPlayersRecordset) {
    EXPECT_EQ(teamPlayersSql(""),
              "SELECT Player.PlayerID, Player.PrimaryPos, Player.PlayLevel, Player.PitcherClass FROM Team INNER JOIN "
              "(Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID) ON Team.TeamID = "
              "TeamPlayer.TeamID WHERE player.disabled = false AND Team.TeamID = ?");
    auto idsOf = [](std::string_view condition) {
        auto rs = openTeamPlayersRecordset(1, condition);
        std::vector<std::int32_t> out;
        for (; !rs->IsEOF(); rs->MoveNext()) out.push_back((*rs)[0].toLong());
        rs->Close();
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(idsOf(""), (std::vector<std::int32_t>{1, 2, 3, 5, 6})) << "every level, not the disabled";
    EXPECT_EQ(idsOf("(PrimaryPos = 1)"), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(idsOf("(PlayLevel <> 2)"), (std::vector<std::int32_t>{6}));
    auto rs = openTeamPlayersRecordset(1, "PlayLevel = 2");
    EXPECT_EQ(rs->fieldCount(), 4);
    EXPECT_EQ(rs->fieldName(3), "PitcherClass");
}

TEST_F(LookupsTest, LifecycleHooksAnswerFromTheRecords) {
    corvane::records::installLifecycleHooks();
    auto& hooks = corvane::core::lifecycleHooks();
    EXPECT_EQ(hooks.teamName(3), "Comets");
    exec("UPDATE Team SET HumanOwned = True WHERE TeamID = 4");
    hooks.refreshHumanTeamGlobals(false);
    EXPECT_EQ(corvane::core::session().humanTeamID, 4);
    EXPECT_EQ(corvane::core::session().userScoutID, 4);
}
