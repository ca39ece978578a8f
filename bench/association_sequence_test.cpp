// One association after another in one process: the second one's games come
// out as they do in a program that never opened the first, whether it is
// opened in the same context as the first or each in a context of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/association.h"
#include "core/date.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "platform/dao/tests/dao_test_support.h"
#include "platform/dao/tests/digest_test_support.h"
#include "platform/os/process.h"
#include "season_rosters.h"
#include "season/league_calendar.h"
#include "sim/results/books_support.h"

namespace corvane::bench {
namespace {

constexpr std::int32_t kYear = 2019;
constexpr std::int32_t kStartSeed = 11;
constexpr std::int32_t kSeedA = 3;
constexpr std::int32_t kSeedB = 5;
constexpr std::int32_t kDaysPlayed = 7;

using Books = std::map<std::string, std::uint64_t>;

// The books of the open association, part by part: every box score with
// its lines, the players' and the teams' totals, every other table but the
// World row (its id is drawn by the system), and the next draw of the random
// source (the same number of draws were taken).
Books booksOfOpenAssociation() {
    dao::Database& db = *core::session().assocDb;
    Books books;
    const std::vector<std::string> boxScores{"BoxMaster", "BoxHittingDetail", "BoxPitchingDetail", "BoxMiscEvents"};
    dao::testing::Digest box;
    box.addTables(db, boxScores);
    books["box scores"] = box.value();
    std::vector<std::string> others;
    for (const std::string& table : db.tableNames()) {
        if (table != "World" && std::find(boxScores.begin(), boxScores.end(), table) == boxScores.end()) {
            others.push_back(table);
        }
    }
    dao::testing::Digest rest;
    rest.addTables(db, others);
    books["other tables"] = rest.value();
    dao::testing::Digest players;
    for (const char* table : {"Player", "CareerTotals", "CareerTotalsByTeam"}) {
        for (const auto& [id, line] : sim::books::totals(db, table)) {
            players.add(std::int64_t{id});
            for (const auto& [column, value] : line) players.add(value);
        }
    }
    books["player totals"] = players.value();
    dao::testing::Digest teams;
    for (const auto& row : sim::books::rows(db, "SELECT TeamID, Wins, Losses, RunsFrom, RunsAgainst FROM Team "
                                                "ORDER BY TeamID")) {
        for (const std::int64_t v : row) teams.add(v);
    }
    books["team totals"] = teams.value();
    dao::testing::Digest draw;
    draw.add(std::int64_t{core::randomSource().randomInt(1, 1000000000)});
    books["random source"] = draw.value();
    books["games played"] = static_cast<std::uint64_t>(
        sim::books::rows(db, "SELECT COUNT(*) FROM Games WHERE Completed <> 0").at(0).at(0));
    return books;
}

// The program as the benchmarks run it, the roster stand-ins wired in from
// the start.
bool startProgram(const std::string& home) {
    if (!startHeadlessProgram(CORVANE_TEST_APP_DIR, home, kStartSeed)) return false;
    return true;
}

// A new association of the seed, its rosters drafted, and its first week played.
void createAndPlayAWeek(std::int32_t seed) {
    buildSeasonAssociation(kYear, seed);
    ASSERT_EQ(dealPoolToTeams().teams, 30);
    auto rs = core::session().assocDb->OpenRecordset(
        "SELECT GameMonth, GameDay FROM Games WHERE GameType = 0 ORDER BY GameMonth, GameDay LIMIT 1",
        dao::dbOpenSnapshot, 0);
    ASSERT_FALSE(rs->IsEOF());
    const core::Date last = core::addDays(core::Date{kYear, rs->getValue(0).toLong(), rs->getValue(1).toLong()},
                                                kDaysPlayed - 1);
    rs->Close();
    EXPECT_GT(playRegularSeason(last.month, last.day).gamesPlayed, 0);
}

std::string text(const Books& books) {
    std::ostringstream out;
    for (const auto& [part, value] : books) out << part << ' ' << value << '\n';
    return out.str();
}

Books parse(const std::string& file) {
    Books books;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        const auto space = line.rfind(' ');
        books[line.substr(0, space)] = std::stoull(line.substr(space + 1));
    }
    return books;
}

TEST(AssociationSequence, TheSecondAssociationPlaysAsInAProgramThatNeverOpenedTheFirst) {
    dao::testing::TempDir dir;
    // B alone: a child forked before this process starts the program, so it
    // has the state of a fresh program. It runs beside the sequence below.
    const std::string aloneFile = dir.file("alone.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 1;
        try {
            if (startProgram(dir.file("alone"))) {
                createAndPlayAWeek(kSeedB);
                std::ofstream(aloneFile) << text(booksOfOpenAssociation());
                code = ::testing::Test::HasFailure() ? 1 : 0;
            }
        } catch (...) {
        }
        ::_exit(code);
    }

    // A, closed, then B, under the same name, in this process.
    ASSERT_TRUE(startProgram(dir.file("sequence")));
    createAndPlayAWeek(kSeedA);
    const Books booksA = booksOfOpenAssociation();
    core::closeAssociation();
    createAndPlayAWeek(kSeedB);
    const Books afterA = booksOfOpenAssociation();

    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the fresh program's run failed";
    const Books alone = parse(aloneFile);
    ASSERT_EQ(alone.size(), afterA.size());
    for (const auto& [part, value] : alone) EXPECT_EQ(afterA.at(part), value) << part;
    // The two associations are not the same league.
    EXPECT_NE(booksA.at("box scores"), afterA.at("box scores"));
}

// A run alone, in a process of its own: this test program started again
// for the one test below, told by these two variables the seed and the file
// for its books.
constexpr const char* kAloneSeed = "CORVANE_ALONE_SEED";
constexpr const char* kAloneBooks = "CORVANE_ALONE_BOOKS";

TEST(AssociationSequence, OneAssociationAloneInAProcess) {
    const char* seed = std::getenv(kAloneSeed);
    const char* out = std::getenv(kAloneBooks);
    if (!seed || !out) GTEST_SKIP() << "run by EachAssociationInAContextOfItsOwnPlaysAsInAProcessOfItsOwn";
    const std::string home = std::string(out) + ".home";
    ASSERT_TRUE(startProgram(home));
    createAndPlayAWeek(std::stoi(seed));
    std::ofstream(out) << text(booksOfOpenAssociation());
}

TEST(AssociationSequence, EachAssociationInAContextOfItsOwnPlaysAsInAProcessOfItsOwn) {
    dao::testing::TempDir dir;
    const std::int32_t seeds[] = {kSeedA, kSeedB};
    // Each alone, in a process of its own, beside the runs here.
    std::vector<os::ChildProcess> alone;
    for (const std::int32_t seed : seeds) {
        ::setenv(kAloneSeed, std::to_string(seed).c_str(), 1);
        ::setenv(kAloneBooks, dir.file("alone" + std::to_string(seed) + ".txt").c_str(), 1);
        alone.push_back(os::ChildProcess::start("/proc/self/exe",
                                                {"--gtest_filter=AssociationSequence.OneAssociationAloneInAProcess"}));
    }
    ::unsetenv(kAloneSeed);
    ::unsetenv(kAloneBooks);

    // One after the other here, each in a context made for it and ended
    // after it, the program started anew in each.
    std::vector<Books> here;
    for (const std::int32_t seed : seeds) {
        core::OwnContext context;
        ASSERT_TRUE(startProgram(dir.file("here" + std::to_string(seed))));
        createAndPlayAWeek(seed);
        here.push_back(booksOfOpenAssociation());
        core::closeAssociation();
    }

    for (std::size_t i = 0; i < alone.size(); ++i) {
        ASSERT_EQ(alone[i].wait(), 0) << "the run of seed " << seeds[i] << " alone failed";
        const Books books = parse(dir.file("alone" + std::to_string(seeds[i]) + ".txt"));
        ASSERT_EQ(books.size(), here[i].size());
        for (const auto& [part, value] : books) EXPECT_EQ(here[i].at(part), value) << "seed " << seeds[i] << ": " << part;
    }
    // The two associations are not the same league.
    EXPECT_NE(here[0].at("box scores"), here[1].at("box scores"));
}

}  // namespace
}  // namespace corvane::bench
