// The players of a club as the roster counts and the payroll read them,
// kept between looks: both are asked for many times a day, and each read
// joined the club's rows to the wide player rows again.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::roster {

struct ClubPlayer {
    corvane::Variant primaryPos, playLevel;
    bool active = false;                 // Disabled = 0
    std::optional<std::int64_t> salary;  // none: NULL, which a sum leaves out
    bool wholeSalary = true;             // false: a value the database's sum may not add up as we do
    // ContractYearsRemaining > 0, and (ContractYearsRemaining - 1) > 0.
    bool running = false, runningNextYear = false;
};

// The player rows an inner join of the club's rows by PlayerID meets, in
// no set order; valid until the next write.
std::vector<const ClubPlayer*> clubPlayers(std::int32_t teamID);

}  // namespace corvane::roster
