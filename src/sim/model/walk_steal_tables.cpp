/*
 * Fills the steal-count and intentional-walk parts of the shared engine tunables. The steal loader
 * reads one dice text per count from a single settings node, while the walk loader builds its
 * range tables by tag. Numbered entries start at 1, so slot 0 of those arrays is not set here.
 */
#include <array>

#include "sim/model/walk_steal_tables.h"

#include "core/range_table.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/settings_reader.h"
#include "sim/model/tunable_loaders.h"

namespace corvane::sim::detail {
namespace {

constexpr int kText = 1;

struct CountDefault {
    const char* attr;
    const char* dice;
};
// By count number 1 + 3 x balls + strikes.
constexpr std::array<CountDefault, kCounts> kStealCounts = {{
    {"count_0and0", "-3d10+1"},
    {"count_0and1", "-2d9+1"},
    {"count_0and2", "-2d12+1"},
    {"count_1and0", "2d4+1"},
    {"count_1and1", "2d4+1"},
    {"count_1and2", "-2d7+1"},
    {"count_2and0", "2d10+1"},
    {"count_2and1", "2d4+1"},
    {"count_2and2", "-2d6+1"},
    {"count_3and0", "-2d11+1"},
    {"count_3and1", "-2d9+1"},
    {"count_3and2", "2d6+1"},
}};

}  // namespace

void loadStealCountAdjust(EngineTunables& t) {
    const auto node = settingsNode("//STEAL_COUNT_ADJ");
    for (std::size_t i = 0; i < kStealCounts.size(); ++i) {
        // The loop index is one less than the count number: 3 balls and 2 strikes is 1 + 9 + 2 =
        // 12, read from kStealCounts[11]. Reordering the array would file dice under the wrong
        // count.
        t.stealCountAdjust[i + 1] = readAttr(node, kStealCounts[i].attr, kText, kStealCounts[i].dice).toText();
    }
}

}  // namespace corvane::sim::detail

namespace corvane::sim {

void loadIntentionalWalkTables() {
    using corvane::sim::detail::newRangeTable;
    auto& t = corvane::sim::simModel().tunables;
    static constexpr std::array<const char*, corvane::sim::kIbbAdjustTables> kAdjustTags = {
        "IBB_ADJUST_TABLE_1", "IBB_ADJUST_TABLE_2", "IBB_ADJUST_TABLE_3", "IBB_ADJUST_TABLE_4", "IBB_ADJUST_TABLE_5"};
    for (std::size_t i = 0; i < kAdjustTags.size(); ++i) t.ibbAdjustTables[i + 1] = newRangeTable(kAdjustTags[i]);
    t.ibbResultTable = newRangeTable("IBB_RESULT");
    t.pitchAroundTendencyTable = newRangeTable("PITCH_AROUND_MGR_TENDENCY");
}

}  // namespace corvane::sim
