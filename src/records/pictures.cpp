/*
 * Carries logos, park pictures and player pictures between the association's database and the
 * image files, and draws an SVG logo from a team's name. Pictures go out through
 * storedPictureBytes and writePicture, which turn a column's value into bytes and put them under
 * html/images or at a path the caller names. A player's picture comes in through
 * readChosenPicture, which checks size, header and pixels in that order, and then
 * storePlayerPicture, which adds the row and gives its ID. jpegSize and pngSize read a frame's
 * size from the header alone and also serve to tell the file's type.
 */
#include "records/pictures.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <exception>
#include <filesystem>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/app_loop.h"
#include "platform/base/codepage.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"
#include "records/db_access.h"
#include "records/html_escape.h"
#include "records/text_support.h"
#include "records/view_targets.h"

namespace {

// The colours of a drawn logo, chosen by the team id.
constexpr const char* kLogoColours[][2] = {
    {"#1d3f8f", "#f2b705"}, {"#8f1d1d", "#f5f5f5"}, {"#14532d", "#e9c46a"}, {"#3b1d6e", "#f4a261"},
    {"#0f4c5c", "#f6f1d1"}, {"#5a189a", "#ffd166"}, {"#7f4f24", "#fefae0"}, {"#003049", "#d62828"},
    {"#264653", "#e76f51"}, {"#6a040f", "#ffba08"}, {"#1b4332", "#95d5b2"}, {"#222222", "#ff7b00"},
};

// Takes the first letter of each word, at most three in all, and turns to the nickname only when
// the city gives fewer than two. "St. Louis" gives SL and stops there; "Boston" with "Red Sox"
// gives B, then R and S, so BRS. A name without a usable letter gives "?".
std::string initialsOf(const std::string& city, const std::string& nickname) {
    std::string initials;
    auto take = [&](const std::string& words) {
        bool start = true;
        for (char c : words) {
            if (c == ' ' || c == '-' || c == '.') {
                start = true;
            } else if (start && std::isalpha(static_cast<unsigned char>(c))) {
                // The cast to unsigned char matters: toupper and isalpha are undefined for the
                // negative values a plain char can hold.
                if (initials.size() < 3) initials += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                start = false;
            } else {
                // Any other character uses up the word's start, so "49ers" adds no letter.
                start = false;
            }
        }
    };
    take(city);
    if (initials.size() < 2) take(nickname);
    return initials.empty() ? "?" : initials;
}

}  // namespace

namespace corvane::records {
namespace {

namespace db = corvane::records::db;
using corvane::Variant;
using corvane::records::text::num;

using corvane::core::kRsPlayerPics;
// Ends in a separator because file names are appended to it directly.
constexpr const char* kImages = "\\html\\images\\";
constexpr const char* kPlaceholder = "\\html\\images\\1pixel.gif";

// The one place that forms this name: the exports write to it and getTeamLogoPath hands it out, so
// they must agree.
std::string teamLogoFile(std::int32_t teamID) { return core::homePath(kImages + std::string("teamlogo") + num(teamID) + ".gif"); }

// Null, an empty value, zero bytes and empty text all count as no picture.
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

// A picture can also arrive as text; code page 1252 has one byte for each character, so the
// conversion gives the bytes back from the UTF-8 form.
corvane::Bytes storedPictureBytes(const Variant& value) {
    if (value.type() == corvane::VarType::Bytes) return value.bytes();
    return corvane::utf8ToCp1252(value.toText());
}

// An explicit path wins over fileName, which is placed in the images folder; with neither, the
// team's standard logo file is written. A team without a logo gives "" and no file is touched.
std::string exportTeamLogo(std::int32_t teamID, const std::string& fileName, const std::string& path) {
    db::ScopedClose rs(db::open("SELECT Logo FROM Team WHERE TeamID = ?", dao::dbOpenDynaset, dao::dbForwardOnly,
                                {teamID}));
    db::requireRow(*rs);
    const Variant logo = rs->get("Logo");
    if (!hasPicture(logo)) return {};
    const std::string target =
        !path.empty() ? path : !fileName.empty() ? core::homePath(kImages + fileName) : teamLogoFile(teamID);
    writePicture(target, storedPictureBytes(logo));
    return target;
}

std::string exportParkPicture(std::int32_t stadiumID) {
    db::ScopedClose rs(db::open("SELECT Pic FROM Stadium WHERE StadiumID = ?", dao::dbOpenDynaset, dao::dbForwardOnly,
                                {stadiumID}));
    db::requireRow(*rs);
    const Variant pic = rs->get("Pic");
    if (!hasPicture(pic)) return {};
    // Every park is written to this same file, so it holds the park exported last.
    const std::string target = core::homePath(kImages + std::string("park.jpg"));
    writePicture(target, storedPictureBytes(pic));
    return target;
}

// Walks the shared Team recordset and leaves a file for each team it can: the stored logo, written
// anew each time, or a copy of the placeholder. The inner catch sits inside the loop so that
// MoveNext still runs after a failure and the next team gets its turn.
void exportAllTeamLogos() {
    try {
        auto teams = core::persistentRecordset(corvane::core::kRsTeam);
        if (!teams || teams->RecordCount() == 0) return;
        for (teams->MoveFirst(); !teams->IsEOF(); teams->MoveNext()) {
            try {
                const std::int32_t teamID = teams->get("TeamID").toLong();
                if (hasPicture(teams->get("Logo"))) {
                    // exportTeamLogo does not move the shared Team cursor.
                    exportTeamLogo(teamID, {}, {});
                } else {
                    const std::string file = teamLogoFile(teamID);
                    // The placeholder is copied only where no file stands yet, so an existing file
                    // is left as it is.
                    if (!corvane::os::exists(file)) {
                        corvane::os::createFolders(std::filesystem::path(file).parent_path());
                        corvane::os::copyFile(core::programPath(kPlaceholder), file);
                    }
                }
                core::pumpMessages();
            } catch (...) {
                // One team's picture must not stop the others.
            }
        }
    } catch (...) {
        // Pictures are cosmetic: an open association goes on without them.
    }
}

// Only names the file and writes nothing, so the logo must have been exported before a page uses
// the path. A team without a logo gets the program's own placeholder, not the copy made by
// exportAllTeamLogos.
std::string getTeamLogoPath(std::int32_t teamID) {
    dao::Recordset& team = corvane::records::text::seekRow(corvane::core::kRsTeam, teamID);
    return hasPicture(team.get("Logo")) ? teamLogoFile(teamID) : core::programPath(kPlaceholder);
}

std::int32_t importPlayerPicture(std::int32_t /*playerID*/, const std::string& path) {
    // A photo folder's file is taken as the editor takes a chosen one: a
    // picture of a player's size, or nothing.
    std::string problem;
    const corvane::Bytes bytes = readChosenPicture(path, problem);
    // The reason in problem goes no further: the caller sees only 0, which means that nothing was
    // stored.
    return bytes.empty() ? 0 : storePlayerPicture(bytes, path);
}

// Adds a new row on each call, even for bytes already stored, and returns its ID, or 0 for empty
// bytes. It checks nothing else about the picture, so the bytes should have come through
// readChosenPicture.
std::int32_t storePlayerPicture(const corvane::Bytes& bytes, const std::string& baseFileName) {
    if (bytes.empty()) return 0;
    dao::Recordset& pics = db::persistent(kRsPlayerPics);
    pics.AddNew();
    pics.set("Pic", bytes);
    pics.set("BaseFileName", baseFileName);
    pics.Update();
    // After Update a DAO recordset stands again where it was before AddNew. Without this move the
    // ID read next would not be the new row's.
    pics.setBookmark(pics.LastModified());
    return pics.get("ID").toLong();
}

// Gives true only for a PNG header with usable sides; otherwise both sides are 0, or false is
// returned before they are set.
bool pngSize(const corvane::Bytes& data, std::int32_t& width, std::int32_t& height) {
    width = height = 0;
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // The signature, then the IHDR chunk: its length 13, its name, width, height.
    if (data.size() < 33 || !std::equal(std::begin(kSignature), std::end(kSignature), data.begin())) return false;
    if (data[12] != 'I' || data[13] != 'H' || data[14] != 'D' || data[15] != 'R') return false;
    // PNG numbers have their high byte first: 00 00 01 2C is 1 * 256 + 44 = 300.
    const auto big = [&](std::size_t i) {
        return (std::uint32_t{data[i]} << 24) | (std::uint32_t{data[i + 1]} << 16) | (std::uint32_t{data[i + 2]} << 8) |
               std::uint32_t{data[i + 3]};
    };
    const std::uint32_t w = big(16), h = big(20);
    // The upper limit keeps both values positive when they become signed 32-bit numbers.
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return false;
    width = static_cast<std::int32_t>(w);
    height = static_cast<std::int32_t>(h);
    return true;
}

// Returns the bytes of a picture that passed every check, or nothing with the reason in problem.
// The cheap tests come first, so a large file is refused before it is read and a large frame
// before it is decoded.
corvane::Bytes readChosenPicture(const std::string& path, std::string& problem) {
    problem.clear();
    std::error_code ec;
    // The error code form keeps a missing or unreadable file from throwing; a folder counts as
    // size 0 and is refused in the same way.
    const auto size = std::filesystem::is_regular_file(path, ec) ? std::filesystem::file_size(path, ec) : 0;
    if (ec || size == 0) {
        problem = "The picture file could not be read.  (" + path + ")";
        return {};
    }
    if (size > kMaxPlayerPictureBytes) {
        problem = "This picture is too large: a player's picture may be at most 2 MB.  (" + path + ")";
        return {};
    }
    corvane::Bytes bytes = corvane::os::readFile(path);
    std::int32_t width = 0, height = 0;
    // The size is tested again on what was really read, since the file may have grown after it was
    // measured.
    if (bytes.size() > kMaxPlayerPictureBytes ||
        !(jpegSize(bytes, width, height) || pngSize(bytes, width, height))) {
        problem = "This file is not a valid type.  (" + path + " is neither a JPEG nor a PNG picture.)";
        return {};
    }
    // Sized from the header before anything is decoded.
    if (width > kMaxPlayerPictureSide || height > kMaxPlayerPictureSide) {
        problem = "This picture is too large: a player's picture may be at most " + num(kMaxPlayerPictureSide) +
                  " by " + num(kMaxPlayerPictureSide) + " pixels.  (" + path + " is " + num(width) + " by " +
                  num(height) + " pixels.)";
        return {};
    }
    // A sound header says nothing about the pixels after it, so the whole picture is decoded
    // before it is accepted.
    if (const std::string damage = pictureDamage(bytes); !damage.empty()) {
        problem = "This picture is damaged and cannot be shown.  (" + path + ": " + damage + ")";
        return {};
    }
    return bytes;
}

std::string selectPlayerPictureFile() {
    const auto& dialog = viewTargets().showOpenFileDialog;
    if (!dialog) throw corvane::Error(corvane::records::kViewNotAvailable, "The file dialog is not available.");
    corvane::records::FileDialogRequest request;
    request.title = "Select Player Picture Graphic";
    request.filter = "Picture Files (*.JPG;*.JPEG;*.PNG)|*.JPG;*.JPEG;*.PNG";
    request.defaultExt = "JPG";
    request.initialFolder = (std::filesystem::path(core::programPath("")).parent_path().parent_path() / "pics").string();
    // The contents tell a picture (readChosenPicture), not the name.
    request.checkExtension = false;
    return dialog(request);
}

// False has two meanings that refusal tells apart: empty when the user chose no file, filled when
// the file was turned down.
bool choosePlayerPicture(std::int32_t playerID, std::string& refusal) {
    refusal.clear();
    const std::string file = selectPlayerPictureFile();
    if (file.empty()) return false;
    // Only a picture the pages can show is stored; anything else changes
    // nothing and says why.
    const corvane::Bytes bytes = readChosenPicture(file, refusal);
    if (bytes.empty()) return false;
    auto& database = core::assocDatabase();
    // The new picture row and the player's link to it belong together. Should the UPDATE throw,
    // commit is never reached. The file is read and checked before this, so the transaction does
    // not stay open during the decoding.
    dao::Transaction tx(database);
    const std::int32_t picID = storePlayerPicture(bytes, std::filesystem::path(file).filename().string());
    database.Execute("UPDATE Player SET PlayerPicID = ? WHERE PlayerID = ?", {picID, playerID});
    tx.commit();
    return true;
}

// Writes the player's picture to path, or to a file in the images folder named after the player,
// and returns where it went.
std::string extractPlayerPicture(std::int32_t playerID, const std::string& path) {
    dao::Recordset& player = corvane::records::text::seekRow(corvane::core::kRsPlayer, playerID);
    const Variant picID = player.get("PlayerPicID");
    const std::int32_t id = picID.toLongOrZero();
    // An ID of zero or less means that the player has no picture, so nothing is queried or
    // written.
    if (id <= 0) return {};
    db::ScopedClose rs(
        db::open("SELECT Pic FROM PlayerPics WHERE ID = ?", dao::dbOpenDynaset, dao::dbForwardOnly, {id}));
    db::requireRow(*rs);
    const std::string target = !path.empty() ? path : core::homePath(kImages + std::string("playerPic_") + num(playerID) + ".jpg");
    writePicture(target, storedPictureBytes(rs->get("Pic")));
    return target;
}


std::string drawnTeamLogoSvg(const std::string& city, const std::string& nickname, std::int32_t teamID) {
    // The first colour of the pair fills the shield, the second draws its edge, the stripe and the
    // letters. The remainder keeps a team's colours the same from one drawing to the next: with
    // twelve pairs, team 14 takes index 2. The sign is dropped first because a negative number
    // cast to size_t would become a huge one.
    const auto& colours = kLogoColours[static_cast<std::size_t>(teamID < 0 ? -teamID : teamID) % std::size(kLogoColours)];
    const std::string initials = escapeHtml(initialsOf(city, nickname));
    // Three letters need the smaller type to fit the shield's width.
    const std::string size = initials.size() > 2 ? "30" : "38";
    return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='96' height='96' viewBox='0 0 96 96'>") +
           "<path d='M48 4 L88 18 L84 58 Q78 80 48 92 Q18 80 12 58 L8 18 Z' fill='" + colours[0] + "' stroke='" +
           colours[1] + "' stroke-width='5'/>" + "<path d='M20 26 L76 26' stroke='" + colours[1] +
           "' stroke-width='3' opacity='0.6'/>" +
           "<text x='48' y='64' text-anchor='middle' font-family='Liberation Sans, Arial, sans-serif' "
           "font-weight='bold' font-size='" + size + "' fill='" + colours[1] + "'>" + initials + "</text></svg>";
}

// Reads the names itself and hands them to the overload above. A missing team or null names become
// empty strings, so the logo is still drawn, with "?" for its letters.
std::string drawnTeamLogoSvg(std::int32_t teamID) {
    auto rs = core::openAssocRecordset("SELECT TeamName, NickName FROM Team WHERE TeamID = ?",
                                             dao::dbOpenSnapshot, 0, {teamID});
    std::string city, nick;
    if (!rs->IsEOF()) {
        city = rs->get("TeamName").isNull() ? std::string() : rs->get("TeamName").toText();
        nick = rs->get("NickName").isNull() ? std::string() : rs->get("NickName").toText();
    }
    rs->Close();
    return drawnTeamLogoSvg(city, nick, teamID);
}

}  // namespace corvane::records

namespace corvane::records {

bool jpegSize(const corvane::Bytes& data, std::int32_t& width, std::int32_t& height) {
    width = height = 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(data[i]); };
    if (data.size() <= 4 || byte(0) != 0xFF || byte(1) != 0xD8) return false;
    // Segment by segment to the frame header (SOF0 to SOF15 but the
    // Huffman, arithmetic-coding and restart markers).
    std::size_t i = 2;
    // The frame header is read as far as i + 8, and this bound keeps that inside the data for
    // every segment.
    while (i + 9 < data.size() && byte(i) == 0xFF) {
        const unsigned marker = byte(i + 1);
        // A marker may be preceded by extra FF bytes; stepping one byte on lets the last of them
        // begin the marker.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        const std::size_t length = (byte(i + 2) << 8) | byte(i + 3);
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            // The height comes before the width in a frame header, after the two length bytes and
            // one byte of sample precision.
            height = static_cast<std::int32_t>((byte(i + 5) << 8) | byte(i + 6));
            width = static_cast<std::int32_t>((byte(i + 7) << 8) | byte(i + 8));
            return width > 0 && height > 0;
        }
        // After the end of the image or the start of a scan no more headers can be walked this
        // way. A length below 2 is not valid, as it counts its own two bytes.
        if (marker == 0xD9 || marker == 0xDA || length < 2) break;
        // The length leaves out the two marker bytes: a segment at 2 with length 16 puts the next
        // marker at 20.
        i += 2 + length;
    }
    return false;
}

bool loadJPG(const std::string& path, std::int32_t& width, std::int32_t& height) {
    corvane::Bytes data;
    try {
        data = corvane::os::readFile(path);
    } catch (const std::exception&) {
        // A file that cannot be read becomes empty data, for which jpegSize gives false and a size
        // of 0 by 0.
        data.clear();
    }
    return jpegSize(data, width, height);
}

}  // namespace corvane::records
