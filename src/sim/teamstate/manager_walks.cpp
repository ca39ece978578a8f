// The fielding manager's choices before a plate appearance: the
// intentional walk, pitching around the batter, and how deep the infield
// and the outfield play.
#include <cstdint>
#include <optional>
#include <string>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/range_table.h"
#include "platform/base/error.h"
#include "sim/model/engine_tunables.h"
#include "sim/teamstate/manager_ai.h"
#include "sim/teamstate/tactics_support.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

using namespace tactics;

namespace {

// The whole-number text of a decision table at the key; a key in no range
// (or a table never loaded) reads 0.
std::int32_t tableScore(const RangeTablePtr& table, double key) {
    return table ? table->LookupLong(key) : 0;
}

std::int32_t hittingValue(const CPlayerState& p) { return p.getLong(psd_Contact_REAL) + p.getLong(psd_Power_REAL); }

// Percent chance of drawing the infield in, by inning value, for a runner
// on third with first base open (second and third, or the bases loaded).
std::int32_t infieldInChance(std::int32_t inning, const std::int32_t (&byStage)[4]) {
    if (inning <= 0) return 0;
    if (inning <= 5) return byStage[0];
    if (inning == 6) return byStage[1];
    if (inning == 7) return byStage[2];
    return byStage[3];
}

}  // namespace

bool CManagerAI::checkForIntentionalWalk(const tyGameState& s, bool& pitchAround) {
    const CPlayerState* b = s.oBatTeam->onDeckBatter();
    const CPlayerState* n = s.oBatTeam->inTheHoleBatter();
    // Nobody walks the pitcher.
    if (b == nullptr || isPitcherByPosition(b)) return false;
    // Never put the tying or the go-ahead run on base, unless the
    // pitcher follows with two outs.
    const std::int32_t situation = baseSituation(s);
    const std::int32_t runners = countRunners(situation);
    const std::int32_t batRuns = s.oBatTeam->Runs();
    const std::int32_t pitRuns = s.oPitTeam->Runs();
    if (batRuns < pitRuns && runners > 0) {
        const bool battersRunMatters = batRuns + runners + 1 == pitRuns || batRuns + runners == pitRuns;
        if (battersRunMatters && !(s.lOuts == 2 && isPitcherByPosition(n))) return false;
    }
    // Only ahead of a weaker hitter.
    if (n != nullptr && hittingValue(*n) >= hittingValue(*b)) return false;
    // The five scores of the situation; any 0 forbids the walk, so the
    // rest are not looked up (most situations stop at one of the first).
    const EngineTunables& t = tunables();
    std::int32_t sum = 0;
    auto add = [&sum](const RangeTablePtr& table, double key) {
        const std::int32_t score = tableScore(table, key);
        sum += score;
        return score != 0;
    };
    if (!add(t.ibbAdjustTables[2], situation) || !add(t.ibbAdjustTables[1], s.lOuts) ||
        !add(t.ibbAdjustTables[3], margin(s)) || !add(t.ibbAdjustTables[4], b->getLong(psd_BattingOrderSlot)) ||
        !add(t.ibbAdjustTables[5], inningValue(s))) {
        return false;
    }
    // The chance score against the roll.
    const std::int32_t i = tableScore(t.ibbResultTable, sum);
    const std::int32_t j = whole(setting(mgr_IBBBaseAdjustment).toDouble() * i);
    const std::int32_t k = roll(1, 400) + roll(1, 80) - 40;
    if (k <= j) {
        pitchAround = false;
        return true;
    }
    // Short of a walk, the team's style may still pitch around him.
    if (setting(mgr_AutoPitchAround).toLong() != 0) {
        Fixed4 factor;
        pitchAroundTendency(factor);
        const Fixed4 jFixed = Fixed4::fromRaw(static_cast<std::int64_t>(j) * Fixed4::kScale);
        pitchAround = k <= whole((jFixed + jFixed * factor).toReal());
    }
    return false;
}

void CManagerAI::pitchAroundTendency(Fixed4& factor) const {
    const RangeTablePtr& table = tunables().pitchAroundTendencyTable;
    const std::string text = table ? table->LookupValue(setting(mgr_AutoPitchAround).toDouble()).toText() : "";
    if (text.empty()) {
        factor = Fixed4{};
        return;
    }
    // The last text's factor, by the text and the separator it was read
    // with: the same few texts come back at every pitch-around question.
    struct ReadFactor {
        std::string text;
        char separator = 0;
        Fixed4 factor;
    };
    // The thread's own: a memo keyed by all it reads.
    thread_local std::optional<ReadFactor> last;
    const char separator = core::settings().decimalSeparator;
    if (last && last->separator == separator && last->text == text) {
        factor = last->factor;
        return;
    }
    const auto value = core::parseLocaleNumber(text);
    if (!value) {
        throw corvane::Error(corvane::err::kTypeMismatch,
                             "Type mismatch: engine setting PITCH_AROUND_MGR_TENDENCY is not a number: " + text);
    }
    factor = Fixed4::fromReal(*value);
    last = ReadFactor{text, separator, factor};
}

infield_Depths CManagerAI::chooseInfieldDepth(const tyGameState& s) {
    using bs = baseRunnerSituation;
    const std::int32_t lead = s.oPitTeam->Runs() - s.oBatTeam->Runs();
    const std::int32_t situation = baseSituation(s);
    const bool loaded = situation == static_cast<std::int32_t>(bs::sit_Bases_Loaded);
    // A comfortable lead plays straight up.
    if (lead >= 3 && !loaded) return if_Normal;
    const std::int32_t inning = inningValue(s);
    const bool fewerThanTwoOuts = s.lOuts < 2;
    // By the runners.
    switch (static_cast<bs>(situation)) {
        case bs::sit_Empty:
        case bs::sit_Runner_1st:
        case bs::sit_Runner_1st_and_2nd:
            // Late with a small lead: no extra-base hit down the lines.
            if (inning >= 7 && (lead == 1 || lead == 2) && fewerThanTwoOuts) return if_GuardLines;
            return if_Normal;
        case bs::sit_Runner_1st_and_3rd:
            if (inning >= 6 && lead < 0 && fewerThanTwoOuts) return if_In;
            return if_Normal;
        case bs::sit_Runner_2nd_and_3rd:
        case bs::sit_Bases_Loaded: {
            static constexpr std::int32_t kSecondAndThird[4] = {20, 40, 60, 90};
            static constexpr std::int32_t kLoaded[4] = {10, 20, 30, 50};
            const std::int32_t chance = infieldInChance(inning, loaded ? kLoaded : kSecondAndThird);
            if (chance == 0) return if_Normal;
            const bool drawIn = roll(1, 100) < chance;
            if (drawIn && lead <= 0 && fewerThanTwoOuts) return if_In;
            return if_Normal;
        }
        default:
            return if_Normal;
    }
}

outfield_Depths CManagerAI::chooseOutfieldDepth(const tyGameState& s) {
    const std::int32_t lead = s.oPitTeam->Runs() - s.oBatTeam->Runs();
    const std::int32_t inning = inningValue(s);
    // Early the outfield plays straight up.
    if (inning < 8) return of_Normal;
    // The home team threatens to win it with a runner on third: a single
    // to the outfield must not score him.
    using bs = baseRunnerSituation;
    const auto situation = static_cast<bs>(baseSituation(s));
    const bool runnerOnThirdThreat = situation == bs::sit_Runner_1st_and_3rd ||
                                     situation == bs::sit_Runner_2nd_and_3rd || situation == bs::sit_Bases_Loaded;
    if (lead == 0 && inning >= 9 && s.lOuts < 2 && runnerOnThirdThreat && s.oPitTeam->SideIndex() == 2) {
        return of_Shallow;
    }
    // A safe lead gives up singles rather than extra bases.
    if (lead >= 3 && lead <= 5 && roll(1, 100) <= 75) {
        const CPlayerState* b = s.oBatTeam->onDeckBatter();
        if (cell(b, psd_Power_REAL) >= 40) return of_Deep;
    }
    return of_Normal;
}

}  // namespace corvane::sim
