// The bullpen of the team in the field: the game's situation for the
// relievers, when the pitcher on the mound is done and who comes in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

// Half-innings: 1..8 early, 9..16 middle, 17 on late.
constexpr std::int32_t kLastEarlyHalfInning = 8;
constexpr std::int32_t kLastMiddleHalfInning = 16;
// A lead (or deficit) this large is no longer close.
constexpr std::int32_t kWideMargin = 4;
constexpr std::int32_t kLargestSaveLead = 3;

// Starter thresholds by completed innings (entry 0 unused).
constexpr std::array<std::int32_t, CTeamGameState::kHookTableEntries + 1> kPostSeasonHookRow = {
    0, -29, -22, -20, -16, -12, -5, -3, -2, -1};
constexpr std::array<std::int32_t, CTeamGameState::kHookTableEntries + 1> kRegularHookRow = {
    0, -34, -27, -25, -21, -17, -10, -7, -5, -3};

// A starter who came in no later than this half-inning is judged as a starter.
constexpr std::int32_t kLastStarterHalfInning = 8;
// Pitch limit drawn afresh at every look.
constexpr std::int32_t kPitchLimitLow = 140;
constexpr std::int32_t kPitchLimitHigh = 150;
// Hook styles from this one on weigh the pitches by the pitcher factor.
constexpr std::int32_t kPatientHookStyle = 4;
constexpr double kPatientPitchWeight = 1.3;
// A starter working on a no-hitter is left in from this many innings on.
constexpr std::int32_t kNoHitInnings = 5;

constexpr std::int32_t kToastFirstSeason = kFirstSeason;
constexpr std::int32_t kToastLastSeason = kLastSeason;

constexpr std::int32_t kMinimumNone = 0;
constexpr std::int32_t kMinimumWidened = 20;
constexpr std::int32_t kMinimumClose = 50;
constexpr std::int32_t kMinimumRested = 80;
constexpr std::int32_t kMinimumCloser = 20;
constexpr double kTryToRestShare = 0.25;
constexpr std::int32_t kMaxConsecutiveAppearances = 3;
// Contact rating a position player must be below to be sent to the mound.
constexpr std::int32_t kNoContactRating = 999;

constexpr const char* kReliefQueryPrefix = "GetNewPitcher() - ";

// Inline: the hook's look draws at every plate appearance.
[[gnu::always_inline]] inline std::int32_t roll(std::int32_t low, std::int32_t high) {
    return corvane::core::randomSource().randomInt(low, high);
}

bool worldFlag(corvane::core::EWorlInfoFields field) {
    const auto& world = core::session().worldInfo;
    return world && world->getBool(field);
}

// The other team's runs as the situation counts them.
std::int32_t opponentRuns(std::int32_t sideIndex, const tyGameState& g) {
    return sideIndex == 1 ? g.VisScore : g.HomeScore;
}

corvane::core::CAssocCache& assocCache() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    return *g.assocCache;
}

// The manager the reliever choice asks about injured pitchers, kept in the
// association cache for the rest of the game.
struct CachedManager : corvane::Object {
    CManagerAI manager;
};

CManagerAI& cachedManager(std::int32_t teamID) {
    auto& cache = assocCache();
    const std::string key = "oMGRAI.init " + std::to_string(teamID) + ", Nothing, False";
    if (auto held = cache.getObjectAs<CachedManager>(key)) return held->manager;
    auto held = std::make_shared<CachedManager>();
    held->manager.init(teamID, nullptr, false);
    cache.addObject(key, held);
    return held->manager;
}

// The club's pitching staff as the choice reads it, in the order the query
// scans it (the staff rows of the club by rowid): its relievers and closers,
// or with the starters for a forced change. Read once per club and game:
// its Player columns lie deep in wide rows. Every order of the staff below
// is a stable sort of this one, as SQLite's sorter keeps the scan order of
// ties.
constexpr const char* kStaffQuery =
    "SELECT Player.PlayerID, PitchingStaffRoles.Role, PitchingStaffRoles.Depth, Player.PITCHES, "
    "Player.AvailPitches, Player.InjurySeverity FROM Player INNER JOIN PitchingStaffRoles ON Player.PlayerID = "
    "PitchingStaffRoles.PlayerID WHERE InjurySeverity <= 40 AND TeamID = ? AND PitchingStaffRoles.PlayLevel = 2";
constexpr const char* kBullpenRoles = " AND (Role = 2 or Role = 3)";

struct StaffRow {
    corvane::Variant playerID, role, depth, pitches, available, severity;
};

struct StaffRows : corvane::Object {
    std::vector<StaffRow> rows;
};

// The same staff rows without the Player table: the query above walks the
// club's staff rows in this order (its index on TeamID) and reads each
// player's wide row. Built from what the load read of the players in this
// game, while the Player table is unwritten since; the rows of pitchers not
// in the game are left out, as the choice passes them over and every order
// of the staff keeps the others' order. False (and no rows) when the load's
// columns are not current or a value is not a plain number.
constexpr const char* kStaffRowsQuery =
    "SELECT PlayerID, Role, Depth, rowid FROM PitchingStaffRoles WHERE TeamID = ? AND PlayLevel = 2";
constexpr std::int64_t kMostSevereOnStaff = 40;

// The clubs' rows of that query, kept across games: otherwise each game's
// first reliever choice of the club, and its starter's choice, read them
// again. A club's go when a write touches one of the rows read or puts a
// row on the club (the staff rebuilds write a few clubs' rows a day).
struct KeptStaffRoles : corvane::Object {
    struct Club {
        std::vector<std::int64_t> rows;  // the staff rows read, by rowid
        std::vector<loadsupport::StaffRoleRow> staff;
    };
    loadsupport::TableWatches watches;
    std::unordered_map<std::int64_t, Club> clubs;  // by club, twice: with the starters or not
};

}  // namespace

const std::vector<loadsupport::StaffRoleRow>& loadsupport::staffRoleRows(std::int32_t teamID, bool withStarters) {
    dao::Database& db = core::assocDatabase();
    auto kept = corvane::core::cachedObject<KeptStaffRoles>(assocCache(), "relief_staff_roles");
    static const std::vector<TableWatches::Watched> kWatched = {
        {"PitchingStaffRoles", {"PlayerID", "Role", "Depth", "TeamID", "PlayLevel"}}};
    const auto changes = kept->watches.take(db, kWatched);
    if (!changes) {
        kept->clubs.clear();
    } else if (const auto& written = (*changes)[0].rows; !written.empty() && !kept->clubs.empty()) {
        std::unordered_set<std::int64_t> onClub;
        for (const corvane::Variant& club :
             valuesOfRows("SELECT PitchingStaffRoles.TeamID FROM json_each(?) AS j CROSS JOIN PitchingStaffRoles ON "
                          "PitchingStaffRoles.rowid = j.value",
                          written))
            if (const std::int64_t* id = club.longPtr()) onClub.insert(*id);
        std::vector<std::int64_t> hit = written;
        std::sort(hit.begin(), hit.end());
        std::erase_if(kept->clubs, [&](const auto& entry) {
            return onClub.contains(entry.first / 2) ||
                   std::any_of(entry.second.rows.begin(), entry.second.rows.end(),
                               [&hit](std::int64_t row) { return std::binary_search(hit.begin(), hit.end(), row); });
        });
    }
    const std::int64_t key = static_cast<std::int64_t>(teamID) * 2 + (withStarters ? 1 : 0);
    if (const auto it = kept->clubs.find(key); it != kept->clubs.end()) return it->second.staff;
    KeptStaffRoles::Club club;
    auto rs = core::openAssocRecordset(std::string(kStaffRowsQuery) + (withStarters ? "" : kBullpenRoles),
                                             dao::dbOpenForwardOnly, 0, {teamID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        club.staff.push_back({rs->getValue(0), rs->getValue(1), rs->getValue(2)});
        club.rows.push_back(rs->getValue(3).toInt64());
    }
    return kept->clubs.emplace(key, std::move(club)).first->second.staff;
}

namespace {

using loadsupport::StaffRoleRow;
using loadsupport::staffRoleRows;

bool staffRowsFromLoad(const CTeamGameState& team, bool withStarters, std::vector<StaffRow>& rows) {
    const std::vector<CTeamGameState::StaffColumns>* loaded = team.loadedStaffColumns();
    if (!loaded) return false;
    const std::vector<StaffRoleRow>& roles = staffRoleRows(team.TeamID(), withStarters);
    // Room for the whole staff at once: a row is six Variants, moved at every growth.
    rows.reserve(roles.size());
    for (const StaffRoleRow& staff : roles) {
        const corvane::Variant& id = staff.playerID;
        // A row without a player joins no Player row.
        if (id.isNull()) continue;
        const std::int64_t* whole = id.longPtr();
        if (!whole || *whole < INT32_MIN || *whole > INT32_MAX) return false;
        const auto playerID = static_cast<std::int32_t>(*whole);
        if (!team.findPlayerByID(playerID)) continue;
        const auto columns = std::find_if(loaded->begin(), loaded->end(),
                                          [playerID](const auto& c) { return c.playerID == playerID; });
        if (columns == loaded->end()) return false;
        // InjurySeverity <= 40, as SQL compares a number; Null is left out.
        const corvane::Variant& severity = columns->severity;
        if (severity.isNull()) continue;
        if (const std::int64_t* s = severity.longPtr()) {
            if (*s > kMostSevereOnStaff) continue;
        } else if (const double* d = severity.doublePtr()) {
            if (!(*d <= static_cast<double>(kMostSevereOnStaff))) continue;
        } else {
            return false;
        }
        rows.push_back({id, staff.role, staff.depth, columns->pitches, columns->available, severity});
    }
    return true;
}

const std::vector<StaffRow>& staffRows(const CTeamGameState& team, bool withStarters) {
    auto& cache = assocCache();
    const std::int32_t teamID = team.TeamID();
    const std::string key = kReliefQueryPrefix + std::to_string(teamID) + (withStarters ? " all" : "");
    if (auto held = cache.getObjectAs<StaffRows>(key)) return held->rows;
    auto held = std::make_shared<StaffRows>();
    if (!staffRowsFromLoad(team, withStarters, held->rows)) {
        held->rows.clear();
        auto rs = core::openAssocRecordset(std::string(kStaffQuery) + (withStarters ? "" : kBullpenRoles),
                                                 dao::dbOpenForwardOnly, 0, {teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            held->rows.push_back({rs->getValue(0), rs->getValue(1), rs->getValue(2), rs->getValue(3),
                                  rs->getValue(4), rs->getValue(5)});
        }
    }
    cache.addObject(key, held);
    return held->rows;
}

// SQLite's order of two values of these numeric columns: Null first.
int compareValues(const corvane::Variant& a, const corvane::Variant& b) {
    if (a.isNull() || b.isNull()) return static_cast<int>(!a.isNull()) - static_cast<int>(!b.isNull());
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool hasRole(const StaffRow& row, std::int32_t role) {
    return !row.role.isNull() && row.role.toDouble() == role;
}

// The staff orders the choice tries: the roles they take (0: all) and their
// sort keys, up to the first without a column.
enum class Staff { CloseGame, Lopsided, WayAhead, Closer, Bullpen, WholeStaff };

struct SortKey {
    corvane::Variant StaffRow::*column;
    bool descending;
};

struct StaffOrder {
    std::array<std::int32_t, 2> roles;
    std::array<SortKey, 3> keys;
};

constexpr std::int32_t kReliever = records::pitRoleMiddleReleif;
constexpr std::int32_t kCloser = records::pitRoleCloser;
constexpr SortKey kDepthUp{&StaffRow::depth, false};
constexpr SortKey kDepthDown{&StaffRow::depth, true};
constexpr SortKey kMostRested{&StaffRow::available, true};

// By Staff.
constexpr std::array<StaffOrder, 6> kStaffOrders = {{
    {{kReliever, kReliever}, {kDepthUp, kMostRested}},
    {{kReliever, kReliever}, {kDepthDown, kMostRested}},
    {{kReliever, kReliever}, {kMostRested, kDepthDown}},
    {{kCloser, kCloser}, {}},
    {{kReliever, kCloser}, {SortKey{&StaffRow::role, false}, kMostRested, kDepthUp}},
    {{0, 0}, {SortKey{&StaffRow::role, true}, kDepthDown, kMostRested}},
}};

std::vector<const StaffRow*> staffInOrder(Staff staff, const CTeamGameState& team) {
    const StaffOrder& order = kStaffOrders[static_cast<std::size_t>(staff)];
    const std::vector<StaffRow>& rows = staffRows(team, staff == Staff::WholeStaff);
    std::vector<const StaffRow*> chosen;
    chosen.reserve(rows.size());
    for (const StaffRow& row : rows) {
        if (order.roles[0] == 0 || hasRole(row, order.roles[0]) || hasRole(row, order.roles[1]))
            chosen.push_back(&row);
    }
    const auto before = [&](const StaffRow* a, const StaffRow* b) {
        for (const SortKey& k : order.keys) {
            if (!k.column) break;
            const int c = compareValues(a->*k.column, b->*k.column);
            if (c != 0) return k.descending ? c > 0 : c < 0;
        }
        return false;
    };
    // A stable insertion sort: a staff is a dozen rows, and the library's
    // stable sort took a buffer from the heap for each order asked for.
    for (std::size_t i = 1; i < chosen.size(); ++i) {
        const StaffRow* row = chosen[i];
        std::size_t j = i;
        for (; j > 0 && before(row, chosen[j - 1]); --j) chosen[j] = chosen[j - 1];
        chosen[j] = row;
    }
    return chosen;
}

// Whether a usage-role hint lets the reliever pitch in the situation.
bool usageRoleAllows(std::int32_t role, std::int32_t s) {
    switch (role) {
        case 1:  // long relief
            return s >= bpSit_EarlyAndClose && s <= bpSit_MidAndClose;
        case 2:  // mop-up
            return s == bpSit_EarlyAndWayBehind || s == bpSit_EarlyAndWayAhead || s == bpSit_MidAndWayAhead ||
                   s == bpSit_LateAndWayBehind || s == bpSit_LateAndWayAhead;
        case 3:  // setup man
            return s == bpSit_MidAndClose || s == bpSit_LateAndClose;
        default:
            return true;
    }
}

struct Pass {
    Staff order;
    std::int32_t minimum;
    bool first;
};

// Factor of a hook style (the team's) or of a pitcher's hook setting; the
// pitcher scale ends higher. Nothing for a value outside 0..5.
bool hookFactor(std::int32_t style, bool pitcherScale, double& factor) {
    static constexpr std::array<double, 6> kTeam = {-0.5, -0.25, 0, 0.25, 0.35, 0.55};
    static constexpr std::array<double, 6> kPitcher = {-0.5, -0.25, 0, 0.25, 0.35, 0.65};
    if (style < 0 || style > 5) return false;
    factor = (pitcherScale ? kPitcher : kTeam)[static_cast<std::size_t>(style)];
    return true;
}

}  // namespace

tyGameState CTeamGameState::gameSituation() const {
    if (!simulator_) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The team state has no game");
    tyGameState g;
    simulator_->getGameState(g);
    return g;
}

std::int32_t CTeamGameState::pitchingSituation(const tyGameState& situation) const {
    const std::int32_t d = runs_ - opponentRuns(sideIndex_, situation);
    const std::int32_t h = situation.Inning;
    const auto byMargin = [d](std::int32_t close, std::int32_t behind, std::int32_t ahead) {
        if (d >= kWideMargin) return ahead;
        if (d <= -kWideMargin) return behind;
        return close;
    };
    if (h <= kLastEarlyHalfInning) return byMargin(bpSit_EarlyAndClose, bpSit_EarlyAndWayBehind, bpSit_EarlyAndWayAhead);
    if (h <= kLastMiddleHalfInning) return byMargin(bpSit_MidAndClose, bpSit_MidAndWayBehind, bpSit_MidAndWayAhead);
    if (d >= 1 && d <= kLargestSaveLead) return bpSit_SaveSituation;
    return byMargin(bpSit_LateAndClose, bpSit_LateAndWayBehind, bpSit_LateAndWayAhead);
}

bool CTeamGameState::canEnterGame(const CPlayerState& r) const {
    return r.getBool(psd_Available) && !r.getBool(psd_AppearedInGame) && !r.getBool(psd_forceRest);
}

CPlayerState* CTeamGameState::GetNewPitcher(std::int32_t mode, bool& widened) {
    const bool closers = worldFlag(corvane::core::winCloser);
    const std::int32_t s = pitchingSituation(gameSituation());
    const bool anyRest = mode == newPitcher_MustChange || mode == newPitcher_HurtPitcher;

    Pass first{Staff::CloseGame, kMinimumClose, true};
    switch (s) {
        case bpSit_EarlyAndClose:
        case bpSit_MidAndClose:
        case bpSit_LateAndClose:
            break;
        case bpSit_EarlyAndWayBehind:
        case bpSit_MidAndWayBehind:
        case bpSit_LateAndWayBehind:
        case bpSit_LateAndWayAhead:
            first = {Staff::Lopsided, kMinimumRested, true};
            break;
        case bpSit_EarlyAndWayAhead:
        case bpSit_MidAndWayAhead:
            first = {Staff::WayAhead, kMinimumRested, true};
            break;
        default:  // save situation
            if (closers) {
                first = {Staff::Closer, kMinimumCloser, true};
            } else if (mode != newPitcher_MustChange) {
                return nullptr;
            }
            break;
    }
    std::array<Pass, 3> passes{first};
    std::size_t passCount = 1;
    if (mode != newPitcher_Closer) passes[passCount++] = {Staff::Bullpen, kMinimumWidened, false};
    if (mode == newPitcher_MustChange) passes[passCount++] = {Staff::WholeStaff, kMinimumWidened, false};
    if (anyRest) {
        for (std::size_t i = 0; i < passCount; ++i) passes[i].minimum = kMinimumNone;
    }

    // Looked up once, after the first pass's staff as before.
    const CManagerAI* manager = nullptr;
    for (std::size_t i = 0; i < passCount; ++i) {
        const Pass& pass = passes[i];
        const std::vector<const StaffRow*> rows = staffInOrder(pass.order, *this);
        if (!manager) manager = &cachedManager(teamID_);
        for (const StaffRow* row : rows) {
            // A staff row of a pitcher who is not in this game is passed over.
            CPlayerState* r = findPlayerByID(row->playerID.toLong());
            if (!r) continue;
            const std::int32_t severity = row->severity.toLong();
            if (pass.first && severity > 0 && manager->restInjuredPlayer(severity)) continue;
            if (!canEnterGame(*r)) continue;
            const std::int32_t available = row->available.toLong();
            const std::int32_t pitches = row->pitches.toLong();
            if (available == 0 || pitches == 0) continue;
            std::int32_t rest = whole(100.0 * available / pitches);
            if (r->getBool(psd_TryToRest)) rest = whole(rest * kTryToRestShare);
            if (rest < pass.minimum) continue;
            if (pass.first) {
                const std::int32_t role = r->getLong(psd_PitcherUsageRole);
                if (role > 0 && !usageRoleAllows(role, s)) continue;
            }
            if (closers && r->getBool(psd_PitcherSaveSituationOnly) && s != bpSit_SaveSituation) continue;
            if (pass.first) {
                if (row->role.toLong() == records::pitRoleCloser && s != bpSit_SaveSituation) continue;
                if (r->getLong(psd_NumConsecAppears) > kMaxConsecutiveAppearances) continue;
            }
            return r;
        }
        if (pass.first) {
            if (mode == newPitcher_Closer) return nullptr;
            widened = true;
        }
    }
    if (mode != newPitcher_MustChange) return nullptr;

    // Last resort: the position player who hits least.
    CPlayerState* best = nullptr;
    std::int32_t lowest = kNoContactRating;
    for (CPlayerState* r : positionPlayers_) {
        if (r->getBool(psd_AppearedInGame) || r->getBool(psd_forceRest) ||
            r->getBool(psd_HesAllocatedToReplaceSomeoneAlready)) {
            continue;
        }
        const std::int32_t contact = r->getLong(psd_Contact_REAL);
        if (contact < lowest) {
            best = r;
            lowest = contact;
        }
    }
    return best;
}

bool CTeamGameState::shouldHookPitcher(const tyGameState& situation) {
    CPlayerState* c = currentPitcher_;
    if (!c) return false;

    const bool starterBranch = c->getLong(psd_StartInning) <= kLastStarterHalfInning || c->getBool(psd_Starter);
    std::int32_t t = 0;
    std::int32_t n = 0;
    if (starterBranch) {
        n = std::clamp(c->getLong(psd_NumInningsCompleted), 1, kHookTableEntries);
        t = starterHook_[static_cast<std::size_t>(n)];
    } else {
        const std::int32_t margin = std::abs(situation.HomeScore - situation.VisScore);
        const bool behind = runs_ < opponentRuns(sideIndex_, situation);
        if (margin <= 2) {
            t = -roll(5, 7);
        } else if (margin <= 4) {
            t = behind ? -roll(5, 7) : -roll(8, 10);
        } else {
            t = behind ? -roll(11, 13) : -roll(15, 18);
        }
    }

    double f = 0;
    hookFactor(hookStyle_, false, f);
    const double teamFactor = f;
    const std::int32_t pitcherHook = c->getLong(psd_ToastOverride);
    hookFactor(pitcherHook, true, f);
    StarterHooks& kept = starterHooks_;
    if (kept.pitcherHook != pitcherHook || kept.teamStyle != hookStyle_) kept = {pitcherHook, hookStyle_, 0, {}};
    const std::uint32_t bit = std::uint32_t{1} << n;
    if (starterBranch && (kept.known & bit) != 0) {
        t = kept.points[static_cast<std::size_t>(n)];
    } else {
        t = whole(t + t * teamFactor);
        t = whole(t + t * f);
        if (starterBranch) {
            t = whole(t + 0.5 * starterToast_.toReal() * t);
            kept.points[static_cast<std::size_t>(n)] = t;
            kept.known |= bit;
        } else {
            t += tunables().reliefHookAdjust + tunables().reliefHookEraAdjust;
        }
    }

    const std::int32_t limit = roll(kPitchLimitLow, kPitchLimitHigh);
    const std::int32_t thrown = c->getLong(psd_pitcher_NumPitchesThrown);
    const std::int32_t points = c->getLong(psd_ToastPoints);
    bool done = points < t || thrown > limit;
    if (!done) {
        const std::int32_t allowance = c->getLong(psd_NumPitchesAvailableNow) + points;
        done = hookStyle_ < kPatientHookStyle ? thrown > allowance : thrown * (kPatientPitchWeight - f) > allowance;
    }
    if (c->getBool(psd_StartedGame) && c->getLong(psd_Pitcher_HitsAllowed) == 0 &&
        c->getLong(psd_NumInningsCompleted) >= kNoHitInnings) {
        return false;
    }
    return done;
}

void CTeamGameState::initStarterHookTable() {
    starterHooks_ = {};
    const auto& row = postSeason_ ? kPostSeasonHookRow : kRegularHookRow;
    starterToast_ = yearToastModifier();
    const Fixed4 toast = starterToast_;
    const Fixed4 half = Fixed4::fromReal(0.5);
    for (std::int32_t n = 1; n <= kHookTableEntries; ++n) {
        const Fixed4 e = Fixed4::fromRaw(row[static_cast<std::size_t>(n)] * Fixed4::kScale);
        starterHook_[static_cast<std::size_t>(n)] = whole(((e + toast * e) * half).toReal());
    }
}

Fixed4 CTeamGameState::yearToastModifier() const {
    const auto& world = core::session().worldInfo;
    const std::int32_t year = world ? world->getLong(corvane::core::winCurrentYear) : 0;
    return tunables().toastModifiers.at(std::clamp(year, kToastFirstSeason, kToastLastSeason)) +
           tunables().toastEraOffset;
}

}  // namespace corvane::sim
