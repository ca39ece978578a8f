// The contract line of the player window.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::ui {

// The player's contract, or what he asks for unsigned (markup; names
// escaped); the no-current-record error for an unknown player.
std::string buildContractStatusHTML(std::int32_t playerID);

}  // namespace corvane::ui
