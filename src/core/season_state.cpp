// The season-state operations of the World record: the setter with its
// entry work, the end of a regular season and the new-season history rows.
#include <exception>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/world_info.h"
#include "core/write_scope.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"

namespace corvane::core {

using corvane::Variant;

namespace {

LifecycleHooks& hooks() { return core::lifecycleHooks(); }

std::string teamNameOf(dao::Recordset& team) {
    const std::int32_t id = team.get("TeamID").toLong();
    if (auto& f = hooks().teamName) return f(id);
    const Variant name = team.get("TeamName");
    return name.isNull() ? std::string() : name.toText();
}

}  // namespace

void CWorldInfo::setAssociationState(std::int32_t state, const std::shared_ptr<IStateChangeNotify>& listener) {
    auto& h = hooks();
    // The end of a season or of the first round asks the playoff check
    // for the next state while the post-season is not complete.
    if (state == assnState::kSeasonOver || state == assnState::kDivisionRound) {
        if (h.isPostseasonComplete && h.endOfSeasonCheck && !h.isPostseasonComplete()) state = h.endOfSeasonCheck();
    }
    // Without spring training the season starts at once, except in
    // unattended play, which runs its own pre-season.
    if (state == assnState::kSpringTraining && !getBool(winSpringTraining) && !core::simulation().unattendedAutoPlay) {
        state = assnState::kRegularSeason;
    }
    // The row is not reloaded.
    CORVANE_ASSERT(state == assnState::kNone || assnState::isKnown(state), "season state " + std::to_string(state));
    assocExecute("UPDATE World SET State = ?", {state});
    // Entry work.
    if (state == assnState::kPreseasonMoves) {
        if (core::session().homeSkipPreseasonHook) {
            core::session().homeSkipPreseasonHook = false;
        } else if (h.onPreseasonRosterMovesState) {
            h.onPreseasonRosterMovesState();
        }
    } else if (state == assnState::kRegularSeason) {
        enterRegularSeason();
    }
    // The listener hears of the new state.
    if (listener) listener->AssnStateChange(state);
}

void CWorldInfo::enterRegularSeason() {
    auto& h = hooks();
    addNewSeasonHistoryRows();
    if (h.regularSeasonEntered) h.regularSeasonEntered();
    if (getBool(winSpringTraining)) {
        showBusyText("Teams are making final roster assignments...");
        auto team = openAssocRecordset("SELECT * From Team", dao::dbOpenDynaset, 0);
        if (getLong(winNumSeasonsCompleted) == 0 && h.evaluateAllTeams) h.evaluateAllTeams(false);
        for (; !team->IsEOF(); team->MoveNext()) {
            if (!team->get("HumanOwned").toBool() || core::simulation().unattendedAutoPlay) {
                showBusyText(teamNameOf(*team) + " - Making roster adjustments...");
                if (h.maintainTeamRoster) h.maintainTeamRoster(team->get("TeamID").toLong(), 0, true);
            }
            hideBusyText();
        }
        if (!getBool(winReplayMode)) showBusyText("Processing spring training results...");
        team->Close();
    }
    if (!core::simulation().fastSimulationMode && !core::process().skipNewsIssues && h.publishIssue && h.getCurrentDate)
        h.publishIssue(h.getCurrentDate());
    // The opening day's issue is shown only where one was published.
    // Shown once the season's entry is written: nobody can read it inside the write.
    if (!core::simulation().fastSimulationMode && !core::simulation().unattendedAutoPlay && h.showNewsPage) {
        corvane::core::afterWrite([] {
            if (const auto& show = core::lifecycleHooks().showNewsPage) show();
        });
    }
    hideBusyText();
}

void CWorldInfo::closeRegularSeason() {
    if (getLong(winState) == assnState::kRegularSeason) setAssociationState(assnState::kSeasonOver, nullptr);
}

void CWorldInfo::checkSeasonComplete(std::int32_t gameID) {
    // The last game first: the look for open games scans the schedule.
    if (gameID == lastGameID_ && !hasUncompletedGames(-1)) {
        // Copied: the setter may be handed the listener member itself.
        const auto listener = listener_;
        setAssociationState(assnState::kSeasonOver, listener);
    }
    // From here on a failing step ends the check quietly.
    try {
        auto& cacheRef = core::session().assocCache;
        if (!cacheRef || cacheRef->exists(kFirstGamesItemsKey)) return;
        if (getLong(winNumSeasonsCompleted) == 0 && WorldInfoData(winNumGamesPlayedNorm162).toDouble() == 0) return;
        if (auto& played = hooks().firstGamesPlayed) played();
    } catch (const std::exception&) {
    }
}

void CWorldInfo::addNewSeasonHistoryRows() {
    showBusyText("Preparing for new season. Please wait...");
    const std::int32_t year = getLong(winCurrentYear);
    auto roster = openAssocRecordset("SELECT * FROM TeamPlayer", dao::dbOpenDynaset, 0);
    auto history = openAssocRecordset("PlayerTeamHistory", dao::dbOpenTable, 0);
    history->setIndex("PrimaryKey");
    for (; !roster->IsEOF(); roster->MoveNext()) {
        const Variant player = roster->get("PlayerID");
        const Variant team = roster->get("TeamID");
        history->Seek("=", std::vector<Variant>{player, team, year});
        if (!history->NoMatch()) continue;
        history->AddNew();
        history->set("PlayerID", player);
        history->set("TeamID", team);
        history->set("YearNumber", year);
        history->Update();
    }
    roster->Close();
    history->Close();
    hideBusyText();
}

}  // namespace corvane::core

namespace corvane::core {

bool isPostseason() {
    namespace st = corvane::core::assnState;
    const std::int32_t state = worldInfo().WorldInfoData(corvane::core::winState).toLongOrZero();
    return state == st::kDivisionRound || state == st::kLeagueRound || state == st::kFinalSeries ||
           state == st::kSeasonOver;
}

}  // namespace corvane::core
