// A host for the browser test of the menus: the real web layer, session,
// page switching, player menus, shortcuts and standard menu bar on a small
// association (two clubs, a few players) with three test pages: page 1 (a
// roster of linkable names under the menu bar), page 6 (a second page the
// shortcuts switch to) and page 11 (the transactions, greyed on the bar
// while there are none); the bar has no item of the other pages. The services behind the menu items print what
// they were asked ("service <key> <player>") so that the test can read it.
//
//   menus_test_host --app DIR --home DIR --page FILE [--port N]
//
// Prints "URL <address>" once it serves; SIGTERM ends it.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "ui/framework/main_window.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "platform/web/server.h"
#include "records/linkable_names.h"
#include "records/view_targets.h"
#include "ui/framework/message_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/player_menu.h"
#include "ui/framework/standard_menu.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/framework/trade_openers.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/web_bridge.h"

namespace {

namespace fs = std::filesystem;
using namespace corvane;

// endl flushes each line; output to a pipe is otherwise held back, and the test would wait for a
// line already written.
void say(const std::string& line) { std::cout << line << std::endl; }

// The association: a copy of the template with two clubs and six players.
void openFixture(const fs::path& home) {
    // Each run starts from the template again: a menus.kva left by an earlier run is overwritten,
    // so the fixed IDs below cannot collide with its rows.
    const fs::path file = home / "menus.kva";
    fs::copy_file(fs::path(corvane::core::process().programFolder) / "data.dat", file,
                  fs::copy_options::overwrite_existing);
    corvane::core::session().assocDb = dao::openDatabase(file.string());
    auto& db = *corvane::core::session().assocDb;
    db.Execute(
        "INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumDivisions, NumTeams, CurrentYear, StartYear, "
        "RosterSize, MultiPlayer) VALUES ('Test League', 8, 1, 162, 1, 2, 2005, 2005, 50, -1)");
    db.Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Coastal League', -1)");
    db.Execute("INSERT INTO Division (LeagueID, DivisionID, DivisionName) VALUES (1, 1, 'North')");
    db.Execute("INSERT INTO Team (TeamID, TeamName, NickName, LeagueID, DivisionID, Wins, Losses) VALUES "
               "(1, 'Anglers', 'Anglers Nine', 1, 1, 12, 9), (2, 'Bears', 'Bears Nine', 1, 1, 9, 12)");
    struct P {
        int id, team, level;
        const char* first;
        const char* last;
    };
    // Three players for team 1, two for team 2, and Hal Free with team 0, for whom the loop writes
    // no TeamPlayer row. The IDs 1 to 6 are the ones TestPage lists, so the two must change
    // together.
    const P players[] = {{1, 1, 2, "Al", "Ace"},     {2, 1, 1, "Fay", "Short"}, {3, 1, 2, "Ed", "Catcher"},
                         {4, 2, 2, "Gus", "Bench"},  {5, 2, 2, "Ike", "Ninth"}, {6, 0, 0, "Hal", "Free"}};
    for (const auto& p : players) {
        db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, PlayLevel, PrimaryPos) VALUES (?, ?, ?, ?, 2)",
                   {p.id, p.first, p.last, p.level});
        if (p.team) db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {p.id, p.team});
    }
    db.Execute("INSERT INTO ShortList (PlayerID, TeamID) VALUES (5, 1)");
    // Ten games in June: today is the first, the trading deadline the eighth.
    for (int day = 1; day <= 10; ++day) {
        db.Execute("INSERT INTO Games (GamesID, GameMonth, GameDay, GameType, Completed, HomeTeamID, VisTeamID) "
                   "VALUES (?, 6, ?, 0, 0, 1, 2)",
                   {day, day});
    }
    // These run after the rows are in, so what they load is the finished association. The human
    // team is set before the settings are loaded, and the settings go through worldInfo(), which
    // createWorldInfo has to provide first.
    corvane::core::createWorldInfo();
    corvane::core::openPersistentRecordsets();
    corvane::core::session().humanTeamID = 1;
    corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 1);
}

// Takes the place of the player card. The request is printed in showPlayer, showModal returns at
// once so the host never waits on a window, and the three answers of false tell the caller that
// nothing changed.
class TestPlayerWindow : public records::IPlayerDataWindow {
public:
    void showPlayer(std::int32_t id, std::int32_t&, std::int32_t, bool, bool, bool&) override {
        say("service open_card " + std::to_string(id));
    }
    void showModal() override {}
    bool RosterChanged() const override { return false; }
    bool PlayerDataChanged() const override { return false; }
    bool TradeActionTaken() const override { return false; }
};

// Every service of the menus, saying what it was asked.
void registerServices() {
    auto& s = ui::playerMenuServices();
    // Makes a service that prints its key and the player: note("usage") called for player 4 prints
    // "service usage 4". The lambda keeps just the pointer to the key, which stays valid for the
    // string literals passed here but would not for the text of a temporary string.
    auto note = [](const char* key) {
        return [key](std::int32_t id) { say(std::string("service ") + key + " " + std::to_string(id)); };
    };
    // Prints the same line for services that must return a bool; the answer is false for each of
    // them.
    auto noteFalse = [](const char* key) {
        return [key](std::int32_t id) {
            say(std::string("service ") + key + " " + std::to_string(id));
            return false;
        };
    };
    // Unlike the noteFalse services this one answers true, though no row of the association is
    // changed.
    s.sendDownToMinors = [](std::int32_t id, std::int32_t) {
        say("service demote " + std::to_string(id));
        return true;
    };
    // The printed key is what the test reads, and it can differ from the service's name: "shop" is
    // offerPlayerInTrade, "trade_offer" is tradeForPlayer.
    s.callUpToMajors = noteFalse("promote");
    s.releasePlayerWithConfirm = noteFalse("release");
    s.offerPlayerInTrade = noteFalse("shop");
    s.tradeForPlayer = noteFalse("trade_offer");
    // The trade items need the trade window's opener.
    ui::tradeOpeners().openTradeWindow = [](long, long) { return false; };
    s.addToShortList = [](std::int32_t id, std::int32_t) { say("service short_list " + std::to_string(id)); };
    ui::registerWindow(ui::windows::kUsageHints, note("usage"));
    ui::registerWindow(ui::windows::kPlayerGameLog, note("game_log"));
    ui::registerWindow(ui::windows::kSeasonGraph, note("season_graph"));
    ui::registerWindow(ui::windows::kDefenseChart, note("defense_chart"));
    ui::registerWindow(ui::windows::kRatingsHistory, note("ratings_history"));
    ui::registerWindow(ui::windows::kStatsHistory, note("stats_history"));
    ui::registerWindow(ui::windows::kPlayerEdit, noteFalse("edit_bio"));
    corvane::records::viewTargets().newPlayerDataWindow = [] { return std::make_shared<TestPlayerWindow>(); };
}

// A list of two add-ins that do nothing but report. Choosing Ledger, value 2, shows as "service
// addin 2", printed by prepareAddIn; isModalAddIn says false, and both ways of starting an add-in
// are empty.
class TestAddIns : public ui::IAddInHandler {
public:
    void loadAddIns() override {}
    std::string addInsComboHTML(bool) override {
        return "<select id=AddinCombo><option>( Click to select an Add-In )<option value=1>Scouting Report"
               "<option value=2>Ledger</select>";
    }
    void prepareAddIn(int n) override { say("service addin " + std::to_string(n)); }
    bool isModalAddIn() override { return false; }
    void startAddIn() override {}
    void showModalAddIn(int) override {}
};

// The test pages: the bar; the page behaviours the page host attaches bring
// the player menus and the shortcuts.
class TestPage : public ui::IGenericHTMLHandler, public ui::IStandardMenu {
public:
    // One class and one HTML file serve all three pages. The roster flag tells them apart: it
    // brings the linkable names, the two custom items and MainMenu as the active option.
    TestPage(std::string file, std::string title, bool roster)
        : file_(std::move(file)), title_(std::move(title)), roster_(roster) {}

    std::string GetHTMLDocument() override { return file_; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        doc_ = doc;
        if (auto el = doc->getElementById("PageTitle")) el->setInnerText(title_);
        if (auto el = doc->getElementById("Roster")) {
            std::string html;
            if (roster_) {
                for (int id = 1; id <= 6; ++id) {
                    html += "<TR><TD>" + corvane::records::buildLinkablePlayerName(id, "", false, false, true, 0, false) +
                            "</TD></TR>";
                }
            }
            // Set even when empty, so pages without a roster clear whatever the shared file holds
            // there.
            el->setInnerHTML(html);
        }
        // doc_ must be set by now: the bar asks this page for HTMLDocument() and NodeForMenu(),
        // and the latter reads doc_. The page is made visible only after the bar is in place.
        bar_.init(this);
        if (auto* pages = ui::mainPages()) pages->DocVisible(true);
    }
    bool unload() override {
        // The bar holds this page as a plain pointer and is among those refreshStandardMenus
        // refreshes until closeDown, so it has to leave before the page is destroyed.
        bar_.closeDown();
        return true;
    }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool AllowRosterMoves() override { return true; }

    std::shared_ptr<dom::Document> HTMLDocument() override { return doc_; }
    dom::NodePtr NodeForMenu() override { return doc_->getElementById("InsertMenu"); }
    // Not the unload() above: this overload comes from IStandardMenu and asks leave to switch to
    // the team page; it never refuses.
    void unload(bool& bCancel) override { bCancel = false; }
    std::string ActiveOption() override { return roster_ ? "MainMenu" : "Schedule"; }
    int CellSpacing() override { return 0; }
    int NumCustomItems() override { return roster_ ? 2 : 0; }
    // Numbers start at 1, and NumCustomItems limits them to 1 and 2, so anything but 1 can mean
    // the week item. The ID given here comes back in customItemClick, so a click on the first item
    // prints "custom SimDay".
    void getCustomItemAttributes(int i, std::string& caption, std::string& attributes) override {
        caption = i == 1 ? "Sim One Day" : "Sim One Week";
        attributes = i == 1 ? "ID=SimDay" : "ID=SimWeek";
    }
    bool UseFilter() override { return false; }
    void customItemClick(const dom::NodePtr& el) override { say("custom " + el->id()); }
    std::string getItemColor() override { return "yellow"; }
    std::string getItemNormalColor() override { return "white"; }

private:
    std::string file_;
    std::string title_;
    bool roster_;
    std::shared_ptr<dom::Document> doc_;
    ui::CStandardMenu bar_;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string page;
    int port = 0;
    auto& G = corvane::core::process();
    for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--app") G.programFolder = args[i + 1];
        else if (args[i] == "--home") G.homeFolder = args[i + 1];
        else if (args[i] == "--page") page = args[i + 1];
        else if (args[i] == "--port") port = std::stoi(args[i + 1]);
        else {
            std::cerr << "unknown option " << args[i] << '\n';
            return 2;
        }
    }
    if (G.programFolder.empty() || G.homeFolder.empty() || page.empty()) {
        std::cerr << "usage: menus_test_host --app DIR --home DIR --page FILE [--port N]\n";
        return 2;
    }
    // The folders must be set by now: the fixture copies data.dat from the program folder into the
    // home folder.
    openFixture(G.homeFolder);
    registerServices();
    ui::installPageMenus();
    ui::standardMenuServices().addInHandler = std::make_shared<TestAddIns>();
    ui::test::PageHostOptions options{G.programFolder, port};
    options.mainWindow = true;
    return ui::test::servePages(options, [&](ui::CPageHost& pages) {
        // A factory, so each page it is asked for is a new object. It captures the file name by
        // value, so it does not depend on main's variable once it is registered.
        pages.registerPage(1, [page] { return std::make_shared<TestPage>(page, "Anglers Home", true); });
        pages.registerPage(6, [page] { return std::make_shared<TestPage>(page, "Today's Games", false); });
        pages.registerPage(11, [page] { return std::make_shared<TestPage>(page, "Transactions", false); });
        pages.activatePageHandler(std::make_shared<TestPage>(page, "Anglers Home", true), nullptr);
    });
}
