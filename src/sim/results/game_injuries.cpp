// Injuries sustained in a game.
#include "sim/results/game_injuries.h"

#include "core/app_context.h"
#include <memory>
#include <string>

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/questions.h"
#include "core/random2.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "core/write_scope.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "sim/model/injury.h"
#include "sim/results/pitching_line_rows.h"
#include "sim/teamstate/team_game_state.h"

namespace corvane::sim {

namespace {

// Injuries from this severity may cut a player's development for good, on
// a percentage roll at or below kLastingDamageChance.
constexpr std::int32_t kLastingDamageSeverity = 80;
constexpr std::int32_t kLastingDamageChance = 35;
constexpr std::int32_t kPercentRoll = 100;
// A young player keeps this share of his development seed (percent).
constexpr std::int32_t kSeedKeptMin = 85;
constexpr std::int32_t kSeedKeptMax = 100;
constexpr std::int32_t kSeedMin = 1;
constexpr std::int32_t kSeedMax = 100;
// Older players take an extra ageing step instead.
constexpr std::int32_t kLastYoungAge = 30;
constexpr const char* kLinkStyle = "font-size:12pt";

std::string linkedName(std::int32_t playerID) {
    return records::buildLinkablePlayerName(playerID, kLinkStyle, false, false, false, 0, false);
}



// A serious injury may leave lasting damage.
void rollLastingDamage(dao::Recordset& player, std::int32_t playerID, std::int32_t severity) {
    auto& random = corvane::core::randomSource();
    if (severity < kLastingDamageSeverity || random.randomInt(1, kPercentRoll) > kLastingDamageChance) return;
    if (detail::longOf(player, "Age") <= kLastYoungAge) {
        const std::int32_t seed = detail::longOf(player, "ImprovementSeed");
        if (seed > 1) {
            const std::int32_t kept = random.randomInt(kSeedKeptMin, kSeedKeptMax);
            const auto reduced = static_cast<std::int32_t>(corvane::roundHalfEven(seed * (kept * 0.01)));
            player.set("ImprovementSeed", records::clampLong(reduced, kSeedMin, kSeedMax));
        }
        return;
    }
    player.Update();
    if (auto& age = core::lifecycleHooks().ageAllPlayers) age(0, 0, playerID);
    detail::editPlayerRow(player, playerID);
}

// The user's own team hears of it. Nothing is shown inside the
// game's write, which nobody could answer: the notices and the question come
// once the game is written, in their order; a question answered Yes there
// stands for those of the same game after it, which are then not asked.
void tellUser(const CTeamGameState& team, const CInjury& injury, std::int32_t playerID, std::int32_t severity,
              const std::shared_ptr<bool>& stopAnswered, corvane::core::Answerer& owner) {
    const bool multiPlayer = core::worldInfo().getBool(corvane::core::winMultiPlayer);
    const std::string text = records::escapeHtml(injury.InjuryText());
    if (severity == kSeverityMax) {
        corvane::core::leaveNotice(records::escapeHtml(records::player_getPlayerNameByID(playerID)) +
                                   " sustained a " + text + ".  Roster adjustments must be made in order to continue.");
        core::simulation().stopAutoPlay = true;
    }
    if (!core::simulation().autoPlayDaysRemain) {
        if (severity != kSeverityMax) {
            const std::string who =
                multiPlayer ? records::escapeHtml(records::team_getTeamNameByID(team.TeamID())) + "'s " +
                                  linkedName(playerID)
                            : linkedName(playerID);
            // An empty paragraph: the window's text ends in a paragraph's break.
            corvane::core::leaveNotice({who + " sustained a " + text, false, {""}});
        }
    } else if (!core::simulation().stopAutoPlay && core::settings().userOptions.stopInjury &&
               team.shouldRestInjured(injury.InjurySevertity()) && !multiPlayer) {
        corvane::core::Question question;
        question.text = linkedName(playerID) + " sustained a " + text;
        question.paragraphs = {corvane::core::kStopAfterToday};
        corvane::core::afterWrite([question, stopAnswered, &owner] {
            if (*stopAnswered) return;
            if (owner.put(question, corvane::core::kConfirmNo) != corvane::core::kConfirmYes) return;
            *stopAnswered = true;
            core::simulation().stopAutoPlay = true;
        });
    }
}

}  // namespace

GameInjuryServices& gameInjuryServices() {
    return corvane::core::perContext<GameInjuryServices>();
}

void processGameInjuries(CTeamGameState& team, corvane::core::Answerer& owner) {
    if (team.injuries().empty()) return;
    const auto rsPlayer = core::persistentRecordset(corvane::core::kRsPlayer);
    if (!rsPlayer) throw dao::Error(dao::errnum::kObjectNotFound, "The Player recordset is not open.");
    dao::Recordset& player = *rsPlayer;
    const auto injury = sim::injuryModel();
    if (!injury) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The injury model is not loaded.");
    const auto& services = gameInjuryServices();
    const bool usersTeam = team.isHumanOwned() && !core::simulation().unattendedAutoPlay;
    const auto stopAnswered = std::make_shared<bool>(false);

    for (const tyGameInjury& hurt : team.injuries()) {
        // Stored on the player.
        detail::editPlayerRow(player, hurt.playerID);
        player.set("InjurySeverity", hurt.severity);
        rollLastingDamage(player, hurt.playerID, hurt.severity);
        player.set("InjuryID", hurt.injuryID);
        player.Update();

        // Loaded, logged, and a career that is over ends.
        injury->initWithPlayer(hurt.playerID);
        if (services.recordInjury) services.recordInjury(hurt.playerID, team.TeamID(), hurt.severity, hurt.injuryID);
        if (hurt.severity == kSeverityCareerEnding && services.retirePlayer) services.retirePlayer(hurt.playerID);

        // The user hears of it; a computer manager reacts.
        if (usersTeam) {
            tellUser(team, *injury, hurt.playerID, hurt.severity, stopAnswered, owner);
        } else if (services.handleInjuredPlayer) {
            services.handleInjuredPlayer(team.TeamID(), hurt.playerID, hurt.severity);
        }
    }
}

}  // namespace corvane::sim
