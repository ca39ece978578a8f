/*
 * Compares whole sentences from formatTradeText with strings put together from the same records
 * lookups, so the tests pin wording, order and markup rather than the names themselves.
 */
#include "ui/widgets/trade_text.h"

#include <gtest/gtest.h>

#include <string>

#include "core/assoc_cache.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/tests/records_fixture.h"

namespace {

using namespace corvane;

// The base SetUp runs first, then the association cache is created, both before a test body looks
// up a name.
class TradeTextTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        core::createAssocCache();
    }
};

}  // namespace

// The list form links the receiving club and every player; the player
// window's form names the clubs and sets its own player in bold.
TEST_F(TradeTextTest, BothFormsOfATradesSentence) {
    // Club 4 gives players 1 and 8 to club 5 and gets player 11.
    const money::TradeSides sides{4, 5, {1, 8}, {11}};
    const auto link = [](std::int32_t p) { return records::buildLinkablePlayerName(p, "", false, false, false, 0, false); };
    EXPECT_EQ(ui::formatTradeText(1, sides, 0),
              "<SPAN style='font-weight:bold'>Traded </SPAN> " + link(1) + ", " + link(8) + " To " +
                  records::buildLinkableTeamName(5, "font-weight:bold;text-decoration:underline") + " For " + link(11));
    EXPECT_EQ(ui::formatTradeText(3, sides, 8),
              "<SPAN style='font-weight:bold'>Traded...</SPAN> " + records::team_getTeamNameByID(4) + " traded " +
                  link(1) + ", <SPAN style='font-weight:bold;'>" + records::player_getPlayerNameByID(8) + "</SPAN> To " +
                  records::team_getTeamNameByID(5) + " For " + link(11));
    // Two spaces precede "To": the head ends with one and the tail starts with another. Mode 2
    // takes the list form, like mode 1.
    EXPECT_EQ(ui::formatTradeText(2, {4, 5, {}, {11}}, 0),
              "<SPAN style='font-weight:bold'>Traded </SPAN>  To " +
                  records::buildLinkableTeamName(5, "font-weight:bold;text-decoration:underline") + " For " + link(11))
        << "a side without players keeps its text whole";
}
