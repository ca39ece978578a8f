#include "records/lookups.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/login_state.h"
#include "platform/base/rounding.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/linkable_names.h"
#include "records/world_values.h"

namespace db = corvane::records::db;
using corvane::Variant;

namespace {

constexpr std::int32_t kFirstTeamID = 1;
constexpr std::int32_t kCommissionerScoutID = 1;
// Season states in which an online association is entered as commissioner.
constexpr std::int32_t kStateSeasonOver = 99;
constexpr std::int32_t kStateRolloverWritten = 100;

corvane::core::CAssocCache& cache() {
    auto& g = corvane::core::session();
    if (!g.assocCache) corvane::core::createAssocCache();
    return *g.assocCache;
}

std::string key(std::string_view prefix, std::int32_t id) { return std::string(prefix) + std::to_string(id); }

dao::Recordset& teams() { return db::persistent(corvane::core::kRsTeam); }

corvane::records::OnlineLoginHandler& onlineLogin() {
    struct Handler {
        corvane::records::OnlineLoginHandler handler;
    };
    return corvane::core::perContext<Handler>().handler;
}

void offerOnlineLogin() {
    if (onlineLogin()) onlineLogin()(true);
}

std::string firstFieldText(const char* sql, std::int32_t id) {
    db::ScopedClose rs(db::open(sql, dao::dbOpenDynaset, dao::dbForwardOnly, {id}));
    db::requireRow(*rs);
    return (*rs)[0].toText();
}

}  // namespace

namespace corvane::records {

std::string team_getTeamNameByID(std::int32_t teamID) {
    const std::string k = key(kTeamNameKeyPrefix, teamID);
    if (cache().exists(k)) return cache().getValue(k).toText();
    dao::Recordset& rs = teams();
    if (!db::seekEqual(rs, teamID)) return {};
    std::string name = rs["TeamName"].toText();
    cache().addValue(k, name);
    return name;
}

std::string getTeamNickname(std::int32_t teamID) {
    dao::Recordset& rs = teams();
    if (!db::seekEqual(rs, teamID)) return {};
    return rs["NickName"].toText();
}

std::string player_getPlayerNameByID(std::int32_t playerID) {
    try {
        forgetStalePlayerNames();
        const std::string k = key(kPlayerNameKeyPrefix, playerID);
        if (cache().exists(k)) return cache().getValue(k).toText();
        dao::Recordset& rs = db::persistent(corvane::core::kRsPlayer);
        if (!db::seekEqual(rs, playerID)) return {};
        std::string name = db::textOrEmpty(rs["FirstName"].value()) + " " + db::textOrEmpty(rs["LastName"].value());
        cache().addValue(k, name);
        return name;
    } catch (const corvane::Error&) {
        // Names are shown everywhere; a failed look-up shows nothing.
        return {};
    }
}

void forgetTeamName(std::int32_t teamID) { cache().removeKey(key(kTeamNameKeyPrefix, teamID)); }

void forgetAllTeamNames() { cache().removeByPrefix(kTeamNameKeyPrefix, false); }

void forgetPlayerName(std::int32_t playerID) { cache().removeKey(key(kPlayerNameKeyPrefix, playerID)); }

corvane::core::Date getGameDate(std::int32_t gameID) {
    db::ScopedClose rs(
        db::open("SELECT GameDay, GameMonth FROM Games WHERE GamesID = ?", dao::dbOpenDynaset, 0, {gameID}));
    db::requireRow(*rs);
    corvane::core::Date d;
    d.day = (*rs)["GameDay"].toLong();
    d.month = (*rs)["GameMonth"].toLong();
    d.year = corvane::records::world::currentYear();
    return d;
}

std::int32_t getTeamIDOfPlayer(std::int32_t playerID) {
    dao::Recordset& rs = db::persistent(corvane::core::kRsTeamPlayerByPlayer);
    if (!db::seekEqual(rs, playerID)) return 0;
    return rs["TeamID"].toLong();
}

std::string getLeagueName(std::int32_t leagueID) {
    return firstFieldText("SELECT LeagueName FROM League WHERE LeagueID = ?", leagueID);
}

std::string getDivisionName(std::int32_t divisionID) {
    return firstFieldText("SELECT DivisionName FROM Division WHERE DivisionID = ?", divisionID);
}

std::int32_t getScoutIDByTeam(std::int32_t teamID) {
    const std::string k = key(kScoutIDKeyPrefix, teamID);
    if (cache().exists(k)) return cache().getValue(k).toLong();
    dao::Recordset& rs = teams();
    if (!db::seekEqual(rs, teamID)) return 0;
    const Variant scout = rs["ScoutID"].value();
    cache().addValue(k, scout.toText());
    return scout.toLong();
}

namespace {

// The players' salaries the average counts, kept by row while the database
// layer's row watch tells which rows were written since: the average is
// asked for club after club (each extension at the rollover), and a walk of
// every player each time grew with the pool.
struct SalaryRows : corvane::Object {
    struct Row {
        bool counted = false, whole = true;
        std::int64_t salary = 0;
    };
    const void* db = nullptr;
    std::weak_ptr<dao::Database> alive;
    std::shared_ptr<dao::RowWatch> watch;
    std::unordered_map<std::int64_t, Row> rows;
    std::int64_t sum = 0, counted = 0, notWhole = 0;

    // A row as the query's WHERE and AVG see it: a whole salary is summed
    // exactly; any other value leaves the average to the database.
    static Row of(const Variant& salary, const Variant& level) {
        Row r;
        const bool levelKnown = level.type() == corvane::VarType::Long || level.type() == corvane::VarType::Double ||
                                level.type() == corvane::VarType::Boolean;
        if (level.isNull() || level.isEmpty() || salary.isNull() || salary.isEmpty()) return r;  // not averaged
        if (!levelKnown || !salary.isNumeric()) {
            r.whole = false;
            return r;
        }
        if (level.toDouble() == 0) return r;
        const double v = salary.toDouble();
        r.counted = true;
        r.whole = std::floor(v) == v && std::fabs(v) < 1e12;
        r.salary = r.whole ? static_cast<std::int64_t>(v) : 0;
        return r;
    }
    void add(const Row& r, int sign) {
        if (!r.whole) notWhole += sign;
        if (r.counted) {
            counted += sign;
            sum += sign * r.salary;
        }
        // A row leaves the counts only after it was put in them.
        CORVANE_ASSERT(counted >= 0 && notWhole >= 0, std::to_string(counted) + " salaries counted, " +
                                                          std::to_string(notWhole) + " not whole");
    }
    void put(std::int64_t rowid, const Row& r) {
        if (const auto at = rows.find(rowid); at != rows.end()) {
            add(at->second, -1);
            rows.erase(at);
        }
        if (!r.counted && r.whole) return;
        add(r, 1);
        rows.emplace(rowid, r);
    }
    void load(dao::Database& d) {
        rows.clear();
        sum = counted = notWhole = 0;
        db = &d;
        alive = corvane::core::session().assocDb;
        watch = d.watchRows("Player", {"ContractSalary", "PlayLevel"});
        db::ScopedClose rs(db::open("SELECT rowid, ContractSalary, PlayLevel FROM Player", dao::dbOpenSnapshot,
                                    dao::dbReadOnly | dao::dbForwardOnly));
        for (; !rs->IsEOF(); rs->MoveNext())
            put(rs->getValue(0).toInt64(), of(rs->getValue(1), rs->getValue(2)));
    }
    void refresh(dao::Database& d) {
        if (db != &d || alive.expired() || !watch) return load(d);
        const dao::RowWatch::Changes changed = watch->take();
        if (changed.all) return load(d);
        // A row written twice is read once.
        std::vector<std::int64_t> written(changed.rows.begin(), changed.rows.end());
        std::sort(written.begin(), written.end());
        written.erase(std::unique(written.begin(), written.end()), written.end());
        for (const std::int64_t rowid : written) {
            db::ScopedClose rs(db::open("SELECT ContractSalary, PlayLevel FROM Player WHERE rowid = ?",
                                        dao::dbOpenSnapshot, dao::dbReadOnly | dao::dbForwardOnly,
                                        {Variant(static_cast<long long>(rowid))}));
            put(rowid, rs->IsEOF() ? SalaryRows::Row{} : of(rs->getValue(0), rs->getValue(1)));
        }
    }
};

}  // namespace

std::int32_t getAverageContractSalary() {
    auto& G = corvane::core::session();
    if (G.assocDb && G.assocDb->isOpen()) {
        SalaryRows& kept = *corvane::core::cachedObject<SalaryRows>(cache(), "average_contract_salary");
        kept.refresh(*G.assocDb);
        // The database's average is its sum over its count: exact for whole salaries.
        if (kept.notWhole == 0) {
            if (kept.counted == 0) return 0;
            return static_cast<std::int32_t>(
                corvane::roundHalfEvenInt(static_cast<double>(kept.sum) / static_cast<double>(kept.counted)));
        }
    }
    db::ScopedClose rs(db::open("SELECT AVG(ContractSalary) FROM Player WHERE PlayLevel <> 0", dao::dbOpenDynaset));
    if (rs->IsEOF()) return 0;
    const Variant avg = (*rs)[0].value();
    if (avg.isNull()) return 0;
    return static_cast<std::int32_t>(corvane::roundHalfEvenInt(avg.toDouble()));
}

std::int32_t getTeamGamesPlayed(std::int32_t teamID) {
    dao::Recordset& rs = teams();
    if (!db::seekEqual(rs, teamID)) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return rs["Wins"].toLong() + rs["Losses"].toLong();
}

bool teamUsesDH(std::int32_t teamID) {
    const auto& g = corvane::core::session();
    if (teamID < 0 || static_cast<std::size_t>(teamID) >= g.teamLeague.size()) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Subscript out of range: team " + std::to_string(teamID));
    }
    const std::int32_t league = g.teamLeague[teamID];
    if (league < 0 || static_cast<std::size_t>(league) >= g.leagueUsesDH.size()) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Subscript out of range: league " + std::to_string(league));
    }
    return g.leagueUsesDH[league];
}

std::int32_t getUserScoutID(std::int32_t teamID) {
    std::int32_t result = corvane::core::session().userScoutID;
    if (result != 0) return result;
    try {
        if (teamID == 0) return getScoutIDByTeam(kFirstTeamID);
        db::ScopedClose rs(db::open("SELECT ScoutID FROM Team WHERE TeamID = ?", dao::dbOpenDynaset, 0, {teamID}));
        if (!rs->IsEOF()) {
            const Variant scout = (*rs)[0].value();
            if (!scout.isNull()) result = static_cast<std::int32_t>(corvane::roundHalfEvenInt(scout.toDouble()));
        }
    } catch (const corvane::Error&) {
        // The user's scout is asked for by every view; a failure gives what was found.
    }
    return result;
}

void refreshHumanTeamGlobals(const Variant& /*ignored*/, bool commissionerIfNoLogin) {
    // A login that is already made stands.
    if (core::isCommissionerMode() || corvane::core::session().humanTeamID != 0) {
        if (core::isCommissionerMode()) {
            corvane::core::session().humanTeamID = 0;
            corvane::core::session().userScoutID = kCommissionerScoutID;
        }
        return;
    }
    // The human-owned teams.
    auto rs = db::open("SELECT ScoutID,TeamID FROM Team WHERE HumanOwned = True", dao::dbOpenDynaset);
    const bool multiPlayer = corvane::records::world::multiPlayer();
    if (rs->IsEOF()) {
        // No human-owned team: an online association is entered as commissioner.
        corvane::core::session().userScoutID = kCommissionerScoutID;
        corvane::core::session().humanTeamID = 0;
        core::setCommissionerMode(multiPlayer);
    } else if (multiPlayer) {
        // The user of an online association must log in.
        const std::int32_t state = corvane::records::world::state();
        if (state == kStateSeasonOver || state == kStateRolloverWritten) {
            if (corvane::core::session().userOpenFlag) {
                offerOnlineLogin();
                corvane::core::session().userOpenFlag = false;
            } else {
                core::setCommissionerMode(true);
            }
        } else if (commissionerIfNoLogin) {
            core::setCommissionerMode(true);
        } else if (corvane::core::session().userOpenFlag) {
            offerOnlineLogin();
            corvane::core::session().userOpenFlag = false;
        }
    } else {
        // An ordinary association: its (first) human-owned team.
        corvane::core::session().userScoutID = (*rs)["ScoutID"].toLong();
        corvane::core::session().humanTeamID = (*rs)["TeamID"].toLong();
    }
    // After a login that reopened a newer file the recordset belongs to
    // the database that was replaced: drop it unclosed.
    if (corvane::core::login().associationReopened) {
        rs.reset();
        if (corvane::core::session().humanTeamID != 0)
            corvane::core::session().userScoutID = getScoutIDByTeam(corvane::core::session().humanTeamID);
        corvane::core::login().associationReopened = false;
    } else {
        rs->Close();
    }
}

OnlineLoginHandler setOnlineLoginHandler(OnlineLoginHandler handler) {
    OnlineLoginHandler previous = std::move(onlineLogin());
    onlineLogin() = std::move(handler);
    return previous;
}

bool hasRealPlayers() {
    dao::Recordset& rs = db::persistent(corvane::core::kRsPlayer);
    if (rs.NoMatch() || rs.IsEOF() || rs.IsBOF()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    const dao::Bookmark where = rs.bookmark();
    rs.MoveFirst();
    const bool real = !db::textOrEmpty(rs["SpareTextField1"].value()).empty();
    rs.setBookmark(where);
    return real;
}

std::string teamPlayersSql(std::string_view extraCondition) {
    std::string sql =
        "SELECT Player.PlayerID, Player.PrimaryPos, Player.PlayLevel, Player.PitcherClass FROM Team INNER JOIN "
        "(Player INNER JOIN TeamPlayer ON Player.PlayerID = TeamPlayer.PlayerID) ON Team.TeamID = TeamPlayer.TeamID "
        "WHERE player.disabled = false AND Team.TeamID = ?";
    if (!extraCondition.empty()) {
        sql += " AND ";
        sql += extraCondition;
    }
    return sql;
}

std::shared_ptr<dao::Recordset> openTeamPlayersRecordset(std::int32_t teamID, std::string_view extraCondition) {
    return db::open(teamPlayersSql(extraCondition), dao::dbOpenDynaset, dao::dbForwardOnly + dao::dbReadOnly, {teamID});
}

}  // namespace corvane::records
