// The players of a club as the roster counts and the payroll read them,
// kept between looks: both are asked for many times a day, and each read
// joined the club's rows to the wide player rows again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::roster {

struct ClubPlayer {
    std::optional<std::int64_t> salary;  // none: NULL, which a sum leaves out
    bool active = false;                 // Disabled = 0
    bool wholeSalary = true;             // false: a value the database's sum may not add up as we do
    // ContractYearsRemaining > 0, and (ContractYearsRemaining - 1) > 0.
    bool running = false, runningNextYear = false;
    // PrimaryPos = 1 and PlayLevel = 2, as a whole number reads them; the
    // stored values instead when either is not a plain whole number (a real,
    // a text, NULL), read at each look as the counts always read them. Every
    // player is kept, so the common row stays small.
    bool pitcher = false, majors = false;
    std::unique_ptr<const std::pair<corvane::Variant, corvane::Variant>> oddLevels;

    bool isPitcher() const { return oddLevels ? oddLevels->first.toLong() == 1 : pitcher; }
    bool inMajors() const { return oddLevels ? oddLevels->second.toLong() == 2 : majors; }
};

// The player rows an inner join of the club's rows by PlayerID meets, in
// no set order; valid until the next write.
std::vector<const ClubPlayer*> clubPlayers(std::int32_t teamID);

}  // namespace corvane::roster
