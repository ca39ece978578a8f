/*
 * Builds the game's generated players from dice and chance tables held in the reference database
 * and the engine settings. Constructing the generator fills those tables, and generatePlayer then
 * rolls one player in a fixed order, because later steps read what earlier ones stored: hands
 * decide which split is the main one, batting triples decide the speed class, and the secondary
 * position decides the position change ratings. Draws go through simulators, of which one is
 * shared across the session and has to be reset before use. Bad positions, missing table sources
 * and malformed rows end in a thrown error rather than a half-built player.
 */
#include "players/player_gen.h"

#include <iterator>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/simulator.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "records/formatting.h"
#include "records/record_types.h"

namespace corvane::players {

namespace {

using core::CSimulator;
using corvane::Variant;
using records::CPlayer;
using Tables = GenerationTables;

// Batting seed rows are picked by primary position; this extra row seeds the pitching lines of a
// pitcher's second pass.
constexpr std::int32_t kPitchingSeedRow = 10;
constexpr std::int32_t kFullRating = 100;
// A 1d1 can only roll 1, so this is a fixed 100 and the next a fixed 10. They are written as dice
// so that the whole position change table holds one kind of text, rolled in one way.
constexpr const char* kSamePositionDice = "1d1+99";
constexpr const char* kPitcherElsewhereDice = "1d1+9";
constexpr const char* kPitcherClassTag = "PLAYER_GENERATION/ADJUSTMENTS/PITCHER_CLASS_DISTRIBUTION";

// Hands codes.
constexpr std::int32_t kLeft = 1;
constexpr std::int32_t kRight = 2;
constexpr std::int32_t kBoth = 5;

// Seed columns.
enum SeedColumn : int {
    colSingles = 1,
    colDoubles,
    colTriples,
    colHomeRuns,
    colHomeRunsAgain,
    colWalks,
    colStrikeouts,
    colSacHits,
    colSacFlies,
};

// A rolled walk count is raised while the association is young, a rolled
// strikeout count cut in its first season; a class-3 pitcher sometimes
// strikes out more.
constexpr std::int32_t kYoungAssociationSeasons = 3;
// With kYoungAssociationSeasons at 3 and a <= test, the raise applies while 0, 1, 2 or 3 seasons
// are completed, so through the fourth season.
constexpr double kYoungWalkFactor = 1.06;
constexpr double kFirstSeasonStrikeoutFactor = 0.86;
constexpr std::int32_t kCloserStrikeoutChance = 30;
constexpr double kCloserStrikeoutFactor = 1.15;
// Compared with > against a roll of 1 to 100, so 91 to 100 pass: ten chances in a hundred.
constexpr std::int32_t kSecondHomeRunChanceAbove = 90;
constexpr std::int32_t kYouthReductionUpToAge = 25;
// The roll is a percentage to take off: 2d20+35 gives 37 to 75, and a roll of 50 makes the factor
// 1 - 50/100 = 0.5.
constexpr const char* kScrubReductionDice = "2d20+35";
constexpr const char* kSuperScrubReductionDice = "2d20+65";
// Gives 4 to 100, while the dice for scrub level 2 below give 3 to 30.
constexpr const char* kGreedDice = "3d33+1";
constexpr const char* kSuperScrubGreedDice = "3d10";
constexpr const char* kLeftyHoldBonusDice = "3d10";
// Speed falls by this much a year from 28 on.
constexpr std::int32_t kSpeedLossFromAge = 27;
// Counted from age 27, so a player of 28 loses 3 and one of 30 loses 3 * (30 - 27) = 9.
constexpr std::int32_t kSpeedLossPerYear = 3;

[[noreturn]] void outOfRange(const std::string& what) {
    throw corvane::Error(corvane::err::kSubscriptOutOfRange, "Subscript out of range: " + what);
}

// Positions count from 1, and the tables are indexed by them directly, so 0 is not a position. It
// serves elsewhere as "none" or "not forced".
bool isPosition(std::int32_t pos) { return pos >= 1 && pos <= Tables::kPositions; }

// Called before a position is used as a table index; the text in what names the source of the bad
// value in the error.
void checkPosition(std::int32_t pos, const char* what) {
    if (!isPosition(pos)) outOfRange(std::string(what) + " " + std::to_string(pos));
}

std::int32_t randomInt(std::int32_t lowest, std::int32_t highest) {
    return core::randomSource().randomInt(lowest, highest);
}

// Turns unloaded settings into a clear error at the point of use, so the loaders can dereference
// the result without testing it.
const corvane::xml::Document& settings() {
    const auto& doc = core::settings().engineSettings;
    if (!doc) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The engine settings are not loaded.");
    return *doc;
}

dao::Database& referenceTables() {
    const auto& db = core::session().tablesDb;
    if (!db) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The reference database tables.dat is not open.");
    return *db;
}

std::string attributeText(const corvane::xml::Node& node, std::string_view name) {
    return core::getXMLAttribute(node, name, core::xmlText).toText();
}

// The number at the start of a text, written with the program's decimal
// separator (the European settings file writes a comma).
double leadingLocaleNumber(std::string text) {
    // Works on its own copy of the text and swaps only the first separator: with a comma set,
    // "12,5" becomes "12.5" and reads as 12.5. With a point set, the text goes through unchanged.
    const char sep = core::settings().decimalSeparator;
    if (sep != '.') {
        const auto at = text.find(sep);
        if (at != std::string::npos) text[at] = '.';
    }
    return core::leadingNumber(text);
}

double attributeNumber(const corvane::xml::Node& node, std::string_view name) {
    return core::getXMLAttribute(node, name, core::xmlDouble).toDouble();
}

// Sets only count, sides and bonus. Mode and result limits stay as the caller left them, so they
// can be set once and hold for a run of rolls.
void setDice(CSimulator& sim, const core::ParsedDice& d) {
    sim.setNumDice(d.count);
    sim.setDieSides(d.sides);
    sim.setBonus(d.bonus);
}

std::int32_t drawDice(CSimulator& sim, const core::ParsedDice& d) {
    setDice(sim, d);
    return sim.drawLong();
}

// Created on first use and kept in the simulation context. It may still hold the items and mode of
// the last user, so callers reset it and set the mode before adding their own items.
CSimulator& sharedSimulator() {
    auto& s = core::simulation().sharedSimulator;
    if (!s) s = std::make_shared<CSimulator>();
    return *s;
}

// The association settings the steps read; no World record reads as none.
struct WorldFacts {
    // These defaults matter when no record exists: class 3 pitchers are turned into class 2, and 0
    // completed seasons brings both the young association walk raise and the first season
    // strikeout cut.
    bool closers = false;
    std::int32_t seasonsCompleted = 0;
};

WorldFacts worldFacts() {
    WorldFacts f;
    if (auto& w = core::session().worldInfo) {
        f.closers = w->getBool(corvane::core::winCloser);
        f.seasonsCompleted = w->getLong(corvane::core::winNumSeasonsCompleted);
    }
    return f;
}

// Split line accessors by column, so that one pass can be written once.
enum class Stat { Hits, Doubles, Triples, HR, BB, K, SH, SF };

std::int32_t get(const CPlayer& p, Stat s, int split) {
    switch (s) {
        case Stat::Hits: return p.Hits(split);
        case Stat::Doubles: return p.Doubles(split);
        case Stat::Triples: return p.Triples(split);
        case Stat::HR: return p.HR(split);
        case Stat::BB: return p.BB(split);
        case Stat::K: return p.K(split);
        case Stat::SH: return p.SH(split);
        case Stat::SF: return p.SF(split);
    }
    return 0;
}

void set(CPlayer& p, Stat s, int split, std::int32_t v) {
    // The lines of a pass's two splits (1 and 2 batting, 3 and 4 pitching).
    CORVANE_ASSERT(split >= 1 && split <= 4, "split " + std::to_string(split) + " of " + p.LastName());
    switch (s) {
        case Stat::Hits: p.setHits(split, v); break;
        case Stat::Doubles: p.setDoubles(split, v); break;
        case Stat::Triples: p.setTriples(split, v); break;
        case Stat::HR: p.setHR(split, v); break;
        case Stat::BB: p.setBB(split, v); break;
        case Stat::K: p.setK(split, v); break;
        case Stat::SH: p.setSH(split, v); break;
        case Stat::SF: p.setSF(split, v); break;
    }
}

// Replaces the stored value with its product, made an integer by whole. Scaling twice therefore
// rounds twice, and the order of two scalings can affect the result.
void scale(CPlayer& p, Stat s, int split, double factor) { set(p, s, split, whole(get(p, s, split) * factor)); }

// The main split of a pass: the one of the batter's own side, a switch
// hitter batting and a pitcher pitching by the throwing hand.
int mainSplit(const CPlayer& p, bool pitchingPass) {
    // Returns 1 or 2 within the pass, not the final split number; rollRatings adds 2 for pitching.
    // Bats and Throws must be set by now. A switch hitter who throws left gets 2 in both passes.
    if (pitchingPass || p.Bats() == kBoth) return p.Throws() == kLeft ? 2 : 1;
    return p.Bats() == kLeft ? 2 : 1;
}

}  // namespace

CPlayerGen::CPlayerGen() { loadGenerationTables(); }

CPlayerGen::~CPlayerGen() = default;

// Does its work once. The flag is set only at the end, so a loader that throws does not leave the
// tables marked as loaded.
void CPlayerGen::loadGenerationTables() {
    if (loaded_) return;
    loadHandChances();
    loadBattingSeeds();
    loadSubjectiveRolls();
    loadHeightSlots();
    loadPositionChangeDice();
    loadPositionLottery();
    loadSecondaryChances();
    pitcherClassTable_ = std::make_unique<core::CXMLRangeTable>();
    pitcherClassTable_->init(kPitcherClassTag);
    loaded_ = true;
}

void CPlayerGen::ensureTablesLoaded() { loadGenerationTables(); }

void CPlayerGen::loadHandChances() {
    // Nodes are matched to positions by their order in the settings, the first being position 1,
    // so reordering them would give positions each other's hands. The loop stops at the shorter of
    // the two counts.
    const auto positions = settings().selectNodes("//BATS_THROWS_GENERATION/BATS_THROWS");
    for (int pos = 1; pos <= Tables::kPositions && pos <= static_cast<int>(positions.size()); ++pos) {
        for (const auto& chance : positions[pos - 1].selectNodes("PROBABILITIES/PROBABILITY")) {
            const std::int32_t combo = whole(attributeNumber(chance, "Type"));
            // The type comes from the settings and is used as an index right after, so it has to
            // be checked first.
            if (combo < 1 || combo > Tables::kHandCombos) outOfRange("hand combination " + std::to_string(combo));
            const auto text = chance.attribute("Chance");
            if (!text) {
                throw corvane::Error(corvane::err::kInvalidUseOfNull,
                                     "A PROBABILITY of BATS_THROWS " + std::to_string(pos) + " has no Chance.");
            }
            tables_.handChance[pos][combo] = leadingLocaleNumber(*text);
        }
    }
}

void CPlayerGen::loadBattingSeeds() {
    // The row index is the rank in the sorted result, not the posit value, so a gap in the table
    // would shift all later rows, the pitching row among them.
    auto rs = referenceTables().OpenRecordset("SELECT * From BattingSeedsByPos ORDER BY posit ASC", dao::dbOpenSnapshot);
    for (int row = 1; row <= Tables::kSeedRows && !rs->IsEOF(); ++row, rs->MoveNext()) {
        for (int col = 1; col <= Tables::kSeedColumns; ++col) {
            // Columns start at field 1, leaving field 0 unread, and line up with SeedColumn.
            // Adding or moving a field in the table would change what each roll means.
            tables_.battingSeeds[row][col] = core::parseDice(rs->getValue(col).toText());
        }
    }
}

void CPlayerGen::loadSubjectiveRolls() {
    auto rs = referenceTables().OpenRecordset("SELECT * from SubjectiveRolls ORDER by Pos ASC", dao::dbOpenSnapshot);
    // Reads from whatever record is current, so all dice of a position must be taken before
    // MoveNext.
    auto dice = [&](std::string_view column) { return core::parseDice(rs->get(column).toText()); };
    for (int pos = 1; pos <= Tables::kPositions && !rs->IsEOF(); ++pos, rs->MoveNext()) {
        tables_.speedDice[pos][1] = dice("SpeedRollClass1");
        tables_.speedDice[pos][2] = dice("SpeedRollClass2");
        tables_.speedDice[pos][3] = dice("SpeedRollClass3");
        tables_.armDice[pos] = dice("ArmRoll");
        tables_.rangeDice[pos] = dice("RangeRoll");
        tables_.durabilityDice[pos] = dice("DurabilityRoll");
        tables_.handsDice[pos] = dice("HandsRoll");
        // Endurance and hold dice are used for pitchers alone, so they are read once, with the
        // first row. Endurance comes from the settings, indexed by pitcher class 1 to 3, while the
        // hold dice come from this row.
        if (pos == 1) {
            const auto endurance = settings().selectSingleNode("//PITCHER_ENDURANCE_ROLLS");
            tables_.enduranceDice[1] = core::parseDice(attributeText(endurance, "Starter"));
            tables_.enduranceDice[2] = core::parseDice(attributeText(endurance, "MidReliever"));
            tables_.enduranceDice[3] = core::parseDice(attributeText(endurance, "ShortReliever"));
            tables_.holdRunnersDice = dice("HoldRunnerRoll");
        }
    }
}

void CPlayerGen::loadHeightSlots() {
    auto rs = referenceTables().OpenRecordset("SELECT * FROM HeightRollsByPos ORDER BY Position", dao::dbOpenSnapshot);
    int slot = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Slots run from 1 to kHeightSlots and start over, without looking at the position. This
        // works as long as each position has exactly kHeightSlots rows, because the sort keeps a
        // position's rows together.
        slot = slot == Tables::kHeightSlots ? 1 : slot + 1;
        const std::int32_t pos = rs->get("Position").toLong();
        checkPosition(pos, "height position");
        const Variant weight = rs->get("Value");
        auto& s = tables_.heightSlots[pos][slot];
        s.height = rs->get("Height").toText();
        // A null weight counts as 0. Otherwise the number at the start of the text is taken, so
        // text after it does no harm.
        s.weight = weight.isNull() ? 0 : whole(core::leadingNumber(weight.toText()));
    }
}

void CPlayerGen::loadPositionChangeDice() {
    // Pitchers get fixed dice and need no settings entry; the settings are searched for positions
    // from 2 up.
    for (int q = 1; q <= Tables::kPositions; ++q) {
        tables_.positionChangeDice[records::posP][q] = q == records::posP ? kSamePositionDice : kPitcherElsewhereDice;
    }
    const auto& doc = settings();
    for (int p = 2; p <= Tables::kPositions; ++p) {
        for (int q = 1; q <= Tables::kPositions; ++q) {
            if (q == p) {
                tables_.positionChangeDice[p][q] = kSamePositionDice;
                continue;
            }
            const auto node = doc.selectSingleNode("//REDUCTION[@Pos='" + std::to_string(p) + "']/REDUCTION_VALUE[@Pos='" +
                                                   std::to_string(q) + "']");
            // Kept as text and parsed only when rolled, so a malformed entry shows up at the roll
            // and not while loading.
            tables_.positionChangeDice[p][q] = attributeText(node, "DieRoll");
        }
    }
}

void CPlayerGen::loadPositionLottery() {
    auto rs = referenceTables().OpenRecordset("posGeneration", dao::dbOpenTable);
    // Has its own simulator, filled once and drawn from for each unforced player. The shared one
    // would lose these items at its next reset.
    positionLottery_ = std::make_unique<CSimulator>();
    positionLottery_->setMode(CSimulator::kPercentItems);
    for (int pos = 1; pos <= Tables::kPositions; ++pos) {
        // Fields count from 0 and positions from 1, so field 0 holds the percentage of position 1.
        // A single record carries the whole distribution.
        tables_.positionPercent[pos] = rs->getValue(pos - 1).toDouble();
        positionLottery_->addPercentItem(tables_.positionPercent[pos], Variant(pos));
    }
}

void CPlayerGen::loadSecondaryChances() {
    for (const auto& node : settings().selectNodes("//SECONDARY_POS_CHANCE/POS")) {
        const std::int32_t pri = whole(attributeNumber(node, "PriPos"));
        checkPosition(pri, "SECONDARY_POS_CHANCE PriPos");
        tables_.secondaryBaseChance[pri] = whole(attributeNumber(node, "BaseChance"));
        // Starts at 2 because a pitcher's position is never offered as a secondary one.
        for (int s = 2; s <= Tables::kPositions; ++s) {
            tables_.secondaryChance[pri][s] = whole(attributeNumber(node, "SP_" + std::to_string(s)));
        }
    }
}

// A forcedPosition of 0 means that the position is drawn. Scrub level 0 is an ordinary player; 1
// and 2 bring reduced ratings and a smaller improvement seed. The level is checked first, so a bad
// one fails before a name is asked for or a number drawn.
CPlayer CPlayerGen::generatePlayer(IPlayerGenServices& services, std::string_view ageDice, std::int32_t forcedPosition,
                                   std::int32_t scrubLevel) {
    if (scrubLevel < 0 || scrubLevel > 2) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "Scrub level " + std::to_string(scrubLevel) +
                                                                      " is not 0, 1 or 2.");
    }
    const WorldFacts world = worldFacts();
    CPlayer p;

    // Name.
    std::string first, last;
    services.generateUniqueName(namePlayer, first, last);
    p.setFirstName(std::move(first));
    p.setLastName(std::move(last));

    // Age, position and pitcher class.
    p.setAge(rollAge(ageDice));
    const std::int32_t pos = forcedPosition != 0 ? forcedPosition : positionLottery_->drawLong();
    // Covers both sources: a caller's forced position and the lottery's result.
    checkPosition(pos, "position");
    p.setPrimaryPos(pos);
    std::int32_t pitcherClass = 0;
    if (pos == records::posP) {
        pitcherClass = rollPitcherClass(world.closers);
        p.setPitcherClass(pitcherClass);
    }

    // Hands; these infielders always throw right.
    CSimulator& lottery = sharedSimulator();
    lottery.reset();
    lottery.setMode(CSimulator::kPercentItems);
    addHandItems(lottery, pos);
    setHands(p, lottery.drawLong());
    // Overrides the throwing hand just set but leaves Bats alone, so combination 3 at position 6
    // ends up batting left and throwing right. It must come before the secondary position and
    // ratings, which both read Throws.
    if (pos == 2 || pos == 4 || pos == 5 || pos == 6) p.setThrows(kRight);

    // Secondary position, size, ratings, position changes, improvement and home region.
    if (pos != records::posP) rollSecondaryPosition(p);
    rollHeightAndWeight(p);
    // Has to run before the subjective ratings, whose speed class is taken from the batting
    // triples set here.
    rollRatings(p, scrubLevel, pitcherClass, world.seasonsCompleted);
    rollSubjectiveRatings(p, scrubLevel);
    rollPositionChangeRatings(p);
    p.setImprovementSeed(rollImprovementSeed(p.Age(), scrubLevel));
    p.setHomeRegion(services.getRandomRegionID());
    return p;
}

std::int32_t CPlayerGen::rollAge(std::string_view ageDice) {
    const std::int32_t age = core::rollDice(ageDice);
    return age < kMinimumAge ? kMinimumAge : age;
}

// Looks up a roll of 1 to 100 in the class table. A roll that finds no entry gives class 0, and
// class 3 becomes 2 in an association without closers.
std::int32_t CPlayerGen::rollPitcherClass(bool closers) {
    const std::int32_t r = randomInt(1, 100);
    const Variant v = pitcherClassTable_->LookupValue(r);
    std::int32_t cls = v.isEmpty() ? 0 : whole(v.toDouble());
    if (cls == 3 && !closers) cls = 2;
    return cls;
}

void CPlayerGen::addHandItems(CSimulator& lottery, std::int32_t pos) const {
    checkPosition(pos, "position");
    for (int combo = 1; combo <= Tables::kHandCombos; ++combo) {
        lottery.addPercentItem(tables_.handChance[pos][combo], Variant(combo));
    }
}

void CPlayerGen::setHands(CPlayer& p, std::int32_t combo) {
    // Bats and Throws of combinations 1 to 6.
    static constexpr std::int32_t kBats[] = {0, kRight, kRight, kLeft, kLeft, kBoth, kBoth};
    static constexpr std::int32_t kThrows[] = {0, kLeft, kRight, kLeft, kRight, kLeft, kRight};
    // A result outside 1 to 6 leaves the player's hands as they were instead of reading past the
    // arrays. As an example, combination 4 gives bats left, throws right.
    if (combo < 1 || combo > Tables::kHandCombos) return;
    p.setBats(kBats[combo]);
    p.setThrows(kThrows[combo]);
}

void CPlayerGen::rollSecondaryPosition(CPlayer& p) {
    const std::int32_t pri = p.PrimaryPos();
    checkPosition(pri, "position");
    // With a base chance of 30, rolls 1 to 30 go on to the lottery and 31 to 100 end with no
    // secondary position, stored as 0.
    if (randomInt(1, 100) > tables_.secondaryBaseChance[pri]) {
        p.setSecondaryPos(0);
        return;
    }
    const bool leftArm = p.Throws() == kLeft;
    CSimulator lottery;
    lottery.setMode(CSimulator::kPercentItems);
    for (int s = 2; s <= Tables::kPositions; ++s) {
        const bool barred = leftArm && (s == 2 || s == 5);
        // Barred positions stay in the lottery at 0 percent. Positions 4 and 6 keep their chance
        // and are turned into "none" after the draw, so for a left arm that share goes to having
        // no secondary position rather than to the others.
        lottery.addPercentItem(barred ? 0 : tables_.secondaryChance[pri][s], Variant(s));
    }
    std::int32_t second = lottery.drawLong();
    // A left arm plays neither catcher nor the infield left of first.
    if (leftArm && (second == 2 || second == 4 || second == 5 || second == 6)) second = 0;
    p.setSecondaryPos(second);
}

void CPlayerGen::rollHeightAndWeight(CPlayer& p) {
    const std::int32_t pos = p.PrimaryPos();
    checkPosition(pos, "position");
    // Two weighted draws in a row: first a height for the position, then a weight range listed for
    // that height. The reset between them keeps height entries out of the second draw.
    CSimulator& lottery = sharedSimulator();
    lottery.reset();
    lottery.setMode(CSimulator::kWeightedItems);
    for (int slot = 1; slot <= Tables::kHeightSlots; ++slot) {
        const auto& s = tables_.heightSlots[pos][slot];
        lottery.addWeightedItem(s.weight, Variant(s.height));
    }
    const std::string height = lottery.draw().toText();

    auto rs = referenceTables().OpenRecordset("SELECT * FROM WeightRollsByHeight WHERE Height = ?", dao::dbOpenSnapshot,
                                              0, {Variant(height)});
    lottery.reset();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        lottery.addWeightedItem(rs->get("Value").toDouble(),
                                Variant(rs->get("WeightRollMin").toText() + "," + rs->get("WeightRollMax").toText()));
    }
    const std::string range = lottery.draw().toText();
    const auto comma = range.find(',');
    // With no rows for the height there is nothing to draw, and the result has no comma. The error
    // names the height, which must be spelled alike in both tables.
    if (comma == std::string::npos) {
        throw corvane::Error(corvane::err::kTypeMismatch, "WeightRollsByHeight has no weights for height \"" + height + "\".");
    }
    p.setWeight(randomInt(Variant(range.substr(0, comma)).toLong(), Variant(range.substr(comma + 1)).toLong()));
    p.setHeight(height);
}

void CPlayerGen::rollRatings(CPlayer& p, std::int32_t scrubLevel, std::int32_t pitcherClass,
                             std::int32_t seasonsCompleted) {
    const bool pitcher = p.PrimaryPos() == records::posP;
    const int passes = pitcher ? 2 : 1;
    // The first pass fills the batting splits 1 and 2 for everyone, the second the pitching splits
    // 3 and 4 for pitchers. Hand and seed row are chosen anew in each pass.
    for (int pass = 1; pass <= passes; ++pass) {
        const bool pitchingPass = pass == 2;
        const int c = pitchingPass ? 2 : 0;
        const int m = mainSplit(p, pitchingPass);
        // Split numbers are the pass offset plus 1 or 2. For a left-handed pitcher's pitching pass
        // c is 2 and m is 2, so main is 4 and other is 3.
        const int main = c + m;
        const int other = m == 2 ? c + 1 : c + 2;
        // Rolled once per pass and before the columns, since it decides whether the second home
        // run column may count.
        const std::int32_t e = randomInt(1, 100);
        const int row = pitchingPass ? kPitchingSeedRow : p.PrimaryPos();

        CSimulator sim;
        sim.setMode(CSimulator::kEqualDice);
        sim.setMinResult(1);
        for (int col = 1; col <= Tables::kSeedColumns; ++col) {
            sim.reset();
            const std::int32_t x = drawDice(sim, tables_.battingSeeds[row][col]);
            switch (col) {
                case colSingles: p.setHits(main, x); break;
                case colDoubles: p.setDoubles(main, x); break;
                case colTriples: p.setTriples(main, x); break;
                case colHomeRuns: p.setHR(main, x); break;
                case colHomeRunsAgain:
                    // The second roll can only raise the count: rolls of 12 and then 18 end at 18
                    // when e is above 90, while 18 and then 12 stay at 18.
                    if (e > kSecondHomeRunChanceAbove && x > p.HR(main)) p.setHR(main, x);
                    break;
                case colWalks:
                    p.setBB(main, x);
                    if (seasonsCompleted <= kYoungAssociationSeasons) scale(p, Stat::BB, main, kYoungWalkFactor);
                    break;
                case colStrikeouts:
                    p.setK(main, x);
                    // The roll stands first in the condition, so it is drawn in every pass
                    // whatever the player is. Moving it behind the other tests would change how
                    // many random numbers are used and so shift the draws that follow.
                    if (randomInt(1, 100) <= kCloserStrikeoutChance && pitchingPass && pitcherClass == 3) {
                        scale(p, Stat::K, main, kCloserStrikeoutFactor);
                    }
                    // Applied on top of the class 3 raise when both hold: 100 becomes 115, and
                    // then 115 * 0.86 = 98.9 goes to whole.
                    if (seasonsCompleted == 0) scale(p, Stat::K, main, kFirstSeasonStrikeoutFactor);
                    break;
                case colSacHits: p.setSH(main, x); break;
                case colSacFlies: p.setSF(main, x); break;
            }
        }

        // The other split from the main one, a fresh factor for each value.
        p.setBB(other, whole(p.BB(main) * platoonFactor(m)));
        p.setK(other, whole(p.K(main) * (2 - platoonFactor(m))));
        for (Stat s : {Stat::Hits, Stat::Doubles, Stat::Triples, Stat::HR, Stat::SF, Stat::SH}) {
            set(p, s, other, whole(get(p, s, main) * platoonFactor(m)));
        }

        // Youth and scrub reduction: a pitcher strikes out fewer and allows
        // (or hits) more, anyone else strikes out more and hits less.
        if (p.Age() <= kYouthReductionUpToAge || scrubLevel != 0) {
            double f = 1;
            if (scrubLevel == 1) {
                f = 1 - core::rollDice(kScrubReductionDice) / 100.0;
            } else if (scrubLevel == 2) {
                f = 1 - core::rollDice(kSuperScrubReductionDice) / 100.0;
            } else {
                f = ageReductionFactor(p.Age(), p.PrimaryPos());
            }
            const std::int32_t strikeoutDirection = pitcher ? 2 : 1;
            const std::int32_t othersDirection = pitcher ? 1 : 2;
            for (int split = c + 1; split <= c + 2; ++split) {
                for (Stat s : {Stat::K, Stat::BB, Stat::Hits, Stat::Doubles, Stat::Triples, Stat::HR, Stat::SF,
                               Stat::SH}) {
                    const std::int32_t dir = s == Stat::K ? strikeoutDirection : othersDirection;
                    set(p, s, split, applyReduction(dir, get(p, s, split), f));
                }
            }
        }
    }
}

// The loss is 3 to 9 percent when the main split is 2 and 5 to 11 percent when it is 1, so the
// factor stays between 0.89 and 0.97. Each call rolls again.
double CPlayerGen::platoonFactor(std::int32_t mainSplit) {
    const std::int32_t loss = mainSplit == 2 ? randomInt(3, 9) : randomInt(5, 11);
    return (100 - loss) / 100.0;
}

double CPlayerGen::ageReductionFactor(std::int32_t age, std::int32_t pos) {
    struct Row {
        const char* dice;
        std::int32_t constant;
    };
    // Ages 17 to 24; pitchers, then everyone else.
    static constexpr Row kPitchers[] = {{"2d8", 35}, {"2d8", 30}, {"2d8", 25}, {"2d7", 20},
                                        {"2d6", 15}, {"2d4", 10}, {"2d4", 5},  {"2d4", 2}};
    static constexpr Row kOthers[] = {{"2d10", 30}, {"2d8", 25}, {"2d8", 25}, {"2d7", 20},
                                      {"2d6", 18},  {"2d4", 14}, {"2d4", 7},  {"2d4", 2}};
    // Age 25 passes the caller's test but gets a factor of 1 here, which leaves the values
    // unchanged.
    if (age >= kYouthReductionUpToAge) return 1;
    const int i = age < kMinimumAge ? 0 : age - kMinimumAge;
    // Ties the row count to the age range: changing the minimum age or the cut-off age means
    // changing both tables together.
    CORVANE_ASSERT(i >= 0 && i < static_cast<int>(std::size(kPitchers)) && std::size(kPitchers) == std::size(kOthers),
                   "youth reduction at age " + std::to_string(age));
    const Row& r = pos == records::posP ? kPitchers[i] : kOthers[i];
    // A pitcher of 20 uses the fourth row, 2d7 and 20: a roll of 8 gives 1 - (8 + 20) / 100 =
    // 0.72.
    return 1 - (core::rollDice(r.dice) + r.constant) / 100.0;
}

// Direction 1 raises the value by the share that the factor takes off, and any other direction
// lowers it. With v = 100 and a factor of 0.72, the results are 128 and 72.
std::int32_t CPlayerGen::applyReduction(std::int32_t direction, std::int32_t v, double factor) {
    if (direction == 1) return whole(v + v * (1 - factor));
    return whole(v * factor);
}

std::int32_t CPlayerGen::speedClass(const CPlayer& p) {
    // Takes the better of the two batting splits, so 2 and 5 triples count as 5 and give class 3.
    // Up to 2 gives class 1, and 3 or 4 gives class 2.
    const std::int32_t triples = p.Triples(2) > p.Triples(1) ? p.Triples(2) : p.Triples(1);
    if (triples < 3) return 1;
    if (triples <= 4) return 2;
    return 3;
}

void CPlayerGen::rollSubjectiveRatings(CPlayer& p, std::int32_t scrubLevel) {
    const std::int32_t pos = p.PrimaryPos();
    checkPosition(pos, "position");
    CSimulator sim;
    sim.setMode(CSimulator::kEqualDice);
    // The minimum set here serves the rolls that follow; durability is also clamped to bounds of
    // its own.
    sim.setMinResult(kSubjectiveMinimum);
    p.setSpeed(drawDice(sim, tables_.speedDice[pos][speedClass(p)]));
    p.setArm(drawDice(sim, tables_.armDice[pos]));
    p.setRange(drawDice(sim, tables_.rangeDice[pos]));
    p.setHands(drawDice(sim, tables_.handsDice[pos]));
    p.setDurability(records::clampLong(drawDice(sim, tables_.durabilityDice[pos]), kMinimumDurability, kMaximumRating));
    p.setGreed(core::rollDice(scrubLevel == 2 ? kSuperScrubGreedDice : kGreedDice));

    if (pos == records::posP) {
        const std::int32_t cls = p.PitcherClass();
        const core::ParsedDice none{};
        // A class without endurance dice, such as the 0 of a failed lookup, uses the empty dice
        // instead of indexing outside the table. The zero tests below then leave the simulator's
        // limits as they are.
        const core::ParsedDice& endurance =
            cls >= 1 && cls <= Tables::kPitcherClasses ? tables_.enduranceDice[cls] : none;
        if (endurance.maximum != 0) sim.setMaxResult(endurance.maximum);
        if (endurance.minimum != 0) sim.setMinResult(endurance.minimum);
        p.setPitches(drawDice(sim, endurance));
        // A new pitcher starts with all his pitches available, so this copy has to follow the
        // endurance roll.
        p.setAvailPitches(p.Pitches());
        p.setHoldRating(drawDice(sim, tables_.holdRunnersDice));
        if (p.Throws() == kLeft) {
            // The bonus adds 3 to 30 to the hold rating already stored, and the sum is capped at
            // kMaximumRating.
            const std::int32_t hold = p.HoldRating() + core::rollDice(kLeftyHoldBonusDice);
            p.setHoldRating(hold > kMaximumRating ? kMaximumRating : hold);
        }
    }
    if (p.Age() > kSpeedLossFromAge) p.setSpeed(p.Speed() - kSpeedLossPerYear * (p.Age() - kSpeedLossFromAge));
}

void CPlayerGen::rollPositionChangeRatings(CPlayer& p) {
    for (int q = 1; q <= Tables::kPositions; ++q) {
        // A secondary position of 0 matches no q, as the loop starts at 1, so such a player has a
        // full rating only at his primary position.
        if (q == p.PrimaryPos() || q == p.SecondaryPos()) {
            p.setPosReduction(q, kFullRating);
        } else {
            p.setPosReduction(q, rollPositionChangeRating(p.PrimaryPos(), q));
        }
    }
}

// Scrub levels ignore age and draw evenly from 1 to 20 or 1 to 10. Others roll two dice less 3,
// with the sides set by age: at 28 the highest result is 2 * 40 - 3 = 77, at 35 it is 2 * 10 - 3 =
// 17.
std::int32_t CPlayerGen::rollImprovementSeed(std::int32_t age, std::int32_t scrubLevel) {
    if (scrubLevel == 1) return randomInt(1, 20);
    if (scrubLevel == 2) return randomInt(1, 10);
    // Young players have the widest room to grow.
    const std::int32_t sides = age <= 28 ? 40 : age <= 31 ? 30 : age <= 34 ? 20 : 10;
    CSimulator sim;
    sim.setMode(CSimulator::kEqualDice);
    sim.setNumDice(2);
    sim.setDieSides(sides);
    sim.setBonus(-3);
    return sim.drawLong();
}

std::int32_t CPlayerGen::rollPositionChangeRating(std::int32_t primaryPos, std::int32_t pos) {
    if (primaryPos == pos) return kFullRating;
    checkPosition(primaryPos, "position");
    checkPosition(pos, "position");
    // Parses and rolls the stored text on each call, so repeated calls for the same pair can
    // differ, except where the dice are fixed.
    return core::rollDice(tables_.positionChangeDice[primaryPos][pos]);
}

// Rolls speed for a class the caller already knows, with the same dice and minimum as a new
// player's. The yearly loss for age is not taken off here.
std::int32_t CPlayerGen::rollSpeed(std::int32_t speedClass, std::int32_t pos) {
    checkPosition(pos, "position");
    if (speedClass < 1 || speedClass > Tables::kSpeedClasses) outOfRange("speed class " + std::to_string(speedClass));
    CSimulator sim;
    sim.setMode(CSimulator::kEqualDice);
    sim.setMinResult(kSubjectiveMinimum);
    return drawDice(sim, tables_.speedDice[pos][speedClass]);
}

// Arm, range and hands are read as well as written, so calling again with the results shifts them
// further. Durability is only written: its incoming value has no effect.
void CPlayerGen::rerollSubjectiveRatings(std::int32_t pos, std::int32_t& arm, std::int32_t& range, std::int32_t& hands,
                                         std::int32_t& durability) {
    checkPosition(pos, "position");
    // The value given is an offset from the middle of the scale.
    constexpr std::int32_t kMiddle = 50;
    CSimulator sim;
    sim.setMode(CSimulator::kEqualDice);
    // A given value of 50 leaves the roll as it is. With 55 given and 60 rolled, the result is 60
    // + 55 - 50 = 65, and the clamp keeps extreme sums between 1 and kMaximumRating.
    arm = records::clampLong(drawDice(sim, tables_.armDice[pos]) + arm - kMiddle, 1, kMaximumRating);
    range = records::clampLong(drawDice(sim, tables_.rangeDice[pos]) + range - kMiddle, 1, kMaximumRating);
    hands = records::clampLong(drawDice(sim, tables_.handsDice[pos]) + hands - kMiddle, 1, kMaximumRating);
    durability = records::clampLong(drawDice(sim, tables_.durabilityDice[pos]), 1, kMaximumRating);
}

}  // namespace corvane::players
