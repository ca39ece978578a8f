// Progress texts of the pool operations, the database they work on and the
// source of the initial pool.
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/progress_info.h"
#include "league/player_pool.h"
#include "league/pool_internal.h"
#include "league/pool_services.h"
#include "platform/base/error.h"

namespace corvane::league {

// Creates the pool's working state on first use, passes progress texts on and settles where the
// initial pool's players come from. The source and year stored by setPlayerSource are what
// usesFictionalPlayers and importRealPlayersOfYear later go by, so it has to be called before the
// pool is made.
CPlayerPool::PoolState& CPlayerPool::pool() {
    if (!pool_) pool_ = std::make_shared<PoolState>();
    return *pool_;
}

void CPlayerPool::postStatus(core::IProgessInfo* oMsg, const std::string& text, bool force) {
    // Unattended play shows the text in the main window, repainting only
    // for the running counts.
    if (core::simulation().unattendedAutoPlay) {
        // With no hook set the text is dropped; oMsg is not used in unattended play.
        if (auto& setStatusText = core::lifecycleHooks().setStatusText) setStatusText(text, force);
        return;
    }
    if (oMsg) {
        std::string shown = text;
        oMsg->statusMessage(shown);
    }
}

void CPlayerPool::setDatabase(const std::shared_ptr<dao::Database>& db) {
    // A null database leaves the session's current one in place.
    if (db) core::session().assocDb = db;
}

void CPlayerPool::setPlayerSource(bool useFictionalPlayers, std::int32_t realPlayersYear) {
    useFictionalPlayers_ = useFictionalPlayers ? 1 : 0;
    realPlayersYear_ = realPlayersYear;
}

bool CPlayerPool::usesFictionalPlayers() const {
    // A negative value means no source was chosen here, and the session's flag decides.
    return useFictionalPlayers_ < 0 ? core::session().gFictionalPlayers : useFictionalPlayers_ != 0;
}

std::int32_t CPlayerPool::importRealPlayersOfYear(core::IProgessInfo* oMsg, std::int32_t year,
                                                       bool bAppendRealYear) {
    const auto& importer = poolServices().realPlayerImporter;
    if (!importer) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "Real players cannot be imported: the historical player database is not installed.");
    }
    // Year 0 stands for the stored year, which is how initialGeneratePlayers calls this.
    return importer->importRealPlayersOfYear(*this, oMsg, year == 0 ? realPlayersYear_ : year, bAppendRealYear);
}

}  // namespace corvane::league
