// Names that carry markup, quotes and ampersands, played through whole games:
// every text the engine hands its host and the stored play-by-play show them
// escaped once, never as markup; the box score keeps them as written.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/game_log_store.h"
#include "records/html_escape.h"
#include "season/tests/auto_play_test_support.h"

namespace corvane::sim {
namespace {

const std::string kFirst = "<b>Bo</b>";
const std::string kLast = "\"O'Neil\" & Co";
const std::string kHomeName = "<b>Drakes</b> & \"Sons\"";
const std::string kVisName = "O'Hara's <i>Eagles</i>";

class EscapedNamesTest : public testing::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        if (HasFatalFailure()) return;
        exec("UPDATE Player SET FirstName = ?, LastName = ?", {kFirst, kLast});
        setTeam(kHomeTeam, "TeamName", kHomeName);
        setTeam(kVisTeam, "TeamName", kVisName);
        // Names looked up before the renaming are cached.
        if (auto& cache = core::session().assocCache) cache->clearAll();
        core::settings().userOptions.save_all_logs = kSaveAll;
    }

    // The texts as they were written and the fragments of markup they hold.
    static std::vector<std::string> rawTexts() {
        return {kFirst, kLast, kHomeName, kVisName, "<b>", "<i>", "\"O'Neil\"", "& Co", "& \"Sons\"", "O'Hara's"};
    }
    static std::string escaped(const std::string& text) { return records::escapeHtml(text); }

    // The fragments that markup or a second escape would leave.
    static void expectOnlyEscaped(const std::string& html, const std::string& where) {
        for (const std::string& raw : rawTexts()) {
            EXPECT_EQ(html.find(raw), std::string::npos) << where << " holds " << raw << ": " << html;
        }
        for (const char* twice : {"&amp;lt;", "&amp;gt;", "&amp;quot;", "&amp;#39;", "&amp;amp;"}) {
            EXPECT_EQ(html.find(twice), std::string::npos) << where << " escaped twice: " << html;
        }
    }
};

// Every text argument of every callback is HTML with the names escaped, but
// the plain names the host escapes itself: the teams of the score summary
// and the player of a defensive replacement.
TEST_F(EscapedNamesTest, TheHostGetsEscapedTextsAndPlainNamesWhereItTakesNames) {
    // The game is played twice: nothing is written away.
    engineServices().resultWriters = nullptr;
    std::set<std::string> withName;
    for (const bool watched : {false, true}) {
        SCOPED_TRACE(watched ? "watched" : "silent");
        testing::RecordingSimHost host;
        auto sim = startGame(&host, watched);
        playOut(*sim);
        sim->releaseTeamStates();
        ASSERT_GT(host.count("scoreSummary"), 0);
        for (const testing::HostCall& call : host.calls) {
            for (std::size_t n = 0; n < call.args.size(); ++n) {
                const std::string& arg = call.args[n];
                const bool plainTeam = call.name == "scoreSummary" && (n == 0 || n == 2);
                const bool plainPlayer = call.name == "DefReplacement" && n == 0;
                if (plainTeam) {
                    EXPECT_TRUE(arg == kHomeName || arg == kVisName) << arg;
                } else if (plainPlayer) {
                    EXPECT_EQ(arg, kFirst + " " + kLast);
                } else {
                    expectOnlyEscaped(arg, call.name + " argument " + std::to_string(n + 1));
                    if (arg.find(escaped(kLast)) != std::string::npos ||
                        arg.find(escaped(kHomeName)) != std::string::npos ||
                        arg.find(escaped(kVisName)) != std::string::npos) {
                        withName.insert(call.name);
                    }
                }
            }
        }
    }
    // The names reach the host through the commentary, the plate
    // appearances, the scoring and the managers' orders.
    for (const char* name : {"statusMessage", "announceAB", "updateScore", "StrikeOut", "Walk", "OnDeck"}) {
        EXPECT_TRUE(withName.count(name)) << name;
    }
}

// Whole games through the auto-player: the stored play-by-play shows every
// name escaped once; the box score's double plays keep the plain names.
TEST_F(EscapedNamesTest, PlayByPlayShowsTheNamesEscapedAndTheBoxScoreKeepsThemAsWritten) {
    autoPlay(std::make_shared<testing::RecordingSink>(), auto_PlayRestOfSeason);
    const auto played = scalar("SELECT COUNT(*) FROM Games WHERE Completed = True").toLong();
    ASSERT_EQ(played, static_cast<std::int32_t>(schedule().size()));
    std::string all;
    for (const ScheduledGame& g : schedule()) {
        const std::optional<std::string> log = core::readGameLog(g.id);
        ASSERT_TRUE(log) << "game " << g.id;
        expectOnlyEscaped(*log, "the play-by-play of game " + std::to_string(g.id));
        all += *log;
    }
    for (const std::string& shown :
         {escaped(kFirst) + " " + escaped(kLast), "<B>The Score:</B> " + escaped(kHomeName),
          "<B>The Score:</B> " + escaped(kVisName), escaped(kLast) + "</SPAN> Struck Out!",
          "PITCHING CHANGE.......Now Pitching for " + escaped(kFirst + " " + kLast)}) {
        EXPECT_NE(all.find(shown), std::string::npos) << shown;
    }

    const std::int32_t doublePlays = scalar("SELECT COUNT(*) FROM BoxMiscEvents WHERE InfoType = 2").toLong();
    ASSERT_GT(doublePlays, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BoxMiscEvents WHERE InfoType = 2 AND Description LIKE ?",
                     {"%" + kFirst + " " + kLast + "(%"})
                  .toLong(),
              doublePlays);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BoxMiscEvents WHERE Description LIKE '%&%;%'").toLong(), 0);
}

}  // namespace
}  // namespace corvane::sim
