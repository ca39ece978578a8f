// The browser test's host of the live game page (page 10), which the
// schedule page opens in the program: builds a ten-club association with a
// short schedule headless, then serves the real frame on page 10 with the
// first open game, watched or (--manage) managed by the user's club 1. Page
// 6 that follows the game is a stand-in that shows the game's Games row and
// box score; page 1 is the home page.
//
//   livegame_test_host --app DIR --home DIR [--port N] [--manage] [--photos] [--home-homer]
//
// --photos turns the association's player pictures on (its clubs' players
// have none: the silhouette shows). --home-homer seeds the game so that the
// home club hits a home run (tried silently first and undone: a watched
// game plays as the silent one with the same seed).
//
// Prints "GAME <id>" and "URL <address>" once it serves; SIGTERM ends it.
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/app_context.h"
#include "core/login_state.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "creation/build_sequence.h"
#include "headless_season.h"
#include "platform/dao/dao.h"
#include "season_rosters.h"
#include "sim/results/auto_player.h"
#include "records/html_escape.h"
#include "ui/editors/ballpark/park_view.h"
#include "ui/framework/page_host.h"
#include "ui/framework/tests/test_page_host.h"
#include "ui/home/home_page.h"
#include "ui/livegame/gameplay_page.h"
#include "ui/livegame/lineupcard/lineup_card.h"

namespace {

using namespace corvane;

std::int32_t nextGame() {
    auto rs = corvane::core::session().assocDb->OpenRecordset(
        "SELECT GamesID FROM Games WHERE Completed = 0 AND GameType <> -1 ORDER BY GameMonth, GameDay, GamesID",
        dao::dbOpenSnapshot);
    return rs->IsEOF() ? 0 : rs->getValue(0).toLong();
}

// What page 6 shows here: the game's row and its box score's line.
class ScheduleStandIn : public ui::IGenericHTMLHandler {
public:
    explicit ScheduleStandIn(std::int32_t gameID) : gameID_(gameID) {}
    std::string GetHTMLDocument() override { return corvane::core::process().programFolder + "/html/scratch.html"; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override {
        auto rs = corvane::core::session().assocDb->OpenRecordset(
            "SELECT g.Completed, b.VisTotRuns, b.VisTotHits, b.VisTotErrors, b.HomeTotRuns, b.HomeTotHits, "
            "b.HomeTotErrors FROM Games g LEFT JOIN BoxMaster b ON b.GameID = g.GamesID WHERE g.GamesID = ?",
            dao::dbOpenSnapshot, 0, {Variant(gameID_)});
        std::string text = "Schedule stand-in: no game";
        if (!rs->IsEOF()) {
            text = "Schedule stand-in: game " + std::to_string(gameID_) + " completed " + rs->getValue(0).toText() +
                   " visitors " + rs->getValue(1).toText() + " " + rs->getValue(2).toText() + " " +
                   rs->getValue(3).toText() + " home " + rs->getValue(4).toText() + " " +
                   rs->getValue(5).toText() + " " + rs->getValue(6).toText();
        }
        // Who played, as the box score has them: "P <id>" and "B <id> <position>"
    // (none for a substitute who never took the field).
        std::string players;
        auto box = corvane::core::session().assocDb->OpenRecordset(
            "SELECT 'P ' || d.PlayerID FROM BoxPitchingDetail d JOIN BoxMaster b ON b.BoxID = d.BoxID "
            "WHERE b.GameID = ? UNION ALL SELECT 'B ' || d.PlayerID || ' ' || coalesce(d.PosDesc, '') FROM BoxHittingDetail d "
            "JOIN BoxMaster b ON b.BoxID = d.BoxID WHERE b.GameID = ?",
            dao::dbOpenSnapshot, 0, {Variant(gameID_), Variant(gameID_)});
        for (; !box->IsEOF(); box->MoveNext()) players += box->getValue(0).toText() + ";";
        if (auto body = doc->body()) {
            body->setInnerHTML("<div id='ScheduleStandIn' style='padding:20px;font:16px sans-serif'>" +
                               corvane::records::escapeHtml(text) + "</div><div id='BoxPlayers' style='padding:0 20px;"
                               "font:12px sans-serif'>" + corvane::records::escapeHtml(players) + "</div>");
        }
        if (auto* pages = ui::mainPages()) pages->DocVisible(true);
    }
    bool unload() override { return true; }
    void setArgs(const Variant&) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }

private:
    std::int32_t gameID_;
};

// The first seed from 1 under which the game gives the home club a home run.
std::int32_t seedWithHomeHomer(std::int32_t gameID) {
    auto& db = *corvane::core::session().assocDb;
    for (std::int32_t seed = 1; seed <= 200; ++seed) {
        db.BeginTrans();
        core::randomSource().seed(seed);
        std::int32_t game = gameID;
        sim::CAutoPlayer player;
        player.autoPlay(nullptr, sim::auto_PlayOneGame, 0, 0, game);
        auto rs = db.OpenRecordset(
            "SELECT COALESCE(SUM(d.Hrs), 0) FROM BoxHittingDetail d JOIN BoxMaster b ON b.BoxID = d.BoxID "
            "WHERE b.GameID = ? AND d.HomeVisIndex = 1",
            dao::dbOpenSnapshot, 0, {Variant(gameID)});
        const bool homer = rs->getValue(0).toLong() > 0;
        rs->Close();
        db.Rollback();
        if (homer) return seed;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string app, home;
    int port = 0;
    bool manage = false;
    bool photos = false;
    bool homeHomer = false;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        const auto next = [&] { return i + 1 < argc ? std::string(argv[++i]) : std::string(); };
        if (name == "--app") app = next();
        else if (name == "--home") home = next();
        else if (name == "--port") port = std::stoi(next());
        else if (name == "--manage") manage = true;
        else if (name == "--photos") photos = true;
        else if (name == "--home-homer") homeHomer = true;
    }
    if (app.empty() || home.empty()) {
        std::cerr << "usage: livegame_test_host --app DIR --home DIR [--port N] [--manage]\n";
        return 2;
    }
    std::int32_t game = 0;
    try {
        if (!bench::startHeadlessProgram(app, home, 7)) return 1;
        bench::buildSeasonAssociation(2019, 7, std::nullopt, league::ac_10Teams_1League_2Div_5PerDiv, 24);
        bench::dealPoolToTeams({});
        game = nextGame();
        if (photos) corvane::core::worldInfo().WorldInfoData(core::winPhotos, Variant(true));
        // A watched game is played with its host, as in the program, and
        // the user's club is his: set before the seed is tried, so that
        // the silent trial makes the watched game's decisions.
        corvane::core::simulation().unattendedAutoPlay = false;
        corvane::core::simulation().fastSimulationMode = false;
        corvane::core::setHumanTeamID(1);
        corvane::core::session().assocDb->Execute("UPDATE Team SET HumanOwned = -1 WHERE TeamID = 1");
        if (homeHomer) {
            const std::int32_t seed = seedWithHomeHomer(game);
            if (seed == 0) throw std::runtime_error("no seed gives the home club a home run");
            core::randomSource().seed(seed);
            std::cout << "SEED " << seed << std::endl;
        }
    } catch (const std::exception& e) {
        std::cerr << "livegame_test_host: " << e.what() << "\n";
        return 1;
    }
    std::cout << "GAME " << game << std::endl;

    ui::test::PageHostOptions options{app, port};
    options.mainWindow = true;
    return ui::test::servePages(options, [&](ui::CPageHost& pages) {
        ui::registerHomePages(pages);
        ui::registerLiveGamePage(pages);
        ui::installLineupCardHooks();
        ui::installParkWindow();
        pages.registerPage(ui::kPageSchedule, [game] { return std::make_shared<ScheduleStandIn>(game); });
        pages.SetActiveHandlerByIndex(ui::kPageLiveGame,
                                      ui::pageArgs({Variant(game), Variant(2), Variant(""), Variant(manage)}));
    });
}
