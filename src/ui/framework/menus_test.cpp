// The player menus, the page shortcuts, the standard menu bar and the
// menu-item helper on the fixture association, headless: pages are small
// documents shown in the session, events are injected as the browser sends
// them, and the services behind the items write down what they were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/globals.h"
#include "core/main_window.h"
#include "core/message_service.h"
#include "records/records_fixture.h"
#include "records/view_targets.h"
#include "ui/framework/menu_item_helper.h"
#include "ui/framework/page_handler.h"
#include "ui/framework/page_shortcuts.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// Page switches the main window was asked for, as "index" or "index:arg".
class SwitchLog : public core::IPageHost {
public:
    void showPage(int pageIndex, const Variant& argument) override {
        std::string entry = std::to_string(pageIndex);
        if (auto o = argument.isEmpty() ? nullptr : std::dynamic_pointer_cast<CPageArgs>(argument.object())) {
            for (const auto& v : o->values) entry += ":" + v.toText();
        } else if (!argument.isEmpty()) {
            entry += ":" + argument.toText();
        }
        pages.push_back(entry);
    }
    void releasePages() override {}
    std::vector<std::string> pages;
};

// Answers confirmations as scripted and writes down every message.
class ScriptedMessages : public core::CCommon {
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
    int answer = core::kConfirmNo;
};

class RosterHost : public IGenericHTMLHandler {
public:
    std::string GetHTMLDocument() override { return {}; }
    void DocumentComplete(const std::shared_ptr<dom::Document>&) override {}
    bool unload() override { return true; }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool AllowRosterMoves() override { return true; }
};

class NullPlayerWindow : public records::IPlayerDataWindow {
public:
    void showPlayer(std::int32_t, std::int32_t&, std::int32_t, bool, bool, bool&) override {}
    void showModal() override {}
    bool RosterChanged() const override { return false; }
    bool PlayerDataChanged() const override { return false; }
    bool TradeActionTaken() const override { return false; }
};

class UiMenusTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        auto& G = modGlobals::g();
        G.humanTeamID = 1;
        G.messageService = messages_;
        G.mainWindow = std::make_shared<core::frmMain>();
        G.mainWindow->setPageHost(switches_);
        resetPlayerMenuServices();
        resetStandardMenuServices();
        modGlobals::resetViewTargets();
        schedule();
    }
    void TearDown() override {
        uiSession().showMain(nullptr);
        resetPlayerMenuServices();
        resetStandardMenuServices();
        modGlobals::resetViewTargets();
        RecordsTest::TearDown();
    }

    // Every service of the items, each writing "<key> <player>".
    void registerAllServices() {
        auto& s = playerMenuServices();
        auto note = [this](const char* key) {
            return [this, key](std::int32_t id) { calls_.push_back(std::string(key) + " " + std::to_string(id)); };
        };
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
        s.showUsageSettings = note("usage");
        s.showGameLog = note("game_log");
        s.showSeasonGraph = note("season_graph");
        s.showDefenseChart = note("defense_chart");
        s.showRatingsHistory = note("ratings_history");
        s.showStatsHistory = note("stats_history");
        s.editPlayer = noteTrue("edit_bio");
        modGlobals::viewTargets().newPlayerDataWindow = [] { return std::make_shared<NullPlayerWindow>(); };
    }

    // A page of player names (p<id>) and a plain element, with menus built
    // for the host; a right click goes to the menus.
    void showPage(IGenericHTMLHandler* host) {
        std::string html = "<body><div id=plain>nothing</div>";
        for (int id : {1, 6, 7, 8, 12}) {
            html += "<span id=p" + std::to_string(id) + " PlayerLink=1 PlayerID=" + std::to_string(id) + ">P" +
                    std::to_string(id) + "</span>";
        }
        doc_ = dom::Document::parse(html + "</body>", uiSession().newDocumentId("page"));
        uiSession().showMain(doc_);
        menus_ = std::make_unique<CPlayerMenus>();
        menus_->build(doc_, host);
        uiSession().listen(*doc_, [this](dom::Event& e) {
            if (e.type == "contextmenu") menus_->mouseUp(e);
        });
    }

    void send(const dom::NodePtr& el, const char* type, int button = 0) {
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.type = type;
        m.event.button = button;
        m.event.x = 40;
        m.event.y = 30;
        m.event.node = el ? el->nid() : 0;
        uiSession().receive(m);
    }
    void rightClick(const char* id) { send(doc_->getElementById(id), "contextmenu", 2); }

    // The menu on the page: "key" for an enabled item, "(key)" for a
    // greyed one, "-" for a separator; empty when none shows.
    std::string shownMenu(const CPopupMenu* menu) {
        auto el = doc_->getElementById(kPopupMenuId);
        if (!el || !menu) return {};
        std::string out;
        for (const auto& item : el->getElementsByTagName("DIV")) {
            if (item->className() == "PopupMenuSeparator") out += " -";
            if (!item->hasAttribute("data-menu-item")) continue;
            const std::string key = menu->keyOfItem(item->attributeLong("data-menu-item"));
            out += item->hasAttribute("data-menu-disabled") ? " (" + key + ")" : " " + key;
        }
        return out.empty() ? out : out.substr(1);
    }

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

    void setWorld(const std::string& assignments) { exec("UPDATE World SET " + assignments); reload(); }
    void reload() { modGlobals::worldInfo().loadAssociationSettings(nullptr, false, modGlobals::g().humanTeamID); }
    // Ten games of team 1 on 1 to 10 June; the trading deadline is the
    // game at 70 % of them (8 June), and today is the first game not played.
    void schedule() {
        for (int day = 1; day <= 10; ++day) {
            exec("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
                 "VALUES (?, 6, ?, 0, 0, 1, 2)",
                 {day, day});
        }
    }
    void passTheDeadline() {
        exec("UPDATE Games SET Completed = -1 WHERE GamesID <= 9");
        modGlobals::createAssocCache();  // as a new day starts
    }

    std::shared_ptr<ScriptedMessages> messages_ = std::make_shared<ScriptedMessages>();
    std::shared_ptr<SwitchLog> switches_ = std::make_shared<SwitchLog>();
    std::vector<std::string> calls_;
    std::shared_ptr<dom::Document> doc_;
    std::unique_ptr<CPlayerMenus> menus_;
    RosterHost host_;
};

constexpr const char* kViews = "game_log season_graph defense_chart ratings_history stats_history";

TEST_F(UiMenusTest, TheUserMenuOfASinglePlayerAssociationFollowsThePlayersRow) {
    registerAllServices();
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 12");
    showPage(&host_);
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
        rightClick(c.element);
        EXPECT_EQ(shownMenu(menus_->userMenu()), c.menu) << c.element;
        EXPECT_EQ(menus_->menuPlayerID(), std::stoi(c.element + 1));
    }
    // After the deadline nobody can be shopped.
    passTheDeadline();
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card usage demote (promote) release (shop)" + views);
    // Nothing for an element without a player.
    send(doc_->getElementById(kPopupMenuId), "menuclose");
    rightClick("plain");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "");
}

TEST_F(UiMenusTest, AMultiplayerOwnerGetsTheNonUserMenuForOtherTeamsPlayers) {
    registerAllServices();
    exec("INSERT INTO ShortList (PlayerID, TeamID) VALUES (12, 1)");
    exec("UPDATE Player SET Retired = -1 WHERE PlayerID = 12");
    setWorld("MultiPlayer = -1");
    showPage(&host_);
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
    menus_->ShowContextMenu = [&](const dom::NodePtr& el, int x, int y) {
        elsewhere = el->id() + " " + std::to_string(x) + "," + std::to_string(y);
    };
    rightClick("plain");
    EXPECT_EQ(elsewhere, "plain 40,30");
    // The editor is the commissioner's.
    rightClick("p7");
    pick("edit_bio", menus_->nonUserMenu());
    EXPECT_TRUE(calls_.empty());
    ASSERT_EQ(messages_->said.size(), 1u);
    EXPECT_EQ(messages_->said[0], "This feature is only available to the commissioner in multiplayer associations.");
    // A listener can keep the menu from showing.
    menus_->ShowStandardPlayerContextMenu = [](bool& cancel) { cancel = true; };
    rightClick("p7");
    EXPECT_EQ(shownMenu(menus_->nonUserMenu()), "");
}

TEST_F(UiMenusTest, TheCommissionerOffersTradesButNotForFreeAgentsOrAfterTheDeadline) {
    registerAllServices();
    setWorld("MultiPlayer = -1");
    modGlobals::g().commissionerMode = true;
    showPage(&host_);
    // Every player is the commissioner's own.
    rightClick("p8");
    EXPECT_EQ(shownMenu(menus_->userMenu()),
              std::string("open_card usage (demote) promote release shop - ") + kViews + " edit_bio");
    EXPECT_NE(menus_->nonUserMenu()->itemNumberOfKey("trade_offer"), 0);
    CPopupMenu& other = *menus_->nonUserMenu();
    menus_->showNonUserMenu(doc_->getElementById("p8"), 5, 5);
    // No short list: the commissioner manages no team.
    EXPECT_EQ(shownMenu(&other), std::string("open_card (trade_offer) - ") + kViews + " edit_bio");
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
    showPage(&host_);
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "");
    EXPECT_FALSE(doc_->getElementById(kPopupMenuId));
    // The views only, on a page that allows no roster moves (a pop-up).
    auto& s = playerMenuServices();
    s.showGameLog = s.showStatsHistory = [](std::int32_t) {};
    s.sendDownToMinors = [](std::int32_t, std::int32_t) { return true; };
    modGlobals::viewTargets().newPlayerDataWindow = [] { return std::make_shared<NullPlayerWindow>(); };
    showPage(nullptr);
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card - game_log stats_history");
    // And with no view at all no separator hangs below the card.
    resetPlayerMenuServices();
    showPage(&host_);
    rightClick("p1");
    EXPECT_EQ(shownMenu(menus_->userMenu()), "open_card");
}

TEST_F(UiMenusTest, APickRunsTheServiceForThePlayerAndReloadsThePageOnAChange) {
    registerAllServices();
    showPage(&host_);
    modGlobals::g().mainWindow->SetActiveHandlerByIndex(12, Variant());
    switches_->pages.clear();
    rightClick("p1");
    pick("demote", menus_->userMenu());
    EXPECT_FALSE(doc_->getElementById(kPopupMenuId)) << "the menu goes with the pick";
    ASSERT_EQ(calls_, std::vector<std::string>{"demote 1 of 1"});
    EXPECT_EQ(switches_->pages, std::vector<std::string>{"12"}) << "the page shown is loaded again";
    // A greyed item does nothing; a dismissed menu neither.
    rightClick("p1");
    pick("promote", menus_->userMenu());
    rightClick("p6");
    send(doc_->getElementById(kPopupMenuId), "menuclose");
    EXPECT_FALSE(doc_->getElementById(kPopupMenuId));
    EXPECT_EQ(calls_.size(), 1u);
    // A view changes nothing: no reload.
    rightClick("p7");
    pick("ratings_history", menus_->userMenu());
    EXPECT_EQ(calls_.back(), "ratings_history 7");
    EXPECT_EQ(switches_->pages.size(), 1u);
    // Online leagues may refuse roster moves: the move is not made.
    playerMenuServices().rosterChangesAllowed = [] { return false; };
    rightClick("p6");
    pick("promote", menus_->userMenu());
    EXPECT_EQ(calls_.back(), "ratings_history 7");
}

}  // namespace
}  // namespace corvane::ui
