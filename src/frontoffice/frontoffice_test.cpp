// Trade values, team needs, the roster assigner and the player cutter on
// the roster fixture's clubs, with small engine settings of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/assoc_cache.h"
#include "core/dice.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/startup.h"
#include "frontoffice/frontoffice_support.h"
#include "frontoffice/player_cutter.h"
#include "frontoffice/player_facts.h"
#include "frontoffice/roster_assigner.h"
#include "frontoffice/scout_values.h"
#include "frontoffice/team_needs.h"
#include "frontoffice/trade_valuation.h"
#include "platform/xml/document.h"
#include "roster/tests/roster_fixture.h"
#include "roster/roster_internal.h"
#include "roster/roster_rules.h"
#include "roster/roster_services.h"
#include "sim/model/engine_tunables.h"

namespace corvane::frontoffice {
namespace {

using corvane::test::Man;

// The worked examples' weights for every GM state, and a statistics weight
// of 6 in 10 from the middle of the season on.
constexpr const char* kSettings = R"(<ENGINE>
  <DYNAMIC_TALENT_EVAL_CONSIDER RangeMin="0" RangeMax="49">0/10</DYNAMIC_TALENT_EVAL_CONSIDER>
  <DYNAMIC_TALENT_EVAL_CONSIDER RangeMin="50" RangeMax="89">6/4</DYNAMIC_TALENT_EVAL_CONSIDER>
  <DYNAMIC_TALENT_EVAL_CONSIDER RangeMin="90" RangeMax="999">12/7</DYNAMIC_TALENT_EVAL_CONSIDER>
  <EVAL_GM_STATE_LOOKUP RangeMin="1" RangeMax="6">EXAMPLE_WEIGHTS</EVAL_GM_STATE_LOOKUP>
  <EXAMPLE_WEIGHTS Stuff="3" Control="2" Youth="1" Endurance="1" Salary="1"
    Contact="4" Power="3" YouthHitter="1" Speed="1" Arm="0" Range="0" Hands="0"/>
  <TALENT_DYNAMIC_CONSIDERATION>1</TALENT_DYNAMIC_CONSIDERATION>
</ENGINE>)";

class FrontOfficeTest : public corvane::test::RosterTest {
protected:
    void SetUp() override {
        RosterTest::SetUp();
        if (HasFatalFailure()) return;
        core::openReferenceDatabases();
        core::createDiceSimulators();
        corvane::core::randomSource().seed(4711);
        auto doc = std::make_shared<corvane::xml::Document>();
        ASSERT_TRUE(doc->loadString(kSettings));
        core::settings().engineSettings = doc;
        auto& t = corvane::sim::simModel().tunables;
        t.dynamicTalentEvalTable = std::make_shared<corvane::core::CXMLRangeTable>();
        t.dynamicTalentEvalTable->init("DYNAMIC_TALENT_EVAL_CONSIDER", doc.get());
        t.evalGMStateTable = std::make_shared<corvane::core::CXMLRangeTable>();
        t.evalGMStateTable->init("EVAL_GM_STATE_LOOKUP", doc.get());
        corvane::roster::rosterServices() = {};
    }
    void TearDown() override {
        corvane::roster::rosterServices() = {};
        corvane::sim::resetSimModel();
        core::closeReferenceDatabases();
        RosterTest::TearDown();
    }

    std::int32_t num(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        const corvane::Variant v = scalar(sql, params);
        return v.isNull() || v.isEmpty() ? 0 : v.toLong();
    }
    std::int32_t tradeValue(std::int32_t player, std::int32_t scout = kTeam) {
        return num("SELECT CurrentTradeValue FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?", {player, scout});
    }
    std::int32_t levelOf(std::int32_t player) { return num("SELECT PlayLevel FROM Player WHERE PlayerID = ?", {player}); }
    void setPlayer(std::int32_t player, const std::string& assignments) {
        exec("UPDATE Player SET " + assignments + " WHERE PlayerID = ?", {player});
    }
    void setEval(std::int32_t player, const std::string& assignments, std::int32_t scout = kTeam) {
        exec("UPDATE ScoutEvals SET " + assignments + " WHERE PlayerID = ? AND ScoutID = ?", {player, scout});
    }
    void setGames(std::int32_t team, std::int32_t wins, std::int32_t losses) {
        exec("UPDATE Team SET Wins = ?, Losses = ? WHERE TeamID = ?", {wins, losses, team});
    }
    // The level of every player of the team.
    std::map<std::int32_t, std::int32_t> levels(std::int32_t team) {
        std::map<std::int32_t, std::int32_t> out;
        auto rs = db().OpenRecordset(
            "SELECT Player.PlayerID, Player.PlayLevel FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = "
            "Player.PlayerID WHERE TeamPlayer.TeamID = ?",
            dao::dbOpenSnapshot, 0, {team});
        for (; !rs->IsEOF(); rs->MoveNext()) out[rs->getValue(0).toLong()] = rs->getValue(1).toLong();
        return out;
    }
};

// ---------------------------------------------------------------- values --

TEST_F(FrontOfficeTest, ValuesFollowTheWorkedExamples) {
    // The GM-state formulas alone.
    EXPECT_EQ(CTradeValuation::calcMagicPitcherNumber(3, 70, 60, 50, 40, 30), 70);
    EXPECT_EQ(CTradeValuation::calcMagicHitterNumber(3, 60, 50, 40, 70, 0, 0, 0, 80), 58);

    // Minor leaguers through a full pass: the pitcher's youth 50 (age 29,
    // potential 40), the hitter's 40 (age 28, potential 20); the stored
    // value adds a quarter of the percent rank. A .400 minor-league season
    // changes nothing.
    add({.id = 901, .team = kTeam, .pos = 1, .level = 1, .pitcherClass = 1, .stuff = 70, .control = 60,
         .endurance = 40});
    setPlayer(901, "Age = 29, SalaryPercentRank = 30");
    setEval(901, "FuturePotential = 40, PercentRank = 40");
    add({.id = 902, .team = kTeam, .pos = 7, .level = -2, .contact = 60, .power = 50, .speed = 70});
    setPlayer(902, "Age = 28, SalaryPercentRank = 80, B_AVG = 0.4, B_PA = 500");
    setEval(902, "FuturePotential = 20, PercentRank = 80, Arm = 99, Range = 99, Hands = 99");
    // A scrub keeps what he had.
    add({.id = 903, .team = kTeam, .pos = 1, .level = 1, .pitcherClass = 3, .tradeValue = 7});
    setPlayer(903, "SpareField2 = 1");

    CTradeValuation().evaluateTeamTalent(kTeam, 3, true, false, true, 0);
    EXPECT_EQ(tradeValue(901), 80);  // 70 + 0.25 x 40
    EXPECT_EQ(num("SELECT InSeasonStuff FROM ScoutEvals WHERE PlayerID = 901 AND ScoutID = ?", {kTeam}), 70);
    EXPECT_EQ(tradeValue(902), 78);  // 58 + 0.25 x 80
    EXPECT_EQ(num("SELECT InSeasonContact FROM ScoutEvals WHERE PlayerID = 902 AND ScoutID = ?", {kTeam}), 60);
    EXPECT_EQ(tradeValue(903), 7);
}

TEST_F(FrontOfficeTest, AMajorLeaguersPowerTakesHisHomeRunsInTwice) {
    // Half a season (P 50: weights 6/4), 300 plate appearances against a
    // threshold of 251, 21 home runs: 43 projected, key 86, power rating 90.
    setGames(kTeam, 40, 41);
    add({.id = 910, .team = kTeam, .pos = 3, .level = 2, .contact = 55, .power = 50});
    setPlayer(910, "Age = 27, B_PA = 300, B_HR = 21, B_AVG = 0.25");
    CTradeValuation valuation;
    valuation.evaluateTeamTalent(kTeam, 3, false, false, false, 910);
    EXPECT_EQ(valuation.percentPlayed(), 50);
    EXPECT_EQ(valuation.getEvalConsiderWeights(), std::make_pair(6, 4));
    // p1 = round((6 x 90 + 4 x 50) / 10) = 74; power = round(64.4).
    EXPECT_EQ(num("SELECT InSeasonPower FROM ScoutEvals WHERE PlayerID = 910 AND ScoutID = ?", {kTeam}), 64);

    // Without a plate appearance the ratings alone count.
    setPlayer(910, "B_PA = 0");
    valuation.evaluateTeamTalent(kTeam, 3, false, false, false, 910);
    EXPECT_EQ(num("SELECT InSeasonPower FROM ScoutEvals WHERE PlayerID = 910 AND ScoutID = ?", {kTeam}), 50);

    // Past 90 percent the settings say 12/7: still at most 8 in 10.
    setGames(kTeam, 80, 70);
    setPlayer(910, "B_PA = 600, B_HR = 40");
    valuation.evaluateTeamTalent(kTeam, 3, false, false, false, 910);
    EXPECT_EQ(valuation.getEvalConsiderWeights(), std::make_pair(12, 7));
    // 40 home runs in 150 games: 44 projected, key 88, power rating 91;
    // p1 = round(82.8) = 83, power = round(76.4).
    EXPECT_EQ(num("SELECT InSeasonPower FROM ScoutEvals WHERE PlayerID = 910 AND ScoutID = ?", {kTeam}), 76);
}

TEST_F(FrontOfficeTest, AClubWidePassNeedsGamesAndKeepsItsScoutsAverages) {
    addClub(kTeam, 500, 13, 12);
    for (std::int32_t id = 501; id <= 525; ++id) setEval(id, "CurrentTradeValue = 0");
    setGames(kTeam, 0, 0);
    // No game played: nothing changes.
    CTradeValuation().evaluateTeamTalent(kTeam, 3, false, false, false, 0);
    EXPECT_EQ(tradeValue(501), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM ScoutTradeAI WHERE ScoutID = ?", {kTeam}), 0);
    // A whole season played: nothing unless forced.
    setGames(kTeam, 81, 81);
    CTradeValuation().evaluateTeamTalent(kTeam, 3, false, false, false, 0);
    EXPECT_EQ(tradeValue(501), 0);
    CTradeValuation().evaluateTeamTalent(kTeam, 3, true, false, false, 0);
    EXPECT_GT(tradeValue(501), 0);
    EXPECT_GT(num("SELECT LeagueAvg1 FROM ScoutTradeAI WHERE ScoutID = ?", {kTeam}), 0);
    EXPECT_GT(num("SELECT LeagueAvg2 FROM ScoutTradeAI WHERE ScoutID = ?", {kTeam}), 0);
}

// A player on two club rows is valued once and counts twice in his
// position's average, as the join by club row meets him twice.
TEST_F(FrontOfficeTest, APlayerOnTwoClubRowsCountsTwiceInTheAverage) {
    setGames(kTeam, 10, 10);
    add({.id = 960, .team = kTeam, .pos = 3, .contact = 90, .power = 90, .tradeValue = 0});
    add({.id = 961, .team = kTeam, .pos = 3, .contact = 30, .power = 30, .tradeValue = 0});
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (960, 6)");
    CTradeValuation().evaluateTeamTalent(kTeam, 3, false, false, false, 0);
    const std::int32_t twice = tradeValue(960), once = tradeValue(961);
    ASSERT_NE(twice, once);
    EXPECT_EQ(scalar("SELECT LeagueAvg3 FROM ScoutTradeAI WHERE ScoutID = ?", {kTeam}).toDouble(),
              (2.0 * twice + once) / 3);
}

TEST_F(FrontOfficeTest, AFullEvaluationLeavesNoZeroAndCopiesTheOriginal) {
    addClub(kTeam, 500, 13, 12);
    addClub(6, 600, 13, 12);
    // A player whose formula gives 0 still gets 1.
    setPlayer(501, "Age = 40, SalaryPercentRank = 0");
    setEval(501, "Contact = 0, Power = 0, Speed = 0, PercentRank = 0");
    // A retired player's row is valued by no club: the statements after the
    // clubs still reach it.
    setPlayer(502, "Retired = 1");
    setEval(502, "CurrentTradeValue = 0, OriginalTradeValue = 7");
    ScoutValues::current();
    const std::int64_t loads = ScoutValues::loads();
    CTradeValuation().evaluateAllTeams(0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM ScoutEvals WHERE CurrentTradeValue = 0"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM ScoutEvals WHERE OriginalTradeValue <> CurrentTradeValue OR "
                  "OriginalTradeValue IS NULL"),
              0);
    EXPECT_EQ(tradeValue(501), 1);
    EXPECT_EQ(tradeValue(502), 1);
    // The kept copy followed the statements over every row without reading
    // the table again, and holds what the table holds.
    const ScoutValues kept = ScoutValues::current();
    EXPECT_EQ(ScoutValues::loads(), loads);
    auto rs = db().OpenRecordset("SELECT ScoutID, PlayerID, CurrentTradeValue, OriginalTradeValue FROM ScoutEvals",
                                 dao::dbOpenSnapshot);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const ScoutValue* v = kept.find(rs->getValue(0).toLong(), rs->getValue(1).toLong());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->current, rs->getValue(2).toDouble());
        EXPECT_EQ(v->original, rs->getValue(3).toDouble());
    }
}

// The kept copy of the scouts' values answers as the table does after every
// kind of write: the front office's own, anyone else's (an update, a delete,
// an insert), an undone one.
TEST_F(FrontOfficeTest, TheKeptScoutValuesFollowEveryWrite) {
    addClub(kTeam, 500, 13, 12);
    const auto kept = [](std::int32_t player) {
        const ScoutValue* v = ScoutValues::current().find(kTeam, player);
        return v ? v->current : -1.0;
    };
    const std::int64_t row =
        scalar("SELECT rowid FROM ScoutEvals WHERE PlayerID = 501 AND ScoutID = ?", {kTeam}).toInt64();
    EXPECT_EQ(kept(501), tradeValue(501));

    // Its own write is kept without reading the table again.
    const std::int64_t loads = ScoutValues::loads();
    ScoutValues::setTradeValue(row, 77);
    EXPECT_EQ(tradeValue(501), 77);
    EXPECT_EQ(kept(501), 77);
    EXPECT_EQ(ScoutValues::loads(), loads);

    // Another writer's update, an undone write and a deleted row are seen,
    // a rating's whole number too.
    setEval(501, "CurrentTradeValue = 55, Contact = 61, Power = NULL");
    EXPECT_EQ(kept(501), 55);
    EXPECT_EQ(ScoutValues::current().find(kTeam, 501)->wholes.contact, 61);
    EXPECT_EQ(ScoutValues::current().find(kTeam, 501)->wholes.power, 0);
    {
        dao::Transaction undone(db());
        ScoutValues::setHitterValue(row, 99, 1, 2);
        EXPECT_EQ(kept(501), 99);
        undone.rollback();
    }
    EXPECT_EQ(kept(501), 55);
    exec("DELETE FROM ScoutEvals WHERE rowid = ?", {corvane::Variant(row)});
    EXPECT_EQ(kept(501), -1.0);
    EXPECT_EQ(kept(502), tradeValue(502));
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue) VALUES (501, ?, 12)", {kTeam});
    EXPECT_EQ(kept(501), 12);
    // The association's new cache (after every rollover step) keeps the
    // copy, which still follows the table.
    core::createAssocCache();
    setEval(502, "CurrentTradeValue = 13");
    EXPECT_EQ(kept(502), 13);
    // Others' rows were read again by row, not the whole table.
    EXPECT_EQ(ScoutValues::loads(), loads);

    // A row moved to another player, and ids past any club's or player's.
    const auto found = [](std::int32_t scout, std::int32_t player) {
        const ScoutValue* v = ScoutValues::current().find(scout, player);
        return v ? v->current : -1.0;
    };
    setEval(501, "PlayerID = 9501");
    EXPECT_EQ(kept(501), -1.0);
    EXPECT_EQ(found(kTeam, 9501), 12);
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue) VALUES (?, ?, 21), (501, -3, 22), (501, ?, 23)",
         {1 << 23, kTeam, 1 << 13});
    EXPECT_EQ(found(kTeam, 1 << 23), 21);
    EXPECT_EQ(found(-3, 501), 22);
    EXPECT_EQ(found(1 << 13, 501), 23);
    EXPECT_EQ(found(-3, 502), -1.0);
    EXPECT_EQ(kept(502), tradeValue(502));
}

// A copy of scout 1's rows to the other scouts (a new season's evaluation)
// is followed without reading the table again; a write by anyone else
// during it makes the copy read the table again, never trusted.
TEST_F(FrontOfficeTest, TheKeptScoutValuesFollowACopyOfTheFirstScoutsRows) {
    constexpr std::int32_t kLastScout = 3;
    struct Case {
        const char* what;
        std::string alsoWritten;  // SQL run with the copy
        bool readAgain;
    } cases[] = {
        {"the copy alone", "", false},
        {"another writer's row with it", "UPDATE ScoutEvals SET CurrentTradeValue = 99 WHERE PlayerID = 805", true},
    };
    for (const Case& c : cases) {
        exec("DELETE FROM ScoutEvals WHERE PlayerID BETWEEN 801 AND 805");
        for (std::int32_t player = 801; player <= 804; ++player)
            exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, PercentRank, CurrentTradeValue) VALUES (?, 1, ?, "
                 "?, ?)",
                 {player, player - 760, (player - 800) * 12.5, player - 790});
        // The other scouts' rows of two of them, and of a player scout 1 has none of.
        for (std::int32_t scout = 2; scout <= kLastScout; ++scout)
            exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, CurrentTradeValue) VALUES (801, ?, 1, 2), "
                 "(803, ?, 3, 4), (805, ?, 5, 6)",
                 {scout, scout, scout});
        ScoutValues::current();
        const std::int64_t loads = ScoutValues::loads();

        std::vector<std::int64_t> firstRows;
        for (auto rs = db().OpenRecordset("SELECT rowid FROM ScoutEvals WHERE ScoutID = 1 ORDER BY PlayerID",
                                          dao::dbOpenSnapshot);
             !rs->IsEOF(); rs->MoveNext())
            firstRows.push_back(rs->getValue(0).toInt64());
        const std::int64_t firstNew = scalar("SELECT Max(rowid) FROM ScoutEvals").toInt64() + 1;
        const auto n = static_cast<std::int64_t>(firstRows.size());
        ScoutValues::followCopy(
            [&] {
                exec("DELETE FROM ScoutEvals WHERE ScoutID > 1 AND ScoutID <= ? AND PlayerID IN "
                     "(SELECT PlayerID FROM ScoutEvals WHERE ScoutID = 1)",
                     {kLastScout});
                for (std::int32_t scout = 2; scout <= kLastScout; ++scout)
                    for (std::int64_t i = 0; i < n; ++i)
                        exec("INSERT INTO ScoutEvals (rowid, PlayerID, ScoutID, Contact, PercentRank, "
                             "CurrentTradeValue) SELECT ?, PlayerID, ?, Contact, PercentRank, CurrentTradeValue FROM "
                             "ScoutEvals WHERE rowid = ?",
                             {firstNew + (scout - 2) * n + i, scout, firstRows[static_cast<std::size_t>(i)]});
                if (!c.alsoWritten.empty()) exec(c.alsoWritten);
            },
            firstRows, firstNew, kLastScout);

        const ScoutValues kept = ScoutValues::current();
        EXPECT_EQ(ScoutValues::loads(), loads + (c.readAgain ? 1 : 0)) << c.what;
        std::int32_t rows = 0;
        for (auto rs = db().OpenRecordset(
                 "SELECT rowid, ScoutID, PlayerID, Contact, PercentRank, CurrentTradeValue FROM ScoutEvals",
                 dao::dbOpenSnapshot);
             !rs->IsEOF(); rs->MoveNext(), ++rows) {
            const ScoutValue* v = kept.find(rs->getValue(1).toLong(), rs->getValue(2).toLong());
            ASSERT_NE(v, nullptr) << c.what;
            EXPECT_EQ(v->row, rs->getValue(0).toInt64()) << c.what;
            EXPECT_EQ(v->contact, rs->getValue(3).toDouble()) << c.what;
            EXPECT_EQ(v->percentRank, rs->getValue(4).toDouble()) << c.what;
            EXPECT_EQ(v->current, rs->getValue(5).toDouble()) << c.what;
        }
        EXPECT_GT(rows, 4 * kLastScout) << c.what;
        EXPECT_EQ(kept.find(2, 801)->row, firstNew) << c.what;
        EXPECT_EQ(kept.find(3, 804)->current, 14) << c.what;
        EXPECT_EQ(kept.find(2, 805)->current, c.readAgain ? 99 : 6) << c.what;
    }
}

// Deferred writes wait in the copy and reach the table at flush, only for
// the rows that then differ from it; without a flush, or with another
// writer meanwhile, the copy is read again rather than trusted.
TEST_F(FrontOfficeTest, DeferredScoutValuesReachTheTableOnlyWhereTheyMoved) {
    addClub(kTeam, 500, 13, 12);
    const auto rowOf = [&](std::int32_t player) {
        return scalar("SELECT rowid FROM ScoutEvals WHERE PlayerID = ? AND ScoutID = ?", {player, kTeam}).toInt64();
    };
    const auto kept = [](std::int32_t player) { return ScoutValues::current().find(kTeam, player)->current; };
    const auto later = ScoutValues::Write::Deferrable;
    const std::int32_t v501 = tradeValue(501), v502 = tradeValue(502), v503 = tradeValue(503);
    ASSERT_EQ(kept(501), v501);
    const std::int64_t loads = ScoutValues::loads();
    {
        ScoutValues::Deferral deferral;
        ScoutValues::setTradeValue(rowOf(501), v501 + 7, later);
        ScoutValues::setHitterValue(rowOf(502), v502 + 3, 11, 12, later);
        ScoutValues::setTradeValue(rowOf(502), v502, later);
        ScoutValues::setTradeValue(rowOf(503), v503 + 1, later);
        ScoutValues::setTradeValue(rowOf(503), v503, later);
        // A write at once goes at once, also while others wait.
        ScoutValues::setTradeValue(rowOf(504), 66);
        EXPECT_EQ(tradeValue(504), 66);
        EXPECT_EQ(tradeValue(501), v501);
        EXPECT_EQ(kept(501), v501 + 7);
        deferral.flush();
    }
    EXPECT_EQ(tradeValue(501), v501 + 7);
    EXPECT_EQ(tradeValue(502), v502);
    EXPECT_EQ(num("SELECT InSeasonContact FROM ScoutEvals WHERE rowid = ?", {corvane::Variant(rowOf(502))}), 11);
    EXPECT_EQ(num("SELECT InSeasonPower FROM ScoutEvals WHERE rowid = ?", {corvane::Variant(rowOf(502))}), 12);
    EXPECT_EQ(tradeValue(503), v503);
    EXPECT_EQ(ScoutValues::loads(), loads);

    // Rows that end where they were are not written at all.
    std::uint64_t version = db().tableVersion("ScoutEvals");
    {
        ScoutValues::Deferral deferral;
        ScoutValues::setPitcherValue(rowOf(520), 1, 2, later);
        ScoutValues::setPitcherValue(rowOf(520), tradeValue(520),
                                     num("SELECT InSeasonStuff FROM ScoutEvals WHERE PlayerID = 520"), later);
        deferral.flush();
    }
    EXPECT_EQ(db().tableVersion("ScoutEvals"), version);

    // A flush inside a transaction is undone with it, the copy with the
    // table.
    const std::int32_t v510 = tradeValue(510), v511 = tradeValue(511);
    {
        dao::Transaction day(db());
        ScoutValues::Deferral deferral;
        ScoutValues::setTradeValue(rowOf(510), v510 + 5, later);
        ScoutValues::setHitterValue(rowOf(511), v511 + 6, 13, 14, later);
        deferral.flush();
        EXPECT_EQ(tradeValue(510), v510 + 5);
        EXPECT_EQ(num("SELECT InSeasonPower FROM ScoutEvals WHERE rowid = ?", {corvane::Variant(rowOf(511))}), 14);
        EXPECT_EQ(kept(511), v511 + 6);
    }
    EXPECT_EQ(tradeValue(510), v510);
    EXPECT_EQ(tradeValue(511), v511);
    EXPECT_EQ(kept(510), v510);
    EXPECT_EQ(kept(511), v511);

    // Flushed as a baseline: a waiting 0 lands as 1, and each waiting row's
    // original value takes its trade value; a row that did not wait keeps
    // its own.
    setEval(505, "OriginalTradeValue = 40, CurrentTradeValue = 41");
    setEval(506, "OriginalTradeValue = 50, CurrentTradeValue = 51");
    setEval(507, "OriginalTradeValue = 60, CurrentTradeValue = 61");
    {
        ScoutValues::Deferral deferral;
        ScoutValues::setTradeValue(rowOf(505), 0, later);
        ScoutValues::setTradeValue(rowOf(506), 9, later);
        deferral.flushAsBaseline();
    }
    const auto original = [&](std::int32_t player) {
        return num("SELECT OriginalTradeValue FROM ScoutEvals WHERE rowid = ?", {corvane::Variant(rowOf(player))});
    };
    EXPECT_EQ(tradeValue(505), 1);
    EXPECT_EQ(original(505), 1);
    EXPECT_EQ(tradeValue(506), 9);
    EXPECT_EQ(original(506), 9);
    EXPECT_EQ(tradeValue(507), 61);
    EXPECT_EQ(original(507), 60);
    EXPECT_EQ(ScoutValues::current().find(kTeam, 505)->original, 1);
    EXPECT_EQ(ScoutValues::current().find(kTeam, 507)->original, 60);

    // A change is the row named by its rowid, whatever scout and player it
    // says it is of.
    {
        ScoutValues::Deferral deferral;
        ScoutValues::setValues({{rowOf(508), 77, ScoutValues::Change::Kind::Trade, 0, 0, 0, kTeam, 509}}, later);
        deferral.flush();
    }
    ScoutValues::setValues({{rowOf(509), 78, ScoutValues::Change::Kind::Trade, 0, 0, 0, kTeam, 508}},
                           ScoutValues::Write::Now);
    EXPECT_EQ(tradeValue(508), 77);
    EXPECT_EQ(kept(508), 77);
    EXPECT_EQ(tradeValue(509), 78);
    EXPECT_EQ(kept(509), 78);

    // Left without a flush (an error on the way): nothing written, the copy
    // read again.
    {
        ScoutValues::Deferral deferral;
        ScoutValues::setTradeValue(rowOf(501), 1, later);
    }
    EXPECT_EQ(tradeValue(501), v501 + 7);
    EXPECT_EQ(kept(501), v501 + 7);
    // Another writer while writes wait: the flush refuses a stale copy.
    {
        ScoutValues::Deferral deferral;
        ScoutValues::setTradeValue(rowOf(501), 2, later);
        setEval(501, "CurrentTradeValue = 3");
        EXPECT_THROW(deferral.flush(), std::logic_error);
    }
    EXPECT_EQ(kept(501), 3);
}

// The kept players answer as the tables do after a write to a kept column
// or to the clubs' rows, and a write to another column keeps them.
TEST_F(FrontOfficeTest, TheKeptPlayersFollowTheirColumnsAndClubs) {
    addClub(kTeam, 500, 13, 12);
    const auto fact = [](std::int32_t player) {
        for (const PlayerFact& f : PlayerFacts::current()) {
            if (f.id == player) return f;
        }
        return PlayerFact{};
    };
    EXPECT_EQ(fact(501).clubs, std::vector<double>{kTeam});
    const std::int64_t loads = PlayerFacts::loads();
    setPlayer(501, "B_PA = B_PA + 4");
    EXPECT_EQ(fact(501).playLevel, levelOf(501));
    EXPECT_EQ(PlayerFacts::loads(), loads);

    setPlayer(501, "PlayLevel = 1, InjuryLevel = NULL");
    EXPECT_EQ(fact(501).playLevel, 1);
    EXPECT_TRUE(std::isnan(fact(501).injuryLevel));
    // A second club row comes after the first, as a join by player meets them.
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (501, 6)");
    EXPECT_EQ(fact(501).clubs, (std::vector<double>{kTeam, 6}));
    exec("DELETE FROM TeamPlayer WHERE PlayerID = 501");
    EXPECT_TRUE(fact(501).clubs.empty());
}

// Rows written since the last look are read again by row: after writes of
// every kind, to both tables (a game's lines too), the copy is what a whole
// read gives, without a whole read.
TEST_F(FrontOfficeTest, TheKeptPlayersReadTheWrittenRowsAgainByRow) {
    addClub(kTeam, 500, 13, 12);
    addClub(6, 600, 13, 12);
    const auto whole = [&] {
        std::vector<PlayerFact> facts;
        using corvane::roster::detail::query;
        for (auto rs = query("SELECT PlayerID, PlayLevel, Retired, InjuryLevel, InjurySeverity, PrimaryPos, "
                             "PitcherClass, ContractSalary, ContractYears, SalaryRequest1, Age, SalaryPercentRank, "
                             "SpareField2, OutsPitched, B_PA, B_HR, B_AVG, P_Avg_Against, ContactRating, EyeRating, "
                             "PowerRating, Speed, Disabled, SecondaryPos, ContractYearsRemaining FROM Player ORDER BY "
                             "PlayerID");
             !rs->IsEOF(); rs->MoveNext()) {
            PlayerFact f;
            f.id = rs->getValue(0).toLong();
            double* fields[] = {&f.playLevel,     &f.retired,        &f.injuryLevel,   &f.injurySeverity,
                                &f.primaryPos,    &f.pitcherClass,   &f.contractSalary, &f.contractYears,
                                &f.salaryRequest, &f.age,            &f.salaryRank,    &f.spare,
                                &f.outsPitched,   &f.plateAppearances, &f.homeRuns,    &f.average,
                                &f.averageAgainst, &f.contactRating, &f.eyeRating,    &f.powerRating,
                                &f.speed,         &f.disabled,       &f.secondaryPos,  &f.contractYearsLeft};
            int i = 1;
            for (double* field : fields) {
                const corvane::Variant v = rs->getValue(i++);
                *field = v.isNull() || v.isEmpty() ? std::nan("") : v.toDouble();
            }
            for (auto c = query("SELECT TeamID FROM TeamPlayer WHERE PlayerID = ? ORDER BY rowid", {f.id}); !c->IsEOF();
                 c->MoveNext()) {
                f.clubs.push_back(c->getValue(0).isNull() ? std::nan("") : c->getValue(0).toDouble());
            }
            settleWholes(f);
            facts.push_back(f);
        }
        return facts;
    };
    // NaN equals nothing: the fields compared as text.
    const auto text = [](const std::vector<PlayerFact>& facts) {
        std::string out;
        for (const PlayerFact& f : facts) {
            out += std::to_string(f.id);
            for (double x : {f.playLevel, f.retired, f.injuryLevel, f.injurySeverity, f.primaryPos, f.pitcherClass,
                             f.contractSalary, f.contractYears, f.salaryRequest, f.age, f.salaryRank, f.spare,
                             f.outsPitched, f.plateAppearances, f.homeRuns, f.average, f.averageAgainst,
                             f.contactRating, f.eyeRating, f.powerRating, f.speed, f.disabled, f.secondaryPos,
                             f.contractYearsLeft}) {
                out += " " + std::to_string(x);
            }
            for (double c : f.clubs) out += " c" + std::to_string(c);
            const PlayerFact::Wholes& w = f.wholes;
            for (std::int32_t x : {w.playLevel, w.age, w.primaryPos, w.pitcherClass, w.salaryRank, w.spare,
                                   w.outsPitched, w.plateAppearances, w.homeRuns, w.contractSalary, w.contractYears,
                                   w.injurySeverity}) {
                out += " w" + std::to_string(x);
            }
            out += "\n";
        }
        return out;
    };
    // Each club's players, the disabled too or not, as the kept copy and a
    // join of the club's rows give them.
    const auto clubs = [&](bool kept) {
        std::string out;
        for (const std::int32_t team : {kTeam, 6, 4}) {
            for (const bool fitOnly : {false, true}) {
                out += "club " + std::to_string(team) + (fitOnly ? " fit:" : ":");
                if (kept) {
                    for (const PlayerFact* f : PlayerFacts::ofClub(team, fitOnly)) out += " " + std::to_string(f->id);
                } else {
                    for (auto rs = corvane::roster::detail::query(
                             std::string("SELECT Player.PlayerID FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                                         "TeamPlayer.PlayerID WHERE TeamPlayer.TeamID = ?") +
                                 (fitOnly ? " AND Player.Disabled = 0" : "") + " ORDER BY Player.PlayerID",
                             {team});
                         !rs->IsEOF(); rs->MoveNext()) {
                        out += " " + std::to_string(rs->getValue(0).toLong());
                    }
                }
                out += "\n";
            }
        }
        out += "any club:";
        if (kept) {
            const std::vector<PlayerFact>& facts = PlayerFacts::current();
            for (const std::size_t i : PlayerFacts::withClubRows()) out += " " + std::to_string(facts[i].id);
        } else {
            for (auto rs = corvane::roster::detail::query(
                     "SELECT DISTINCT Player.PlayerID FROM TeamPlayer INNER JOIN Player ON Player.PlayerID = "
                     "TeamPlayer.PlayerID ORDER BY Player.PlayerID");
                 !rs->IsEOF(); rs->MoveNext()) {
                out += " " + std::to_string(rs->getValue(0).toLong());
            }
        }
        return out;
    };
    ASSERT_EQ(text(PlayerFacts::current()), text(whole()));
    ASSERT_EQ(clubs(true), clubs(false));
    const std::int64_t loads = PlayerFacts::loads();

    setPlayer(501, "InjuryLevel = 4, InjurySeverity = 2, B_PA = 4, B_AVG = 0.25");
    setPlayer(520, "OutsPitched = 18, P_Avg_Against = NULL, ContactRating = 41");
    setPlayer(602, "ContractSalary = NULL, PlayLevel = 3, SalaryPercentRank = 42.5, Age = NULL");
    exec("UPDATE Player SET InjuryLevel = 1 WHERE PlayerID BETWEEN 610 AND 612");
    setPlayer(507, "Disabled = -1, SecondaryPos = 4, ContractYearsRemaining = NULL");
    // A game's lines alone, and a line of a player deleted after it.
    setPlayer(508, "B_HR = 3, OutsPitched = 7");
    setPlayer(509, "B_PA = 2");
    exec("DELETE FROM Player WHERE PlayerID = 509");
    // A club row before its player, a player without one, a deleted player.
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (900, 6)");
    add({.id = 900, .pos = 3});
    add({.id = 901, .pos = 1, .pitcherClass = 2});
    exec("DELETE FROM Player WHERE PlayerID = 503");
    // A trade, a second club row, a release.
    exec("UPDATE TeamPlayer SET TeamID = 6 WHERE PlayerID = 504");
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (505, 4)");
    exec("DELETE FROM TeamPlayer WHERE PlayerID = 606");
    EXPECT_EQ(text(PlayerFacts::current()), text(whole()));
    EXPECT_EQ(clubs(true), clubs(false));
    {
        dao::Transaction undone(db());
        setPlayer(507, "PlayLevel = 9");
        setPlayer(510, "B_AVG = 0.5");
        EXPECT_EQ(text(PlayerFacts::current()), text(whole()));
        undone.rollback();
    }
    EXPECT_EQ(text(PlayerFacts::current()), text(whole()));
    EXPECT_EQ(clubs(true), clubs(false));
    // A club row's move alone, then a second row and a release alone.
    exec("UPDATE TeamPlayer SET TeamID = 4 WHERE PlayerID = 508");
    EXPECT_EQ(clubs(true), clubs(false));
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (508, 6)");
    exec("DELETE FROM TeamPlayer WHERE PlayerID = 504");
    EXPECT_EQ(clubs(true), clubs(false));
    // A player read again alone keeps his place; one deleted alone moves
    // the places of those after him.
    setPlayer(502, "Disabled = -1, B_PA = 9");
    EXPECT_EQ(clubs(true), clubs(false));
    exec("DELETE FROM Player WHERE PlayerID = 501");
    EXPECT_EQ(text(PlayerFacts::current()), text(whole()));
    EXPECT_EQ(clubs(true), clubs(false));
    EXPECT_EQ(PlayerFacts::loads(), loads);
}

// ----------------------------------------------------------------- needs --

class TeamNeedsTest : public FrontOfficeTest {
protected:
    // 25 major leaguers: a strong lineup but for a weak catcher (and a
    // weaker backup), weak starters, a weak closer, strong relievers.
    void SetUp() override {
        FrontOfficeTest::SetUp();
        if (HasFatalFailure()) return;
        for (std::int32_t pos = 2; pos <= 9; ++pos) {
            add({.id = 700 + pos, .team = kTeam, .pos = pos, .tradeValue = pos == 2 ? 30 : 80 + pos});
        }
        add({.id = 711, .team = kTeam, .pos = 2, .tradeValue = 20});  // backup catcher
        for (std::int32_t i = 0; i < 5; ++i) {
            add({.id = 720 + i, .team = kTeam, .pos = 1, .pitcherClass = 1, .tradeValue = 30});
            staffRow(kTeam, 720 + i, 1, i + 1);
        }
        for (std::int32_t i = 0; i < 6; ++i) {
            add({.id = 730 + i, .team = kTeam, .pos = 1, .pitcherClass = 2, .tradeValue = 90});
            staffRow(kTeam, 730 + i, 2, i + 1);
        }
        add({.id = 740, .team = kTeam, .pos = 1, .pitcherClass = 3, .tradeValue = 48});
        staffRow(kTeam, 740, 3, 1);
        // Another club's starter and a free-agent starter, seen by this club's scout.
        add({.id = 750, .team = 6, .pos = 1, .pitcherClass = 1});
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, OriginalTradeValue) VALUES (750, ?, 40, 40)",
             {kTeam});
        add({.id = 751, .team = 0, .pos = 1, .pitcherClass = 1});
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, OriginalTradeValue) VALUES (751, ?, 40, "
             "NULL)",
             {kTeam});
        exec("UPDATE ScoutEvals SET OriginalTradeValue = CurrentTradeValue WHERE ScoutID = ? AND PlayerID < 750",
             {kTeam});
    }

    // The club's needs, valued and applied as a day's turn does.
    static void applyNeeds() {
        CTeamNeeds needs;
        needs.init(kTeam);
        needs.UpdateValuesBasedOnNeeds();
    }
};

TEST_F(TeamNeedsTest, FiveNeedsTheTextAndTheRaisedValues) {
    applyNeeds();
    // Starters 0.75 x 30 = 22.5 -> 22; catcher 30; closer 36; relief
    // 0.75 x 90 = 67.5 -> 68; first base 83.
    std::vector<std::pair<std::int32_t, std::int32_t>> rows;
    auto rs = db().OpenRecordset("SELECT Posit, NeedPriority FROM TeamNeeds WHERE TeamID = ? ORDER BY NeedPriority",
                                 dao::dbOpenSnapshot, 0, {kTeam});
    for (; !rs->IsEOF(); rs->MoveNext()) rows.emplace_back(rs->getValue(0).toLong(), rs->getValue(1).toLong());
    EXPECT_EQ(rows, (std::vector<std::pair<std::int32_t, std::int32_t>>{{10, 1}, {2, 2}, {12, 3}, {11, 4}, {3, 5}}));
    EXPECT_EQ(scalar("SELECT SpareTextField3 FROM Team WHERE TeamID = ?", {kTeam}).toText(),
              " Starting Pitching, C , Closer");
    // Greatest need, factor 1.25: 0.5 x (40 + 50) = 45; an empty original
    // gives half the current value.
    EXPECT_EQ(tradeValue(750), 45);
    EXPECT_EQ(tradeValue(751), 20);
    // The backup catcher rises by the second factor; the starting catcher
    // and the club's own starters do not.
    EXPECT_EQ(tradeValue(711), corvane::whole(0.5 * (20 + 1.2 * 20)));
    EXPECT_EQ(tradeValue(702), 30);
    EXPECT_EQ(tradeValue(720), 30);
}

// Only the players of the five neediest slots rise, each by his slot's
// factor: a pitcher's slot is his class, anyone else's his position.
TEST_F(TeamNeedsTest, OnlyThePlayersOfTheNeediestSlotsRise) {
    struct Case {
        std::int32_t id, pos, pitcherClass, expected;
    };
    const Case cases[] = {
        {760, 4, 0, 40},                                     // second base: not a need
        {761, 1, 2, corvane::whole(0.5 * (40 + 1.1 * 40))},  // relief, fourth need
        {762, 1, 3, corvane::whole(0.5 * (40 + 1.15 * 40))}, // closer, third need
        {763, 3, 0, corvane::whole(0.5 * (40 + 1.05 * 40))}, // first base, fifth need
        {764, 1, 0, 40},                                     // a pitcher of no class
    };
    for (const Case& c : cases) {
        add({.id = c.id, .team = 6, .pos = c.pos, .pitcherClass = c.pitcherClass});
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, OriginalTradeValue) VALUES (?, ?, 40, 40)",
             {c.id, kTeam});
    }
    applyNeeds();
    for (const Case& c : cases) EXPECT_EQ(tradeValue(c.id), c.expected) << "player " << c.id;
}

// A player's position or class written elsewhere between two runs moves
// him into, or out of, the slots that rise.
TEST_F(TeamNeedsTest, APlayersSlotWrittenBetweenRunsIsSeen) {
    add({.id = 765, .team = 6, .pos = 4});
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, OriginalTradeValue) VALUES (765, ?, 40, 40)",
         {kTeam});
    applyNeeds();
    EXPECT_EQ(tradeValue(765), 40);
    exec("UPDATE Player SET PrimaryPos = 1, PitcherClass = 3 WHERE PlayerID = 765");
    applyNeeds();
    EXPECT_EQ(tradeValue(765), corvane::whole(0.5 * (40 + 1.15 * 40)));
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 40 WHERE PlayerID = 765");
    exec("UPDATE Player SET PrimaryPos = 4 WHERE PlayerID = 765");
    applyNeeds();
    EXPECT_EQ(tradeValue(765), 40);
}

// A player's clubs written elsewhere between runs are seen: he rises while
// some row of his is not of the club, and not while his only one is.
TEST_F(TeamNeedsTest, APlayersClubsWrittenBetweenRunsAreSeen) {
    add({.id = 766, .team = 6, .pos = 3, .level = 1});
    exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, CurrentTradeValue, OriginalTradeValue) VALUES (766, ?, 40, 40)",
         {kTeam});
    const std::int32_t raised = corvane::whole(0.5 * (40 + 1.05 * 40));
    const std::pair<std::string, std::int32_t> steps[] = {
        {"", raised},
        {"UPDATE TeamPlayer SET TeamID = " + std::to_string(kTeam) + " WHERE PlayerID = 766", 40},
        {"INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (766, 6)", raised},
        {"DELETE FROM TeamPlayer WHERE PlayerID = 766 AND TeamID = 6", 40},
        {"DELETE FROM TeamPlayer WHERE PlayerID = 766", raised},
    };
    for (const auto& [sql, expected] : steps) {
        exec("UPDATE ScoutEvals SET CurrentTradeValue = 40 WHERE PlayerID = 766");
        if (!sql.empty()) exec(sql);
        applyNeeds();
        EXPECT_EQ(tradeValue(766), expected) << sql;
    }
}

// A position's starter is the club's best major leaguer fit to play there:
// of equal values the one of the lower id, a value of NULL below any. A
// minor leaguer or a disabled player of any value starts nowhere.
TEST_F(TeamNeedsTest, TheStarterIsTheBestFitMajorLeaguerTheLowerIdOfEqualValues) {
    add({.id = 712, .team = kTeam, .pos = 2, .tradeValue = 30});
    add({.id = 713, .team = kTeam, .pos = 2, .tradeValue = 30});
    setEval(713, "CurrentTradeValue = NULL");
    add({.id = 714, .team = kTeam, .pos = 2, .level = 1, .tradeValue = 99});
    add({.id = 715, .team = kTeam, .pos = 2, .tradeValue = 99});
    setPlayer(715, "Disabled = -1");
    exec("UPDATE ScoutEvals SET OriginalTradeValue = 20 WHERE ScoutID = ? AND PlayerID BETWEEN 712 AND 715", {kTeam});
    applyNeeds();
    // The catcher's slot stays the second need (30): its backups rise by 1.2.
    EXPECT_EQ(num("SELECT NeedPriority FROM TeamNeeds WHERE TeamID = ? AND Posit = 2", {kTeam}), 2);
    EXPECT_EQ(tradeValue(702), 30);
    EXPECT_EQ(tradeValue(712), corvane::whole(0.5 * (30 + 1.2 * 20)));
    EXPECT_EQ(tradeValue(713), corvane::whole(0.5 * (0 + 1.2 * 20)));
    EXPECT_EQ(tradeValue(711), corvane::whole(0.5 * (20 + 1.2 * 20)));
    EXPECT_EQ(tradeValue(714), 99);
    EXPECT_EQ(tradeValue(715), 99);
}

// The club's evaluation with its needs, whose raises wait for the end of
// the call, leaves every scout's row as its two steps one after the other
// leave it, also a second time after a game (the raises build on the
// first).
TEST_F(TeamNeedsTest, TheEvaluationWithItsNeedsEndsAsItsStepsOneAfterTheOther) {
    setGames(kTeam, 50, 50);
    setPlayer(703, "B_PA = 300, B_AVG = 0.31, B_HR = 19");
    setPlayer(720, "OutsPitched = 450, P_Avg_Against = 0.228");
    setPlayer(750, "OutsPitched = 400, P_Avg_Against = 0.301");
    const auto rows = [&] {
        std::vector<std::vector<double>> out;
        auto rs = db().OpenRecordset(
            "SELECT rowid, CurrentTradeValue, InSeasonStuff, InSeasonContact, InSeasonPower FROM ScoutEvals ORDER BY "
            "rowid",
            dao::dbOpenSnapshot, dao::dbReadOnly);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::vector<double> row;
            for (int i = 0; i < 5; ++i) row.push_back(rs->getValue(i).isNull() ? -1 : rs->getValue(i).toDouble());
            out.push_back(row);
        }
        return out;
    };
    const auto game = [&] {
        setGames(kTeam, 51, 50);
        setPlayer(703, "B_PA = 304, B_AVG = 0.2, B_HR = 20");
        setPlayer(750, "OutsPitched = 427, P_Avg_Against = 0.201");
    };
    std::vector<std::vector<double>> once, twice;
    {
        dao::Transaction undone(db());
        for (auto* after : {&once, &twice}) {
            if (after == &twice) game();
            CTradeValuation().evaluateTeamTalent(kTeam, 3, false, false, false, 0);
            applyNeeds();
            *after = rows();
        }
        undone.rollback();
    }
    ASSERT_NE(once, twice);
    CTradeValuation().evaluateTeamTalent(kTeam, 3, false, true, false, 0);
    EXPECT_EQ(rows(), once);
    game();
    CTradeValuation().evaluateTeamTalent(kTeam, 3, false, true, false, 0);
    EXPECT_EQ(rows(), twice);
}

TEST_F(TeamNeedsTest, APitcherWithoutARoleEndsAHumanClubsRunAndRebuildsAComputerClubsStaff) {
    exec("INSERT INTO TeamNeeds (TeamID, Posit, NeedPriority) VALUES (?, 2, 1)", {kTeam});
    exec("DELETE FROM PitchingStaffRoles WHERE PlayerID = 740");
    exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = ?", {kTeam});
    CTeamNeeds human;
    human.init(kTeam);
    human.UpdateValuesBasedOnNeeds();
    EXPECT_EQ(num("SELECT COUNT(*) FROM TeamNeeds WHERE TeamID = ?", {kTeam}), 0);
    EXPECT_EQ(tradeValue(750), 40);
    const corvane::Variant text = scalar("SELECT SpareTextField3 FROM Team WHERE TeamID = ?", {kTeam});
    EXPECT_TRUE(text.isNull() || text.toText().empty());

    exec("UPDATE Team SET HumanOwned = 0 WHERE TeamID = ?", {kTeam});
    CTeamNeeds computer;
    computer.init(kTeam);
    computer.UpdateValuesBasedOnNeeds();
    EXPECT_GT(num("SELECT COUNT(*) FROM PitchingStaffRoles WHERE PlayerID = 740"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM TeamNeeds WHERE TeamID = ?", {kTeam}), 5);
}

// -------------------------------------------------------------- assigner --

class AssignerTest : public FrontOfficeTest {
protected:
    // Three locked major leaguers at first base in both lineups: more than
    // a roster takes there.
    void lockThreeAtFirstBase() {
        exec("INSERT INTO LineUp (LineUpID, TeamID, PlayLevel, Type) VALUES (91, ?, 2, 1), (92, ?, 2, 2)",
             {kTeam, kTeam});
        for (const std::int32_t p : {103, 104, 105}) {
            for (const std::int32_t l : {91, 92}) {
                exec("INSERT INTO LineupPlayer (LineupID, PlayerID, BattingPos, FieldingPos) VALUES (?, ?, ?, 3)",
                     {l, p, p - 102});
            }
            hint(p, kTeam, 16);
        }
    }

    // An organisation of 50: 22 position players (three catchers) and 28
    // pitchers (12 starters, 8 spot starters, 8 relievers), all in the
    // minors, values falling with the id; then 25 of them made the
    // current major leaguers.
    void SetUp() override {
        FrontOfficeTest::SetUp();
        if (HasFatalFailure()) return;
        std::int32_t id = 100;
        for (std::int32_t i = 0; i < 22; ++i, ++id) {
            Man m{.id = id, .team = kTeam, .pos = i < 3 ? 2 : 3 + (i - 3) % 7, .level = 1, .tradeValue = 90 - i};
            add(m);
            setPlayer(id, "Age = " + std::to_string(20 + i % 12));
        }
        for (std::int32_t i = 0; i < 28; ++i, ++id) {
            const std::int32_t cls = i < 12 ? 1 : (i < 20 ? 2 : 3);
            add({.id = id, .team = kTeam, .pos = 1, .level = 1, .pitcherClass = cls, .tradeValue = 85 - i,
                 .enduranceRating = cls == 1 ? 70 : 30});
            setPlayer(id, "Pitches = " + std::to_string(cls == 1 ? 100 : 40) + ", Age = " + std::to_string(20 + i % 13));
        }
        exec("UPDATE Player SET PlayLevel = 2 WHERE PlayerID IN (100, 101, 103, 104, 105, 106, 107, 108, 109, 110, 111, "
             "112, 113, 122, 123, 124, 125, 126, 134, 135, 136, 137, 142, 143, 144)");
        auto& s = corvane::roster::rosterServices();
        s.promoteToMajors = [this](std::int32_t team, std::int32_t player, bool) {
            promoted.push_back(player);
            if (failOnPromotion != 0 && static_cast<std::int32_t>(promoted.size()) == failOnPromotion) {
                throw std::runtime_error("ledger failure");
            }
            exec("INSERT INTO Transactions (TransactionType, SourceTeamID, PlayerID) VALUES (8, ?, ?)", {team, player});
            exec("UPDATE Player SET PlayLevel = 2 WHERE PlayerID = ?", {player});
            exec("DELETE FROM AIHints WHERE PlayerID = ?", {player});
        };
        s.changePlayLevel = [this](std::int32_t team, std::int32_t player, std::int32_t level, bool) {
            sentDown.push_back(player);
            if (failOnSendDown != 0 && static_cast<std::int32_t>(sentDown.size()) == failOnSendDown) {
                throw std::runtime_error("ledger failure");
            }
            exec("INSERT INTO Transactions (TransactionType, SourceTeamID, PlayerID) VALUES (7, ?, ?)", {team, player});
            exec("UPDATE Player SET PlayLevel = ? WHERE PlayerID = ?", {level, player});
        };
    }

    std::vector<std::int32_t> promoted, sentDown;
    std::int32_t failOnPromotion = 0;
    std::int32_t failOnSendDown = 0;
};

TEST_F(AssignerTest, BuildsALegalMajorRosterAndSpreadsTheMinors) {
    ASSERT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
    roster::RosterCount c;
    roster::countRoster(kTeam, c);
    EXPECT_EQ(c.majorPitchers + c.majorPositionPlayers, 25);
    EXPECT_GE(c.majorPitchers, 10);
    EXPECT_LE(c.majorPitchers, 12);
    // Both catchers of pass 1, every position, five starters of class 1.
    const auto lv = levels(kTeam);
    EXPECT_EQ(lv.at(100), 2);
    EXPECT_EQ(lv.at(101), 2);
    for (std::int32_t starter = 122; starter < 127; ++starter) EXPECT_EQ(lv.at(starter), 2) << starter;
    // Every healthy player is placed; the minors by quota then age.
    std::map<std::int32_t, std::int32_t> perLevel;
    for (const auto& [player, level] : lv) ++perLevel[level];
    EXPECT_EQ(perLevel[0], 0);
    EXPECT_EQ(perLevel[1] + perLevel[-2] + perLevel[-3], 25);
    EXPECT_LE(perLevel[1], CRosterAssigner::getMinorLevelCapacity());
    // Lineups and staff are built.
    EXPECT_TRUE(roster::areLineupsComplete(kTeam));
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
    // One ledger row per move across the line, none for those who stayed.
    std::set<std::int32_t> prior{100, 101, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                                 122, 123, 124, 125, 126, 134, 135, 136, 137, 142, 143, 144};
    for (const std::int32_t p : promoted) EXPECT_FALSE(prior.contains(p)) << p;
    for (const std::int32_t p : sentDown) EXPECT_TRUE(prior.contains(p)) << p;
    std::set<std::int32_t> down(sentDown.begin(), sentDown.end());
    EXPECT_EQ(down.size(), sentDown.size());
    for (const std::int32_t p : prior) EXPECT_EQ(down.contains(p), lv.at(p) != 2) << p;
    EXPECT_TRUE(core::session().tendencyReviewDue.at(kTeam));
}

TEST_F(AssignerTest, WithoutPriorMajorLeaguersNothingIsRecorded) {
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)",
         {kTeam});
    ASSERT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
    EXPECT_TRUE(promoted.empty());
    EXPECT_TRUE(sentDown.empty());
    EXPECT_EQ(num("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = Player.PlayerID WHERE "
                  "TeamPlayer.TeamID = ? AND Player.PlayLevel = 2",
                  {kTeam}),
              25);
}

TEST_F(AssignerTest, AFailureHalfwayLeavesLevelsLedgerAndHintsAsTheyWere) {
    hint(121, kTeam, 16);
    hint(133, kTeam, 15);  // a minor-league pitcher's role lock without a staff row
    exec("INSERT INTO AIHints (PlayerID, TeamID, HintType, HintValueNumeric) VALUES (140, ?, 3, 7)", {kTeam});
    const auto before = levels(kTeam);
    const std::int32_t hints = num("SELECT COUNT(*) FROM AIHints");
    failOnPromotion = 3;
    EXPECT_THROW(CRosterAssigner(owner()).assignRoster(kTeam, 0), std::runtime_error);
    EXPECT_EQ(levels(kTeam), before);
    EXPECT_EQ(num("SELECT COUNT(*) FROM Transactions"), 0);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AIHints"), hints);
    // The same assignment without the failure goes through.
    failOnPromotion = 0;
    promoted.clear();
    EXPECT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
    EXPECT_GT(num("SELECT COUNT(*) FROM Transactions"), 0);
}

TEST_F(AssignerTest, AFailureAmongTheSendDownsUndoesTheCallUpsBeforeThem) {
    // The call-ups are recorded with the major-league places, the send-downs
    // with the minor levels: a failure among the latter takes the former with it.
    const auto before = levels(kTeam);
    failOnSendDown = 1;
    EXPECT_THROW(CRosterAssigner(owner()).assignRoster(kTeam, 0), std::runtime_error);
    ASSERT_FALSE(promoted.empty());
    EXPECT_EQ(levels(kTeam), before);
    EXPECT_EQ(num("SELECT COUNT(*) FROM Transactions"), 0);
}

TEST_F(AssignerTest, TenPassesWithoutAnEndUndoEverything) {
    // 12 position players and 9 pitchers: nine pitchers are more than the
    // rotation and three, twelve position players more than eleven, and
    // both stay short, so the slots go back and forth until the tenth pass.
    exec("DELETE FROM TeamPlayer WHERE TeamID = ? AND PlayerID NOT IN (100, 101, 103, 104, 105, 106, 107, 108, 109, "
         "110, 111, 112, 122, 123, 124, 125, 126, 134, 135, 136, 137)",
         {kTeam});
    setPlayer(112, "PlayLevel = 1");
    const auto before = levels(kTeam);
    ASSERT_EQ(before.size(), 21u);
    EXPECT_FALSE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
    EXPECT_FALSE(promoted.empty());  // made, then undone
    EXPECT_EQ(levels(kTeam), before);
    EXPECT_EQ(num("SELECT COUNT(*) FROM Transactions"), 0);
    EXPECT_TRUE(informed().empty());
}

TEST_F(AssignerTest, PlacesTheRoleRulesLeaveOpenGoToTheBestRemainingMen) {
    // Two starters, eighteen class-2 arms too short for a start and five
    // relief places, eight class-3 arms of whom one is taken as closer: the
    // role rules stop at eight pitchers, two places open with arms waiting.
    exec("UPDATE Player SET PitcherClass = 2, Pitches = 40, EnduranceRating = 30 WHERE PlayerID BETWEEN 124 AND 133");
    ASSERT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
    roster::RosterCount c;
    roster::countRoster(kTeam, c);
    EXPECT_EQ(c.majorPitchers + c.majorPositionPlayers, 25);
    EXPECT_EQ(c.majorPitchers, 10);
    EXPECT_EQ(levelOf(129), 2);  // the best two left over
    EXPECT_EQ(levelOf(130), 2);
    EXPECT_EQ(levelOf(131), 1);
    EXPECT_TRUE(roster::areLineupsComplete(kTeam));
    EXPECT_TRUE(roster::isPitchingStaffValid(kTeam));
}

TEST_F(AssignerTest, InvalidLocksOnTheTeamPageAbandonAndMayClearTheHints) {
    lockThreeAtFirstBase();
    const auto before = levels(kTeam);
    messages_->scriptAnswer(corvane::core::kConfirmNo);
    EXPECT_FALSE(CRosterAssigner(owner(), AssignedFrom::TeamPage).assignRoster(kTeam, 0));
    EXPECT_EQ(levels(kTeam), before);
    ASSERT_FALSE(informed().empty());
    EXPECT_EQ(informed().front().rfind("Your lineups and rotations have invalid locked role settings.  Please", 0), 0u);
    EXPECT_EQ(num("SELECT COUNT(*) FROM AIHints WHERE TeamID = ?", {kTeam}), 3);
    messages_->scriptAnswer(corvane::core::kConfirmYes);
    EXPECT_FALSE(CRosterAssigner(owner(), AssignedFrom::TeamPage).assignRoster(kTeam, 0));
    EXPECT_EQ(num("SELECT COUNT(*) FROM AIHints WHERE TeamID = ?", {kTeam}), 0);
    EXPECT_EQ(levels(kTeam), before);
    // Two at first base are fine, and they keep their places.
    exec("DELETE FROM LineupPlayer WHERE PlayerID = 105");
    hint(103, kTeam, 16);
    hint(104, kTeam, 16);
    exec("UPDATE ScoutEvals SET CurrentTradeValue = 1 WHERE PlayerID IN (103, 104)");
    EXPECT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
    EXPECT_EQ(levelOf(103), 2);
    EXPECT_EQ(levelOf(104), 2);
}

// What the screen shows decides nothing: asked for anywhere but the team
// page, a computer club's impossible lock set is set aside and its roster
// built, the team page showing or not.
TEST_F(AssignerTest, AComputerClubsImpossibleLocksAreSetAsideWhateverThePageShows) {
    lockThreeAtFirstBase();
    for (const bool showing : {false, true}) {
        SCOPED_TRACE(showing);
        core::uiState().teamPageShowing = showing;
        EXPECT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
        core::uiState().teamPageShowing = false;
        EXPECT_TRUE(informed().empty());
        roster::RosterCount c;
        roster::countRoster(kTeam, c);
        EXPECT_EQ(c.majorPitchers + c.majorPositionPlayers, 25);
        EXPECT_EQ(num("SELECT COUNT(*) FROM AIHints WHERE TeamID = ?", {kTeam}), 3);
    }
}

// Clubs whose passes read back what earlier passes wrote: ties in the
// orders, injured men, locks, more men than places, a repair by the
// manager. The levels are those of the assignment that went through the
// table row by row; only rows whose level moved are written, and a second
// assignment of the same club writes none.
TEST_F(AssignerTest, LevelsOfAssortedClubsAndOnlyMovedRowsWritten) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* levels;  // "id:level" by id
        bool repairs = false;
    };
    const auto addMen = [this](std::int32_t from, std::int32_t count, std::int32_t level) {
        for (std::int32_t i = 0; i < count; ++i) {
            const std::int32_t id = from + i;
            if (i % 3 == 0) {
                add({.id = id, .team = kTeam, .pos = 1, .level = level, .pitcherClass = 1 + i % 4,
                     .tradeValue = 60 - i % 7, .enduranceRating = 40 + i % 5 * 10});
                setPlayer(id, "Pitches = " + std::to_string(60 + i % 4 * 10) +
                                  ", Age = " + std::to_string(19 + i % 15));
            } else {
                add({.id = id, .team = kTeam, .pos = 2 + i % 8, .level = level, .tradeValue = 65 - i % 5});
                setPlayer(id, "SecondaryPos = " + std::to_string(2 + (i + 3) % 8) +
                                  ", Age = " + std::to_string(18 + i % 17));
            }
        }
    };
    const std::vector<Case> cases{
        {"as set up", [] {},
         "100:2 101:2 102:1 103:2 104:2 105:2 106:2 107:2 108:2 109:2 110:2 111:2 112:2 113:2 114:2 115:2 "
             "116:1 117:1 118:1 119:1 120:1 121:1 122:2 123:2 124:2 125:2 126:2 127:2 128:2 129:2 130:1 131:1 "
             "132:1 133:1 134:2 135:2 136:-2 137:-2 138:-2 139:-2 140:1 141:1 142:-3 143:-3 144:-2 145:-2 "
             "146:1 147:1 148:-3 149:-3 "},
        {"ties", [this] {
             exec("UPDATE ScoutEvals SET CurrentTradeValue = 50 WHERE ScoutID = ?", {kTeam});
             exec("UPDATE Player SET EnduranceRating = 60, Age = 25 WHERE PlayerID BETWEEN 100 AND 149");
         },
         "100:2 101:2 102:1 103:2 104:2 105:2 106:2 107:2 108:2 109:2 110:2 111:2 112:2 113:1 114:1 115:1 "
             "116:1 117:2 118:2 119:2 120:1 121:1 122:2 123:2 124:2 125:2 126:2 127:2 128:2 129:2 130:1 131:1 "
             "132:1 133:1 134:2 135:2 136:1 137:1 138:1 139:1 140:-2 141:-2 142:-2 143:-2 144:-3 145:-3 "
             "146:-2 147:-2 148:-2 149:-2 "},
        {"historical ties", [this] {
             exec("UPDATE ScoutEvals SET CurrentTradeValue = 50 WHERE ScoutID = ?", {kTeam});
             exec("UPDATE Player SET EnduranceRating = 60, Age = 25 WHERE PlayerID BETWEEN 100 AND 149");
             // Club codes of NOCASE order unlike their bytes', and none.
             exec("UPDATE Player SET LahmanTeamID = CASE PlayerID % 5 WHEN 0 THEN 'abc' WHEN 1 THEN 'ABD' WHEN 2 "
                  "THEN 'Abb' WHEN 3 THEN 'ab' END WHERE PlayerID BETWEEN 100 AND 149");
             exec("UPDATE World SET RealPlayers = -1, GameStyle = 2");
             core::worldInfo().loadAssociationSettings(nullptr, false, 0);
         },
         "100:2 101:2 102:1 103:2 104:1 105:2 106:2 107:2 108:1 109:1 110:2 111:2 112:2 113:1 114:1 115:2 "
             "116:2 117:2 118:2 119:1 120:2 121:2 122:2 123:1 124:1 125:2 126:2 127:1 128:1 129:1 130:2 131:2 "
             "132:-2 133:-2 134:1 135:2 136:2 137:1 138:1 139:-2 140:2 141:2 142:-2 143:-2 144:-3 145:-3 "
             "146:2 147:-2 148:-2 149:-2 "},
        {"injured", [this] {
             setPlayer(100, "Disabled = 1");
             setPlayer(122, "Disabled = 1");
             setPlayer(115, "Disabled = 1");
             setPlayer(140, "Disabled = 1, PlayLevel = 0");
         },
         "100:0 101:2 102:2 103:2 104:2 105:2 106:2 107:2 108:2 109:2 110:2 111:2 112:2 113:2 114:2 115:0 "
             "116:2 117:1 118:1 119:1 120:1 121:1 122:0 123:2 124:2 125:2 126:2 127:2 128:2 129:2 130:1 131:1 "
             "132:1 133:1 134:2 135:2 136:2 137:1 138:1 139:1 140:0 141:1 142:-3 143:-3 144:-2 145:-2 146:1 "
             "147:1 148:-3 149:-3 "},
        {"locked", [this] {
             setPlayer(102, "PlayLevel = 2");
             setPlayer(120, "PlayLevel = -3");
             exec("INSERT INTO PitchingStaffRoles (TeamID, PlayerID, PlayLevel, Role, Depth) VALUES (?, 136, 2, 2, 1)",
                  {kTeam});
             for (const std::int32_t p : {102, 103, 120, 136}) hint(p, kTeam, 16);
             hint(133, kTeam, 15);
         },
         "100:2 101:2 102:2 103:2 104:2 105:2 106:2 107:2 108:2 109:2 110:2 111:2 112:2 113:2 114:2 115:1 "
             "116:1 117:1 118:1 119:1 120:1 121:1 122:2 123:2 124:2 125:2 126:2 127:2 128:2 129:2 130:1 131:1 "
             "132:1 133:1 134:2 135:-2 136:2 137:-2 138:-2 139:-2 140:1 141:1 142:-3 143:-3 144:-2 145:-2 "
             "146:1 147:1 148:-3 149:-3 "},
        {"over the limits", [&] {
             addMen(300, 40, 1);
             addMen(340, 6, 0);
             exec("UPDATE ScoutEvals SET CurrentTradeValue = 55 WHERE PlayerID BETWEEN 300 AND 345 AND "
                  "PlayerID % 4 = 0");
         },
         "100:2 101:2 102:1 103:2 104:2 105:2 106:2 107:2 108:2 109:2 110:2 111:2 112:2 113:2 114:2 115:2 "
             "116:-2 117:-2 118:1 119:1 120:1 121:1 122:2 123:2 124:2 125:2 126:2 127:2 128:2 129:2 130:2 "
             "131:2 132:1 133:1 134:1 135:-3 136:-3 137:-3 138:-3 139:-2 140:-2 141:-2 142:-3 143:-3 144:-2 "
             "145:-2 146:1 147:1 148:-3 149:-3 300:-3 301:-3 302:-3 303:-2 304:-2 305:-3 306:-2 307:-3 308:-3 "
             "309:-2 310:-2 311:1 312:-2 313:1 314:1 315:-3 316:1 317:-3 318:-2 319:-3 320:-3 321:-3 322:-3 "
             "323:-3 324:-3 325:-2 326:-2 327:1 328:-2 329:-2 330:-3 331:1 332:-2 333:-2 334:-3 335:-3 336:-3 "
             "337:-3 338:-2 339:1 340:-3 341:-3 342:-3 343:-2 344:-2 345:-3 "},
        {"repaired", [this] {
             exec("UPDATE Player SET Disabled = 1 WHERE PrimaryPos = 1 AND PlayerID BETWEEN 100 AND 149");
             corvane::roster::rosterServices().maintainRoster = [this](std::int32_t team, bool) {
                 // The manager sees the levels of the assignment so far.
                 EXPECT_EQ(num("SELECT COUNT(*) FROM Player INNER JOIN TeamPlayer ON TeamPlayer.PlayerID = "
                               "Player.PlayerID WHERE TeamPlayer.TeamID = ? AND PlayLevel <> 0",
                               {team}),
                           0);
                 exec("UPDATE Player SET Disabled = 0 WHERE PlayerID BETWEEN 122 AND 134");
                 setPlayer(101, "PlayLevel = -3");
             };
         },
         "100:2 101:1 102:2 103:2 104:2 105:2 106:2 107:2 108:2 109:2 110:2 111:2 112:2 113:2 114:2 115:2 "
             "116:1 117:1 118:1 119:1 120:1 121:1 122:2 123:2 124:2 125:2 126:2 127:2 128:2 129:2 130:2 131:2 "
             "132:1 133:1 134:1 135:0 136:0 137:0 138:0 139:0 140:0 141:0 142:0 143:0 144:0 145:0 146:0 147:0 "
             "148:0 149:0 ", true},
    };
    const auto text = [this] {
        std::string out;
        for (const auto& [player, level] : levels(kTeam)) {
            out += std::to_string(player) + ":" + std::to_string(level) + " ";
        }
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        exec("CREATE TABLE LevelWrites (PlayerID LONG)");
        exec("CREATE TRIGGER CountLevelWrites AFTER UPDATE OF PlayLevel ON Player BEGIN INSERT INTO LevelWrites "
             "VALUES (NEW.PlayerID); END");
        c.setUp();
        for (const bool again : {false, true}) {
            const auto before = levels(kTeam);
            exec("DELETE FROM LevelWrites");
            promoted.clear();
            sentDown.clear();
            ASSERT_TRUE(CRosterAssigner(owner()).assignRoster(kTeam, 0));
            const auto after = levels(kTeam);
            if (!again) {
                EXPECT_EQ(text(), c.levels);
            }
            // Each row written is one the ledger moved or one whose level
            // changed; a repair is shown the levels as they stand then.
            if (again || !c.repairs) {
                auto rs = db().OpenRecordset("SELECT PlayerID FROM LevelWrites", dao::dbOpenSnapshot);
                for (; !rs->IsEOF(); rs->MoveNext()) {
                    const std::int32_t p = rs->getValue(0).toLong();
                    const bool ledger = std::find(promoted.begin(), promoted.end(), p) != promoted.end() ||
                                        std::find(sentDown.begin(), sentDown.end(), p) != sentDown.end();
                    EXPECT_TRUE(ledger || before.at(p) != after.at(p)) << p;
                }
            }
        }
    }
}

TEST_F(AssignerTest, MinorLevelsByQuotaThenAge) {
    struct Case {
        std::int32_t rosterSize, capacity;
    };
    for (const Case c : {Case{0, 0}, Case{35, 15}, Case{60, 15}, Case{70, 32}, Case{90, 40}, Case{100, 45}}) {
        setWorld("RosterSize", c.rosterSize);
        EXPECT_EQ(CRosterAssigner::getMinorLevelCapacity(), c.capacity) << c.rosterSize;
    }
    setWorld("RosterSize", 50);
    // Seven catchers in the minors, best and oldest first: two to AAA, two
    // to AA, two to A, the seventh by his age.
    exec("UPDATE Player SET PlayLevel = 2 WHERE PlayerID IN (SELECT PlayerID FROM TeamPlayer WHERE TeamID = ?)", {kTeam});
    for (std::int32_t i = 0; i < 7; ++i) {
        add({.id = 800 + i, .team = kTeam, .pos = 2, .level = 1, .tradeValue = 70 - i});
        setPlayer(800 + i, "Age = " + std::to_string(i == 6 ? 21 : 30));
    }
    add({.id = 810, .team = kTeam, .pos = 1, .level = 0, .pitcherClass = 4, .tradeValue = 99});
    setPlayer(810, "Age = 23");
    CRosterAssigner(owner()).autoAssignAllMinorLevels(kTeam);
    const std::vector<std::int32_t> expected{1, 1, -2, -2, -3, -3, -3};
    for (std::int32_t i = 0; i < 7; ++i) EXPECT_EQ(levelOf(800 + i), expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(levelOf(810), -2);  // no quota for class 4: by age
    EXPECT_TRUE(sentDown.empty());
}

// ---------------------------------------------------------------- cutter --

class CutterTest : public FrontOfficeTest {
protected:
    // A computer club of 40 healthy players with one likely release: an
    // outfielder of 24 in the last year of a contract, cheap, ranked 0,
    // with a better free agent outfielder available; all money free.
    void SetUp() override {
        FrontOfficeTest::SetUp();
        if (HasFatalFailure()) return;
        addClub(kTeam, 300, 18, 21);
        exec("UPDATE Player SET ContractYears = 5, ContractYearsRemaining = 5, Age = 30 WHERE PlayerID > 300");
        add({.id = 399, .team = kTeam, .pos = 7, .level = 1, .tradeValue = 1});
        setPlayer(399, "Age = 24, ContractYears = 3, ContractYearsRemaining = 1, SalaryPercentRank = 10");
        setEval(399, "PercentRank = 0, FuturePotential = 10");
        add({.id = 398, .team = 0, .pos = 8, .level = 0});
        exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, PercentRank) VALUES (398, ?, 50)", {kTeam});
        exec("UPDATE Team SET FranchisePoints = 1000 WHERE TeamID = ?", {kTeam});
        setWorld("Finances", -1);
        auto& s = corvane::roster::rosterServices();
        s.freeMoney = [](std::int32_t) { return 1000.0; };
        s.releasePlayer = [this](std::int32_t team, std::int32_t player) {
            released.push_back(player);
            exec("DELETE FROM TeamPlayer WHERE PlayerID = ? AND TeamID = ?", {player, team});
        };
    }
    std::int32_t seasonEnd() {
        released.clear();
        CPlayerCutter cutter;
        cutter.releaseSurplusPlayers(2005, nullptr, 0, false, 0, 0);
        for (const auto& e : cutter.entries()) {
            if (e.teamID == kTeam) allowed = e.allowed;
        }
        return static_cast<std::int32_t>(released.size());
    }
    std::vector<std::int32_t> released;
    std::int32_t allowed = -1;
};

TEST_F(CutterTest, ReleaseCountsFollowTheRule) {
    for (int i = 0; i < 7; ++i) exec("INSERT INTO ContractObligations (TeamID) VALUES (?)", {kTeam});
    for (int i = 0; i < 20; ++i) EXPECT_LE(CPlayerCutter::getReleaseCount(kTeam, false), 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(CPlayerCutter::getReleaseCount(kTeam, true), 0);
    exec("DELETE FROM ContractObligations");
    for (int i = 0; i < 20; ++i) {
        const std::int32_t n = CPlayerCutter::getReleaseCount(kTeam, false);
        EXPECT_GE(n, 5);
        EXPECT_LE(n, 8);
    }
    // 40 healthy players at an organisation of 50 may release; 37 may not.
    EXPECT_EQ(seasonEnd(), 1);
    EXPECT_EQ(released, std::vector<std::int32_t>{399});
    EXPECT_GE(allowed, 5);
    EXPECT_LE(allowed, 8);
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (399, ?)", {kTeam});
    exec("DELETE FROM TeamPlayer WHERE PlayerID IN (301, 302, 303)");
    EXPECT_EQ(seasonEnd(), 0);
    EXPECT_EQ(allowed, 0);
    // Finances off halve the number.
    setWorld("Finances", 0);
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (301, ?)", {kTeam});
    seasonEnd();
    EXPECT_GE(allowed, 2);
    EXPECT_LE(allowed, 4);
    // A club with less than a quarter of its budget free is passed over.
    setWorld("Finances", -1);
    corvane::roster::rosterServices().freeMoney = [](std::int32_t) { return 240.0; };
    CPlayerCutter cutter;
    cutter.releaseSurplusPlayers(2005, nullptr, 0, false, 0, 0);
    for (const auto& e : cutter.entries()) EXPECT_NE(e.teamID, kTeam);
}

TEST_F(CutterTest, ProtectionsKeepTheLikelyRelease) {
    struct Case {
        const char* what;
        const char* player;
        const char* eval;
        bool hint;
    };
    const Case cases[] = {
        {"roster lock", nullptr, nullptr, true},
        {"potential 36 at 22", "Age = 22", "FuturePotential = 36", false},
        {"percent rank 80", nullptr, "PercentRank = 80", false},
        {"first contract year", "ContractYears = 1", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setPlayer(399, "Age = 24, ContractYears = 3");
        setEval(399, "PercentRank = 0, FuturePotential = 10");
        exec("DELETE FROM AIHints");
        exec("UPDATE ScoutEvals SET PercentRank = 90 WHERE PlayerID = 398");
        if (c.player) setPlayer(399, c.player);
        if (c.eval) setEval(399, c.eval);
        if (c.hint) hint(399, kTeam, 16);
        for (int run = 0; run < 10; ++run) EXPECT_EQ(seasonEnd(), 0);
    }
    // With none of them he goes every time.
    setPlayer(399, "Age = 24, ContractYears = 3");
    setEval(399, "PercentRank = 0, FuturePotential = 10");
    exec("DELETE FROM AIHints");
    EXPECT_EQ(seasonEnd(), 1);

    // Real players kept with their real clubs: one who is with his real club
    // next season stays; only both options together keep him.
    exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (399, ?)", {kTeam});
    std::vector<std::array<std::int32_t, 3>> asked;
    corvane::roster::rosterServices().isWithRealTeamNextYear = [&](std::int32_t player, std::int32_t team,
                                                                   std::int32_t year) {
        asked.push_back({player, team, year});
        return player == 399;
    };
    const std::int32_t year = corvane::roster::detail::worldLong(corvane::core::winCurrentYear);
    for (const auto& [real, affinity, kept] : {std::tuple{-1, -1, true}, {-1, 0, false}, {0, -1, false}}) {
        SCOPED_TRACE(std::to_string(real) + " " + std::to_string(affinity));
        setWorld("RealPlayers", real);
        setWorld("PlayerAffinity", affinity);
        asked.clear();
        EXPECT_EQ(seasonEnd(), kept ? 0 : 1);
        if (kept) {
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.front(), (std::array<std::int32_t, 3>{399, kTeam, year + 1}));
        } else {
            EXPECT_TRUE(asked.empty());
            exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (399, ?)", {kTeam});
        }
    }
    corvane::roster::rosterServices().isWithRealTeamNextYear = nullptr;
}

TEST_F(CutterTest, TheOneClubCutAndTheSuggestion) {
    // The organisation's 21 pitchers outnumber the era's; group 1 takes the
    // lowest-valued pitcher, group 2 the outfielder.
    setEval(339, "CurrentTradeValue = 2");
    const std::int32_t suggested = CPlayerCutter().releaseSurplusPlayers(2005, nullptr, kTeam, true, 0, 0);
    EXPECT_EQ(suggested, 399);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(CPlayerCutter().releaseSurplusPlayers(2005, nullptr, kTeam, true, 0, 399), 339);
    CPlayerCutter().releaseSurplusPlayers(2005, nullptr, kTeam, false, 1, 0);
    EXPECT_EQ(released, std::vector<std::int32_t>{339});
    // A man the club received in a trade today stays: the first item of one
    // of today's sides names him. A side of another day, another club's
    // side, or one where he comes second protects nobody.
    const auto side = [&](const std::string& date, std::int32_t team, std::vector<std::int32_t> items) {
        exec("INSERT INTO Transactions (TransactionType, SourceTeamID, TargetTeamID, VariableDate) VALUES (17, ?, 6, ?)",
             {team, date});
        const corvane::Variant sequence = scalar("SELECT MAX(Sequence) FROM Transactions");
        for (const std::int32_t item : items) {
            exec("INSERT INTO TradeDetail (TransactionsID, TValue) VALUES (?, ?)", {sequence, item});
        }
    };
    const std::string today = todayIso();
    side("1999-01-01", kTeam, {399});
    side(today, 7, {399});
    side(today, kTeam, {301, 399});
    EXPECT_EQ(CPlayerCutter().releaseSurplusPlayers(2005, nullptr, kTeam, true, 0, 0), 399);
    side(today, kTeam, {399, 301});
    const std::int32_t next = CPlayerCutter().releaseSurplusPlayers(2005, nullptr, kTeam, true, 0, 0);
    EXPECT_NE(next, 399);
    EXPECT_NE(next, 0);
    // A human club is left alone unless a suggestion is asked.
    exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = ?", {kTeam});
    released.clear();
    CPlayerCutter().releaseSurplusPlayers(2005, nullptr, kTeam, false, 2, 0);
    EXPECT_TRUE(released.empty());
}

}  // namespace
}  // namespace corvane::frontoffice
