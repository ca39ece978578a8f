// The contract-extension offer ("Contract Extension"): the user offers one
// of his players a longer contract at the player's asking salary for the
// length chosen; the player answers by the league's acceptance rules and
// the ledger records the extension or the refusal.
#pragma once

#include <cstdint>
#include <string>

#include "ui/framework/html_dialog.h"

namespace corvane::ui {

// Why the player cannot be offered an extension now; empty when he can.
std::string extensionRefusal(std::int32_t playerID, std::int32_t teamID);
// The longest extension his contract leaves room for.
std::int32_t extensionRoom(std::int32_t playerID);
// The salary a season he asks for an extension of `years`.
std::int32_t extensionSalary(std::int32_t playerID, std::int32_t years);
// Puts the offer to the player and records his answer; true when he signed.
bool offerExtension(std::int32_t playerID, std::int32_t teamID, std::int32_t years);

class CContractExtHTMLView : public CHtmlDialog {
public:
    // Opens the window for the player and returns once it has closed; a
    // player who cannot be offered one is told why and no window opens.
    void init(std::int32_t playerID);
    bool Extended() const { return extended_; }

    std::string DocName() override;
    std::string Caption() override { return "Contract Extension"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void showAsking();
    std::int32_t playerID_ = 0;
    std::int32_t teamID_ = 0;
    bool extended_ = false;
};

}  // namespace corvane::ui
