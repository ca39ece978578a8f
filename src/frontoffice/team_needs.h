// Which positions a club most needs, by its own scout's values of its
// healthy major leaguers: its five greatest needs, the three greatest as a
// short text, and raised values for the players who could fill them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::frontoffice {

class CTeamNeeds {
public:
    void init(std::int32_t lTeamID);
    // Replaces the club's TeamNeeds rows, Team.SpareTextField3 and the
    // raised values; a major-league pitcher without a staff role costs one
    // rebuild of the staff (a computer club's) and a second attempt.
    void UpdateValuesBasedOnNeeds();

    // The name of a need slot in the needs text (2..9 positions, 10 starting
    // pitching, 11 relief pitching, 12 closer).
    static std::string slotName(std::int32_t slot);

private:
    // false: the run gave up (a pitcher without a role).
    bool attempt(bool second);

    std::int32_t teamID_ = 0;
    std::int32_t scoutID_ = 0;
};

}  // namespace corvane::frontoffice
