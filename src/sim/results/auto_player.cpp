#include "sim/results/auto_player.h"

#include "core/app_context.h"
#include <exception>

#include "core/app_loop.h"
#include "core/assoc_data.h"
#include "core/date.h"
#include "core/day_end_pending.h"
#include "core/debug_log.h"
#include "core/bad_copy.h"
#include "core/fatal.h"
#include "core/game_log_store.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/progress_info.h"
#include "core/main_pages.h"
#include "core/speech_news.h"
#include "core/startup.h"
#include "core/unattended_session.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "platform/os/clock.h"
#include "sim/engine/engine.h"
#include "sim/results/fast_sim_handler.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

namespace {

constexpr const char* kOpenGamesQuery =
    "SELECT GamesID,GameMonth,GameDay,GameType FROM Games WHERE (Completed = False) AND (GameType <> -1) "
    "ORDER BY GameMonth, GameDay, GamesID";
constexpr std::int32_t kCancelledGame = -1;
constexpr std::int32_t kFirstPostSeasonGameType = 3;
constexpr const char* kFatalPrefix = "CAutoPlayer::simOneGame error in CAutoPlayer::SimOneGame - ";

struct OpenGame {
    std::int32_t id = 0;
    std::int32_t month = 0;
    std::int32_t day = 0;
    std::int32_t type = 0;
};

OpenGame readRow(dao::Recordset& rs) {
    return {rs["GamesID"].value().toLong(), rs["GameMonth"].value().toLong(), rs["GameDay"].value().toLong(),
            rs["GameType"].value().toLong()};
}

void showBusy(const std::string& text) {
    auto& hooks = core::session().lifecycleHooks;
    if (hooks && hooks->showBusyMessage) hooks->showBusyMessage(true, text, false, false);
}

bool isPostseasonComplete() {
    auto& hooks = core::session().lifecycleHooks;
    return hooks && hooks->isPostseasonComplete && hooks->isPostseasonComplete();
}

std::int32_t currentYear() { return core::worldInfo().getLong(corvane::core::winCurrentYear); }

// The lowest id among the post-season games: the first play-off game.
std::int32_t firstPlayoffGameID() {
    auto rs = core::session().assocDb->OpenRecordset("SELECT Min(GamesID) AS FirstID FROM Games WHERE GameType >= ?",
                                                     dao::dbOpenSnapshot, 0,
                                                     {corvane::Variant(kFirstPostSeasonGameType)});
    return rs->IsEOF() ? 0 : (*rs)["FirstID"].value().toLong();
}

// The season's plays go to the history before the play-offs start afresh.
void archiveSeasonPlays() {
    showBusy("Preparing for the Playoffs - This may take a moment.  Please wait...");
    if (auto writer = core::persistentRecordset(corvane::core::kRsOutcomes2)) writer->Close();
    if (const auto& archive = autoPlayServices().archiveSeasonPlays) archive();
    core::openOutcomesWriter();
}

}  // namespace

AutoPlayServices& autoPlayServices() {
    return corvane::core::perContext<AutoPlayServices>();
}

std::string gameResultSpeech(const CTeamGameState& home, const CTeamGameState& visitor, std::int32_t userTeamID) {
    const bool userHome = home.TeamID() == userTeamID;
    const CTeamGameState& user = userHome ? home : visitor;
    const CTeamGameState& other = userHome ? visitor : home;
    const bool homeWon = home.Runs() > visitor.Runs();
    const bool userWon = userHome ? homeWon : !homeWon;
    const std::string high = std::to_string(homeWon ? home.Runs() : visitor.Runs());
    const std::string low = std::to_string(homeWon ? visitor.Runs() : home.Runs());
    return user.TeamName() + (userWon ? " beat " : " lost to ") + other.TeamName() + " " + high + " to " + low;
}

CAutoPlayer::CAutoPlayer() = default;
CAutoPlayer::~CAutoPlayer() = default;

void CAutoPlayer::init(std::shared_ptr<IAutoPlaySink> oHostUI, std::int32_t lAssnConfig) {
    sink_ = std::move(oHostUI);
    assnConfig_ = lAssnConfig;
    mlGamesPlayed = 0;
}

bool CAutoPlayer::isTimingLogOn() { return core::commandLine().find("/LOGTIME") != std::string::npos; }

void CAutoPlayer::autoPlay(std::shared_ptr<corvane::core::IProgessInfo> oCallBackProgress, std::int32_t lAction,
                           std::int32_t lMonthTo, std::int32_t lDayTo, std::int32_t& lGameIDToPlay) {
    core::simulation().autoPlayDaysRemain = false;
    progress_ = std::move(oCallBackProgress);
    struct ReleaseProgress {
        std::shared_ptr<corvane::core::IProgessInfo>& held;
        ~ReleaseProgress() { held.reset(); }
    } release{progress_};
    switch (lAction) {
    case auto_PlayOneGame: playOneGame(lGameIDToPlay); break;
    case auto_PlayThroughDate:
    case auto_PlayRestOfSeason: playRun(lAction, lMonthTo, lDayTo); break;
    default: break;
    }
}

void CAutoPlayer::storeLogIfWanted(std::int32_t gameID, bool humanGame) {
    const std::int32_t mode = core::settings().userOptions.save_all_logs;
    if ((mode == lm_SaveUser && humanGame) || mode == lm_SaveALL) core::storeGameLog(gameID, msLogText);
}

bool CAutoPlayer::readyOrMended(std::int32_t gameID) {
    const auto& services = autoPlayServices();
    if (!services.gameTeamsReadyToPlay || services.gameTeamsReadyToPlay(gameID)) return true;
    if (services.repairGameTeams) services.repairGameTeams(gameID);
    // The check has told the user of his club's roster and opened its page:
    // the club is his to mend, and the game waits for him.
    return !core::session().rosterFixPending;
}

bool CAutoPlayer::finishPendingDayEnd(bool singleGame) {
    const auto pending = core::dueDayEnd();
    if (!pending) return false;
    if (pending->restDue) {
        // Written whole or not at all; the rest strikes itself off.
        dao::Transaction transaction(core::session().assocDb);
        if (const auto& rest = autoPlayServices().applyOffDayRest) rest(pending->played, pending->nextGame);
        core::strikeDayEndStep(core::DayEndStep::Rest);
        transaction.commit();
    }
    bool stop = false;
    if (pending->endDue) {
        if (sink_) sink_->DayComplete(singleGame, pending->moveTo.month, pending->moveTo.day, stop);
        dayEndDone();
    } else if (pending->dateDue) {
        // The day's end was written, its date move was not (a pending day's
        // end is one of the regular season, where the date moves).
        core::moveDateAfterDayEnd(pending->moveTo.month, pending->moveTo.day);
    }
    return stop;
}

void CAutoPlayer::dayEndDone() {
    // The schedule page strikes the day's end and the date move off in the
    // transactions that write them; a sink that does neither has done its day.
    dao::Transaction transaction(core::session().assocDb);
    core::strikeDayEndStep(core::DayEndStep::End);
    core::strikeDayEndStep(core::DayEndStep::Date);
    transaction.commit();
}

bool CAutoPlayer::noteIfDaysLastGame(std::int32_t gameID, bool postSeason, bool singleGame) {
    if (postSeason) return false;
    bool noted = false;
    auto rs = core::openAssocRecordset("SELECT GameMonth, GameDay FROM Games WHERE GamesID = ?", dao::dbOpenSnapshot,
                                       0, {gameID});
    if (!rs->IsEOF()) {
        const corvane::core::Date played{currentYear(), static_cast<int>(rs->get("GameMonth").toLong()),
                                         static_cast<int>(rs->get("GameDay").toLong())};
        noted = core::noteDayEndIfDayComplete(played, singleGame);
    }
    rs->Close();
    return noted;
}

void CAutoPlayer::playOneGame(std::int32_t gameID) {
    core::simulation().autoPlayDaysRemain = false;
    showBusy("Simming Game...");
    // A day whose end was not written has it before the next game.
    finishPendingDayEnd(true);
    if (!readyOrMended(gameID)) return;
    bool human = false;
    bool postSeason = false;
    // Written whole or not at all.
    {
        dao::Transaction transaction(core::session().assocDb);
        if (simOneGame(gameID, human, postSeason, transaction)) {
            storeLogIfWanted(gameID, human);
            // The day's end is due with the day's last game.
            const bool dayDone = noteIfDaysLastGame(gameID, postSeason, true);
            transaction.commit();
            if (dayDone) core::killPoint("day games end");
        }
    }
    // The page's messages wait for the game to be written.
    core::yieldToMessages();
}

void CAutoPlayer::playRun(std::int32_t lAction, std::int32_t lMonthTo, std::int32_t lDayTo) {
    auto& services = autoPlayServices();
    // A day whose end was not written has it before the run; a stop asked
    // for at that day's end ends the run before its first game.
    const bool stoppedAtDayEnd = finishPendingDayEnd(false);
    auto rs = core::openAssocRecordset(kOpenGamesQuery, dao::dbOpenDynaset, dao::dbReadOnly);
    if (stoppedAtDayEnd) {
        if (events.AutoPlaySequenceComplete) events.AutoPlaySequenceComplete();
    } else if (!rs->IsEOF()) {
        core::simulation().autoPlayRunning = true;
        if (sink_) sink_->StartAutoPlaySequence(static_cast<std::int32_t>(rs->RecordCount()));
        const OpenGame first = readRow(*rs);
        std::int32_t month = first.month;
        std::int32_t day = first.day;
        const std::int32_t year = currentYear();
        const corvane::core::Date target{year, lMonthTo, lDayTo};
        core::simulation().autoPlayDaysRemain = corvane::core::Date{year, month, day} < target;
        if (core::simulation().autoPlayDaysRemain && !core::simulation().unattendedAutoPlay) {
            if (services.showAutoPlayOptions && !services.showAutoPlayOptions()) {
                if (events.AutoPlaySequenceComplete) events.AutoPlaySequenceComplete();
                core::uiState().uiBusy = false;
                core::simulation().autoPlayRunning = false;
                return;
            }
            if (events.MultiDayAutoPlayStart) events.MultiDayAutoPlayStart();
        }
        // A quit request (SIGINT, SIGTERM) ends the run between games: a day
        // broken off stays open and is played on from its next game, and a
        // day just finished has had its end.
        while (!rs->IsEOF() && !core::process().quitting) {
            const OpenGame game = readRow(*rs);
            if (game.type == kCancelledGame) {
                rs->MoveNext();
                continue;
            }
            core::simulation().autoPlayDaysRemain = corvane::core::Date{year, month, day} < target;
            if (lAction == auto_PlayThroughDate && (month > lMonthTo || (month == lMonthTo && day > lDayTo))) break;
            if (events.DayStart) events.DayStart(game.month, game.day);
            if (!readyOrMended(game.id)) {
                // Stopped before the game: the user mends his club first.
                core::simulation().stopAutoPlay = true;
                break;
            }
            bool human = false;
            bool postSeason = false;
            bool played = false;
            {
                // The season check goes with the game: a game recorded
                // without it would leave the season open for good.
                // Written whole or not at all.
                dao::Transaction transaction(core::session().assocDb);
                played = simOneGame(game.id, human, postSeason, transaction);
                if (played) {
                    storeLogIfWanted(game.id, human);
                    msLogText.clear();
                    if (!postSeason) core::worldInfo().checkSeasonComplete(game.id);
                    // The day's end is due with the day's last game.
                    const bool dayDone = noteIfDaysLastGame(game.id, postSeason, false);
                    transaction.commit();
                    if (dayDone) core::killPoint("day games end");
                }
            }
            // Between games, once the game is written (or broken off by a
            // quit, which this pass makes the program's): the messages that
            // came in meanwhile run on the committed books.
            core::yieldToMessages();
            if (!played) break;
            if (!postSeason) {
                if (sink_) sink_->GameComplete(mlGamesPlayed);
            } else if (isPostseasonComplete()) {
                break;
            }
            rs->MoveNext();
            bool stop = false;
            if (!rs->IsEOF()) {
                const OpenGame next = readRow(*rs);
                if (next.month != month || next.day != day) {
                    {
                        // Written whole or not at all. From the date just
                        // played, not the association's: the post-season
                        // keeps that where the regular season left it, and
                        // its next month's days read as a month of rest.
                        dao::Transaction transaction(core::session().assocDb);
                        if (services.applyOffDayRest) {
                            services.applyOffDayRest(corvane::core::Date{year, month, day},
                                                     corvane::core::Date{year, next.month, next.day});
                        }
                        transaction.commit();
                    }
                    day = next.day;
                    if (sink_) sink_->DayComplete(false, next.month, next.day, stop);
                    dayEndDone();
                    if (core::session().databaseReopened) {
                        rs = core::openAssocRecordset(kOpenGamesQuery, dao::dbOpenSnapshot, 0);
                    }
                }
                if (!rs->IsEOF()) {
                    const OpenGame after = readRow(*rs);
                    if (after.month != month) month = after.month;
                }
            }
            if (stop) break;
        }
        if (events.AutoPlaySequenceComplete) events.AutoPlaySequenceComplete();
        if (lAction == auto_PlayRestOfSeason && rs->IsEOF() && sink_) sink_->RegularSeasonComplete();
    }
    rs->Close();
    core::simulation().autoPlayRunning = false;
    if (core::simulation().stopAutoPlay) {
        if (core::unattendedSession().stayOnPageAfterAutoPlay) {
            core::unattendedSession().stayOnPageAfterAutoPlay = false;
        } else if (!core::session().rosterFixPending) {
            core::showMainPage(corvane::core::kPageTeam, corvane::Variant(core::getHumanTeamID()));
        }
    }
}

bool CAutoPlayer::simOneGame(std::int32_t gameID, bool& humanGame, bool& postSeason, dao::Transaction& transaction) {
    // The fatal path closes the association: the half-written game is
    // undone first, so that it is played again as a whole.
    try {
        if (simulate(gameID, humanGame, postSeason)) return true;
        transaction.rollback();
        return false;
    } catch (const corvane::core::FatalExit&) {
        transaction.rollback();
        throw;
    } catch (const corvane::Error& e) {
        transaction.rollback();
        core::assertionFailed(kFatalPrefix + e.description());
    } catch (const std::exception& e) {
        transaction.rollback();
        core::assertionFailed(std::string(kFatalPrefix) + e.what());
    }
}

bool CAutoPlayer::simulate(std::int32_t gameID, bool& humanGame, bool& postSeason) {
    auto& services = autoPlayServices();
    if (services.isOnlineAssociation && services.isOnlineAssociation() && core::isCommissionerMode() &&
        services.dropSimmingBreadCrumb) {
        services.dropSimmingBreadCrumb();
    }
    const std::uint32_t start = corvane::os::tickCount();
    moFastSim = std::make_unique<CFastSimHandler>();
    {
        auto game = std::make_unique<CGameSimulator>();
        bool engineHuman = false;
        // The schedule's games are there to set up: a game not set up has no sides to play.
        [[maybe_unused]] const bool ready = game->Init(gameID, engineHuman, postSeason, moFastSim.get(), false);
        CORVANE_ASSERT(ready, "game " + std::to_string(gameID) + " of the schedule did not set up");
        if (services.extensionsGameStart) services.extensionsGameStart(gameID);
        if (postSeason && gameID == firstPlayoffGameID()) archiveSeasonPlays();
        while (!game->playNextAtBat()) {
            // Between plays, where no pass of the loop runs: a game that
            // would take long (or never end) gives way to a quit at once.
            if (corvane::core::quitAsked()) return false;
        }
        CTeamGameState& home = *game->getTeamState(idxHome);
        CTeamGameState& visitor = *game->getTeamState(idxvis);
        const std::int32_t user = core::getHumanTeamID();
        humanGame = home.TeamID() == user || visitor.TeamID() == user;
        if (sink_) sink_->DetailedGameComplete(home, visitor);
        if (core::settings().userOptions.speech && humanGame) {
            core::speak(gameResultSpeech(home, visitor, user), false);
        }
        const std::int32_t mode = core::settings().userOptions.save_all_logs;
        if ((humanGame && mode == lm_SaveUser) || mode == lm_SaveALL) msLogText = moFastSim->getLogText();
    }
    ++mlGamesPlayed;
    if (postSeason && services.processPlayoffGameResult) services.processPlayoffGameResult(gameID);
    if (isTimingLogOn()) {
        core::writeDebugLog("Sim one Game time: " + std::to_string(corvane::os::ticksSince(start)), true);
    }
    if (services.extensionsGameEnd) services.extensionsGameEnd(gameID);
    return true;
}

}  // namespace corvane::sim
