// The online owner's free-agent goals: "Define Free Agent Draft Strategy"
// (frmFAProfile), where he names goals, puts free agents into them with the
// terms of the offer sheet and submits them to the commissioner as his
// goals file; and "Add New Goal" (frmNameGoal), which asks a goal's name.
// Every change is written to the goal tables at once.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "ui/framework/html_dialog.h"
#include "ui/framework/html_grid.h"

namespace corvane::ui {

class frmNameGoal : public CHtmlDialog {
public:
    bool Cancelled = false;
    std::string GoalName;

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 2400; }
    std::int32_t InitialWidth() override { return 5400; }
    // Every close but Cancel and Esc is validated like OK.
    bool OKToUnload() override;

    // OK: true when the name is kept and the window may close.
    bool validate();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;
};

class frmFAProfile : public CHtmlDialog {
public:
    // Grids by index: available hitters, available pitchers, the goal's players.
    static constexpr int kHitters = 0, kPitchers = 1, kGoal = 2;

    frmFAProfile();
    ~frmFAProfile() override;

    // The name of a new goal; nothing when cancelled. Default: frmNameGoal.
    std::function<std::optional<std::string>()> askGoalName;
    // The offer sheet's confirmed terms (years, percent); nothing when the
    // sheet closed without an offer. Default: CFreeAgentOfferSheet.
    std::function<std::optional<std::pair<std::int32_t, std::int32_t>>(std::int32_t teamID, std::int32_t playerID)>
        askTerms;
    // Writes, compresses and uploads the goals file; true when it was sent.
    std::function<bool(std::int32_t teamID)> submitFile;

    std::string DocName() override;
    std::int32_t InitialHeight() override { return 10950; }
    std::int32_t InitialWidth() override { return 12600; }
    void closeDown() override;

    // The commands, as their controls run them (tests call them too).
    void newGoal();
    void deleteGoal();
    void selectGoalAt(int index);
    void showGrid(int grid);
    // A click on the grid's row of the player (0: a click that selects nothing).
    void clickRow(int grid, std::int32_t playerID);
    void addPlayer();
    void removePlayer();
    // Submit: true when the file was sent and the window closes.
    bool submitGoals();
    // Close: asks to submit when there are unsubmitted changes.
    void closeWithQuestion();

    // What the window shows.
    std::vector<std::int32_t> rowsOf(int grid) const;
    std::int32_t selectedGoalID() const;
    bool unsubmittedChanges() const { return dirty_; }
    int gridShown() const { return shown_; }

    struct Row {
        std::int32_t playerID = 0;
        std::vector<std::string> cells;
        std::vector<corvane::Variant> keys;
    };

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    struct Grid {
        std::shared_ptr<CHTMLGrid> grid;
        std::vector<Row> rows;
        std::vector<std::int32_t> sortOrder;
        std::int32_t selected = 0;
    };
    struct Sink;

    void addGridHosts();
    void loadAvailablePlayers();
    void loadGoalPlayers();
    void showRows(Grid& g);
    void enableGoalControls(bool on);
    void addGoal(const std::string& description);
    void deleteCurrentGoal();
    std::string getGoalIDByID(std::int32_t id) const;
    bool isPlayerInAnyGoal(std::int32_t playerID) const;
    bool hasGoalWithPlayers() const;
    void removeEmptyGoals();
    void headerClick(Grid& g, const dom::NodePtr& header, bool& custom);
    void clearSelections();
    void openCard(std::int32_t playerID);

    std::int32_t teamID_ = 0;
    std::array<Grid, 3> grids_;
    std::vector<std::unique_ptr<Sink>> sinks_;
    int shown_ = kGoal;
    bool dirty_ = false;
};

// Opens the goals window for the logged-in owner (the home page's link).
void showFreeAgentGoals();

}  // namespace corvane::ui
