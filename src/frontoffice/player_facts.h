// The players' level, position, health, contract, ratings and season line as the
// general managers scan them many times a day, kept in memory and read again
// by row where those columns or the clubs' rows were written: every scan
// would otherwise read the whole player table.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/base/rounding.h"

namespace corvane::frontoffice {

// A player's row as stored; a NULL value is NaN.
struct PlayerFact {
    std::int32_t id = 0;
    double playLevel = 0, retired = 0, injuryLevel = 0, injurySeverity = 0, primaryPos = 0, pitcherClass = 0,
           contractSalary = 0, contractYears = 0, salaryRequest = 0, disabled = 0, secondaryPos = 0,
           contractYearsLeft = 0;
    // What the talent evaluation reads.
    double age = 0, salaryRank = 0, spare = 0, outsPitched = 0, plateAppearances = 0, homeRuns = 0, average = 0,
           averageAgainst = 0;
    // What the tendency review reads.
    double contactRating = 0, eyeRating = 0, powerRating = 0, speed = 0;
    // The clubs' rows of the player in the order a join by player meets
    // them (NaN: a row without a club).
    std::vector<double> clubs;
    // The whole numbers of what the passes over every player read (0 for
    // NULL), made as the row is read: each club's evaluation and scan reads
    // thousands of players a day, and far fewer are read again.
    struct Wholes {
        std::int32_t playLevel = 0, age = 0, primaryPos = 0, pitcherClass = 0, salaryRank = 0, spare = 0,
                     outsPitched = 0, plateAppearances = 0, homeRuns = 0, contractSalary = 0, contractYears = 0,
                     injurySeverity = 0;
    } wholes;
};

// The whole number of a stored value, 0 for NULL.
inline std::int32_t wholeOrZero(double stored) {
    return std::isnan(stored) ? 0 : corvane::whole(stored);
}
// The player's clubs as a join of the club rows by player meets them, a
// player without one as one row without a club (NaN).
inline const std::vector<double>& joinedClubs(const PlayerFact& f) {
    static const std::vector<double> none{std::nan("")};
    return f.clubs.empty() ? none : f.clubs;
}
// The fact's wholes made again from its values.
inline void settleWholes(PlayerFact& f) {
    f.wholes = {wholeOrZero(f.playLevel),   wholeOrZero(f.age),          wholeOrZero(f.primaryPos),
                wholeOrZero(f.pitcherClass), wholeOrZero(f.salaryRank),   wholeOrZero(f.spare),
                wholeOrZero(f.outsPitched),  wholeOrZero(f.plateAppearances), wholeOrZero(f.homeRuns),
                wholeOrZero(f.contractSalary), wholeOrZero(f.contractYears), wholeOrZero(f.injurySeverity)};
}
// SQL's equality: NULL equals nothing.
inline bool sqlEquals(double stored, double value) { return !std::isnan(stored) && stored == value; }

class PlayerFacts {
public:
    // Every player in PlayerID order, as the tables now hold them; valid
    // until the next write to the player or club tables.
    static const std::vector<PlayerFact>& current();
    // The club's players in id order, as the join of the club and its rows
    // by player meets them, only those fit to play (not disabled) unless
    // asked; valid as current() is.
    static std::vector<const PlayerFact*> ofClub(std::int32_t teamID, bool fitOnly = true);
    // The places in current() of the players with a club row (of any
    // club, or none), in id order; valid as current() is.
    static const std::vector<std::size_t>& withClubRows();
    // How often they were read from the tables (for the tests).
    static std::int64_t loads();

    // Where a pass last looked at the players' edits.
    struct EditMark {
        std::uint64_t epoch = 0;
        std::size_t at = 0;
    };
    // After current(): the players whose kept values other than the season's
    // statistics, or whose clubs, may have changed since the mark (appended
    // to `ids`, perhaps more than once), the mark brought to now; false when
    // that cannot be told (everything read again, or a first look).
    static bool editedSince(EditMark& mark, std::vector<std::int32_t>& ids);
};

}  // namespace corvane::frontoffice
