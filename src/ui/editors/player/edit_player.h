// The commissioner's player editor ("Edit Player Biographical Information"):
// one player's biography, positions, ratings, contract and team, with the
// commissioner's heal, force-retire and picture commands. OK checks the
// entries and saves them in one transaction: the Player row, every scout's
// evaluation, split lines copied from a model player for the ratings that
// drive the plate-appearance model, the team move, and every club's new
// valuation of him.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/framework/html_dialog.h"

namespace dao {
class Recordset;
}

namespace corvane::ui {

class frmEditPlayer : public CHtmlDialog {
public:
    static constexpr int kRatings = 13;
    static constexpr int kPositions = 9;

    frmEditPlayer();

    // Prepares the window for one player (before show). A new player is
    // checked and saved on OK even when nothing was changed.
    void loadPlayer(std::int32_t playerID, bool newPlayer);
    bool Cancelled() const { return cancelled_; }
    bool Changed() const { return changed_; }

    // The rating's stored Player column value; 0 outside 1 to 13.
    std::int32_t getStoredRating(int number) const;
    // The first active player (lowest PlayerID) whose stored rating lies in
    // a window widened round the value; none after telling the user.
    std::shared_ptr<dao::Recordset> findModelPlayer(int number, std::int32_t value, std::int32_t bats,
                                                    std::int32_t throws);
    // The dice text for primary position p and position k (1 to 9).
    const std::string& reduction(int p, int k) const { return reductions_[p - 1][k - 1]; }

    // Events as the window's listener receives them (tests drive it).
    void handle(dom::Event& e) { onEvent(e); }

    std::string DocName() override;
    std::string Caption() override { return "Edit Player Biographical Information"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void loadPositionReductions();
    void fillLists();
    void fillRegionList();
    void showPlayer();
    void setPitcherLayout(bool isPitcher);
    void showRatingsScaleNote();
    bool validateInput();
    void savePlayer();

    void okClicked();
    void cancelClicked();
    void forceRetire();
    void heal();
    void changePicture();
    void showPicture();
    void ratingLeft(int number);
    void salaryLeft();
    bool pitcherShown() const;
    std::int32_t number(const char* id) const;
    std::string text(const char* id) const;
    void focusOn(const char* id) const;
    void inform(const std::string& message) const;

    std::int32_t playerID_ = 0;
    bool newPlayer_ = false;
    bool loading_ = false;
    bool changed_ = false;
    bool cancelled_ = false;
    bool saving_ = false;
    std::int32_t salaryAtFocus_ = 0;
    std::array<std::array<std::string, kPositions>, kPositions> reductions_;
    // The stored values the editor compares against, read when he is shown.
    std::array<std::int32_t, kRatings> storedRatings_{};
    std::array<std::int32_t, kRatings> shownRatings_{};
    std::int32_t storedPrimaryPos_ = 0;
    std::int32_t storedPitcherClass_ = 0;
    std::int32_t storedAge_ = 0;
    double storedSalary_ = 0;
};

// The editor on an existing player, shown modally, from the player window
// and the player menus. Refused, with the reason shown, in an online
// association outside commissioner mode, while the signing weeks run and
// for a retired player. True when OK closed it (not cancelled); changed
// tells whether the user changed anything.
bool editExistingPlayer(std::int32_t playerID, bool* changed = nullptr);

// Hands the editor to the player menus and the create-a-player command.
void registerPlayerEditor();

}  // namespace corvane::ui
