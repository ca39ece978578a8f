// Small helpers of the front office (private to it).
#pragma once

#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/globals.h"

namespace corvane::frontoffice {

// The league's current date as stored; empty without a league calendar.
std::string todayIso();

// An object kept for the association in its cache under the key (made on
// first use); found again only when the cache let it go.
template <class Held>
Held& keptObject(const char* key) {
    static std::weak_ptr<Held> last;
    if (auto h = last.lock()) return *h;
    auto h = core::cachedObject<Held>(modGlobals::assocCache(), key);
    last = h;
    return *h;
}

}  // namespace corvane::frontoffice
