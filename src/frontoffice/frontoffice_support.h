// Small helpers of the front office (private to it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "platform/base/variant.h"

namespace corvane::frontoffice {

// The league's current date as stored; empty without a league calendar.
std::string todayIso();

// A stored value; NULL as NaN, which no new value equals.
double storedReal(const corvane::Variant& v);

// Whole numbers as an SQL list: "1,2,3".
std::string idList(const std::vector<std::int64_t>& ids);

// "SELECT <the columns> FROM <table>".
std::string selectOf(const std::vector<std::string>& columns, const std::string& table);

// An object kept for the association in its cache under the key (made on
// first use); found again only when the cache let it go.
template <class Held>
Held& keptObject(const char* key) {
    struct Last {
        std::weak_ptr<Held> held;
    };
    auto& last = corvane::core::perContext<Last>().held;
    if (auto h = last.lock()) return *h;
    auto h = core::cachedObject<Held>(core::assocCache(), key);
    last = h;
    return *h;
}

}  // namespace corvane::frontoffice
