// The association's career milestones: which career totals are milestones,
// their texts, and the `Milestones` rows of the ones reached (with a news
// bite for the great ones).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/table_keepers.h"
#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::stats {

// Stored in Milestones.MilestoneID.
enum class Milestones : std::int32_t {
    msb_1000Hits = 0,
    msb_100HR = 1,
    msb_1000Games = 2,
    msp_100wins = 3,
    msp_1000K = 4,
    msp_NoHitter = 5,
};

enum class MilestoneTypes : std::int32_t {
    ms_Hitter_Milestone = 0,
    ms_Pitcher_Milestone = 1,
};

// What the milestones call of the news network; empty: no bite is written.
struct MilestoneNewsHooks {
    // CKVSNGenerator.postMilestone(player id, kind, value, game id).
    std::function<void(std::int32_t playerID, std::int32_t kind, const corvane::Variant& value, std::int32_t gameID)>
        postMilestone;
};
MilestoneNewsHooks& milestoneNewsHooks();

class CMileStones : public corvane::core::IKeepsTablesOpen {
public:
    static constexpr const char* kUniqueID = "CMilestones";

    CMileStones() = default;
    ~CMileStones() override;
    CMileStones(const CMileStones&) = delete;
    CMileStones& operator=(const CMileStones&) = delete;

    std::string milestoneText(std::int32_t kind, const corvane::Variant& value) const;
    // The milestone interval for that career total; 0 for an unknown kind
    // or an empty total.
    std::int32_t nextMilestone(std::int32_t kind, const corvane::Variant& total) const;
    // Adds a row every call (callers test only a total the game just raised).
    void recordMilestone(std::int32_t playerID, std::int32_t kind, const corvane::Variant& value, std::int32_t gameID);
    MilestoneTypes milestoneType(std::int32_t kind) const;

    void closeTables() override;
    void openTables() override;
    corvane::Variant UniqueID() const override { return kUniqueID; }

private:
    std::shared_ptr<dao::Recordset> table_;
};

// Makes the program's global instance at start-up (after the news
// generator), registered as a table keeper.
void installCareerMilestones();

}  // namespace corvane::stats

namespace corvane::stats {

// The program's global instance; none before start-up made it.
std::shared_ptr<corvane::stats::CMileStones> mileStones();

}  // namespace corvane::stats
