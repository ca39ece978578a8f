// A program killed while the auto-player plays a run: the association opens
// again, no game is half-recorded, the totals are the sum of the completed
// games' lines, and the next run plays every remaining game once.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "season/tests/auto_play_test_support.h"

namespace corvane::sim {
namespace {

using testing::GameBooks;
using testing::RecordingSink;

// Tells of every game whose play is over, before its writes are committed.
class ReportingSink : public RecordingSink {
public:
    std::function<void(std::int32_t gameID)> gameOver;
    void DetailedGameComplete(CTeamGameState& home, CTeamGameState& visitor) override {
        RecordingSink::DetailedGameComplete(home, visitor);
        gameOver(home.gameID());
    }
};

class AutoPlayKillTest : public testing::ScheduleTest {
protected:
    // One game a day from the fixture's date on.
    static constexpr std::int32_t kGames = 40;
    static constexpr int kReplyTimeoutMs = 20000;

    void SetUp() override {
        ScheduleTest::SetUp();
        if (HasFatalFailure()) return;
        replaceSchedule(kGames, 0);
        core::settings().userOptions.save_all_logs = kSaveAll;
    }

    // No database handle may cross the fork.
    void closeEverything() {
        auto& g = core::session();
        core::closeAssociation();
        g.outcomesWriter.reset();
        if (g.tablesDb) {
            g.tablesDb->Close();
            g.tablesDb.reset();
        }
    }
    // As at a start of the program: the association and the reference tables.
    void openEverything() {
        auto& g = core::session();
        g.assocDb = dao::openDatabase(assocPath_.string());
        core::openPersistentRecordsets();
        core::worldInfo().loadAssociationSettings(nullptr, false, 0);
        dao::OpenOptions ro;
        ro.readOnly = true;
        g.tablesDb = dao::openDatabase((std::filesystem::path(CORVANE_TEST_APP_DIR) / "tables.dat").string(), ro);
    }

    // The child: plays the rest of the season, telling the parent "S id"
    // when a game starts and "E id" when its play is over (before its writes
    // are committed).
    [[noreturn]] void playInChild(int out) {
        try {
            openEverything();
            const auto say = [out](char what, std::int32_t id) {
                const std::string line = std::string(1, what) + " " + std::to_string(id) + "\n";
                if (write(out, line.data(), line.size()) < 0) _exit(4);
            };
            autoPlayServices().gameTeamsReadyToPlay = [say](std::int32_t id) {
                say('S', id);
                return true;
            };
            auto sink = std::make_shared<ReportingSink>();
            sink->gameOver = [say](std::int32_t id) { say('E', id); };
            CAutoPlayer player;
            player.init(sink, 0);
            std::int32_t none = 0;
            player.autoPlay(nullptr, auto_PlayRestOfSeason, 12, 31, none);
        } catch (...) {
            _exit(3);
        }
        _exit(0);
    }

    // The child's lines: the games started and ended.
    struct Progress {
        std::vector<std::int32_t> started, ended;
        std::string pending;
        // Reads what has come; false at the end of the channel or after the time-out.
        bool read(int in) {
            pollfd p{in, POLLIN, 0};
            if (poll(&p, 1, kReplyTimeoutMs) <= 0) return false;
            char buffer[256];
            const ssize_t got = ::read(in, buffer, sizeof buffer);
            if (got <= 0) return false;
            pending.append(buffer, static_cast<std::size_t>(got));
            for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                (line[0] == 'S' ? started : ended).push_back(std::stoi(line.substr(2)));
            }
            return true;
        }
        bool hasEnded(std::int32_t id) const { return std::find(ended.begin(), ended.end(), id) != ended.end(); }
    };
};

TEST_F(AutoPlayKillTest, SigkillDuringARunLeavesOnlyWholeGames) {
    // A game takes some ten milliseconds here: the kills land from the start
    // of a game's play through its writes and the commit into the next day.
    constexpr int kDelaysMs[] = {0, 1, 2, 4, 6, 9, 13, 18};
    GameBooks books;
    std::int32_t killedInPlay = 0;
    for (const int delay : kDelaysMs) {
        SCOPED_TRACE("kill after " + std::to_string(delay) + " ms");
        closeEverything();
        int channel[2];
        ASSERT_EQ(pipe(channel), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(channel[0]);
            playInChild(channel[1]);
        }
        close(channel[1]);
        // The second game of the child's run, so that every round completes one.
        Progress progress;
        while (progress.started.size() < 2 && progress.read(channel[0])) {
        }
        const bool started = progress.started.size() >= 2;
        if (started) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // What the child wrote before it died.
        while (progress.read(channel[0])) {
        }
        close(channel[0]);
        ASSERT_TRUE(started) << "the child did not start its second game";
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << WEXITSTATUS(status);

        openEverything();
        EXPECT_EQ(scalar("PRAGMA integrity_check").toText(), "ok");
        const std::int32_t interrupted = progress.started.back();
        if (!progress.hasEnded(interrupted)) {
            ++killedInPlay;
            EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE GamesID = ? AND Completed", {interrupted}), 0);
        }
        books.expectUnplayedGamesUntouched();
        books.expectBalanced(true);
        if (HasFailure()) return;
    }
    EXPECT_GT(killedInPlay, 0) << "no kill landed before a game's end";
    EXPECT_GT(count("SELECT COUNT(*) FROM Games WHERE Completed = False"), 0);

    // The restart plays what is left, each game once.
    auto sink = std::make_shared<RecordingSink>();
    autoPlay(sink, auto_PlayRestOfSeason);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Games WHERE Completed = False"), 0);
    EXPECT_EQ(books.newGames().size(), static_cast<std::size_t>(kGames));
    books.expectBalanced(true);
}

}  // namespace
}  // namespace corvane::sim
