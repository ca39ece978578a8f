/*
 * Runs createPlayer against the fixture's association database, with a fake builder and a fake
 * editor standing in for the subsystems above the library. The fakes write rows such as the real
 * builder would and note their calls in one Seen object, which the test class declares ahead of
 * the services that hold a reference to it. The tests then check those notes, the rows left in the
 * database, or both. SetUp fixes the salary settings and the random seed; a test that needs other
 * settings changes them before it creates a player.
 */
#include "players/create_player.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/progress_info.h"
#include "core/random2.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/tests/records_fixture.h"

namespace corvane::players {
namespace {

// What the stand-ins for the association builder and the editor saw.
struct Seen {
    std::vector<GeneratePlayersArgs> generated;
    std::vector<std::int32_t> evaluated;
    // Both flags start at the opposite of what the test expects, so an evaluation that is not
    // called at all fails too.
    bool evaluationOfNewOnly = true;
    bool evaluationHadTeams = true;
    std::vector<std::pair<std::int32_t, std::int32_t>> edited;  // player, mode
    dao::Database* database = nullptr;
    int generatorsAlive = 0;
    // -1 tells an editor that was not opened from one opened after the generator had gone, which
    // would read 0.
    int generatorsAliveWhileEditing = -1;
};

// Adds the player row as the batch generator would (salary requests of an
// earlier pricing: 900 + years), two split lines, and one evaluation per
// scout when asked.
class FakeGenerator : public IPlayerBatchGenerator {
public:
    // The count goes up here and down in the destructor, so it shows whether a generator is alive
    // at a given moment.
    FakeGenerator(Seen& seen, dao::Database& db) : seen_(seen), db_(db) { ++seen_.generatorsAlive; }
    ~FakeGenerator() override { --seen_.generatorsAlive; }

    void generatePlayers(const GeneratePlayersArgs& args) override {
        seen_.generated.push_back(args);
        // The amounts 901 to 907 differ by column, so a column that createPlayer leaves alone can
        // be recognised afterwards.
        db_.Execute("INSERT INTO Player (FirstName, LastName, PrimaryPos, SalaryRequest1, SalaryRequest2, "
                    "SalaryRequest3, SalaryRequest4, SalaryRequest5, SalaryRequest6, SalaryRequest7) "
                    "VALUES ('Made', 'ByUser', ?, 901, 902, 903, 904, 905, 906, 907)",
                    {args.forcedPosition});
        auto rs = db_.OpenRecordset("SELECT MAX(PlayerID) FROM Player", dao::dbOpenSnapshot);
        const std::int32_t id = rs->getValue(0).toLong();
        // Gives the cancel path split lines to delete, besides the player row and the evaluations.
        for (int split = 1; split <= 2; ++split) {
            db_.Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA) VALUES (?, 1, ?, 600)", {id, split});
        }
    }
    void runScoutEvaluations(dao::Recordset* teams, core::IProgessInfo*, bool newPlayersOnly,
                             std::int32_t playerID) override {
        seen_.evaluated.push_back(playerID);
        seen_.evaluationOfNewOnly = newPlayersOnly;
        seen_.evaluationHadTeams = teams != nullptr;
        for (int scout : {1, 2}) {
            db_.Execute("INSERT INTO ScoutEvals (PlayerID, ScoutID) VALUES (?, ?)", {playerID, scout});
        }
    }

private:
    Seen& seen_;
    dao::Database& db_;
};

class FakeServices : public ICreateAPlayerServices {
public:
    explicit FakeServices(Seen& seen) : seen_(seen) {}
    std::unique_ptr<IPlayerBatchGenerator> makeLeagueGenerator(dao::Database& db) override {
        seen_.database = &db;
        return std::make_unique<FakeGenerator>(seen_, db);
    }
    bool editPlayer(std::int32_t playerID, std::int32_t mode) override {
        seen_.edited.push_back({playerID, mode});
        seen_.generatorsAliveWhileEditing = seen_.generatorsAlive;
        // True stands for an editor closed with Cancel, which makes createPlayer delete the rows
        // again.
        return cancel;
    }
    bool cancel = false;

private:
    Seen& seen_;
};

class CreateAPlayerTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function; without this check the
        // lines below would run on a fixture that is not ready.
        if (HasFatalFailure()) return;
        auto doc = std::make_shared<corvane::xml::Document>();
        ASSERT_TRUE(doc->loadString("<CORVANE><PLAYER_SALARY_MIN>150</PLAYER_SALARY_MIN></CORVANE>"));
        core::settings().engineSettings = std::move(doc);
        core::settings().maxYearDeal = 7;
        core::settings().pointsMultiplier = 1.5;
        // A fixed seed gives the same positions on each run, so the tolerance in the distribution
        // test cannot fail by chance.
        corvane::core::randomSource().seed(7);
    }

    std::int32_t count(const std::string& table, std::int32_t playerID) {
        return scalar("SELECT COUNT(*) FROM " + table + " WHERE PlayerID = ?", {playerID}).toLong();
    }

    Seen seen;
    FakeServices services{seen};
};

TEST_F(CreateAPlayerTest, MakesOnePlayerAndHandsHimOn) {
    CCreateAPlayer create(services);
    const std::int32_t id = create.createPlayer(true);
    ASSERT_EQ(seen.generated.size(), 1u);
    const auto& a = seen.generated[0];
    EXPECT_EQ(a.count, 1);
    EXPECT_EQ(a.ageDice, "7d4+12");
    EXPECT_EQ(a.scrubLevel, 0);
    EXPECT_FALSE(a.amateur);
    EXPECT_EQ(a.progress, nullptr);
    EXPECT_FALSE(a.forceVeteran);
    EXPECT_EQ(a.forcedPosition, 1);
    // The generator must work on the open association itself, since the new id is read back from
    // there.
    EXPECT_EQ(seen.database, core::session().assocDb.get());

    EXPECT_EQ(id, scalar("SELECT MAX(PlayerID) FROM Player").toLong());
    EXPECT_GT(id, 12);  // after the fixture's players
    EXPECT_EQ(seen.evaluated, std::vector<std::int32_t>{id});
    EXPECT_FALSE(seen.evaluationOfNewOnly);
    EXPECT_FALSE(seen.evaluationHadTeams);
    ASSERT_EQ(seen.edited.size(), 1u);
    EXPECT_EQ(seen.edited[0], std::make_pair(id, -1));
    // The generator lives until the editor has closed, then goes.
    EXPECT_EQ(seen.generatorsAliveWhileEditing, 1);
    EXPECT_EQ(seen.generatorsAlive, 0);
    EXPECT_EQ(count("Player", id), 1);
}

TEST_F(CreateAPlayerTest, HittersPlayEveryFieldPositionAlike) {
    CCreateAPlayer create(services);
    constexpr int kHitters = 800;
    std::map<std::int32_t, int> positions;
    for (int i = 0; i < kHitters; ++i) {
        create.createPlayer(false);
        ++positions[seen.generated.back().forcedPosition];
    }
    EXPECT_EQ(positions.count(1), 0u);
    // 800 hitters over 8 positions give 100 each; the standard deviation is about 9, so a margin
    // of 30 is more than three of them.
    for (int p = 2; p <= 9; ++p) EXPECT_NEAR(positions[p], kHitters / 8, 30) << p;
}

TEST_F(CreateAPlayerTest, AsksTheMinimumSalaryForEveryContractLength) {
    const struct {
        std::int32_t maxYearDeal;
        double multiplier;
        std::int32_t amount;
    } cases[] = {{5, 1.5, 225}, {7, 1, 150}, {3, 2.0001, 300}, {0, 1.5, 0}};
    // The minimum is 150: times 1.5 it is 225, and times 2.0001 it is 300.015, read back as 300. A
    // longest deal of 0 years must touch no column.
    for (const auto& c : cases) {
        core::settings().maxYearDeal = c.maxYearDeal;
        core::settings().pointsMultiplier = c.multiplier;
        const std::int32_t id = CCreateAPlayer(services).createPlayer(false);
        for (int n = 1; n <= 7; ++n) {
            // Columns past the longest deal keep the fake's amount: with at most 3 years, column 4
            // still holds 904.
            const std::int32_t expected = n <= c.maxYearDeal ? c.amount : 900 + n;
            EXPECT_EQ(scalar("SELECT SalaryRequest" + std::to_string(n) + " FROM Player WHERE PlayerID = ?", {id}).toLong(),
                      expected)
                << "years " << n << " of at most " << c.maxYearDeal;
        }
    }
}

TEST_F(CreateAPlayerTest, CancelledPlayerLeavesNoRows) {
    const std::int32_t kept = CCreateAPlayer(services).createPlayer(false);
    services.cancel = true;
    const std::int32_t gone = CCreateAPlayer(services).createPlayer(true);
    // The id comes back although the rows are gone; being the next after the kept player's, it
    // shows that a row was really added.
    EXPECT_EQ(gone, kept + 1);
    for (const char* table : {"Player", "SplitControlStats", "ScoutEvals"}) {
        EXPECT_EQ(count(table, gone), 0) << table;
        EXPECT_GT(count(table, kept), 0) << table;
    }
    // Player 1 comes from the fixture; his lines would vanish if the deletion were not limited to
    // the new id.
    EXPECT_GT(count("SplitControlStats", 1), 0) << "other players keep their lines";
    EXPECT_EQ(seen.evaluated.back(), gone);
}

TEST_F(CreateAPlayerTest, NeedsAnOpenAssociation) {
    core::closePersistentRecordsets();
    core::session().assocDb->Close();
    core::session().assocDb.reset();
    // The missing database is noticed before a generator is made, which is why nothing has been
    // generated.
    EXPECT_NE(corvane::test::errorOf([&] { CCreateAPlayer(services).createPlayer(true); }), 0);
    EXPECT_TRUE(seen.generated.empty());
}

}  // namespace
}  // namespace corvane::players
