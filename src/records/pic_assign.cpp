/*
 * Finds a face photo's path in the Photos table of the photo cache, either by name and season or
 * by a random draw among the rows whose PhotoYear is 0. init comes first: it opens the cache and
 * the one set of generic rows that every later draw walks, and until it has found a cache the
 * look-ups give "". autoAssignPlayerFacePic picks the kind of look-up and builds the upper-case
 * key.
 */
#include "records/pic_assign.h"

#include <cctype>
#include <cstdlib>

#include "core/app_context.h"
#include "core/photo_cache.h"
#include "core/random2.h"
#include "core/win_api.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"

namespace corvane::records {
namespace {

// Tests for an apostrophe third from the end: "Smith'99" has 8 characters and the apostrophe at
// index 5. The size test comes first because size() - 3 would wrap round for a shorter name.
bool hasYearSuffix(const std::string& last) { return last.size() >= 3 && last[last.size() - 3] == '\''; }

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

CPicAssign::CPicAssign() = default;

CPicAssign::~CPicAssign() {
    try {
        if (generic_) generic_->Close();
        if (db_) db_->Close();
    } catch (...) {
        // Closing at the end of a look-up run has no one to tell.
    }
}

bool CPicAssign::photoCacheExists() { return core::fileExists(core::photoCachePath()); }

void CPicAssign::init(std::int32_t /*forceYear*/) {
    if (!photoCacheExists()) {
        available_ = false;
        return;
    }
    available_ = true;
    db_ = dao::openDatabase(core::photoCachePath());
    generic_ = db_->OpenRecordset("SELECT * FROM Photos WHERE PhotoYear = 0", dao::dbOpenDynaset);
    if (!generic_->IsEOF()) {
        // A dynaset counts only the rows it has visited, so RecordCount is the full count only
        // after MoveLast.
        generic_->MoveLast();
        genericCount_ = static_cast<std::int32_t>(generic_->RecordCount());
    }
}

std::string CPicAssign::autoAssignPlayerFacePic(const std::string& first, const std::string& last, std::int32_t year,
                                                std::int32_t /*existingPlayerID*/, bool fictionalPlayer,
                                                bool forceRealLookup) {
    if (!available_) return {};
    if ((core::session().gFictionalPlayers || fictionalPlayer) && !forceRealLookup) return pickGenericPhoto();
    // The suffix counts only when no year was given, and must be read before the current year
    // fills the gap below.
    if (hasYearSuffix(last) && year == 0) year = std::atoi(last.substr(last.size() - 2).c_str());
    if (year == 0) year = core::worldInfo().getLong(core::winCurrentYear);
    return findRealPhoto(upper(first) + "_" + upper(stripYearSuffix(last)), year);
}

std::string CPicAssign::pickGenericPhoto() {
    if (!available_ || !generic_ || genericCount_ <= 0) return {};
    generic_->MoveFirst();
    const std::int32_t r = core::randomSource().randomInt(0, genericCount_ - 1);
    // With three rows r is 0 to 2, and r = 2 steps twice from the first row to the third.
    for (std::int32_t i = 0; i < r && !generic_->IsEOF(); ++i) generic_->MoveNext();
    const Variant path = generic_->IsEOF() ? Variant() : generic_->get("Path");
    generic_->MoveFirst();
    return path.isNull() || path.isEmpty() ? std::string() : path.toText();
}

std::string CPicAssign::findRealPhoto(const std::string& key, std::int32_t year) {
    if (!available_) return {};
    auto rs = db_->OpenRecordset("SELECT Path FROM Photos WHERE First_Last = ? ORDER BY Abs(PhotoYear - ?)",
                                 dao::dbOpenSnapshot, dao::dbForwardOnly, {Variant(upper(key)), Variant(year)});
    const Variant path = rs->IsEOF() ? Variant() : rs->getValue(0);
    rs->Close();
    return path.isNull() || path.isEmpty() ? std::string() : path.toText();
}

std::string CPicAssign::stripYearSuffix(const std::string& last) {
    return hasYearSuffix(last) ? last.substr(0, last.rfind('\'')) : last;
}

}  // namespace corvane::records
