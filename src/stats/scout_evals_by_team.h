// A forward cursor over one scout's view of players, optionally narrowed to
// a team, a level and a player, read by field number. Field numbers are
// read by number elsewhere: never renumber them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::stats {

// An object handed out through a field (25 to 27): a new one for every call.
template <class T>
struct FieldObject : corvane::Object {
    explicit FieldObject(std::shared_ptr<T> v) : value(std::move(v)) {}
    std::shared_ptr<T> value;
};

class CScoutEvalsByTeam {
public:
    // Level filters.
    static constexpr std::int32_t kMinorLevels = 1;
    static constexpr std::int32_t kMajorLevel = 2;
    static constexpr std::int32_t kAllLevels = 3;

    CScoutEvalsByTeam() = default;
    ~CScoutEvalsByTeam();
    CScoutEvalsByTeam(const CScoutEvalsByTeam&) = delete;
    CScoutEvalsByTeam& operator=(const CScoutEvalsByTeam&) = delete;

    // Team 0: every team; scout 0: the team's own scout; player 0: every player.
    void load(std::int32_t teamID, std::int32_t scoutID, std::int32_t levelFilter, const std::string& sortColumn,
              const std::string& sortDirection, std::int32_t playerID);
    bool findPlayer(std::int32_t playerID);
    bool isAtEnd() const;
    void moveNext();
    // Fields 25 to 27 hold a FieldObject of CPlayer, CPlayerAccumStats and
    // CAccumSummaryStats; any number outside 1 to 27 is empty.
    corvane::Variant Fields(std::int32_t lFld) const;

private:
    std::shared_ptr<dao::Recordset> rows_;
    std::int32_t teamID_ = 0;
    std::int32_t scoutID_ = 0;
};

}  // namespace corvane::stats
