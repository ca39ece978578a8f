// The outcome of one plate appearance: from the two rating lines, the count
// and the orders to walk, strikeout, out in play or a kind of hit.
#include "sim/model/play_outcome_sim.h"

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "core/app_context.h"
#include "core/random2.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "records/formatting.h"
#include "records/record_types.h"
#include "sim/model/ball_park.h"
#include "sim/model/count_codes.h"
#include "sim/model/engine_tunables.h"
#include "sim/types/game_types.h"
#include "sim/types/manager_orders.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using corvane::core::CSimulator;

// Every count is per 600 plate appearances; weights are ten times a count.
constexpr double kWeightScale = 10;
constexpr double kWeightTotal = 6000;

// Batter's hit rates by the count already reached, and the two count flags.
struct CountEffect {
    double factor = 1;
    bool twoStrikes = false;
    bool hittersCount = false;
};
constexpr std::array<CountEffect, kCountCount + 1> kCountEffects = {{
    {},                    // no count
    {}, {}, {0.65, true, false},           // 0-0, 0-1, 0-2
    {}, {}, {0.7, true, false},            // 1-0, 1-1, 1-2
    {1.1, false, true}, {}, {0.8, true, false},  // 2-0, 2-1, 2-2
    {1.2, false, true}, {1.25, false, true}, {},  // 3-0, 3-1, 3-2
}};

constexpr double kPitcherBattingFactor = 0.75;
constexpr double kCountFlagFactor = 1.25;  // walks in a hitter's count, strikeouts with two strikes
constexpr double kBuntInfieldInFactor = 0.5;
constexpr double kHitAndRunWalks = 0.2;
constexpr double kHitAndRunStrikeouts = 1.1;
constexpr double kHitAndRunHits = 0.85;
constexpr double kPitchOutWalks = 1.2;
// Wider than the rounding of a share to four decimals.
constexpr double kShareRoundingMargin = 0.001;
// A kind of hit is a home run at most this share of the time.
constexpr double kMaxHomeRunShare = 0.25;

// A sacrifice bunt not laid down: a foul this often (percent), else a miss.
constexpr std::int32_t kSacUnableToLayDown = 1;
constexpr std::int32_t kFailedBuntFoulPercent = 75;

// The 3-0 swing rule: chance in percent by contact, more with power.
constexpr std::int32_t kPowerForThreeNothing = 75;
constexpr std::int32_t kPowerThreeNothingBonus = 10;
std::int32_t threeNothingSwingChance(std::int32_t contact, std::int32_t power) {
    std::int32_t chance = 0;
    if (contact > 80) {
        chance = 25;
    } else if (contact > 50) {
        chance = 15;
    } else if (contact > 30) {
        chance = 5;
    }
    if (power >= kPowerForThreeNothing) chance += kPowerThreeNothingBonus;
    return chance;
}

std::int32_t countCode(const std::string& text) {
    std::int32_t balls = 0;
    std::int32_t strikes = 0;
    std::int32_t pitches = 0;
    return parsePitchCount(text, false, balls, strikes, pitches);
}

std::shared_ptr<corvane::core::CRandom2> programRandom() {
    corvane::core::randomSource();  // made on first use
    return core::simulation().random;
}

// The fixed-point product (rounded to four decimals, halves to even) without
// 128-bit arithmetic: counts and tunables keep it far inside 64 bits.
Fixed4 timesFixed(Fixed4 a, Fixed4 b) {
    const std::int64_t p = a.raw() * b.raw();
    std::int64_t q = p / Fixed4::kScale;
    const std::int64_t r = p % Fixed4::kScale;
    const std::int64_t twice = (r < 0 ? -r : r) * 2;
    if (twice > Fixed4::kScale || (twice == Fixed4::kScale && q % 2 != 0)) q += p < 0 ? -1 : 1;
    return Fixed4::fromRaw(q);
}

std::int32_t wholeOf(Fixed4 f) { return static_cast<std::int32_t>(roundHalfEvenInt(f.toReal())); }

struct RatePair {
    float pitcher = 0;
    float batter = 0;
};

}  // namespace

namespace {

// Laid lotteries of whole-number items by the inputs of their weights, in an
// open-addressed table: found again, a lottery draws from its kept ranges as
// the one laid anew would. Emptied when full.
template <std::size_t N, class Extra, std::size_t SlotBits>
struct KeptLotteries {
    using Key = std::array<std::int32_t, N>;
    struct Kept {
        Key key;
        Extra extra;
        CSimulator::Laid laid;
    };
    static constexpr std::size_t kSlots = std::size_t{1} << SlotBits;
    static constexpr std::size_t kMaxKept = kSlots / 2;
    static_assert(kMaxKept < INT16_MAX);

    std::vector<Kept> kept;
    std::array<std::int16_t, kSlots> slots{};  // index into kept + 1; 0 is empty

    void clear() {
        kept.clear();
        slots.fill(0);
    }
    static std::size_t firstSlot(const Key& key) {
        // The inputs are small: two to a word make as good a hash.
        std::array<std::uint64_t, N / 2> words;
        std::memcpy(words.data(), key.data(), sizeof(words));
        constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ULL;
        std::uint64_t h = N % 2 != 0 ? static_cast<std::uint32_t>(key[N - 1]) : 0;
        for (const std::uint64_t w : words) h = (h ^ w) * kMix;
        return static_cast<std::size_t>(h >> (64 - SlotBits));
    }
    // Word by word: the array's own comparison called the library's memcmp.
    static bool sameKey(const Key& a, const Key& b) { return std::memcmp(a.data(), b.data(), sizeof(Key)) == 0; }
    // The slot holding the key, or the empty one where it goes.
    std::int16_t& slotOf(const Key& key) {
        for (std::size_t s = firstSlot(key);; s = (s + 1) & (kSlots - 1)) {
            std::int16_t& slot = slots[s];
            if (slot == 0 || sameKey(kept[static_cast<std::size_t>(slot - 1)].key, key)) return slot;
        }
    }
    // The lottery kept for the key, or null and the slot a new one takes.
    const Kept* find(const Key& key, std::int16_t*& slot) {
        slot = &slotOf(key);
        return *slot == 0 ? nullptr : &kept[static_cast<std::size_t>(*slot - 1)];
    }
    // Keeps the lottery just laid for the key in the slot find gave, when it
    // can be kept.
    void keep(std::int16_t* slot, const Key& key, const Extra& extra, const CSimulator& lottery) {
        if (kept.size() == kMaxKept) {
            clear();
            slot = &slotOf(key);
        }
        if (kept.empty()) kept.reserve(kMaxKept);
        Kept& k = kept.emplace_back();
        if (!lottery.keepLaid(k.laid)) {
            kept.pop_back();
            return;
        }
        k.key = key;
        k.extra = extra;
        *slot = static_cast<std::int16_t>(kept.size());
    }
};

struct NoExtra {};

// The lotteries of the kind of hit by the batter's hit counts, kept by the
// thread that plays the games: a batter's line is the same all season, and
// each game would otherwise lay his lottery again at every hit.
struct HitKindLotteries : KeptLotteries<4, NoExtra, 12> {
    // The tunables and season limits the weights read: a change empties them.
    using Inputs = std::array<std::int64_t, 11>;
    Inputs readFor{};

    void follow(const EngineTunables& t, std::int32_t singles, std::int32_t doubles, std::int32_t homeRuns) {
        const Inputs now{t.adjustSingles.raw(), t.mult_singles.raw(), t.adjustDoubles.raw(), t.mult_doubles.raw(),
                         t.adjustTriples.raw(), t.mult_triples.raw(), t.adjustHR.raw(),      t.mult_hr.raw(),
                         singles,               doubles,              homeRuns};
        if (now == readFor) return;
        clear();
        readFor = now;
    }
};

HitKindLotteries& hitKindLotteries() {
    thread_local HitKindLotteries lotteries;
    return lotteries;
}

}  // namespace

// The outcome lotteries of the game by everything their weights read: a
// batter meets a pitcher a few times a game in the same state, and laying
// the weights cost more than finding them again.
struct CPlayOutcomeSim::OutcomeLotteries : KeptLotteries<13, OutcomeWeights, 8> {
    // The tunables the weights read: a settings load empties the lotteries.
    struct Tunables {
        double pitcherAvgWeight = 0, batterAvgWeight = 0, adjustHitIntoOut = 0, adjustHitIntoOutReal = 0;
        std::array<std::int64_t, 8> fixed{};
        bool operator==(const Tunables&) const = default;
    };
    Tunables readFor;

    void follow(const EngineTunables& t) {
        const Tunables now{t.pitcherAvgWeight,
                           t.batterAvgWeight,
                           t.adjustHitIntoOut,
                           t.adjustHitIntoOutReal,
                           {t.adjustBB.raw(), t.mult_bb.raw(), t.adjustK.raw(), t.mult_k.raw(), t.mult_out.raw(),
                            t.pitchAroundAdjustBB.raw(), t.pitchAroundAdjustK.raw(),
                            t.pitchAroundAdjustHitIntoOut.raw()}};
        if (now == readFor) return;
        clear();
        readFor = now;
    }
};

CPlayOutcomeSim::CPlayOutcomeSim()
    : random_(programRandom()),
      outcomeLottery_(std::make_unique<CSimulator>(random_)),
      outcomeLotteries_(std::make_unique<OutcomeLotteries>()),
      hitKindLottery_(std::make_unique<CSimulator>(random_)) {
    refreshSeasonLimits();
}

CPlayOutcomeSim::~CPlayOutcomeSim() = default;

void CPlayOutcomeSim::refreshSeasonLimits() {
    singleThrottle_ = getSingleThrottle();
    doubleThrottle_ = getDoubleThrottle();
    hrThrottle_ = getHRThrottle();
    hrThrottleMaxPctRaw_ = getHRThrottleMaxPct().raw();
    const auto& world = core::session().worldInfo;
    realPlayers_ = world && world->getBool(core::winRealPlayers);
    outcomeLotteries_->clear();
}

void CPlayOutcomeSim::setSimHost(ISimHost* host) {
    host_ = host;
    hostIsLivePage_ = host != nullptr && host->isLivePage();
}

void CPlayOutcomeSim::releaseSimHost() { host_ = nullptr; }

void CPlayOutcomeSim::BallPark(std::shared_ptr<CBallPark> park) { park_ = std::move(park); }

void CPlayOutcomeSim::NeutralPark(bool on) {
    if (on) park_ = std::make_shared<CBallPark>(CBallPark::defaultPark());
    neutral_ = on;
}

void CPlayOutcomeSim::setWind(std::int32_t direction, std::int32_t speedMph) {
    windDirection_ = direction;
    windEffect_ = speedMph * tunables().windAdjustment;
}

void CPlayOutcomeSim::Altitude(std::int32_t feet) { altitudeEffect_ = feet * tunables().altitudeAdjustment; }

std::int32_t CPlayOutcomeSim::resolvePlateAppearance(IGameSimulator* engine, std::string& pitchText,
                                                     IGameTeam* battingTeam, IGameTeam* fieldingTeam,
                                                     tyAtBatOrders& orders, std::int32_t batterSide,
                                                     std::int32_t sacBuntCode, std::int32_t /*unusedOne*/,
                                                     std::int32_t stealCode) {
    const tyManagerOrders& standing = gameOrders();

    // Teams and the last-play results.
    fieldingTeam_ = fieldingTeam;
    battingTeam_ = battingTeam;
    errorOnPlay_ = false;
    errorBases_ = 0;
    locationCode_.clear();
    battedBallType_.clear();
    fieldedBy_ = 0;
    hitDepth_ = 0;
    specialPlay_ = 0;
    std::int32_t result = 0;

    // The count already reached; the pitches already thrown stay in
    // pitchText until the sequence is joined to them.
    const bool incoming = !pitchText.empty();
    const std::int32_t count = incoming ? countCode(pitchText) : 0;

    // A pitcher at the plate.
    CPlayerState* batterRecord = battingTeam ? battingTeam->currentBatter() : nullptr;
    const bool pitcherBatting = batterRecord && batterRecord->getLong(psd_PrimaryPosition) == records::posP;

    // Draw the outcome, and the kind of hit for a hit.
    std::int32_t outcome = drawOutcome(count, orders, pitcherBatting);
    if (outcome == rollHit) outcome = orders.BuntForHit ? roll1B : drawHitType();
    outcome_ = outcome;

    // Counts with three balls are avoided while a runner goes or the
    // pitch out is on the pitch of the steal.
    bool noThreeBalls = orders.HitAndRun || (orders.PitchOut && standing.PitchOutOnPitch);

    // The pitches that lead to the outcome.
    if (!neutral_) {
        if (pitcherBatting && outcome != rollK && outcome != rollBB) noThreeBalls = true;
        std::string sequence = buildPitchSequence(outcome, orders, false, noThreeBalls, stealCode);
        if (incoming) {
            pitchText += sequence;
            pitchText = outcome == rollK ? trimToThirdStrike(pitchText) : trimExtraStrikes(pitchText);
            pitchText = outcome == rollBB ? trimToFourthBall(pitchText) : trimExtraBalls(pitchText);
        } else {
            pitchText = std::move(sequence);
        }
        if (sacBuntCode == kSacUnableToLayDown && !hasStrike(pitchText)) {
            pitchText += roll(1, 100) <= kFailedBuntFoulPercent ? 'F' : 'S';
        }

        // The count the ball in play is hit on.
        if (incoming) {
            std::int32_t pitches = 0;
            parsePitchCount(pitchText, true, balls_, strikes_, pitches);
        } else if (outcome != rollBB && isThreeAndNothing(pitchText)) {
            applyThreeNothingRule(pitchText, orders, noThreeBalls);
        }
    }

    // Play the ball. A ball in play needs the park.
    if (!park_ && outcome >= roll1B && outcome <= rollOutInPlay) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The plate appearance has no ball park");
    }
    switch (outcome) {
        case roll1B:
        case roll2B:
        case roll3B:
        case rollHr: resolveHit(outcome, result, orders, batterSide); break;
        case rollOutInPlay: resolveOutInPlay(result, orders, batterSide, engine); break;
        case rollK: result |= simResult_K; break;
        case rollBB: result |= simResult_BB; break;
        default: break;
    }

    // After an error that should have ended the inning, every runner on
    // base counts as having reached on an error.
    if (inningExtendedByError_ && engine) engine->markRunnersReachedOnError();
    return result;
}

void CPlayOutcomeSim::applyThreeNothingRule(std::string& pitchText, const tyAtBatOrders& orders,
                                            bool noThreeBalls) {
    bool keep = false;
    if (batter_.PlayerType != PlayerTypes::typPitcher) {
        CPlayerState* batter = battingTeam_ ? battingTeam_->currentBatter() : nullptr;
        if (batter) {
            const auto contact = static_cast<std::int32_t>(roundHalfEvenInt(batter->getDouble(psd_Contact_REAL)));
            const auto power = static_cast<std::int32_t>(roundHalfEvenInt(batter->getDouble(psd_Power_REAL)));
            keep = threeNothingSwingChance(contact, power) >= roll(1, 100);
        }
    }
    while (!keep && isThreeAndNothing(pitchText)) {
        pitchText = buildPitchSequence(outcome_, orders, false, noThreeBalls, 0);
    }
}

std::int32_t CPlayOutcomeSim::drawOutcome(std::int32_t count, const tyAtBatOrders& orders, bool pitcherBatting) {
    const tyManagerOrders& standing = gameOrders();
    OutcomeLotteries& lotteries = *outcomeLotteries_;
    CSimulator& lottery = *outcomeLottery_;
    lotteries.follow(tunables());
    // The count takes the key's low four bits.
    CORVANE_ASSERT(count >= 0 && count <= kCountCount, "count code " + std::to_string(count));
    const std::int32_t flags = count | static_cast<std::int32_t>(pitcherBatting) << 4 |
                               static_cast<std::int32_t>(orders.BuntForHit) << 5 |
                               static_cast<std::int32_t>(orders.HitAndRun) << 6 |
                               static_cast<std::int32_t>(orders.PitchAround) << 7 |
                               static_cast<std::int32_t>(standing.InfieldDepth == if_In) << 8 |
                               static_cast<std::int32_t>(standing.PitchOut && !standing.PitchOutOnPitch) << 9;
    const OutcomeLotteries::Key key{pitcher_.BB, pitcher_.K, pitcher_.Triples, pitcher_.Hits, pitcher_.Doubles,
                                    pitcher_.HR,  batter_.BB,  batter_.K,       batter_.Triples, batter_.Hits,
                                    batter_.Doubles, batter_.HR, flags};
    std::int16_t* slot = nullptr;
    if (const OutcomeLotteries::Kept* kept = lotteries.find(key, slot)) {
        weights_ = kept->extra;
        return CSimulator::drawLong(kept->laid, *random_);
    }
    const CountEffect& effect = kCountEffects[static_cast<std::size_t>(count)];
    buildOutcomeLottery(effect.factor, orders, effect.twoStrikes, effect.hittersCount, pitcherBatting, lottery);
    lotteries.keep(slot, key, weights_, lottery);
    return lottery.drawLong();
}

void CPlayOutcomeSim::buildOutcomeLottery(double countFactor, const tyAtBatOrders& orders, bool twoStrikes,
                                          bool hittersCount, bool pitcherBatting, CSimulator& lottery) {
    const EngineTunables& t = tunables();
    const tyManagerOrders& standing = gameOrders();

    // The rates of both lines, the hits within the season's limits.
    auto pair = [](std::int32_t pitcher, std::int32_t batter) {
        return RatePair{static_cast<float>(pitcher), static_cast<float>(batter)};
    };
    auto limited = [](std::int32_t v, std::int32_t upper) { return records::clampLong(v, 1, upper); };
    RatePair walks = pair(pitcher_.BB, batter_.BB);
    RatePair strikeouts = pair(pitcher_.K, batter_.K);
    RatePair triples = pair(pitcher_.Triples, batter_.Triples);
    RatePair singles = pair(limited(pitcher_.Hits, singleThrottle_), limited(batter_.Hits, singleThrottle_));
    RatePair doubles = pair(limited(pitcher_.Doubles, doubleThrottle_), limited(batter_.Doubles, doubleThrottle_));
    RatePair homeRuns = pair(limited(pitcher_.HR, hrThrottle_), limited(batter_.HR, hrThrottle_));

    // The batter's home runs above the season's share become singles.
    const float batterHits = singles.batter + doubles.batter + triples.batter + homeRuns.batter;
    const Fixed4 maxPct = Fixed4::fromRaw(hrThrottleMaxPctRaw_);
    const double rawShare = batterHits > 0 ? homeRuns.batter / batterHits : 0;
    // A share clearly below the cap cannot round above it: skip the rounding.
    if (homeRuns.batter > 0 && batterHits > 0 && rawShare > maxPct.toReal() - kShareRoundingMargin) {
        const Fixed4 share = Fixed4::fromReal(rawShare);
        if (share > maxPct) {
            const double capped = maxPct.toReal() * batterHits;
            const double surplus = roundHalfEven(homeRuns.batter - capped);
            homeRuns.batter = static_cast<float>(capped);
            singles.batter += static_cast<float>(surplus);
        }
    }

    // A pitcher at the plate and the count scale the batter's hits; the count also his walks and strikeouts.
    auto scaleBatterHits = [&](double f) {
        singles.batter = static_cast<float>(singles.batter * f);
        doubles.batter = static_cast<float>(doubles.batter * f);
        triples.batter = static_cast<float>(triples.batter * f);
        homeRuns.batter = static_cast<float>(homeRuns.batter * f);
    };
    if (pitcherBatting) scaleBatterHits(kPitcherBattingFactor);
    if (countFactor != 1) scaleBatterHits(countFactor);
    if (hittersCount) walks.batter = static_cast<float>(walks.batter * kCountFlagFactor);
    if (twoStrikes) strikeouts.batter = static_cast<float>(strikeouts.batter * kCountFlagFactor);

    // A bunt for a hit is a single or nothing.
    if (orders.BuntForHit) {
        doubles = triples = homeRuns = RatePair{};
        if (standing.InfieldDepth == if_In) {
            singles.pitcher = static_cast<float>(singles.pitcher * kBuntInfieldInFactor);
            singles.batter = static_cast<float>(singles.batter * kBuntInfieldInFactor);
        }
    }

    // The weights of walk, strikeout, each hit and the out.
    const double wp = t.pitcherAvgWeight;
    const double wb = t.batterAvgWeight;
    OutcomeWeights& w = weights_;
    w.averaging = wp + wb;
    auto averaged = [&](const RatePair& r) { return (wp * r.pitcher + wb * r.batter) / w.averaging * kWeightScale; };
    w.walk = (2.0 * walks.pitcher + walks.batter) / 3 * t.adjustBB.toReal() * t.mult_bb.toReal() * kWeightScale;
    w.strikeout =
        (3.0 * strikeouts.pitcher + strikeouts.batter) / 4 * t.adjustK.toReal() * t.mult_k.toReal() * kWeightScale;
    if (orders.HitAndRun) {
        w.walk *= kHitAndRunWalks;
        w.strikeout *= kHitAndRunStrikeouts;
    }
    w.single = averaged(singles);
    w.dbl = averaged(doubles);
    w.triple = averaged(triples);
    w.homeRun = averaged(homeRuns);
    const double hitIntoOut = realPlayers_ ? t.adjustHitIntoOutReal : t.adjustHitIntoOut;
    w.out = t.mult_out.toReal() *
            (kWeightTotal - (w.walk + w.strikeout + w.single + w.dbl + w.triple + w.homeRun)) * hitIntoOut;
    w.hit = w.single + w.dbl + w.triple + w.homeRun;
    if (orders.HitAndRun) w.hit *= kHitAndRunHits;

    // Working around the batter; a pitch out gives up balls.
    if (orders.PitchAround) {
        w.walk *= t.pitchAroundAdjustBB.toReal();
        w.strikeout *= t.pitchAroundAdjustK.toReal();
        w.out *= t.pitchAroundAdjustHitIntoOut.toReal();
    }
    if (standing.PitchOut && !standing.PitchOutOnPitch) w.walk *= kPitchOutWalks;

    // The lottery the outcome is drawn from.
    lottery.setMode(CSimulator::kWeightedItems);
    lottery.resetWeightedItems({{w.hit, rollHit}, {w.out, rollOutInPlay}, {w.strikeout, rollK}, {w.walk, rollBB}});
}

std::int32_t CPlayOutcomeSim::drawHitType() {
    const EngineTunables& t = tunables();
    const CRatedPlayer& b = batter_;
    // A line without hits only hits singles.
    if (b.Hits + b.Doubles + b.Triples + b.HR <= 0) return roll1B;

    HitKindLotteries& kinds = hitKindLotteries();
    kinds.follow(t, singleThrottle_, doubleThrottle_, hrThrottle_);
    const HitKindLotteries::Key key{b.Hits, b.Doubles, b.Triples, b.HR};
    std::int16_t* slot = nullptr;
    if (const HitKindLotteries::Kept* kept = kinds.find(key, slot)) return CSimulator::drawLong(kept->laid, *random_);

    // The kinds by the batter's line and the era.
    auto scaled = [](std::int32_t count, Fixed4 adjust, Fixed4 mult) {
        return timesFixed(Fixed4::fromRaw(static_cast<std::int64_t>(count) * adjust.raw()), mult);
    };
    const std::int32_t singles =
        records::clampLong(wholeOf(scaled(b.Hits, t.adjustSingles, t.mult_singles)), 1, singleThrottle_);
    const std::int32_t doubles =
        records::clampLong(wholeOf(scaled(b.Doubles, t.adjustDoubles, t.mult_doubles)), 1, doubleThrottle_);
    const double triples = scaled(b.Triples, t.adjustTriples, t.mult_triples).toReal();
    std::int32_t homeRuns = records::clampLong(wholeOf(scaled(b.HR, t.adjustHR, t.mult_hr)), 1, hrThrottle_);

    // Home runs are at most a quarter of the hits.
    const double others = singles + doubles + triples;
    while (homeRuns > 0 && homeRuns / (homeRuns + others) > kMaxHomeRunShare) --homeRuns;

    // Draw the kind; the lottery is kept for the next batter with this line.
    CSimulator& lottery = *hitKindLottery_;
    lottery.resetWeightedItems({{static_cast<double>(homeRuns), rollHr},
                                {static_cast<double>(singles), roll1B},
                                {static_cast<double>(doubles), roll2B},
                                {triples, roll3B}});
    kinds.keep(slot, key, {}, lottery);
    return lottery.drawLong();
}

void CPlayOutcomeSim::handleTwoOutError(IGameSimulator& engine) {
    tyGameState state;
    engine.getGameState(state);
    if (state.lOuts == 2) {
        engine.markRunnersReachedOnError();
        inningExtendedByError_ = true;
    }
}

void CPlayOutcomeSim::notifyLivePage(bool hit, std::int32_t hitType, const std::string& location,
                                     const std::string& resultCode, std::int32_t distance) {
    if (!hostIsLivePage_ || !host_) return;
    host_->Pitch("", "", balls_, strikes_, true, 0, 0, "");
    host_->setHitOrOutLocation(hit, hitType, location, resultCode, distance);
}

}  // namespace corvane::sim
