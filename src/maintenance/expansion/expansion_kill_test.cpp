// A stop by SIGKILL in the middle of an expansion (after its second new
// club) leaves the association as its last commit had it: the expansion
// is one write, so no half-made club, realignment or schedule survives.
#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "core/association.h"
#include "core/app_context.h"
#include "creation/tests/creation_fixture.h"
#include "maintenance/expansion/expansion.h"
#include "platform/dao/dao.h"

namespace {

// The run's kill point, read once by the program: set before anything runs.
const bool kKillAt = [] { return ::setenv("CORVANE_KILL_AT", "expansion team added#2", 1) == 0; }();

using corvane::maintenance::CExpansion;
using corvane::maintenance::expansionChoice;
using namespace corvane::creation;
using namespace corvane::league;

class ExpansionKillTest : public corvane::creation::testing::CreationTest {};

TEST_F(ExpansionKillTest, AKillInsideTheExpansionLeavesTheLastCommittedAssociation) {
    ASSERT_TRUE(kKillAt);
    buildSandbox(ac_16Teams_2Leagues_2Div_4PerDiv, "Kill Test");
    const std::string file = corvane::core::session().currentAssociationFile;
    const std::int32_t games = count("SELECT COUNT(*) FROM Games");
    corvane::core::closeAssociation();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The dialog's write: the layout, then the engine.
        if (!corvane::core::openAssociation(file, false, 0, false)) ::_exit(2);
        for (int i = 1; i <= 4; ++i) expansionChoice(i) = {"Club" + std::to_string(i), 40 + i};
        auto& db = *corvane::core::session().assocDb;
        dao::Transaction write(db);
        db.Execute("DELETE FROM ExpansionParams");
        for (int team = 1; team <= 20; ++team)
            db.Execute("INSERT INTO ExpansionParams (TeamID, LeagueID, DivisionID, Sequence) VALUES (?, ?, ?, ?)",
                       {team, (team - 1) / 10 + 1, ((team - 1) / 5) % 2 + 1, (team - 1) % 5 + 1});
        CExpansion().init(ac_20Teams_2Leagues_2Div_5PerDiv, 20, true);
        write.commit();
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    ASSERT_TRUE(corvane::core::openAssociation(file, false, 0, false));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 16);
    EXPECT_EQ(count("SELECT NumTeams FROM World"), 16);
    EXPECT_EQ(count("SELECT Configuration FROM World"), ac_16Teams_2Leagues_2Div_4PerDiv);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ExpansionParams"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Division"), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games"), games);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MiscData WHERE UniqueKey = 'mdExpansionTeamCount'"), 0);
}

}  // namespace
