// The draft strategies' rankings, the owners' profile files and the round
// ranges of the salary-rank filter.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "money/draft_manager.h"
#include "money/draft_strategies.h"
#include "platform/dao/tests/dao_test_support.h"

namespace corvane::money {
namespace {

// Stores each word as four bytes, lowest byte first, whatever the byte order of the machine. A
// profile is the kind, the number of instructions, then three words for each instruction: first
// round, last round, strategy.
void writeProfile(const std::string& path, const std::vector<std::int32_t>& words) {
    std::ofstream out(path, std::ios::binary);
    for (const std::int32_t w : words) {
        // The shifts work on the unsigned form, so a negative strategy is written as its two's
        // complement pattern: -1 becomes four bytes of 0xff.
        const auto u = static_cast<std::uint32_t>(w);
        const char bytes[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                               static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
        out.write(bytes, 4);
    }
}

TEST(DraftStrategies, RankingsFiltersAndTextsByStrategy) {
    struct Case {
        std::int32_t strategy;
        const char* hitters;
        const char* filter;
        const char* pitchers;
        bool hasText;
    };
    // Strategies 5 and 9 change the pitcher ranking and the filter but leave the hitters at the
    // default, while 13 and 16 rank both groups their own way. 0 and 17 are the nearest values on
    // either side of the table.
    const Case cases[] = {
        {1, " CurrentTradeValue DESC", " (PrimaryPos = 1) ", " CurrentTradeValue DESC", true},
        {5, " CurrentTradeValue DESC", " (PitcherClass = 1)", " (CurrentTradeValue +  (Scoutevals.control * 8)) DESC",
         true},
        {9, " CurrentTradeValue DESC", " (PitcherClass IN (2, 3))",
         " (CurrentTradeValue +  (Scoutevals.stuff * 8)) DESC", true},
        {12, " CurrentTradeValue DESC", " (PrimaryPos = 1) ", " PitcherDraftRating DESC", true},
        {13, " HitterDraftRatingYouth DESC", " (PrimaryPos = 1) ", " PitcherDraftRatingYouth DESC", true},
        {16, " ((Age * 25) + CurrentTradeValue) DESC", " (PrimaryPos = 1) ", " ((Age * 40) + CurrentTradeValue) DESC",
         true},
        // Outside the table: the default rankings and no text.
        {0, " CurrentTradeValue DESC", " (PrimaryPos = 1) ", " PitcherDraftRating DESC", false},
        {17, " CurrentTradeValue DESC", " (PrimaryPos = 1) ", " PitcherDraftRating DESC", false},
    };
    for (const Case& c : cases) {
        std::string filter;
        EXPECT_EQ(getHitterDraftOrderBy(c.strategy), c.hitters) << c.strategy;
        // This call has to come before the check of filter below, because it is what fills it in.
        EXPECT_EQ(getPitcherDraftOrderBy(filter, c.strategy), c.pitchers) << c.strategy;
        EXPECT_EQ(filter, c.filter) << c.strategy;
        EXPECT_EQ(getDraftStrategyText(c.strategy).empty(), !c.hasText) << c.strategy;
    }
    EXPECT_EQ(getDraftStrategyText(13), "Favor Youth and potential (Look for Future Prospects)");
}

TEST(DraftStrategies, ProfileFilesSetTheStrategyOfTheirRounds) {
    EXPECT_EQ(getDraftProfileFileName(7, pdt_Initial), "profile_7.pi");
    EXPECT_EQ(getDraftProfileFileName(7, pdt_Ammy), "profile_7.pa");
    EXPECT_EQ(getDraftProfileFileName(7, 3), "");

    dao::testing::TempDir dir;
    DraftStrategies strategies;
    EXPECT_FALSE(loadDraftProfileFile(dir.file("none.pi"), 4, strategies));

    // One instruction for rounds 1 to 50: a file of 20 bytes.
    writeProfile(dir.file("one.pi"), {1, 1, 1, 50, 13});
    ASSERT_TRUE(loadDraftProfileFile(dir.file("one.pi"), 4, strategies));
    // Each round of the range gets its own entry under (team, round), so 1 to 50 makes 50 entries,
    // both ends included.
    EXPECT_EQ(strategies.size(), 50u);
    EXPECT_EQ(strategies.at({4, 1}), 13);
    EXPECT_EQ(strategies.at({4, 50}), 13);

    // Later instructions overwrite earlier ones; a backward range sets nothing.
    writeProfile(dir.file("two.pi"), {1, 3, 1, 20, 2, 10, 30, 11, 40, 35, 5});
    strategies.clear();
    // The file holds kind 1 and three instructions: rounds 1 to 20 with 2, 10 to 30 with 11, and
    // 40 to 35 with 5. Round 9 lies only in the first; round 10 lies in two, and the second of
    // them wins.
    ASSERT_TRUE(loadDraftProfileFile(dir.file("two.pi"), 9, strategies));
    EXPECT_EQ(strategies.at({9, 9}), 2);
    EXPECT_EQ(strategies.at({9, 10}), 11);
    EXPECT_EQ(strategies.at({9, 30}), 11);
    EXPECT_EQ(strategies.count({9, 35}), 0u);

    // No instructions: read, nothing set.
    writeProfile(dir.file("empty.pi"), {1, 0});
    // Cleared first, so that the empty map checked below can only mean that this file added
    // nothing.
    strategies.clear();
    EXPECT_TRUE(loadDraftProfileFile(dir.file("empty.pi"), 9, strategies));
    EXPECT_TRUE(strategies.empty());
}

// A strategy outside the table would leave the draft no kind of player to
// take: the whole profile is refused, saying which instruction holds it, and
// nothing of it is kept.
TEST(DraftStrategies, AProfileWithAStrategyOutsideTheTableIsRefusedWhole) {
    dao::testing::TempDir dir;
    // 0 and 17 border the valid range 1..16; -1 and 9999 lie further out on each side.
    for (const std::int32_t bad : {0, -1, 17, 9999}) {
        SCOPED_TRACE(bad);
        writeProfile(dir.file("bad.pi"), {1, 2, 1, 10, 5, 11, 50, bad});
        // The first instruction of the file is valid and covers round 1 with strategy 5. The entry
        // already there for club 3 would therefore change if instructions were applied before all
        // of them had been checked.
        DraftStrategies strategies{{{3, 1}, dp_Youth}};
        std::string problem;
        EXPECT_FALSE(loadDraftProfileFile(dir.file("bad.pi"), 3, strategies, &problem));
        EXPECT_EQ(problem, "instruction 2 has the strategy " + std::to_string(bad) + ", which is none.");
        EXPECT_EQ(strategies, (DraftStrategies{{{3, 1}, dp_Youth}}));
    }
}

TEST(FiscalDraftLimits, RoundRanges) {
    // Pairs of a round and its expected range, chosen around the edges: 7 is still in range 1 and
    // 8 opens range 2, 46 ends range 8 and 47 opens range 9. Round 100 is the last with a range; 0
    // and 101 give 0.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 1},  {7, 1},  {8, 2},   {12, 2},  {13, 3}, {24, 4},
                                                           {30, 5}, {34, 6}, {35, 7},  {46, 8},  {47, 9}, {100, 9},
                                                           {101, 0}, {0, 0}};
    for (const auto& [round, range] : cases) EXPECT_EQ(CDraftManager::getRoundRange(round), range) << round;
}

}  // namespace
}  // namespace corvane::money
