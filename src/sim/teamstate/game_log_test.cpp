#include "sim/teamstate/game_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::sim {
namespace {

TEST(GameLog, LinesAndTrimming) {
    struct Case {
        std::vector<std::string> lines;
        std::string text;
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{"a", "b"}, "a<BR>b<BR>"},
        {{"   lead", "x  "}, "lead<BR>x  <BR>"},
    };
    for (const Case& c : cases) {
        CGameLog log;
        for (const std::string& line : c.lines) log.add(line);
        EXPECT_EQ(log.getText(), c.text);
        EXPECT_EQ(log.Count(), static_cast<std::int32_t>(c.lines.size()));
    }
}

TEST(GameLog, GrowsPastItsCapacityAndEmptiesOnReset) {
    CGameLog log;
    const std::string line(999, 'x');  // 1003 characters with the break
    std::string expected;
    for (int i = 0; i < 250; ++i) {
        log.add(line);
        expected += line + "<BR>";
    }
    EXPECT_EQ(log.getText(), expected);
    log.reset();
    EXPECT_EQ(log.getText(), "");
    log.add("next game");
    EXPECT_EQ(log.getText(), "next game<BR>");
    EXPECT_EQ(log.Count(), 251);
}

// A reused log holds only what was written since its reset, however much
// the game before wrote: nothing, a little, all but a few characters of the
// first size, exactly that size, or more.
TEST(GameLog, AResetLogHoldsOnlyTheNextGamesLines) {
    for (const std::size_t written : {0u, 5u, 99990u, 100000u, 100001u, 250000u}) {
        CGameLog log;
        if (written >= 4) log.add(std::string(written - 4, 'x'));  // with its break
        log.reset();
        log.add("next");
        EXPECT_EQ(log.getText(), "next<BR>") << written;
    }
}

}  // namespace
}  // namespace corvane::sim
