// The injury model: the injury catalogue and range tables of the engine
// settings, the in-game injury roll, the injury texts and history, daily
// recovery and the disabled-list decisions. One instance is current at a
// time (made anew on every engine settings load); it keeps one "loaded"
// injury, so a caller loads a player or rolls an injury and reads right after.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/table_keepers.h"
#include "records/view_targets.h"

namespace corvane::core {
class CXMLRangeTable;
}
namespace dao {
class Recordset;
}

namespace corvane::sim {

class CPlayerState;

// Severity classes, mildest first.
enum injurySeverity : std::int32_t {
    isExtremely_Minor = 1,
    is_Minor = 2,
    is_Moderate = 3,
    is_Serious = 4,
    is_VerySerious = 5,
    is_Severe = 6,
    is_CareerEnding = 7,
};

// Severity: 0 healthy, 1 to 100 days out, -1 a career-ending injury.
inline constexpr std::int32_t kSeverityHealthy = 0;
inline constexpr std::int32_t kSeverityCareerEnding = -1;
inline constexpr std::int32_t kSeverityMax = 100;
// A player plays hurt only below this severity.
inline constexpr std::int32_t kPlayInjuredBelow = 22;

// One injury of the catalogue (an INJURY element of the engine settings).
struct InjuryCatalogueEntry {
    std::int32_t id = 0;
    std::string description;
    std::int32_t min = 0;  // kept; no rule reads it
    std::int32_t max = 0;  // the largest severity it may be chosen for
    std::int32_t pitcherWeight = 0;  // percent chance to keep it for a pitcher
    std::int32_t batterWeight = 0;   // the same for anybody else
    std::int32_t careerEndingIncidence = 0;  // per thousand; 0 never
};

// The class of a severity; 0 for a value below -1.
std::int32_t severityClass(std::int32_t severity);
// "Very Minor" .. "Severe", "Career Ending" for 100, "Career-Ending" for -1;
// empty below -1.
std::string severityWord(std::int32_t severity);

class CInjury : public corvane::core::IKeepsTablesOpen, public corvane::records::IInjuryInfo {
public:
    CInjury();
    ~CInjury() override;
    CInjury(const CInjury&) = delete;
    CInjury& operator=(const CInjury&) = delete;

    // Reads the catalogue and tables from the engine settings document.
    // Raises corvane::Error naming everything the document lacks: the
    // reduction level, the adjustment of HEAL_WEIGHTS, a key of a range table
    // that no range holds, a catalogue entry out of place (ids must be 1 to
    // N in order) or a kind of player that no entry can hurt at some severity.
    void init();

    // Loads the player's injury from his Player row (the shared cursor is
    // left on him) and, when disabled, his days left on the list. An unknown
    // id raises the no-current-record error.
    void initWithPlayer(std::int32_t lPlayerID) override;

    // Decides whether the player gets hurt in this plate appearance; when he
    // does, the injury is loaded, a career end is marked and the history row
    // written. resistance is his psd_Dur for a pitcher, psd_Rest otherwise.
    bool rollInjury(const CPlayerState& player, std::int32_t durability, std::int32_t resistance);

    std::int32_t InjurySevertity() const { return severity_; }
    std::int32_t InjuryID() const { return injuryID_; }
    std::string InjuryText() const override;
    std::string getSeverityWord() const { return severityWord(severity_); }
    std::int32_t getSeverity() const override { return severity_; }
    bool canPlayInjured() const override { return severity_ < kPlayInjuredBelow; }
    std::string getRecoveryTimeText() const;
    std::string recoveryTimeText() const override { return getRecoveryTimeText(); }
    std::int32_t getDaysRemaining() const { return daysRemaining_; }
    bool isDisabled() const { return disabled_; }

    // The description of the catalogue entry with that id; empty when none.
    std::string getInjuryDescription(std::int32_t id) const;

    // Rolls one day of healing and returns the new severity (the caller
    // stores it). appearedToday halves the chance; being off the disabled
    // list takes another tenth. A career that is over heals to 0.
    double rollDailyRecovery(std::int32_t playerID, bool unused, bool appearedToday);

    // Disabled-list decisions (the daily cycle and the computer managers).
    bool putPlayerOnDL(std::int32_t lTeamID, double dSeverity, std::int32_t lDur, std::int32_t lAge);
    std::int32_t getDLLevel(std::int32_t lSeverity, std::int32_t lDurability, std::int32_t lAge) const;
    bool takePlayerOffDL(double dSeverity);
    std::int32_t getDaysOut(std::int32_t severity, std::int32_t durability, std::int32_t age, bool flag) const;
    // Whether the game-day lineup may use a player of that severity, by the
    // team's mgr_autoInjury setting.
    bool mayPlayInjured(std::int32_t severity, std::int32_t teamID, bool overrideSetting);

    // Multiplier of the rating reduction of the loaded injury.
    double getRatingReductionLevel() const;
    double getPlayingInjuredAdjustment() const { return playingInjuredAdjustment_; }

    const std::vector<InjuryCatalogueEntry>& catalogue() const { return catalogue_; }

    void openTables() override;
    void closeTables() override;
    corvane::Variant UniqueID() const override { return "CInjury"; }

private:
    std::int32_t rollSeverity(const CPlayerState& player) const;
    std::int32_t chooseInjury(bool pitcher) const;
    void recordInjuryHistory() const;
    void clearLoaded();

    std::vector<InjuryCatalogueEntry> catalogue_;
    std::shared_ptr<corvane::core::CXMLRangeTable> baseSeverityRoll_;
    std::shared_ptr<corvane::core::CXMLRangeTable> fatigueInjuryAdjust_;
    std::shared_ptr<corvane::core::CXMLRangeTable> severityRollDur_;
    std::shared_ptr<corvane::core::CXMLRangeTable> dlRoll_;
    std::shared_ptr<corvane::core::CXMLRangeTable> dlRollOff_;
    double playingInjuredAdjustment_ = 0;
    double ratingReductionLevel_ = 0;

    std::int32_t playerID_ = 0;
    std::int32_t severity_ = 0;
    std::int32_t injuryID_ = 0;
    bool disabled_ = false;
    std::int32_t daysRemaining_ = 0;

    std::shared_ptr<dao::Recordset> playerTable_;
};

// Registers the injury step with the engine settings (a new CInjury made and
// loaded on every load) and hands the current one to start-up and to the
// condition texts.
void installInjuryHooks();

}  // namespace corvane::sim

namespace corvane::sim {

// The current injury object; empty until the engine settings were applied.
std::shared_ptr<corvane::sim::CInjury> injuryModel();

}  // namespace corvane::sim
