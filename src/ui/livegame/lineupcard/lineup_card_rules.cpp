#include "ui/livegame/lineupcard/lineup_card_rules.h"

#include <algorithm>

#include "records/code_texts.h"
#include "records/html_escape.h"
#include "sim/engine/engine.h"
#include "sim/teamstate/team_game_state.h"
#include "sim/types/player_state.h"

namespace corvane::ui {

using namespace corvane::sim;

namespace {

constexpr std::int32_t kPitcher = 1;
constexpr std::int32_t kDH = 10;
constexpr std::int32_t kSlots = CTeamGameState::kLineupSlots;

std::int32_t pos(const CPlayerState& p) { return p.getLong(psd_CurPosition); }
std::int32_t slotOf(const CPlayerState& p) { return p.getLong(psd_BattingOrderSlot); }

}  // namespace

CLineupCardRules::CLineupCardRules(CGameSimulator& sim, std::int32_t humanTeamID, bool useDH,
                                   bool bForcePitchingChange, std::int32_t lForceReplacePlayer)
    : moSim(sim), mlHumanTeamID(humanTeamID) {
    // The card opens on the user's own team; during the game it knows whether his side bats.
    mbOwnTeamShown = true;
    mbForcePitchingChange = bForcePitchingChange;
    mlForceReplacePlayer = lForceReplacePlayer;
    mbPreGame = !sim.GameStarted();
    if (!mbPreGame) {
        const CTeamGameState* batting = sim.getBattingTeam();
        mbUserBatting = batting && batting->TeamID() == humanTeamID;
    }
    CTeamGameState* home = sim.getTeamState(idxHome);
    mlShownSide = home && home->TeamID() == humanTeamID ? idxHome : idxvis;
    moTeam = sim.getTeamState(mlShownSide);
    mbUseDH = useDH;
    // The user manages the side the card shows.
    moTeam->setHumanManaged(true);
}

// ---- Opening tables and look-ups ----

void CLineupCardRules::recordOpeningTables() {
    if (!mbOwnTeamShown) return;
    if (!mbLineupRecorded) {
        const auto rows = lineupRows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i]) continue;
            moLineupAtOpen.push_back({rows[i]->playerID(), i == kSlots ? kPitcher : pos(*rows[i]),
                                      static_cast<std::int32_t>(i + 1), rows[i]->getLong(psd_AppearanceType)});
        }
        mbLineupRecorded = true;
    }
    if (!mbBenchRecorded) {
        if (!mbPreGame) {
            for (const CPlayerState* p : moTeam->Players()) {
                if (p->getLong(psd_InjurySeverity) < kUnusableInjurySeverity && !p->getBool(psd_AppearedInGame))
                    moBenchAtOpen.push_back(p->playerID());
            }
        }
        mbBenchRecorded = true;
    }
}

void CLineupCardRules::announceForcedChange(const std::string& replaceName) {
    if (!view_) return;
    if (mbForcePitchingChange) {
        view_->inform(kPutPitcherIn);
        mlMustReplaceID = pitcherInBattingOrder();
    } else if (mlForceReplacePlayer != 0) {
        view_->inform("Please substitute for " + records::escapeHtml(replaceName) + ".");
    }
}

bool CLineupCardRules::wasInLineupAtOpen(std::int32_t playerID) const {
    return std::any_of(moLineupAtOpen.begin(), moLineupAtOpen.end(),
                       [&](const OpeningRow& r) { return r.playerID == playerID; });
}

std::int32_t CLineupCardRules::slotAtOpen(std::int32_t playerID) const {
    for (const OpeningRow& r : moLineupAtOpen)
        if (r.playerID == playerID) return r.slot;
    return 0;
}

std::int32_t CLineupCardRules::appearanceTypeAtOpen(std::int32_t playerID) const {
    for (const OpeningRow& r : moLineupAtOpen)
        if (r.playerID == playerID) return r.appearanceType;
    return 0;
}

bool CLineupCardRules::wasOnBenchAtOpen(std::int32_t playerID) const {
    return std::find(moBenchAtOpen.begin(), moBenchAtOpen.end(), playerID) != moBenchAtOpen.end();
}

bool CLineupCardRules::isInBattingOrder(std::int32_t playerID) const {
    for (std::int32_t s = 1; s <= kSlots; ++s) {
        const CPlayerState* p = moTeam->LineupSlot(s);
        if (p && p->playerID() == playerID) return true;
    }
    return false;
}

bool CLineupCardRules::hasFreshReliever() const {
    for (const CPlayerState* p : moTeam->Players()) {
        if (p->getLong(psd_PrimaryPosition) == kPitcher &&
            p->getLong(psd_InjurySeverity) < kUnusableInjurySeverity && !p->getBool(psd_AppearedInGame))
            return true;
    }
    return false;
}

std::int32_t CLineupCardRules::pitcherInBattingOrder() const {
    for (std::int32_t s = 1; s <= kSlots; ++s) {
        const CPlayerState* p = moTeam->LineupSlot(s);
        if (p && pos(*p) == kPitcher) return p->playerID();
    }
    return 0;
}

bool CLineupCardRules::isStruck(const CPlayerState& p) const {
    if (mbPreGame) return false;
    if (p.getLong(psd_InjurySeverity) < kUnusableInjurySeverity && !p.getBool(psd_AppearedInGame)) return false;
    // Taken out while the card is open: the rules decide whether he returns.
    return isInBattingOrder(p.playerID()) || !wasInLineupAtOpen(p.playerID());
}

std::int32_t CLineupCardRules::nextBatterSlot() const {
    if (mbPreGame) return 0;
    const std::int32_t current = moTeam->currentBatterSlot();
    if (current == 0) return 1;
    return current >= kSlots ? 1 : current + 1;
}

std::vector<CPlayerState*> CLineupCardRules::lineupRows() const {
    std::vector<CPlayerState*> rows;
    for (std::int32_t s = 1; s <= kSlots; ++s) rows.push_back(moTeam->LineupSlot(s));
    if (mbUseDH) rows.push_back(moTeam->CurrentPitcher());
    return rows;
}

CPlayerState* CLineupCardRules::clicked(std::int32_t playerID) const { return moTeam->findPlayerByID(playerID); }

// ---- Field labels ----

bool CLineupCardRules::fieldLabels(bool bChangeTo, std::array<std::string, 11>& labels) {
    // With the DH a pitcher selected in the lineup is the pitcher's row: the field labels stay as they are.
    mbPitcherRowMode = false;
    if (mbUseDH && moSelLineup && moSelLineup->getLong(psd_PrimaryPosition) == kPitcher) {
        mbPitcherRowMode = bChangeTo;
        return false;
    }
    // Each position's label: the offer to move the selection there, or who plays it now.
    const std::int32_t last = mbUseDH ? kDH : 9;
    for (std::int32_t p = 1; p <= last; ++p) {
        std::string& label = labels[static_cast<std::size_t>(p)];
        if (bChangeTo) {
            if (p == kPitcher && mbUseDH) continue;
            label = "Change to " + records::getPositionAbbrev(p, false, 0);
        } else {
            const CPlayerState* who = p == kPitcher ? moTeam->CurrentPitcher() : moTeam->lineupPlayerAtPosition(p);
            if (who) label = who->getText(psd_LastName);
        }
    }
    return true;
}

// ---- The grids ----

void CLineupCardRules::rejectLineupClick() {
    if (!view_) return;
    view_->beep();
    forgetSelection();
    view_->clearLineupSelection();
    view_->showStatusHint("");
}

void CLineupCardRules::informMustReplace() {
    const CPlayerState* p = moTeam->findPlayerByID(mlMustReplaceID);
    view_->inform("Please replace " + (p ? records::escapeHtml(p->getText(psd_name)) : std::string()));
}

void CLineupCardRules::lineupRowSelect(std::int32_t lRow, std::int32_t playerID, bool& bCancel) {
    // The other club's card is for looking only.
    if (!mbOwnTeamShown) return;
    // With the DH the pitcher's row switches the lower panel to the pitchers; any other row back to the batters.
    if (mbUseDH) {
        if (lRow == kDH) {
            view_->updateFieldLabels(false);
            view_->showPitchersPanel();
            mbPitcherRowMode = true;
            forgetSelection();
        } else if (mbPitcherRowMode) {
            mbPitcherRowMode = false;
            view_->clearLineupSelection();
            forgetSelection();
            bCancel = true;
            return;
        } else {
            view_->showBattersPanel();
        }
    }
    // The selected row clicked again.
    if (bCancel) {
        forgetSelection();
        view_->showStatusHint("");
        if (!mbForcePitchingChange) view_->updateFieldLabels(false);
        return;
    }
    CPlayerState* player = clicked(playerID);
    if (!player) return;
    // The selected row clicked again: the grid reports the de-selection next.
    if (player == moSelLineup) return;
    // A second lineup row: slots are swapped only before the game.
    if (moSelLineup) {
        if (!mbPreGame || pos(*moSelLineup) == kPitcher || pos(*player) == kPitcher) {
            rejectLineupClick();
            bCancel = true;
            return;
        }
        if (mbUseDH && pos(*player) <= 0) {
            moSelLineup = player;
            return;
        }
        CPlayerState* first = moSelLineup;
        const std::int32_t firstSlot = slotOf(*first);
        const std::int32_t firstPos = pos(*first);
        const std::int32_t otherSlot = slotOf(*player);
        moTeam->substituteInSlot(firstSlot, player->playerID(), pos(*player), false, true);
        moTeam->substituteInSlot(otherSlot, first->playerID(), firstPos, false, true);
        view_->refreshLineupGrid();
        view_->updateFieldLabels(false);
        view_->showStatusHint("");
        forgetSelection();
        bCancel = true;
        return;
    }
    // The first row selected: the hint says what the next click can do.
    moSelLineup = player;
    if (mbUseDH && mbPitcherRowMode) {
        view_->showStatusHint("Click below to replace pitcher.  Click player again to de-select.");
    } else if (mbPreGame) {
        view_->showStatusHint(
            "Click another player to swap lineup slot, click the field to change position, or click below to "
            "replace player.  Click again to de-select.");
    } else if (mbUseDH && pos(*player) == kDH) {
        view_->showStatusHint("Click below to replace player.  Click again to de-select.");
    } else {
        view_->showStatusHint(
            "Click the field to change position, or click below to replace player.  Click again to de-select.");
    }
    // The field offers its moves, except during a forced pitching change and to a DH during the game.
    if (mbForcePitchingChange) return;
    view_->updateFieldLabels(!(pos(*player) == kDH && mbUseDH && !mbPreGame));
}

void CLineupCardRules::benchRowSelect(std::int32_t playerID, bool& bCancel) {
    if (!mbOwnTeamShown) return;
    CPlayerState* player = clicked(playerID);
    if (!player) return;
    // A bench player takes the pitcher's place only as a pinch hitter, while the user's side bats.
    if (moSelLineup && pos(*moSelLineup) == kPitcher && (mbPreGame || !mbUserBatting)) {
        view_->beep();
        return;
    }
    // While a player must still be replaced, only he can be.
    if (mlMustReplaceID != 0) {
        if (!moSelLineup) {
            informMustReplace();
        } else if (moSelLineup->playerID() != mlMustReplaceID) {
            informMustReplace();
            return;
        }
    }
    // A bench row needs a lineup player selected to replace.
    if (!moSelLineup) {
        bCancel = true;
        return;
    }
    if (bCancel) return;
    // A bench player replaces a fielder in his slot; one in the lineup when the card opened may
    // return only to his own slot.
    if (pos(*moSelLineup) != kPitcher) {
        if (wasInLineupAtOpen(playerID) && slotAtOpen(playerID) != slotOf(*moSelLineup)) {
            rejectLineupClick();
            bCancel = true;
            return;
        }
        if (pos(*player) != 0) {
            rejectLineupClick();
            bCancel = true;
            return;
        }
        bCancel = true;
        substitutePlayer(*player, false, false);
        return;
    }
    // A pinch hitter for the pitcher.
    if (!hasFreshReliever()) {
        view_->inform(kNoPitchersLeft);
        view_->beep();
        return;
    }
    if (player->getBool(psd_AppearedInGame)) {
        rejectLineupClick();
        bCancel = true;
        return;
    }
    bCancel = true;
    substitutePlayer(*player, true, false);
    player->setValue(psd_AppearanceType, appPinchHitter);
    moTeam->setMustChangePitcher(true);
}

void CLineupCardRules::pitcherRowSelect(std::int32_t playerID, bool& bCancel) {
    if (!mbOwnTeamShown) return;
    CPlayerState* player = clicked(playerID);
    if (!player) return;
    // The one replacement owed is made: the pitchers' panel takes no more.
    if (mbMustReplaceDone) {
        view_->beep();
        return;
    }
    // A pitcher's row needs a lineup player selected to replace.
    if (!moSelLineup) {
        bCancel = true;
        return;
    }
    if (bCancel) return;
    // Before the game a reliever replaces only the pitcher, or a player without a position.
    if (mbPreGame && pos(*moSelLineup) != kPitcher && pos(*moSelLineup) != 0) {
        view_->beep();
        bCancel = true;
        return;
    }
    if (player == moSelLineup) {
        bCancel = true;
        view_->beep();
        return;
    }
    // During the game without the DH, a reliever for a fielder is a double switch;
    // otherwise he takes the pitcher's place.
    bCancel = true;
    if (!mbPreGame && !mbUseDH && pos(*moSelLineup) != kPitcher) {
        substitutePlayer(*player, false, true);
    } else {
        mlMustReplaceID = 0;
        substitutePlayer(*player, false, false);
    }
}

void CLineupCardRules::positionClick(std::int32_t p) {
    if (!mbOwnTeamShown) {
        forgetSelection();
        return;
    }
    if (!moSelLineup) return;
    const std::int32_t b = pos(*moSelLineup);
    // Moves the field does not allow: the pitcher's, any during a forced pitching change, to or from
    // the DH during the game, and to the mound while the user bats or with the DH.
    if (b == kPitcher || mbForcePitchingChange || (p == kPitcher && mbPreGame) ||
        (mbUseDH && !mbPreGame && (b == kDH || p == kDH)) ||
        (p == kPitcher && (mbUserBatting || mbUseDH)) || mbPitcherRowMode) {
        view_->beep();
        return;
    }
    // The selection takes the position; whoever held it takes the selection's old one.
    CPlayerState* other = moTeam->lineupPlayerAtPosition(p);
    moSelLineup->setValue(psd_CurPosition, p);
    moSelLineup->setValue(psd_PositionToChargeFatigueOn, p);
    if (other && other != moSelLineup) {
        other->setValue(psd_CurPosition, b);
        other->setValue(psd_PositionToChargeFatigueOn, b);
    }
    if (p == kPitcher) moTeam->changePitcher(moSelLineup, slotOf(*moSelLineup));
    view_->refreshLineupGrid();
    view_->updateFieldLabels(false);
    forgetSelection();
    view_->showStatusHint("");
}

// ---- Substitutions ----

void CLineupCardRules::substitutePlayer(CPlayerState& oNewPlayer, bool bPinchForPitcher, bool bDoubleSwitch) {
    view_->setBusy(true);
    if (!moSelLineup) {
        view_->beep();
        view_->setBusy(false);
        return;
    }
    CPlayerState& out = *moSelLineup;
    // A player without a position takes the first one nobody holds; in a double switch the newcomer pitches.
    std::int32_t position = pos(out);
    if (position == 0) {
        for (std::int32_t p = 1; p <= kDH && position == 0; ++p) {
            bool held = false;
            for (std::int32_t s = 1; s <= kSlots; ++s) {
                const CPlayerState* r = moTeam->LineupSlot(s);
                if (r && pos(*r) == p) held = true;
            }
            if (!held) position = p;
        }
    }
    std::int32_t d = 0;
    if (bDoubleSwitch) {
        d = pos(out);
        position = kPitcher;
    }
    const std::int32_t slot = slotOf(out);
    const std::int32_t outID = out.playerID();
    // The pitcher's row under the DH has no batting slot for the newcomer.
    if (!(mbUseDH && mbPitcherRowMode)) {
        moTeam->substituteInSlot(slot, oNewPlayer.playerID(), position, wasOnBenchAtOpen(outID) || mbPreGame,
                                 mbPreGame);
    }
    // The pitcher taken out of the mound stays in the field, to be replaced.
    if (bDoubleSwitch) {
        for (std::int32_t s = 1; s <= kSlots; ++s) {
            CPlayerState* r = moTeam->LineupSlot(s);
            if (r && r != &oNewPlayer && pos(*r) == kPitcher) {
                r->setValue(psd_CurPosition, d);
                r->setValue(psd_PositionToChargeFatigueOn, d);
                mlMustReplaceID = r->playerID();
                mbMustReplaceDone = false;
                break;
            }
        }
    }
    // How the newcomer appears in the game; a substitution that answers the card's forced change closes the card.
    bool closeNow = false;
    const std::int32_t newID = oNewPlayer.playerID();
    if (position == kPitcher) {
        if (mbPreGame) {
            out.setValue(psd_AppearedInGame, false);
            out.setValue(psd_StartedGame, false);
            out.setValue(psd_CurPosition, 0);
            out.setValue(psd_AppearanceType, 0);
            moTeam->setCurrentPitcher(newID);
        } else {
            // A pinch hitter for the pitcher answers neither forced change.
            if (!bPinchForPitcher) {
                moTeam->changePitcher(&oNewPlayer, slot);
                mbSubstitutionMade = true;
                mbPitcherChanged = true;
            }
            if (wasInLineupAtOpen(newID)) oNewPlayer.setValue(psd_AppearanceType, appearanceTypeAtOpen(newID));
            replaceRunner(outID, oNewPlayer);
            closeNow = mbForcePitchingChange && mbPitcherChanged;
        }
    } else if (mbPreGame) {
        oNewPlayer.setValue(psd_AppearanceType, appStartingFielder);
    } else {
        if (wasInLineupAtOpen(newID)) {
            if (newID == mlForceReplacePlayer) {
                view_->beep();
                view_->setBusy(false);
                return;
            }
            oNewPlayer.setValue(psd_AppearanceType, appearanceTypeAtOpen(newID));
        } else {
            if (mlForceReplacePlayer == 0 || outID == mlForceReplacePlayer) mbSubstitutionMade = true;
            oNewPlayer.setValue(psd_AppearanceType,
                                slot == moTeam->BattingOrderPos() + 1 ? appPinchHitter : appDefensiveReplacement);
        }
        replaceRunner(outID, oNewPlayer);
        closeNow = mlForceReplacePlayer != 0 && outID == mlForceReplacePlayer;
    }
    // The replacement owed has been made.
    if (mbSubstitutionMade && outID == mlMustReplaceID) {
        mbMustReplaceDone = true;
        mlMustReplaceID = 0;
    }
    // The change is made: the hint of the selection goes with it.
    forgetSelection();
    view_->clearLineupSelection();
    view_->showStatusHint("");
    if (closeNow) {
        view_->setBusy(false);
        view_->closeCard();
        return;
    }
    view_->refreshCard();
    view_->setBusy(false);
}

void CLineupCardRules::replaceRunner(std::int32_t lOldPlayerID, CPlayerState& oNewPlayer) {
    tyGameState g;
    moSim.getGameState(g);
    for (std::int32_t base = 1; base <= 3; ++base) {
        CPlayerState* runner = g.bases[static_cast<std::size_t>(base)];
        if (!runner || runner->playerID() != lOldPlayerID) continue;
        oNewPlayer.setValue(psd_ResponsiblePitcher, runner->Attribute(psd_ResponsiblePitcher));
        oNewPlayer.setValue(psd_PitcherFacedWhenHeGotOn, runner->Attribute(psd_PitcherFacedWhenHeGotOn));
        oNewPlayer.setValue(psd_ReachedOnError, runner->Attribute(psd_ReachedOnError));
        moSim.setRunner(&oNewPlayer, base);
        return;
    }
}

// ---- Closing and the other club ----

bool CLineupCardRules::okToClose() {
    if (mbForcePitchingChange) {
        if (!mbPitcherChanged) {
            view_->inform(kMustPutPitcherIn);
            return false;
        }
        moTeam->setMustChangePitcher(false);
        return true;
    }
    if (mlForceReplacePlayer != 0 && !mbSubstitutionMade) {
        const CPlayerState* p = moTeam->findPlayerByID(mlForceReplacePlayer);
        view_->inform("You must substitute for " + (p ? records::escapeHtml(p->getText(psd_name)) : std::string()) +
                      ".");
        return false;
    }
    return true;
}

void CLineupCardRules::showOtherTeam() {
    mlShownSide = mlShownSide == idxHome ? idxvis : idxHome;
    moTeam = moSim.getTeamState(mlShownSide);
    mbOwnTeamShown = moTeam->TeamID() == mlHumanTeamID;
    forgetSelection();
}

}  // namespace corvane::ui
