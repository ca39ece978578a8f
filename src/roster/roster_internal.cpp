#include "roster/roster_internal.h"

#include "core/assoc_data.h"
#include "core/globals.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "roster/roster_services.h"

namespace corvane::roster {

RosterServices& rosterServices() {
    static RosterServices services;
    return services;
}

namespace detail {

dao::Database& db() {
    const auto& assoc = modGlobals::g().assocDb;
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
    auto& world = modGlobals::worldInfo();
    return world.WorldEOF() ? 0 : world.getLong(field);
}

bool worldBool(int field) {
    auto& world = modGlobals::worldInfo();
    return !world.WorldEOF() && world.getBool(field);
}

std::int32_t teamLong(std::int32_t teamID, const std::string& column) {
    const corvane::Variant v = scalar("SELECT [" + column + "] FROM Team WHERE TeamID = ?", {teamID});
    return v.isNull() || v.isEmpty() ? 0 : v.toLong();
}

}  // namespace detail
}  // namespace corvane::roster
