/*
 * Turns the engine settings into an injury catalogue and range tables, then rolls, words and heals
 * injuries from them. init gathers the gaps it finds and names them in one error, which lets the
 * roll methods look up keys and index the catalogue without checks of their own. rollInjury tests
 * resistance, then sets the severity, the entry, a possible career end and the history row in that
 * order, as each step reads fields set by the one before. initWithPlayer fills the same fields
 * from the database, so either call replaces what the text methods describe. rollDailyRecovery
 * reads the Player row instead and leaves those fields alone.
 */
#include "sim/model/injury.h"

#include <algorithm>
#include <array>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/dice.h"
#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/random2.h"
#include "core/range_table.h"
#include "core/speech_news.h"
#include "core/startup.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "sim/model/disabled_list.h"
#include "sim/model/engine_tunables.h"
#include "sim/model/settings_reader.h"
#include "sim/types/player_state.h"

namespace corvane::sim {

namespace {

using corvane::Variant;

// Gives 4 to 100. The sum of three dice crowds around 52, so a range in the middle of
// BASE_SEVERITY_ROLL is hit far more often than one of the same width at either end.
constexpr const char* kSeverityKeyDice = "3d33+1";
constexpr std::int32_t kPercentRoll = 100;
constexpr std::int32_t kPerThousandRoll = 1000;
// After this many rejected draws the first entry that fits is taken, so that
// a catalogue of tiny weights cannot stall a game.
constexpr int kMaxInjuryDraws = 1000;
constexpr const char* kNoInjuryText = "unknown - (this is a bug)";
constexpr const char* kReductionLevelPath = "//INJURIES/SEVERITY_LEVELS/REDUCTION_LEVEL";
constexpr const char* kHealWeightsPath = "//HEAL_WEIGHTS";
constexpr const char* kPlayingInjuredAttr = "PlayingInjuredAdjustment";
constexpr const char* kInjuryPath = "//INJURY";

// Upper bounds of the severity classes 1 to 6 (class 7 is 100 and -1).
constexpr std::array<std::int32_t, 6> kClassBounds = {7, 14, 29, 60, 90, 99};
// Indexed by the result of severityClass, so the order must follow the injurySeverity values 1 to
// 7. Slot 0 is the empty word for a value outside the scale.
constexpr std::array<const char*, 8> kClassWords = {
    "", "Very Minor", "Minor", "Moderate", "Serious", "Very Serious", "Severe", "Career Ending",
};
constexpr const char* kCareerEndedWord = "Career-Ending";

// Daily healing chances (percent).
constexpr std::int32_t kHealChanceRested = 100;
constexpr std::int32_t kHealChancePlayed = 50;
constexpr double kHealFactorOffList = 0.9;

// Rating reduction of a long injury, whatever the settings say.
constexpr std::int32_t kLongInjuryFrom = 14;
constexpr double kLongInjuryReductionLevel = 1.5;

// Moves the shared Player cursor to the player; an unknown id is an error.
dao::Recordset& seekPlayer(std::int32_t playerID) { return detail::seekRow(corvane::core::kRsPlayer, playerID); }

// Builds a fresh table from the settings document current at the call, so a table made earlier
// keeps what it read.
std::shared_ptr<corvane::core::CXMLRangeTable> rangeTable(const char* tag) {
    auto table = std::make_shared<corvane::core::CXMLRangeTable>();
    table->init(tag, core::settings().engineSettings.get());
    return table;
}

// The dice text of the range that holds the key, rolled; an empty text rolls 0.
std::int32_t rollFrom(const corvane::core::CXMLRangeTable& table, double key) {
    return core::rollDice(table.LookupValue(key).toText());
}

// The tag goes along as the name to report when the text is no number.
double multiplierFrom(const corvane::core::CXMLRangeTable& table, double key) {
    return detail::toNumber(table.LookupValue(key), table.Tag());
}

// What the catalogue and tables must hold for every roll to have an answer.
struct TableNeed {
    // Borrowed from the shared_ptr members; the list of needs lives only as long as init runs.
    const corvane::core::CXMLRangeTable* table;
    std::int32_t firstKey;
    std::int32_t lastKey;
    bool dice;  // else a multiplier
};

// Notes the keys no range holds, as runs ("DL_ROLL for 3 to 5"); a text
// that is no dice or no number raises an error naming the table and key.
void checkCoverage(const TableNeed& need, std::vector<std::string>& missing) {
    // The first key of the open run, with 0 for none. That works only because the ranges to check
    // start at 1 or higher.
    std::int32_t gapFrom = 0;
    auto closeGap = [&](std::int32_t last) {
        if (gapFrom == 0) return;
        std::string what = need.table->Tag() + " for " + std::to_string(gapFrom);
        if (last != gapFrom) what += " to " + std::to_string(last);
        missing.push_back(what);
        gapFrom = 0;
    };
    for (std::int32_t key = need.firstKey; key <= need.lastKey; ++key) {
        const Variant v = need.table->LookupValue(key);
        if (v.isEmpty()) {
            if (gapFrom == 0) gapFrom = key;
            continue;
        }
        // A key that is held ends the run before it: with 3, 4 and 5 unheld, the run opens at 3
        // and key 6 closes it with 5, giving "for 3 to 5". Without an open run this does nothing.
        closeGap(key - 1);
        const std::string where = need.table->Tag() + " for " + std::to_string(key);
        try {
            if (need.dice) {
                core::parseDice(v.toText());
            } else {
                detail::toNumber(v, where);
            }
        } catch (const corvane::Error& e) {
            // Keeps the error number and puts the table and key in front. It leaves init at once,
            // so gaps noted up to then are not reported with it.
            throw corvane::Error(e.number(), "Engine setting " + where + " is not valid: " + e.what());
        }
    }
    // A run that reaches the last key has no held key after it to close it.
    closeGap(need.lastKey);
}

// Every severity a roll can give must have an entry a player of the kind can
// get; names the first severity that has none.
void checkCatalogueCovers(const std::vector<InjuryCatalogueEntry>& catalogue, bool pitcher,
                          std::vector<std::string>& missing) {
    // chooseInjury asks only that max is at least the severity, so one entry with a positive
    // weight and a max of 100 covers the whole scale. The largest max among the entries open to
    // this kind of player therefore decides.
    std::int32_t reach = 0;
    for (const auto& e : catalogue) {
        if ((pitcher ? e.pitcherWeight : e.batterWeight) > 0) reach = std::max(reach, e.max);
    }
    if (reach < kSeverityMax) {
        // With a largest max of 40 the first severity left out is 41. With no entry for this kind
        // the reach stays 0 and the message says 1.
        missing.push_back(std::string(kInjuryPath) + " for a " + (pitcher ? "pitcher" : "position player") +
                          " at severity " + std::to_string(std::max(reach + 1, 1)));
    }
}

}  // namespace

std::int32_t severityClass(std::int32_t severity) {
    // Both ends of a career share class 7, and they must be taken first, as -1 would otherwise
    // fall under the range check below and give 0.
    if (severity == kSeverityCareerEnding || severity == kSeverityMax) return is_CareerEnding;
    if (severity < kSeverityHealthy || severity > kSeverityMax) return 0;
    // The first bound not exceeded wins: 14 is above 7 but not above 14, so it gives index 1 and
    // class 2. Severity 0 lands in class 1 as well.
    for (std::size_t i = 0; i < kClassBounds.size(); ++i) {
        if (severity <= kClassBounds[i]) return static_cast<std::int32_t>(i + 1);
    }
    return 0;
}

std::string severityWord(std::int32_t severity) {
    // Taken before the class lookup, which would give -1 the same unhyphenated word as 100.
    if (severity == kSeverityCareerEnding) return kCareerEndedWord;
    return kClassWords[static_cast<std::size_t>(severityClass(severity))];
}

// Empty tables until init, so that an object that never loaded rolls 0
// instead of failing on a missing table.
CInjury::CInjury()
    : baseSeverityRoll_(std::make_shared<corvane::core::CXMLRangeTable>()),
      fatigueInjuryAdjust_(std::make_shared<corvane::core::CXMLRangeTable>()),
      severityRollDur_(std::make_shared<corvane::core::CXMLRangeTable>()),
      dlRoll_(std::make_shared<corvane::core::CXMLRangeTable>()),
      dlRollOff_(std::make_shared<corvane::core::CXMLRangeTable>()) {}

// An exception that left a destructor would end the program, so a failed close is swallowed here.
CInjury::~CInjury() {
    try {
        closeTables();
    } catch (const corvane::Error&) {
        // Nothing to report to while the object goes.
    }
}

// Fills the members as it goes and throws only near the end, so after an error the object is
// partly loaded. installInjuryHooks for that reason loads a new object before it replaces the
// current one.
void CInjury::init() {
    const auto& doc = core::settings().engineSettings;
    std::vector<std::string> missing;

    // The catalogue, in document order.
    catalogue_.clear();
    if (doc) {
        std::int32_t position = 0;
        for (const auto& node : doc->selectNodes(kInjuryPath)) {
            ++position;
            auto whole = [&](const char* attr) {
                const std::string name = detail::settingName(kInjuryPath, attr);
                // An absent attribute counts as 0. For the id that can never match a position,
                // since positions start at 1, so it is reported below.
                return detail::toWhole(detail::readNumber(node, kInjuryPath, attr, "0"), name);
            };
            InjuryCatalogueEntry e;
            e.id = whole("id");
            e.description = node.attribute("desc").value_or("");
            e.min = whole("min");
            e.max = whole("max");
            e.pitcherWeight = whole("p");
            e.batterWeight = whole("b");
            e.careerEndingIncidence = whole("CEI");
            // The roll stores a position as the id and texts look ids up, so
            // both must agree.
            if (e.id != position) {
                missing.push_back(std::string(kInjuryPath) + " number " + std::to_string(position) + " with id " +
                                  std::to_string(position) + " (its id is " + std::to_string(e.id) + ")");
            }
            catalogue_.push_back(std::move(e));
        }
    }
    // Also reached without a settings document, as the catalogue then stays empty.
    if (catalogue_.empty()) missing.push_back(kInjuryPath);

    baseSeverityRoll_ = rangeTable("BASE_SEVERITY_ROLL");
    fatigueInjuryAdjust_ = rangeTable("FATIGUE_INJURY_ADJUST");
    severityRollDur_ = rangeTable("SEVERITY_ROLL_DUR");
    {
        const auto heal = detail::settingsNode(kHealWeightsPath);
        // Adds to the list instead of throwing, so that one load can report several gaps together.
        detail::noteIfMissing(heal, kHealWeightsPath, kPlayingInjuredAttr, missing);
        playingInjuredAdjustment_ = detail::readNumber(heal, kHealWeightsPath, kPlayingInjuredAttr, "0");
    }
    dlRoll_ = rangeTable("DL_ROLL");
    dlRollOff_ = rangeTable("DL_ROLL_OFF");
    {
        const auto level = detail::settingsNode(kReductionLevelPath);
        detail::noteIfMissing(level, kReductionLevelPath, "", missing);
        const std::string text = level ? level.text() : std::string();
        // The 0 for an empty text is only a stopgap: noteIfMissing has already listed the path,
        // and the error at the end follows.
        ratingReductionLevel_ = text.empty() ? 0 : detail::toNumber(Variant(text), kReductionLevelPath);
    }

    constexpr std::int32_t kSeverityKeyLow = 4;  // the lowest roll of 3d33+1
    constexpr std::int32_t kLevelLow = 1;
    constexpr std::int32_t kLevelHigh = 8;
    constexpr std::int32_t kDurabilityLow = 1;
    constexpr std::int32_t kDurabilityHigh = 100;
    // The keys a lookup can be asked for. BASE_SEVERITY_ROLL is keyed by the 3d33+1 roll, whose
    // top is 3 x 33 + 1 = 100, the same number as kSeverityMax. A wider dice text would need wider
    // bounds here.
    const TableNeed needs[] = {
        {baseSeverityRoll_.get(), kSeverityKeyLow, kSeverityMax, true},
        {fatigueInjuryAdjust_.get(), kLevelLow, kLevelHigh, false},
        {severityRollDur_.get(), kDurabilityLow, kDurabilityHigh, false},
        {dlRoll_.get(), 1, kDLRollUpTo, true},
        {dlRollOff_.get(), 1, kSeverityMax, true},
    };
    for (const auto& need : needs) checkCoverage(need, missing);
    // An empty catalogue is already on the list; checking it too would add two more lines for the
    // same cause.
    if (!catalogue_.empty()) {
        checkCatalogueCovers(catalogue_, true, missing);
        checkCatalogueCovers(catalogue_, false, missing);
    }

    if (!missing.empty()) {
        std::string list;
        for (const auto& m : missing) list += (list.empty() ? "" : ", ") + m;
        throw corvane::Error(corvane::err::kInvalidProcedureCall,
                             "The engine settings lack required injury settings: " + list);
    }
}

// Leaves playerID_ as it is; both callers set it themselves once they have an injury to load.
void CInjury::clearLoaded() {
    severity_ = kSeverityHealthy;
    injuryID_ = 0;
    disabled_ = false;
    daysRemaining_ = 0;
}

// The seek comes first, so an unknown id throws before anything is cleared and the injury loaded
// earlier stays.
void CInjury::initWithPlayer(std::int32_t lPlayerID) {
    dao::Recordset& rs = seekPlayer(lPlayerID);
    clearLoaded();
    severity_ = detail::wholeOrZero(rs.get("InjurySeverity"));
    injuryID_ = detail::wholeOrZero(rs.get("InjuryID"));
    const Variant disabled = rs.get("Disabled");
    disabled_ = !disabled.isNull() && disabled.toBool();
    // Looked up only after all needed fields of the row are read. A player who is not disabled
    // keeps the 0 from clearLoaded.
    if (disabled_) daysRemaining_ = disabledListDaysRemaining(lPlayerID);
    playerID_ = lPlayerID;
}

// Returns false with a healthy, empty injury loaded, or true with the new one loaded and written
// to the history. The severity depends on the durability held in the player's state, not on the
// argument.
bool CInjury::rollInjury(const CPlayerState& player, std::int32_t /*durability*/, std::int32_t resistance) {
    auto& random = corvane::core::randomSource();
    // The player's resistance against a roll scaled by the frequency.
    clearLoaded();
    const std::int32_t r = random.randomInt(1, kPercentRoll);
    // With a frequency of 1 and a resistance of 90, rolls of 91 to 100 hurt, a tenth of them. With
    // a frequency of 2 and a resistance of 100, rolls from 51 up do.
    if (resistance >= r * tunables().injuryFreq) return false;
    // Hurt: how badly, and which injury.
    severity_ = rollSeverity(player);
    playerID_ = player.playerID();
    // Needs severity_ already set, since the choice compares it with the max of each entry. The id
    // it returns is also the position, so id - 1 is the index used next.
    injuryID_ = chooseInjury(player.getBool(psd_Pitcher));
    // A career end is marked on the player at once.
    const InjuryCatalogueEntry& entry = catalogue_[static_cast<std::size_t>(injuryID_ - 1)];
    // Without this test an incidence of 0 would still end a career on a roll of exactly 1000.
    if (entry.careerEndingIncidence != 0) {
        const std::int32_t e = random.randomInt(1, kPerThousandRoll);
        // An incidence of 5 makes 995 to 1000 count, six rolls in a thousand.
        if (e >= kPerThousandRoll - entry.careerEndingIncidence) {
            // Set only after the entry was chosen, because every non-negative max is at least -1
            // and would fit, and before the history row, whose text must say that the career
            // ended.
            severity_ = kSeverityCareerEnding;
            core::assocExecute("UPDATE Player SET SpareField3 = ? WHERE PlayerID = ?", {entry.id, playerID_});
        }
    }
    recordInjuryHistory();
    return true;
}

// Changes no field; the caller stores the result.
std::int32_t CInjury::rollSeverity(const CPlayerState& player) const {
    const std::int32_t key = core::rollDice(kSeverityKeyDice);
    const std::int32_t base = rollFrom(*baseSeverityRoll_, key);
    const std::int32_t level = records::getConditionLevel(
        player.getLong(psd_Rest), player.getLong(psd_InjurySeverity), player.getBool(psd_Pitcher));
    // Rounded here and again after the durability factor, and the two steps matter: a base of 5 x
    // 1.5 is 7.5, so 8, and 8 x 1.4 is 11.2, so 11. Rounding once would turn 10.5 into 10.
    const double adjusted = corvane::roundHalfEven(base * multiplierFrom(*fatigueInjuryAdjust_, level));
    const double severity =
        corvane::roundHalfEven(adjusted * multiplierFrom(*severityRollDur_, player.getLong(psd_Dur)));
    // Clamped while still a double, so a huge product cannot overflow the conversion. A product of
    // 0 becomes 1, as a hurt player is never at severity 0.
    return static_cast<std::int32_t>(std::clamp(severity, 1.0, static_cast<double>(kSeverityMax)));
}

std::int32_t CInjury::chooseInjury(bool pitcher) const {
    if (catalogue_.empty()) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The injury catalogue has no injury to choose");
    }
    // A weight of 30 keeps an entry on 30 of the 100 values of g, and a weight of 0 on none, as g
    // starts at 1.
    auto fits = [&](const InjuryCatalogueEntry& e, std::int32_t g) {
        return g <= (pitcher ? e.pitcherWeight : e.batterWeight) && e.max >= severity_;
    };
    auto& random = corvane::core::randomSource();
    const auto count = static_cast<std::int32_t>(catalogue_.size());
    for (int draw = 0; draw < kMaxInjuryDraws; ++draw) {
        // Each draw picks every entry with the same chance and then keeps or rejects it by weight,
        // so an entry of weight 60 comes up twice as often as one of 30.
        const std::int32_t n = random.randomInt(1, count);
        const std::int32_t g = random.randomInt(1, kPercentRoll);
        if (fits(catalogue_[static_cast<std::size_t>(n - 1)], g)) return n;
    }
    for (std::int32_t n = 1; n <= count; ++n) {
        // With g at 1 any positive weight passes, so only the kind of player and the severity
        // still count. Entries early in the document win here.
        if (fits(catalogue_[static_cast<std::size_t>(n - 1)], 1)) return n;
    }
    throw corvane::Error(corvane::err::kInvalidProcedureCall,
                         "The injury catalogue has no injury for a " + std::string(pitcher ? "pitcher" : "position player") +
                             " at severity " + std::to_string(severity_));
}

// Writes the loaded injury, so playerID_, severity_ and injuryID_ must all be final before the
// call.
void CInjury::recordInjuryHistory() const {
    const auto& today = core::lifecycleHooks().getCurrentDate;
    if (!today) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The league calendar is not available.");
    // Bound values: the text goes in as it stands, apostrophes included.
    core::assocExecute("INSERT INTO InjuryHistory (PlayerID, InjuryText, InjuryDate) VALUES (?, ?, ?)",
                             {playerID_, InjuryText(), today().toIso()});
}

std::string CInjury::InjuryText() const {
    // No injury is loaded, or the loaded row has no InjuryID; a severity alone does not give a
    // text.
    if (injuryID_ == 0) return kNoInjuryText;
    return severityWord(severity_) + " " + getInjuryDescription(injuryID_) + " injury.";
}

std::string CInjury::getRecoveryTimeText() const { return core::describeTimeSpan(severity_); }

std::string CInjury::getInjuryDescription(std::int32_t id) const {
    // Searched by id instead of indexed, so 0 or an id past the end gives an empty text.
    for (const auto& e : catalogue_) {
        if (e.id == id) return e.description;
    }
    return {};
}

double CInjury::rollDailyRecovery(std::int32_t playerID, bool /*unused*/, bool appearedToday) {
    dao::Recordset& rs = seekPlayer(playerID);
    const std::int32_t severity = detail::wholeOrZero(rs.get("InjurySeverity"));
    // A nonzero mark means that the career is over, whatever the severity says, and no roll is
    // made.
    if (detail::wholeOrZero(rs.get("SpareField3")) != 0) return 0;
    const Variant disabled = rs.get("Disabled");
    std::int32_t chance = appearedToday ? kHealChancePlayed : kHealChanceRested;
    if (disabled.isNull() || !disabled.toBool()) {
        // Off the list the chance is 90 after a day of rest and 45 after a game; on it the chances
        // stay 100 and 50.
        chance = static_cast<std::int32_t>(corvane::roundHalfEven(chance * kHealFactorOffList));
    }
    const std::int32_t r = corvane::core::randomSource().randomInt(1, kPercentRoll);
    // At a chance of 100 this can never hold, so a listed player who rested always heals one day.
    if (r > chance) return severity;
    return severity > 0 ? severity - 1 : 0;
}

double CInjury::getRatingReductionLevel() const {
    // Severities from 14 up take the fixed 1.5. A career end is stored as -1 and so takes the
    // level of the settings.
    return severity_ < kLongInjuryFrom ? ratingReductionLevel_ : kLongInjuryReductionLevel;
}

// Closes a table left open first, so it may be called again. Without an open database the table
// stays empty.
void CInjury::openTables() {
    closeTables();
    if (!core::session().assocDb) return;
    playerTable_ = core::openAssocRecordset("Player", dao::dbOpenTable, 0);
    playerTable_->setIndex("PrimaryKey");
}

void CInjury::closeTables() {
    if (!playerTable_) return;
    // Moved out before the close, so the member is empty even if Close throws and a second call
    // finds nothing to do.
    auto rs = std::move(playerTable_);
    if (rs->isOpen()) rs->Close();
}

void installInjuryHooks() {
    core::registerEngineSettingsStep(core::EngineSettingsStep::Injuries, [] {
        // The current object is replaced only by one that loaded, so a
        // refused file leaves every caller a complete catalogue.
        auto injury = std::make_shared<CInjury>();
        injury->init();
        // Reached only when init did not throw. Both holders get the same object, so the game and
        // the condition texts agree.
        simModel().injury = injury;
        records::viewTargets().injury = injury;
    });
    corvane::core::startupHooks().injuryCatalogue = []() -> std::shared_ptr<corvane::core::IKeepsTablesOpen> {
        // Looked up at each call and not captured, so start-up gets the object of the latest load,
        // or an empty pointer before the first.
        return simModel().injury;
    };
}

}  // namespace corvane::sim

namespace corvane::sim {

// Shares ownership, so an object a caller holds stays valid after a later load has replaced it.
std::shared_ptr<corvane::sim::CInjury> injuryModel() { return corvane::sim::simModel().injury; }

}  // namespace corvane::sim
