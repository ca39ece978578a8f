/*
 * Feeds written pitch sequences to the playback and checks what the host is told, how the count
 * moves and which runners are set in motion; the situation and score texts follow at the end. A
 * test usually puts up a recording host, sets outs and runners, plays a sequence and reads the
 * recorded calls back in order. An unwatched game tells the host of every pitch, a watched one
 * only of the last. Without a host nothing is told, while the count, the runners and the waits go
 * on as before.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/engine/engine.h"
#include "sim/engine/tests/pitch_test_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim::testing {
namespace {

using PitchPlaybackTest = PitchTest;

// The size test comes first because the subtraction after it is unsigned and would wrap round for
// a text shorter than its tail.
bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// One pitch as the host is told it.
struct Shown {
    std::string letter;
    std::int32_t balls, strikes;
    // The commentary ends with this; for a ball or a called strike a drawn
    // word comes before it.
    std::string tail;
};

TEST_F(PitchPlaybackTest, EveryPitchMovesTheCountAndGetsItsLine) {
    struct Case {
        const char* name;
        std::string sequence;
        bool plainBalls;
        std::vector<Shown> shown;
    };
    // The tails end in a space because the playback joins the commentary and the steal text with
    // one, and no runner steals here. In the first case the fourth pitch, a foul, makes it 2-2,
    // and the two fouls after it change nothing.
    const std::vector<Case> cases = {
        {"two fouls with two strikes leave the count",
         "BBSFFFBB",
         false,
         {{"B", 1, 0, ", Ball 1 "},
          {"B", 2, 0, ", Ball 2 "},
          {"S", 2, 1, "Swing and Miss, Strike 1 "},
          {"F", 2, 2, "Foul Ball, Strike 2 "},
          {"F", 2, 2, "Foul Ball. "},
          {"F", 2, 2, "Foul Ball. "},
          {"B", 3, 2, ", Ball 3 "},
          {"B", 4, 2, ", Ball 4 "}}},
        {"a called strike and the ball in play",
         "LB*",
         false,
         {{"L", 0, 1, " Strike 1 "}, {"B", 1, 1, ", Ball 1 "}, {"*", 1, 1, " (In Play) "}}},
        {"an intentional walk has no location words", "BBBB", true,
         {{"B", 1, 0, "Ball 1 "}, {"B", 2, 0, "Ball 2 "}, {"B", 3, 0, "Ball 3 "}, {"B", 4, 0, "Ball 4 "}}},
        {"small letters count and are shown as written", "bsX", false,
         {{"b", 1, 0, ", Ball 1 "}, {"s", 1, 1, "Swing and Miss, Strike 1 "}, {"X", 1, 1, " (In Play) "}}},
    };
    for (const Case& c : cases) {
        restart();
        RecordingSimHost host;
        g().show(host);
        g().bat(3, 1);
        g().runners("1--");
        // The playback reads this total once, before the first pitch, and adds the position of
        // each pitch, so the third is reported as 33.
        g().pitcher().setValue(psd_pitcher_NumPitchesThrown, 30);
        play(c.sequence, {}, c.plainBalls);

        const std::vector<HostCall> pitches = host.of("Pitch");
        ASSERT_EQ(pitches.size(), c.shown.size()) << c.name;
        for (std::size_t i = 0; i < pitches.size(); ++i) {
            // The recorded arguments follow the order of the host's Pitch call: letter,
            // commentary, balls, strikes, last pitch or not, position, the pitcher's total and the
            // whole sequence.
            const auto& a = pitches[i].args;
            const Shown& want = c.shown[i];
            const auto at = static_cast<std::int32_t>(i + 1);
            EXPECT_EQ(a[0], want.letter) << c.name << " pitch " << at;
            EXPECT_EQ(a[2], std::to_string(want.balls)) << c.name << " pitch " << at;
            EXPECT_EQ(a[3], std::to_string(want.strikes)) << c.name << " pitch " << at;
            EXPECT_TRUE(endsWith(a[1], want.tail)) << c.name << " pitch " << at << ": " << a[1];
            if (!c.plainBalls && (want.letter == "B" || want.letter == "L" || want.letter == "W")) {
                EXPECT_GT(a[1].size(), want.tail.size()) << c.name << ": no drawn word";
            }
            EXPECT_EQ(a[4], i + 1 == pitches.size() ? "1" : "0");
            EXPECT_EQ(a[5], std::to_string(at));
            EXPECT_EQ(a[6], std::to_string(30 + at)) << "the pitcher's game total";
            EXPECT_EQ(a[7], c.sequence);
        }
        EXPECT_EQ(host.count("statusMessage"), 0) << c.name << ": one out, nobody runs";
        EXPECT_FALSE(g().mabRunnersInMotion[1]);
    }
}

TEST_F(PitchPlaybackTest, RunnersBreakOnTheFullCountWithTwoOut) {
    struct Case {
        std::string bases;
        std::array<bool, 4> moving;
        std::string message;  // "" when nobody goes
    };
    // Only forced runners go. With first and third taken, the empty second base leaves the runner
    // on third where he is, and with second alone taken nobody is forced.
    for (const Case& c : std::vector<Case>{
             {"1--", {false, true, false, false}, "@1name will be running on the 3-2 pitch..."},
             {"1-3", {false, true, false, false}, "@1name will be running on the 3-2 pitch..."},
             {"12-", {false, true, true, false}, "@1last and @2last will be running on the 3-2 pitch..."},
             {"123", {false, true, true, true}, "All the runners will be set in motion on the 3-2 pitch..."},
             {"-2-", {false, false, false, false}, ""},
         }) {
        restart();
        RecordingSimHost host;
        g().show(host);
        g().bat(5, 2);
        g().runners(c.bases);
        std::string message = c.message;
        const auto put = [&](const std::string& key, const std::string& value) {
            if (const auto at = message.find(key); at != std::string::npos) message.replace(at, key.size(), value);
        };
        put("@1name", g().slot(1).getText(psd_name));
        // The playback escapes last names for HTML while the plain ones are expected here, so the
        // runners need names that escaping leaves unchanged.
        put("@1last", g().slot(1).getText(psd_LastName));
        put("@2last", g().slot(2).getText(psd_LastName));

        // 3-2 after the fifth pitch; the foul at 3-2 repeats the call.
        play("BBBSSF*");
        EXPECT_EQ(g().mabRunnersInMotion, c.moving) << c.bases;
        const std::vector<HostCall> lines = host.of("statusMessage");
        if (message.empty()) {
            EXPECT_TRUE(lines.empty()) << c.bases;
        } else {
            // BBBSS reaches 3-2 at the fifth pitch, the foul leaves it there and the ball in play
            // does not touch the count, so the condition holds after pitches 5, 6 and 7.
            ASSERT_EQ(lines.size(), 3u) << c.bases << ": after the fifth, sixth and last pitch";
            for (const HostCall& line : lines) {
                EXPECT_EQ(line.args[0], message);
                EXPECT_EQ(line.args[1], "500");
            }
            // Reported after the pitch that made the count full.
            const auto& calls = host.calls;
            // The search needs no end test, since the assertion above has already found three such
            // calls.
            std::size_t firstLine = 0;
            while (calls[firstLine].name != "statusMessage") ++firstLine;
            ASSERT_GE(firstLine, 1u);
            EXPECT_EQ(calls[firstLine - 1].name, "Pitch");
            EXPECT_EQ(calls[firstLine - 1].args[5], "5");
        }
    }
}

TEST_F(PitchPlaybackTest, TheFullCountRunnerStaysPutWithFewerThanTwoOut) {
    RecordingSimHost host;
    g().show(host);
    // The count reaches 3-2 as in the test before, but with one out, and the playback asks for
    // exactly two.
    g().bat(5, 1);
    g().runners("1--");
    play("BBBSS*");
    EXPECT_FALSE(g().mabRunnersInMotion[1]);
    EXPECT_EQ(host.count("statusMessage"), 0);
}

TEST_F(PitchPlaybackTest, AResumedPlateAppearanceGoesOnAfterThePitchesAlreadyShown) {
    struct Case {
        const char* name;
        // The playback takes the carry only as a sign that a steal interrupted the plate
        // appearance; the count and the place to go on come from the pending pitches. A wild pitch
        // or passed ball needs no carry, because its letter marks the place. For BSWL* with BSW
        // pending, the W at position 3 puts the start at 4, BSW counts as 2-1 and the L makes it
        // 2-2.
        std::string sequence, pending, carry;
        bool fromStart;
        std::int32_t firstShown;  // position of the first pitch shown
        std::int32_t balls, strikes;  // the count after it
        std::string lastCount;        // after the last pitch
    };
    for (const Case& c : std::vector<Case>{
             {"after a wild pitch", "BSWL*", "BSW", "", false, 4, 2, 2, "2-2"},
             {"after a passed ball", "SPB*", "SP", "", false, 3, 2, 1, "2-1"},
             {"the pitches before a wild pitch, which counts as a ball", "BSWL*", "", "", true, 1, 1, 0, "2-2"},
             {"after a steal on the first pitch", "BS*", "B", "B", false, 2, 1, 1, "1-1"},
             {"after a steal on the third pitch", "BBSL*", "BBS", "BBS", false, 4, 2, 2, "2-2"},
         }) {
        restart();
        RecordingSimHost host;
        g().show(host);
        g().msSequenceCarry = c.carry;
        std::string sequence = c.sequence;
        tyStealRequest none;
        std::string soFar;
        bool safe = false;
        g().playPitchSequence(sequence, none, soFar, safe, false, c.fromStart, c.pending);

        const std::vector<HostCall> pitches = host.of("Pitch");
        ASSERT_EQ(pitches.size(), c.sequence.size() - static_cast<std::size_t>(c.firstShown - 1)) << c.name;
        EXPECT_EQ(pitches[0].args[5], std::to_string(c.firstShown)) << c.name;
        EXPECT_EQ(pitches[0].args[2], std::to_string(c.balls)) << c.name;
        EXPECT_EQ(pitches[0].args[3], std::to_string(c.strikes)) << c.name;
        EXPECT_EQ(pitches.back().args[2] + "-" + pitches.back().args[3], c.lastCount) << c.name;
        // Left in place, it would make the next call count and skip its pending pitches as if it
        // too followed a steal.
        EXPECT_TRUE(g().msSequenceCarry.empty()) << c.name << ": the carry is used once";
    }
}

TEST_F(PitchPlaybackTest, AnEmptySequenceRaisesOnlyThePitchEvent) {
    RecordingSimHost host;
    CountingEvents events;
    g().show(host);
    g().setEventReceiver(&events);
    play("");
    // The event is raised and the playback returns before its loop, so there is no wait and no
    // call to the host.
    EXPECT_EQ(events.pitches, 1);
    EXPECT_EQ(events.waits, 0);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(PitchPlaybackTest, AWatchedGameShowsTheLastPitchAndPacesEveryOne) {
    for (const bool watched : {false, true}) {
        restart();
        RecordingSimHost host;
        CountingEvents events;
        g().show(host, watched);
        g().setEventReceiver(&events);
        play("BSFB*");
        // The wait sits at the end of each pass of the loop, outside the test of whether the host
        // is told, so hiding pitches does not shorten the pacing.
        EXPECT_EQ(events.waits, 5) << watched;
        EXPECT_EQ(events.pitches, 0) << "the Pitch event is only for an empty sequence";
        const std::vector<HostCall> pitches = host.of("Pitch");
        ASSERT_EQ(pitches.size(), watched ? 1u : 5u);
        EXPECT_EQ(pitches.back().args[5], "5");
        EXPECT_EQ(pitches.back().args[4], "1");
    }
}

TEST_F(PitchPlaybackTest, TheWordsOfPitchesNobodyIsToldAreDrawnAllTheSame) {
    // The words have their own draws: a watched game, told of the last pitch
    // only, shows the word an unwatched one shows for it (over a few games,
    // so that words equal by chance do not hide a draw left out).
    const std::string sequence = "BLBLFFBB";
    for (std::int32_t gameID = 1; gameID <= 6; ++gameID) {
        std::vector<std::string> last;
        for (const bool watched : {false, true}) {
            restart();
            RecordingSimHost host;
            g().show(host, watched);
            // Both runs start from the same seed, so the last words agree as long as the same
            // draws came before them. In BLBLFFBB the four balls and two called strikes each take
            // a word and the fouls none, so the last word is the sixth one drawn.
            seedCommentaryWords(gameID);
            play(sequence);
            const std::vector<HostCall> pitches = host.of("Pitch");
            ASSERT_EQ(pitches.size(), watched ? 1u : sequence.size());
            last.push_back(pitches.back().args[1]);
        }
        EXPECT_EQ(last[0], last[1]) << "game " << gameID;
        EXPECT_TRUE(endsWith(last[0], ", Ball 4 ")) << last[0];
        EXPECT_GT(last[0].size(), std::string(", Ball 4 ").size()) << "no drawn word: " << last[0];
    }
}

TEST_F(PitchPlaybackTest, WithoutALinkedHostNothingIsShownButThePitchesArePaced) {
    CountingEvents events;
    g().setEventReceiver(&events);
    g().bat(3, 2);
    g().runners("1--");
    // The fifth pitch makes it 3-2 with two outs, and the playback marks the runner before it
    // looks for a host to send the message to.
    play("BBBSS*");
    EXPECT_EQ(events.waits, 6);
    EXPECT_TRUE(g().mabRunnersInMotion[1]) << "the runner goes whether or not anybody watches";
}

TEST_F(PitchPlaybackTest, TheSituationLineNamesOutsAndRunners) {
    struct Case {
        std::int32_t outs;
        std::string bases;
        std::string listed;   // unwatched
        std::string watched;  // watched
    };
    const std::string l1 = "(Runner1 SP:50)", l2 = "(Runner2 SP:50)", l3 = "(Runner3 SP:50)";
    // The double space before Out comes from the pieces: the playback puts one after the number,
    // and the word itself brings another. With no outs the word stands alone, without a number.
    // Two of the watched texts end in a space, and the cases keep it.
    for (const Case& c : std::vector<Case>{
             {0, "---", "No Outs, Bases Empty", "No Outs, Bases Empty"},
             {1, "1--", "1  Out, Runner on First " + l1, "1  Out, Runner on First"},
             {2, "-2-", "2  Outs, Runner on Second " + l2, "2  Outs, Runner on Second"},
             {0, "--3", "No Outs, Runner on Third " + l3, "No Outs, Runner on Third"},
             {1, "12-", "1  Out, Runners on First " + l1 + " and Second " + l2,
              "1  Out, Runners on First and Second "},
             {1, "1-3", "1  Out, Runners on First " + l1 + " and Third " + l3, "1  Out, Runners on First and Third "},
             {2, "-23", "2  Outs, Runners on Second " + l2 + " and Third " + l3, "2  Outs, Runners on Second and Third"},
             {2, "123", "2  Outs, Bases Loaded, On First: " + l1 + ", On Second: " + l2 + ", On Third: " + l3,
              "2  Outs, Bases Loaded"},
         }) {
        g().bat(3, c.outs);
        g().runners(c.bases);
        g().mbRaiseEvents = false;
        EXPECT_EQ(g().situationText(), c.listed);
        g().mbRaiseEvents = true;
        EXPECT_EQ(g().situationText(), c.watched);
    }
}

TEST_F(PitchPlaybackTest, TheRunnerLabelShowsAFractionalSpeedAsIs) {
    CPlayerState& runner = g().slot(1);
    // The name brings its own markup and passes through unescaped, unlike the team names in the
    // score line.
    runner.setValue(psd_LinkablePlayerName, "<A>Kane</A>");
    runner.setValue(psd_Speed_REAL, 72.5);
    EXPECT_EQ(CGameSimulator::runnerLabel(runner), "(<A>Kane</A> SP:72.5)");
}

TEST_F(PitchPlaybackTest, TheScoreLineLeadsWithTheLeaderAndTheVisitorsOnATie) {
    struct Case {
        std::int32_t home, visitors;
        std::string line;
    };
    // Home is Team 4 and the visitors are Team 5. The home side comes first only with strictly
    // more runs, so 3-3 starts with Team 5 and 5-2 with Team 4.
    for (const Case& c : std::vector<Case>{{3, 3, "Team 5 3 - Team 4 3</SPAN>"},
                                          {5, 2, "Team 4 5 - Team 5 2</SPAN>"},
                                          {2, 5, "Team 5 5 - Team 4 2</SPAN>"}}) {
        g().score(c.home, c.visitors);
        EXPECT_EQ(CGameSimulator::scoreLineText(g().home(), g().visitors()), c.line);
    }
}

}  // namespace
}  // namespace corvane::sim::testing
