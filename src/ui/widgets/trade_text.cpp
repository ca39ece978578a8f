/*
 * Builds the HTML sentence of a trade in two halves. Given players are appended to the head and
 * received ones to the tail; each half then loses its last separator before the two are joined.
 */
#include "ui/widgets/trade_text.h"

#include "records/linkable_names.h"
#include "records/lookups.h"

namespace corvane::ui {

std::string formatTradeText(std::int32_t mode, const money::TradeSides& sides, std::int32_t emphasisPlayerID) {
    constexpr std::int32_t kPlayerWindow = 3;
    const std::int32_t giving = sides.giving;
    const std::int32_t receiving = sides.receiving;
    std::string head = mode == kPlayerWindow ? "<SPAN style='font-weight:bold'>Traded...</SPAN> " +
                                                   records::team_getTeamNameByID(giving) + " traded "
                                             : std::string("<SPAN style='font-weight:bold'>Traded </SPAN> ");
    std::string tail =
        " To " +
        (mode == kPlayerWindow ? records::team_getTeamNameByID(receiving)
                               : records::buildLinkableTeamName(receiving, "font-weight:bold;text-decoration:underline")) +
        " For ";
    // The bold test does not look at mode. An ID found in neither list, such as the 0 the tests
    // pass for the list form, leaves every player linked.
    const auto name = [&](std::int32_t player) {
        return player == emphasisPlayerID
                   ? "<SPAN style='font-weight:bold;'>" + records::player_getPlayerNameByID(player) + "</SPAN>"
                   : records::buildLinkablePlayerName(player, "", false, false, false, 0, false);
    };
    for (const std::int32_t player : sides.given) head += name(player) + ", ";
    for (const std::int32_t player : sides.received) tail += name(player) + ", ";
    // A side without players keeps its text whole.
    auto trim = [](std::string& s) {
        // Cuts the ", " after the last name. The size test comes first because size() - 2 would
        // wrap around on a shorter string.
        if (s.size() >= 2 && s.compare(s.size() - 2, 2, ", ") == 0) s.resize(s.size() - 2);
    };
    trim(head);
    trim(tail);
    return head + tail;
}

}  // namespace corvane::ui
