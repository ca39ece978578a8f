#include "records/pictures.h"

#include <exception>
#include <filesystem>

#include "core/assoc_data.h"
#include "core/globals.h"
#include "core/msgbox.h"
#include "core/paths.h"
#include "core/window_helpers.h"
#include "platform/compress/codepage.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/db_access.h"
#include "records/text_support.h"
#include "records/view_targets.h"

namespace modGlobals {
namespace {

namespace db = corvane::records::db;
using corvane::Variant;
using corvane::records::text::num;

using corvane::core::kRsPlayerPics;
constexpr const char* kImages = "\\html\\images\\";
constexpr const char* kPlaceholder = "\\html\\images\\1pixel.gif";

std::string teamLogoFile(std::int32_t teamID) { return homePath(kImages + std::string("teamlogo") + num(teamID) + ".gif"); }

bool hasPicture(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return false;
    if (v.type() == corvane::VarType::Bytes) return !v.bytes().empty();
    return !v.toText().empty();
}

// Writes the bytes over any earlier file, making its folder first.
void writePicture(const std::string& target, const corvane::Bytes& bytes) {
    const std::filesystem::path parent = std::filesystem::path(target).parent_path();
    if (!parent.empty()) corvane::os::createFolders(parent);
    corvane::os::writeFile(target, bytes);
}

}  // namespace

corvane::Bytes storedPictureBytes(const Variant& value) {
    if (value.type() == corvane::VarType::Bytes) return value.bytes();
    return corvane::compress::utf8ToCp1252(value.toText());
}

std::string exportTeamLogo(std::int32_t teamID, const std::string& fileName, const std::string& path) {
    db::ScopedClose rs(db::open("SELECT Logo FROM Team WHERE TeamID = ?", dao::dbOpenDynaset, dao::dbForwardOnly,
                                {teamID}));
    db::requireRow(*rs);
    const Variant logo = rs->get("Logo");
    if (!hasPicture(logo)) return {};
    const std::string target =
        !path.empty() ? path : !fileName.empty() ? homePath(kImages + fileName) : teamLogoFile(teamID);
    writePicture(target, storedPictureBytes(logo));
    return target;
}

std::string exportParkPicture(std::int32_t stadiumID) {
    db::ScopedClose rs(db::open("SELECT Pic FROM Stadium WHERE StadiumID = ?", dao::dbOpenDynaset, dao::dbForwardOnly,
                                {stadiumID}));
    db::requireRow(*rs);
    const Variant pic = rs->get("Pic");
    if (!hasPicture(pic)) return {};
    const std::string target = homePath(kImages + std::string("park.jpg"));
    writePicture(target, storedPictureBytes(pic));
    return target;
}

void exportAllTeamLogos() {
    try {
        auto teams = persistentRecordset(corvane::core::kRsTeam);
        if (!teams || teams->RecordCount() == 0) return;
        for (teams->MoveFirst(); !teams->IsEOF(); teams->MoveNext()) {
            try {
                const std::int32_t teamID = teams->get("TeamID").toLong();
                if (hasPicture(teams->get("Logo"))) {
                    // exportTeamLogo does not move the shared Team cursor.
                    exportTeamLogo(teamID, {}, {});
                } else {
                    const std::string file = teamLogoFile(teamID);
                    if (!corvane::os::exists(file)) {
                        corvane::os::createFolders(std::filesystem::path(file).parent_path());
                        corvane::os::copyFile(programPath(kPlaceholder), file);
                    }
                }
                pumpMessages();
            } catch (...) {
                // One team's picture must not stop the others.
            }
        }
    } catch (...) {
        // Pictures are cosmetic: an open association goes on without them.
    }
}

std::string getTeamLogoPath(std::int32_t teamID) {
    dao::Recordset& team = corvane::records::text::seekRow(corvane::core::kRsTeam, teamID);
    return hasPicture(team.get("Logo")) ? teamLogoFile(teamID) : programPath(kPlaceholder);
}

std::int32_t importPlayerPicture(std::int32_t /*playerID*/, const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || std::filesystem::file_size(path, ec) == 0 || ec) return 0;
    const corvane::Bytes bytes = corvane::os::readFile(path);
    if (bytes.empty()) return 0;
    dao::Recordset& pics = db::persistent(kRsPlayerPics);
    pics.AddNew();
    pics.set("Pic", bytes);
    pics.set("BaseFileName", path);
    pics.Update();
    pics.setBookmark(pics.LastModified());
    return pics.get("ID").toLong();
}

std::string selectPlayerPictureFile() {
    const auto& dialog = viewTargets().showOpenFileDialog;
    if (!dialog) throw corvane::Error(corvane::records::kViewNotAvailable, "The file dialog is not available.");
    corvane::records::FileDialogRequest request;
    request.title = "Select Player Picture Graphic";
    request.filter = "JPG Graphic Files (*.JPG)|*.JPG";
    request.defaultExt = "JPG";
    request.initialFolder = (std::filesystem::path(programPath("")).parent_path().parent_path() / "pics").string();
    request.checkExtension = true;
    return dialog(request);
}

std::string extractPlayerPicture(std::int32_t playerID, const std::string& path) {
    dao::Recordset& player = corvane::records::text::seekRow(corvane::core::kRsPlayer, playerID);
    const Variant picID = player.get("PlayerPicID");
    const std::int32_t id = picID.toLongOrZero();
    if (id <= 0) return {};
    db::ScopedClose rs(
        db::open("SELECT Pic FROM PlayerPics WHERE ID = ?", dao::dbOpenDynaset, dao::dbForwardOnly, {id}));
    db::requireRow(*rs);
    const std::string target = !path.empty() ? path : homePath(kImages + std::string("playerPic_") + num(playerID) + ".jpg");
    writePicture(target, storedPictureBytes(rs->get("Pic")));
    return target;
}

}  // namespace modGlobals

namespace modIntelJPGLib {

bool jpegSize(const corvane::Bytes& data, std::int32_t& width, std::int32_t& height) {
    width = height = 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(data[i]); };
    if (data.size() <= 4 || byte(0) != 0xFF || byte(1) != 0xD8) return false;
    // Segment by segment to the frame header (SOF0 to SOF15 but the
    // Huffman, arithmetic-coding and restart markers).
    std::size_t i = 2;
    while (i + 9 < data.size() && byte(i) == 0xFF) {
        const unsigned marker = byte(i + 1);
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const std::size_t length = (byte(i + 2) << 8) | byte(i + 3);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            height = static_cast<std::int32_t>((byte(i + 5) << 8) | byte(i + 6));
            width = static_cast<std::int32_t>((byte(i + 7) << 8) | byte(i + 8));
            return width > 0 && height > 0;
        }
        if (marker == 0xD9 || marker == 0xDA || length < 2) break;
        i += 2 + length;
    }
    return false;
}

bool loadJPG(const std::string& path, std::int32_t& width, std::int32_t& height) {
    corvane::Bytes data;
    try {
        data = corvane::os::readFile(path);
    } catch (const std::exception&) {
        data.clear();
    }
    const bool found = jpegSize(data, width, height);
    if (!found) modUI::msgBox("Failed to read JPG", modUI::vbExclamation);
    return found;
}

}  // namespace modIntelJPGLib
