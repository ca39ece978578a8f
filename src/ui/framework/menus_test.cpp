// The player menus, the page shortcuts, the standard menu bar and the
// menu-item helper on the fixture association, headless: pages are small
// documents shown in the session, events are injected as the browser sends
// them, and the services behind the items write down what they were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "platform/os/clock.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "ui/framework/hot_keys.h"
#include "ui/framework/main_window.h"
#include "ui/framework/message_service.h"
#include "records/tests/records_fixture.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/menu_item_helper.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/page_shortcuts.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/trade_openers.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/page_state.h"
#include "ui/framework/main_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Page switches the main window was asked for, as "index" or "index:arg".
class SwitchLog : public ui::IPageHost {
public:
    // Arguments are spelled out value by value: page 8 with the values 1 and 2 is logged as
    // "8:1:2", with the plain argument 3 as "8:3", and page 12 with an empty argument as "12".
    void showPage(int pageIndex, const Variant& argument) override {
        std::string entry = std::to_string(pageIndex);
        // The type is checked before object() is used. An object that is no CPageArgs gives a null
        // cast and falls through to the branch that writes its text.
        if (auto o = argument.type() == corvane::VarType::Object ? std::dynamic_pointer_cast<CPageArgs>(argument.object()) : nullptr) {
            for (const auto& v : o->values) entry += ":" + v.toText();
        } else if (!argument.isEmpty()) {
            entry += ":" + argument.toText();
        }
        pages.push_back(entry);
    }
    void releasePages() override {}
    bool hasPage(int pageIndex) const override { return !unbuilt.count(pageIndex); }
    std::vector<std::string> pages;
    std::set<int> unbuilt;
};

// Answers confirmations as scripted and writes down every message.
class ScriptedMessages : public ui::CCommon {
public:
    int inform(const std::string& prompt, bool) override {
        said.push_back(prompt);
        return 1;
    }
    int confirm(const std::string& prompt, int) override {
        said.push_back(prompt);
        return answer;
    }
    std::vector<std::string> said;
    // No by default, so an action behind a question runs only in a test that asks for it.
    int answer = core::kConfirmNo;
};

// A page that allows roster moves. That answer is the one the menus look for; the rest is the
// least a page handler has to provide. Tests pass a null handler instead where roster moves are to
// be left out.
class RosterHost : public IGenericHTMLHandler {
public:
    std::string GetHTMLDocument() override { return {}; }
    void DocumentComplete(const std::shared_ptr<dom::Document>&) override {}
    bool unload() override { return true; }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool AllowRosterMoves() override { return true; }
};

// A player window that shows nothing. It matters only that a factory for one is registered, since
// the open_card item depends on it.
class NullPlayerWindow : public records::IPlayerDataWindow {
public:
    void showPlayer(std::int32_t, std::int32_t&, std::int32_t, bool, bool, bool&) override {}
    void showModal() override {}
    bool RosterChanged() const override { return false; }
    bool PlayerDataChanged() const override { return false; }
    bool TradeActionTaken() const override { return false; }
};

// Gives each test an opened fixture association with team 1 as the user's, scripted messages and a
// main window whose page switches end in a log. Services start out empty, so a test registers the
// ones whose items it wants to see.
class UiMenusTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the check is
        // needed to keep this one from working on an association that did not open.
        if (HasFatalFailure()) return;
        auto& G = core::session();
        G.humanTeamID = 1;
        corvane::ui::framework().messageService = messages_;
        // The window is neither loaded nor shown; with the log as its page host it still hands on
        // each page switch asked of it.
        corvane::ui::mainWindow() = std::make_shared<ui::frmMain>();
        corvane::ui::mainWindow()->setPageHost(switches_);
        resetPlayerMenuServices();
        resetStandardMenuServices();
        records::resetViewTargets();
        installPageMenus();
        schedule();
    }
    void TearDown() override {
        // The openers, hooks and services are reached through free functions and outlive the test
        // object. The callbacks the tests put there hold its address, so they have to go before it
        // does.
        tradeOpeners() = TradeOpeners{};
        behaviours_.reset();
        pageBehaviorHooks() = PageBehaviorHooks{};
        uiSession().showMain(nullptr);
        resetPlayerMenuServices();
        resetWindows();
        resetStandardMenuServices();
        records::resetViewTargets();
        RecordsTest::TearDown();
    }

    // Every service of the items, each writing "<key> <player>".
    void registerAllServices() {
        auto& s = playerMenuServices();
        // Builds a callback that remembers its key, so that each window's entry point leaves a
        // line of its own, such as "game_log 7".
        auto note = [this](const char* key) {
            return [this, key](std::int32_t id) { calls_.push_back(std::string(key) + " " + std::to_string(id)); };
        };
        // The same for entry points that answer with a bool.
        auto noteTrue = [this](const char* key) {
            return [this, key](std::int32_t id) {
                calls_.push_back(std::string(key) + " " + std::to_string(id));
                return true;
            };
        };
        s.sendDownToMinors = [this](std::int32_t id, std::int32_t team) {
            calls_.push_back("demote " + std::to_string(id) + " of " + std::to_string(team));
            return true;
        };
        s.callUpToMajors = noteTrue("promote");
        s.releasePlayerWithConfirm = noteTrue("release");
        s.addToShortList = [this](std::int32_t id, std::int32_t team) {
            calls_.push_back("short_list " + std::to_string(id) + " for " + std::to_string(team));
        };
        s.offerPlayerInTrade = noteTrue("shop");
        s.tradeForPlayer = noteTrue("trade_offer");
        // Never called to any effect: that an opener exists is what puts the shop item on the
        // menu.
        tradeOpeners().openTradeWindow = [](long, long) { return false; };
        registerWindow(windows::kUsageHints, note("usage"));
        registerWindow(windows::kPlayerGameLog, note("game_log"));
        registerWindow(windows::kSeasonGraph, note("season_graph"));
        registerWindow(windows::kDefenseChart, note("defense_chart"));
        registerWindow(windows::kRatingsHistory, note("ratings_history"));
        registerWindow(windows::kStatsHistory, note("stats_history"));
        registerWindow(windows::kPlayerEdit, noteTrue("edit_bio"));
        records::viewTargets().newPlayerDataWindow = [] { return std::make_shared<NullPlayerWindow>(); };
    }

    // A page of player names (p<id>) and a plain element, with menus built
    // for the host; a right click goes to the menus.
    void showPage(const HandlerPtr& host) {
        std::string html = "<body><div id=plain>nothing</div>";
        // Players 1 and 6 are the user's own, in the majors and in the minors. Player 7 is on
        // another team, player 8 is one for whom no trade can be offered, and player 12 is the one
        // that tests retire or put on the short list.
        for (int id : {1, 6, 7, 8, 12}) {
            html += "<span id=p" + std::to_string(id) + " PlayerLink=1 PlayerID=" + std::to_string(id) + ">P" +
                    std::to_string(id) + "</span>";
        }
        doc_ = dom::Document::parse(html + "</body>", uiSession().newDocumentId("page"));
        uiSession().showMain(doc_);
        behaviours_ = std::make_shared<CPageBehaviors2>();
        // A null host stands for a page without roster moves, such as a pop-up.
        behaviours_->init(doc_, host);
        // The cast is unchecked and relies on installPageMenus in SetUp, which makes the page's
        // menus CPlayerMenus.
        menus_ = std::static_pointer_cast<CPlayerMenus>(behaviours_->menus);
    }

    void send(const dom::NodePtr& el, const char* type, int button = 0) {
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.type = type;
        m.event.button = button;
        // A fixed pointer position, found again in the expectation "plain 40,30".
        m.event.x = 40;
        m.event.y = 30;
        // Node 0 stands for an event without an element.
        m.event.node = el ? el->nid() : 0;
        // The event takes the way of one sent by the browser, through the session to whatever
        // listens on that document, so doc_ has to be the document shown.
        uiSession().receive(m);
    }
    void rightClick(const char* id) { send(doc_->getElementById(id), "contextmenu", 2); }

    // The menu on the page: "key" for an enabled item, "(key)" for a
    // greyed one, "-" for a separator; empty when none shows.
    std::string shownMenu(const CPopupMenu* menu) {
        // Both player menus use the same element id, and the item numbers on the page mean
        // something only to the menu that drew them. The caller therefore has to pass the menu it
        // expects; the keys are looked up in that one.
        auto el = doc_->getElementById(kPopupMenuId);
        if (!el || !menu) return {};
        std::string out;
        for (const auto& item : el->getElementsByTagName("DIV")) {
            // A separator has no item number, so it is written here and then skipped by the next
            // test.
            if (item->className() == "PopupMenuSeparator") out += " -";
            if (!item->hasAttribute("data-menu-item")) continue;
            const std::string key = menu->keyOfItem(item->attributeLong("data-menu-item"));
            out += item->hasAttribute("data-menu-disabled") ? " (" + key + ")" : " " + key;
        }
        // Each entry was added with a space in front, which substr(1) takes off. The empty case is
        // kept apart because substr(1) on an empty string throws.
        return out.empty() ? out : out.substr(1);
    }

    // Sends the pick even when the item is greyed, which lets a test show that the menu itself
    // refuses it. The failing assertions leave only this helper, not the test that called it.
    void pick(const char* key, CPopupMenu* menu) {
        auto el = doc_->getElementById(kPopupMenuId);
        ASSERT_TRUE(el) << "no menu shows";
        for (const auto& item : el->getElementsByTagName("DIV")) {
            if (item->hasAttribute("data-menu-item") && menu->keyOfItem(item->attributeLong("data-menu-item")) == key) {
                send(item, "menupick");
                return;
            }
        }
        FAIL() << "no item " << key;
    }

    // The row is changed first and the settings loaded after it, because the code under test reads
    // the loaded world information and would not notice the update alone.
    void setWorld(const std::string& assignments) { exec("UPDATE World SET " + assignments); reload(); }
    void reload() { core::worldInfo().loadAssociationSettings(nullptr, false, core::session().humanTeamID); }
    // Ten games of team 1 on 1 to 10 June; the trading deadline is the
    // game at 70 % of them (8 June), and today is the first game not played.
    void schedule() {
        // The day serves as the game's id too, so a condition on GamesID is one on the date.
        for (int day = 1; day <= 10; ++day) {
            exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
                 "VALUES (?, 6, ?, 0, 0, 1, 2)",
                 {day, day});
        }
    }
    void passTheDeadline() {
        // Nine games done make 10 June the first one not played, two days past the deadline game.
        exec("UPDATE Games SET Completed = -1 WHERE GamesID <= 9");
        core::createAssocCache();  // as a new day starts
    }

    // Shared with the framework and the main window, which hold the same objects while the test
    // reads what they wrote down.
    std::shared_ptr<ScriptedMessages> messages_ = std::make_shared<ScriptedMessages>();
    std::shared_ptr<SwitchLog> switches_ = std::make_shared<SwitchLog>();
    std::vector<std::string> calls_;
    std::shared_ptr<dom::Document> doc_;
    std::shared_ptr<CPageBehaviors2> behaviours_;
    std::shared_ptr<CPlayerMenus> menus_;
    HandlerPtr host_ = std::make_shared<RosterHost>();
};

// The view items in the order of the menu; the expected strings below are put together around it.
constexpr const char* kViews = "game_log season_graph defense_chart ratings_history stats_history";

TEST_F(UiMenusTest, TheUserMenuOfASinglePlayerAssociationFollowsThePlayersRow) {
    registerAllServices();
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 12");
    showPage(host_);
    // The tail that the menus of active players share. The retired player's row is written out in
    // full because three of its views are greyed.
    const std::string views = std::string(" - ") + kViews + " edit_bio";
    struct Case {
        const char* element;
        std::string menu;
    } cases[] = {
        // Own, in the majors: demote, not promote; may be shopped.
        {"p1", "open_card usage demote (promote) release shop" + views},
        // Own, in the minors: the reverse.
        {"p6", "open_card usage (demote) promote release shop" + views},
        // Another team's: the user menu all the same, but not to be shopped.
        {"p7", "open_card usage demote (promote) release (shop)" + views},
        // Retired: no game log, season graph or defense chart.
        {"p12", "open_card usage (demote) promote release (shop) - (game_log) (season_graph) (defense_chart) "
                "ratings_history stats_history edit_bio"},
    };
    for (const auto& c : cases) {
        // Each right click comes while the menu of the row before is still open, so the new menu
        // has to take the old one's place.
        rightClick(c.element);
        EXPECT_EQ(shownMenu(menus_->userMenu()), c.menu) << c.element;
        // Adding 1 skips the letter: "p12" is read as 12.
        EXPECT_EQ(menus_->menuPlayerID(), std::stoi(c.element + 1));
    }
    // Without the trade window nobody is shopped: the item is not there.
    tradeOpeners() = TradeOpeners{};
    // The page is built again because an item's presence is settled when the menus are made,
    // whereas greying is decided when a menu opens. That is why the deadline below takes effect
    // without another showPage.
    showPage(host_);
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card usage demote (promote) release" + views);
    tradeOpeners().openTradeWindow = [](long, long) { return false; };
    // Built once more to bring the shop item back, so that the deadline can be seen to grey it.
    showPage(host_);
    // After the deadline nobody can be shopped.
    passTheDeadline();
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card usage demote (promote) release (shop)" + views);
    // Nothing for an element without a player.
    send(doc_->getElementById(kPopupMenuId), "menuclose");
    // The open menu was closed just before; otherwise its items would still be on the page and be
    // read as the answer to this click.
    rightClick("plain");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "");
}

TEST_F(UiMenusTest, AMultiplayerOwnerGetsTheNonUserMenuForOtherTeamsPlayers) {
    registerAllServices();
    // Player 12 is on team 1's short list before the menu opens, so the item is there but greyed.
    exec("INSERT INTO ShortList (PlayerID, TeamID) VALUES (12, 1)");
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 12");
    setWorld("MultiPlayer = -1");
    showPage(host_);
    // userMenu tells which of the two menus the right click should have opened; the keys are read
    // through that one.
    struct Case {
        const char* element;
        bool userMenu;
        std::string menu;
    } cases[] = {
        {"p1", true, std::string("open_card usage demote (promote) release shop - ") + kViews + " edit_bio"},
        // An owner may not offer trades in a multiplayer association.
        {"p7", false, std::string("open_card short_list - ") + kViews + " edit_bio"},
        {"p8", false, std::string("open_card short_list - ") + kViews + " edit_bio"},
        // Already on the short list.
        {"p12", false, "open_card (short_list) - (game_log) (season_graph) (defense_chart) ratings_history "
                       "stats_history edit_bio"},
    };
    for (const auto& c : cases) {
        rightClick(c.element);
        EXPECT_EQ(shownMenu(c.userMenu ? menus_->userMenu() : menus_->nonUserMenu()), c.menu) << c.element;
    }
    // A right click on no player name is the page's own.
    std::string elsewhere;
    // Called for a right click that no player menu takes, with the element and the position that
    // send put into the event.
    behaviours_->ShowContextMenu = [&](const dom::NodePtr& el, std::int32_t x, std::int32_t y) {
        elsewhere = el->id() + " " + std::to_string(x) + "," + std::to_string(y);
    };
    rightClick("plain");
    EXPECT_EQ(elsewhere, "plain 40,30");
    // The editor is the commissioner's.
    rightClick("p7");
    // The item is not greyed for an owner. The refusal comes at the pick, as a message, and the
    // service is not called.
    pick("edit_bio", menus_->nonUserMenu());
    EXPECT_TRUE(calls_.empty());
    ASSERT_EQ(messages_->said.size(), 1u);
    EXPECT_EQ(messages_->said[0], "This feature is only available to the commissioner in multiplayer associations.");
    // A listener can keep the menu from showing.
    behaviours_->ShowStandardPlayerContextMenu = [](bool& cancel) { cancel = true; };
    // The earlier pick closed its menu, so an empty result here means that none was opened, not
    // that an old one was cleared away.
    rightClick("p7");
    EXPECT_EQ(shownMenu(menus_->nonUserMenu()), "");
}

TEST_F(UiMenusTest, TheCommissionerOffersTradesButNotForFreeAgentsOrAfterTheDeadline) {
    registerAllServices();
    setWorld("MultiPlayer = -1");
    // Set on the session after the settings are loaded; together with MultiPlayer it makes the
    // user the commissioner.
    core::session().commissionerMode = true;
    showPage(host_);
    // Every player is the commissioner's own.
    rightClick("p8");
    EXPECT_EQ(shownMenu(menus_->userMenu()),
              std::string("open_card usage (demote) promote release shop - ") + kViews + " edit_bio");
    // Number 0 means that the menu has no such item, so this separates an item that exists from
    // one left out.
    EXPECT_NE(menus_->nonUserMenu()->itemNumberOfKey("trade_offer"), 0);
    CPopupMenu& other = *menus_->nonUserMenu();
    // Opened directly, because a right click gives the commissioner the user menu for each of the
    // players tried here.
    menus_->showNonUserMenu(doc_->getElementById("p8"), 5, 5);
    // No short list: the commissioner manages no team.
    EXPECT_EQ(shownMenu(&other), std::string("open_card (trade_offer) - ") + kViews + " edit_bio");
    // Player 7 differs from player 8 only in trade_offer, which is enabled here. The same player
    // after the deadline shows it greyed, so the date alone makes that change.
    menus_->showNonUserMenu(doc_->getElementById("p7"), 5, 5);
    EXPECT_EQ(shownMenu(&other), std::string("open_card trade_offer - ") + kViews + " edit_bio");
    passTheDeadline();
    menus_->showNonUserMenu(doc_->getElementById("p7"), 5, 5);
    EXPECT_EQ(shownMenu(&other), std::string("open_card (trade_offer) - ") + kViews + " edit_bio");
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()),
              std::string("open_card usage demote (promote) release (shop) - ") + kViews + " edit_bio");
}

TEST_F(UiMenusTest, ItemsWhoseServicesAreNotThereAreAbsent) {
    // Nothing is there: no menu at all.
    showPage(host_);
    // With no service registered the menu has no items, and then no menu element is put on the
    // page either, as the check by id shows.
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "");
    EXPECT_FALSE(doc_->getElementById(kPopupMenuId));
    // The views only, on a page that allows no roster moves (a pop-up).
    auto& s = playerMenuServices();
    registerWindow(windows::kPlayerGameLog, [](std::int32_t) {});
    registerWindow(windows::kStatsHistory, [](std::int32_t) {});
    // Registered on purpose although the page is shown without a host: demote still does not
    // appear, so it is the host's permission that counts and not the service alone.
    s.sendDownToMinors = [](std::int32_t, std::int32_t) { return true; };
    records::viewTargets().newPlayerDataWindow = [] { return std::make_shared<NullPlayerWindow>(); };
    showPage(nullptr);
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card - game_log stats_history");
    // And with no view at all no separator hangs below the card.
    resetPlayerMenuServices();
    // The player window factory is left in place by the two resets, which is why open_card remains
    // as the only item.
    resetWindows();
    showPage(host_);
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card");
}

TEST_F(UiMenusTest, APickRunsTheServiceForThePlayerAndReloadsThePageOnAChange) {
    registerAllServices();
    showPage(host_);
    // Makes page 12 the current one. The log is then emptied, so the "12" expected later can only
    // come from the reload after the pick.
    corvane::ui::mainWindow()->SetActiveHandlerByIndex(12, Variant());
    switches_->pages.clear();
    rightClick("p1");
    pick("demote", menus_->userMenu());
    EXPECT_FALSE(doc_->getElementById(kPopupMenuId)) << "the menu goes with the pick";
    // Player 1 of team 1: the service is given the team as well as the player.
    ASSERT_EQ(calls_, std::vector<std::string>{"demote 1 of 1"});
    EXPECT_EQ(switches_->pages, std::vector<std::string>{"12"}) << "the page shown is loaded again";
    // A greyed item does nothing; a dismissed menu neither.
    rightClick("p1");
    // Player 1 is in the majors, so promote is greyed; the count of calls below shows that the
    // pick went nowhere.
    pick("promote", menus_->userMenu());
    rightClick("p6");
    send(doc_->getElementById(kPopupMenuId), "menuclose");
    EXPECT_FALSE(doc_->getElementById(kPopupMenuId));
    EXPECT_EQ(calls_.size(), 1u);
    // A view changes nothing: no reload.
    rightClick("p7");
    pick("ratings_history", menus_->userMenu());
    // The log of page switches still holds the one entry from demote, as the next line checks.
    EXPECT_EQ(calls_.back(), "ratings_history 7");
    EXPECT_EQ(switches_->pages.size(), 1u);
    // Online leagues may refuse roster moves: the move is not made.
    playerMenuServices().rosterChangesAllowed = [] { return false; };
    // The menu still offers promote for player 6 here. The question whether roster changes are
    // allowed is asked at the pick, and the last call on record stays the view of player 7.
    rightClick("p6");
    pick("promote", menus_->userMenu());
    EXPECT_EQ(calls_.back(), "ratings_history 7");
}

// ---------------------------------------------------------------- shortcuts

dom::Event key(int code, bool ctrl) {
    // Handed straight to handlePageKeyDown and not through the session, so the element and the
    // position stay at their defaults.
    dom::Event e;
    e.type = "keydown";
    e.keyCode = code;
    e.ctrlKey = ctrl;
    return e;
}

TEST_F(UiMenusTest, ShortcutsSwitchPagesByKeySeasonAndLogin) {
    const std::string deadline =
        "The trading deadline has passed.  No trades can be made until after the next free agent signing period has "
        "been completed.";
    const std::string notice = "This feature is only available to the commissioner in multiplayer associations.";
    // Each row is one key press in a world of its own. In the page column the first number is the
    // page and the rest its arguments: "8:1:6" is page 8 for team 1 with the value 6. A row
    // expects a page or a message, or neither when the key has no effect.
    struct Case {
        const char* what;
        int key;
        bool ctrl;
        const char* world;  // World columns set first
        std::int32_t team;  // the user's team (0 an observer)
        bool pastDeadline;
        std::string page;     // the switch asked for, "" none
        std::string message;  // said to the user, "" nothing
    } cases[] = {
        {"home in every state", 'H', true, "State = 1", 1, false, "1", ""},
        {"no team page before the season", 'T', true, "State = 7", 1, false, "", ""},
        {"team page", 'T', true, "State = 8", 1, false, "8:1", ""},
        {"Ctrl+Y stands in for Ctrl+T", 'Y', true, "State = 8", 1, false, "8:1", ""},
        {"plain T", 'T', false, "State = 8", 1, false, "", ""},
        {"lineups", 'L', true, "State = 9", 1, false, "8:1:1", ""},
        {"no lineups for an observer", 'L', true, "State = 8", 0, false, "", ""},
        {"pitching staff", 'R', true, "State = 8", 1, false, "8:1:2", ""},
        {"roster", 'M', true, "State = 8", 1, false, "8:1:3", ""},
        {"injuries", 'I', true, "State = 8", 1, false, "8:1:4", ""},
        {"tendencies", 'U', true, "State = 8", 1, false, "8:1:5", ""},
        {"trades", 'K', true, "State = 8", 1, false, "8:1:6", ""},
        {"trades after the deadline", 'K', true, "State = 8", 1, true, "", deadline},
        {"the deadline comes before the commissioner", 'K', true, "State = 8, MultiPlayer = -1", 1, true, "", deadline},
        {"trades are the commissioner's", 'K', true, "State = 8, MultiPlayer = -1", 1, false, "", notice},
        {"schedule", 'G', true, "State = 8", 1, false, "6", ""},
        {"play today", 'A', true, "State = 8", 1, false, "6:1", ""},
        {"playing is the commissioner's", 'A', true, "State = 8, MultiPlayer = -1", 1, false, "", notice},
        {"plain A", 'A', false, "State = 8", 1, false, "", ""},
        {"add-ins", 'X', true, "State = 8", 1, false, "18", ""},
        {"unattended play is the commissioner's in any state", kKeyF11, false, "State = 1, MultiPlayer = -1", 1,
         false, "", notice},
        {"backup refused", kKeyF9, true, "State = 1", 1, false, "",
         "Are you sure you want to SAVE A BACKUP copy of the association?"},
        {"reset refused", kKeyF8, false, "State = 8", 1, false, "", "Are you sure you want to reset this association?"},
        {"reset is the commissioner's", kKeyF8, false, "State = 8, MultiPlayer = -1", 1, false, "", notice},
    };
    for (const auto& c : cases) {
        // A row may set MultiPlayer again after the 0 put in front; the test relies on the later
        // assignment winning. The 0 brings rows that do not name the column back to a
        // single-player association.
        setWorld(std::string("MultiPlayer = 0, ") + c.world);
        exec("UPDATE Games SET Completed = 0");
        if (c.pastDeadline) passTheDeadline();
        // Needed for rows before the deadline, which would otherwise keep the cache made while a
        // former row's games were played.
        core::createAssocCache();
        core::session().humanTeamID = c.team;
        switches_->pages.clear();
        messages_->said.clear();
        // Refused, so the rows for backup and reset end at their question and leave the
        // association as it is for the rows that follow.
        messages_->answer = core::kConfirmNo;
        handlePageKeyDown(key(c.key, c.ctrl), nullptr);
        EXPECT_EQ(switches_->pages.empty() ? "" : switches_->pages[0], c.page) << c.what;
        EXPECT_EQ(messages_->said.empty() ? "" : messages_->said[0], c.message) << c.what;
        // The key is recorded whether or not it did something; plain T, for one, switches no page
        // and still leaves its code.
        EXPECT_EQ(ui::pageState().lastKeyCode, c.key) << c.what;
    }
}

// Ctrl+F10 asks before the backup is put back, naming when it was made.
TEST_F(UiMenusTest, RestoringTheBackupAsksFirstWithItsTime) {
    setWorld("MultiPlayer = 0, State = 8");
    core::createAssocCache();
    const std::string file = assocPath_.string();
    core::session().currentAssociationFile = file;
    // The stream is a temporary and is closed at the end of the statement, so the file and its
    // time are final before the key is pressed.
    std::ofstream(file + ".backup") << "a backup";
    messages_->said.clear();
    messages_->answer = core::kConfirmNo;
    handlePageKeyDown(key(kKeyF10, true), nullptr);
    ASSERT_EQ(messages_->said.size(), 1u);
    const std::string asked = "Are you sure you want to RESTORE THE LAST BACKUP COPY you made?<BR><BR>This association "
                              "backup file was created ";
    // Compared in two parts, since the end of the message is the file's own time and cannot be
    // written down beforehand.
    EXPECT_EQ(messages_->said[0].substr(0, asked.size()), asked);
    EXPECT_EQ(messages_->said[0].substr(asked.size()),
              os::fileModifiedTime(file + ".backup").isoText());
    EXPECT_TRUE(switches_->pages.empty()) << "refused: nothing restored";
    core::session().currentAssociationFile.clear();
}

// The maintenance keys' own notices are read over the page the key was
// pressed on, before the home page opens: what that page's load opens (its
// pre-season report) must not come up over a notice still waiting.
TEST_F(UiMenusTest, TheBackupKeysNoticesComeBeforeTheHomePage) {
    setWorld("MultiPlayer = 0, State = 7");
    core::createAssocCache();
    core::session().currentAssociationFile = assocPath_.string();
    struct Case {
        const char* what;
        int key;
        std::string notice;
    } cases[] = {
        {"backup", kKeyF9, "Association Backup Complete.  You may restore to this backup by pressing CTRL-F10"},
        {"restore", kKeyF10, "Association Restore Complete."},
    };
    // The order of the rows matters: the restore puts back the backup that the first row made.
    for (const auto& c : cases) {
        switches_->pages.clear();
        messages_->answer = core::kConfirmYes;
        // The pages switched to by the time each notice shows.
        std::vector<std::string> shown;
        const auto previous = core::setNoticeShower([&](const core::Notice& n) {
            // The number after the slash is how many page switches had been asked for when the
            // notice came up. A 0 means that it was read before the home page opened.
            shown.push_back(n.text + " / " + std::to_string(switches_->pages.size()));
        });
        handlePageKeyDown(key(c.key, true), nullptr);
        // What the loop shows after the key's event.
        core::showNotices();
        // Put back inside the loop, because the shower writes to a vector that ends with this
        // round.
        core::setNoticeShower(previous);
        EXPECT_EQ(shown, std::vector<std::string>{c.notice + " / 0"}) << c.what;
        EXPECT_EQ(switches_->pages, std::vector<std::string>{"1"}) << c.what;
        // Both operations have to leave the association open. An ASSERT, as the next row could not
        // work without it.
        ASSERT_TRUE(core::session().assocDb) << c.what;
    }
    core::session().currentAssociationFile.clear();
}

TEST_F(UiMenusTest, TheKeyOfAWindowNotBuiltDoesNothing) {
    setWorld("MultiPlayer = 0, State = 8");
    core::createAssocCache();
    int panels = 0;
    struct Case {
        const char* what;
        int key;
        bool ctrl;
        bool built;           // the add-ins page, the debug panel
        std::string page;     // the switch asked for
        int panelsShown;
    } cases[] = {
        {"add-ins page not built", 'X', true, false, "", 0},
        {"add-ins page", 'X', true, true, "18", 0},
        {"no debug panel", kKeyPlus, false, false, "", 0},
        {"the debug panel", kKeyPlus, false, true, "", 1},
    };
    for (const auto& c : cases) {
        // Page 18 is the add-ins page. One flag controls it and the debug panel, so each pair of
        // rows tries a key with its window there and not there.
        switches_->unbuilt = c.built ? std::set<int>{} : std::set<int>{18};
        // An empty function means that there is no panel, and the key must then do nothing.
        shortcutServices().showDebugPanel = c.built ? std::function<void()>([&panels] { ++panels; }) : nullptr;
        switches_->pages.clear();
        messages_->said.clear();
        panels = 0;
        handlePageKeyDown(key(c.key, c.ctrl), nullptr);
        EXPECT_EQ(switches_->pages.empty() ? "" : switches_->pages[0], c.page) << c.what;
        EXPECT_EQ(panels, c.panelsShown) << c.what;
        // The streamed said[0] is evaluated only when the check fails, that is when there is a
        // first message to show.
        EXPECT_TRUE(messages_->said.empty()) << c.what << ": " << messages_->said[0];
    }
    // The panel callback counts in a local variable, so it must not stay registered beyond the
    // test.
    shortcutServices() = {};
}

TEST_F(UiMenusTest, ShortcutsWaitWhileBusyAndStopForDisabledKeysOrARun) {
    // Presses Ctrl+H and returns "recorded/key code/page switches". A press that works gives
    // "1/72/1", 72 being the code of H; "1/72/0" is a key noted without its shortcut, and "0/0/0"
    // one that left no trace.
    auto press = [&] {
        // Cleared before each press, so that a zero in the result means not recorded and is not
        // left over from the press before.
        ui::pageState().keyPressed = false;
        ui::pageState().lastKeyCode = 0;
        switches_->pages.clear();
        handlePageKeyDown(key('H', true), nullptr);
        return std::to_string(ui::pageState().keyPressed) + "/" + std::to_string(ui::pageState().lastKeyCode) + "/" +
               std::to_string(switches_->pages.size());
    };
    EXPECT_EQ(press(), "1/72/1");
    core::uiState().uiBusy = true;
    EXPECT_EQ(press(), "0/0/0") << "not even recorded while busy";
    core::uiState().uiBusy = false;
    ui::pageState().keyboardPageActive = true;
    EXPECT_EQ(press(), "0/0/0") << "the page handles its keys";
    ui::pageState().keyboardPageActive = false;
    core::simulation().autoPlayRunning = true;
    EXPECT_EQ(press(), "1/72/0") << "recorded, but no shortcut during a run";
    core::simulation().autoPlayRunning = false;
    setHotKeyDisabled('H', true);
    EXPECT_EQ(press(), "1/72/0") << "a disabled key is recorded only";
    setHotKeyDisabled('H', false);
    // After each condition has been lifted the key works again, so none of the refusals left
    // something behind.
    EXPECT_EQ(press(), "1/72/1");
}

TEST_F(UiMenusTest, TheDebugDumpBeepsSavesThePageAndAScreenshot) {
    auto doc = dom::Document::parse("<body><p id=x>the page</p></body>", "dump");
    // The count runs on from test to test, so only the difference is compared.
    const int beeps = beepCount();
    handlePageKeyDown(key(kKeyF12, true), doc.get());
    EXPECT_EQ(beepCount(), beeps + 1);
    std::ifstream saved(folder_.path() / "test.html");
    std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("the page"), std::string::npos);
    // Headless there is no browser to draw the stage: the user is told.
    ASSERT_EQ(messages_->said.size(), 1u);
    // rfind with position 0 can match only at the start, which makes this a test for the prefix;
    // the reason after it is not fixed.
    EXPECT_EQ(messages_->said[0].rfind("Unable to save screen shot.", 0), 0u) << messages_->said[0];
}

// ---------------------------------------------------------- standard menu

class FakeAddIns : public IAddInHandler {
public:
    // Both are kept as references. The log belongs to the fixture, so it can still be read when
    // the bar and its handler are gone, and a whileRunning_ set after the bar was loaded is seen
    // all the same.
    FakeAddIns(std::vector<std::string>& log, const std::function<void()>& whileRunning)
        : log_(log), whileRunning_(whileRunning) {}
    void loadAddIns() override { log_.push_back("load"); }
    std::string addInsComboHTML(bool) override {
        // Three options: the prompt at index 0, Scout at 1 and Ledger at 2, the index matching the
        // value.
        return "<select id=AddinCombo><option>( Click to select an Add-In )<option value=1>Scout<option value=2>"
               "Ledger</select>";
    }
    void prepareAddIn(int n) override { log_.push_back("prepare " + std::to_string(n)); }
    // Not modal, so the bar is expected to go through prepareAddIn and startAddIn; a "modal" line
    // in the log would show the other way taken.
    bool isModalAddIn() override { return false; }
    void startAddIn() override {
        log_.push_back("start");
        // Runs in the middle of the add-in, which lets a test change the page or the bar while the
        // bar's own call is still under way.
        if (whileRunning_) whileRunning_();
    }
    void showModalAddIn(int n) override { log_.push_back("modal " + std::to_string(n)); }

private:
    std::vector<std::string>& log_;
    const std::function<void()>& whileRunning_;
};

// The page as the bar sees it: where to put the column, which items to add and whether it may be
// left. It logs what the bar asks, and the veto and fail switches choose how it answers.
class BarPage : public IStandardMenu {
public:
    std::shared_ptr<dom::Document> doc;
    std::vector<std::string> log;
    bool veto = false;
    std::shared_ptr<dom::Document> HTMLDocument() override { return doc; }
    dom::NodePtr NodeForMenu() override { return doc->getElementById("InsertMenu"); }
    void unload(bool& bCancel) override {
        log.push_back("unload");
        bCancel = veto;
    }
    std::string ActiveOption() override { return "Stats"; }
    int CellSpacing() override { return 0; }
    int NumCustomItems() override { return 3; }
    void getCustomItemAttributes(int i, std::string& caption, std::string& attributes) override {
        // Items count from 1. The second has no caption, and of the three announced the bar shows
        // only "Item 1" and "Item 3".
        caption = i == 2 ? "" : "Item " + std::to_string(i);
        attributes = "ID=Custom" + std::to_string(i);
    }
    bool UseFilter() override { return false; }
    void customItemClick(const dom::NodePtr& el) override {
        log.push_back("custom " + el->id());
        if (fail) {
            // Puts up the busy message and then throws, as a page does whose work fails halfway.
            // Whoever calls has to take the message down again.
            ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
            throw corvane::Error(3163, "The field is too small");
        }
    }
    bool fail = false;
    std::string getItemColor() override { return "yellow"; }
    std::string getItemNormalColor() override { return "white"; }
    void QueryUnload(bool& bCancel) override {
        log.push_back("QueryUnload");
        bCancel = veto;
    }
};

// Adds a page with the standard menu bar to the menu fixture. SetUp only registers the add-in
// handler; a test calls load after it has set the world, since the bar fixes its items and their
// states while it is built.
class StandardMenuTest : public UiMenusTest {
protected:
    void SetUp() override {
        UiMenusTest::SetUp();
        if (HasFatalFailure()) return;
        // Each bar gets a handler of its own, while all of them write to the one log of the
        // fixture.
        standardMenuServices().newAddInHandler = [this] { return std::make_shared<FakeAddIns>(addIns_, whileRunning_); };
    }
    // The page loaded and the bar set up for it.
    void load() {
        // InsertMenu is the element the page names for the column. The paragraph is something
        // outside the menu on which to try a click.
        page_.doc = dom::Document::parse("<body><div id=InsertMenu></div><p id=Text>page</p></body>",
                                         uiSession().newDocumentId("page"));
        doc_ = page_.doc;
        uiSession().showMain(doc_);
        bar_ = std::make_unique<CStandardMenu>();
        // The bar is given the address of the page object, so page_ has to stay alive as long as
        // the bar.
        bar_->init(&page_);
    }
    // The items greyed out, in the bar's order.
    std::string disabledItems() {
        std::string out;
        for (const char* id : {"MainMenu", "Schedule", "Standings", "Stats", "Players", "Transactions", "Injuries",
                               "KVSN", "Highlights", "Almanac", "AddIns", "Opening", "PrintPage", "CloseChildren"}) {
            auto el = doc_->getElementById(id);
            // An absent item ends the walk with its name, so it cannot pass for an enabled one in
            // the comparison.
            if (!el) return std::string("no item ") + id;
            if (el->attribute("disabled") == "1") out += std::string(out.empty() ? "" : " ") + id;
        }
        return out;
    }
    void click(const char* id) { send(doc_->getElementById(id), "click", 1); }
    // Chooses by position, 0 being the prompt. The new position travels in the event's values as
    // text, keyed by the list's node, as it does when the user changes a list in the browser.
    void choose(const char* listId, int index) {
        auto list = doc_->getElementById(listId);
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.type = "change";
        m.event.node = list->nid();
        m.event.values = {{list->nid(), std::to_string(index)}};
        uiSession().receive(m);
    }

    // Declared before bar_ and so destroyed after it.
    BarPage page_;
    std::unique_ptr<CStandardMenu> bar_;
    std::vector<std::string> addIns_;
    std::function<void()> whileRunning_;
};

TEST_F(StandardMenuTest, ItemStatesFollowTheSeasonState) {
    // A new association: state 1, no game played, no season completed, no transaction.
    setWorld("State = 1, YearsPlayed = 0");
    exec("UPDATE Team SET Wins = 0, Losses = 0 WHERE TeamID = 1");
    load();
    EXPECT_EQ(disabledItems(), "Schedule Standings Transactions Injuries KVSN Highlights Almanac AddIns");
    // Stats is the ActiveOption of the page and carries a border in the page's normal item colour.
    EXPECT_EQ(doc_->getElementById("Stats")->runtimeStyle().get("border-color"), "white");
    EXPECT_EQ(doc_->getElementById("KVSN")->runtimeStyle().get("filter"), "gray");
    // The regular season after the first game, with a transaction: everything.
    setWorld("State = 8");
    // One win is enough. YearsPlayed is still 0, so Highlights and Almanac come on through the
    // game alone; the row added next does the same for Transactions.
    exec("UPDATE Team SET Wins = 1, Losses = 0 WHERE TeamID = 1");
    exec("INSERT INTO Transactions (YearNumber, TransactionType, PlayerID) VALUES (2005, 1, 5)");
    load();
    EXPECT_EQ(disabledItems(), "");
    // Season over with games played: injuries, schedule and standings stay.
    setWorld("State = 99");
    load();
    EXPECT_EQ(disabledItems(), "");
    setWorld("State = 6");
    load();
    // The win and the transaction are still in the database, so only the state can have greyed
    // Injuries.
    EXPECT_EQ(disabledItems(), "Injuries");
}

// The first game of a new association enables, on the page shown, the items
// that wait for played games; once per opened association.
TEST_F(StandardMenuTest, TheFirstGamePlayedEnablesItsItemsOnThePageShownOnce) {
    setWorld("State = 8, YearsPlayed = 0");
    exec("UPDATE Team SET Wins = 0, Losses = 0 WHERE TeamID = 1");
    // Keeps Transactions out of the result, so that the items still greyed are just the two
    // waiting for a played game.
    exec("INSERT INTO Transactions (YearNumber, TransactionType, PlayerID) VALUES (2005, 1, 5)");
    core::createAssocCache();
    load();
    ASSERT_EQ(disabledItems(), "Highlights Almanac");
    installGamePlayedItems();
    auto& world = core::worldInfo();
    // The call after which the items are looked at; without a win on record it changes nothing,
    // and the chance is not used up.
    world.checkSeasonComplete(-1);
    EXPECT_EQ(disabledItems(), "Highlights Almanac") << "no game played yet";
    exec("UPDATE Team SET Wins = 1, Losses = 0 WHERE TeamID = 1");
    // The win is in the database only; the world information has to be loaded again before the
    // next check can see it.
    reload();
    world.checkSeasonComplete(-1);
    EXPECT_EQ(disabledItems(), "");
    // Done for this association: a page greyed again stays so.
    bar_->setItemDisabled(true, doc_->getElementById("Highlights"));
    // The same call that enabled the items a moment ago. Highlights staying grey shows that the
    // work is remembered as done.
    world.checkSeasonComplete(-1);
    EXPECT_EQ(disabledItems(), "Highlights");
    auto& hooks = core::lifecycleHooks();
    // Taken out again, so that the hooks installed above do not act in a later test.
    hooks.regularSeasonEntered = nullptr;
    hooks.firstGamesPlayed = nullptr;
}

// Only a page that shows the items has them enabled, and without a page the
// first games are looked at again after the next game.
TEST_F(StandardMenuTest, TheSeasonsItemsAreEnabledOnlyWhereAPageShowsThem) {
    setWorld("State = 8, YearsPlayed = 0, SpringTraining = 0");
    // A game has been played, so the page is the one condition not met in the first half.
    exec("UPDATE Team SET Wins = 1, Losses = 0 WHERE TeamID = 1");
    core::createAssocCache();
    reload();
    installGamePlayedItems();
    auto& world = core::worldInfo();
    ASSERT_EQ(mainPageDocument(), nullptr);
    world.checkSeasonComplete(-1);
    // The key marks the work as done. It must not be set while there was no page to work on, or
    // the items of the next page would stay grey.
    EXPECT_FALSE(core::session().assocCache->exists(core::kFirstGamesItemsKey)) << "no page shown";
    // A page with a Standings element but no schedule item (the recap's).
    auto recap = dom::Document::parse("<body><div id=Standings disabled=1>table</div></body>",
                                      uiSession().newDocumentId("page"));
    uiSession().showMain(recap);
    core::simulation().fastSimulationMode = true;
    world.setAssociationState(core::assnState::kRegularSeason, nullptr);
    // The element has the id of a menu item but is the recap's own table. Going by the id alone
    // would have enabled it.
    EXPECT_EQ(recap->getElementById("Standings")->attribute("disabled"), "1");
    auto& hooks = core::lifecycleHooks();
    hooks.regularSeasonEntered = nullptr;
    hooks.firstGamesPlayed = nullptr;
}

TEST_F(StandardMenuTest, ItemsOfPagesNotBuiltAreLeftOffTheBar) {
    setWorld("State = 8");
    // Set before load, because the bar asks the host for each page while it is being built. Page
    // 12 is Stats and page 18 the add-ins; the five pages take five items off the bar.
    switches_->unbuilt = {11, 12, 15, 18, 20};
    load();
    std::string items;
    for (const auto& el : doc_->getElementById("StdMenuInject")->getElementsByTagName("SPAN")) {
        // Only elements marked as items of the bar count, and their order on the page is part of
        // the comparison.
        if (el->attribute("StandardMenu") == "1") items += (items.empty() ? "" : " ") + el->id();
    }
    EXPECT_EQ(items, "MainMenu Schedule Standings Players Injuries Highlights PrintPage CloseChildren Opening");
    // The items there keep their states.
    EXPECT_EQ(doc_->getElementById("Schedule")->attribute("disabled"), "0");
}

TEST_F(StandardMenuTest, TheColumnHoldsCustomItemsTheTeamAndAddInListsAndThePanel) {
    setWorld("MultiPlayer = -1");
    load();
    auto table = doc_->getElementById("InsertMenu")->getElementsByTagName("TABLE").item(0);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->className(), "MenuBar");
    EXPECT_EQ(table->attribute("cellSpacing"), "2");
    std::vector<std::string> cells;
    // Takes the first cell of each row, as the column is one cell wide; the two rows used as
    // spaces count as well, which puts the login line at index 6.
    for (const auto& row : table->rows()) cells.push_back(row->cells().item(0)->innerText());
    ASSERT_EQ(cells.size(), 7u) << "two custom items, a space, teams, a space, add-ins, the panel";
    EXPECT_EQ(cells[0], "Item 1");
    EXPECT_EQ(cells[1], "Item 3");
    EXPECT_EQ(cells[6], "Logged in as: Anglers.");
    auto teams = doc_->getElementById("TeamsCombo");
    ASSERT_TRUE(teams);
    EXPECT_EQ(teams->options().length(), 8u);
    EXPECT_EQ(teams->options().item(1)->text(), "Anglers*") << "the user's team starred, names in order";
    // The prompt and the two add-ins that the handler's list offers.
    EXPECT_EQ(doc_->getElementById("AddinCombo")->options().length(), 3u);
    EXPECT_EQ(addIns_, std::vector<std::string>{"load"});
    EXPECT_TRUE(doc_->getElementById("StdMenuInject"));
    // An observer; and no second login line in a document that has one.
    core::session().humanTeamID = 0;
    // A new page is loaded because the login line is written when the bar is built.
    load();
    EXPECT_NE(doc_->getElementById("InsertMenu")->innerText().find("Logged in as: Observer."), std::string::npos);

    // The commissioner of an online league: the links whose services are there.
    auto& services = standardMenuServices();
    // The three callbacks are empty: that they are registered is what makes the links possible,
    // and no link is clicked here.
    services.loginAndSyncAssociation = [](bool) {};
    services.changeCommissionerPassword = [] {};
    services.importAllRosterMoves = [](std::int32_t, bool) {};
    core::session().commissionerMode = true;
    // Each row takes one condition away from ProcessRosterMoves: the first has state 8 and an
    // address, the second another state, the third no address. The other two links remain in all
    // three rows.
    struct Case {
        const char* world;
        const char* links;
    } cases[] = {
        {"State = 8, FTPAddress = 'ftp.example.org'", "LOGIN CommishPass ProcessRosterMoves"},
        {"State = 4, FTPAddress = 'ftp.example.org'", "LOGIN CommishPass"},
        {"State = 8, FTPAddress = ''", "LOGIN CommishPass"},
    };
    for (const auto& c : cases) {
        setWorld(c.world);
        load();
        std::string links;
        for (const auto& el : doc_->getElementById("InsertMenu")->getElementsByTagName("SPAN")) {
            // Custom items carry the StandardMenu mark too, so they are left out by their own.
            if (el->attribute("StandardMenu") == "1" && el->attribute("CustomItem") != "1") links += " " + el->id();
        }
        EXPECT_EQ(links.empty() ? links : links.substr(1), c.links) << c.world;
    }
    EXPECT_EQ(doc_->getElementById("LOGIN")->innerText(), "Logged in as: Commissioner.");
}

TEST_F(StandardMenuTest, ClicksAndListsSwitchOrRunUnlessBusyOrRefused) {
    load();
    click("Stats");
    EXPECT_EQ(switches_->pages, std::vector<std::string>{"12"});
    // The page is asked before the switch. The log shows the question once, and the page did not
    // object.
    EXPECT_EQ(page_.log, std::vector<std::string>{"QueryUnload"});
    // Busy: the click is refused and the add-in list snaps back.
    switches_->pages.clear();
    // Set directly, without a busy message, to see the bar refuse while something else is at work.
    core::uiState().uiBusy = true;
    click("Stats");
    choose("AddinCombo", 2);
    EXPECT_TRUE(switches_->pages.empty());
    // A refused choice must not stay in the list, which would then name an add-in that never ran.
    EXPECT_EQ(doc_->getElementById("AddinCombo")->selectedIndex(), 0);
    EXPECT_EQ(addIns_, std::vector<std::string>{"load"});
    core::uiState().uiBusy = false;
    // A disabled item beeps; so does any element marked disabled.
    const int beeps = beepCount();
    // The paragraph is no menu item; the disabled mark alone is enough for the beep.
    bar_->setItemDisabled(true, doc_->getElementById("Text"));
    click("Text");
    EXPECT_EQ(beepCount(), beeps + 1);
    // An add-in runs and the list goes back to its first entry.
    choose("AddinCombo", 2);
    // Only one "load" in the log: choosing an add-in does not load the add-ins a second time.
    EXPECT_EQ(addIns_, (std::vector<std::string>{"load", "prepare 2", "start"}));
    EXPECT_EQ(doc_->getElementById("AddinCombo")->selectedIndex(), 0);
    // A team: the page is asked, then the team page; refused, the list goes back.
    choose("TeamsCombo", 3);
    EXPECT_EQ(switches_->pages, std::vector<std::string>{"8:3"});
    page_.veto = true;
    choose("TeamsCombo", 2);
    // Still the one switch to team 3; the choice made under the veto was not added.
    EXPECT_EQ(switches_->pages.size(), 1u);
    EXPECT_EQ(doc_->getElementById("TeamsCombo")->selectedIndex(), 0);
    click("Schedule");
    EXPECT_EQ(switches_->pages.size(), 1u) << "a page that vetoes stays";
    // A custom item goes to the page.
    click("Custom3");
    // The veto is still on. A custom item does not leave the page, so the page is not asked and
    // gets the click.
    EXPECT_EQ(page_.log.back(), "custom Custom3");
    // One that fails with its busy message up leaves the bar answering.
    page_.veto = false;
    page_.fail = true;
    click("Custom1");
    // The exception from the page did not pass through the click, and the busy state it had raised
    // is down again.
    EXPECT_FALSE(core::uiState().uiBusy);
    page_.fail = false;
    click("Stats");
    EXPECT_EQ(switches_->pages.back(), "12");
}

// An add-in whose run switches the main page (a team link in its window)
// ends the bar that started it: the bar's list still goes back to its first
// entry, and nothing of the ended bar is used.
TEST_F(StandardMenuTest, AnAddInThatSwitchesThePageEndsTheBarThatStartedIt) {
    load();
    // Held by the test itself, so that the list can still be looked at after the bar that filled
    // it has been destroyed.
    const auto list = doc_->getElementById("AddinCombo");
    // Destroys the bar while its own handling of the choice is still running. What the bar does
    // after the add-in returns therefore must not touch its members.
    whileRunning_ = [this] { bar_.reset(); };
    choose("AddinCombo", 2);
    EXPECT_EQ(addIns_, (std::vector<std::string>{"load", "prepare 2", "start"}));
    EXPECT_EQ(list->selectedIndex(), 0);
}

// ---------------------------------------------------------- menu items

class Wrapper : public IMenuItemWrapper {
public:
    std::shared_ptr<dom::Document> doc;
    std::vector<std::string> clicks;
    void ItemClick(const dom::NodePtr& el) override { clicks.push_back(el->id()); }
    std::shared_ptr<dom::Document> document() override { return doc; }
};

// Three links cover the cases: "item" is marked and has a hover colour, "bare" is marked without
// one, and "off" has the mark set to 0. Only the first two react to the pointer, and only a marked
// one passes its click on.
TEST_F(UiMenusTest, TheMenuItemHelperServesOnlyMenuItems) {
    Wrapper w;
    w.doc = dom::Document::parse(
        "<body><a id=item KVMenuItem=1 OverColor=red href='#'>Item</a><a id=bare KVMenuItem=1>Bare</a>"
        "<a id=off KVMenuItem=0 href='#'>Off</a></body>",
        uiSession().newDocumentId("page"));
    // send addresses its events to doc_, so the wrapper's document has to be put there as well as
    // shown.
    doc_ = w.doc;
    uiSession().showMain(doc_);
    // Declared after the wrapper, so it is destroyed first and its pointer to the wrapper stays
    // valid until then.
    CMenuItemHelper helper;
    helper.init(&w);
    send(doc_->getElementById("item"), "mouseover");
    auto item = doc_->getElementById("item");
    EXPECT_EQ(item->style().get("color"), "red");
    EXPECT_EQ(item->style().get("text-decoration"), "underline");
    send(item, "mouseout");
    EXPECT_EQ(item->style().get("color"), "red") << "no OutColor: the hover colour stays";
    EXPECT_EQ(item->style().get("cursor"), "default");
    EXPECT_EQ(item->style().get("text-decoration"), "");
    send(doc_->getElementById("bare"), "mouseover");
    EXPECT_EQ(doc_->getElementById("bare")->style().get("cursor"), "hand");
    // The cursor changes without an OverColor, but no colour is set.
    EXPECT_EQ(doc_->getElementById("bare")->style().get("color"), "");
    send(doc_->getElementById("off"), "click");
    send(item, "click");
    // Both links were clicked, "off" first, and only "item" arrived.
    EXPECT_EQ(w.clicks, std::vector<std::string>{"item"});
    helper.closeDown();
    send(item, "click");
    // The count stays at 1, since closing ended the listening although the document is still
    // shown.
    EXPECT_EQ(w.clicks.size(), 1u);
}

}  // namespace
}  // namespace corvane::ui
