#include "frontoffice/player_facts.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/assoc_cache.h"
#include "core/globals.h"
#include "frontoffice/frontoffice_support.h"
#include "platform/dao/dao.h"
#include "roster/roster_internal.h"

namespace corvane::frontoffice {

using corvane::Variant;

namespace {

constexpr const char* kHeldKey = "fo_player_facts";

const std::vector<std::string>& keptColumns() {
    static const std::vector<std::string> columns{"PlayerID",      "PlayLevel",      "Retired",
                                                  "InjuryLevel",   "InjurySeverity", "PrimaryPos",
                                                  "PitcherClass",  "ContractSalary", "ContractYears",
                                                  "SalaryRequest1"};
    return columns;
}

double stored(const Variant& v) { return v.isNull() || v.isEmpty() ? std::nan("") : v.toDouble(); }

std::int64_t& loadCount() {
    static std::int64_t n = 0;
    return n;
}

struct Held : corvane::Object {
    // The database read, and whether it still lives: another one may come
    // to the same address.
    const dao::Database* db = nullptr;
    std::weak_ptr<dao::Database> alive;
    std::shared_ptr<dao::RowWatch> players;
    std::uint64_t clubs = 0;
    bool loaded = false;
    std::vector<PlayerFact> facts;

    bool isCurrent(dao::Database& now) {
        if (!loaded || db != &now || alive.expired() || clubs != now.tableVersion("TeamPlayer")) return false;
        const dao::RowWatch::Changes changed = players->take();
        return !changed.all && changed.rows.empty();
    }
    void load(dao::Database& now) {
        ++loadCount();
        db = &now;
        alive = modGlobals::g().assocDb;
        players = now.watchRows("Player", keptColumns());
        clubs = now.tableVersion("TeamPlayer");
        facts.clear();
        for (auto rs = now.OpenRecordset(
                 "SELECT PlayerID, PlayLevel, Retired, InjuryLevel, InjurySeverity, PrimaryPos, PitcherClass, "
                 "ContractSalary, ContractYears, SalaryRequest1 FROM Player ORDER BY PlayerID",
                 dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
             !rs->IsEOF(); rs->MoveNext()) {
            PlayerFact f;
            f.id = rs->getValue(0).toLong();
            double* fields[] = {&f.playLevel,    &f.retired,        &f.injuryLevel,   &f.injurySeverity, &f.primaryPos,
                                &f.pitcherClass, &f.contractSalary, &f.contractYears, &f.salaryRequest};
            int i = 1;
            for (double* field : fields) *field = stored(rs->getValue(i++));
            facts.push_back(std::move(f));
        }
        // A join by player meets a player's club rows in the index's order:
        // by player, then rowid.
        for (auto rs = now.OpenRecordset("SELECT PlayerID, TeamID FROM TeamPlayer ORDER BY PlayerID, rowid",
                                         dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly);
             !rs->IsEOF(); rs->MoveNext()) {
            const Variant player = rs->getValue(0);
            if (player.isNull() || player.isEmpty()) continue;
            const std::int32_t id = player.toLong();
            const auto found = std::lower_bound(facts.begin(), facts.end(), id,
                                                [](const PlayerFact& f, std::int32_t x) { return f.id < x; });
            if (found != facts.end() && found->id == id) found->clubs.push_back(stored(rs->getValue(1)));
        }
        loaded = true;
    }
};

Held& held() { return keptObject<Held>(kHeldKey); }

}  // namespace

const std::vector<PlayerFact>& PlayerFacts::current() {
    dao::Database& now = roster::detail::db();
    Held& h = held();
    if (!h.isCurrent(now)) h.load(now);
    return h.facts;
}

std::int64_t PlayerFacts::loads() { return loadCount(); }

}  // namespace corvane::frontoffice
