// Private to the pool operations: the pool distributions of the engine
// settings (//PLAYER_GENERATION/DISTRIBUTION_...), which say how large a
// new pool is and of which ages its shares and its scrubs are made.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::league::pool {

enum class Distribution { Fictional, Replay, Seeded };
enum class Share { Standard, Young, Scrub, SuperScrub };

class DistributionSettings {
public:
    explicit DistributionSettings(Distribution d) : d_(d) {}
    // The distribution of an association of real players or not.
    static Distribution of(bool realPlayers, std::int32_t gameStyle);

    double poolMultiplier() const;
    // Percent of the shortfall made as standard or young players.
    double percentInit(Share s) const;
    // Percent of the wanted scrubs made as scrubs or super-scrubs.
    double percentEachYear(Share s) const;
    // The share's age dice. A batch of at least one player (count rounded)
    // needs them: without, the error names the missing setting.
    std::string ageRoll(Share s, double count) const;

private:
    std::string path(Share s) const;
    // The attribute's number, or the default when it is missing or empty.
    double number(const std::string& xpath, const char* attribute, double byDefault) const;

    Distribution d_;
};

}  // namespace corvane::league::pool
