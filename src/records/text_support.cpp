/*
 * Gives the text builders the session's cache, made on first use, and recordsets already standing
 * on a wanted row.
 */
#include "records/text_support.h"

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"

namespace corvane::records::text {

corvane::core::CAssocCache& cache() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    return *g.assocCache;
}

// The recordset is shared: a later seek on the same number moves it for earlier callers too.
dao::Recordset& seekRow(int recordsetNumber, std::int32_t id) {
    dao::Recordset& rs = db::persistent(recordsetNumber);
    if (!db::seekEqual(rs, id)) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return rs;
}

}  // namespace corvane::records::text
