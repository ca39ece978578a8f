// Random person names for new players, scouts and coaches: a first and a
// last name drawn apart from the frequency-weighted name tables of
// tables.dat, drawn again until nobody of that kind in the open association
// bears the pair.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dao {
class Recordset;
}

namespace corvane::league {

class CNameGenerator {
public:
    // Which name drawName draws.
    static constexpr std::int32_t kLastName = 1;
    static constexpr std::int32_t kFirstName = 2;
    // Draws before the tables count as unable to give a name, or a pair
    // nobody bears (about one draw in a hundred meets a taken pair in a
    // full pool).
    static constexpr std::int32_t kMaxDraws = 100000;
    static constexpr std::int32_t kMaxPairDraws = 10000;

    // Opens the name tables.
    CNameGenerator();
    ~CNameGenerator();
    CNameGenerator(const CNameGenerator&) = delete;
    CNameGenerator& operator=(const CNameGenerator&) = delete;

    void openNameTables();
    // kind: players::nameTypes (namePlayer, nameScout, nameCoach).
    void generateUniqueName(std::int32_t kind, std::string& firstName, std::string& lastName);
    std::string drawName(std::int32_t which);

private:
    bool nameTaken(std::int32_t kind, const std::string& firstName, const std::string& lastName);

    std::shared_ptr<dao::Recordset> firstHash_, first_, lastHash_, last_;
    std::int64_t firstCount_ = 0;
    std::int64_t lastCount_ = 0;
    bool opened_ = false;
};

}  // namespace corvane::league
