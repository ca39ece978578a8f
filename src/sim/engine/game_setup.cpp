// The simulator object and the set-up of one game: the Games row, both team
// states and managers, the lineups against the opposing starters, the park,
// the weather and the game's rating adjustments, and the link to the host.
#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/league_caches.h"
#include "core/notices.h"
#include "core/simulator.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/engine/engine.h"
#include "sim/model/ball_park.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/teamstate/game_log.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

constexpr const char* kGameLogKey = "Set moLog = New CGameLog";
using corvane::core::kRsGames;
// Games.GameType from which a game is played as a post-season game (an
// exhibition game, 99, counts as one too).
constexpr std::int32_t kFirstPostSeasonGameType = 3;
// save_all_logs: every game's play-by-play, or only the user's.
constexpr std::int32_t kSaveAllLogs = 1;
constexpr std::int32_t kSaveUserLogs = 2;
// The live page ignores status texts holding "<!--".
constexpr const char* kSetUpMarker = "<!-- @@ -->";

// The buffer every simulator of the association shares; each game empties it.
std::shared_ptr<CGameLog> sharedGameLog() {
    auto& cache = core::session().assocCache;
    if (!cache) return std::make_shared<CGameLog>();
    if (auto log = cache->getObjectAs<CGameLog>(kGameLogKey)) {
        log->reset();
        return log;
    }
    auto log = std::make_shared<CGameLog>();
    cache->addObject(kGameLogKey, log);
    return log;
}

// A club still without a starter is taken as right-handed, the common case.
std::int32_t startersHand(const CTeamGameState& team) {
    const CPlayerState* starter = team.CurrentPitcher();
    return starter ? starter->getLong(psd_Throws) : records::ltVsRight;
}

}  // namespace

CGameSimulator::CGameSimulator()
    : masOutWords{"No Outs", " Out", " Outs", " Outs"},
      moOutcomeSim(std::make_unique<CPlayOutcomeSim>()) {
    moLog = sharedGameLog();
    mlHalfInning = 1;
    mlOuts = 0;
    buildDiceTables();
}

CGameSimulator::~CGameSimulator() {
    if (moOutcomeSim) moOutcomeSim->releaseSimHost();
    moHost = nullptr;
}

bool CGameSimulator::Init(std::int32_t lGameID, bool& bHumanGame, bool& bPostSeason, ISimHost* oHost,
                          bool bRaiseEvents) {
    // Find the game's row; the commentary is seeded from the game's id, so the same game gives the same words.
    mbRaiseEvents = bRaiseEvents;
    auto games = core::persistentRecordset(kRsGames);
    if (!games) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    games->Seek("=", corvane::Variant(lGameID));
    mlGameID = lGameID;
    seedCommentaryWords(lGameID);
    bool result = false;
    if (games->NoMatch()) {
        // A missing game is told to the user, and Init answers false.
        corvane::core::leaveNotice("No Game Found (CGameSimulator::Init)", true);
    } else {
        // The game's type, teams and date.
        mlGameType = games->get("GameType").toLong();
        mbPostSeason = mlGameType >= kFirstPostSeasonGameType;
        bPostSeason = mbPostSeason;
        mlHomeTeamID = games->get("HomeTeamID").toLong();
        mlVisTeamID = games->get("VisTeamID").toLong();
        mlGameMonth = games->get("GameMonth").toLong();
        mlGameDay = games->get("GameDay").toLong();
        // The home league's rule decides the designated hitter.
        mbUseDH = core::cachedLeagueUsesDH(core::cachedTeamLeague(mlHomeTeamID));
        // A game with a club the user owns is a human game.
        const bool homeHuman = teamIsHumanOwned(mlHomeTeamID);
        const bool visHuman = teamIsHumanOwned(mlVisTeamID);
        mbHumanGame = homeHuman || visHuman;
        bHumanGame = mbHumanGame;
        // The host is linked only when the game's log is kept or the game is watched.
        const std::int32_t logMode = core::settings().userOptions.save_all_logs;
        if (!core::simulation().fastSimulationMode && oHost &&
            ((mbHumanGame && logMode == kSaveUserLogs) || logMode == kSaveAllLogs || bRaiseEvents)) {
            moHost = oHost;
            moOutcomeSim->setSimHost(oHost);
            mbHostLinked = true;
        }
        // Load both clubs' game states.
        const std::int32_t teamIDs[] = {0, mlHomeTeamID, mlVisTeamID};
        for (const std::int32_t side : {idxHome, idxvis}) {
            auto team = std::make_unique<CTeamGameState>();
            team->setSideIndex(side);
            std::int32_t gameID = mlGameID;
            team->loadTeam(teamIDs[side], gameID, mbPostSeason, mbUseDH);
            team->setRuns(0);
            team->setSimulator(this);
            moTeams[static_cast<std::size_t>(side)] = std::move(team);
        }
        CTeamGameState& home = *moTeams[idxHome];
        CTeamGameState& vis = *moTeams[idxvis];
        // A club without a starter loads its lineup first, so that the
        // player it then sends to the mound is one who is not in it and the
        // other club's lineup faces his hand.
        CTeamGameState& first = vis.CurrentPitcher() ? home : vis;
        CTeamGameState& second = &first == &home ? vis : home;
        first.loadLineup(startersHand(second));
        first.startWithoutARotationStarter();
        second.loadLineup(startersHand(first));
        second.startWithoutARotationStarter();
        // Each side gets its own manager.
        for (const std::int32_t side : {idxHome, idxvis}) {
            auto manager = std::make_unique<CManagerAI>();
            manager->init(teamIDs[side], moLog, mbUseDH);
            moManagers[static_cast<std::size_t>(side)] = std::move(manager);
        }
        // The managers set the day's lineups against the other club's starter's hand.
        moManagers[idxHome]->setGameDayLineup(home, startersHand(vis), mbUseDH, homeHuman, mbPostSeason);
        moManagers[idxvis]->setGameDayLineup(vis, startersHand(home), mbUseDH, visHuman, mbPostSeason);
        home.markStartingLineup();
        vis.markStartingLineup();
        // The park and the day's weather.
        loadBallParkAndWeather();
        if (mbRaiseEvents) raiseParkInformationLoaded();
        // The park, the players' condition and home field adjust the ratings.
        applyParkSizeToRatings();
        applyConditionToRatings();
        applyHomeFieldAdvantage();
        result = true;
    }
    // Show the first half-inning's title.
    if (ISimHost* host = linkedHost()) {
        host->statusMessage(kSetUpMarker, 0);
        bool bottom = false;
        std::int32_t inning = 0;
        host->newHalfInning(halfInningTitle(1, bottom, inning), 1);
    }
    // The visitors bat first.
    moBatTeam = moTeams[idxvis].get();
    moPitTeam = moTeams[idxHome].get();
    CORVANE_ASSERT(!result || (moBatTeam && moPitTeam), "game " + std::to_string(lGameID) + " set up without its sides");
    return result;
}

void CGameSimulator::setRunner(CPlayerState* runner, std::int32_t base) {
    if (base >= 1 && base <= 3) moBases[static_cast<std::size_t>(base)] = runner;
}

}  // namespace corvane::sim
