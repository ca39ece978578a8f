// The player-photo cache: every photo file of the era folders under the
// home folder's mods/faces, with its search key and a representative year,
// kept in a small database rebuilt whenever the number of photos changes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::core {

// Scanned and filled in this order.
inline constexpr std::array<const char*, 13> kPhotoEras = {
    "1900s", "1910s", "1920s", "1930s", "1940s", "1950s", "1960s",
    "1970s", "1980s", "1990s", "generic", "Pre1920", "PresentDay"};
inline constexpr const char* kPhotoCacheFile = "photocache.mdb";

// The home folder's mods/faces folder, and an era's folder in it.
std::string photoFolder();
std::string photoEraFolder(std::string_view era);
std::string photoCachePath();

// The year an era's photos stand for: 0 for generic (fictional players),
// 1995 for PresentDay, the decade plus 5 for the decade folders, and 1915
// for Pre1920.
std::int32_t photoYearOfEra(std::string_view era);
// The search key of a photo file: the name without ".jpg", in upper case.
std::string photoSearchKey(std::string_view fileName);

// Who tells the user, before it starts, that the cache is rebuilt: a page
// that waits for it shows it at once; empty, it is left as a forced notice.
using PhotoCacheTeller = std::function<void(const std::string& text)>;

// Rebuilds the cache when the number of photo files changed (or its count
// is missing); an empty message tells the standard one. Without any photo
// the cache is neither made nor touched.
void refreshPhotoCache(const std::string& message, const PhotoCacheTeller& tell = {});
std::int32_t countPhotoFiles(const std::vector<std::string>& eras);
// Deletes the file at path when it exists and creates the empty cache there.
void createPhotoCacheDatabase(const std::string& path);

}  // namespace corvane::core
