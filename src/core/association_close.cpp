#include "core/association_close.h"

#include <exception>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/association_state.h"
#include "core/expack_extension.h"
#include "core/globals.h"
#include "core/lifecycle_hooks.h"
#include "platform/dao/dao.h"

namespace modGlobals {

void closeAssociation() {
    // Dropped also when the close fails: the association is over either way.
    struct Drop {
        ~Drop() { dropAssociationState(); }
    } drop;
    closeAssociationFile();
}

void closeAssociationFile() {
    auto& G = g();
    auto& hooks = lifecycleHooks();
    if (!G.assocDb) return;
    if (hooks.markOnlineConnectionUnchecked) hooks.markOnlineConnectionUnchecked();
    createAssocCache();
    closePersistentRecordsets();
    closeStoredQueries();
    bool anyExtension = false;
    for (auto& ext : G.registeredExtensions) {
        if (!ext) continue;
        anyExtension = true;
        std::shared_ptr<dao::Database> none;
        try {
            ext->setLeagueDatabase(none, {});
        } catch (const std::exception&) {
        }
    }
    try {
        G.assocDb->Close();
    } catch (const std::exception&) {
        G.assocDb.reset();
        if (!anyExtension) throw;
    }
    G.assocDb.reset();
    G.humanTeamID = 0;
    G.userScoutID = 0;
}

}  // namespace modGlobals
