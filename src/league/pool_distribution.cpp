/*
 * Looks up in the engine settings how large a new pool is, what percentages its shares get and
 * which age dice they use. of() chooses the distribution, and an object built on it turns that
 * choice and a share into the XPath of a settings node. Sizes and percentages fall back on the
 * constants below, while missing dice raise an error. Nothing is cached, so each call reads the
 * settings document again.
 */
#include "league/pool_distribution.h"

#include "core/app_context.h"
#include "league/league_structure.h"
#include "league/pool_internal.h"
#include "platform/base/rounding.h"
#include "platform/xml/document.h"

namespace corvane::league::pool {

namespace {

// Indexed by the Distribution value, so the order has to follow that enum.
constexpr const char* kNodes[] = {"//PLAYER_GENERATION/DISTRIBUTION_FICTIONAL",
                                  "//PLAYER_GENERATION/DISTRIBUTION_REPLAY",
                                  "//PLAYER_GENERATION/DISTRIBUTION_SEEDED"};
// Indexed by the Share value in the same way; Seeded with Scrub gives
// //PLAYER_GENERATION/DISTRIBUTION_SEEDED/SCRUB_PLAYERS.
constexpr const char* kShares[] = {"/STANDARD_PLAYERS", "/YOUNG_PLAYERS", "/SCRUB_PLAYERS", "/SUPER_SCRUB_PLAYERS"};
// What a distribution without its settings makes: a fictional pool 1.4
// players a place, 43 percent of the shortfall standard and 39 young; a
// pool of real players 1.15 a place and nothing by percent; every scrub a
// super-scrub.
constexpr double kFictionalPoolSize = 1.4;
constexpr double kRealPoolSize = 1.15;
constexpr double kFictionalStandardPercent = 43;
constexpr double kFictionalYoungPercent = 39;
constexpr double kSuperScrubPercent = 100;

std::string attributeText(const std::string& xpath, const char* attribute) {
    const auto n = settingsNode(xpath);
    return n ? n.attribute(attribute).value_or("") : std::string();
}

}  // namespace

Distribution DistributionSettings::of(bool realPlayers, std::int32_t gameStyle) {
    if (!realPlayers) return Distribution::Fictional;
    return gameStyle == kv_game_Historical ? Distribution::Replay : Distribution::Seeded;
}

std::string DistributionSettings::path(Share s) const {
    return std::string(kNodes[static_cast<int>(d_)]) + kShares[static_cast<int>(s)];
}

// A missing node, a missing attribute and an empty one all arrive as empty text and give the
// default. Text that is no number raises an error naming xpath@attribute instead of falling back.
double DistributionSettings::number(const std::string& xpath, const char* attribute, double byDefault) const {
    const std::string text = attributeText(xpath, attribute);
    return text.empty() ? byDefault : settingsNumber(corvane::Variant(text), xpath + "@" + attribute);
}

double DistributionSettings::poolMultiplier() const {
    return number(std::string(kNodes[static_cast<int>(d_)]) + "/POOL_SIZE", "mult",
                  d_ == Distribution::Fictional ? kFictionalPoolSize : kRealPoolSize);
}

double DistributionSettings::percentInit(Share s) const {
    const bool fictional = d_ == Distribution::Fictional;
    return number(path(s), "percent_init",
                  !fictional ? 0 : s == Share::Standard ? kFictionalStandardPercent : kFictionalYoungPercent);
}

double DistributionSettings::percentEachYear(Share s) const {
    return number(path(s), "percent_each_year", s == Share::SuperScrub ? kSuperScrubPercent : 0);
}

std::string DistributionSettings::ageRoll(Share s, double count) const {
    std::string dice = attributeText(path(s), "age_roll");
    // Dice have no default. A count of 0.3 rounds to 0 and passes with empty dice, while 1.2
    // rounds to 1 and makes check() throw.
    if (dice.empty() && whole(count) >= 1) {
        RequiredSettings required;
        required.missing(path(s) + "@age_roll");
        required.check();
    }
    return dice;
}

}  // namespace corvane::league::pool
