// The game's starting pitcher: the team's rotation with its rest, fatigue,
// usage-hint and injury rules, and the repairs when the staff or the roster
// cannot give one.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"
#include "sim/model/injury.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/teamstate/team_load_support.h"

namespace corvane::sim {

namespace {

using corvane::records::pitchingStaffRoles;

constexpr std::int32_t kDefaultRotationSize = 5;
// The rested-starter preference looks back only from this turn on.
constexpr std::int32_t kPreferRestedFromTurn = 4;
constexpr std::int32_t kMinRestDays = 4;
constexpr std::int32_t kPreferRestedChance = 75;
// A computer team's starter below a roll of this many percent of his
// pitches hands the start to a fresher long reliever.
constexpr std::int32_t kFatigueRollLow = 80;
constexpr std::int32_t kFatigueRollHigh = 95;
constexpr std::int32_t kSkipRarelyChance = 20;
constexpr std::int32_t kSkipFrequentlyChance = 40;
constexpr std::int32_t kMarkForTalentEval = -1;
// Bounds of the repairs the rules leave open: staff rebuilds for a hurt
// choice, and roster repairs when the choice is not an active pitcher.
constexpr int kMaxStaffRebuilds = 3;
constexpr int kMaxRosterRepairs = 2;
constexpr const char* kRotationPlayersKey = "CTeamGameState::rotationPlayers";

}  // namespace

void CTeamGameState::chooseStartingPitcher() {
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth(chooseDepth_);
    if (chooseDepth_ == 1) rosterRepairs_ = 0;
    auto& random = corvane::core::randomSource();
    // A cursor of its own: the shared one reads the many columns its other
    // users asked for on every seek, this one the three read here.
    const auto playersTable = loadsupport::tableRecordset(core::assocCache(), kRotationPlayersKey, "Player",
                                                          "PrimaryKey");
    dao::Recordset& players = *playersTable;
    const bool human = isHumanOwned();
    const bool unattended = core::simulation().unattendedAutoPlay;
    const bool computerRules = !human || unattended;

    // From the first time a choice is set, database errors are skipped: a
    // failing step acts as one that found nothing.
    bool ignoreErrors = false;
    auto guarded = [&ignoreErrors](auto&& step, auto fallback) {
        if (!ignoreErrors) return step();
        try {
            return step();
        } catch (const dao::Error&) {
            return fallback;
        }
    };
    using Params = std::vector<corvane::Variant>;
    auto firstID = [](const char* sql, const Params& params) -> std::optional<std::int32_t> {
        loadsupport::QueryRows rows(sql, params);
        if (rows.empty()) return std::nullopt;
        return loadsupport::longOrZero(rows->get("PlayerID"));
    };
    auto query = [&](const char* sql, const Params& params) {
        return guarded([&] { return firstID(sql, params); }, std::optional<std::int32_t>{});
    };
    // The club's kept staff rows answer while one row holds the role and
    // depth, each a plain whole number; the query picks among several as its
    // scan meets them.
    auto rotationQuery = [&](std::int32_t role, std::int32_t depth) {
        return guarded(
            [&]() -> std::optional<std::int32_t> {
                const loadsupport::StaffRoleRow* found = nullptr;
                int matches = 0;
                bool plain = true;
                for (const auto& row : loadsupport::staffRoleRows(teamID_, true)) {
                    const std::int64_t* r = row.role.longPtr();
                    const std::int64_t* d = row.depth.longPtr();
                    if ((!r && !row.role.isNull()) || (!d && !row.depth.isNull())) {
                        plain = false;
                        break;
                    }
                    if (!r || !d || *r != role || *d != depth) continue;
                    found = &row;
                    ++matches;
                }
                if (plain && matches == 0) return std::nullopt;
                if (plain && matches == 1) return loadsupport::longOrZero(found->playerID);
                return firstID("SELECT PlayerID FROM PitchingStaffRoles WHERE Role = ? AND TeamID = ? AND Depth = ? "
                               "AND PlayLevel = 2",
                               {role, teamID_, depth});
            },
            std::optional<std::int32_t>{});
    };
    // The player's row on the shared cursor; false when he has none. A
    // pitcher loaded while the Player table is unwritten since gives the
    // load's values of the three columns read here, without the seek.
    const CTeamGameState::StaffColumns* loaded = nullptr;
    auto seekPlayer = [&](std::int32_t id) {
        loaded = nullptr;
        if (const auto* staff = loadedStaffColumns()) {
            for (const StaffColumns& row : *staff)
                if (row.playerID == id) loaded = &row;
            if (loaded) return true;
        }
        return guarded(
            [&] {
                players.Seek("=", corvane::Variant(id));
                return !players.NoMatch();
            },
            false);
    };
    auto column = [&](const char* name) {
        if (loaded) {
            const std::string_view column(name);
            return loadsupport::longOrZero(column == "AvailPitches" ? loaded->available
                                           : column == "Pitches"    ? loaded->pitches
                                                                    : loaded->severity);
        }
        return guarded([&] { return loadsupport::longOrZero(players.get(name)); }, std::int32_t{0});
    };
    auto execute = [&](const char* sql, const Params& params) {
        guarded(
            [&] {
                loadsupport::execute(sql, params);
                return true;
            },
            false);
    };
    auto rebuildStaff = [&] {
        const auto& rebuild = teamStateServices().rebuildTeamLineups;
        if (!rebuild) return;
        guarded(
            [&] {
                rebuild(teamID_, 0, true, true);
                return true;
            },
            false);
    };
    std::unique_ptr<CManagerAI> manager;  // made when a hurt starter needs its rule

    // The load left the shared cursor on the team; seeking again keeps
    // that true whatever moved it since.
    dao::Recordset& teamRow = loadsupport::persistent(corvane::core::kRsTeam);
    teamRow.Seek("=", corvane::Variant(teamID_));
    loadsupport::requireRow(teamRow);
    const std::int32_t rotationType = loadsupport::longOrZero(teamRow.get("RotationType"));
    rotationSize_ = rotationType == 0 ? kDefaultRotationSize : rotationType;
    std::int32_t turn = loadsupport::longOrZero(teamRow.get("CurrentPitchingRotationTurn"));

    bool replace = false;
    int staffRebuilds = 0;
    bool fromStep3 = false;
    for (;;) {
        // Start of a pass.
        if (!fromStep3 && (rotationSize_ < turn || turn < 1)) turn = 1;
        fromStep3 = false;

        // A computer manager may go back to a fully rested earlier starter.
        if (computerRules && turn >= kPreferRestedFromTurn) {
            for (std::int32_t n = turn - 1; n >= 1; --n) {
                const auto id = rotationQuery(pitchingStaffRoles::pitRoleStarter, n);
                if (!id || !seekPlayer(*id)) continue;
                const std::int32_t avail = column("AvailPitches");
                const std::int32_t pitches = column("Pitches");
                if (human) {
                    CPlayerAIHints hints;
                    guarded(
                        [&] {
                            hints.load(*id);
                            return true;
                        },
                        false);
                    if (guarded([&] { return hints.hintLong(aiHint_PitcherStartingRole); }, kHintManagerDecides) ==
                        kHintManagerDecides) {
                        continue;
                    }
                }
                if (avail <= 0 || avail != pitches) continue;
                if (guarded([&] { return lastAppearanceDays(*id); }, std::int32_t{0}) < kMinRestDays) continue;
                if (random.randomInt(1, 100) <= kPreferRestedChance) {
                    turn = n;
                    execute("UPDATE Team SET CurrentPitchingRotationTurn = ? WHERE TeamID = ?", {n, teamID_});
                    break;
                }
            }
        }

        // The scheduled pitcher (a middle reliever at the turn's depth
        // while the staff is being replaced).
        std::optional<std::int32_t> chosen =
            rotationQuery(replace ? pitchingStaffRoles::pitRoleMiddleReleif : pitchingStaffRoles::pitRoleStarter, turn);
        if (!chosen) {
            replace = false;
        } else {
            const bool hasRow = seekPlayer(*chosen);
            const std::int32_t scheduled = *chosen;
            const std::int32_t avail = hasRow ? column("AvailPitches") : 0;
            const std::int32_t pitches = hasRow ? column("Pitches") : 0;
            const std::int32_t severity = hasRow ? column("InjurySeverity") : 0;
            if (!human) {
                // Fatigue check.
                if (avail > 0 && pitches > 0) {
                    const std::int32_t r = random.randomInt(kFatigueRollLow, kFatigueRollHigh);
                    if (100.0 * avail / pitches < r) {
                        const auto fresher = query(
                            "SELECT Player.PlayerID FROM PitchingStaffRoles INNER JOIN Player ON "
                            "PitchingStaffRoles.PlayerID = Player.PlayerID WHERE TeamID = ? AND "
                            "(PitchingStaffRoles.Role = 2) AND (AvailPitches > ?) AND PitchingStaffRoles.PlayLevel = 2 "
                            "AND InjurySeverity <= 40  ORDER BY AvailPitches DESC",
                            {teamID_, 1.5 * avail});
                        if (fresher) {
                            chosen = fresher;
                            seekPlayer(*chosen);
                        }
                    }
                }
            } else {
                // The user's hints and injury style.
                CPlayerAIHints hints;
                guarded(
                    [&] {
                        hints.load(scheduled);
                        return true;
                    },
                    false);
                if (severity > 0) {
                    if (!manager) {
                        manager = std::make_unique<CManagerAI>();
                        manager->init(teamID_, nullptr, false);
                    }
                    if (manager->restInjuredPlayer(severity)) {
                        const auto stand_in =
                            query("SELECT Player.PlayerID FROM PitchingStaffRoles INNER JOIN Player ON "
                                  "PitchingStaffRoles.PlayerID = Player.PlayerID WHERE TeamID = ? AND "
                                  "PitchingStaffRoles.PlayLevel = 2 AND (InjurySeverity <= 40) And (Role <> 1) "
                                  "AND (Player.PlayerID <> ?) ORDER BY AvailPitches DESC",
                                  {teamID_, scheduled});
                        if (stand_in) {
                            chosen = stand_in;
                            seekPlayer(*chosen);
                        }
                    }
                }
                const std::int32_t role =
                    guarded([&] { return hints.hintLong(aiHint_PitcherStartingRole); }, kHintManagerDecides);
                const std::int32_t skipChance =
                    role == 1 ? kSkipRarelyChance : role == 2 ? kSkipFrequentlyChance : 0;
                if (skipChance > 0 && random.randomInt(1, 100) <= skipChance) {
                    ++turn;
                    replace = false;
                    continue;
                }
            }

            // Injury check of the pitcher now chosen.
            replace = false;
            if (seekPlayer(*chosen) && column("InjurySeverity") > 0) {
                replace = guarded(
                    [&] {
                        CInjury& injury = loadsupport::injuries();
                        injury.initWithPlayer(*chosen);
                        return !injury.canPlayInjured();
                    },
                    false);
            }
            // A hurt choice after repeated rebuilds pitches all the same.
            if (replace && staffRebuilds >= kMaxStaffRebuilds) replace = false;
        }

        // No pitcher, or one too hurt to pitch.
        if (!chosen || replace) {
            execute("UPDATE Team SET DaysSinceLastTalentEval = ? WHERE TeamID = ?", {kMarkForTalentEval, teamID_});
            if (replace) {
                ++staffRebuilds;
                rebuildStaff();
                fromStep3 = true;
                continue;
            }
            guarded(
                [&] {
                    auto starters = core::openAssocRecordset(
                        "SELECT * FROM PitchingStaffRoles WHERE Role = 1 AND TeamID = ? AND PlayLevel = 2 ORDER BY "
                        "DEPTH ASC",
                        dao::dbOpenDynaset, 0, {teamID_});
                    for (std::int32_t depth = 1; !starters->IsEOF(); starters->MoveNext(), ++depth) {
                        starters->Edit();
                        starters->set("Depth", depth);
                        starters->Update();
                    }
                    starters->Close();
                    return true;
                },
                false);
            chosen = rotationQuery(pitchingStaffRoles::pitRoleStarter, turn);
            if (!chosen) {
                turn = 1;
                chosen = rotationQuery(pitchingStaffRoles::pitRoleStarter, 1);
            }
        }

        // He must be one of the team's active pitchers.
        ignoreErrors = true;
        startingPitcherID_ = chosen.value_or(0);
        CPlayerState* record = findPlayerByID(startingPitcherID_);
        if (record && record->getLong(psd_PrimaryPosition) != records::posP) record = nullptr;
        currentPitcher_ = record;
        if (!record) {
            // Repairs count over the nested choices of the reloads.
            if (!computerRules || rosterRepairs_ >= kMaxRosterRepairs) break;
            ++rosterRepairs_;
            guarded(
                [&] {
                    const auto& maintain = core::lifecycleHooks().maintainTeamRoster;
                    if (maintain) maintain(teamID_, 0, false);
                    std::int32_t game = gameID_;
                    loadTeam(teamID_, game, postSeason_, useDH_);
                    return true;
                },
                false);
            fromStep3 = true;
            continue;
        }

        // He takes the turn and is marked as the starter.
        rotationTurn_ = turn;
        markStartingPitcher(startingPitcherID_);
        return;
    }
    rotationTurn_ = turn;
}

}  // namespace corvane::sim
