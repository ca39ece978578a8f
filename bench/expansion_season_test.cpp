// A league of 18 clubs grown by two through the expansion dialog's own
// commands (one club in a region of its own), then the program's unattended
// play from the expansion draft through the whole season that follows: the
// run ends on its own, every club's roster is valid at every day's end, and
// the new clubs have their starters and play their whole schedule.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/association.h"
#include "core/globals.h"
#include "core/message_service.h"
#include "core/world_info.h"
#include "creation/league_generator.h"
#include "creation/league_structure.h"
#include "dynasty_run.h"
#include "headless_season.h"
#include "maintenance/expansion/expansion.h"
#include "platform/dao/dao.h"
#include "platform/dao/dao_test_support.h"
#include "season_rosters.h"
#include "ui/expansion/expansion_dialogs.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kGames = 20;  // games of each club's schedule
constexpr std::int32_t kYear = 2019;

long long one(dao::Database& db, const std::string& sql) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly);
    return rs->IsEOF() || rs->getValue(0).isNull() ? 0 : rs->getValue(0).toInt64();
}

TEST(ExpansionSeason, TwoNewClubsPlayTheWholeNextSeasonUnattended) {
    dao::testing::TempDir home;
    const std::string folder = home.file("home");
    ASSERT_TRUE(startHeadlessProgram(CORVANE_TEST_APP_DIR, folder, 5));
    buildSeasonAssociation(kYear, 5, std::nullopt, creation::ac_18Teams_2Leagues_1Div, kGames);
    dealPoolToTeams();
    auto& db = *modGlobals::g().assocDb;
    // At the roster finalizing, a season behind it: where the expansion is offered.
    db.Execute("UPDATE World SET State = 7, YearsPlayed = 1");
    modGlobals::worldInfo().loadAssociationSettings(nullptr, false, 0);

    auto common = std::make_shared<core::CHeadlessCommon>();
    modGlobals::g().messageService = common;
    ui::frmExpansionOptions dialog;
    // The home page's own writes with it: the year and the move to the draft.
    dialog.inSameWrite = [&db] {
        db.Execute("INSERT INTO ExpansionYears (ExpansionYear) VALUES (?)",
                   {modGlobals::worldInfo().getLong(core::winCurrentYear)});
        modGlobals::worldInfo().setAssociationState(3, nullptr);
    };
    dialog.prepare();
    // The smallest structure offered: two clubs more.
    const auto offered = dialog.document()->getElementById("cmbConfiguration")->options();
    ASSERT_GT(offered.length(), 0u);
    ASSERT_EQ(modGlobals::countTeamsInConfiguration(offered.item(0)->attributeLong("value")), 20);
    dialog.chooseConfiguration(offered.item(0)->attributeLong("value"));
    maintenance::expansionChoice(1) = {"Comets", creation::CLeagueGenerator::kCustomRegion};
    maintenance::customRegion(1) = {"Harbor Point", 0};
    const auto free = static_cast<std::int32_t>(
        one(db, "SELECT MIN(RegionsID) FROM Regions WHERE RegionsID NOT IN (SELECT RegionID FROM Team)"));
    maintenance::expansionChoice(2) = {"Pilots", free};
    common->scriptAnswer(core::kConfirmYes);
    dialog.continueExpansion();
    ASSERT_FALSE(dialog.Cancelled());
    ASSERT_EQ(one(db, "SELECT COUNT(*) FROM Team"), 20);
    ASSERT_EQ(one(db, "SELECT State FROM World"), 3);
    modGlobals::closeAssociation();

    // The program goes on from the expansion draft, unattended, in a copy of
    // the home this process holds.
    const std::string played = home.file("played");
    copyHome(folder, played);
    DynastyOptions d;
    d.program = CORVANE_TEST_PROGRAM;
    d.app = CORVANE_TEST_APP_DIR;
    d.home = played;
    d.year = kYear;
    d.seed = 5;
    d.numGames = kGames;
    d.echo = false;
    d.resumes = true;
    DynastyRun run(d);
    const ProgramRun r = run.playThrough(1);
    ASSERT_EQ(r.status, 0) << (r.errors.empty() ? std::string() : r.errors.front());
    for (const std::string& club : r.invalidRosters) ADD_FAILURE() << club;

    auto file = dao::openDatabase(run.associationFile());
    EXPECT_EQ(integrityCheck(*file), "ok");
    EXPECT_EQ(one(*file, "SELECT COUNT(*) FROM Team"), 20);
    // Each new club has its starters and played its whole season.
    const std::string newClubs = "SELECT TeamID FROM Team WHERE TeamID > 18";
    EXPECT_EQ(one(*file, "SELECT COUNT(DISTINCT TeamID) FROM PitchingStaffRoles WHERE Role = 1 AND PlayLevel = 2 AND "
                         "TeamID IN (" + newClubs + ")"),
              2);
    EXPECT_EQ(one(*file, "SELECT COUNT(*) FROM Games WHERE GameType = 0 AND Completed = False"), 0);
    for (const std::string& failure : seasonResultsFailures(*file, kGames)) ADD_FAILURE() << failure;
    EXPECT_EQ(one(*file, "SELECT COUNT(*) FROM Team WHERE TeamID > 18 AND Wins + Losses = " + std::to_string(kGames)),
              2);
    file->Close();
}

}  // namespace
}  // namespace corvane::bench
