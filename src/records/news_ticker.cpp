#include "records/news_ticker.h"

#include "core/assoc_data.h"
#include "core/lifecycle_hooks.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "records/db_access.h"
#include "records/formatting.h"
#include "records/linkable_names.h"
#include "records/text_support.h"
#include "records/view_targets.h"

namespace corvane::records {
namespace {

namespace db = corvane::records::db;
using corvane::records::text::num;

constexpr const char* kLeaderStyle = "font-size:9pt;text-decoration:none;font-weight:bold";
constexpr const char* kOtherStyle = "font-size:9pt;text-decoration:none;font-weight:normal";
constexpr const char* kPitcherStyle = "font-size:9pt;text-decoration:none;";
constexpr const char* kGameSeparator = "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;";

// The pitcher's part with his figures; empty when the id matches no player.
std::string pitcherPart(std::int32_t playerID, const char* label, bool saves) {
    dao::Recordset& player = db::persistent(corvane::core::kRsPlayer);
    if (!db::seekEqual(player, playerID)) return {};
    const std::string figures =
        saves ? num(player.get("Saves").toLong())
              : num(player.get("Wins").toLong()) + "-" + num(player.get("Losses").toLong());
    return std::string("&nbsp;&nbsp;") + label + buildLinkablePlayerName(playerID, kPitcherStyle, false, false, false, 0,
                                                                         false) +
           " (" + figures + ")";
}

std::string clubPart(std::int32_t teamID, std::int32_t score, const char* style) {
    return buildLinkableTeamName(teamID, style) + " " + num(score) + "&nbsp;&nbsp;";
}

}  // namespace

std::string buildNewsTicker() {
    db::ScopedClose games(
        db::open("SELECT * FROM Games WHERE Completed = TRUE ORDER BY GamesID DESC", dao::dbOpenDynaset));
    if (games->IsEOF()) return {};
    const auto& currentDate = core::lifecycleHooks().getCurrentDate;
    if (!currentDate)
        throw corvane::Error(corvane::records::kViewNotAvailable, "The league calendar is not available.");
    std::string out = "... KVSN Network ticker...." + formatShortDate(currentDate()) + "&nbsp;&nbsp;&nbsp;&nbsp;";
    const std::int32_t day = games->get("GameDay").toLong();
    for (; !games->IsEOF(); games->MoveNext()) {
        if (games->get("GameDay").toLong() != day) break;
        const std::int32_t home = games->get("HomeTeamID").toLong();
        const std::int32_t visitors = games->get("VisTeamID").toLong();
        const std::int32_t homeScore = games->get("HomeScore").toLong();
        const std::int32_t visitorScore = games->get("VisScore").toLong();
        // The winner leads; a tie lists the visitors first.
        if (homeScore > visitorScore) {
            out += clubPart(home, homeScore, kLeaderStyle) + clubPart(visitors, visitorScore, kOtherStyle);
        } else {
            out += clubPart(visitors, visitorScore, kLeaderStyle) + clubPart(home, homeScore, kOtherStyle);
        }
        out += pitcherPart(games->get("WinningPitcher").toLong(), "W - ", false);
        out += pitcherPart(games->get("LosingPitcher").toLong(), "L - ", false);
        const corvane::Variant save = games->get("SavePitcher");
        const double saveID = save.isNull() || (save.isText() && save.textPtr()->empty()) ? 0 : save.toDouble();
        if (saveID > 0) out += pitcherPart(static_cast<std::int32_t>(saveID), "SV - ", true);
        out += kGameSeparator;
    }
    return out;
}

}  // namespace corvane::records
