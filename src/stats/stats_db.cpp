/*
 * Runs statistics queries against the association and reduces them to single values: scalar reads
 * through open, wholeOrZero turns such a result into a number, and isPostseason asks the world
 * settings instead of a query.
 */
#include "stats/stats_db.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"

namespace corvane::stats::db {

std::shared_ptr<dao::Recordset> open(std::string_view sql, int type, int options,
                                     const std::vector<corvane::Variant>& params) {
    return core::openAssocRecordset(sql, type, options, params);
}

std::int32_t wholeOrZero(const corvane::Variant& v) {
    if (v.isNull() || v.isEmpty()) return 0;
    return v.toLong();
}

corvane::Variant scalar(std::string_view sql, const std::vector<corvane::Variant>& params) {
    ScopedClose rs(open(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params));
    // No row gives Empty, while a SUM over no rows still yields one row holding Null; wholeOrZero
    // reads both as 0.
    if (rs->IsEOF()) return {};
    return rs->getValue(0);
}

bool isPostseason() {
    namespace st = corvane::core::assnState;
    const std::int32_t state = core::worldInfo().getLong(corvane::core::winState);
    // State 99 does not prove the plays were archived: they can still be in Outcomes2 before the
    // first play-off game.
    return state == st::kDivisionRound || state == st::kLeagueRound || state == st::kFinalSeries ||
           state == st::kSeasonOver;
}

}  // namespace corvane::stats::db
