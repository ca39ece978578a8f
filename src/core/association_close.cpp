/*
 * Lets go of everything that uses the open database before closing its handle, and drops the
 * per-association state last. closeAssociation wraps closeAssociationFile, which works on the
 * session: the cache is renewed, recordsets and stored queries are closed, extensions are handed
 * an empty database, and the login is cleared once the handle is gone.
 */
#include "core/association_close.h"

#include <exception>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association_state.h"
#include "core/expack_extension.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "platform/dao/dao.h"

namespace corvane::core {

void closeAssociation() {
    // Dropped also when the close fails: the association is over either way.
    struct Drop {
        ~Drop() { dropAssociationState(); }
    } drop;
    closeAssociationFile();
}

void closeAssociationFile() {
    auto& hooks = lifecycleHooks();
    if (!corvane::core::session().assocDb) return;
    if (hooks.markOnlineConnectionUnchecked) hooks.markOnlineConnectionUnchecked();
    createAssocCache();
    closePersistentRecordsets();
    closeStoredQueries();
    bool anyExtension = false;
    for (auto& ext : corvane::core::addInExtensions().registeredExtensions) {
        if (!ext) continue;
        anyExtension = true;
        // Fresh for each extension, since the parameter is a reference the callee may fill.
        std::shared_ptr<dao::Database> none;
        try {
            ext->setLeagueDatabase(none, {});
        } catch (const std::exception&) {
        }
    }
    try {
        corvane::core::session().assocDb->Close();
    } catch (const std::exception&) {
        // Emptied before the rethrow, so the session counts as closed even when Close fails.
        corvane::core::session().assocDb.reset();
        if (!anyExtension) throw;
    }
    corvane::core::session().assocDb.reset();
    corvane::core::session().humanTeamID = 0;
    corvane::core::session().userScoutID = 0;
}

}  // namespace corvane::core
