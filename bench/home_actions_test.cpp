// The home page's season steps on created associations of 30 clubs: spring
// training of every rostered player (timed), the players aged once per
// season however often spring training is tried, and the player-pool check
// before the initial draft.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdint>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/association.h"
#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/world_info.h"
#include "cpu_time.h"
#include "headless_season.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "season_rosters.h"
#include "ui/home/assoc_checks.h"
#include "ui/home/save_template.h"
#include "ui/home/spring_training.h"

namespace corvane::bench {
namespace {

// Gives 0 both without a row and for a NULL value, such as a Sum over no rows, so a test cannot
// tell these from a real zero.
std::int64_t one(const std::string& sql) {
    auto rs = core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot, 0);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toInt64();
}
double real(const std::string& sql) {
    auto rs = core::session().assocDb->OpenRecordset(sql, dao::dbOpenSnapshot, 0);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toDouble();
}
// Reloads the world settings after the statement, because product code reads them through
// core::worldInfo() and would otherwise go on with the values from before an UPDATE World.
void exec(const std::string& sql) {
    core::session().assocDb->Execute(sql);
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
}

// One association is built for the whole suite, as building it is the costly part. Changes to its
// tables stay for the tests that follow, so a test sets the World columns it depends on itself.
class HomeSeasonSteps : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, home_.file("home"), 7));
        buildSeasonAssociation(2019, 7);
        dealPoolToTeams();
    }
    void SetUp() override {
        // A new message service for each test: shown() starts empty and no scripted answer is left
        // over from the test before.
        common_ = std::make_shared<ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = common_;
    }
    static inline dao::testing::TempDir home_;
    std::shared_ptr<ui::CHeadlessCommon> common_;
};

// Times the run in CPU seconds, then checks the written lines with queries that count offending
// rows, so 0 means that all pass. The pitchers' list of plate appearances is 3.5 times 11 to 20
// with halves going to the even number: 38.5 gives 38 and 45.5 gives 46.
TEST_F(HomeSeasonSteps, SpringTrainingGivesEveryRosteredPlayerHisLineWithProgressEveryTenthPlayer) {
    exec("UPDATE World SET State = 6, SpringTraining = True");
    std::vector<std::string> progress;
    const double start = corvane::bench::processCpuSeconds();
    ASSERT_TRUE(ui::runSpringTraining([&](const std::string& text) { progress.push_back(text); }));
    const double seconds = corvane::bench::processCpuSeconds() - start;
    const std::int64_t rostered = one("SELECT COUNT(*) FROM RostersAndSalsByTeam");
    std::cout << "{\"spring_training_seconds\":" << seconds << ",\"players\":" << rostered << "}" << std::endl;

    // Guards the checks below: with an empty table the counts of offending rows would be 0 as
    // well, and progress[0] would not exist.
    ASSERT_GT(rostered, 30 * 25);
    EXPECT_EQ(one("SELECT COUNT(*) FROM SpringTrainingResults"), rostered);
    // Integer division: 1,234 players give 123 messages, and the last four players bring none.
    ASSERT_EQ(static_cast<std::int64_t>(progress.size()), rostered / 10);
    // The first message comes after ten players, and 10 of N is 1000 / N percent: with 1,000
    // players it reads 1%.
    EXPECT_EQ(progress[0], "Please Wait - Simulating Spring Training.  " +
                               std::to_string(whole(1000.0 / static_cast<double>(rostered))) + "% Complete...");
    // Batters 50 to 69 plate appearances, pitchers 3.5 times 11 to 20; the
    // counts add up; the average is hits over at-bats times 1000.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SpringTrainingResults s INNER JOIN Player p ON p.PlayerID = s.PlayerID "
                  "WHERE (p.PrimaryPos <> 1 AND (s.PA < 50 OR s.PA > 69 OR s.era IS NOT NULL OR s.iP IS NOT NULL)) "
                  "OR (p.PrimaryPos = 1 AND s.PA NOT IN (38, 42, 46, 49, 52, 56, 60, 63, 66, 70))"),
              0);
    // At-bats are PA less BB here: 15 hits in 55 plate appearances with 5 walks make 1000 * 15 /
    // 50 = 300. The IIf expects an average of 0 for a player without hits.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SpringTrainingResults WHERE h < Doubles + Triples + hr OR "
                  "h + BB + K > PA OR Abs(bavg - IIf(h > 0, 1000.0 * h / (PA - BB), 0)) > 0.06"),
              0);
    // Innings follow from plate appearances: 55 of them make 55 / 2.75 = 20 innings.
    EXPECT_EQ(one("SELECT COUNT(*) FROM SpringTrainingResults WHERE era IS NOT NULL AND (era < 51 OR era > 875 OR "
                  "Abs(iP - PA / 2.75) > 0.0001)"),
              0);
    // Plausible spring lines: the league hits about .250 in them.
    const double average = real("SELECT 1.0 * Sum(h) / Sum(PA - BB) FROM SpringTrainingResults");
    EXPECT_GT(average, 0.180);
    EXPECT_LT(average, 0.330);
    EXPECT_LT(seconds, 2.0);
}

TEST_F(HomeSeasonSteps, ARefusedSpringTrainingDoesNotAgeThePlayersTwice) {
    exec("UPDATE World SET State = 6, SpringTraining = True, YearsPlayed = 1");
    // Serves as a fingerprint of all ratings. The differing weights make it unlikely that a gain
    // in one column hides a loss in another.
    const std::string ratings = "SELECT Sum(Hits * 3 + Doubles * 5 + hr * 7 + K * 11 + BB * 13) FROM SplitControlStats";
    const double before = real(ratings);
    // Nobody on a major-league roster: spring training is refused.
    exec("UPDATE Player SET PlayLevel = 1 WHERE PlayLevel = 2");
    EXPECT_FALSE(ui::startSpring(nullptr, {}));
    const double aged = real(ratings);
    // Ageing happens before the refusal, so the ratings have changed although startSpring returned
    // false.
    EXPECT_NE(aged, before);
    EXPECT_EQ(ui::agedSeason(), 2019);
    EXPECT_FALSE(ui::startSpring(nullptr, {}));
    // The second try must leave the sum exactly as it was; agedSeason() already names 2019, the
    // season the association was built for.
    EXPECT_EQ(real(ratings), aged);
    EXPECT_EQ(one("SELECT COUNT(*) FROM SpringTrainingResults"), 0);
    ASSERT_FALSE(common_->shown().empty());
    EXPECT_EQ(common_->shown().back().prompt, ui::kNoMajorLeaguePlayers);
}

// Brings the pool to exactly the required size, then 300 below it, and answers the question first
// with No and then with Yes.
TEST_F(HomeSeasonSteps, ThePoolCheckFillsAShortPoolToItsSizeOnlyWhenTheUserAgrees) {
    exec("UPDATE World SET State = 1, RosterSize = 25");
    // 1.4 times 25 roster places times 30 clubs is 1,050 players.
    const std::int64_t required = whole(1.4 * 25 * 30);
    EXPECT_EQ(ui::requiredPoolSize(), required);
    // Exactly as many as required: no question.
    const std::int64_t active = one("SELECT COUNT(*) FROM Player WHERE Retired = False");
    ASSERT_GT(active, required);
    // Retires only the surplus: 1,500 active players would lose 450 and leave 1,050.
    exec("UPDATE Player SET Retired = True WHERE PlayerID IN (SELECT TOP " + std::to_string(active - required) +
         " PlayerID FROM Player WHERE Retired = False ORDER BY PlayerID DESC)");
    ASSERT_EQ(one("SELECT COUNT(*) FROM Player WHERE Retired = False"), required);
    EXPECT_TRUE(ui::ensurePlayerPool());
    EXPECT_TRUE(common_->shown().empty());

    // Short: No keeps the pool, Yes fills it as a first pool is made (the
    // generator's batches for the pool's size, whatever is there already).
    exec("UPDATE Player SET Retired = True WHERE PlayerID IN (SELECT TOP 300 PlayerID FROM Player WHERE Retired = "
         "False ORDER BY PlayerID DESC)");
    common_->scriptAnswer(core::kConfirmNo);
    EXPECT_FALSE(ui::ensurePlayerPool());
    EXPECT_EQ(one("SELECT COUNT(*) FROM Player WHERE Retired = False"), required - 300);
    common_->scriptAnswer(core::kConfirmYes);
    EXPECT_TRUE(ui::ensurePlayerPool());
    // At least, not exactly, the required number, because the generator adds its full batches to
    // the players already there.
    EXPECT_GE(one("SELECT COUNT(*) FROM Player WHERE Retired = False"), required);
    EXPECT_EQ(common_->shown().front().prompt, ui::kPoolWarning);
    // The new players are rated like the others.
    EXPECT_EQ(one("SELECT COUNT(*) FROM Player p WHERE Retired = False AND NOT EXISTS (SELECT * FROM "
                  "SplitControlStats s WHERE s.PlayerID = p.PlayerID)"),
              0);
}

TEST_F(HomeSeasonSteps, ATemplateCopyThatFailsLeavesTheAssociationOpenAndItsFileAsItWas) {
    namespace fs = std::filesystem;
    // A reference to the live session, so the checks after the failed copy see its current state.
    auto& G = core::session();
    const std::string file = G.currentAssociationFile;
    auto bytes = [](const fs::path& f) {
        std::ifstream in(f, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // The file as a closed association leaves it.
    core::closeAssociation();
    ASSERT_TRUE(core::openAssociation(file, false, 0, false));
    // Taken after the close and reopening, so that the later comparison shows only what
    // saveAsTemplate did to the file.
    const std::string before = bytes(file);
    const std::int64_t players = one("SELECT COUNT(*) FROM Player");
    // Leaves a partial file behind before it throws, so the test covers the removal of the half
    // copy as well as the error itself.
    ui::templateCopyHook() = [](const fs::path&, const fs::path& to) {
        std::ofstream(to) << "half";
        throw std::runtime_error("No space left on device");
    };
    common_->scriptAnswer(core::kConfirmYes);
    EXPECT_FALSE(ui::saveAsTemplate());
    // The hook outlives the test, so it is cleared before the first assertion that could end the
    // test early.
    ui::templateCopyHook() = nullptr;
    ASSERT_TRUE(G.assocDb);
    EXPECT_EQ(G.currentAssociationFile, file);
    EXPECT_EQ(one("SELECT COUNT(*) FROM Player"), players);
    EXPECT_EQ(bytes(file), before);
    // Neither the half copy nor a template is left.
    EXPECT_FALSE(fs::exists(ui::userTemplateFolder() / fs::path(file).filename()));
    // fs::is_empty throws for a missing path, so the folder itself has to exist.
    EXPECT_TRUE(fs::is_empty(ui::userTemplateFolder()));
    ASSERT_FALSE(common_->shown().empty());
    // The text of the exception must reach the user within the last message shown.
    EXPECT_NE(common_->shown().back().prompt.find("No space left on device"), std::string::npos);
}

}  // namespace
}  // namespace corvane::bench
