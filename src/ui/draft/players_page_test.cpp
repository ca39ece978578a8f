// The current-roster pop-up and the players page, headless on the records
// fixture (club 1: four pitchers, a catcher and a minor-league shortstop;
// two free agents), every man rated by every club's scout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/engine_settings.h"
#include "core/login_state.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "core/startup.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "league/pool_services.h"
#include "core/questions.h"
#include "money/draft_manager.h"
#include "money/economy.h"
#include "money/team_finances.h"
#include "money/transactions.h"
#include "online/internet.h"
#include "platform/net/tests/ftp_test_support.h"
#include "platform/dom/document.h"
#include "ui/editors/player/edit_player.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/click_routing.h"
#include "records/formatting.h"
#include "records/tests/records_fixture.h"
#include "ui/draft/custom_filters.h"
#include "ui/draft/draft_room.h"
#include "ui/draft/draft_roster_view.h"
#include "ui/draft/free_agent_period.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"

namespace corvane::ui {
namespace {

using test::post;
using test::ScriptedUser;

class PlayersPageTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        corvane::ui::framework().messageService = std::make_shared<ui::CHeadlessCommon>();
        ASSERT_TRUE(core::buildWorkDatabase());
        corvane::ui::mainWindow() = std::make_shared<ui::frmMain>();
        // Every scout rates every man alike; arm 100 is 20 on the 1-20 scale.
        for (int scout : {1, 2, 12, 4, 5, 6, 7}) {
            exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, Power, Speed, Range, Arm, Velocity, Stuff, "
                 "Control, Endurance) SELECT PlayerID, ?, 60, 40, 20, 80, 100, 60, 40, 20, 80 FROM Player",
                 {scout});
        }
        setWorld("RatingsScale = 4");
    }
    void TearDown() override {
        corvane::ui::mainWindow().reset();
        core::closeWorkDatabase();
        RecordsTest::TearDown();
    }
    void setWorld(const std::string& assignments) {
        exec("UPDATE World SET " + assignments);
        core::worldInfo().loadAssociationSettings(nullptr, false, core::session().humanTeamID);
    }
    ui::CHeadlessCommon& common() {
        return static_cast<ui::CHeadlessCommon&>(*corvane::ui::framework().messageService);
    }
    std::string lastMessage() { return common().shown().empty() ? "" : common().shown().back().prompt; }
    // From the roster page's sign command: chooses the first free agent of
    // the pool and presses "OKSelect" (then
    // `secondClick`, at once, when given); the view is closed with
    // CancelSelect when it stays open. The player chosen.
    std::int32_t signFirst(bool& closedWithHim, const char* secondClick = nullptr,
                           const std::function<void(const dom::Document&, std::int32_t)>& beforeSigning = {},
                           std::int32_t mode = money::dmInseasonFreeAgentSearch) {
        CDraftPlayerView view;
        std::int32_t chosen = 0;
        closedWithHim = false;
        view.CloseWindow = [&](std::int32_t, std::int32_t player, std::int32_t, std::int32_t, bool, bool, bool,
                               std::int32_t) { closedWithHim = player == chosen; };
        ScriptedUser user({
            {[](const dom::Document& d) { return d.getElementById("OKSelect") && !core::uiState().uiBusy; },
             [&](const dom::Document& d) {
                 const auto trs = d.getElementById("BatBody")->getElementsByTagName("tr");
                 for (std::size_t i = 0; i < trs.length() && chosen == 0; ++i) {
                     if (!trs.item(i)->hasAttribute("PlayerID")) continue;
                     dom::NodePtr row = trs.item(i);
                     bool cancel = false;
                     view.RowSelect(static_cast<std::int32_t>(i), row, cancel);
                     chosen = row->attributeLong("PlayerID");
                 }
                 if (beforeSigning) beforeSigning(d, chosen);
                 post(d, "OKSelect");
                 if (secondClick) post(d, secondClick);
             }},
            // The first draft has no cancel: the computer's suggestion ends it.
            {[](const dom::Document& d) { return d.getElementById("CancelSelect") && !core::uiState().uiBusy; },
             [mode](const dom::Document& d) { post(d, mode == money::dmInitialDraft ? "Suggest" : "CancelSelect"); }},
        });
        view.init(1, mode == money::dmInitialDraft ? 1 : 0, mode);
        return chosen;
    }

};

std::size_t rows(const dom::Document& d, const char* table) { return d.getElementById(table)->rows().length(); }
std::string display(const dom::Document& d, const char* id) { return d.getElementById(id)->style().get("display"); }

// The number of a totals line.
std::string total(const dom::Document& d, const char* id) {
    const std::string html = d.getElementById(id)->innerHTML();
    const auto close = html.rfind("</");
    const auto open = html.rfind('>', close);
    return close == std::string::npos || open == std::string::npos ? html : html.substr(open + 1, close - open - 1);
}

bool isRoster(const dom::Document& d) { return static_cast<bool>(d.getElementById("CloseRoster")); }
bool minorsListed(const dom::Document& d) {
    return isRoster(d) && total(d, "TotPlayers") == "1";
}
bool statsShown(const dom::Document& d) { return isRoster(d) && display(d, "TBS6") == "block"; }

// All levels with ratings, then the minors only, then their statistics.
// The free-agent period page's lines of the owner's open offers: the money
// of each from the request of its length and its raise, and the club the
// man leans towards: the owner's (no favourite, or a favourite whose
// organisation is full), another club with room and an offer (red, with that
// offer), or another club with room and no offer of its own (no colour, no
// note).
TEST_F(PlayersPageTest, TheOffersLinesSayWhichClubEachManLeansTowards) {
    setWorld("State = 5, RosterSize = 3");
    core::setHumanTeamID(1);
    const struct Man {
        std::int32_t id, favourite, years;
        double raise;
        std::string colour, note;
        std::string amount;  // of the owner's offer
    } men[] = {
        {8, 0, 0, 10, "blue", "(Currently leaning towards your offer.)", records::formatMoney(Variant(110))},
        {12, 2, 2, 5, "blue", "(Currently leaning towards your offer.)", records::formatMoney(Variant(210))},
        {13, 3, 1, 15, "red",
         "(Currently leaning towards: Comets's possible 1 Year, " + records::formatMoney(Variant(112.5)) + " offer.)",
         records::formatMoney(Variant(115))},
        {14, 4, 3, 0, "", "()", records::formatMoney(Variant(300))},
    };
    addPlayer({13, 0, "Mo", "Thirteen", 5, 0, 0, false, 30});
    addPlayer({14, 0, "Ned", "Fourteen", 8, 0, 0, false, 30});
    for (const auto& m : men) {
        exec("UPDATE Player SET SalaryRequest1 = 100, SalaryRequest2 = 200, SalaryRequest3 = 300, "
             "CurrentFavoriteFATeam = ? WHERE PlayerID = ?",
             {m.favourite, m.id});
        exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, Signed) "
             "VALUES (?, 1, -1, ?, ?, -1, 0)",
             {m.id, m.years, m.raise});
    }
    // The favourites' own offers: the full club's and the red line's.
    exec("INSERT INTO FreeAgentAI (PlayerID, TeamID, MagicNumber, YearOffer, SalaryOffer, HumanOffer, Signed) VALUES "
         "(12, 2, 40, 1, 50, 0, 0), (13, 3, 40, 0, 12.5, 0, 0)");
    // The page once filled: its week named.
    const auto isPeriod = [](const dom::Document& d) {
        const auto week = d.getElementById("WeekCap");
        return week && !week->innerText().empty();
    };
    ScriptedUser user({{isPeriod, [&](const dom::Document& d) {
                            // The week ends once what it shows is read.
                            post(d, "NextWeek");
                            std::vector<dom::NodePtr> lines;
                            for (const auto& node : d.getElementById("SubmittedOffers")->getElementsByTagName("SPAN"))
                                if (node->attributeLong("OfferLink") == 1) lines.push_back(node);
                            EXPECT_EQ(lines.size(), std::size(men));
                            for (const auto& m : men) {
                                SCOPED_TRACE(m.id);
                                const auto line = std::find_if(lines.begin(), lines.end(), [&](const dom::NodePtr& n) {
                                    return n->attributeLong("PlayerID") == m.id;
                                });
                                ASSERT_NE(line, lines.end());
                                EXPECT_EQ((*line)->style().get("color"), m.colour);
                                EXPECT_EQ((*line)->attributeLong("Years"), std::max(m.years, 1));
                                EXPECT_NE((*line)->innerHTML().find(" " + std::to_string(m.years) +
                                                                    (m.years == 1 ? " year" : " years") + " at " +
                                                                    m.amount + ".  (Click to change/cancel this offer)"),
                                          std::string::npos)
                                    << (*line)->innerHTML();
                                const auto spans = (*line)->parentElement()->getElementsByTagName("SPAN");
                                EXPECT_EQ(spans.item(spans.length() - 1)->innerText(), m.note);
                            }
                        }}});
    CFreeAgentPeriodHTML period;
    bool raised = false;
    period.CloseWindow = [&](std::int32_t, bool) { raised = true; };
    period.init(1, 3);
    EXPECT_TRUE(user.finished());
    EXPECT_FALSE(raised) << "the next week raises no event";
    core::setHumanTeamID(0);
}

// Skipping the rest of the period is asked first: No leaves the page open
// (the next week then closes it without an event), Yes closes it and tells
// the phase the owner skips the rest.
TEST_F(PlayersPageTest, SkippingTheRestOfThePeriodIsAskedAndOnlyYesIsTold) {
    setWorld("State = 5");
    core::setHumanTeamID(1);
    auto answers = std::dynamic_pointer_cast<ui::CHeadlessCommon>(corvane::ui::framework().messageService);
    ASSERT_TRUE(answers);
    const std::string question =
        "Are you sure you want to retract all your bids and skip the rest of the free agent period?";
    for (const int answer : {core::kConfirmNo, core::kConfirmYes}) {
        SCOPED_TRACE(answer == core::kConfirmYes ? "yes" : "no");
        answers->scriptAnswer(answer);
        const std::size_t seen = answers->shown().size();
        ScriptedUser user({{[](const dom::Document& d) {
                                const auto week = d.getElementById("WeekCap");
                                return week && !week->innerText().empty();
                            },
                            [&](const dom::Document& d) {
                                post(d, "SkipRest");
                                if (answer != core::kConfirmYes) post(d, "NextWeek");
                            }}});
        CFreeAgentPeriodHTML period;
        std::optional<std::pair<std::int32_t, bool>> told;
        period.CloseWindow = [&](std::int32_t team, bool skip) { told = std::make_pair(team, skip); };
        period.init(1, 4);
        EXPECT_TRUE(user.finished());
        ASSERT_EQ(answers->shown().size(), seen + 1);
        EXPECT_EQ(answers->shown()[seen].prompt, question);
        if (answer == core::kConfirmYes) {
            EXPECT_EQ(told, std::make_optional(std::make_pair(1, true)));
        } else {
            EXPECT_FALSE(told);
        }
    }
    core::setHumanTeamID(0);
}

TEST_F(PlayersPageTest, RosterPopUpFiltersLevelsAndSwitchesToStatistics) {
    ScriptedUser user({
        {isRoster,
         [](const dom::Document& d) {
             EXPECT_EQ(rows(d, "TB1"), 5u) << "four pitchers under the header";
             EXPECT_EQ(rows(d, "TB2"), 2u);
             EXPECT_EQ(rows(d, "TB6"), 2u);
             EXPECT_EQ(rows(d, "TB9"), 1u) << "another club's right fielder";
             const auto catcher = d.getElementById("TB2")->rows().item(1);
             ASSERT_EQ(catcher->cells().length(), 6u) << "name, contact, power, speed, range, arm";
             EXPECT_EQ(catcher->cells().item(1)->innerText(), std::to_string(records::toRatingsScale(60)))
                 << "on the association's scale";
             EXPECT_EQ(catcher->cells().item(5)->innerText(), "20") << "the scout's arm, not the player's";
             EXPECT_EQ(catcher->style().get("color"), "aqua") << "a major leaguer";
             EXPECT_EQ(d.getElementById("TB6")->rows().item(1)->style().get("color"), "white");
             EXPECT_EQ(d.getElementById("TB1")->rows().item(1)->cells().length(), 6u);
             EXPECT_EQ(total(d, "TotPitchers"), "4");
             EXPECT_EQ(total(d, "TotPosPlayers"), "2");
             EXPECT_EQ(total(d, "TotPlayers"), "6");
             post(d, "majMin", "change", 0, {{"majMin", "2"}});
         }},
        {minorsListed,
         [](const dom::Document& d) {
             EXPECT_EQ(rows(d, "TB1"), 1u) << "no pitcher in the minors";
             EXPECT_EQ(rows(d, "TB2"), 1u);
             EXPECT_EQ(rows(d, "TB6"), 2u);
             post(d, "ratStats", "change", 0, {{"ratStats", "1"}});
         }},
        {statsShown,
         [](const dom::Document& d) {
             EXPECT_EQ(display(d, "TB6"), "none");
             EXPECT_EQ(rows(d, "TB6"), 1u) << "emptied on every filling";
             EXPECT_EQ(d.getElementById("TBS6")->rows().item(1)->cells().length(), 2u) << "name and summary";
             EXPECT_EQ(display(d, "TB1"), "block") << "a position without a man keeps the display it had";
             post(d, "CloseRoster");
         }},
    });
    CDraftRosterView view;
    EXPECT_EQ(view.showRoster(1), kLinkShownUnchanged);
    EXPECT_TRUE(user.finished());
    EXPECT_FALSE(view.RosterChanged());
}

// Player windows opened from the roster pop-up so far.
int gPopUpPlayerWindows = 0;

// A player window opened from the pop-up: one that only looks leaves the
// pop-up as drawn and the opener told nothing; one that releases the man
// fills it again without him and tells the opener.
TEST_F(PlayersPageTest, RosterPopUpFillsAgainOnlyAfterAChangeInThePlayerWindow) {
    struct ReleasingWindow : records::IPlayerDataWindow {
        explicit ReleasingWindow(bool release) : release_(release) {}
        void showPlayer(std::int32_t id, std::int32_t&, std::int32_t, bool, bool, bool&) override { id_ = id; }
        void showModal() override {
            if (release_) money::transactions().releasePlayer(1, id_);
            ++gPopUpPlayerWindows;
        }
        bool RosterChanged() const override { return release_; }
        bool PlayerDataChanged() const override { return false; }
        bool TradeActionTaken() const override { return false; }
        bool release_;
        std::int32_t id_ = 0;
    };
    auto& targets = records::viewTargets();
    const auto saved = targets;
    const struct {
        const char* name;
        bool release;
        std::int32_t answer;
        std::size_t catcherRows;
    } cases[] = {{"only looked at", false, kLinkShownUnchanged, 2}, {"released", true, kLinkShownChanged, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gPopUpPlayerWindows = 0;
        targets.newPlayerDataWindow = [&c] { return std::make_shared<ReleasingWindow>(c.release); };
        std::size_t catcherRows = 0;
        std::string totalAfter;
        ScriptedUser user({
            {[](const dom::Document& d) { return isRoster(d) && total(d, "TotPlayers") == "6"; },
             [](const dom::Document& d) {
                 const auto link = d.getElementById("TB2")->rows().item(1)->getElementsByTagName("SPAN").item(0);
                 ASSERT_EQ(link->attributeLong("PlayerID"), 5);
                 test::postOn(d, link);
             }},
            // The click's handling, the window and any new filling, are one
            // turn of the loop: once the window was shown it is done.
            {[](const dom::Document& d) { return isRoster(d) && gPopUpPlayerWindows == 1; },
             [&](const dom::Document& d) {
                 catcherRows = rows(d, "TB2");
                 totalAfter = total(d, "TotPlayers");
                 post(d, "CloseRoster");
             }},
        });
        CDraftRosterView view;
        EXPECT_EQ(view.showRoster(1), c.answer);
        EXPECT_TRUE(user.finished());
        EXPECT_EQ(view.RosterChanged(), c.release);
        EXPECT_EQ(catcherRows, c.catcherRows) << "the header, and the catcher unless he was released";
        EXPECT_EQ(totalAfter, c.release ? "5" : "6");
    }
    targets = saved;
}

class ShownPlayersPage {
public:
    ShownPlayersPage() : view(CDraftPlayerView::newPlayersPage()) {
        doc = dom::Document::loadFile(view->GetHTMLDocument(), uiSession().newDocumentId("page"));
        uiSession().showMain(doc);
        view->DocumentComplete(doc);
    }
    ~ShownPlayersPage() {
        view->unload();
        uiSession().showMain(nullptr);
    }
    // The grid's player rows, in their order.
    std::vector<dom::NodePtr> rowsOf(const char* body) const {
        std::vector<dom::NodePtr> out;
        const auto trs = doc->getElementById(body)->getElementsByTagName("TR");
        for (std::size_t i = 0; i < trs.length(); ++i) {
            if (trs.item(i)->hasAttribute("PlayerID")) out.push_back(trs.item(i));
        }
        return out;
    }
    std::size_t listed(const char* body) const { return rowsOf(body).size(); }
    std::string cell(const char* body, std::size_t row, std::size_t col) const {
        return rowsOf(body).at(row)->cells().item(col)->innerHTML();
    }
    void click(const char* id) { uiSession().receive(test::eventFor(*doc, id)); }
    std::shared_ptr<CDraftPlayerView> view;
    std::shared_ptr<dom::Document> doc;
};

// The whole pool with each man's club; the team column links to the team.
TEST_F(PlayersPageTest, PlayersPageListsThePoolWithClubs) {
    ShownPlayersPage page;
    ASSERT_EQ(page.listed("BatBody"), 7u) << "batters of clubs and free agents alike";
    ASSERT_EQ(page.listed("PitBody"), 5u);
    // Sorted by last name: Bench (Bears) first, Twelve (no club) last.
    EXPECT_NE(page.cell("BatBody", 0, 0).find("PlayerLink=\"1\""), std::string::npos);
    EXPECT_NE(page.cell("BatBody", 0, 0).find("G. Bench"), std::string::npos);
    EXPECT_NE(page.cell("BatBody", 0, 1).find("TeamID=\"2\">Bears<"), std::string::npos);
    EXPECT_NE(page.cell("BatBody", 6, 1).find("TeamID=\"0\"></SPAN>"), std::string::npos) << "a free agent";
    EXPECT_NE(page.cell("PitBody", 1, 0).find("(CL)"), std::string::npos) << "Closer";
    EXPECT_EQ(page.doc->getElementById("BatterCap")->innerText(), "Position Players - Top 25% by:");
    EXPECT_EQ(display(*page.doc, "ImportReal"), "none") << "no import window is wired in this test";
    EXPECT_NE(display(*page.doc, "createhitter"), "none");
    EXPECT_TRUE(page.view->AllowRosterMoves());
    setWorld("State = 7");
    EXPECT_FALSE(page.view->AllowRosterMoves());
}

TEST_F(PlayersPageTest, ViewPercentFillsTheShownGridOnly) {
    ShownPlayersPage page;
    page.click("Pitchers");
    EXPECT_EQ(display(*page.doc, "BatterGridContainer"), "none");
    auto fifty = page.doc->createElement("SPAN");
    fifty->setAttribute("ViewNum", "50");
    fifty->setId("Fifty");
    page.doc->body()->appendChild(fifty);
    page.click("Fifty");
    EXPECT_EQ(page.doc->getElementById("PitcherCap")->innerText(), "Pitchers - Top 50% by:");
    EXPECT_EQ(page.doc->getElementById("BatterCap")->innerText(), "Position Players - Top 25% by:");
    // 0 lists the shown grid again at its share.
    exec("DELETE FROM ScoutEvals WHERE PlayerID = 8");
    fifty->setAttribute("ViewNum", "0");
    page.click("Fifty");
    EXPECT_EQ(page.listed("PitBody"), 4u);
    EXPECT_EQ(page.doc->getElementById("PitcherCap")->innerText(), "Pitchers - Top 50% by:");
}

// A pool of 300 free batters whose names run against their worth: "Aa000"
// is worth least to the scout, "Aa299" most.
class PoolShareTest : public PlayersPageTest {
protected:
    void SetUp() override {
        PlayersPageTest::SetUp();
        if (HasFatalFailure()) return;
        db().BeginTrans();
        for (std::int32_t i = 0; i < kPool; ++i) {
            char last[8];
            std::snprintf(last, sizeof last, "Aa%03d", i);
            addPlayer({kFirstID + i, 0, "Pool", last, 3, 0, 0, false, 25});
            for (int scout : {1, 2, 12, 4, 5, 6, 7}) {
                exec("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, Power, CurrentTradeValue) "
                     "VALUES (?, ?, 50, 50, ?)",
                     {kFirstID + i, scout, 1000 + i});
            }
        }
        db().CommitTrans();
    }
    // The pool's names in a grid, in its order.
    static std::vector<std::string> poolNames(const dom::Document& d) {
        std::vector<std::string> names;
        const auto trs = d.getElementById("BatBody")->getElementsByTagName("TR");
        for (std::size_t i = 0; i < trs.length(); ++i) {
            const std::string html = trs.item(i)->innerHTML();
            const auto at = html.find("Aa");
            if (trs.item(i)->hasAttribute("PlayerID") && at != std::string::npos) names.push_back(html.substr(at, 5));
        }
        return names;
    }
    static std::vector<std::string> best(std::int32_t n) {
        std::vector<std::string> names;
        for (std::int32_t i = kPool - n; i < kPool; ++i) {
            char last[8];
            std::snprintf(last, sizeof last, "Aa%03d", i);
            names.emplace_back(last);
        }
        return names;
    }
    static constexpr std::int32_t kPool = 300, kFirstID = 1000;
};

// The top share is the scout's most valued, listed in the chosen order (by
// name); a share below 100 players lists the 100 best.
TEST_F(PoolShareTest, TheTopShareOfThePlayersPageIsTheScoutsBestInTheChosenOrder) {
    ShownPlayersPage page;
    // 25% of 307 batters is 77: the floor of 100 holds, the seven others of
    // the fixture (worth nothing to the scout) are not among them.
    EXPECT_EQ(poolNames(*page.doc), best(100));
    EXPECT_EQ(page.listed("BatBody"), 100u);
    auto share = page.doc->createElement("SPAN");
    share->setAttribute("ViewNum", "50");
    share->setId("Share");
    page.doc->body()->appendChild(share);
    page.click("Share");
    EXPECT_EQ(poolNames(*page.doc), best(154)) << "50% of 307, rounded";
}

TEST_F(PoolShareTest, TheTopShareOfThePickViewIsTheScoutsBestInTheChosenOrder) {
    setWorld("State = 8");
    bool seen = false;
    ScriptedUser user({
        {[](const dom::Document& d) { return d.getElementById("CancelSelect") && !poolNames(d).empty(); },
         [&](const dom::Document& d) {
             seen = true;
             EXPECT_EQ(poolNames(d), best(100));
             post(d, "CancelSelect");
         }},
    });
    CDraftPlayerView view;
    view.init(1, 0, money::dmInseasonFreeAgentSearch);
    EXPECT_TRUE(user.finished());
    EXPECT_TRUE(seen);
}

// A created player is scouted but the lists stay as they were drawn.
TEST_F(PlayersPageTest, ACreatedPlayerLeavesTheListsAsTheyWere) {
    core::openReferenceDatabases();
    ASSERT_TRUE(core::loadEngineSettings(""));
    league::poolServices().randomRegionID = [] { return 1; };
    // The new man opens in the player editor, as the program registers it.
    corvane::ui::registerPlayerEditor();
    // The editor lists the regions by name and state.
    exec("UPDATE Regions SET StateProvince = '' WHERE StateProvince IS NULL");
    ShownPlayersPage page;
    ASSERT_EQ(page.listed("BatBody"), 7u);
    const std::int32_t before = scalar("SELECT MAX(PlayerID) FROM Player").toLong();
    ScriptedUser user({{[](const dom::Document& d) { return static_cast<bool>(d.getElementById("txtRating_1")); },
                        [](const dom::Document& d) { post(d, "Command1_0"); }}});
    page.click("createhitter");
    EXPECT_TRUE(user.finished());
    const std::int32_t created = scalar("SELECT MAX(PlayerID) FROM Player").toLong();
    ASSERT_EQ(created, before + 1);
    EXPECT_GT(scalar("SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = ?", {created}).toLong(), 0);
    EXPECT_EQ(page.listed("BatBody"), 7u);
    corvane::ui::resetWindows();
    league::poolServices() = {};
    core::closeReferenceDatabases();
}

// An online owner gets the notice for the import even from a button left
// on the page; the commissioner gets the import window.
TEST_F(PlayersPageTest, OnlyTheCommissionerImportsRealPlayersOnline) {
    int imports = 0;
    auto& targets = records::viewTargets();
    const auto saved = targets;
    targets.showImportRealPlayer = [&] { return ++imports, false; };
    const auto notices = [] {
        const auto& shown = static_cast<ui::CHeadlessCommon&>(*corvane::ui::framework().messageService).shown();
        return std::count_if(shown.begin(), shown.end(), [](const auto& m) {
            return m.prompt == "This feature is only available to the commissioner in multiplayer associations.";
        });
    };
    setWorld("MultiPlayer = -1");
    core::session().commissionerMode = false;
    {
        ShownPlayersPage page;
        EXPECT_EQ(display(*page.doc, "ImportReal"), "none");
        page.click("ImportReal");
        EXPECT_EQ(imports, 0);
        EXPECT_EQ(notices(), 1);
        core::session().commissionerMode = true;
        page.click("ImportReal");
        EXPECT_EQ(imports, 1);
        EXPECT_EQ(notices(), 1);
    }
    core::session().commissionerMode = false;
    targets = saved;
}

TEST_F(PlayersPageTest, NoPlayerMakingBeforeTheFirstDraft) {
    setWorld("State = 1");
    ShownPlayersPage page;
    EXPECT_EQ(display(*page.doc, "createhitter"), "none");
    EXPECT_EQ(display(*page.doc, "createpitcher"), "none");
}


// The sub-select of the settings, on the 1-8 scale where a typed 3 is 37.5.
TEST_F(PlayersPageTest, CustomFilterTextFollowsTheSettings) {
    setWorld("RatingsScale = 2");
    CFilters f;
    f.init(4, false, 0);
    f.buildSQL();
    const std::string scoutPart = "(SELECT Player.PlayerID FROM Player INNER JOIN ScoutEvals ON Player.PlayerID = "
                                  "ScoutEvals.PlayerID where ScoutEvals.scoutID = 4 ";
    EXPECT_EQ(f.FilterSQL(), scoutPart + "AND ((Player.PrimaryPos IN ( 2, 3, 4, 5, 6, 7, 8, 9)) OR "
                                         "(Player.SecondaryPos IN ( 2, 3, 4, 5, 6, 7, 8, 9))))");
    EXPECT_EQ(f.SortField(), "");
    f.positions.fill(false);
    f.bats = 1;
    f.rows[2] = {CFilters::kRows, 0, 3, true};  // Power greater than 3
    f.rows[3] = {1, 1, 25, false};               // Age less than 25
    f.buildSQL();
    EXPECT_EQ(f.FilterSQL(),
              scoutPart + " AND (Player.Bats = 1) AND (ScoutEvals.Power > 37.5) AND (Player.Age < 25))");
    EXPECT_EQ(f.SortField(), "ScoutEvals.Power");
    f.setPitchersOnly(true);
    f.pitcherClasses = {false, true, false, true};
    f.rows = {};
    f.bats = 0;
    f.buildSQL();
    EXPECT_EQ(f.FilterSQL(), scoutPart + " AND (Player.PrimaryPos = 1) AND Player.PitcherClass IN (1,3))");
}

bool isFilters(const dom::Document& d) { return static_cast<bool>(d.getElementById("cmdApply")); }

// Applied on the players page: the pitchers' grid with the filter, sorted
// by its column; removed: the default grids again.
TEST_F(PlayersPageTest, CustomFiltersNarrowAndRestoreThePlayersPage) {
    customFilters().reset();
    exec("UPDATE ScoutEvals SET Stuff = 90 WHERE PlayerID = 3");
    ShownPlayersPage page;
    {
        ScriptedUser user({{isFilters, [](const dom::Document& d) {
                                post(d, "cmdApply", "click", 0,
                                     {{"OptPitchers", "true"}, {"Combo1_1", "9"}, {"Text1_1", "15"}, {"Option2_1", "true"}});
                            }}});
        page.click("CustomFilters");
        EXPECT_TRUE(user.finished());
    }
    ASSERT_TRUE(customFilters());
    EXPECT_EQ(display(*page.doc, "PitcherGridContainer"), "");
    EXPECT_EQ(page.listed("PitBody"), 1u) << "only the closer's stuff is above 15 of 20";
    EXPECT_NE(page.doc->getElementById("PitActiveFld")->innerHTML().find("CUSTOM FILTERS APPLIED"), std::string::npos);
    EXPECT_NE(page.doc->getElementById("PitActiveFld")->innerText().find("Stuff"), std::string::npos);
    {
        ScriptedUser user({{isFilters, [](const dom::Document& d) { post(d, "cmdRemoveAll"); }}});
        page.click("CustomFilters");
        EXPECT_TRUE(user.finished());
    }
    EXPECT_FALSE(customFilters());
    EXPECT_EQ(display(*page.doc, "BatterGridContainer"), "");
    EXPECT_EQ(page.listed("PitBody"), 5u);
    EXPECT_EQ(page.doc->getElementById("PitActiveFld")->innerText(), "Name");
}

// The draft room's pick lines: the position as its letters, with no blank
// before the full stop, with and without a contract.
TEST_F(PlayersPageTest, DraftRoomPickLinesReadAsWords) {
    auto room = std::make_shared<CDraftHTMLHandler>();
    auto doc = dom::Document::loadFile(room->GetHTMLDocument(), uiSession().newDocumentId("page"));
    uiSession().showMain(doc);
    room->DocumentComplete(doc);
    const auto newest = [&doc] { return doc->getElementById("DraftPickSummary")->firstChild()->innerText(); };
    setWorld("Finances = True");
    room->PlayerPicked("Hal Free", "Anglers", 1, 1, 8, 3, 500000);
    EXPECT_NE(newest().find("Hal Free a 26 Year old P. 3 Year Deal worth "), std::string::npos) << newest();
    setWorld("Finances = False");
    room->PlayerPicked("Ed Catcher", "Anglers", 1, 2, 5, 0, 0);
    EXPECT_NE(newest().find("Ed Catcher a 27 Year old C."), std::string::npos) << newest();
    room->PlayerPicked("Jo Tenth", "Bears", 2, 2, 10, 0, 0);
    EXPECT_NE(newest().find("Jo Tenth a 25 Year old CF."), std::string::npos) << newest();
    room->unload();
    uiSession().showMain(nullptr);
}

// The pick view of the initial draft shows the club's limits as the whole
// numbers its roster is held to: 55 men from 1941 on are 34 position
// players (34.2848) and 21 pitchers (20.7152).
TEST_F(PlayersPageTest, PickViewShowsTheRosterLimitsAsWholeNumbers) {
    setWorld("RosterSize = 55");
    // Over the draft room, as the draft opens it.
    auto room = std::make_shared<CDraftHTMLHandler>();
    auto doc = dom::Document::loadFile(room->GetHTMLDocument(), uiSession().newDocumentId("page"));
    uiSession().showMain(doc);
    std::string pitchers, players;
    // Once the view has loaded: clicks before that are not taken.
    ScriptedUser user(
        {{[](const dom::Document& d) { return d.getElementById("FrontCaption") && !core::uiState().uiBusy; },
          [&](const dom::Document& d) {
              pitchers = d.getElementById("NumPitDraft")->firstChild()->innerText();
              players = d.getElementById("NumPosDraft")->firstChild()->innerText();
              post(d, "Suggest");
          }}});
    CDraftPlayerView view;
    view.init(1, 1, money::dmInitialDraft);
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(pitchers, "# Pitchers Drafted (21 Pitcher Maximum):");
    EXPECT_EQ(players, "# Position Players Drafted (34 Player Maximum):");
    uiSession().showMain(nullptr);
}

// An owner of an online association signs a free agent: the view claims
// him on the server (fa_<PlayerID>, his id in four bytes) and queues the
// request, unless another owner's claim is there already.
class OnlineClaimTest : public PlayersPageTest {
protected:
    void SetUp() override {
        PlayersPageTest::SetUp();
        if (HasFatalFailure()) return;
        server_ = std::make_unique<net::test::FtpTestServer>(site_.path() / "root");
        setWorld("State = 8, Finances = 0, MultiPlayer = -1, FTPAddress = '127.0.0.1:" +
                 std::to_string(server_->port()) +
                 "', FTPUserName = 'owner', FTPPassword = 's3cret', FTPFolder = '', NonPASV = 0");
        std::filesystem::create_directories(online::CInternet::kvaFolder());
        core::session().commissionerMode = false;
        online::renewInternet();
        common().scriptAnswer(core::kConfirmYes);
    }
    corvane::test::TempFolder site_;
    std::unique_ptr<net::test::FtpTestServer> server_;
};

TEST_F(OnlineClaimTest, AnUnclaimedPlayerIsClaimedOnTheServerAndQueued) {
    bool closed = false;
    const std::int32_t player = signFirst(closed);
    ASSERT_GT(player, 0);
    EXPECT_EQ(lastMessage(), "Congratulations!  This player is available and has been signed to your team.");
    EXPECT_TRUE(closed) << "the opener gets the choice";
    std::ifstream claim(server_->root() / ("fa_" + std::to_string(player)), std::ios::binary);
    unsigned char b[5] = {};
    claim.read(reinterpret_cast<char*>(b), 5);
    EXPECT_EQ(claim.gcount(), 4);
    EXPECT_EQ(b[0] | b[1] << 8 | b[2] << 16 | b[3] << 24, player);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mp_Requests WHERE PlayerID = ? AND TeamID = 1", {player}).toLong(), 1);
}

// A click that comes while the claim is checked on the server is not taken:
// the man is claimed and queued once, and the opener has him.
TEST_F(OnlineClaimTest, AClickWhileTheClaimIsCheckedIsNotTaken) {
    for (const char* second : {"OKSelect", "CancelSelect"}) {
        SCOPED_TRACE(second);
        exec("DELETE FROM mp_Requests");
        std::filesystem::remove_all(server_->root());
        std::filesystem::create_directories(server_->root());
        common().scriptAnswer(core::kConfirmYes);
        common().scriptAnswer(core::kConfirmYes);
        bool closed = false;
        const std::int32_t player = signFirst(closed, second);
        ASSERT_GT(player, 0);
        EXPECT_TRUE(closed) << "the opener gets the choice";
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM mp_Requests WHERE PlayerID = ?", {player}).toLong(), 1);
        EXPECT_EQ(lastMessage(), "Congratulations!  This player is available and has been signed to your team.");
    }
}

TEST_F(OnlineClaimTest, AnotherOwnersClaimKeepsThePlayerFromHim) {
    // The first free agent of the pool, as the view lists him, is claimed already.
    bool closed = false;
    const std::int32_t player = signFirst(closed);
    ASSERT_GT(player, 0);
    exec("DELETE FROM mp_Requests");
    common().scriptAnswer(core::kConfirmYes);
    bool again = false;
    EXPECT_EQ(signFirst(again), player);
    EXPECT_FALSE(again);
    EXPECT_NE(lastMessage().find("This player has been signed by another team since you last downloaded"),
              std::string::npos);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM mp_Requests").toLong(), 0) << "nothing queued";
}

// Offline, a man signed by another club while the list was open is refused
// in words that speak of no download.
TEST_F(OnlineClaimTest, OfflineAManSignedMeanwhileIsRefusedInPlainWords) {
    setWorld("MultiPlayer = 0");
    online::renewInternet();
    bool closed = false;
    const std::int32_t player =
        signFirst(closed, nullptr, [&](const dom::Document&, std::int32_t chosen) { exec("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (" +
                                                          std::to_string(chosen) + ", 2)"); });
    ASSERT_GT(player, 0);
    EXPECT_FALSE(closed);
    std::vector<std::string> told;
    for (const auto& m : common().shown()) told.push_back(m.prompt);
    EXPECT_NE(std::find(told.begin(), told.end(),
                        "This player has been signed by another team since the list was shown.<BR><BR>"
                        "Please try signing another player."),
              told.end())
        << (told.empty() ? "" : told.front());
}

// Signing a free agent from the roster page with finances on: a salary up to
// the club's free money is asked and signed; one unit above it, or a man the
// club released this season, is refused and nothing reaches the opener.
TEST_F(PlayersPageTest, SigningFromTheRosterKeepsTheMoneyAndReleaseRules) {
    setWorld("Finances = True");
    // No contract runs on: the club's free money is its budget.
    exec("UPDATE Player SET ContractYearsRemaining = 0, SalaryRequest1 = 500");
    const struct {
        const char* name;
        std::int32_t budget;
        bool releasedThisSeason;
        const char* refusal;
    } cases[] = {
        {"salary equal to the free money", 500, false, nullptr},
        {"one unit above", 499, false, "You don't have enough financial resources available to sign this player."},
        {"released this season", 5000, true,
         "Association Rules prohibit re-signing a player you released in the current season."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Transactions");
        exec("DELETE FROM ContractObligations");
        exec("UPDATE Team SET FranchisePoints = ?, AdjustedFranchisePoints = 0 WHERE TeamID = 1", {c.budget});
        if (c.releasedThisSeason) {
            std::int32_t year = 0, level = 2;
            money::transactions().signPlayer(1, 12, 1, 500, 0, year, level, money::tran_SignedPlayer, 0, true,
                                             money::kNoDate);
            money::transactions().releasePlayer(1, 12);
        }
        common().scriptAnswer(core::kConfirmYes);
        bool closed = false;
        const std::int32_t player =
            signFirst(closed, nullptr, [](const dom::Document& d, std::int32_t) { post(d, "SignYears"); });
        ASSERT_EQ(player, 12) << "the pool's free batter";
        EXPECT_EQ(closed, c.refusal == nullptr);
        if (c.refusal) EXPECT_EQ(lastMessage(), c.refusal);
        else EXPECT_NE(lastMessage().find(" to a 1 year deal worth "), std::string::npos) << lastMessage();
    }
}

// A full group of position players holds only the first draft: there the
// batter is refused and stays chosen; from the roster page he is asked for.
// Four men from 1941 on are 2 position players, and the club has two.
TEST_F(PlayersPageTest, AFullGroupRefusesOnlyInTheFirstDraft) {
    setWorld("RosterSize = 4, State = 1");
    auto room = std::make_shared<CDraftHTMLHandler>();
    uiSession().showMain(dom::Document::loadFile(room->GetHTMLDocument(), uiSession().newDocumentId("page")));
    bool closed = false;
    ASSERT_EQ(signFirst(closed, nullptr, {}, money::dmInitialDraft), 12);
    EXPECT_EQ(lastMessage(), "All Position Player slots are full, you must select a Pitcher");
    EXPECT_TRUE(closed) << "the choice stays: the suggestion that closes the view carries him";
    uiSession().showMain(nullptr);

    setWorld("State = 8");
    common().scriptAnswer(core::kConfirmYes);
    EXPECT_EQ(signFirst(closed), 12);
    EXPECT_EQ(lastMessage(), "Are you sure you want to sign Lou Twelve?");
    EXPECT_TRUE(closed);
}

// An owner whose server cannot be reached, before the question or between
// the claim's check and its upload, signs nobody and queues nothing.
TEST_F(OnlineClaimTest, AServerOutOfReachSignsNobody) {
    const struct {
        const char* name;
        bool goneBeforeTheQuestion;
        const char* told;
    } cases[] = {
        {"no connection", true, "Unable to sign free agent at this time.  Unable to communicate with association server."},
        {"the upload fails", false, "Unable to sign player.  Error communicating with the server."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A server of its own for each case, as the association names it.
        server_ = std::make_unique<net::test::FtpTestServer>(site_.path() / c.name);
        setWorld("FTPAddress = '127.0.0.1:" + std::to_string(server_->port()) + "'");
        if (c.goneBeforeTheQuestion) server_->kill();
        online::renewInternet();
        common().scriptAnswer(core::kConfirmYes);
        bool closed = false;
        const std::int32_t player = signFirst(closed, nullptr, [&](const dom::Document&, std::int32_t) {
            if (c.goneBeforeTheQuestion) return;
            ASSERT_TRUE(online::internet().connectedToInternet());
            server_->kill();
        });
        ASSERT_GT(player, 0);
        EXPECT_FALSE(closed);
        std::vector<std::string> told;
        for (const auto& m : common().shown()) told.push_back(m.prompt);
        EXPECT_NE(std::find(told.begin(), told.end(), c.told), told.end()) << (told.empty() ? "" : told.back());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM mp_Requests").toLong(), 0) << "nothing queued";
    }
}

// The roster page's signing view with and without finances: the club's money
// or "n/a", the contract panel shown or hidden, and one line per allowed
// length with the man's own request for it, or lines that only name him.
TEST_F(PlayersPageTest, TheSigningViewShowsMoneyOnlyWithFinances) {
    exec("UPDATE Player SET ContractYearsRemaining = 0, SalaryRequest1 = 500, SalaryRequest2 = 450");
    exec("UPDATE Team SET FranchisePoints = 1000, AdjustedFranchisePoints = 0 WHERE TeamID = 1");
    // The longest contract of the engine settings, for this test only.
    constexpr std::int32_t lengths = 5;
    struct Longest {
        std::int32_t was = std::exchange(core::settings().maxYearDeal, 5);
        ~Longest() { core::settings().maxYearDeal = was; }
    } longest;
    const std::string free = records::formatMoney(Variant(1000));
    const struct {
        bool finances;
        std::string payroll, freeMoney;
        bool panelShown;
        std::string secondLine;
    } cases[] = {
        {true, records::formatMoney(Variant(0)), free, true,
         "Sign Lou Twelve to a 2 year deal. At " + records::formatMoney(Variant(450)) + " "},
        {false, "n/a", "n/a", false, "Sign Lou Twelve"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finances ? "finances" : "no finances");
        setWorld(std::string("Finances = ") + (c.finances ? "True" : "False"));
        std::string payroll, freeMoney, panel;
        std::vector<std::string> lines;
        bool closed = false;
        signFirst(closed, nullptr, [&](const dom::Document& d, std::int32_t) {
            payroll = d.getElementById("TotSalaries")->innerText();
            freeMoney = d.getElementById("AvailPoints")->innerText();
            panel = display(d, "ContractContainer");
            for (const auto& line : d.getElementsById("SignYears")) lines.push_back(line->innerText());
        });
        EXPECT_EQ(payroll, c.payroll);
        EXPECT_EQ(freeMoney, c.freeMoney);
        EXPECT_EQ(panel != "none", c.panelShown) << panel;
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(lengths));
        if (c.finances) EXPECT_EQ(lines[1].rfind(c.secondLine, 0), 0u) << lines[1];
        else EXPECT_EQ(lines[1], c.secondLine);
    }
}

// The amateur draft's signing view: "SignAmmy" without a complete choice is
// refused in the words of the finances setting; a confirmed choice closes it
// with the man, his terms (one year at 0 without finances) and the round of
// the signing; the caption counts the rounds out of 5, or 10 without finances.
TEST_F(PlayersPageTest, AnAmateurIsSignedOnTermsOnlyWithFinances) {
    exec("UPDATE Player SET ContractYearsRemaining = 0, SalaryRequest1 = 500, Amateur = (PlayerID = 12)");
    exec("UPDATE Team SET FranchisePoints = 1000, AdjustedFranchisePoints = 0 WHERE TeamID = 1");
    const struct {
        bool finances;
        const char* refusal;
        const char* caption;
        std::int32_t salary;
    } cases[] = {
        {true,
         "Please select a player and contract terms.<BR>If you have completed your amateur picks, click \"Skip to "
         "End\"",
         "Anglers Anglers Nine - Amateur Draft - Sign Player (Round 2 of 5)", 500},
        {false, "Please select a player.<BR>If you have completed your amateur picks, click \"Skip to End\"",
         "Anglers Anglers Nine - Amateur Draft - Sign Player (Round 2 of 10)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.finances ? "finances" : "no finances");
        setWorld(std::string("Finances = ") + (c.finances ? "True" : "False"));
        corvane::ui::framework().messageService = std::make_shared<ui::CHeadlessCommon>();
        common().scriptAnswer(core::kConfirmYes);
        CDraftPlayerView view;
        view.SigningRound(3);
        std::int32_t player = 0, years = 0, salary = -1, round = 0;
        view.CloseWindow = [&](std::int32_t, std::int32_t p, std::int32_t y, std::int32_t s, bool, bool, bool,
                               std::int32_t r) { player = p, years = y, salary = s, round = r; };
        std::string caption, refused;
        const bool finances = c.finances;
        ScriptedUser user({
            {[](const dom::Document& d) { return d.getElementById("SignAmmy") && !core::uiState().uiBusy; },
             [&](const dom::Document& d) {
                 caption = view.Caption();
                 post(d, "SignAmmy");
             }},
            // Once the refusal is told: the free batter and his one-year line.
            {[](const dom::Document&) {
                 return !static_cast<ui::CHeadlessCommon&>(*corvane::ui::framework().messageService).shown().empty() &&
                        !core::uiState().uiBusy;
             },
             [&](const dom::Document& d) {
                 refused = lastMessage();
                 const auto trs = d.getElementById("BatBody")->getElementsByTagName("tr");
                 for (std::size_t i = 0; i < trs.length(); ++i) {
                     if (trs.item(i)->attributeLong("PlayerID") != 12) continue;
                     dom::NodePtr row = trs.item(i);
                     bool cancel = false;
                     view.RowSelect(static_cast<std::int32_t>(i), row, cancel);
                 }
                 ASSERT_TRUE(d.getElementById("SignYears")) << "the amateur's lines";
                 if (finances) post(d, "SignYears");
                 post(d, "SignAmmy");
             }},
        });
        view.init(1, 2, money::dmAmmyDraft);
        EXPECT_TRUE(user.finished());
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(refused, c.refusal);
        EXPECT_EQ(player, 12);
        EXPECT_EQ(years, 1);
        EXPECT_EQ(salary, c.salary);
        EXPECT_EQ(round, 3) << "the round of the signing";
    }
}

// The roster page's "ask the scout": the engine's single signing for the
// owner's club never suggests a free agent that club released this season;
// with both free agents released it makes new men and suggests one of them.
TEST_F(PlayersPageTest, TheScoutNeverSuggestsAManTheClubReleased) {
    core::openReferenceDatabases();
    ASSERT_TRUE(core::loadEngineSettings(""));
    // The money settings of the shipped file, as an opened association has them.
    records::loadMoneyFormatSettings();
    const std::int32_t keptLongest = core::settings().maxYearDeal;
    core::settings().maxYearDeal = core::getXMLValue("//MAX_YEAR_DEAL").toLong();
    ASSERT_GT(core::settings().maxYearDeal, 0);
    ASSERT_GT(core::settings().pointsMultiplier, 0.0);
    league::poolServices().randomRegionID = [] { return 1; };
    exec("UPDATE Team SET HumanOwned = (TeamID = 1)");
    core::session().humanTeamID = 1;
    setWorld("Finances = False");
    // Everybody asks the minimum; the club can pay a new man too, as the
    // page asks only when it can pay more than the cheapest.
    const double minimum = core::getXMLValue("//PLAYER_SALARY_MIN").toLong() * core::settings().pointsMultiplier;
    exec("UPDATE Player SET ContractYearsRemaining = 0, SalaryPercentRank = 10");
    for (int i = 1; i <= 7; ++i) exec("UPDATE Player SET SalaryRequest" + std::to_string(i) + " = ?", {minimum});
    exec("UPDATE Team SET FranchisePoints = ?, AdjustedFranchisePoints = 0 WHERE TeamID = 1", {100 * minimum});
    struct Asked : core::Answerer {
        std::vector<std::string> questions;
        int ask(const std::string& q, int) override {
            questions.push_back(q);
            return core::kConfirmYes;
        }
    };
    struct Refresh : money::IDraftEngineCallback {
        void PlayerPicked(const std::string&, const std::string&, std::int32_t, std::int32_t, std::int32_t,
                          std::int32_t, std::int32_t) override {}
        void getHumanPick(std::int32_t, std::int32_t& player, std::int32_t&, bool&, bool& computerPicksTheRest,
                          bool&, std::int32_t, std::int32_t, std::int32_t&, std::int32_t&) override {
            player = 0;
            computerPicksTheRest = true;
        }
    };
    const struct {
        const char* name;
        bool released;
    } cases[] = {{"nobody released", false}, {"both free agents released", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM Transactions");
        exec("DELETE FROM TeamPlayer WHERE PlayerID IN (8, 12) OR PlayerID > 12");
        exec("DELETE FROM Player WHERE PlayerID > 12");
        exec("UPDATE Player SET Available = True WHERE PlayerID IN (8, 12)");
        if (c.released) {
            for (const std::int32_t man : {8, 12}) {
                std::int32_t year = 0, level = 2;
                money::transactions().signPlayer(1, man, 1, static_cast<std::int32_t>(minimum), 0, year, level, money::tran_SignedPlayer, 0,
                                                 true, money::kNoDate);
                money::transactions().releasePlayer(1, man);
            }
        }
        money::CTeamFinancialState money;
        money.init(1, 0);
        ASSERT_GT(money.FreeMoney(), money::getCheapestFreeAgentSalary(1, false));
        Asked owner;
        Refresh callback;
        money::CDraftManager engine;
        engine.init(&callback, true, false, 1, false);
        engine.runDraft(1, 1, owner);
        ASSERT_EQ(owner.questions.size(), 1u);
        EXPECT_NE(owner.questions[0].find("Suggestion: Sign "), std::string::npos) << owner.questions[0];
        const std::int32_t signedMan =
            scalar("SELECT MAX(PlayerID) FROM TeamPlayer WHERE TeamID = 1 AND PlayerID NOT BETWEEN 1 AND 6").toLong();
        if (c.released) {
            EXPECT_GT(signedMan, 12) << "a new man, not one the club let go";
            EXPECT_EQ(owner.questions[0].find("Twelve"), std::string::npos);
            EXPECT_EQ(owner.questions[0].find("Hal Free"), std::string::npos);
            // The new men are young filler who ask at least the minimum, for every length.
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM Player WHERE PlayerID > 12 AND (Age NOT BETWEEN 18 AND 23 OR "
                             "SpareField2 <> 2)")
                          .toLong(),
                      0);
            std::string zero = "0";
            for (std::int32_t i = 1; i <= core::settings().maxYearDeal; ++i) {
                zero += " OR SalaryRequest" + std::to_string(i) + " = 0";
            }
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM Player WHERE " + zero).toLong(), 0);
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM Player WHERE PlayerID > 12").toLong(), 5 * 7) << "5 a club";
        } else {
            EXPECT_TRUE(signedMan == 8 || signedMan == 12) << signedMan;
        }
    }
    league::poolServices() = {};
    core::closeReferenceDatabases();
}

}  // namespace
}  // namespace corvane::ui
