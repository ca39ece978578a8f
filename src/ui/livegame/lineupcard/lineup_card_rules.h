// The lineup card's state and its substitution rules: slot swaps before the
// game, replacements, pinch hitters for the pitcher, pitching changes, the
// double switch and position changes. Every change goes straight into the
// club's CTeamGameState; what the card's window does in answer (beep, hint,
// redraw, close) goes through ILineupCardView, so the rules run without a
// window in the tests.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane::sim {
class CGameSimulator;
class CPlayerState;
class CTeamGameState;
}  // namespace corvane::sim

namespace corvane::ui {

// What the rules ask of the card's window.
class ILineupCardView {
public:
    virtual ~ILineupCardView() = default;
    virtual void beep() = 0;
    virtual void inform(const std::string& text) = 0;
    virtual void showStatusHint(const std::string& text) = 0;
    // The field labels from CLineupCardRules::fieldLabels.
    virtual void updateFieldLabels(bool bChangeTo) = 0;
    virtual void showPitchersPanel() = 0;
    virtual void showBattersPanel() = 0;
    // All three grids (and the unavailable players), or the lineup alone.
    virtual void refreshCard() = 0;
    virtual void refreshLineupGrid() = 0;
    virtual void clearLineupSelection() = 0;
    virtual void setBusy(bool on) = 0;
    virtual void closeCard() = 0;
};

inline constexpr const char* kPutPitcherIn = "Please put a pitcher in the game.";
inline constexpr const char* kMustPutPitcherIn = "You must put a pitcher in the game.";
inline constexpr const char* kNoPitchersLeft = "You have no pitchers left in the bullpen.";
inline constexpr const char* kConfirmCancel = "Are you sure you want to cancel lineup changes?";
// Injured this badly a player can no longer be used in the game.
inline constexpr std::int32_t kUnusableInjurySeverity = 40;

class CLineupCardRules {
public:
    // The card opens on the user's club (the home club when it is his).
    CLineupCardRules(corvane::sim::CGameSimulator& sim, std::int32_t humanTeamID, bool useDH,
                     bool bForcePitchingChange, std::int32_t lForceReplacePlayer);

    void setView(ILineupCardView* view) { view_ = view; }

    // The two tables of the moment the card opened (the user's club only);
    // the card's first refresh calls it.
    void recordOpeningTables();
    // What DocumentComplete does after the first refresh: the forced
    // change's message and the player who must be replaced.
    void announceForcedChange(const std::string& replaceName);

    // The grids' RowSelect events. lRow: 1..9 the slots, 10 the pitcher
    // with the DH. bCancel in: a de-selection; out: refuse the row.
    void lineupRowSelect(std::int32_t lRow, std::int32_t playerID, bool& bCancel);
    void benchRowSelect(std::int32_t playerID, bool& bCancel);
    void pitcherRowSelect(std::int32_t playerID, bool& bCancel);
    // A click on the field label of position p.
    void positionClick(std::int32_t p);
    // OK: true when the card may close.
    bool okToClose();
    // OtherTeam: the other club; the user's own again on the second click.
    void showOtherTeam();

    // The field labels: positions 1..9 (10 with the DH); empty entries are
    // left alone. False when nothing is to be written (the pitcher's row).
    bool fieldLabels(bool bChangeTo, std::array<std::string, 11>& labels);
    // In game: his row is struck in the bench and pitcher grids.
    bool isStruck(const corvane::sim::CPlayerState& p) const;
    // The lineup grid's highlighted slot; 0 for none.
    std::int32_t nextBatterSlot() const;
    // The players of lineup rows 1..9 (10 with the DH, the pitcher).
    std::vector<corvane::sim::CPlayerState*> lineupRows() const;

    corvane::sim::CTeamGameState& team() const { return *moTeam; }
    corvane::sim::CGameSimulator& simulator() const { return moSim; }
    bool ownTeamShown() const { return mbOwnTeamShown; }
    bool preGame() const { return mbPreGame; }
    bool useDH() const { return mbUseDH; }
    bool forcePitchingChange() const { return mbForcePitchingChange; }
    std::int32_t forceReplacePlayer() const { return mlForceReplacePlayer; }
    std::int32_t mustReplaceID() const { return mlMustReplaceID; }
    bool mustReplaceDone() const { return mbMustReplaceDone; }
    corvane::sim::CPlayerState* selected() const { return moSelLineup; }

    bool wasInLineupAtOpen(std::int32_t playerID) const;
    std::int32_t slotAtOpen(std::int32_t playerID) const;
    std::int32_t appearanceTypeAtOpen(std::int32_t playerID) const;
    bool wasOnBenchAtOpen(std::int32_t playerID) const;
    bool isInBattingOrder(std::int32_t playerID) const;
    bool hasFreshReliever() const;
    std::int32_t pitcherInBattingOrder() const;

    void substitutePlayer(corvane::sim::CPlayerState& oNewPlayer, bool bPinchForPitcher, bool bDoubleSwitch);
    void replaceRunner(std::int32_t lOldPlayerID, corvane::sim::CPlayerState& oNewPlayer);

private:
    struct OpeningRow {
        std::int32_t playerID = 0;
        std::int32_t pos = 0;
        std::int32_t slot = 0;
        std::int32_t appearanceType = 0;
    };

    void rejectLineupClick();
    void informMustReplace();
    void forgetSelection() { moSelLineup = nullptr; }
    corvane::sim::CPlayerState* clicked(std::int32_t playerID) const;

    corvane::sim::CGameSimulator& moSim;
    corvane::sim::CTeamGameState* moTeam = nullptr;
    ILineupCardView* view_ = nullptr;
    std::int32_t mlHumanTeamID = 0;
    std::int32_t mlShownSide = 1;
    bool mbOwnTeamShown = true;
    bool mbPreGame = false;
    bool mbUserBatting = false;
    bool mbUseDH = false;
    bool mbForcePitchingChange = false;
    std::int32_t mlForceReplacePlayer = 0;
    bool mbPitcherChanged = false;
    bool mbSubstitutionMade = false;
    corvane::sim::CPlayerState* moSelLineup = nullptr;
    bool mbPitcherRowMode = false;
    std::int32_t mlMustReplaceID = 0;
    bool mbMustReplaceDone = false;
    std::vector<OpeningRow> moLineupAtOpen;
    std::vector<std::int32_t> moBenchAtOpen;
    bool mbLineupRecorded = false;
    bool mbBenchRecorded = false;
};

}  // namespace corvane::ui
