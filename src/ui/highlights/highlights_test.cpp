// The notable performances of fixture box rows: which feats a batter's and
// a pitcher's line give, in which order and with which text, the thresholds
// of user.xml, the bold lines of a human-owned club and the empty panes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "platform/base/text.h"
#include "platform/dom/document.h"
#include "platform/xml/document.h"
#include "records/tests/records_fixture.h"
#include "records/view_targets.h"
#include "ui/framework/ui_session.h"
#include "ui/highlights/highlights_page.h"

namespace corvane::ui {
namespace {

// Sets the inherited moDoc_ directly, so the builders can run without DocumentComplete and its
// page host.
class TestPage : public CHighlightsHTMLHandler {
public:
    void setDocument(std::shared_ptr<dom::Document> doc) { moDoc_ = std::move(doc); }
};

// One batting row, filled by position. The game number also serves as BoxID, and homeVis is 1 for
// the home side, 2 for the visitors.
struct Batting {
    std::int32_t game, player, homeVis, hits, hrs, rbi, sb, doubles, triples, runs;
};
// One pitching row, with the same meaning of game and homeVis as in Batting.
struct Pitching {
    std::int32_t game, player, homeVis, hits, k, bb;
    bool cg, sho, noHitter;
};

// SetUp supplies games and their box scores but no player rows. Each test adds those with bat and
// pitch, then calls build to render both panes and read them back.
class HighlightsTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked before the database is used here.
        if (HasFatalFailure()) return;
        // Games 10 and 11 on one date, 12 the next day; club 1 hosts 2, 3 hosts 4.
        exec("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType, Completed) VALUES "
             "(10, 1, 2, 5, 3, 0, -1), (11, 3, 4, 5, 3, 0, -1), (12, 1, 2, 5, 4, 0, -1), (13, 3, 4, 5, 4, 0, -1)");
        // Box numbers equal game numbers, which lets bat and pitch pass the game as BoxID. Game 13
        // gets play level 1 and is therefore filtered out by the page's queries.
        for (std::int32_t g : {10, 11, 12, 13})
            exec("INSERT INTO BoxMaster (BoxID, GameID, HomeTeam, VisTeam, PlayLevel) SELECT ?, GamesID, HomeTeamID, "
                 "VisTeamID, ? FROM Games WHERE GamesID = ?",
                 {g, g == 13 ? 1 : 2, g});
        core::settings().userSettings = std::make_shared<corvane::xml::Document>();
        // A root without HIGHLIGHTS leaves the default thresholds in force.
        settings("<USER/>");
    }
    // The settings are shared beyond this fixture, so the document is dropped before the base
    // cleans up.
    void TearDown() override {
        core::settings().userSettings.reset();
        RecordsTest::TearDown();
    }
    // A failed assertion here returns from this helper only; the calling test carries on.
    void settings(const std::string& xml) { ASSERT_TRUE(core::settings().userSettings->loadString(xml).ok); }
    void bat(const Batting& b) {
        exec("INSERT INTO BoxHittingDetail (BoxID, PlayerID, HomeVisIndex, PosDesc, Hits, Hrs, rbi, SB, Doubles, "
             "Triples, Runs) VALUES (?, ?, ?, 'RF', ?, ?, ?, ?, ?, ?, ?)",
             {b.game, b.player, b.homeVis, b.hits, b.hrs, b.rbi, b.sb, b.doubles, b.triples, b.runs});
    }
    // True flags are stored as -1, which the page accepts because it tests for nonzero.
    void pitch(const Pitching& p) {
        exec("INSERT INTO BoxPitchingDetail (BoxID, PlayerID, HomeVisIndex, Hits, K, BB, CG, SHO, NoHitter) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {p.game, p.player, p.homeVis, p.hits, p.k, p.bb, p.cg ? -1 : 0, p.sho ? -1 : 0, p.noHitter ? -1 : 0});
    }
    // The panes' lines as text (one per <BR>), after building both.
    struct Panes {
        std::vector<std::string> batters, pitchers;
        std::string battersHtml, pitchersHtml;
    };
    // Loads the document anew on each call, so a second build in one test starts from fresh panes
    // but sees all rows and settings made so far.
    Panes build() {
        auto doc = dom::Document::loadFile(core::process().programFolder + "/html/highlights.html",
                                           uiSession().newDocumentId("page"));
        TestPage page;
        page.setDocument(doc);
        page.buildBatterHighlights();
        page.buildPitcherHighlights();
        Panes p;
        p.battersHtml = doc->getElementById("OPerformances")->innerHTML();
        p.pitchersHtml = doc->getElementById("PPerformances")->innerHTML();
        // Collects the feat spans only, each prefixed with its game number: "12 5 Hits vs. Bears"
        // is game 12 with the text "5 Hits vs. Bears".
        const auto lines = [&](const char* id) {
            std::vector<std::string> out;
            for (auto& bold : doc->getElementById(id)->getElementsByTagName("span")) {
                if (bold->attribute("Action") == "BOX") out.push_back(bold->attribute("GameID") + " " + bold->innerText());
            }
            return out;
        };
        p.batters = lines("OPerformances");
        p.pitchers = lines("PPerformances");
        return p;
    }
};

// Runs on the default thresholds. The first row has 2 RBI and 1 run, both short of their limits,
// so it gives two lines; the row of game 12 meets all seven, several of them exactly, which shows
// that the limits are inclusive.
TEST_F(HighlightsTest, BattersFeatsGiveOneLineEachInTheirFixedOrderHighestGameFirst) {
    // Four hits of which three home runs: two lines, hits first.
    bat({10, 9, 2, 4, 3, 2, 0, 0, 0, 1});
    // Every feat at once on a later game.
    bat({12, 5, 1, 5, 3, 6, 3, 3, 2, 3});
    // Just short of everything; and a minor-league game.
    bat({11, 11, 1, 3, 2, 4, 2, 2, 1, 2});
    bat({13, 11, 1, 6, 0, 0, 0, 0, 0, 0});
    const Panes p = build();
    // Game 12 comes first although its row was inserted second. Game 11 misses each limit by one,
    // and the 6 hits of game 13 are dropped for its play level.
    EXPECT_EQ(p.batters, (std::vector<std::string>{
                             "12 5 Hits vs. Bears", "12 3 HRs vs. Bears", "12 6 RBI vs. Bears",
                             "12 3 Stolen Bases vs. Bears", "12 3 Doubles vs. Bears", "12 2 Triples vs. Bears",
                             "12 3 Runs Scored vs. Bears", "10 4 Hits vs. Anglers", "10 3 HRs vs. Anglers"}));
    // The player link carries his club (the visitors of game 10) and its scout.
    EXPECT_NE(p.battersHtml.find("PlayerID=\"9\""), std::string::npos);
    EXPECT_NE(p.battersHtml.find("Ike Ninth&nbsp;(RF)"), std::string::npos) << p.battersHtml;
    EXPECT_NE(p.battersHtml.find("(Bears)"), std::string::npos);
    EXPECT_EQ(p.battersHtml.find("<b>"), std::string::npos) << "no club is human-owned";
}

// The same row is rendered before and after a box score view is registered, so only the styling of
// the feat can change.
TEST_F(HighlightsTest, TheFeatLinksToTheBoxScoreOnlyOnceThereIsOne) {
    bat({10, 9, 2, 4, 0, 0, 0, 0, 0, 0});
    // The feat's opening tag.
    const auto feat = [](const std::string& html) {
        // Lower-casing makes the search independent of how the document writes tag and attribute
        // names.
        const std::string lower = corvane::lowerAscii(html);
        const auto box = lower.find("action=\"box\"");
        if (box == std::string::npos) return std::string("no feat in ") + html;
        // Searching backwards from the action attribute finds the start of its own tag, so the
        // underline of the player link earlier in the line is not picked up.
        const auto at = lower.rfind("<span", box);
        return lower.substr(at, lower.find('>', at) - at);
    };
    EXPECT_EQ(feat(build().battersHtml).find("underline"), std::string::npos) << "no box score window";
    // A factory returning null is enough, because building the lines only asks whether one is set
    // and never calls it.
    records::viewTargets().newBoxScoreView = [] { return std::shared_ptr<records::IBoxScoreView>(); };
    const std::string linked = feat(build().battersHtml);
    EXPECT_NE(linked.find("underline"), std::string::npos) << linked;
    // The view targets are shared state; left set, they would change the markup seen by later
    // tests.
    records::resetViewTargets();
}

// Five of the six rows qualify under the defaults of at most 2 hits in a complete game or at least
// 10 strikeouts, and each gives one line.
TEST_F(HighlightsTest, APitchersLineShowsItsFirstFeatOnly) {
    // A no-hitter that is a shutout and a complete game with 12 strikeouts.
    pitch({12, 1, 1, 0, 12, 2, true, true, true});
    // A complete game of 6 hits and 11 strikeouts, and the same line unfinished.
    pitch({11, 11, 1, 6, 11, 3, true, false, false});
    pitch({10, 2, 1, 6, 11, 3, false, false, false});
    // A shutout; a complete game of 2 hits (at the hits threshold); nothing.
    pitch({10, 7, 2, 4, 5, 1, true, true, false});
    pitch({11, 3, 2, 2, 4, 0, true, false, false});
    // Left out on both counts: 3 hits are over the limit for a complete game, and 9 strikeouts are
    // one too few.
    pitch({12, 4, 2, 3, 9, 1, true, false, false});
    const Panes p = build();
    EXPECT_EQ(p.pitchers, (std::vector<std::string>{"12 No Hitter! (12K, 2BB) vs. Bears",
                                                     "11 Complete Game 6 hitter (11K, 3BB) vs. Drakes",
                                                     "11 Complete Game 2 hitter (4K, 0BB) vs. Comets",
                                                     "10 11 Strikeouts vs. Bears",
                                                     "10 4 hit Shutout (5K, 1BB) vs. Anglers"}));
}

// The three rows stay the same while the settings change: batters with 4 and 5 hits, and a pitcher
// with 10 strikeouts.
TEST_F(HighlightsTest, ThresholdsComeFromUserXmlRoundedHalfToEven) {
    bat({10, 9, 2, 4, 0, 0, 0, 0, 0, 0});
    bat({12, 5, 1, 5, 0, 0, 0, 0, 0, 0});
    pitch({10, 2, 1, 6, 10, 3, false, false, false});
    // The last field is the expected number of pitchers' lines, not their text.
    struct Case {
        const char* xml;
        std::vector<std::string> batters;
        std::size_t pitchers;
    };
    // Hits 4.5 rounds to 4 and keeps both batters, while the empty K falls back to 10. Hits 5.5
    // rounds to 6 and K 11 is one above the pitcher's 10, so both panes are empty. Hits 5 keeps
    // only the batter of game 12.
    for (const Case& c : std::vector<Case>{
             {"<USER/>", {"12 5 Hits vs. Bears", "10 4 Hits vs. Anglers"}, 1},
             {"<USER><HIGHLIGHTS><BATTER Hits='4.5'/><PITCHER K=''/></HIGHLIGHTS></USER>",
              {"12 5 Hits vs. Bears", "10 4 Hits vs. Anglers"}, 1},
             {"<USER><HIGHLIGHTS><BATTER Hits='5.5'/><PITCHER K='11'/></HIGHLIGHTS></USER>", {}, 0},
             {"<USER><HIGHLIGHTS><BATTER Hits='5'/></HIGHLIGHTS></USER>", {"12 5 Hits vs. Bears"}, 1},
         }) {
        // Names the settings in use when a check in this loop fails.
        SCOPED_TRACE(c.xml);
        settings(c.xml);
        const Panes p = build();
        EXPECT_EQ(p.batters, c.batters);
        EXPECT_EQ(p.pitchers.size(), c.pitchers);
        if (c.batters.empty()) {
            EXPECT_EQ(p.battersHtml, kNoNews);
        }
    }
}

TEST_F(HighlightsTest, HumanOwnedClubsAreBoldAndAnEmptySeasonHasNoNews) {
    // The fixture's games have box scores but no batting or pitching rows yet, so the inner joins
    // return nothing.
    Panes p = build();
    EXPECT_EQ(p.battersHtml, kNoNews);
    EXPECT_EQ(p.pitchersHtml, kNoNews);
    // Club 1 is the home side of game 10, so the first batter below plays for a human-owned club
    // and the second, a visitor, does not.
    exec("UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1");
    bat({10, 5, 1, 4, 0, 0, 0, 0, 0, 0});
    bat({10, 9, 2, 4, 0, 0, 0, 0, 0, 0});
    p = build();
    ASSERT_EQ(p.batters.size(), 2u);
    const std::string html = corvane::lowerAscii(p.battersHtml);
    const auto ed = html.find("ed catcher"), ike = html.find("ike ninth");
    // Both names must be found first: the position of Ed's name is the starting point of the
    // searches below, which would mean something else if it were npos.
    ASSERT_NE(ed, std::string::npos);
    ASSERT_NE(ike, std::string::npos);
    // Club 1's line is wrapped in bold, the visitors' is not.
    EXPECT_EQ(html.rfind("<b>", ed), 0u) << html;
    EXPECT_EQ(html.find("<b>", ed), std::string::npos);
}

}  // namespace
}  // namespace corvane::ui
