// Where a ball in play goes and what becomes of it: its type and location,
// the fielder, how far a long fly carries in this park and weather, the
// catches and misplays that turn hits into outs and outs into hits, and the
// fielding errors.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/simulator.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "records/formatting.h"
#include "records/record_types.h"
#include "sim/model/ball_park.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/outcome_tables.h"
#include "sim/model/play_outcome_sim.h"
#include "sim/model/weather.h"
#include "sim/types/game_types.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using corvane::core::CSimulator;


bool has(std::string_view text, char letter) { return corvane::findChar(text, letter) != std::string_view::npos; }
bool isOutfielder(std::int32_t position) { return position >= records::posLF && position <= records::posRF; }

// The helpers add their bits; a step may name a bit that an earlier step set
// already, so every bit goes in by OR and is set once.
void orHitFlags(std::int32_t kind, std::int32_t& bits) {
    std::int32_t added = 0;
    setHitFlags(kind, added);
    bits |= added;
}
void orFielderFlag(std::int32_t position, std::int32_t& bits) {
    if (position < 1 || position > 9) return;  // no fielder bit, and no stray lower bit
    std::int32_t added = 0;
    setFielderFlag(position, added);
    bits |= added;
}

// A bunt goes to one of these, each equally likely (the repeats weigh).
constexpr std::array<std::string_view, 15> kBuntLocations = {
    "5S", "5S", "56S", "15", "1", "13", "34S", "3S", "25", "23", "2", "2", "2", "25", "23"};

// ---- The location table: a code gives a quadrant lottery and a depth. ----

enum class RowDepth { Shallow, Medium, MediumOrDeep, DeepAlways };

// The items of a constant percentage lottery.
struct Share {
    double percent;
    std::int32_t value;
};
struct Shares {
    std::array<Share, 3> items;
    std::size_t count;
};

// Quadrant shares of the location table (percent, quadrant), by the part of
// the field a row sends the ball to.
enum ShareSet : std::size_t {
    kToLeftLine, kToLeftField, kToLeftCentre, kToCentre, kToRightCentre, kToRightField, kToRightLine,
};
constexpr std::array<Shares, 7> kQuadrantShares = {{
    {{{{80, 1}, {20, 2}}}, 2},
    {{{{10, 1}, {80, 2}, {10, 3}}}, 3},
    {{{{10, 2}, {40, 3}, {50, 4}}}, 3},
    {{{{10, 4}, {80, 5}, {10, 6}}}, 3},
    {{{{10, 5}, {40, 6}, {50, 7}}}, 3},
    {{{{10, 7}, {80, 8}, {10, 9}}}, 3},
    {{{{20, 8}, {80, 9}}}, 2},
}};

struct LocationRow {
    std::array<const char*, 4> codes;  // null: no code
    ShareSet shares;
    RowDepth depth;
};

constexpr std::array<LocationRow, 24> kLocationTable = {{
    {{"7LS", "7LSF", "5DF", "5D"}, kToLeftLine, RowDepth::Shallow},
    {{"7L", "7LF"}, kToLeftLine, RowDepth::Medium},
    {{"7LD", "7LDF"}, kToLeftLine, RowDepth::MediumOrDeep},
    {{"7S", "56D"}, kToLeftField, RowDepth::Shallow},
    {{"7"}, kToLeftField, RowDepth::Medium},
    {{"7D"}, kToLeftField, RowDepth::MediumOrDeep},
    {{"78S", "6D"}, kToLeftCentre, RowDepth::Shallow},
    {{"78"}, kToLeftCentre, RowDepth::Medium},
    {{"78D"}, kToLeftCentre, RowDepth::MediumOrDeep},
    {{"78XD", "78XDW"}, kToLeftCentre, RowDepth::DeepAlways},
    {{"8S", "6MD", "4MD"}, kToCentre, RowDepth::Shallow},
    {{"8"}, kToCentre, RowDepth::Medium},
    {{"8D"}, kToCentre, RowDepth::MediumOrDeep},
    {{"8XD"}, kToCentre, RowDepth::DeepAlways},
    {{"89S", "4D"}, kToRightCentre, RowDepth::Shallow},
    {{"89"}, kToRightCentre, RowDepth::Medium},
    {{"89D"}, kToRightCentre, RowDepth::MediumOrDeep},
    {{"89XD"}, kToRightCentre, RowDepth::DeepAlways},
    {{"9S", "34D"}, kToRightField, RowDepth::Shallow},
    {{"9"}, kToRightField, RowDepth::Medium},
    {{"9D", "9DW"}, kToRightField, RowDepth::MediumOrDeep},
    {{"9LS", "3D", "3DF", "9LSF"}, kToRightLine, RowDepth::Shallow},
    {{"9L", "9LF"}, kToRightLine, RowDepth::Medium},
    {{"9LD", "9LDF"}, kToRightLine, RowDepth::MediumOrDeep},
}};

// A code of up to seven characters as one number (its length and letters);
// longer codes give 0, which no code of the table has.
constexpr std::uint64_t codeKey(std::string_view code) {
    if (code.size() > 7) return 0;
    std::uint64_t key = code.size();
    for (char c : code) key = key << 8 | static_cast<unsigned char>(c);
    return key;
}

// The table's codes by key, for a binary search on every long fly.
struct LocationKey {
    std::uint64_t key;
    std::size_t row;
};
constexpr std::size_t kLocationCodes = [] {
    std::size_t n = 0;
    for (const LocationRow& row : kLocationTable)
        for (const char* c : row.codes) n += c ? 1 : 0;
    return n;
}();
constexpr std::array<LocationKey, kLocationCodes> kLocationKeys = [] {
    std::array<LocationKey, kLocationCodes> keys{};
    std::size_t n = 0;
    for (std::size_t r = 0; r < kLocationTable.size(); ++r)
        for (const char* c : kLocationTable[r].codes)
            if (c) keys[n++] = {codeKey(c), r};
    std::sort(keys.begin(), keys.end(), [](const LocationKey& a, const LocationKey& b) { return a.key < b.key; });
    return keys;
}();
static_assert([] {
    for (std::size_t i = 1; i < kLocationKeys.size(); ++i)
        if (kLocationKeys[i - 1].key == kLocationKeys[i].key) return false;
    return true;
}(), "each code stands in one row of the location table");

const LocationRow* findLocationRow(std::string_view code) {
    const std::uint64_t key = codeKey(code);
    const auto it = std::lower_bound(kLocationKeys.begin(), kLocationKeys.end(), key,
                                     [](const LocationKey& k, std::uint64_t v) { return k.key < v; });
    return it != kLocationKeys.end() && it->key == key && key != 0 ? &kLocationTable[it->row] : nullptr;
}

// The misplayed-hit kinds by the location's letters: "S", else "D", else
// "X", else any other.
constexpr std::array<Shares, 4> kMisplayedKinds = {{
    {{{{90, roll1B}, {10, roll2B}}}, 2},
    {{{{70, roll1B}, {30, roll2B}}}, 2},
    {{{{50, roll1B}, {40, roll2B}, {10, roll3B}}}, 3},
    {{{{80, roll1B}, {20, roll2B}}}, 2},
}};

// A percentage lottery of constant items, filled at its first use and kept
// for the process: each game draws it from its own source, with the draws
// of a lottery reset and filled before each.
CSimulator& constantLottery(std::unique_ptr<CSimulator>& slot, const Shares& shares) {
    if (!slot) {
        slot = std::make_unique<CSimulator>();
        slot->setMode(CSimulator::kPercentItems);
        for (std::size_t i = 0; i < shares.count; ++i) slot->addPercentItem(shares.items[i].percent, shares.items[i].value);
    }
    return *slot;
}

// A "medium or deep" row is medium above this roll of 1..100.
constexpr std::int32_t kMediumAbove = 49;

// ---- Distance ----

// Fence-line distances by quadrant (1..9) that a rolled home run starts
// from, and the shorter ones of other flies.
constexpr std::array<std::int32_t, 10> kHomeRunBase = {0, 330, 350, 375, 390, 410, 390, 375, 350, 330};
constexpr std::array<std::int32_t, 10> kFlyBase = {0, 280, 300, 320, 330, 340, 330, 320, 300, 280};
constexpr std::int32_t kMaxPowerRoll = 99999;
constexpr double kHalf = 0.5;
// A fly without depth letters is lifted past this mark; a shallow one
// beyond it is cut back.
constexpr std::int32_t kFlyMark = 300;
constexpr double kWindStrong = 1.5;  // into or out of the wind's own third
constexpr double kWindWeak = 1.0;
constexpr std::int32_t kColdBelow = 65;
constexpr std::int32_t kHotAbove = 85;
constexpr double kFeetPerDegree = 0.5;
constexpr double kAltitudeCarry = 0.0055;

// The wind's factor for a quadrant: strongest in the third it blows to or from.
double windFactor(std::int32_t direction, std::int32_t quadrant) {
    const bool left = quadrant >= 1 && quadrant <= 3;
    const bool centre = quadrant >= 4 && quadrant <= 6;
    const bool right = quadrant >= 7 && quadrant <= 9;
    switch (direction) {
        case windInFromLeft: return left ? -kWindStrong : -kWindWeak;
        case windInFromCenter: return centre ? -kWindStrong : -kWindWeak;
        case windInFromRight: return right ? -kWindStrong : -kWindWeak;
        case windOutToLeft: return left ? kWindStrong : kWindWeak;
        case windOutToCenter: return centre ? kWindStrong : kWindWeak;
        case windOutToRight: return right ? kWindStrong : kWindWeak;
        default: return 0;  // swirling, calm
    }
}

// ---- Fielding ----

constexpr std::int32_t kNeutralRating = 50;
constexpr std::int32_t kNeutralSureHands = 60;
constexpr double kSureHandsOffset = 925 - 25;
constexpr double kOutfieldSureHands = 1.025;
constexpr std::int32_t kErrorRollSides = 1000;
constexpr std::array<std::int32_t, 10> kMinThreshold = {0, 925, 925, 925, 925, 925, 925, 980, 985, 980};
constexpr std::array<std::int32_t, 10> kMaxThreshold = {0, 995, 996, 997, 991, 973, 986, 997, 997, 997};
constexpr std::int32_t kThrowingErrorPercent = 20;
constexpr std::int32_t kTwoBaseThrowPercent = 33;

// A drawn-in infielder lets a ground ball through this often, by his hands.
std::int32_t drawnInChance(std::int32_t hands) {
    if (hands < 1) return 0;
    if (hands <= 30) return 75;
    if (hands <= 50) return 65;
    if (hands <= 70) return 50;
    return 25;
}

// Great catches need range and hands together above this.
constexpr std::int32_t kCatchNeedsMoreThan = 100;
// Misplays happen only below this.
constexpr std::int32_t kMisplayBelow = 80;

// The park of the game; a model never given one cannot measure a fly.
const CBallPark& parkOf(const std::shared_ptr<CBallPark>& park) {
    if (!park) throw corvane::Error(corvane::err::kInvalidProcedureCall, "No ball park is set for the play");
    return *park;
}

playerStateData positionFactorCell(std::int32_t position) {
    return static_cast<playerStateData>(psd_PosReductionRating1 + position - 1);
}

std::int32_t deepened(std::int32_t kind) { return kind == roll1B ? roll2B : kind == roll2B ? roll3B : kind; }

}  // namespace

CPlayerState* CPlayOutcomeSim::fielderAt(std::int32_t position) const {
    if (neutral_ || !fieldingTeam_) return nullptr;
    return fieldingTeam_->playerAtPosition(position);
}

// ===== Hits =====

void CPlayOutcomeSim::resolveHit(std::int32_t kind, std::int32_t& resultBits, tyAtBatOrders& orders,
                                 std::int32_t batterSide) {
    std::int32_t fielder = 0;
    drawHitLocation(kind, resultBits, fielder, batterSide);
    bool out = false;

    if (kind == rollHr) {
        std::int32_t depth = hitDeep;
        std::int32_t quadrant = 0;
        const std::int32_t distance = computeDistance(fielder, quadrant, true, depth);
        fenceQuadrant_ = quadrant;
        const std::int32_t fence = parkOf(park_).FenceDistance(quadrant);
        const std::int32_t height = parkOf(park_).FenceHeight(quadrant);
        if (distance > fence + height * 0.25) {
            hitDistance_ = distance;
            if (quadrant == quad_LF1 || quadrant == quad_RF3) {
                // Down the line the ball is measured where it lands.
                hitDistance_ += roll(1, std::max(1, 2 * batter_.HR));
            }
        } else if (distance > fence) {
            resultBits |= simResult_Hit | simResult_Wall_Ball;
            orFielderFlag(fielder, resultBits);
            kind = roll2B;
        } else {
            specialPlay_ = speHRTurnsIntoFly;
            out = true;
            resultBits |= simResult_SpecialResult | simResult_FB;
            orFielderFlag(fielder, resultBits);
            orders.FlyDistance = distance;
            orders.FlyFenceDistance = fence;
            hitDepth_ = hitDeep;
            hitDistance_ = -1;
        }
    } else {
        std::int32_t range = kNeutralRating;
        std::int32_t hands = kNeutralRating;
        if (!neutral_) {
            CPlayerState* p = fielderAt(fielder);
            if (!p) {
                throw corvane::Error(corvane::err::kInvalidProcedureCall,
                                     "No fielder at position " + std::to_string(fielder));
            }
            range = whole(p->getDouble(psd_Range_REAL));
            hands = whole(p->getDouble(psd_Hands_REAL));
        }
        bool greatCatch = false;
        const std::int32_t depth = !neutral_ && isOutfielder(fielder) ? gameOrders().outfieldDepth() : of_Normal;
        if (depth != of_Normal) {
            const std::string code = battedBallType_ + "_" + locationCode_;
            if (depth == of_Shallow) {
                if (sim::isDeepFlyLocation(code)) {
                    kind = deepened(kind);
                } else if (sim::isShallowLocation(locationCode_)) {
                    greatCatch = true;
                }
            } else {
                // Playing deep, the range roll is made for every hit that is
                // neither a deep fly nor shallow, a single too.
                if (sim::isDeepFlyLocation(code)) {
                    greatCatch = true;
                } else if ((sim::isShallowLocation(locationCode_) || roll(1, 100) <= range) &&
                           (kind == roll2B || kind == roll3B)) {
                    kind = roll1B;
                }
            }
        }
        // Rolled even when the alignment has made the catch already.
        if (range + hands > kCatchNeedsMoreThan) {
            const double chance = ((hands + 2.0 * range) / 3 - 50) * kHalf;
            if (roll(1, 100) <= chance) greatCatch = true;
        }
        if (greatCatch) {
            specialPlay_ = speGreatDefCatch;
            resultBits |= simResult_SpecialResult;
            setBattedBallFlags(resultBits);
            out = true;
        }
    }

    if (out) {
        resultBits |= simResult_PossibleOut;
        notifyLivePage(false, 0, locationCode_, battedBallType_, 0);
    } else {
        notifyLivePage(true, kind, locationCode_, battedBallType_, hitDistance_);
        orHitFlags(kind, resultBits);
    }
}

void CPlayOutcomeSim::drawHitLocation(std::int32_t kind, std::int32_t& resultBits, std::int32_t& fielder,
                                      std::int32_t batterSide) {
    bool ground = true;
    if (gameOrders().BuntForHit) {
        locationCode_ = randomBuntLocation();
        battedBallType_ = "G";
    } else {
        const BattedBall& ball = sim::playOutcomeTables().drawHit(kind, batterSide);
        locationCode_ = ball.location;
        battedBallType_ = ball.type;
        ground = ball.ground;
    }
    fielder = !locationCode_.empty() && locationCode_[0] >= '0' && locationCode_[0] <= '9' ? locationCode_[0] - '0' : 0;
    orFielderFlag(fielder, resultBits);
    resultBits |= ground ? simResult_GB : simResult_FB;
    fieldedBy_ = fielder;
}

// ===== Outs in play =====

void CPlayOutcomeSim::resolveOutInPlay(std::int32_t& resultBits, tyAtBatOrders& orders, std::int32_t batterSide,
                                       IGameSimulator* engine) {
    // Draw the out's code; a hit and run keeps the ball on the ground half the time.
    const PlayOutcomeTables& tables = sim::playOutcomeTables();
    const BattedBall* ball = &tables.drawOut(batterSide);
    if (orders.HitAndRun && roll(1, 100) > 50) {
        while (!ball->ground) ball = &tables.drawOut(batterSide);
    }
    std::optional<BattedBall> bunt;
    if (gameOrders().BuntForHit) ball = &bunt.emplace(BattedBall::of("G_" + randomBuntLocation()));
    const std::string& code = ball->code;

    // Who fields it.
    const std::int32_t fielder = ball->fielders ? ball->fielders->drawLong() : drawOutFielder(code);
    locationCode_ = ball->location;
    battedBallType_ = ball->type;
    setBattedBallFlags(resultBits);
    fieldedBy_ = fielder;
    bool out = true;

    // A grounder through a drawn-in infield.
    CPlayerState* p = fielderAt(fielder);
    if (battedBallType_ == "G" && fielder >= records::pos1B && fielder <= records::pos3B && orders.InfieldDepth == if_In) {
        const std::int32_t hands = p ? whole(p->getDouble(psd_Hands_REAL)) : kNeutralRating;
        if (roll(1, 100) <= drawnInChance(hands)) {
            specialPlay_ = speHitDrawnInInfield;
            orHitFlags(roll1B, resultBits);
            resultBits |= simResult_SpecialResult;
            out = false;
        }
    }

    // A fly to the outfield may carry over the fence (the wall does not stop it).
    if (isOutfielder(fielder) && (battedBallType_ == "F" || battedBallType_ == "L" || battedBallType_ == "P")) {
        hitDepth_ = depthFromLocation();
        std::int32_t depth = hitShallow;
        std::int32_t quadrant = 0;
        const std::int32_t distance = computeDistance(fielder, quadrant, false, depth);
        orders.FlyFenceDistance = parkOf(park_).FenceDistance(quadrant);
        if (distance > orders.FlyFenceDistance) {
            orHitFlags(rollHr, resultBits);
            hitDistance_ = distance;
            specialPlay_ = speBallFlyTurnsIntoHR;
            resultBits |= simResult_SpecialResult;
            out = false;
        }
        orders.FlyDistance = distance;
    }

    // The fielder's range and hands at this position.
    std::int32_t range = kNeutralRating;
    std::int32_t hands = kNeutralRating;
    if (p) {
        const double factor = p->getDouble(positionFactorCell(fielder));
        range = whole(p->getDouble(psd_Range_REAL) * factor);
        hands = whole(p->getDouble(psd_Hands_REAL) * factor);
    }

    // A fielder short of range and hands lets it fall in.
    if (out && range + hands < kMisplayBelow && !has(locationCode_, 'F') &&
        roll(1, 100) <= whole((50 - (3.0 * range + hands) / 4) * kHalf)) {
        setBattedBallFlags(resultBits);
        const std::int32_t kind = fielder <= records::posSS ? roll1B : drawMisplayedHitType();
        orHitFlags(kind, resultBits);
        specialPlay_ = speOutTurnsToHitDueToBadRange;
        resultBits |= simResult_SpecialResult;
        out = false;
    }

    // A ball still caught is a possible out, marked with its fielder.
    if (out) resultBits |= simResult_PossibleOut;
    orFielderFlag(fielder, resultBits);

    // The error.
    if (out) {
        errorOnPlay_ = false;
        errorBases_ = 0;
        if (rollFieldingError(fielder, p) && !has(locationCode_, 'F')) {
            resultBits |= simResult_Error;
            if (p) p->increment(psd_ErrorsCommitted);
            errorOnPlay_ = rollThrowingError(fielder);
            errorBases_ = errorOnPlay_ ? rollThrowingErrorBases() : 1;
            if (engine) handleTwoOutError(*engine);
        }
    }

    // The live page shows where the ball went.
    notifyLivePage((resultBits & simResult_Hit) != 0, 0, locationCode_, code, 0);
}

std::string CPlayOutcomeSim::randomBuntLocation() {
    return std::string(kBuntLocations[static_cast<std::size_t>(roll(1, static_cast<std::int32_t>(kBuntLocations.size())) - 1)]);
}

std::int32_t CPlayOutcomeSim::drawOutFielder(const std::string& code) {
    CSimulator* fielders = sim::playOutcomeTables().fielderLottery(code);
    if (!fielders) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "No fielders for the batted ball " + code);
    }
    return fielders->drawLong();
}

void CPlayOutcomeSim::setBattedBallFlags(std::int32_t& resultBits) {
    switch (battedBallType_.empty() ? '\0' : battedBallType_[0]) {
        case 'G': resultBits |= simResult_GB; break;
        case 'F': resultBits |= simResult_FB; break;
        case 'L': resultBits |= simResult_FB | simResult_LineDrive; break;
        case 'P': resultBits |= simResult_FB | simResult_PopUp; break;
        default: break;
    }
}

std::int32_t CPlayOutcomeSim::drawMisplayedHitType() {
    // The process's own: laid from constants, drawn from the game's source.
    static std::array<std::unique_ptr<CSimulator>, kMisplayedKinds.size()> lotteries;
    const std::size_t set = has(locationCode_, 'S') ? 0 : has(locationCode_, 'D') ? 1 : has(locationCode_, 'X') ? 2 : 3;
    return constantLottery(lotteries[set], kMisplayedKinds[set]).drawLong(*random_);
}

// ===== Park location and distance =====

void CPlayOutcomeSim::resolveParkLocation(const std::string& location, std::int32_t& quadrant, std::int32_t& depth,
                                          bool homeRun) {
    // The process's own: laid from constants, drawn from the game's source.
    static std::array<std::unique_ptr<CSimulator>, kQuadrantShares.size()> lotteries;
    const LocationRow* row = findLocationRow(location);
    if (!row) {
        // The ball's own fielder tells the quadrant; outfielders stand in
        // the middle of their third.
        switch (fieldedBy_) {
            case records::posLF: quadrant = quad_LF2; break;
            case records::posCF: quadrant = quad_CF2; break;
            case records::posRF: quadrant = quad_RF2; break;
            default: quadrant = fieldedBy_; break;
        }
        if (depth != hitDeep) depth = has(location, 'W') ? hitDeep : hitShallow;
        return;
    }
    CSimulator& lottery = constantLottery(lotteries[row->shares], kQuadrantShares[row->shares]);
    switch (row->depth) {
        case RowDepth::Shallow:
            if (depth != hitDeep) depth = hitShallow;
            break;
        case RowDepth::Medium:
            if (depth != hitDeep) depth = hitMed;
            break;
        case RowDepth::MediumOrDeep:
            if (depth != hitDeep) depth = roll(1, 100) > kMediumAbove ? hitMed : hitDeep;
            break;
        case RowDepth::DeepAlways: depth = hitDeep; break;
    }
    // `location` may be the location code itself: nothing reads it after this.
    if (homeRun && (location.empty() || location.back() != 'D')) locationCode_ += 'D';
    quadrant = lottery.drawLong(*random_);
}

std::int32_t CPlayOutcomeSim::depthFromLocation() {
    if (battedBallType_ == "P") return hitShallow;
    if (has(locationCode_, 'D')) return hitDeep;
    if (!has(locationCode_, 'S')) return hitMed;
    return hitShallow;
}

std::int32_t CPlayOutcomeSim::computeDistance(std::int32_t /*fielder*/, std::int32_t& quadrant, bool homeRun,
                                              std::int32_t& depth) {
    // A home run may append to the location code: it reads the code
    // before it does.
    resolveParkLocation(locationCode_, quadrant, depth, homeRun);
    const bool x = has(locationCode_, 'X');
    const bool s = has(locationCode_, 'S');
    const bool d = has(locationCode_, 'D');

    // From the quadrant's base distance by the depth.
    const bool onField = quadrant >= 1 && quadrant <= 9;
    const std::size_t q = onField ? static_cast<std::size_t>(quadrant) : 0;
    const std::int32_t base = homeRun ? kHomeRunBase[q] : kFlyBase[q];
    std::int32_t distance = base;
    if (!homeRun) {
        if (depth == hitShallow) {
            distance = whole(base - base * roll(15, 20) / 100.0);
        } else if (depth == hitMed) {
            distance = whole(base - base * roll(5, 14) / 100.0);
        } else if (depth == hitDeep) {
            distance = whole(base + base * roll(1, 5) / 100.0);
        }
    }

    // The batter's power.
    distance += batter_.HR;
    distance += roll(1, records::clampLong(whole(batter_.HR * kHalf), 1, kMaxPowerRoll));

    // The letters of the location.
    if (x && depth == hitDeep) distance += roll(15, 25);
    if (s && distance > kFlyMark) distance -= roll(25, 50);
    if (!d && !s && distance < kFlyMark) {
        distance = kFlyMark + roll(15, 25);
    }

    // Wind, temperature and thin air.
    distance = whole(distance + windEffect_ * windFactor(windDirection_, quadrant));
    if (temperature_ < kColdBelow) {
        distance = whole(distance - (kColdBelow - temperature_) * kFeetPerDegree);
    } else if (temperature_ > kHotAbove) {
        distance = whole(distance + (temperature_ - kHotAbove) * kFeetPerDegree);
    }
    distance = whole(distance + altitudeEffect_ * kAltitudeCarry);
    return distance;
}

// ===== Errors =====

bool CPlayOutcomeSim::rollFieldingError(std::int32_t position) {
    return rollFieldingError(position, fielderAt(position));
}

bool CPlayOutcomeSim::rollFieldingError(std::int32_t position, const CPlayerState* p) {
    if (has(locationCode_, 'F')) return false;
    double sureHands = kNeutralSureHands;
    if (!neutral_) {
        if (!p) return false;
        sureHands = p->getDouble(psd_Hands_REAL) * p->getDouble(positionFactorCell(position));
    }
    const std::int32_t a = whole(sureHands + kSureHandsOffset);
    std::int32_t b = whole(a + a * tunables().fieldingErrorBaseAdj);
    if (isOutfielder(position)) b = whole(b * kOutfieldSureHands);
    const std::int32_t threshold =
        records::clampLong(b, minFieldingThreshold(position), maxFieldingThreshold(position));
    return roll(1, kErrorRollSides) >= threshold;
}

std::int32_t CPlayOutcomeSim::minFieldingThreshold(std::int32_t position) {
    return position >= 1 && position <= 9 ? kMinThreshold[static_cast<std::size_t>(position)] : 0;
}

std::int32_t CPlayOutcomeSim::maxFieldingThreshold(std::int32_t position) {
    return position >= 1 && position <= 9 ? kMaxThreshold[static_cast<std::size_t>(position)] : 0;
}

bool CPlayOutcomeSim::rollThrowingError(std::int32_t position) {
    if (position < records::posP || position > records::posSS || battedBallType_ != "G") return false;
    return roll(1, 100) <= kThrowingErrorPercent;
}

std::int32_t CPlayOutcomeSim::rollThrowingErrorBases() { return roll(1, 100) <= kTwoBaseThrowPercent ? 2 : 1; }

}  // namespace corvane::sim
