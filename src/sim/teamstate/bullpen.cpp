// The bullpen of the team in the field: the game's situation for the
// relievers, when the pitcher on the mound is done and who comes in.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/globals.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"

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

constexpr const char* kClauseCloseGame =
    " PitchingStaffRoles.PlayLevel = 2 AND Role = 2 ORDER BY Depth ASC, AvailPitches DESC";
constexpr const char* kClauseLopsided =
    " PitchingStaffRoles.PlayLevel = 2 AND Role = 2 ORDER BY Depth DESC, AvailPitches DESC";
constexpr const char* kClauseWayAhead =
    " PitchingStaffRoles.PlayLevel = 2 AND Role = 2 ORDER BY AvailPitches DESC,Depth DESC";
constexpr const char* kClauseCloser = " PitchingStaffRoles.PlayLevel = 2 AND (Role = 3)";
constexpr const char* kClauseBullpen =
    " PitchingStaffRoles.PlayLevel = 2 AND (Role = 2 or Role = 3) ORDER BY Role ASC, AvailPitches DESC, Depth ASC";
constexpr const char* kClauseWholeStaff =
    " PitchingStaffRoles.PlayLevel = 2 ORDER BY Role DESC, Depth DESC, AvailPitches DESC";

std::int32_t roll(std::int32_t low, std::int32_t high) { return corvane::core::randomSource().randomInt(low, high); }

bool worldFlag(corvane::core::EWorlInfoFields field) {
    const auto& world = modGlobals::g().worldInfo;
    return world && world->getBool(field);
}

// The other team's runs as the situation counts them.
std::int32_t opponentRuns(std::int32_t sideIndex, const tyGameState& g) {
    return sideIndex == 1 ? g.VisScore : g.HomeScore;
}

corvane::core::CAssocCache& assocCache() {
    auto& g = modGlobals::g();
    if (!g.assocCache) modGlobals::createAssocCache();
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

constexpr const char* kReliefQueryBase =
    "SELECT Player.PlayerID, Player.Throws AS Throws, PitchingStaffRoles.Role, PitchingStaffRoles.Depth, "
    "Player.PITCHES, Player.AvailPitches, Player.InjurySeverity, Player.PitcherClass FROM Player INNER JOIN "
    "PitchingStaffRoles ON Player.PlayerID = PitchingStaffRoles.PlayerID WHERE InjurySeverity <= 40 AND TeamID = ? "
    "AND ";

// The staff query of the team with the clause, opened once per game and
// rewound for each use. Its key names the clause by its own address, not
// by its text: the long statements shared a long prefix that every look-up
// and insertion in the cache compared.
dao::Recordset& reliefQuery(const char* clause, std::int32_t teamID) {
    auto& cache = assocCache();
    const std::string key = kReliefQueryPrefix + std::to_string(reinterpret_cast<std::uintptr_t>(clause)) + " " +
                            std::to_string(teamID);
    if (auto rs = cache.getObjectAs<dao::Recordset>(key)) {
        rs->MoveFirst();
        return *rs;
    }
    auto rs = modGlobals::openAssocRecordset(std::string(kReliefQueryBase) + clause, dao::dbOpenDynaset, 0, {teamID});
    cache.addObject(key, rs);
    return *rs;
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
    const char* clause;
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

    Pass first{kClauseCloseGame, kMinimumClose, true};
    switch (s) {
        case bpSit_EarlyAndClose:
        case bpSit_MidAndClose:
        case bpSit_LateAndClose:
            break;
        case bpSit_EarlyAndWayBehind:
        case bpSit_MidAndWayBehind:
        case bpSit_LateAndWayBehind:
        case bpSit_LateAndWayAhead:
            first = {kClauseLopsided, kMinimumRested, true};
            break;
        case bpSit_EarlyAndWayAhead:
        case bpSit_MidAndWayAhead:
            first = {kClauseWayAhead, kMinimumRested, true};
            break;
        default:  // save situation
            if (closers) {
                first = {kClauseCloser, kMinimumCloser, true};
            } else if (mode != newPitcher_MustChange) {
                return nullptr;
            }
            break;
    }
    std::vector<Pass> passes{first};
    if (mode != newPitcher_Closer) passes.push_back({kClauseBullpen, kMinimumWidened, false});
    if (mode == newPitcher_MustChange) passes.push_back({kClauseWholeStaff, kMinimumWidened, false});
    if (anyRest) {
        for (Pass& p : passes) p.minimum = kMinimumNone;
    }

    for (std::size_t i = 0; i < passes.size(); ++i) {
        const Pass& pass = passes[i];
        dao::Recordset& rows = reliefQuery(pass.clause, teamID_);
        const CManagerAI& manager = cachedManager(teamID_);
        for (; !rows.IsEOF(); rows.MoveNext()) {
            // A staff row of a pitcher who is not in this game is passed over.
            CPlayerState* r = findPlayerByID(rows.get("PlayerID").toLong());
            if (!r) continue;
            const std::int32_t severity = rows.get("InjurySeverity").toLong();
            if (pass.first && severity > 0 && manager.restInjuredPlayer(severity)) continue;
            if (!canEnterGame(*r)) continue;
            const std::int32_t available = rows.get("AvailPitches").toLong();
            const std::int32_t pitches = rows.get("PITCHES").toLong();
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
                if (rows.get("Role").toLong() == records::pitRoleCloser && s != bpSit_SaveSituation) continue;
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
    if (starterBranch) {
        const std::int32_t n = std::clamp(c->getLong(psd_NumInningsCompleted), 1, kHookTableEntries);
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
    t = whole(t + t * f);
    hookFactor(c->getLong(psd_ToastOverride), true, f);
    t = whole(t + t * f);
    if (starterBranch) {
        t = whole(t + 0.5 * starterToast_.toReal() * t);
    } else {
        t += tunables().reliefHookAdjust;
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
    const auto& world = modGlobals::g().worldInfo;
    const std::int32_t year = world ? world->getLong(corvane::core::winCurrentYear) : 0;
    return tunables().toastModifiers.at(std::clamp(year, kToastFirstSeason, kToastLastSeason));
}

}  // namespace corvane::sim
