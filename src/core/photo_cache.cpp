/*
 * Keeps a database that lists the player photos with a search key and a year, and rebuilds it when
 * the number of files on disk differs from the number stored. A refresh does nothing without
 * photos, makes an empty cache where there is none, compares the counts, and only on a difference
 * recreates and refills the file. The comparison is by number alone, not by file name or date.
 * While the refill runs, a guard object holds the hourglass.
 */
#include "core/photo_cache.h"

#include <algorithm>
#include <charconv>

#include "core/app_title.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/win_api.h"
#include "platform/dao/dao.h"
#include "platform/os/files.h"

namespace corvane::core {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPhotoPattern = "*.jpg";
constexpr const char* kPhotoExtension = ".jpg";
constexpr std::int32_t kGenericYear = 0;
constexpr std::int32_t kPresentDayYear = 1995;
constexpr std::int32_t kPre1920Year = 1915;
// Added to a decade's first year to place its photos in the middle of the decade.
constexpr std::int32_t kEraMidpoint = 5;

// Run in this order on a new file. The count starts at 0, and a refresh compares counts only after
// it has found a photo, so a new cache is stale and gets filled.
constexpr const char* kSchema[] = {
    "CREATE TABLE PhotoCount (NumPhotos LONG)",
    "INSERT INTO PhotoCount (NumPhotos) VALUES(0)",
    "CREATE TABLE Photos (Path STRING(255), First_Last STRING(255), PhotoYear LONG, InUse YesNo, Spare1 LONG, "
    "Spare2 LONG, Spare3 YesNo, Spare4 STRING(255))",
    "CREATE INDEX IDX1 ON Photos(First_Last)",
};

std::vector<std::string> allEras() { return {kPhotoEras.begin(), kPhotoEras.end()}; }

bool anyPhoto() {
    for (const char* era : kPhotoEras) {
        if (corvane::os::findFirstMatch(fs::path(photoEraFolder(era)) / kPhotoPattern)) return true;
    }
    return false;
}

// Stale when the count row is gone or no longer matches the files.
bool cacheIsStale(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT NumPhotos FROM PhotoCount", dao::dbOpenDynaset);
    // The test for an empty result comes first, so that get is not called without a row to read.
    const bool stale = rs->IsEOF() || countPhotoFiles(allEras()) != rs->get("NumPhotos").toLong();
    rs->Close();
    return stale;
}

// The hourglass for the life of the object.
class WaitCursor {
public:
    WaitCursor() { set(true); }
    ~WaitCursor() { set(false); }
    // A copy's destructor would take the hourglass away while the first object still lives.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    static void set(bool hourglass) {
        if (const auto& cursor = lifecycleHooks().setWaitCursor) cursor(hourglass);
    }
};

}  // namespace

std::string photoFolder() { return homePath("\\mods\\faces"); }
std::string photoEraFolder(std::string_view era) { return photoFolder() + "/" + std::string(era); }
std::string photoCachePath() { return photoFolder() + "/" + kPhotoCacheFile; }

std::int32_t photoYearOfEra(std::string_view era) {
    if (era == "generic") return kGenericYear;
    if (era == "PresentDay") return kPresentDayYear;
    if (era == "Pre1920") return kPre1920Year;
    std::int32_t decade = 0;
    // Reads at most the first four characters: a name that starts with 1960 gives 1960 and so the
    // year 1965. Without a leading digit from_chars leaves decade at 0, and the result is 5.
    std::from_chars(era.data(), era.data() + std::min<std::size_t>(4, era.size()), decade);
    return decade + kEraMidpoint;
}

std::string photoSearchKey(std::string_view fileName) {
    std::string key;
    const std::string_view ext = kPhotoExtension;
    for (std::size_t i = 0; i < fileName.size();) {
        // The extension is cut wherever it occurs and only in lower case, and then just a to z are
        // raised: "John_Smith.jpg" becomes "JOHN_SMITH". Other bytes pass unchanged, so a name to
        // be looked up has to be put into the same form.
        if (fileName.substr(i, ext.size()) == ext) {
            i += ext.size();
            continue;
        }
        const char c = fileName[i++];
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return key;
}

std::int32_t countPhotoFiles(const std::vector<std::string>& eras) {
    std::int32_t total = 0;
    // Folders and pattern have to stay the same as in the refill of refreshPhotoCache. If the two
    // counted different files, the cache would look stale at each refresh.
    for (const auto& era : eras) total += core::countFiles(photoEraFolder(era), kPhotoPattern);
    return total;
}

void createPhotoCacheDatabase(const std::string& path) {
    try {
        corvane::os::deleteFile(path);
    } catch (...) {
        // The creation below reports a file that is still there.
    }
    // The folder has to exist before a database file can be made in it.
    corvane::os::createFolders(fs::path(path).parent_path());
    auto db = dao::createDatabase(path);
    for (const char* statement : kSchema) db->Execute(statement);
    db->Close();
}

void refreshPhotoCache(const std::string& message, const PhotoCacheTeller& tell) {
    if (!anyPhoto()) return;
    const std::string path = photoCachePath();
    // Gives the open below a file to work on; its count of 0 then leads into the rebuild.
    if (!isRegularFile(path)) createPhotoCacheDatabase(path);

    auto db = dao::openDatabase(path);
    const bool stale = cacheIsStale(*db);
    // Closed before the return and before the rebuild, which deletes this very file.
    db->Close();
    if (!stale) return;

    createPhotoCacheDatabase(path);
    db = dao::openDatabase(path);
    auto photos = db->OpenRecordset("Photos", dao::dbOpenTable);

    const std::string text = message.empty() ? "Changes have been detected to the contents of the player photo "
                                               "folders.  " + appTitle() +
                                                   "  will now rebuild it's photo cache.  This make take several "
                                                   "seconds."
                                             : message;
    // A teller gets the words before the refill starts. Without one they are only queued, as a
    // forced notice, and showNotices brings them up later.
    if (tell) {
        tell(text);
    } else {
        corvane::core::leaveNotice(text, true);
    }
    // Created after the telling, and removed when the function ends, also when a database call
    // throws.
    const WaitCursor hourglass;

    std::int32_t count = 0;
    // One transaction spans the eras, so the rows are committed together instead of one by one.
    db->BeginTrans();
    for (const char* era : kPhotoEras) {
        const std::string folder = photoEraFolder(era);
        for (const auto& name : corvane::os::listFiles(folder, kPhotoPattern)) {
            photos->AddNew();
            photos->set("Path", folder + "/" + name);
            // The key is made from the bare file name, while Path holds the folder as well.
            photos->set("First_Last", photoSearchKey(name));
            photos->set("PhotoYear", photoYearOfEra(era));
            photos->Update();
            ++count;
        }
    }
    db->CommitTrans();
    photos->Close();
    // Written only after the rows are committed. Until then the new file says 0, so a rebuild that
    // breaks off earlier is found stale and done again at the next refresh. The number is that of
    // the rows added, not a second count of the folders.
    db->Execute("UPDATE PhotoCount SET NumPhotos = ?", {count});
    db->Close();
}

}  // namespace corvane::core
