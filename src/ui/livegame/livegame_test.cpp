// The live game page headless: a game played through the page to its end,
// stored as the auto-player stores one, beside the same game silent; the pacing, the commands
// and the strategy keys; the play-by-play pane; the texts of the bar and of
// the hit locations; the options dialog and the pitch delay.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/user_settings.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/lookups.h"
#include "season/tests/auto_play_test_support.h"
#include "sim/results/auto_player.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/view_openers.h"
#include "ui/livegame/autoplay_options.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/livegame/live_texts.h"
#include "ui/livegame/pbp_options.h"
#include "ui/livegame/strategy_dialog.h"
#include "ui/livegame/usage_hints_dialog.h"

namespace corvane::ui {
namespace {

using corvane::sim::CPlayerState;
using corvane::sim::tyGameState;
using corvane::sim::tyManagerOrders;
using namespace corvane::ui::livegame;

constexpr std::uint32_t kSeed = 777;

class LiveGameTest : public corvane::sim::testing::ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        if (HasFatalFailure()) return;
        auto& G = core::settings();
        corvane::ui::mainWindow() = std::make_shared<ui::frmMain>();
        G.userOptions.continuousAuto = true;
        G.userOptions.pbpSpeed = 4;  // 1 ms
    }
    void TearDown() override {
        corvane::ui::mainWindow().reset();
        resetWindows();
        ScheduleTest::TearDown();
    }

    // The page for the fixture's game with its document, set up as page 10 is.
    std::shared_ptr<CGamePlayHTMLHandler> newPage(bool manage = false) {
        auto page = std::make_shared<CGamePlayHTMLHandler>();
        page->setArgs(pageArgs({corvane::Variant(kGameID), corvane::Variant(2), corvane::Variant(""),
                                corvane::Variant(manage)}));
        doc_ = dom::Document::loadFile(page->GetHTMLDocument(), uiSession().newDocumentId("page"));
        return page;
    }
    // Runs work on the application loop while the page plays (the page's
    // waits run it), once, when the condition first holds.
    static void whenReady(std::function<bool()> ready, std::function<void()> work) {
        core::appLoop().post([ready = std::move(ready), work = std::move(work)]() mutable {
            if (ready()) work();
            else whenReady(std::move(ready), std::move(work));
        });
    }
    std::int32_t completed() { return scalar("SELECT Completed FROM Games WHERE GamesID = ?", {kGameID}).toLong(); }

    std::shared_ptr<dom::Document> doc_;
};

// Every batter's and pitcher's box line of the game, the line score first.
std::vector<corvane::sim::books::Row> gameLines(dao::Database& db, std::int32_t gameID) {
    namespace books = corvane::sim::books;
    auto lines = books::rows(db, "SELECT HomeTotRuns, VisTotRuns, HomeTotHits, VisTotHits, HomeTotErrors, VisTotErrors "
                                 "FROM BoxMaster WHERE GameID = ?", {corvane::Variant(gameID)});
    for (const char* sql :
         {"SELECT d.PlayerID, d.ab, d.Hits, d.Doubles, d.Triples, d.Hrs, d.rbi, d.Runs, d.BB, d.K, d.SB, d.CS "
          "FROM BoxHittingDetail d JOIN BoxMaster m ON m.BoxID = d.BoxID WHERE m.GameID = ? ORDER BY d.PlayerID",
          "SELECT d.PlayerID, 3 * d.iP + d.IP_Fraction, d.BF, d.Hits, d.ER, d.Runs, d.BB, d.K, d.PitchesThrown "
          "FROM BoxPitchingDetail d JOIN BoxMaster m ON m.BoxID = d.BoxID WHERE m.GameID = ? ORDER BY d.PlayerID"}) {
        for (auto& row : books::rows(db, sql, {corvane::Variant(gameID)})) lines.push_back(std::move(row));
    }
    return lines;
}

// The lineups' averages round an exact half up, as every other figure does.
TEST_F(LiveGameTest, TheLineupsAveragesRoundHalvesUp) {
    const std::int32_t id = scalar("SELECT MIN(PlayerID) FROM Player WHERE PrimaryPos <> 1").toLong();
    struct Case {
        std::int32_t ab, hits;
        const char* text;
    };
    const Case cases[] = {{16, 13, ".813"}, {16, 1, ".063"}, {16, 16, "1.000"}, {16, 0, ".000"}};
    auto page = newPage();
    for (const auto& c : cases) {
        exec("UPDATE Player SET B_AB = ?, B_Hits = ? WHERE PlayerID = ?", {c.ab, c.hits, id});
        CPlayerState batter;
        batter.setValue(corvane::sim::psd_playerid, id);
        EXPECT_EQ(page->battingAverageText(batter), c.text) << c.hits << " for " << c.ab;
    }
}

TEST_F(LiveGameTest, AWatchedGamePlaysToItsEndWithTheScoreboardOfItsBoxScoreAndBalancedBooks) {
    // The same game silently, undone afterwards: the watched one must give
    // the same books.
    db().BeginTrans();
    corvane::core::randomSource().seed(kSeed);
    const auto t1 = std::chrono::steady_clock::now();
    {
        std::int32_t game = kGameID;
        corvane::sim::CAutoPlayer player;
        player.autoPlay(nullptr, corvane::sim::auto_PlayOneGame, 0, 0, game);
    }
    const auto silent = std::chrono::steady_clock::now() - t1;
    EXPECT_EQ(completed(), -1);
    const auto silentLines = gameLines(db(), kGameID);
    db().Rollback();
    ASSERT_EQ(completed(), 0);

    corvane::core::randomSource().seed(kSeed);
    corvane::sim::testing::GameBooks books;
    auto page = newPage();
    const auto t0 = std::chrono::steady_clock::now();
    page->DocumentComplete(doc_);
    const auto watched = std::chrono::steady_clock::now() - t0;
    ASSERT_TRUE(page->gameComplete());
    EXPECT_EQ(completed(), -1);
    EXPECT_EQ(corvane::ui::mainWindow()->currentPageIndex(), kPageSchedule);
    EXPECT_FALSE(core::associationWriteOpen());
    // The scoreboard's runs and hits are the box score's.
    const auto box = corvane::sim::books::rows(db(), corvane::sim::books::kBoxScore, {corvane::Variant(kGameID)});
    ASSERT_EQ(box.size(), 1U);
    EXPECT_EQ(doc_->getElementById("lblVisR")->innerText(), std::to_string(box[0][1]));
    EXPECT_EQ(doc_->getElementById("lblHomeR")->innerText(), std::to_string(box[0][2]));
    EXPECT_EQ(doc_->getElementById("lblVisH")->innerText(), std::to_string(box[0][3]));
    EXPECT_EQ(doc_->getElementById("lblHomeH")->innerText(), std::to_string(box[0][4]));
    // The history holds at most seven lines.
    const std::string history = lowerAscii(doc_->getElementById("StatusMsgHistory")->innerHTML());
    std::size_t breaks = 0;
    for (std::size_t at = history.find("<br>"); at != std::string::npos; at = history.find("<br>", at + 1)) ++breaks;
    EXPECT_LE(breaks, 6U);
    // The panes as the game left them: the bench and bullpen boxes add up,
    // both lineups have their nine rows, every fielder his name.
    static const std::regex bench(
        R"(<b>.+</b><br>pinch hitters:<br>(\d+) available<br>\((\d+)r, (\d+)l, (\d+)s\)<br><br>)"
        R"(relievers:<br>(\d+) available<br>\((\d+)r, (\d+)l\))");
    for (const char* id : {"HomeTeamData", "VisTeamData"}) {
        const std::string html = lowerAscii(doc_->getElementById(id)->innerHTML());
        std::smatch m;
        ASSERT_TRUE(std::regex_match(html, m, bench)) << html;
        EXPECT_LE(std::stoi(m[2]) + std::stoi(m[3]) + std::stoi(m[4]), std::stoi(m[1])) << html;
        EXPECT_EQ(std::stoi(m[6]) + std::stoi(m[7]), std::stoi(m[5])) << html;
    }
    for (int n = 1; n <= 9; ++n) {
        const std::string slot = std::to_string(n);
        EXPECT_TRUE(doc_->getElementById("homeBatter" + slot)) << n;
        EXPECT_TRUE(doc_->getElementById("visBatter" + slot)) << n;
        EXPECT_FALSE(doc_->getElementById("Player_" + slot)->innerText().empty()) << n;
    }
    EXPECT_NE(doc_->getElementById("HomeMatchup")->innerText().find("CON"), std::string::npos);
    page->unload();
    EXPECT_EQ(gameLines(db(), kGameID), silentLines);
    books.expectBalanced(false);
    std::cout << "watched " << std::chrono::duration<double, std::milli>(watched).count() << " ms, silent "
              << std::chrono::duration<double, std::milli>(silent).count() << " ms\n";
}

TEST_F(LiveGameTest, LeavingIsRefusedUntilTheGameIsOver) {
    auto page = newPage();
    bool cancel = false;
    page->QueryUnload(cancel);
    EXPECT_TRUE(cancel);
    page->DocumentComplete(doc_);
    page->QueryUnload(cancel);
    EXPECT_FALSE(cancel);
}

// The engine's on-field line of a special play or an error: the styles it
// gives, its text as plain text, and the box shown.
TEST_F(LiveGameTest, TheEnginesResultLineIsStyledWrittenAsTextAndShown) {
    auto page = newPage();
    page->DocumentComplete(doc_);
    auto box = doc_->getElementById("LineResult");
    ASSERT_TRUE(box);
    box->style().set("display", "none");
    box->style().set("background-color", "transparent");
    box->setInnerText("before");
    corvane::sim::tyLineResult remark;
    remark.borderColor = remark.color = "red";
    page->showLineResult(remark);
    EXPECT_EQ(box->style().get("border-color"), "red");
    EXPECT_EQ(box->style().get("color"), "red");
    EXPECT_EQ(box->style().get("background-color"), "transparent") << "a style not given is left";
    EXPECT_EQ(box->style().get("display"), "");
    EXPECT_EQ(box->innerText(), "before");
    corvane::sim::tyLineResult error{"green", "green", "white", "solid", true, "<B>Short</B>(SS) makes an ERROR On the Play!"};
    page->showLineResult(error);
    EXPECT_EQ(box->style().get("background-color"), "white");
    EXPECT_EQ(box->style().get("border-style"), "solid");
    EXPECT_EQ(box->innerText(), error.text);
    EXPECT_TRUE(box->getElementsByTagName("B").empty());
}

TEST_F(LiveGameTest, AutoPlayToTheBottomOfTheSeventhResumesNormalPlayThere) {
    auto& G = core::settings();
    G.userOptions.continuousAuto = false;
    auto page = newPage();
    std::vector<std::string> seen;
    // At the first prompt: auto-play to the bottom of the 7th, as the dialog would.
    whenReady([&] { return page->waitingForKey(); },
              [&] {
                  dom::Event e;
                  e.type = "keyup";
                  e.keyCode = 27;  // Esc outside auto-play does not continue
                  page->onEvent(e);
                  EXPECT_TRUE(page->waitingForKey());
                  // The auto-complete's choice, bottom of inning 7.
                  page->startAutoPlayTo(-7);
              });
    // Normal play comes back at the bottom of the 7th; then auto-play to the
    // end, and Esc during it resumes normal play, finished in continuous play.
    whenReady([&] { return !page->autoPlaying() && page->simulator() && page->simulator()->halfInning() >= 14; },
              [&] {
                  seen.push_back(std::to_string(page->simulator()->halfInning()));
                  page->startAutoPlayTo(kAutoPlayToEnd);
                  whenReady([&] { return page->autoPlaying(); },
                            [&] {
                                dom::Event e;
                                e.type = "keyup";
                                e.keyCode = 27;
                                page->onEvent(e);
                                EXPECT_FALSE(page->autoPlaying());
                            });
                  whenReady([&] { return !page->autoPlaying() && page->waitingForKey(); },
                            [&] {
                                seen.push_back("resumed");
                                G.userOptions.continuousAuto = true;
                                dom::Event e;
                                e.type = "keyup";
                                e.keyCode = 13;
                                page->onEvent(e);
                            });
              });
    auto& common = dynamic_cast<ui::CHeadlessCommon&>(installedMessageService());
    page->DocumentComplete(doc_);
    ASSERT_TRUE(page->gameComplete());
    ASSERT_EQ(seen, (std::vector<std::string>{"14", "resumed"}));
    bool told = false;
    for (const auto& p : common.shown()) told = told || p.prompt == "Picking up the action in the bottom of inning 7...";
    EXPECT_TRUE(told);
}

// A quit asked for while the page auto-plays breaks the game off at the
// next play, not at its end; nothing of it is written.
TEST_F(LiveGameTest, EachBatterIsAnnouncedByNameUpToAnApostropheUntilAutoPlayBegins) {
    struct Voice : core::ISpeechVoice {
        std::vector<std::string> spoken;
        void Speak(const std::string& text, int) override { spoken.push_back(text); }
    };
    auto voice = std::make_shared<Voice>();
    const auto previous = core::setSpeechVoiceFactory([voice] { return voice; });
    core::settings().userOptions.speech = true;
    db().Execute("UPDATE Player SET LastName = LastName || '''s'");
    auto page = newPage();
    std::size_t atSwitch = 0;
    whenReady([&] { return voice->spoken.size() >= 5; },
              [&] {
                  atSwitch = voice->spoken.size();
                  page->startAutoPlayTo(kAutoPlayToEnd);
              });
    page->DocumentComplete(doc_);
    core::settings().userOptions.speech = false;
    core::uiState().speechVoice.reset();
    core::setSpeechVoiceFactory(previous);
    ASSERT_TRUE(page->gameComplete());
    ASSERT_EQ(atSwitch, 5U);
    EXPECT_EQ(voice->spoken.size(), atSwitch) << "nobody is announced while the computer plays";
    // Every name of the box score's batters, cut before its apostrophe.
    std::set<std::string> announced;
    for (const auto& row : corvane::sim::books::rows(
             db(), "SELECT d.PlayerID FROM BoxHittingDetail d JOIN BoxMaster m ON m.BoxID = d.BoxID WHERE m.GameID = ?",
             {corvane::Variant(kGameID)})) {
        const std::string name = records::player_getPlayerNameByID(static_cast<std::int32_t>(row[0]));
        ASSERT_EQ(name.substr(name.size() - 2), "'s");
        announced.insert("At Bat!, " + name.substr(0, name.size() - 2));
    }
    for (const std::string& text : voice->spoken) EXPECT_TRUE(announced.count(text)) << text;
}

TEST_F(LiveGameTest, AQuitDuringAutoPlayBreaksTheGameOffAtTheNextPlay) {
    auto page = newPage();
    std::int32_t askedIn = 0;
    whenReady([&] { return page->waitingForKey(); },
              [&] {
                  page->startAutoPlayTo(kAutoPlayToEnd);
                  whenReady([&] { return page->autoPlaying() && page->simulator()->halfInning() >= 3; },
                            [&] {
                                askedIn = page->simulator()->halfInning();
                                core::process().quitting = true;
                            });
              });
    page->DocumentComplete(doc_);
    core::process().quitting = false;
    ASSERT_GT(askedIn, 0);
    ASSERT_TRUE(page->simulator());
    EXPECT_LE(page->simulator()->halfInning(), askedIn + 1);
    EXPECT_EQ(completed(), 0);
}

TEST_F(LiveGameTest, ManagingShowsTheStrategyBarAndItsKeysGiveOrders) {
    const std::int32_t user = kHomeTeam;
    core::session().humanTeamID = user;
    core::settings().userOptions.continuousAuto = true;  // not while managing
    auto page = newPage(true);
    bool checked = false;
    whenReady([&] { return page->waitingForKey(); },
              [&] {
                  // The visitors bat first: the user's team fields.
                  const std::string bar = doc_->getElementById("keyMessage")->innerHTML();
                  EXPECT_NE(bar.find("ID=\"IBB\""), std::string::npos) << bar;
                  EXPECT_EQ(doc_->getElementById("keyMessage")->style().get("color"), "yellow");
                  dom::Event e;
                  e.type = "keyup";
                  e.keyCode = 'O';  // an alignment key keeps waiting
                  page->onEvent(e);
                  EXPECT_EQ(corvane::sim::gameOrders().OutfieldDepth, 2);
                  EXPECT_TRUE(page->waitingForKey());
                  EXPECT_NE(doc_->getElementById("keyMessage")->innerHTML().find("F Shallow"), std::string::npos);
                  e.keyCode = '2';  // not on the defensive bar
                  page->onEvent(e);
                  EXPECT_FALSE(corvane::sim::gameOrders().Steal2nd);
                  // A click on an item's bold key letter is a click on the item.
                  auto guard = doc_->getElementById("GuardLines");
                  ASSERT_TRUE(guard);
                  dom::Event click;
                  click.type = "click";
                  click.srcElement = guard->getElementsByTagName("b").item(0);
                  ASSERT_TRUE(click.srcElement);
                  page->onEvent(click);
                  EXPECT_EQ(corvane::sim::gameOrders().InfieldDepth, 3);
                  checked = true;
                  page->startAutoPlayTo(kAutoPlayToEnd);
              });
    page->DocumentComplete(doc_);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(page->gameComplete());
}

// ---- The texts ----

struct Runners {
    bool first, second, third;
    std::int32_t outs;
};

tyGameState situation(const Runners& r, std::vector<CPlayerState>& players) {
    tyGameState s;
    s.lOuts = r.outs;
    players.resize(3);
    if (r.first) s.bases[1] = &players[0];
    if (r.second) s.bases[2] = &players[1];
    if (r.third) s.bases[3] = &players[2];
    return s;
}

std::string keys(const StrategyBar& bar) {
    std::string k;
    for (const HotKey& h : bar.keys) k += h.key;
    return k;
}

TEST(StrategyBarTest, TheItemsOfEachBaseOutCase) {
    struct Case {
        Runners runners;
        std::string offense;
        std::string defense;
    };
    const Case cases[] = {
        {{false, false, false, 2}, "U", "WPGO"},
        {{true, true, true, 1}, "E", "WPIGO"},
        {{true, false, true, 0}, "2EH", "WPIGOT"},
        {{false, true, false, 1}, "3BH", "WPGOT"},
        {{true, false, false, 0}, "2BH", "WPGOT"},
        {{true, false, false, 2}, "2", "WPGOT"},
        {{true, true, false, 0}, "3BH", "WPGOT"},
    };
    for (const Case& c : cases) {
        std::vector<CPlayerState> players;
        const tyGameState s = situation(c.runners, players);
        EXPECT_EQ(keys(buildOffenseStrategyMenu(s, true)), c.offense) << c.offense;
        EXPECT_EQ(keys(buildDefenseStrategyMenu(s, tyManagerOrders{}, true)), c.defense) << c.defense;
    }
    std::vector<CPlayerState> players;
    const tyGameState empty = situation({false, false, false, 2}, players);
    const StrategyBar bar = buildOffenseStrategyMenu(empty, true);
    EXPECT_NE(bar.html.find("ID=BuntHit Key='U'>B<b>[U]</b>nt</SPAN>"), std::string::npos);
    EXPECT_EQ(bar.html.rfind("<SPAN style='font-size:8pt;cursor:hand;font-weight:bold' ID=Continue", 0), 0U);
    EXPECT_NE(bar.html.find("ID=LineupCard"), std::string::npos);
    // Without a lineup card the item is left out.
    EXPECT_EQ(buildOffenseStrategyMenu(empty, false).html.find("LineupCard"), std::string::npos);
}

TEST(StrategyBarTest, KeysSetTheOrders) {
    tyManagerOrders o;
    EXPECT_FALSE(applyStrategyKey('2', o));
    EXPECT_FALSE(applyStrategyKey('h', o));
    EXPECT_TRUE(o.HitAndRun);
    EXPECT_FALSE(o.Steal2nd);  // H after 2 cancels the steal
    applyStrategyKey('2', o);
    EXPECT_TRUE(o.HitAndRun && o.Steal2nd);
    // Infield: I and G swap and return to normal.
    tyManagerOrders d;
    EXPECT_TRUE(applyStrategyKey('G', d));
    EXPECT_EQ(d.InfieldDepth, 3);
    applyStrategyKey('I', d);
    EXPECT_EQ(d.InfieldDepth, 2);
    applyStrategyKey('I', d);
    EXPECT_EQ(d.InfieldDepth, 1);
    for (int i = 0; i < 3; ++i) applyStrategyKey('O', d);
    EXPECT_EQ(d.OutfieldDepth, 1);
    applyStrategyKey('P', d);
    applyStrategyKey('W', d);
    EXPECT_TRUE(d.IntentionalWalk);
    EXPECT_FALSE(d.PitchAround);
    EXPECT_FALSE(applyStrategyKey('Q', d));
}

TEST(LiveTextsTest, HitLocationsAndTheSpeedOptions) {
    struct Case {
        std::int32_t hit;
        const char* code;
        std::int32_t hitType;
        const char* phrase;
    };
    const Case cases[] = {
        {2, "7S", 3, "to shallow left"},     {1, "7S", 2, "to  left"},
        {1, "5D", 2, "to deep third"},       {2, "5D", 3, "to left"},
        {1, "7ld", 2, "near the line in deep left"}, {1, "78XD", 2, "to very deep to left center"},
        {1, "8", 2, ""},                     {1, "46", 2, ""},
        {1, "3F", 2, ""},                    {1, "", 2, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(describeHitLocation(c.hit, c.code, c.hitType), c.phrase) << c.code;

    EXPECT_EQ(pitchDelayFor(0, 0), 2500);
    EXPECT_EQ(pitchDelayFor(2, 0), 1500);
    EXPECT_EQ(pitchDelayFor(4, 0), 1);
    EXPECT_EQ(pitchDelayFor(5, 3210), 3210);
    EXPECT_EQ(inningSummaryLine(1, 1, 1, 1),
              "Inning Summary: <SPAN style='position:relative;left:5'>1 Run, 1 Hit, 1 Error, and  1 Left on base.</SPAN>");
    EXPECT_EQ(autoPlayTargets(9, true), std::vector<std::int32_t>{-9});
    EXPECT_TRUE(autoPlayTargets(9, false).empty());
    EXPECT_TRUE(autoPlayTargets(11, true).empty());
    EXPECT_EQ(autoPlayTargets(1, true).front(), -1);
    EXPECT_EQ(autoPlayTargets(1, true).size(), 17U);
}


}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

// Auto-complete: OK and the close box hand back the chosen item, Cancel and
// Escape 0.
TEST_F(LiveGameTest, TheAutoCompleteDialogHandsBackTheChosenHalfInning) {
    struct Case {
        const char* element;  // nullptr: Escape
        int index;            // the item chosen; -1 leaves End of game
        std::int32_t target;
    };
    const Case cases[] = {
        {"cmdOK", 2, 2},  {"cmdOK", -1, kAutoPlayToEnd},   {"CloseBox", -1, kAutoPlayToEnd},
        {"CloseBox", 1, -1}, {"cmdCancel", 2, 0}, {nullptr, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element ? c.element : "Escape") + " " + std::to_string(c.index));
        frmAutoPlayOptions dialog;
        dialog.setCurrentInning(1, true);
        dialog.prepare();
        auto list = dialog.document()->getElementById("cmbPlayUntil");
        ASSERT_EQ(list->options().length(), 18U);
        if (c.index >= 0) list->setSelectedIndex(c.index);
        dom::Event e;
        if (c.element) {
            e.type = "click";
            e.srcElement = dialog.document()->getElementById(c.element);
        } else {
            e.type = "keydown";
            e.keyCode = 27;
        }
        dialog.handle(e);
        EXPECT_FALSE(dialog.isOpen());
        EXPECT_EQ(dialog.autoPlayTarget(), c.target);
    }
}

TEST_F(LiveGameTest, TheOptionsDialogWritesUserXmlAndThePitchDelayFollows) {
    ASSERT_TRUE(core::loadUserSettings());
    auto& o = core::settings().userOptions;
    const std::int32_t customBefore = o.pbpSpeedCustom;
    struct Case {
        const char* speed;
        std::int32_t delay;
    };
    // A preset leaves the custom delay alone; Custom stores the slider.
    for (const Case& c : {Case{"Option1_4", 1}, Case{"Option1_0", 2500}, Case{"Option1_5", 3200}}) {
        frmPBPOptions dialog;
        dialog.prepare();
        const auto& doc = dialog.document();
        for (int i = 0; i <= 5; ++i) doc->getElementById(("Option1_" + std::to_string(i)).c_str())->setChecked(false);
        doc->getElementById(c.speed)->setChecked(true);
        doc->getElementById("Slider1")->setValue("3200");
        doc->getElementById("chkContinuous")->setChecked(true);
        doc->getElementById("optTextDir_1")->setChecked(false);
        doc->getElementById("optTextDir_0")->setChecked(true);
        dialog.Command1_Click();
        EXPECT_FALSE(dialog.isOpen());
        EXPECT_EQ(pitchDelayMs(), c.delay) << c.speed;
        EXPECT_EQ(o.pbpDir, 0);
        EXPECT_TRUE(o.continuousAuto);
        if (std::string(c.speed) != "Option1_5") {
            EXPECT_EQ(o.pbpSpeedCustom, customBefore) << c.speed;
        }
    }
    // Saved: the file read again gives the same options.
    core::loadUserSettings();
    core::applyUserOptions();
    EXPECT_EQ(o.pbpSpeed, 5);
    EXPECT_EQ(o.pbpSpeedCustom, 3200);
    // A stored custom delay out of the slider's range shows as 1500.
    o.pbpSpeedCustom = 0;
    frmPBPOptions dialog;
    dialog.prepare();
    EXPECT_EQ(dialog.document()->getElementById("Slider1")->value(), "1500");
}

TEST_F(LiveGameTest, TheStrategyDialogOffersWhatTheSituationAllows) {
    core::session().humanTeamID = kVisTeam;  // the visitors bat first
    auto sim = startGame();
    std::vector<CPlayerState*> runners(4, nullptr);
    CPlayerState* batter = sim->getBattingTeam()->currentBatter();
    struct Case {
        bool first, second, third;
        std::int32_t outs;
        const char* enabled;  // steal 2, 3, home, hit and run, bunt
    };
    const Case cases[] = {
        {true, false, false, 0, "10011"}, {true, true, true, 1, "00100"}, {false, true, false, 2, "01000"},
        {true, false, true, 0, "10110"},  {false, false, false, 0, "00000"},
    };
    for (const Case& c : cases) {
        sim->setRunner(c.first ? batter : nullptr, 1);
        sim->setRunner(c.second ? batter : nullptr, 2);
        sim->setRunner(c.third ? batter : nullptr, 3);
        sim->Outs(c.outs);
        frmStrategy dialog;
        dialog.init(*sim);
        dialog.prepare();
        EXPECT_TRUE(dialog.offense());
        std::string enabled;
        for (const char* id : {"chkStealSecond", "chkStealThird", "chkStealHome", "chkHitAndRun", "chkBunt"}) {
            enabled += dialog.document()->getElementById(id)->disabled() ? '0' : '1';
        }
        EXPECT_EQ(enabled, c.enabled) << c.first << c.second << c.third << " outs " << c.outs;
        EXPECT_EQ(dialog.document()->getElementById("frmDefense")->style().get("display"), "none");
    }
    // Hit and run and the steals exclude each other in the orders.
    sim->setRunner(batter, 1);
    sim->Outs(0);
    frmStrategy dialog;
    dialog.init(*sim);
    dialog.prepare();
    const auto click = [&](const char* id, bool on) {
        dialog.document()->getElementById(id)->setChecked(on);
        dom::Event e;
        e.type = "click";
        e.srcElement = dialog.document()->getElementById(id);
        dialog.handle(e);
    };
    click("chkHitAndRun", true);
    click("chkStealSecond", true);
    EXPECT_TRUE(corvane::sim::gameOrders().Steal2nd);
    EXPECT_FALSE(corvane::sim::gameOrders().HitAndRun);
    click("chkHitAndRun", true);
    EXPECT_FALSE(corvane::sim::gameOrders().Steal2nd);
    EXPECT_TRUE(corvane::sim::gameOrders().HitAndRun);
    sim->setRunner(nullptr, 1);
    sim->setRunner(nullptr, 2);
    sim->setRunner(nullptr, 3);
}

// The usage-hints dialog on the fixture's players: what each kind of player
// may change, what it loads, and what OK and Cancel write.
TEST_F(LiveGameTest, TheUsageHintsDialogLoadsEnablesAndWritesEveryHint) {
    const auto id = [this](const char* sql) { return scalar(sql).toLong(); };
    const std::int32_t batter = id("SELECT MIN(PlayerID) FROM LineupPlayer");
    const std::int32_t starter = id("SELECT MIN(PlayerID) FROM PitchingStaffRoles WHERE Role = 1");
    const std::int32_t reliever = id("SELECT MIN(PlayerID) FROM PitchingStaffRoles WHERE Role <> 1");
    ASSERT_GT(batter * starter * reliever, 0);
    const auto hints = [this](std::int32_t player) {
        std::map<std::int32_t, std::int32_t> out;
        auto rs = db().OpenRecordset(
            "SELECT HintType, IIf(HintType IN (2, 4, 5, 8, 11, 12), HintValueNumeric, IIf(HintValueBoolean, 1, 0)) "
            "FROM AIHints WHERE PlayerID = ?", dao::dbOpenSnapshot, 0, {corvane::Variant(player)});
        for (; !rs->IsEOF(); rs->MoveNext()) out[rs->getValue(0).toLong()] = rs->getValue(1).toLong();
        return out;
    };
    const auto click = [](frmSpecialPlayer& dialog, const char* element) {
        dom::Event e;
        e.type = "click";
        e.srcElement = dialog.document()->getElementById(element);
        dialog.handle(e);
    };
    const auto open = [](frmSpecialPlayer& dialog, std::int32_t player) {
        dialog.init(player);
        dialog.prepare();
        return [&dialog](const char* element) { return dialog.document()->getElementById(element); };
    };
    exec("DELETE FROM AIHints");

    {  // A batter in a lineup: no pitcher usage; OK writes every hint but the hook.
        frmSpecialPlayer dialog;
        auto e = open(dialog, batter);
        EXPECT_FALSE(e("chkLineup")->disabled());
        EXPECT_TRUE(e("chkBench")->disabled());
        EXPECT_TRUE(e("frmPitcherUsage")->disabled());
        EXPECT_FALSE(e("cmbPlatoon")->disabled());
        EXPECT_NE(e("Caption")->innerText().find("Player usage hints - "), std::string::npos);
        e("chkLineup")->setChecked(true);
        e("cmbStealFreq")->setSelectedIndex(3);
        click(dialog, "Command1_0");
        EXPECT_TRUE(dialog.saved());
        const auto stored = hints(batter);
        EXPECT_EQ(stored.size(), 16U);
        EXPECT_EQ(stored.count(8), 0U);
        EXPECT_EQ(stored.at(1), 1);
        EXPECT_EQ(stored.at(11), 3);
        EXPECT_EQ(stored.at(2), -1);
    }
    {  // A starter without rows: the lists' first entries, the hook stored as 2.
        frmSpecialPlayer dialog;
        auto e = open(dialog, starter);
        EXPECT_TRUE(e("chkBenchPitcher")->disabled());
        EXPECT_TRUE(e("frmReliefOptions")->disabled());
        EXPECT_FALSE(e("cmbStartingRole")->disabled());
        EXPECT_TRUE(e("chkLineup")->disabled());
        for (const char* list : {"cmbPlatoon", "cmbStartingRole", "cmbReliefRole", "cmbPitcherHook"}) {
            EXPECT_EQ(e(list)->selectedIndex(), 0) << list;
        }
        click(dialog, "Command1_0");
        const auto stored = hints(starter);
        EXPECT_EQ(stored.size(), 17U);
        for (const std::int32_t h : {2, 4, 5, 11, 12}) EXPECT_EQ(stored.at(h), -1) << h;
        EXPECT_EQ(stored.at(8), 2);
    }
    {  // A benched reliever with save-only and a patient hook.
        corvane::sim::CPlayerAIHints set;
        set.load(reliever);
        set.setHint(7, corvane::Variant(true));
        set.setHint(9, corvane::Variant(true));
        set.setHint(8, corvane::Variant(4));
        frmSpecialPlayer dialog;
        auto e = open(dialog, reliever);
        EXPECT_TRUE(e("chkBenchPitcher")->checked());
        EXPECT_FALSE(e("chkSaveOnly")->checked());
        EXPECT_TRUE(e("Frame7")->disabled());
        EXPECT_TRUE(e("frmReliefOptions")->disabled());
        EXPECT_EQ(e("cmbPitcherHook")->selectedIndex(), 4);  // "Very Patient"
        // Unbenching opens both frames again.
        e("chkBenchPitcher")->setChecked(false);
        click(dialog, "chkBenchPitcher");
        EXPECT_FALSE(e("frmReliefOptions")->disabled());
        e("chkBenchPitcher")->setChecked(true);
        click(dialog, "chkBenchPitcher");
        click(dialog, "Command1_0");
        EXPECT_EQ(hints(reliever).at(9), 0);
        EXPECT_EQ(hints(reliever).at(8), 4);
    }
    {  // Cancel after changes writes nothing; no trades hides the frame, OK still writes hint 3.
        core::worldInfo().WorldInfoData(core::winAllowTrades, corvane::Variant(false));
        const auto before = hints(reliever);
        frmSpecialPlayer dialog;
        auto e = open(dialog, reliever);
        EXPECT_EQ(e("Frame1")->style().get("display"), "none");
        e("chkRosterLock")->setChecked(true);
        click(dialog, "Command1_1");
        EXPECT_FALSE(dialog.saved());
        EXPECT_EQ(hints(reliever), before);
        frmSpecialPlayer again;
        open(again, reliever);
        click(again, "Command1_0");
        EXPECT_EQ(hints(reliever).count(3), 1U);
    }
}

}  // namespace
}  // namespace corvane::ui
