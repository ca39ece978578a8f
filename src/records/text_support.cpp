#include "records/text_support.h"

#include "core/assoc_cache.h"
#include "core/globals.h"

namespace corvane::records::text {

corvane::core::CAssocCache& cache() {
    auto& g = modGlobals::g();
    if (!g.assocCache) modGlobals::createAssocCache();
    return *g.assocCache;
}

}  // namespace corvane::records::text
