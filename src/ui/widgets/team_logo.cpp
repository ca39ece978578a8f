/*
 * Finds the picture address for a team, exporting the stored logo when there is one and otherwise
 * writing a drawn SVG file.
 */
#include "ui/widgets/team_logo.h"

#include <filesystem>
#include <fstream>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"
#include "records/pictures.h"

namespace corvane::ui {

std::string teamLogoUrl(std::int32_t teamID) {
    auto rs = core::openAssocRecordset("SELECT TeamName, NickName, Logo FROM Team WHERE TeamID = ?",
                                             dao::dbOpenSnapshot, 0, {teamID});
    // An unknown team gives an empty address.
    if (rs->IsEOF()) return {};
    const corvane::Variant logo = rs->get("Logo");
    const std::string city = rs->get("TeamName").isNull() ? std::string() : rs->get("TeamName").toText();
    const std::string nick = rs->get("NickName").isNull() ? std::string() : rs->get("NickName").toText();
    rs->Close();
    const std::string id = std::to_string(teamID);
    // Null, empty and zero-length logos all lead to the drawn one.
    if (!logo.isNull() && !logo.isEmpty() && !logo.toText().empty()) {
        records::exportTeamLogo(teamID, "", "");
        return "images/teamlogo" + id + ".gif";
    }
    const std::string file = "teamlogo" + id + ".svg";
    const auto folder = std::filesystem::path(core::process().homeFolder) / "html" / "images";
    std::filesystem::create_directories(folder);
    // Overwritten at each call, so the drawing follows a changed city or nickname.
    std::ofstream out(folder / file, std::ios::trunc);
    out << records::drawnTeamLogoSvg(city, nick, teamID);
    return "images/" + file;
}

}  // namespace corvane::ui
