/*
 * Checks the exact HTML that CFastSimHandler writes. The opening line is tested once and then cut
 * off, so the other expectations hold just what the callbacks add. A table pairs callbacks with
 * their full texts, and a separate test covers queued remarks, whose fate depends on several calls
 * in a row.
 */
#include "sim/results/fast_sim_handler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sim/teamstate/tests/teamstate_fixture.h"

namespace corvane::sim {
namespace {

// The final break is the one appendLine adds, as the constructor passes only the DIV.
constexpr const char* kOpening = "<DIV style='font-family:arial;font-size:9pt'><BR>";

// The helper cuts by the length of kOpening without comparing it; that the log starts with it is
// shown by NoCallbackLeavesTheOpeningLine.
class FastSimHandlerTest : public corvane::test::TeamStateFixture {
protected:
    // What the writer adds after its opening line.
    static std::string written(const CFastSimHandler& h) { return h.getLogText().substr(std::string(kOpening).size()); }
};

TEST_F(FastSimHandlerTest, NoCallbackLeavesTheOpeningLine) {
    CFastSimHandler h;
    EXPECT_EQ(h.getLogText(), kOpening);
}

TEST_F(FastSimHandlerTest, CallbackTexts) {
    struct Case {
        const char* name;
        std::function<void(CFastSimHandler&)> call;
        std::string text;
    };
    // The out texts take the batter's name from announceAB, so their cases run this first and
    // expect its line before their own. Both summary flags are false, so no stat line is built for
    // player 2.
    const auto batter = [](CFastSimHandler& h) { h.announceAB("P", 1, "Bo Bat", 2, false, false); };
    const std::string ab = "<IMG style='position:relative;top:2px' src=\"images\\smallball.gif\">"
                           "<SPAN style='color:blue'>P Pitches to Bo Bat</SPAN><BR>";
    // The fly outs cover each branch: 310 feet shows a distance, 8 without one is a fly to center,
    // 4 a pop to second. The values 17 and 18 both have to land in inning 9, and 2 to 2 fixes the
    // order on a tie.
    const std::vector<Case> cases = {
        {"announce", batter, ab},
        {"fly with distance",
         [&](CFastSimHandler& h) { batter(h); h.FlyOut(9, 310, "deep", "9D"); },
         ab + "<SPAN class=o>Bo Bat Flew out to deep Right (Distance: 310)</SPAN><BR>"},
        {"fly to center, no distance",
         [&](CFastSimHandler& h) { batter(h); h.FlyOut(8, 0, "shallow", "8S"); },
         ab + "<SPAN class=o>Bo Bat Flew out to shallow Center</SPAN><BR>"},
        {"pop to second",
         [&](CFastSimHandler& h) { batter(h); h.FlyOut(4, 0, "", "4"); },
         ab + "<SPAN class=o>Bo Bat popped out to 2B</SPAN><BR>"},
        {"ground out", [&](CFastSimHandler& h) { batter(h); h.groundOut(6, 3, "6-3", "6"); },
         ab + "<SPAN class=o>Bo Bat Grounded out.  Score it:  (6-3)</SPAN><BR>"},
        {"double play", [&](CFastSimHandler& h) { batter(h); h.groundIntoDP(6, 3, "6-4-3", "6"); },
         ab + "<SPAN class=o>Bo Bat Grounded into a 6-4-3 double play.</SPAN><BR>"},
        {"line out", [&](CFastSimHandler& h) { batter(h); h.LineOut(5, "5"); },
         ab + "<SPAN class=o>Bo Bat lined out to 3B</SPAN><BR>"},
        {"top of the ninth", [](CFastSimHandler& h) { h.newHalfInning("Top of the 9th", 17); },
         "<SPAN ID=inning_9_top style='font-size:150%;font-weight:bold'>Top of the 9th</SPAN><BR>"},
        {"bottom of the ninth", [](CFastSimHandler& h) { h.newHalfInning("Bottom of the 9th", 18); },
         "<SPAN ID=inning_9_bottom style='font-size:150%;font-weight:bold'>Bottom of the 9th</SPAN><BR>"},
        {"home leads", [](CFastSimHandler& h) { h.scoreSummary("Home", 3, "Vis", 2); },
         "<B>The Score:</B> Home 3&nbsp;&nbsp;&nbsp;Vis 2<BR><BR>"},
        {"tie lists visitors first", [](CFastSimHandler& h) { h.scoreSummary("Home", 2, "Vis", 2); },
         "<B>The Score:</B> Vis 2&nbsp;&nbsp;&nbsp;Home 2<BR><BR>"},
        {"team names are escaped", [](CFastSimHandler& h) { h.scoreSummary("<b>H</b> & Co", 3, "O'Vis", 2); },
         "<B>The Score:</B> &lt;b&gt;H&lt;/b&gt; &amp; Co 3&nbsp;&nbsp;&nbsp;O&#39;Vis 2<BR><BR>"},
        {"a replacement's name is escaped", [](CFastSimHandler& h) { h.DefReplacement("<i>Al</i> \"Ace\"", "SS"); },
         "<I>&lt;i&gt;Al&lt;/i&gt; &quot;Ace&quot; is entering the game as a defensive replacement ar SS</I><BR>"},
        {"inning summary", [](CFastSimHandler& h) { h.InningSummary(4, 1, 2, 0, 3); },
         "<HR><BR>Inning Summary <BR>1 Runs, 2 Hits, 0 Errors, and  3 Left on.<BR>"},
        {"pitch", [](CFastSimHandler& h) { h.Pitch("B", "Ball one", 1, 0, false, 1, 14, "B"); },
         "&nbsp;&nbsp;&nbsp;&nbsp;<B>Pitch 1:&nbsp;(14)</B>&nbsp;Ball one<BR>"},
        {"home run", [](CFastSimHandler& h) { h.homeRun("left", 402); },
         "<SPAN style='font-weight:bold;color:green'>HOME RUN to left (Tale of the Tape: 402 feet.)</SPAN><BR>"},
        {"empty detail writes nothing", [](CFastSimHandler& h) { h.detailMessage(""); }, ""},
        {"silent callbacks", [](CFastSimHandler& h) { h.OnDeck("x", 1); h.changeSides(); h.playerScores("x"); }, ""},
        {"end", [](CFastSimHandler& h) { h.finalScore("F"); h.EndGame(); }, "F<BR></DIV><BR>"},
    };
    // A fresh handler for each case keeps the batter and log of one from reaching the next; a
    // failure prints the case's name and the loop goes on.
    for (const Case& c : cases) {
        CFastSimHandler h;
        c.call(h);
        EXPECT_EQ(written(h), c.text) << c.name;
    }
}

TEST_F(FastSimHandlerTest, QueuedRemarksFollowTheResultOrAreDropped) {
    // Two breaks at the end: one from the flushed text, one from appendLine.
    const std::string remark1 = "<span style='color:black;font-weight:bold;'><I>Wind</I></span><BR><BR>";
    const std::string remark2 = "<span style='color:black;font-weight:bold;'><I>Dive</I></span><BR><BR>";
    CFastSimHandler h;
    h.queMessage("Wind", 1);
    h.queMessage("Dive", 2);
    h.Walk("Walked");
    // Queued after the walk has emptied the queue, so announceAB finds it waiting and discards it
    // before the strikeout could show it.
    h.queMessage("Lost", 1);
    h.announceAB("P", 1, "B", 2, false, false);
    h.StrikeOut("K");
    const std::string text = written(h);
    // Position 0 means the log begins with the walk, with both remarks directly under it in queue
    // order.
    EXPECT_EQ(text.find("<SPAN style='color:green'>Walked</SPAN><BR>" + remark1 + remark2), 0u) << text;
    EXPECT_EQ(text.find("Lost"), std::string::npos);
    // Shows that the strikeout itself was written, so the lost remark is missing from a log that
    // did reach the next result.
    EXPECT_NE(text.find("<SPAN class=o>K</SPAN><BR>"), std::string::npos);
}

}  // namespace
}  // namespace corvane::sim
