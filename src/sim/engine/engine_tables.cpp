// The engine's fixed chance tables, send dice and word lotteries. The
// numeric tables are filled for every simulator; the lotteries and the
// tag-up range table are built once per open association and shared through
// the association cache.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/simulator.h"
#include "sim/engine/engine.h"

namespace corvane::sim {

namespace {

using core::CSimulator;

constexpr const char* kBallLocationKey = "CGameSimulator:moSimBallLocation";
constexpr const char* kPitcherRedKey = "CGameSimulator:moPitcherRed";
constexpr const char* kLookingDescKey = "CGameSimulator:moSimLookingDesc";
constexpr const char* kTagupModifierKey = "CGameSimulator:TAGUP_LOCATION_MODIFIER";
constexpr const char* kTagupModifierTag = "TAGUP_LOCATION_MODIFIER";

// Wrappers that let the association cache hold the shared objects.
struct CachedLottery : corvane::Object {
    std::shared_ptr<CSimulator> lottery;
};
struct CachedRangeTable : corvane::Object {
    std::shared_ptr<core::CXMLRangeTable> table;
};

core::CAssocCache& assocCache() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    return *g.assocCache;
}

struct WeightedWord {
    std::string_view word;  // a draw hands it out without measuring it
    std::int32_t weight;
};

constexpr WeightedWord kBallLocations[] = {
    {"Low", 10},           {"Inside", 10},        {"High", 10},         {"Outside", 10},
    {"In the dirt", 5},    {"Very High", 1},      {"Low and Inside", 5}, {"Just Outside", 5},
    {"Up and In", 5},      {"Low and Outside", 5}, {"High and Outside", 5},
};
constexpr WeightedWord kLookingDescriptions[] = {
    {"On the corner", 10}, {"Caught the corner", 10}, {"At the knees", 10},
    {"At the letters", 5}, {"Down the Middle", 5},
};
// Rating line of a tiring pitcher that is raised: 1 hits, 2 doubles,
// 3 triples, 4 home runs.
constexpr std::int32_t kPitcherRedWeights[] = {70, 20, 2, 8};

// The cached lottery under key, or a new one made by fill and then cached.
template <class Fill>
std::shared_ptr<CSimulator> sharedLottery(core::CAssocCache& cache, const char* key, bool useEntryTable, Fill fill,
                                          std::shared_ptr<core::CRandom2> random = nullptr) {
    if (auto held = cache.getObjectAs<CachedLottery>(key)) return held->lottery;
    auto lottery = std::make_shared<CSimulator>(std::move(random));
    lottery->setMode(CSimulator::kUnitTable);
    fill(*lottery);
    lottery->setUseIndexTable(useEntryTable);
    // Laid out now, without a draw: the game's draws must not depend on
    // whether an earlier game of the process built the table.
    lottery->buildIndexTable();
    auto held = std::make_shared<CachedLottery>();
    held->lottery = lottery;
    cache.addObject(key, held);
    return lottery;
}

// The commentary's words draw from a source of their own: a watched game
// draws more of them than a silent one, and the game's own draws must not
// depend on being watched.
std::shared_ptr<core::CRandom2> wordRandom() {
    struct Words {
        std::shared_ptr<core::CRandom2> random = std::make_shared<core::CRandom2>(1);
    };
    return core::perContext<Words>().random;
}

template <std::size_t N>
void addWords(CSimulator& lottery, const WeightedWord (&words)[N]) {
    for (const auto& w : words) lottery.addWeightedItem(w.weight, corvane::Variant(std::string(w.word)));
}

// The word the lottery draws, read from the list that filled it, item by
// item: a word drawn as a Variant was copied twice.
template <std::size_t N>
std::string_view drawnWord(const std::shared_ptr<CSimulator>& lottery, const WeightedWord (&words)[N], bool told) {
    if (!told) {
        if (lottery) lottery->skipDrawIndex();
        return {};
    }
    const std::int32_t i = lottery ? lottery->drawIndex() : -1;
    if (i < 0 || static_cast<std::size_t>(i) >= N) return {};
    return words[static_cast<std::size_t>(i)].word;
}

// Row r of a 1-based table from the values of columns 1.. in order.
template <class Row, std::size_t N>
void fillRow(Row& row, const std::int32_t (&values)[N]) {
    for (std::size_t c = 0; c < N; ++c) row[c + 1] = values[c];
}

}  // namespace

std::string_view CGameSimulator::ballLocationWord(bool told) const {
    return drawnWord(moSimBallLocation, kBallLocations, told);
}

std::string_view CGameSimulator::calledStrikeWord(bool told) const {
    return drawnWord(moSimLookingDesc, kLookingDescriptions, told);
}

void seedCommentaryWords(std::int32_t gameID) {
    // 0 would seed from the clock.
    wordRandom()->seed(gameID == 0 ? 1 : gameID);
}

void CGameSimulator::buildDiceTables() {
    // Send dice: percent by which a runner's send chance grows or shrinks,
    // by speed class 2..5 (rows) and the fielder's arm class 1..5.
    masSendDice[2] = {"", "-2d10", "-2d10+5", "-2d15+10", "-2d20+15", "-2d25+20"};
    masSendDice[3] = {"", "1d10", "1d5", "", "-1d5", "-1d10"};
    masSendDice[4] = {"", "1d20+5", "1d15+3", "1d10", "1d5", ""};
    masSendDice[5] = {"", "1d25+10", "1d20+5", "1d15+3", "1d10", "1d5"};

    // Send chances by fielder and outs (0, 1, 2).
    malSendFirstToThirdOnSingle[7] = {149, 170, 175};
    malSendFirstToThirdOnSingle[8] = {332, 307, 349};
    malSendFirstToThirdOnSingle[9] = {515, 466, 535};

    malSendSecondToHomeOnSingle[5] = {0, 0, 40};
    malSendSecondToHomeOnSingle[6] = {0, 0, 163};
    malSendSecondToHomeOnSingle[7] = {322, 455, 758};
    malSendSecondToHomeOnSingle[8] = {624, 692, 853};
    malSendSecondToHomeOnSingle[9] = {333, 606, 790};

    malSendFirstToHomeOnDouble[7] = {296, 413, 438};
    malSendFirstToHomeOnDouble[8] = {477, 466, 806};
    malSendFirstToHomeOnDouble[9] = {366, 247, 528};

    // Safe chances by fielder, speed class 2..5 and arm class 1..5.
    fillRow(malSafeAtThirdOnSingle[7][2], {487, 410, 333, 282, 205});
    fillRow(malSafeAtThirdOnSingle[7][3], {525, 461, 410, 333, 282});
    fillRow(malSafeAtThirdOnSingle[7][4], {589, 538, 461, 410, 333});
    fillRow(malSafeAtThirdOnSingle[7][5], {641, 589, 538, 461, 410});
    fillRow(malSafeAtThirdOnSingle[8][2], {512, 461, 410, 333, 282});
    fillRow(malSafeAtThirdOnSingle[8][3], {589, 538, 461, 410, 333});
    fillRow(malSafeAtThirdOnSingle[8][4], {666, 589, 538, 461, 410});
    fillRow(malSafeAtThirdOnSingle[8][5], {717, 666, 589, 538, 461});
    fillRow(malSafeAtThirdOnSingle[9][2], {717, 666, 589, 538, 461});
    fillRow(malSafeAtThirdOnSingle[9][3], {794, 717, 666, 589, 538});
    fillRow(malSafeAtThirdOnSingle[9][4], {871, 794, 717, 666, 589});
    fillRow(malSafeAtThirdOnSingle[9][5], {923, 846, 794, 717, 666});

    fillRow(malSafeAtHomeOnSingle[2], {538, 461, 410, 333, 282});
    fillRow(malSafeAtHomeOnSingle[3], {589, 538, 461, 410, 333});
    fillRow(malSafeAtHomeOnSingle[4], {666, 589, 538, 461, 410});
    fillRow(malSafeAtHomeOnSingle[5], {743, 666, 589, 538, 461});

    fillRow(malSafeAtHomeOnDouble[2], {333, 282, 205, 141, 102});
    fillRow(malSafeAtHomeOnDouble[3], {384, 333, 282, 205, 141});
    fillRow(malSafeAtHomeOnDouble[4], {487, 410, 333, 282, 205});
    fillRow(malSafeAtHomeOnDouble[5], {538, 461, 410, 333, 282});

    // Ground balls by the infielder who fields them (1..6).
    fillRow(malTwoOutPlayAtFirst, {980, 980, 850, 750, 750, 500});
    constexpr std::int32_t kConcedeSecond[] = {700, 700, 700, 740, 750, 870};
    constexpr std::int32_t kTurnTwo[] = {550, 140, 440, 640, 560, 650};
    for (std::size_t f = 1; f <= 6; ++f) {
        malDoublePlay[f][1] = kConcedeSecond[f - 1];
        malDoublePlay[f][2] = kTurnTwo[f - 1];
    }
    fillRow(malGrounderScoresFromThird, {420, 320, 380, 620, 280, 470});
    fillRow(malGrounderScoresFromThirdWithSecond, {200, 0, 550, 820, 200, 750});
    fillRow(malGrounderSecondToThird, {610, 720, 880, 910, 190, 420});

    // Bases loaded, fewer than two outs: percent weights of out at first,
    // double play through second, force at third, force at home.
    fillRow(malBasesLoadedGrounder[1], {12, 13, 0, 75});
    fillRow(malBasesLoadedGrounder[2], {95, 5, 0, 0});
    fillRow(malBasesLoadedGrounder[3], {36, 28, 0, 36});
    fillRow(malBasesLoadedGrounder[4], {17, 74, 0, 9});
    fillRow(malBasesLoadedGrounder[5], {7, 37, 16, 40});
    fillRow(malBasesLoadedGrounder[6], {8, 77, 3, 12});

    madSpeedShare = {0, 0.25, 0.1, 0, -0.1, -0.25};
    madArmShare = {0, -0.25, -0.1, 0, 0.1, 0.25};

    // Tag-ups by speed class 1..5 (rows) and the fielder's effective arm 1..5.
    fillRow(malTagFirstToSecond[1], {0, 0, 0, 0, 0});
    fillRow(malTagFirstToSecond[2], {0, 0, 0, 0, 0});
    fillRow(malTagFirstToSecond[3], {50, 40, 30, 20, 10});
    fillRow(malTagFirstToSecond[4], {60, 50, 40, 30, 20});
    fillRow(malTagFirstToSecond[5], {70, 60, 50, 40, 30});
    fillRow(malTagSecondToThird[1], {200, 180, 160, 140, 120});
    fillRow(malTagSecondToThird[2], {220, 210, 200, 180, 160});
    fillRow(malTagSecondToThird[3], {240, 230, 220, 200, 180});
    fillRow(malTagSecondToThird[4], {260, 250, 240, 220, 200});
    fillRow(malTagSecondToThird[5], {280, 270, 260, 240, 220});
    fillRow(malTagThirdToHome[1], {700, 690, 680, 670, 660});
    fillRow(malTagThirdToHome[2], {720, 710, 700, 690, 680});
    fillRow(malTagThirdToHome[3], {740, 730, 720, 710, 700});
    fillRow(malTagThirdToHome[4], {760, 750, 740, 730, 720});
    fillRow(malTagThirdToHome[5], {770, 760, 750, 740, 730});
    fillRow(malTagThrowBeaten[1], {500, 450, 400, 300, 200});
    fillRow(malTagThrowBeaten[2], {550, 500, 450, 350, 250});
    fillRow(malTagThrowBeaten[3], {600, 550, 500, 400, 300});
    fillRow(malTagThrowBeaten[4], {650, 600, 550, 450, 350});
    fillRow(malTagThrowBeaten[5], {700, 650, 600, 500, 400});

    auto& cache = assocCache();
    moSimBallLocation = sharedLottery(cache, kBallLocationKey, true,
                                      [](CSimulator& s) { addWords(s, kBallLocations); }, wordRandom());
    moPitcherRed = sharedLottery(cache, kPitcherRedKey, false, [](CSimulator& s) {
        std::int32_t line = 1;
        for (std::int32_t w : kPitcherRedWeights) s.addWeightedItem(w, corvane::Variant(line++));
    });
    moSimLookingDesc = sharedLottery(cache, kLookingDescKey, true,
                                     [](CSimulator& s) { addWords(s, kLookingDescriptions); }, wordRandom());

    if (auto held = cache.getObjectAs<CachedRangeTable>(kTagupModifierKey)) {
        moTagupLocationModifier = held->table;
    } else {
        auto table = std::make_shared<core::CXMLRangeTable>();
        table->init(kTagupModifierTag);
        auto entry = std::make_shared<CachedRangeTable>();
        entry->table = table;
        cache.addObject(kTagupModifierKey, entry);
        moTagupLocationModifier = table;
    }
}

}  // namespace corvane::sim
