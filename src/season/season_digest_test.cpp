// Every row a run of games leaves in the association, folded into one
// digest: the games played by the auto-player with every post-game writer,
// from the engine's draws to the box scores, the totals, the condition of
// the players and the stored play-by-play. Speed work on the game's path
// must write the same rows from the same draws; any change in what the
// games compute or write changes the digest.
// The values are those of the shipped engine settings and the association
// template: a change of the settings or a table added to the template moves
// them, and they are recorded anew with it.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/random2.h"
#include "platform/dao/tests/digest_test_support.h"
#include "season/tests/auto_play_test_support.h"

namespace corvane::sim {
namespace {

class SeasonDigestTest : public testing::ScheduleTest {
protected:
    // Every table of the association and the random source afterwards.
    std::uint64_t associationDigest() {
        dao::testing::Digest d;
        d.addTables(db());
        d.add(std::int64_t{core::randomSource().randomInt(1, 1000000000)});
        return d.value();
    }

    std::uint64_t playMonth(bool fast) {
        constexpr std::int32_t kGames = 30;
        replaceSchedule(kGames, 6);
        core::simulation().fastSimulationMode = fast;
        core::process().commandLine = fast ? "/FAST" : "";
        core::settings().userOptions.save_all_logs = kSaveAll;
        core::randomSource().seed(20050612);
        auto sink = std::make_shared<testing::RecordingSink>();
        autoPlay(sink, auto_PlayRestOfSeason);
        EXPECT_EQ(sink->gamesPlayed.size(), static_cast<std::size_t>(kGames));
        return associationDigest();
    }
};

// A month of games of the fixture's clubs; fast: the fast switch (no
// play-by-play stored, the World row not re-read after writes).
TEST_F(SeasonDigestTest, AMonthOfGamesWritesTheSameRows) {
    EXPECT_EQ(playMonth(false), 11186081379349095234u);
}

TEST_F(SeasonDigestTest, AMonthOfFastGamesWritesTheSameRows) {
    EXPECT_EQ(playMonth(true), 2656603395746177329u);
}

}  // namespace
}  // namespace corvane::sim
