/*
 * Moves players on by one year, changing outcome ratings, stamina, physical ratings and potential.
 * ageAllPlayers loads the range tables, then loads, ages and saves one player at a time. agePlayer
 * takes a snapshot of the stored row before it raises the age, and the steps below it compare that
 * snapshot with the raised working age. Historical players follow yearly factors blended with
 * their real season, while fictional ones follow peak, decline and cliff ages with dice. The steps
 * share one random source and the rolls cached in rows_, so the order of the steps affects the
 * results.
 */
#include "players/player_ager.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "players/ager_math.h"
#include "players/real_season.h"
#include "records/player.h"
#include "records/player_io.h"
#include "records/record_types.h"
#include "sim/model/engine_tunables.h"

namespace corvane::players {

namespace {

using corvane::Variant;
using corvane::core::CXMLRangeTable;
using corvane::records::CPlayer;
using corvane::sim::Fixed4;
using detail::fixedOf;
using detail::wholeOf;
namespace rec = corvane::records;

// Before these working ages a non-pitcher, a pitcher and a hard-throwing
// pitcher keep their potential on the real-career path.
constexpr std::int32_t kSeedDecayAfterBatter = 28;
constexpr std::int32_t kSeedDecayAfterPitcher = 31;
constexpr std::int32_t kSeedDecayAfterHardThrower = 32;
// Compared with the stored velocity rating; exactly 80 already counts as hard-throwing.
constexpr std::int32_t kHardThrowerVelocity = 80;

// The fictional model's age curve and phase adjustments (ranges of draws).
constexpr std::int32_t kCurveLow = 3;
constexpr std::int32_t kCurveHigh = 5;
constexpr std::int32_t kYoungAge = 22;
// Young minor leaguers get this bonus in place of the phase adjustment, not on top of it.
constexpr std::int32_t kYoungBonusLow = 5;
constexpr std::int32_t kYoungBonusHigh = 35;
constexpr std::pair<std::int32_t, std::int32_t> kPastDeclinePenalty{25, 50};
constexpr std::pair<std::int32_t, std::int32_t> kEarlyOffPenalty{15, 30};
constexpr std::pair<std::int32_t, std::int32_t> kOptimalEarlyBonus{25, 50};
// A non-pitcher gains at most this share of his triples in one step; his
// home runs move by at most kMaxHomeRunStep.
constexpr double kTriplesGainShare = 0.25;
constexpr std::int32_t kMaxHomeRunStep = 10;
// Home runs over the season's ceiling turn into this many singles each.
constexpr double kSinglesPerExcessHomeRun = 0.65;
// Pitch stamina grows up to this working age and shrinks after it.
constexpr std::int32_t kPitchesGrowUpTo = 28;

// Upper end of the clamp in agePotential; the lower end is 1.
constexpr std::int32_t kMaxPotential = 100;
constexpr const char* kMaxYearKey = "MaxYearInLahman";

// The table below is indexed directly by the stat code, so its rows must stay in the order of
// ageStats.
struct StatInfo {
    const char* column;     // prefix of the aging-roll columns
    const char* dice;       // size of a fictional change
    const char* influence;  // attribute of the influence range tables
};
// By ageStats 1 to 6 (slot 0 unused).
constexpr StatInfo kStats[] = {
    {"", "", ""},
    {"1B", "3d3+3", "age1B"},
    {"2B", "1d3+3", "age2B"},
    {"3B", "1d4", "age3B"},
    {"HR", "1d5", "ageHR"},
    {"BB", "3d3+2", "ageBB"},
    {"K", "2d3+3", "ageK"},
};

// Both ends can be drawn. Adding, dropping or moving a call shifts the numbers that later steps
// get from the shared source, so a seeded run would turn out differently.
std::int32_t randomInt(std::int32_t low, std::int32_t high) { return core::randomSource().randomInt(low, high); }

// Hits holds the singles alone here: capHomeRunShare adds doubles, triples and home runs to it to
// get the total.
std::int32_t splitValue(const CPlayer& p, std::int32_t stat, int index) {
    switch (stat) {
        case age1B: return p.Hits(index);
        case age2B: return p.Doubles(index);
        case age3B: return p.Triples(index);
        case agehR: return p.HR(index);
        case ageBB: return p.BB(index);
        case ageK: return p.K(index);
        default: break;
    }
    throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No outcome rating for stat " + std::to_string(stat));
}

void setSplitValue(CPlayer& p, std::int32_t stat, int index, std::int32_t v) {
    switch (stat) {
        case age1B: p.setHits(index, v); return;
        case age2B: p.setDoubles(index, v); return;
        case age3B: p.setTriples(index, v); return;
        case agehR: p.setHR(index, v); return;
        case ageBB: p.setBB(index, v); return;
        case ageK: p.setK(index, v); return;
        default: break;
    }
    throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No outcome rating for stat " + std::to_string(stat));
}

bool isPitcher(const CPlayer& p) { return p.PrimaryPos() == rec::posP; }
// The split line an ageing step of split 1 or 2 works on.
int splitIndex(const CPlayer& p, std::int32_t split) { return isPitcher(p) ? split + 2 : split; }

// Any other code falls through to durability, so the caller must check the range and deal with
// potential beforehand.
std::int32_t physicalValue(const CPlayer& p, std::int32_t which) {
    switch (which) {
        case age_SPEED: return p.Speed();
        case age_RANGE: return p.Range();
        case age_HANDS: return p.Hands();
        case age_ARM: return p.Arm();
        default: return p.Durability();
    }
}

void setPhysicalValue(CPlayer& p, std::int32_t which, std::int32_t v) {
    switch (which) {
        case age_SPEED: p.setSpeed(v); return;
        case age_RANGE: p.setRange(v); return;
        case age_HANDS: p.setHands(v); return;
        case age_ARM: p.setArm(v); return;
        default: p.setDurability(v); return;
    }
}

// Wear of the physical ratings: from each band's first working age a draw of
// 1..100 at most `chance` (or a working age from `alwaysFrom`) takes off a
// number from each rating's range (speed, range, hands, arm, durability).
struct WearBand {
    std::int32_t fromAge;
    // Percent chance of a loss below alwaysFrom; at 100 no draw is made.
    std::int32_t chance;
    std::int32_t alwaysFrom;
    // Indexed by ageSubjStats, whose codes 0 to 4 are the physical ratings; the pairs must keep
    // that order.
    std::pair<std::int32_t, std::int32_t> loss[age_DURABILITY + 1];
};
constexpr WearBand kWearBands[] = {
    {37, 100, 37, {{4, 8}, {2, 4}, {0, 3}, {2, 4}, {1, 5}}},
    {33, 75, 35, {{2, 4}, {1, 3}, {0, 2}, {1, 3}, {1, 4}}},
    {28, 50, 31, {{1, 3}, {0, 3}, {0, 2}, {1, 3}, {1, 2}}},
};

// The drift of a historical player's potential by working age: draws up to
// riseTo add the rise dice, draws from fallFrom add the fall dice.
struct PotentialBand {
    // Inclusive. The bands must rise by this age, since the first one that reaches the player's
    // age is used.
    std::int32_t toAge;
    // Draws start at 1, so with 0 the empty rise dice are not rolled.
    std::int32_t riseTo;  // 0: no rise
    const char* rise;
    std::int32_t fallFrom;
    const char* fall;
};
constexpr PotentialBand kRealPotential[] = {
    {20, 25, "2d3+3", 76, "-2d3+3"}, {23, 20, "2d6+5", 81, "-2d6+5"}, {26, 10, "2d6+5", 91, "-2d6+5"},
    {29, 5, "2d3+3", 96, "-2d3+3"},  {31, 0, "", 41, "-2d3+3"},       {35, 0, "", 21, "-2d3+4"},
    {1000, 0, "", 21, "-2d4+5"},
};
// A fictional player's potential before and after his peak.
constexpr std::int32_t kEarlyRiseTo = 25;
// Draws of 26 to 75 leave the potential as it is, so half of the young players keep theirs in a
// given year.
constexpr std::int32_t kEarlyFallFrom = 76;
constexpr const char* kEarlyRise = "2d3+3";
constexpr const char* kEarlyFall = "-2d3+3";
// Draws of 1 to 20 spare him; the other 80 in 100 roll the fall dice.
constexpr std::int32_t kLateFallFrom = 21;
constexpr const char* kLateFall = "-2d3+2";

// A range-table attribute as a number: no covering node, a missing or empty
// attribute all read as 0.
double attributeNumber(const CXMLRangeTable* table, double key, const char* attr) {
    // Without loaded tables the number is 0. For an influence this means a change of size 0, for a
    // rolled age an age of 0.
    if (!table) return 0;
    const Variant v = table->LookupAttribute(key, attr, core::xmlDouble);
    if (v.isEmpty() || v.isNull()) return 0;
    if (v.type() == corvane::VarType::Text && v.toText().empty()) return 0;
    return v.toDouble();
}

// Returns the shared Player recordset placed on this player. A later seek moves the same cursor,
// so callers should take the fields they need before anything else can seek.
dao::Recordset& seekStoredPlayer(std::int32_t id) {
    const auto rs = core::persistentRecordset(core::kRsPlayer);
    if (!rs) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    rs->Seek("=", Variant(id));
    if (rs->NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return *rs;
}

double numberOrZero(const Variant& v) { return v.isNull() || v.isEmpty() ? 0 : v.toDouble(); }

core::ParsedDice diceOf(const Variant& v) {
    // Null, empty and blank text give default dice instead of going to the parser.
    if (v.isNull() || v.isEmpty()) return {};
    const std::string text = v.toText();
    return text.empty() ? core::ParsedDice{} : core::parseDice(text);
}

}  // namespace

// Values as last saved. The age here is one behind the working age while agePlayer runs, and the
// model uses both.
struct CPlayerAger::Stored {
    std::int32_t age = 0;
    std::int32_t peakAge = 0;
    std::int32_t declineAge = 0;
    std::int32_t cliffAge = 0;
    std::int32_t velocity = 0;
    std::int32_t playLevel = 0;
};

// Held as one object, so a reload replaces all six tables together.
struct CPlayerAger::RangeTables {
    CXMLRangeTable influence;
    CXMLRangeTable influencePitcher;
    CXMLRangeTable peakAge;
    CXMLRangeTable declineAge;
    CXMLRangeTable cliffAge;
    CXMLRangeTable optimalLevel;
};

// Without the hook for the historical database the pointer is null, and getRealSeasonRating then
// returns 0.
CPlayerAger::CPlayerAger()
    : CPlayerAger(sim::simModel().historicalDatabase ? sim::simModel().historicalDatabase() : nullptr) {}

CPlayerAger::CPlayerAger(std::shared_ptr<dao::Database> historical)
    : historical_(std::move(historical)), pitchDice_(std::make_unique<core::CSimulator>()) {
    pitchDice_->setMode(core::CSimulator::kEqualDice);
}

// Defined here, where RangeTables is complete, because the smart pointer that owns it must be able
// to delete it.
CPlayerAger::~CPlayerAger() = default;

void CPlayerAger::ageAllPlayers(std::int32_t ageIncrement, bool skipScrubs, std::int32_t playerID) {
    loadAgingRangeTables();
    // The ids alone: each player is read and written through his own seek.
    std::string sql = "SELECT PlayerID FROM Player WHERE (Retired = False) ";
    if (skipScrubs) sql += "AND (SpareField2 = 0) ";
    std::vector<Variant> params;
    if (playerID != 0) {
        // The id is bound as a parameter rather than written into the text; 0 selects all players
        // that the other conditions admit.
        sql += " AND PlayerID = ?";
        params.emplace_back(playerID);
    }
    const auto players = core::openAssocRecordset(sql, dao::dbOpenDynaset, 0, params);
    // Closes the list on the way out even when loading, ageing or saving a player throws.
    struct Closer {
        dao::Recordset& rs;
        ~Closer() { rs.Close(); }
    } closer{*players};
    for (; !players->IsEOF(); players->MoveNext()) {
        const std::int32_t id = (*players)["PlayerID"].toLong();
        CPlayer p = records::loadPlayer(id, true);
        bool skipSplits = false;
        agePlayer(p, skipSplits);
        // With increment 0 the ratings still age a full year and only the birthday is taken back:
        // a player of 25 is aged as 26 and saved as 25.
        if (ageIncrement == 0) p.setAge(p.Age() - 1);
        records::savePlayerRatings(p, id, skipSplits);
    }
}

bool CPlayerAger::agePlayer(CPlayer& p, bool& skipSplits) {
    // Must come before the age is raised and the ratings change, so that all steps judge him by
    // the same starting point.
    const Stored stored = readStored(p.PlayerID());
    if (!agingRollsLoaded_) loadAgingRolls();
    p.setAge(p.Age() + 1);
    skipSplits = false;

    if (p.IsRealPlayer()) {
        for (std::int32_t stat = age1B; stat <= ageK; ++stat) {
            // Six stats by two splits make twelve calls. Each may lower the potential, so a later
            // stat can meet a lower one than the first did.
            for (std::int32_t split = 1; split <= 2; ++split) ageRealRatingWith(p, stat, split, stored);
        }
        if (isPitcher(p)) ageStamina(p);
    } else {
        const std::int32_t phase =
            phaseCode(p.LastSeasonLevel(), stored.age, p.Age(), stored.peakAge, stored.declineAge);
        // From the peak to the decline age a player holds his level.
        if (stored.age < stored.peakAge || stored.age > stored.declineAge) {
            // The order of the codes matters: singles, doubles and triples are aged before home
            // runs, so the home run ceiling is checked against this year's hits.
            for (std::int32_t stat = age1B; stat <= ageK; ++stat) {
                for (std::int32_t split = 1; split <= 2; ++split) {
                    ageRatingWith(p, stat, p.ImprovementSeed(), split, phase, stored);
                }
            }
            // Inside the condition, so from peak to decline a fictional pitcher's stamina holds as
            // well; a historical pitcher's changes each year.
            if (isPitcher(p)) ageStamina(p);
        }
    }

    // Comes after the outcome ratings, so those were drawn with last year's potential and
    // durability, apart from the wasting on the real-career path.
    for (std::int32_t which : {age_POTENTIAL, age_ARM, age_HANDS, age_RANGE, age_SPEED, age_DURABILITY}) {
        if (which == age_POTENTIAL) {
            // Called directly to pass on the snapshot; ageSubjectiveRating would read the row
            // again.
            agePotential(p, stored);
        } else {
            ageSubjectiveRating(p, which);
        }
    }
    return true;
}

CPlayerAger::Stored CPlayerAger::readStored(std::int32_t playerID) const {
    dao::Recordset& row = seekStoredPlayer(playerID);
    Stored s;
    s.age = row["Age"].toLong();
    s.peakAge = row["PeakAge"].toLong();
    s.declineAge = row["DeclineAge"].toLong();
    s.cliffAge = row["CliffAge"].toLong();
    s.velocity = row["VelocityRating"].toLong();
    s.playLevel = row["PlayLevel"].toLong();
    return s;
}

// The level is looked up by years to the peak at the stored age, but the phase is judged at the
// working age. With a peak of 26, a stored age of 25 and a level off the optimum, the working age
// 26 is no longer early, so the phase is neutral. The optimal level is tested first, so a player
// at it escapes the decline penalty.
std::int32_t CPlayerAger::phaseCode(std::int32_t lastSeasonLevel, std::int32_t storedAge, std::int32_t workingAge,
                                    std::int32_t peakAge, std::int32_t declineAge) {
    const std::int32_t optimal = lookupOptimalLevel(peakAge - storedAge);
    if (lastSeasonLevel == optimal) return workingAge < peakAge ? phaseOptimalEarly : phaseOptimalLate;
    if (workingAge > declineAge) return phasePastDecline;
    if (workingAge < peakAge) return phaseEarlyOff;
    return phaseNeutral;
}

// Entry for a single step: loads the rolls if needed and reads the stored row again on each call.
void CPlayerAger::ageRealRating(CPlayer& p, std::int32_t stat, std::int32_t split) {
    if (!agingRollsLoaded_) loadAgingRolls();
    ageRealRatingWith(p, stat, split, readStored(p.PlayerID()));
}

void CPlayerAger::ageRealRatingWith(CPlayer& p, std::int32_t stat, std::int32_t split, const Stored& stored) {
    // The factors are kept by stat, the lines by split.
    CORVANE_ASSERT(stat >= age1B && stat <= ageK && (split == 1 || split == 2),
                   "stat " + std::to_string(stat) + ", split " + std::to_string(split));
    const bool pitcher = isPitcher(p);
    // Past his prime a player's potential wastes with his durability, at
    // every step of the run.
    const std::int32_t threshold = !pitcher                                 ? kSeedDecayAfterBatter
                                   : stored.velocity >= kHardThrowerVelocity ? kSeedDecayAfterHardThrower
                                                                             : kSeedDecayAfterPitcher;
    // The working age must exceed the threshold, so a batter's potential starts to waste at 29.
    // Durability acts as a percentage: potential 60 with durability 90 becomes 54, and the next
    // call starts from 54. This runs before the factor is looked at, so a neutral factor does not
    // prevent it.
    if (p.Age() > threshold && p.ImprovementSeed() > 1) {
        p.setImprovementSeed(std::max(1, whole(p.ImprovementSeed() * p.Durability() / 100.0)));
    }
    // Whether this year's factor applies.
    Fixed4 factor = agingRow(p.Age()).factor[stat];
    const Fixed4 one = fixedOf(1);
    // Leaves before the draw, so a neutral year uses up no random number.
    if (factor == one) return;
    const std::int32_t draw = randomInt(1, 100);
    // Potential is the percent chance of the good outcome. At 70, draws of 1 to 70 escape a
    // decline or take a gain, and 71 to 100 do the reverse. Both tests need the factor before it
    // is mirrored, while above 1 still means better.
    if (factor < one && draw <= p.ImprovementSeed()) return;
    if (factor > one && draw > p.ImprovementSeed()) return;
    // The factors describe a batter getting better above 1; where fewer
    // events are better the factor is mirrored.
    if (pitcher ? stat != ageK : stat == ageK) factor = fixedOf(2) - factor;
    // The new rating; a real player's own season weighs twice.
    const std::int32_t real = getRealSeasonRating(p.PlayerID(), stat, p.PrimaryPos());
    const int index = splitIndex(p, split);
    // The product is exact to four decimals and a half goes to the even number: 50 times 0.93 is
    // 46.5 and becomes 46.
    std::int32_t rating = wholeOf(fixedOf(splitValue(p, stat, index)) * factor);
    // 0 means that no real season was found, and the aged rating stands alone. Otherwise a real 60
    // and an aged 48 give 168 / 3 = 56.
    if (real != 0) rating = whole((2.0 * real + rating) / 3);
    setSplitValue(p, stat, index, std::max(1, rating));
}

// For stamina the chance, split and phase are ignored. Other stats need the range tables loaded
// beforehand, or the influence reads 0 and the rating does not move.
void CPlayerAger::ageRating(CPlayer& p, std::int32_t stat, std::int32_t chance, std::int32_t split,
                            std::int32_t phase) {
    if (stat == agePitches) {
        if (!agingRollsLoaded_) loadAgingRolls();
        ageStamina(p);
        return;
    }
    ageRatingWith(p, stat, chance, split, phase, readStored(p.PlayerID()));
}

void CPlayerAger::ageRatingWith(CPlayer& p, std::int32_t stat, std::int32_t chance, std::int32_t split,
                                std::int32_t phase, const Stored& s) {
    if (stat < age1B || stat > ageK) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No outcome rating for stat " + std::to_string(stat));
    }
    CORVANE_ASSERT(split == 1 || split == 2, "split " + std::to_string(split));
    const bool pitcher = isPitcher(p);
    // The age curve: better chances the further before the peak,
    // worse the further past it, none past the cliff.
    std::int32_t c = chance;
    // One draw is multiplied by the distance: at 23 with a peak of 27 the chance rises by 12 to
    // 20.
    if (s.age < s.peakAge) {
        c += randomInt(kCurveLow, kCurveHigh) * (s.peakAge - s.age);
    } else if (s.age > s.cliffAge) {
        c = 0;
    } else if (s.age > s.peakAge && s.age < s.cliffAge) {
        // At 30 with a peak of 27 this takes off 9 to 15. The chance may fall below 0, which just
        // rules out an improvement.
        c -= randomInt(kCurveLow, kCurveHigh) * (s.age - s.peakAge);
    }
    // Young players in the minors grow whatever their level.
    if (s.age <= kYoungAge && s.playLevel < rec::levelMajors) {
        c += randomInt(kYoungBonusLow, kYoungBonusHigh);
    } else if (phase == phasePastDecline) {
        c -= randomInt(kPastDeclinePenalty.first, kPastDeclinePenalty.second);
    } else if (phase == phaseEarlyOff) {
        c -= randomInt(kEarlyOffPenalty.first, kEarlyOffPenalty.second);
    } else if (phase == phaseOptimalEarly) {
        c += randomInt(kOptimalEarlyBonus.first, kOptimalEarlyBonus.second);
    }
    // A batter improves by striking out less; a pitcher's lines
    // are what batters do against him.
    const bool improves = randomInt(1, 100) < c;
    std::int32_t direction = improves ? 1 : -1;
    // The two reversals cancel out for a pitcher's strikeouts: an improving pitcher gets more of
    // them and gives up less of the other five, while an improving batter only strikes out less.
    if (stat == ageK) direction = -direction;
    if (pitcher) direction = -direction;
    // The size of the change: dice times the influence of his age.
    const std::int32_t dice = core::rollDice(kStats[stat].dice);
    const CXMLRangeTable* influence =
        ranges_ ? (pitcher ? &ranges_->influencePitcher : &ranges_->influence) : nullptr;
    // Keyed by the working age, unlike the curve above, which uses the stored one. A missing entry
    // gives 0 and so no change.
    const double size = attributeNumber(influence, p.Age(), kStats[stat].influence);
    // An influence of 1.2, dice of 8 and a decline give -9.6, so the rating loses 10.
    std::int32_t change = whole(size * direction * dice);
    // Limits of a non-pitcher.
    const int index = splitIndex(p, split);
    if (!pitcher && stat == age3B) {
        // Limits gains only. With 12 triples the most is 3; with 1 it is 0.25, which rounds to no
        // gain.
        const double most = kTriplesGainShare * p.Triples(index);
        if (change > most) change = whole(most);
    }
    if (!pitcher && stat == agehR) change = std::clamp(change, -kMaxHomeRunStep, kMaxHomeRunStep);
    // The change is made; home runs stay within their share of the hits.
    setSplitValue(p, stat, index, splitValue(p, stat, index) + change);
    // Applies to pitchers too, and also when the change was 0.
    if (stat == agehR) capHomeRunShare(p, index);
}

// Turns home runs above the ceiling partly into singles. With 40 home runs among 200 hits and a
// ceiling of 0.1, 20 are allowed; the excess of 20 becomes 13 singles, and the other 7 hits are
// lost.
void CPlayerAger::capHomeRunShare(CPlayer& p, int index) {
    const std::int32_t hr = p.HR(index);
    const std::int32_t total = p.Hits(index) + p.Doubles(index) + p.Triples(index) + hr;
    // Without home runs or hits the share stays 0, which also avoids dividing by zero.
    const Fixed4 share = hr >= 1 && total >= 1 ? Fixed4::fromReal(static_cast<double>(hr) / total) : Fixed4();
    const Fixed4 ceiling = sim::getHRThrottleMaxPct();
    if (share <= ceiling) return;
    const Fixed4 allowed = fixedOf(total) * ceiling;
    const std::int32_t excess = wholeOf(fixedOf(hr) - allowed);
    p.setHR(index, wholeOf(allowed));
    p.setHits(index, wholeOf(fixedOf(p.Hits(index)) + Fixed4::fromReal(kSinglesPerExcessHomeRun) * fixedOf(excess)));
}

// Needs the rolls loaded; agePlayer and ageRating see to that before they call it.
void CPlayerAger::ageStamina(CPlayer& p) {
    const core::ParsedDice& d = agingRow(p.Age()).pitches;
    // The text's minimum and maximum are not applied: the pool has no limits.
    pitchDice_->setNumDice(d.count);
    pitchDice_->setDieSides(d.sides);
    pitchDice_->setBonus(d.bonus);
    const std::int32_t drawn = pitchDice_->drawLong();
    // The working age decides: 28 still grows, 29 already shrinks.
    const std::int32_t direction = p.Age() <= kPitchesGrowUpTo ? 1 : -1;
    // Only the lower end is held here; growth has no ceiling in this step.
    p.setPitches(std::max(kMinPitches, p.Pitches() + direction * drawn));
}

void CPlayerAger::ageSubjectiveRating(CPlayer& p, std::int32_t which) {
    if (which == age_POTENTIAL) {
        // The snapshot matters only to the fictional model, so for a real player an empty one
        // saves the seek.
        agePotential(p, p.IsRealPlayer() ? Stored{} : readStored(p.PlayerID()));
        return;
    }
    if (which < age_SPEED || which > age_DURABILITY) {
        throw corvane::Error(corvane::err::kSubscriptOutOfRange, "No subjective rating " + std::to_string(which));
    }
    const std::int32_t age = p.Age();
    // The bands run from oldest to youngest, so the first one he has reached is his. Below 28 none
    // fits and the rating stays.
    for (const WearBand& band : kWearBands) {
        if (age < band.fromAge) continue;
        bool declines = true;
        if (band.chance < 100) {
            const std::int32_t r = randomInt(1, 100);
            // At 34 a draw of 76 or more spares the rating; at 35 it falls whatever the draw,
            // though the draw is still made. Each rating draws for itself, so one may fall while
            // another holds.
            declines = r <= band.chance || age >= band.alwaysFrom;
        }
        if (declines) {
            const auto [low, high] = band.loss[which];
            // A speed of 50 at 37 or older drops to between 42 and 46. Ranges that start at 0 may
            // take off nothing, and the floor is 1.
            setPhysicalValue(p, which, std::max(1, physicalValue(p, which) - randomInt(low, high)));
        }
        // Stops after one band; going on would wear a player of 38 by the younger bands as well.
        return;
    }
}

// Compares the working age with the stored peak and cliff ages. For a fictional player the cliff
// is tested first, and exactly at the peak nothing is drawn and the potential is only clamped.
void CPlayerAger::agePotential(CPlayer& p, const Stored& s) {
    const std::int32_t age = p.Age();
    std::int32_t seed = p.ImprovementSeed();
    if (p.IsRealPlayer()) {
        for (const PotentialBand& band : kRealPotential) {
            if (age > band.toAge) continue;
            const std::int32_t r = randomInt(1, 100);
            // At 25 the third band applies: draws of 1 to 10 rise, 91 to 100 fall, and the 80
            // between change nothing.
            if (r <= band.riseTo) {
                seed += core::rollDice(band.rise);
            } else if (r >= band.fallFrom) {
                seed += core::rollDice(band.fall);
            }
            break;
        }
    } else if (age > s.cliffAge) {
        // Whatever was left is dropped at once to the lowest potential.
        seed = 1;
    } else if (age < s.peakAge) {
        const std::int32_t r = randomInt(1, 100);
        if (r <= kEarlyRiseTo) {
            seed += core::rollDice(kEarlyRise);
        } else if (r >= kEarlyFallFrom) {
            seed += core::rollDice(kEarlyFall);
        }
    } else if (age > s.peakAge) {
        if (randomInt(1, 100) >= kLateFallFrom) seed += core::rollDice(kLateFall);
    }
    p.setImprovementSeed(std::clamp(seed, 1, kMaxPotential));
}

// Fills the same rows from two tables: dice from agingRolls, factors from agingRolls2. Later calls
// of agePlayer reuse them.
void CPlayerAger::loadAgingRolls() {
    const auto& ref = core::session().tablesDb;
    if (!ref) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The reference database tables.dat is not open");
    // Rows fill the ages from 17 on; the last source row stands for every
    // age above kLastSourceAge.
    auto fill = [this](dao::Recordset& rs, const char* table, auto&& readRow) {
        // Rows are matched to ages by position, not by their Age column, so each table must start
        // at kFirstAge and have no gaps.
        for (std::int32_t age = kFirstAge; age <= kLastAge; ++age) {
            if (rs.IsEOF()) {
                throw dao::Error(dao::errnum::kNoCurrentRecord, std::string("The table ") + table +
                                                                    " has no row for the age " + std::to_string(age));
            }
            readRow(rows_[age - kFirstAge], rs);
            // From kLastSourceAge on the cursor stays put, so the remaining ages copy that row
            // instead of running into the end.
            if (age < kLastSourceAge) rs.MoveNext();
        }
        rs.Close();
    };
    auto rolls = ref->OpenRecordset("SELECT * FROM agingRolls ORDER BY Age ASC", dao::dbOpenSnapshot, dao::dbForwardOnly);
    fill(*rolls, "agingRolls", [](AgingRollRow& row, dao::Recordset& rs) {
        for (std::int32_t stat = age1B; stat <= ageK; ++stat) {
            const std::string prefix = kStats[stat].column;
            row.roll[stat] = diceOf(rs.get(prefix + "Roll"));
            row.adjust[stat] = diceOf(rs.get(prefix + "Adj"));
        }
        row.pitches = diceOf(rs.get("PitchesRoll"));
    });
    auto factors =
        ref->OpenRecordset("SELECT * FROM agingRolls2 ORDER BY Age ASC", dao::dbOpenSnapshot, dao::dbForwardOnly);
    fill(*factors, "agingRolls2", [](AgingRollRow& row, dao::Recordset& rs) {
        for (std::int32_t stat = age1B; stat <= ageK; ++stat) {
            const std::string column = std::string(kStats[stat].column) + "Roll";
            const Variant v = rs.get(column);
            // Unlike blank dice, a blank factor is an error: read as 0 it would push ratings down
            // to the floor of 1 instead of leaving them alone.
            if (v.isNull() || v.isEmpty()) {
                throw corvane::Error(corvane::err::kInvalidUseOfNull,
                                     "Invalid use of Null: agingRolls2." + column + " at age " + rs.get("Age").toText());
            }
            row.factor[stat] = Fixed4::fromReal(v.toDouble());
        }
    });
    // Set last, so a load that threw part way is repeated at the next call.
    agingRollsLoaded_ = true;
}

// The new set is built completely before it replaces the old one, so if a table fails to load the
// previous set stays in use.
void CPlayerAger::loadAgingRangeTables() {
    auto tables = std::make_unique<RangeTables>();
    tables->influence.init("INFLUENCE_AGINGMODEL");
    tables->influencePitcher.init("INFLUENCE_AGINGMODEL_PITCHER");
    tables->peakAge.init("PEAK_AGE");
    tables->declineAge.init("DECLINE_AGE");
    tables->cliffAge.init("CLIFF_AGE");
    tables->optimalLevel.init("OPTIMAL_LEVEL");
    ranges_ = std::move(tables);
}

const AgingRollRow& CPlayerAger::agingRow(std::int32_t workingAge) const {
    // Rows not yet read are all zero: no change, and no pitches, at any age.
    CORVANE_ASSERT(agingRollsLoaded_, "the ageing rolls read before they were loaded");
    // Ages outside the range use the nearest end: a player older than kLastAge is aged by the row
    // of kLastAge.
    return rows_[std::clamp(workingAge, kFirstAge, kLastAge) - kFirstAge];
}

// The draw is the key into the table, so the share of 1 to 100 that a node covers is the chance of
// its age. This and the two rolls below need the range tables loaded; otherwise they return 0.
std::int32_t CPlayerAger::rollPeakAge() {
    const std::int32_t r = randomInt(1, 100);
    return whole(attributeNumber(ranges_ ? &ranges_->peakAge : nullptr, r, "age"));
}

std::int32_t CPlayerAger::rollDeclineAge() {
    const std::int32_t r = randomInt(1, 100);
    return whole(attributeNumber(ranges_ ? &ranges_->declineAge : nullptr, r, "age"));
}

std::int32_t CPlayerAger::rollCliffAge() {
    const std::int32_t r = randomInt(1, 100);
    return whole(attributeNumber(ranges_ ? &ranges_->cliffAge : nullptr, r, "age"));
}

// The key is negative once the peak is past. A key that no node covers gives level 0.
std::int32_t CPlayerAger::lookupOptimalLevel(std::int32_t yearsToPeak) {
    return whole(attributeNumber(ranges_ ? &ranges_->optimalLevel : nullptr, yearsToPeak, "optimal_level"));
}

namespace {
std::int32_t maxYearInLahman(dao::Database* historical) {
    const auto& cache = core::session().assocCache;
    // Keeps the query for the latest year from running again for each rating; the cached year is
    // used whichever database the caller passes.
    if (cache && cache->exists(kMaxYearKey)) return cache->getValue(kMaxYearKey).toLong();
    std::int32_t year = 0;
    // Without historical data the year is 0, so later seasons count as not covered.
    if (historical) {
        const auto rs = historical->OpenRecordset("SELECT Max(YearID) FROM tbCorvaneBatters", dao::dbOpenSnapshot);
        if (!rs->IsEOF()) year = static_cast<std::int32_t>(numberOrZero(rs->getValue(0)));
        rs->Close();
    }
    if (cache) cache->addValue(kMaxYearKey, Variant(year));
    return year;
}
}  // namespace

std::int32_t getMaxYearInLahman() {
    const auto& open = sim::simModel().historicalDatabase;
    // The local pointer keeps the database open until the query is done.
    const auto historical = open ? open() : nullptr;
    return maxYearInLahman(historical.get());
}

std::int32_t CPlayerAger::maxHistoricalYear() { return maxYearInLahman(historical_.get()); }

// Returns 0 for "no real season", which ageRealRatingWith takes as a sign not to blend.
std::int32_t CPlayerAger::getRealSeasonRating(std::int32_t playerID, std::int32_t stat, std::int32_t primaryPos) {
    // Only seasons the historical data still covers.
    const std::int32_t year = core::worldInfo().getLong(core::winCurrentYear);
    // The null test is needed besides the year, because a cached year can be present although this
    // object has no historical database.
    if (year > maxHistoricalYear() || !historical_) return 0;
    // The player's historical id and class.
    dao::Recordset& row = seekStoredPlayer(playerID);
    const Variant key = row["SpareTextField1"].value();
    const std::string id = key.isNull() || key.isEmpty() ? std::string() : key.toText();
    const std::int32_t pitcherClass = static_cast<std::int32_t>(numberOrZero(row["PitcherClass"].value()));
    // His line of that season, the id bound as a value.
    const bool pitcher = primaryPos == rec::posP;
    const std::string sql = std::string("SELECT * FROM ") + (pitcher ? "tbCorvanePitchers" : "tbCorvaneBatters") +
                            " WHERE YearID = ? AND PlayerID = ?";
    const auto rs = historical_->OpenRecordset(sql, dao::dbOpenDynaset, 0, {Variant(year), Variant(id)});
    // Closes the recordset on each way out, including the return for a season without a line.
    struct Closer {
        dao::Recordset& rs;
        ~Closer() { rs.Close(); }
    } closer{*rs};
    if (rs->IsEOF()) return 0;
    // Columns that are Null count as 0, so a partly filled season can still be rated.
    auto n = [&](const char* column) { return numberOrZero(rs->get(column)); };
    // The rating from his real line, pitching or batting.
    if (pitcher) {
        // Built by position, so the columns must follow the order of the fields in
        // RealPitchingLine; the batting line below depends on its struct in the same way.
        const RealPitchingLine line{n("srcG"), n("srcGS"), n("srcIPOuts"), n("srcH"), n("srcHR"), n("srcBB"),
                                    n("srcSO")};
        return realPitchingRating(line, pitcherClass, stat);
    }
    const RealBattingLine line{n("srcAB"), n("srcH"),  n("src2B"), n("src3B"), n("srcHR"),
                               n("srcBB"), n("srcSO"), n("srcSH"), n("srcSF")};
    return realBattingRating(line, stat);
}

}  // namespace corvane::players
