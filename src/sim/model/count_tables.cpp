/*
 * Turns fixed pitch-sequence data into lotteries that yield a string of pitch letters for a count,
 * a strikeout or a walk, plus a table of the counts on which balls in play end. buildCountTables
 * fills a CountTables from the arrays below, and lottery loads each simulator together with a
 * parallel list of texts. The draw methods go through drawText, which takes an index from the
 * simulator and looks it up in that list, so both must keep the same order. The shared copy sits
 * in simModel().countTables and draws nothing until loadCountTables has run.
 */
#include "sim/model/count_tables.h"

#include <span>
#include <string>

#include "core/simulator.h"
#include "sim/model/engine_tunables.h"
#include "sim/types/rated_player.h"

namespace corvane::sim {

namespace {

using corvane::core::CSimulator;

// One letter per pitch: B adds a ball, L and S add a strike, and F adds a strike only below two
// strikes. So BFLFFFF is one ball and two strikes, its last four fouls changing nothing. In the
// strikeout and walk lists the weight is relative to the list's total, not a percent.
struct SeqItem {
    const char* pitches;
    std::int32_t weight;  // a percent in the path lotteries
};

// Counts 0-0 .. 3-2 in countTranslations order. A hit of any kind ends on
// the same counts; the other outcomes take whole sequences instead.
constexpr std::array<double, kCountCount> kHitCounts = {33, 7, 3, 14, 12, 5, 5, 7, 4, 2, 3, 5};
// Like kHitCounts, the twelve entries add up to 100 and stand at count number minus one: the 16 at
// index 1 belongs to count 2, which is 0-1. Moving an entry silently assigns it to another count.
constexpr std::array<double, kCountCount> kOutInPlayCounts = {30, 16, 6, 5, 11, 12, 2, 2, 9, 1, 1, 5};

// Paths to a count that ends neither in four balls nor in three strikes, by
// their share of plate appearances ending on that count.
// Count 1-1: 6 paths.
constexpr SeqItem kPrefixes11[] = {
    {"BF", 18}, {"BL", 24}, {"BS", 8}, {"FB", 13}, {"LB", 31}, {"SB", 6},
};
// Count 1-2: 43 paths.
constexpr SeqItem kPrefixes12[] = {
    {"LFB", 9}, {"LBF", 8}, {"BLF", 6}, {"LLB", 5}, {"LBL", 5}, {"BFF", 4}, {"LSB", 4}, {"BLL", 4},
    {"LBS", 4}, {"FFB", 4}, {"FBF", 4}, {"BLS", 3}, {"FLB", 2}, {"BSF", 2}, {"BFL", 2}, {"BFS", 2},
    {"LFBF", 2}, {"LBFF", 2}, {"FBL", 2}, {"FSB", 2}, {"SBF", 2}, {"SFB", 1}, {"LFFB", 1}, {"BSS", 1},
    {"LLBF", 1}, {"BLFFF", 1}, {"BSL", 1}, {"SBS", 1}, {"SSB", 1}, {"FBS", 1}, {"LBLF", 1}, {"BFFF", 1},
    {"SLB", 1}, {"LLFB", 1}, {"SBL", 1}, {"FFBF", 1}, {"LSFB", 1}, {"LSBF", 1}, {"BLLF", 1}, {"BSFF", 1},
    {"FBFF", 1}, {"FFFB", 1}, {"BFLFFFF", 1},
};
// Count 2-1: 9 paths.
constexpr SeqItem kPrefixes21[] = {
    {"BBL", 20}, {"LBB", 20}, {"BLB", 16}, {"BFB", 13}, {"BBF", 10}, {"FBB", 9}, {"BSB", 6}, {"BBS", 4},
    {"SBB", 2},
};
// Count 2-2: 79 paths.
constexpr SeqItem kPrefixes22[] = {
    {"LBBF", 3}, {"BBLF", 3}, {"BLBF", 3}, {"LBFB", 3}, {"LFBB", 2}, {"BLFB", 2}, {"LLBB", 2}, {"BFBF", 2},
    {"LBLB", 2}, {"LBBL", 2}, {"BBLL", 2}, {"BFFB", 2}, {"LBSB", 2}, {"BBFF", 2}, {"BLLB", 2}, {"FBFB", 2},
    {"BLBL", 2}, {"FBBF", 1}, {"FFBB", 1}, {"BLSB", 1}, {"LSBB", 1}, {"BFLB", 1}, {"LBBS", 1}, {"BBLS", 1},
    {"BLBS", 1}, {"BSBF", 1}, {"BFBL", 1}, {"BSFB", 1}, {"BBFL", 1}, {"FLBB", 1}, {"SBFB", 1}, {"BFBS", 1},
    {"LBBFF", 1}, {"LBFBF", 1}, {"BBLFF", 1}, {"BBSF", 1}, {"FBSB", 1}, {"BFSB", 1}, {"LFBFB", 1},
    {"FBLB", 1}, {"LFBBF", 1}, {"BLFBF", 1}, {"SBBF", 1}, {"BLBFF", 1}, {"LBFFB", 1}, {"BSLB", 1},
    {"BFBFF", 1}, {"BSBS", 1}, {"BBFS", 1}, {"FSBB", 1}, {"BLLBF", 1}, {"LLBFB", 1}, {"SFBB", 1}, {"BSSB", 1},
    {"BLFFB", 1}, {"FBBL", 1}, {"SLBB", 1}, {"LLBBF", 1}, {"FBBS", 1}, {"BFFBF", 1}, {"LSBFB", 1},
    {"SSBB", 1}, {"LFFBB", 1}, {"LBLFB", 1}, {"SBLB", 1}, {"FBFBF", 1}, {"LBLBF", 1}, {"BSBL", 1},
    {"BFFFB", 1}, {"BBLLF", 1}, {"BBFFF", 1}, {"SBBS", 1}, {"BBSL", 1}, {"BBSS", 1}, {"FBBFFF", 1},
    {"BLBSF", 1}, {"SBBL", 1}, {"LFBBFF", 1}, {"LSBBFFFF", 1},
};
// Count 3-1: 12 paths.
constexpr SeqItem kPrefixes31[] = {
    {"BBBL", 30}, {"BBLB", 13}, {"LBBB", 12}, {"BLBB", 10}, {"BFBB", 9}, {"BBFB", 9}, {"FBBB", 6},
    {"BSBB", 4}, {"BBSB", 2}, {"SBBB", 2}, {"BBBF", 2}, {"BBBS", 1},
};
// Count 3-2: 61 paths.
constexpr SeqItem kPrefixes32[] = {
    {"BBBLF", 6}, {"BBBLL", 6}, {"LBBFB", 3}, {"BBLFB", 3}, {"BLBFB", 3}, {"BBLBL", 3}, {"LBFBB", 3},
    {"LBBBF", 3}, {"BBLBF", 3}, {"LFBBB", 2}, {"BBFBF", 2}, {"BFBFB", 2}, {"BFBBF", 2}, {"LBBBL", 2},
    {"BLBBF", 2}, {"BLFBB", 2}, {"LBLBB", 2}, {"BBFFB", 2}, {"BLBBL", 2}, {"BBBLLF", 2}, {"LSBBB", 2},
    {"LBBLB", 2}, {"BBBLFF", 2}, {"FBBBF", 2}, {"BBLLB", 1}, {"LLBBB", 1}, {"LBSBB", 1}, {"FBBFB", 1},
    {"BLLBB", 1}, {"LBBSB", 1}, {"BFFBB", 1}, {"FBFBB", 1}, {"BSBFB", 1}, {"BBBLS", 1}, {"BFBBL", 1},
    {"BLBLB", 1}, {"BLBSB", 1}, {"BLSBB", 1}, {"BBLSB", 1}, {"BBLBLFFF", 1}, {"BFSBB", 1}, {"BBFBL", 1},
    {"BFBLB", 1}, {"BBFLB", 1}, {"BBLFFB", 1}, {"LBBBS", 1}, {"BSFBB", 1}, {"BBLFBFF", 1}, {"BFLBB", 1},
    {"BSBBF", 1}, {"BSBBL", 1}, {"LBFBFB", 1}, {"FBBBL", 1}, {"LBBFBF", 1}, {"BLBFFB", 1}, {"BLBBS", 1},
    {"BFBFFB", 1}, {"BLFBFB", 1}, {"BBSBF", 1}, {"BFBFBF", 1}, {"LBFBBF", 1},
};
// Whole plate appearances: the last letter is the S or L that makes the third strike, and no
// sequence reaches four balls. The weights add up to 11649, so LFS comes up in 379 of 11649 draws,
// about 3.3 percent. A text may occur twice, and its chances then add up: LBBFFS has 101 and 20,
// together 121.
constexpr SeqItem kStrikeoutItems[] = {
    {"LFS", 379}, {"LLS", 348}, {"LSS", 342}, {"LBFS", 267}, {"LFBS", 251}, {"LSBS", 217}, {"LFL", 210},
    {"LLBS", 198}, {"LBSS", 193}, {"FFS", 191}, {"BLFS", 187}, {"LBLS", 171}, {"BFFS", 166}, {"SSS", 161},
    {"FSS", 160}, {"BLSS", 160}, {"LLL", 154}, {"BLLS", 144}, {"FLS", 134}, {"LBFL", 132}, {"SFS", 128},
    {"LSL", 124}, {"FBFS", 120}, {"BFSS", 113}, {"FFBS", 106}, {"BSFS", 104}, {"BSSS", 103}, {"SSBS", 103},
    {"SLS", 102}, {"LBBFFS", 101}, {"LFBL", 101}, {"LBFBS", 96}, {"FSBS", 94}, {"LLBL", 94}, {"BFLS", 94},
    {"LFBBS", 89}, {"BLBFFS", 88}, {"SBSS", 88}, {"FFL", 88}, {"BLFL", 88}, {"BBLFS", 88}, {"SFBS", 86},
    {"FLBS", 82}, {"LFFS", 81}, {"BLFBS", 80}, {"FBSS", 78}, {"LBSL", 78}, {"FLL", 77}, {"BFBFS", 73},
    {"LSBL", 73}, {"LBSBS", 70}, {"LBLL", 70}, {"LSBBS", 70}, {"BSLS", 69}, {"SBFS", 66}, {"LLBFBS", 66},
    {"BBFFS", 63}, {"FBLS", 63}, {"BFFL", 63}, {"BLSL", 63}, {"BLLBS", 62}, {"BFFBS", 60}, {"BBLSS", 60},
    {"LBLBS", 60}, {"SFL", 59}, {"LLFS", 57}, {"LBBSS", 57}, {"BLLL", 55}, {"SLBS", 54}, {"SSL", 54},
    {"BBLLS", 54}, {"LFBFS", 53}, {"BLBSS", 53}, {"LBBLS", 53}, {"FSL", 52}, {"LSFS", 51}, {"LBFBL", 51},
    {"BLBLS", 51}, {"FBFBS", 50}, {"LBBFL", 49}, {"BBLFL", 49}, {"LBFFS", 48}, {"BLSBS", 47}, {"FFBL", 47},
    {"FBBFS", 43}, {"SBLS", 43}, {"BFBSS", 43}, {"FBFL", 43}, {"SLL", 42}, {"BLFFS", 42}, {"BLBFL", 41},
    {"BBBLFS", 41}, {"BSBFS", 40}, {"LFBBL", 40}, {"BBBLLS", 40}, {"LSBFFFS", 39}, {"LFFL", 38},
    {"LFFBS", 37}, {"BFLL", 37}, {"FFBBS", 36}, {"BSFBS", 36}, {"BFSBS", 35}, {"BFBFL", 35}, {"BBLFBS", 35},
    {"BBFLS", 35}, {"BSBSS", 34}, {"LLBFS", 33}, {"FBLBS", 33}, {"BFFFS", 33}, {"SFBL", 33}, {"BSSBS", 32},
    {"FBLL", 32}, {"BSFL", 31}, {"BSSL", 31}, {"BFLBS", 30}, {"BBSFS", 30}, {"SFBBS", 29}, {"FBSBS", 29},
    {"FFFS", 29}, {"SBFBS", 29}, {"FBSL", 29}, {"BLFBL", 29}, {"FBFFS", 28}, {"LLBBL", 28}, {"LSBBL", 28},
    {"SFFS", 28}, {"FSBBS", 27}, {"FLBL", 27}, {"LSFBS", 27}, {"SBFL", 27}, {"LBLBL", 26}, {"BBLBLS", 25},
    {"SSBBS", 25}, {"SBBSS", 25}, {"SBSBS", 25}, {"FBBSS", 25}, {"BLBFFS", 25}, {"LBSBBS", 25}, {"SLBBS", 25},
    {"SSBL", 25}, {"LLFBS", 25}, {"SBBFS", 25}, {"LBFFL", 24}, {"SBBLFFS", 24}, {"LBSFS", 24}, {"BFFBL", 24},
    {"LSBBBFFS", 24}, {"LBFBFS", 24}, {"BBFFL", 24}, {"SBSL", 24}, {"LBBLL", 24}, {"BFBLS", 23}, {"FSBL", 23},
    {"SBLBS", 23}, {"BLLBL", 23}, {"FBBLS", 23}, {"BSBFL", 23}, {"BSLL", 23}, {"BLSFS", 23}, {"BSLBS", 23},
    {"SFBFS", 23}, {"LBLFS", 23}, {"LBSBL", 23}, {"BBLBFS", 23}, {"BBSLS", 22}, {"BBBLFL", 22}, {"BFSFS", 22},
    {"LBBSL", 22}, {"BFSL", 21}, {"FLBBS", 21}, {"BBFSS", 21}, {"BBSSS", 21}, {"BLBFBS", 20}, {"BLBLL", 20},
    {"LBBFFS", 20}, {"FSFS", 20}, {"SSFS", 20}, {"SLBL", 20}, {"LBBBFS", 20}, {"BBLSL", 20},
};
// Each sequence ends on its fourth ball and has at most two strikes by then. The weights add up to
// 6638, so BBBB takes 2174 of 6638 draws, about a third.
constexpr SeqItem kWalkItems[] = {
    {"BBBB", 2174}, {"BBBLB", 872}, {"BBLBB", 389}, {"LBBBB", 338}, {"BLBBB", 320}, {"BFBBB", 256},
    {"BBFBB", 227}, {"FBBBB", 144}, {"BBBLFB", 118}, {"BSBBB", 96}, {"BBBLLB", 91}, {"SBBBB", 74},
    {"BBSBB", 64}, {"LBBFBB", 59}, {"BBLFBB", 55}, {"LBFBBB", 55}, {"LBBBFB", 54}, {"BBLBFB", 53},
    {"BBBFB", 53}, {"BLBFBB", 53}, {"BBLBLB", 50}, {"BBFBFB", 48}, {"LFBBBB", 47}, {"BFBFBB", 45},
    {"BBFFBB", 44}, {"BLBBFB", 44}, {"BFBBFB", 41}, {"BLBBLB", 39}, {"BLFBBB", 38}, {"LBBBLB", 38},
    {"BBBLFFB", 38}, {"BFFBBB", 34}, {"BBBLLFB", 31}, {"LBBSBB", 30}, {"LLBBBB", 29}, {"BBBLSB", 28},
    {"BLBSBB", 27}, {"BBLLBB", 27}, {"LBLBBB", 27}, {"BBBSB", 25}, {"BLBLBB", 24}, {"BFLBBB", 23},
    {"BBLSBB", 23}, {"FBBBFB", 23}, {"BBLBSB", 23}, {"LBSBBB", 23}, {"BSBBFB", 22}, {"BLLBBB", 22},
    {"LBFBBFB", 22}, {"BFBBLB", 21}, {"LBBLBB", 21}, {"LBBBFFB", 20}, {"LSBBBB", 20}, {"LBBBSB", 20},
    {"BLSBBB", 19}, {"BFBLBB", 19}, {"BBSFBB", 18},
};

// A lottery of the items and their texts in the same order.
CountTables::Lottery lottery(std::int32_t mode, std::span<const SeqItem> items,
                             const std::shared_ptr<corvane::core::CRandom2>& random,
                             std::vector<std::string_view>& texts) {
    // With a null source the simulator is default-constructed; otherwise it shares ownership of
    // the caller's source, so lotteries built from one source also share its state.
    auto l = random ? std::make_shared<CSimulator>(random) : std::make_shared<CSimulator>();
    l->setMode(mode);
    // The list must start empty, because an index drawn from the new simulator counts from its own
    // first item.
    texts.clear();
    for (const auto& item : items) {
        // The path lists add up to 100 and go in as percents; the strikeout and walk lists have
        // arbitrary totals and go in as weights.
        if (mode == CSimulator::kPercentItems) {
            l->addPercentItem(item.weight, std::string(item.pitches));
        } else {
            l->addWeightedItem(item.weight, std::string(item.pitches));
        }
        // Appending in the same pass as the item keeps text i next to item i. Repeated texts are
        // kept as separate entries, since merging them here would shift every later index. The
        // views point at string literals, so they stay valid even after the tables are replaced.
        texts.emplace_back(item.pitches);
    }
    return l;
}

// A null lottery and a negative index both give an empty view. An index past the end of the texts
// makes at() throw instead of reading beyond the list.
std::string_view drawText(const CountTables::Lottery& lottery, const std::vector<std::string_view>& texts) {
    const std::int32_t i = lottery ? lottery->drawIndex() : -1;
    return i < 0 ? std::string_view() : texts.at(static_cast<std::size_t>(i));
}

}  // namespace

// Both bounds are checked before indexing, so outcome 0 or count 13 gives 0. Rows that
// buildCountTables doesn't fill, such as those of strikeouts and walks, hold zeros and give 0 as
// well.
double CountTables::countChance(std::int32_t outcome, std::int32_t count) const {
    if (outcome < 1 || outcome >= static_cast<std::int32_t>(countChances.size())) return 0;
    if (count < 1 || count > kCountCount) return 0;
    return countChances[outcome][count];
}

// The pointer is borrowed: the table's shared_ptr owns the simulator, and loadCountTables replaces
// it, so don't keep the pointer across a load.
corvane::core::CSimulator* CountTables::countPrefixLottery(std::int32_t count) const {
    if (count < 1 || count > kCountCount) return nullptr;
    return countPrefixLotteries[count].get();
}

// Counts outside 1 to 12 stop here. A count inside the range but without paths, such as 4 (1-0),
// has a null slot, which drawText turns into an empty view.
std::string_view CountTables::drawCountPrefix(std::int32_t count) const {
    if (count < 1 || count > kCountCount) return {};
    return drawText(countPrefixLotteries[count], countPrefixTexts[count]);
}

// Gives the complete sequence including the third strike, unlike drawCountPrefix, whose text stops
// before the pitch that ends the plate appearance.
std::string_view CountTables::drawStrikeout() const { return drawText(strikeoutSequences, strikeoutTexts); }

std::string_view CountTables::drawWalk() const { return drawText(walkSequences, walkTexts); }

// Fills a fresh object and returns it by value, so the shared tables stay untouched until the
// caller assigns the result. inPlayCountLotteries is left with null slots.
CountTables buildCountTables(const std::shared_ptr<corvane::core::CRandom2>& random) {
    CountTables t;
    // Count chances of the balls in play.
    for (std::int32_t outcome : {roll1B, roll2B, roll3B, rollHr, rollOutInPlay}) {
        // The four hit outcomes share one row; an out in play has its own.
        const auto& row = outcome == rollOutInPlay ? kOutInPlayCounts : kHitCounts;
        // Counts start at 1 and the rows at 0, hence c - 1: count 12 reads row[11], which is 5 in
        // both rows. Column 0 keeps its zero.
        for (std::int32_t c = 1; c <= kCountCount; ++c) t.countChances[outcome][c] = row[c - 1];
    }
    // Paths to the counts, in the order of kPrefixCounts.
    const std::array<std::span<const SeqItem>, kPrefixCounts.size()> paths = {
        kPrefixes11, kPrefixes12, kPrefixes21, kPrefixes22, kPrefixes31, kPrefixes32};
    // Paths and counts are matched by position alone, so kPrefixCounts and the list above must
    // change together. A count added there without a path list would get an empty span and thus a
    // lottery without items.
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::int32_t count = kPrefixCounts[i];
        // The lottery and its texts go under the same count number, which is what drawCountPrefix
        // relies on when it indexes both.
        t.countPrefixLotteries[count] = lottery(CSimulator::kPercentItems, paths[i], random, t.countPrefixTexts[count]);
    }
    // Whole sequences; one discarded draw builds each unit table now
    // rather than in the first plate appearance that needs it.
    t.strikeoutSequences = lottery(CSimulator::kUnitTable, kStrikeoutItems, random, t.strikeoutTexts);
    // This draw also uses the random source, so dropping it or moving it changes what a seeded
    // source yields afterwards.
    t.strikeoutSequences->draw();
    t.walkSequences = lottery(CSimulator::kUnitTable, kWalkItems, random, t.walkTexts);
    t.walkSequences->draw();
    return t;
}

}  // namespace corvane::sim

namespace corvane::sim {

namespace {
// Creates an empty CountTables on first use, so callers get a valid reference even before a load:
// chances are 0, lotteries null and draws empty.
corvane::sim::CountTables& current() {
    auto& slot = corvane::sim::simModel().countTables;
    if (!slot) slot = std::make_shared<corvane::sim::CountTables>();
    return *slot;
}
}  // namespace

// The reference is to the live object, which a later load overwrites in place; copy whatever has
// to survive one.
const corvane::sim::CountTables& countTables() { return current(); }

// The new tables are complete before the assignment, so an exception while building leaves the old
// ones in place. Called without a source, the build uses the program-wide one.
void loadCountTables() { current() = corvane::sim::buildCountTables(); }

}  // namespace corvane::sim
