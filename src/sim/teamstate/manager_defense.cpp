// The manager's changes in the field: late defensive replacements in games
// that are no longer close, and the bench player who takes a hurt player's
// place.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "records/code_texts.h"
#include "records/record_types.h"
#include "sim/teamstate/ai_hints.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/manager_internal.h"
#include "sim/teamstate/tactics_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

using namespace tactics;
using detail::hintSet;

namespace {

// Chance (a roll from 1 to 100 must stay below it) that the manager looks
// at his defence at all, by defensive-substitution band 1 to 5.
constexpr std::int32_t kLookChanceByBand[6] = {0, 11, 26, 41, 56, 81};
constexpr std::int32_t kLastFieldPosition = records::posRF;

struct DefenceRow {
    CPlayerState* player = nullptr;
    std::int32_t rating = 0;
    std::int32_t position = 0;
};

double positionFactor(const CPlayerState& p, std::int32_t position) {
    return p.getDouble(static_cast<playerStateData>(psd_PosReductionRating1 + position - 1));
}

// Range counts once and hands twice, each scaled by how well he plays the
// position; a preferred defensive replacement gets a bonus on both.
std::int32_t ratingAtPosition(const CPlayerState& p, std::int32_t position, bool bonus) {
    const double r = positionFactor(p, position);
    std::int32_t hands = whole(p.getLong(psd_Hands_REAL) * r);
    std::int32_t range = whole(p.getLong(psd_Range_REAL) * r);
    if (bonus) {
        hands += roll(10, 15);
        range += roll(10, 15);
    }
    return whole((range + 2.0 * hands) / 3.0);
}

bool inTheField(const CPlayerState& p) { return p.getLong(psd_CurPosition) > 1 && !p.getBool(psd_Available); }

bool onTheBench(const CPlayerState& p) {
    return p.getBool(psd_Available) && !p.getBool(psd_AppearedInGame) && p.getLong(psd_CurPosition) != -1 &&
           p.getLong(psd_PrimaryPosition) > records::posP;
}

}  // namespace

void CManagerAI::makeDefensiveSubstitutions(ISimHost* host, const tyGameState& s,
                                            const std::vector<CPlayerState*>& positionPlayers) {
    const std::int32_t band = setting(mgr_DefensiveSubs).toLong();
    if (band < 1 || band > 5) return;
    // Whether he looks at all this half-inning.
    if (roll(1, 100) >= kLookChanceByBand[band]) return;
    CTeamGameState& team = *s.oPitTeam;

    // The gloves in the field and on the bench, in collection order.
    std::vector<DefenceRow> fielders;
    std::vector<DefenceRow> bench;
    for (CPlayerState* p : positionPlayers) {
        if (p == nullptr) continue;
        if (inTheField(*p)) {
            if (hintSet(*p, aiHint_KeepInLineup)) continue;
            const std::int32_t pos = p->getLong(psd_CurPosition);
            // Bench rows only carry fielding positions, so the designated
            // hitter has no row to meet.
            if (pos > kLastFieldPosition) continue;
            const CPlayerState* atPosition = team.playerAtPosition(pos);
            if (atPosition == nullptr) continue;
            fielders.push_back({p, ratingAtPosition(*atPosition, pos, false), pos});
        } else if (onTheBench(*p)) {
            std::int32_t hands = p->getLong(psd_Hands_REAL);
            std::int32_t range = p->getLong(psd_Range_REAL);
            if (hintSet(*p, aiHint_DefensiveSub)) {
                hands += roll(10, 20);
                range += roll(10, 20);
            }
            if (hintSet(*p, aiHint_KeeponTheBench)) continue;
            bench.push_back({p, whole((range + 2.0 * hands) / 3.0), p->getLong(psd_PrimaryPosition)});
        }
    }

    // The weakest glove first, each against the best bench gloves at his
    // position that rate above him.
    std::stable_sort(fielders.begin(), fielders.end(),
                     [](const DefenceRow& a, const DefenceRow& b) { return a.rating < b.rating; });
    for (const DefenceRow& f : fielders) {
        std::vector<DefenceRow> candidates;
        std::copy_if(bench.begin(), bench.end(), std::back_inserter(candidates), [&](const DefenceRow& c) {
            return c.position == f.position && c.rating > f.rating;
        });
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const DefenceRow& a, const DefenceRow& b) { return a.rating > b.rating; });
        for (const DefenceRow& c : candidates) {
            if (c.rating - f.rating < roll(5, 15)) break;
            const std::int32_t rating = ratingAtPosition(*c.player, f.position, hintSet(*c.player, aiHint_DefensiveSub));
            CPlayerState* current = team.playerAtPosition(f.position);
            if (rating <= f.rating || current == nullptr ||
                current->getLong(psd_AppearanceType) == appDefensiveReplacement) {
                continue;
            }
            // A bench player goes in once; the slot must be a real one.
            const std::int32_t slot = current->getLong(psd_BattingOrderSlot);
            if (c.player->getBool(psd_AppearedInGame) || slot < 1 || slot > CTeamGameState::kLineupSlots) continue;
            if (!team.replacePlayer(current, c.player, true, slot)) continue;
            c.player->setValue(psd_AppearanceType, appDefensiveReplacement);
            c.player->setValue(psd_CurPosition, f.position);
            if (host != nullptr) {
                host->DefReplacement(c.player->getText(psd_name), records::getPositionAbbrev(f.position, false, 0));
            }
        }
    }
}

CPlayerState* CManagerAI::findInjuryReplacement(CTeamGameState& team, CPlayerState* injured) {
    const std::int32_t position = injured != nullptr ? injured->getLong(psd_CurPosition) : 0;
    // The first candidate of the highest value; a later one only when
    // strictly better.
    const auto best = [&](const CTeamGameState::PlayerList& list, bool positionPlayersOnly, bool samePosition) {
        CPlayerState* chosen = nullptr;
        std::int32_t bestValue = 0;
        for (CPlayerState* c : list) {
            if (c == nullptr || c == injured || !detail::isEligibleSubstitute(*c)) continue;
            const std::int32_t primary = c->getLong(psd_PrimaryPosition);
            if (positionPlayersOnly && primary == records::posP) continue;
            if (samePosition && !isCompatiblePosition(position, primary)) continue;
            const std::int32_t value = c->getLong(psd_Contact_REAL) + c->getLong(psd_Power_REAL) +
                                       c->getLong(psd_Hands_REAL) + c->getLong(psd_Range_REAL);
            if (value > bestValue) {
                bestValue = value;
                chosen = c;
            }
        }
        return chosen;
    };
    if (CPlayerState* c = best(team.PositionPlayers(), true, true)) return c;
    if (CPlayerState* c = best(team.PositionPlayers(), true, false)) return c;
    return best(team.Players(), false, false);
}

}  // namespace corvane::sim
