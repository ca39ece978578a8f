// "Advanced Control Panel": the hidden panel of the keypad-plus key. Four
// switches of the running program (super fast simulation, the average park,
// no news issues, no computer roster moves), the repeated ageing test, a
// grant of franchise points to the club of the team page, and in
// development mode a few maintenance routines called by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

// The maintenance routines of the development mode.
class CAdvancedDebug {
public:
    // Every club's general manager keeps its roster, forced.
    void invoke_BalanceRosters();
    // Every player rated and scouted again, then every club's trade values.
    void invoke_RankAndScoutPlayers();
    // One ageing pass over every player who is not retired.
    void invoke_ageplayers1year();
    // By name, ignoring case; false when no routine has the name.
    bool invoke(const std::string& name);
};

// The routines' names as the panel lists them.
const std::vector<std::string>& debugRoutineNames();

// The largest grant the amount box holds.
inline constexpr std::int32_t kMaxGrant = 999999;
// Passes of the repeated ageing test: the current year and the 20 after it.
inline constexpr std::int32_t kAgeingTestPasses = 21;

class frmDebug : public CHtmlDialog {
public:
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7860; }
    std::int32_t InitialWidth() override { return 9315; }
    bool showX() override { return true; }

    // The repeated ageing test: 21 passes over every player not retired.
    void ageingTest();
    // Grants the amount in the box to the team page's club, after asking.
    void grantFranchisePoints();

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    // "Done": the switches take the boxes' states.
    void applySwitches();
    void filterAmount(const dom::NodePtr& box) const;

    std::unique_ptr<CAdvancedDebug> debug_;
};

// The keypad-plus key opens the panel.
void registerDebugPanel();

}  // namespace corvane::ui
