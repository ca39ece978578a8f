/*
 * Gives the roster code its access to the open association database, to the world settings and to
 * the per-context service table. The SQL helpers all go through db(), so each of them throws when
 * no association is open, while the look-ups turn missing rows into Empty, 0 or false.
 */
#include "roster/roster_internal.h"

#include "core/app_context.h"
#include "core/assoc_data.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "roster/roster_services.h"
#include "season/daily_internal.h"

namespace corvane::roster {

RosterServices& rosterServices() {
    return corvane::core::perContext<RosterServices>();
}

namespace detail {

dao::Database& db() {
    const auto& assoc = core::session().assocDb;
    if (!assoc) throw corvane::Error(3420, "Object invalid or no longer set.");
    return *assoc;
}

std::shared_ptr<dao::Recordset> query(std::string_view sql, const std::vector<corvane::Variant>& params) {
    return db().OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbReadOnly, params);
}

void exec(std::string_view sql, const std::vector<corvane::Variant>& params) { db().Execute(sql, params); }

corvane::Variant scalar(std::string_view sql, const std::vector<corvane::Variant>& params) {
    auto rs = query(sql, params);
    return rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
}

std::int32_t worldLong(int field) {
    auto& world = core::worldInfo();
    return world.WorldEOF() ? 0 : world.getLong(field);
}

bool worldBool(int field) {
    auto& world = core::worldInfo();
    return !world.WorldEOF() && world.getBool(field);
}

std::int32_t teamLong(std::int32_t teamID, const std::string& column) {
    const corvane::Variant v = scalar("SELECT [" + column + "] FROM Team WHERE TeamID = ?", {teamID});
    return v.isNull() || v.isEmpty() ? 0 : v.toLong();
}

// Returns -1, 0 or 1. NULLs are settled first: two of them are equal, one alone sorts ahead.
int orderOf(const corvane::Variant& a, const corvane::Variant& b, bool nocase) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : a.isNull() ? -1 : 1;
    if (nocase && a.type() == corvane::VarType::Text && b.type() == corvane::VarType::Text) {
        // Folds A to Z only; other bytes compare by their unsigned value, so accented letters keep
        // their case.
        const auto fold = [](char ch) {
            const auto u = static_cast<unsigned char>(ch);
            return u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u;
        };
        const std::string &x = *a.textPtr(), &y = *b.textPtr();
        for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
            if (fold(x[i]) != fold(y[i])) return fold(x[i]) < fold(y[i]) ? -1 : 1;
        }
        // Equal up to the shorter length: the shorter text goes first, so "ab" sorts before "ABC"
        // and "ab" equals "AB".
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }
    return *corvane::season::detail::sqlCompare(a, b);
}

}  // namespace detail
}  // namespace corvane::roster
