// Team logos, park photos and player pictures stored in the association,
// written out as image files for the pages (under the home folder's
// html/images, as they are written at run time), and picture files stored
// as new PlayerPics rows.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::records {

// The target written: path when given, else html/images/ + fileName when
// given, else html/images/teamlogo<id>.gif. Empty when the team has no
// logo. An unknown team is an error.
std::string exportTeamLogo(std::int32_t teamID, const std::string& fileName, const std::string& path);
// html/images/park.jpg, or empty when the park has no photo.
std::string exportParkPicture(std::int32_t stadiumID);
// Every team's logo file; a team without a logo gets a copy of the
// placeholder once. Never fails.
void exportAllTeamLogos();
// The badge drawn for a team without a stored logo, from its colours (chosen
// by its id) and initials: a whole SVG picture.
std::string drawnTeamLogoSvg(const std::string& city, const std::string& nickname, std::int32_t teamID);
// The same for the team's Team row; an unknown team gets "?".
std::string drawnTeamLogoSvg(std::int32_t teamID);
// The team's logo file, or the placeholder when it has none.
std::string getTeamLogoPath(std::int32_t teamID);
// The new PlayerPics row's id; 0 when the file is missing or empty.
std::int32_t importPlayerPicture(std::int32_t playerID, const std::string& path);
// The same for a picture already read; baseFileName is kept as its name.
std::int32_t storePlayerPicture(const corvane::Bytes& bytes, const std::string& baseFileName);
// The largest picture file a user may give a player.
inline constexpr std::uintmax_t kMaxPlayerPictureBytes = 2 * 1024 * 1024;
// The largest width and height of a player's picture, in pixels.
inline constexpr std::int32_t kMaxPlayerPictureSide = 4096;
// A picture file the user chose: its bytes when it is a whole JPEG or PNG
// picture, decoded to its end, of at most kMaxPlayerPictureBytes and
// kMaxPlayerPictureSide pixels each way, judged by its contents and not its
// name; otherwise nothing, and problem says why.
corvane::Bytes readChosenPicture(const std::string& path, std::string& problem);
// A PNG picture's width and height from its header; false when the bytes
// are no PNG picture.
bool pngSize(const corvane::Bytes& data, std::int32_t& width, std::int32_t& height);
// Why a JPEG or PNG picture of at most kMaxPlayerPictureSide pixels each
// way cannot be drawn whole (a header alone, damaged or missing pixel data),
// found by decoding it to its last row; "" when it can.
std::string pictureDamage(const corvane::Bytes& data);
// The chosen picture file, or "".
std::string selectPlayerPictureFile();
// Asks for a picture file and makes it the player's picture: true when it
// did; a file that is no acceptable picture is refused, refusal saying why
// (empty when no file was chosen).
bool choosePlayerPicture(std::int32_t playerID, std::string& refusal);
// The file written (path when given, else html/images/playerPic_<id>.jpg);
// empty when the player has no picture.
std::string extractPlayerPicture(std::int32_t playerID, const std::string& path);

// The bytes of a stored picture: a binary value as it is, a text value one
// byte per character through code page 1252 (the form older files use).
corvane::Bytes storedPictureBytes(const corvane::Variant& value);

}  // namespace corvane::records

namespace corvane::records {

// A JPEG picture's width and height in pixels from its frame header; false,
// with nothing shown, when the bytes are no JPEG picture with a size.
bool jpegSize(const corvane::Bytes& data, std::int32_t& width, std::int32_t& height);

// Reads a JPEG file's width and height in pixels from its frame header;
// false, with nothing shown, when the file cannot be read or is no JPEG
// picture (its page says kJpgUnreadable).
bool loadJPG(const std::string& path, std::int32_t& width, std::int32_t& height);
// What the page says when loadJPG finds no picture.
inline constexpr const char* kJpgUnreadable = "Failed to read JPG";

}  // namespace corvane::records
