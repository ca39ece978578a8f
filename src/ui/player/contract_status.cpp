/*
 * Builds the HTML fragment that describes a player's contract, reading the player row, the world
 * record and the settings. With finances on it tells of salary requests, an expired contract or
 * the running terms; with finances off, only whether a club holds the player.
 */
#include "ui/player/contract_status.h"

#include "core/app_context.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"
#include "records/text_support.h"

namespace corvane::ui {
namespace {

namespace db = corvane::records::db;
using corvane::records::escapeHtml;
using corvane::records::formatMoney;
using corvane::records::getTeamIDOfPlayer;
using corvane::records::team_getTeamNameByID;
using corvane::records::text::num;

// Opens the element only; each text that uses it has to add the closing tag.
constexpr const char* kBlueSpan = "<SPAN style='font-size:9pt;color:blue;'>";

}  // namespace

std::string buildContractStatusHTML(std::int32_t playerID) {
    db::ScopedClose player(db::open("SELECT * FROM Player WHERE PlayerID = ?", dao::dbOpenDynaset, 0, {playerID}));
    // Comes before the first field is read, since the query may find no player with this ID.
    db::requireRow(*player);
    auto& world = core::worldInfo();
    const std::int32_t remaining = player->get("ContractYearsRemaining").toLong();
    const std::string unit = escapeHtml(corvane::core::settings().moneyUnitWord);
    if (world.WorldInfoData(corvane::core::winFinances).toBool()) {
        if (remaining == 0) {
            // The longest deal picks the column by name: with maxYearDeal 5 the range runs from
            // SalaryRequest5 to SalaryRequest1, so the Player table needs a column for that
            // number.
            const std::int32_t longest = corvane::core::settings().maxYearDeal;
            return " (Player Not Currently Signed)<BR>" + std::string(kBlueSpan) +
                   "(Looking for a contract with a salary ranging from " +
                   formatMoney(player->get("SalaryRequest" + num(longest))) + " " + unit + " per season over " +
                   num(longest) + " Years, to " + formatMoney(player->get("SalaryRequest1")) + " " + unit +
                   " for 1 Year)</SPAN>";
        }
        std::int32_t years = remaining;
        // Once the season is over its year no longer counts: 1 remaining gives 0 and reads as
        // expired, while 2 gives 1 and goes on. The adjusted number serves only this test; the
        // text below prints remaining.
        if (world.WorldInfoData(corvane::core::winState).toLong() == core::assnState::kSeasonOver) --years;
        if (years < 1) return "Contract Expired at the end of this season.";
        return num(remaining) + (remaining > 1 ? " Years remaining at " : " Year remaining at ") +
               formatMoney(player->get("ContractSalary")) + " " + unit + " Per Season. " + " (Original Term: " +
               num(player->get("ContractYears").toLong()) + " Year(s))";
    }
    if (remaining == 0) return std::string(kBlueSpan) + "Available</SPAN>";
    const std::int32_t club = getTeamIDOfPlayer(playerID);
    // Years remain but no team holds the player, so the result is empty text.
    if (club == 0) return {};
    return std::string(kBlueSpan) + "Reserve clause contract with " + escapeHtml(team_getTeamNameByID(club)) +
           "</SPAN>";
}

}  // namespace corvane::ui
