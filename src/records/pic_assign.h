// Face photos for players from the photo cache of mods/faces: a generic
// photo for a fictional player, the photo of a real player's name nearest to
// a season. Gives a photo file's path or "" and writes nothing: each caller
// stores the photo in its own way.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::records {

class CPicAssign {
public:
    CPicAssign();
    ~CPicAssign();
    CPicAssign(const CPicAssign&) = delete;
    CPicAssign& operator=(const CPicAssign&) = delete;

    // Opens the cache when its file exists; without it every look-up gives "".
    void init(std::int32_t forceYear = 0);
    // year 0: none given. A fictional player (or any player of a fictional
    // association) gets a generic photo unless the real look-up is forced.
    std::string autoAssignPlayerFacePic(const std::string& first, const std::string& last, std::int32_t year,
                                        std::int32_t existingPlayerID, bool fictionalPlayer, bool forceRealLookup);
    std::string pickGenericPhoto();
    // The photo of the key (FIRST_LAST) whose year is nearest to year.
    std::string findRealPhoto(const std::string& key, std::int32_t year);
    // "Smith'99" -> "Smith"; a name without a season suffix is unchanged.
    static std::string stripYearSuffix(const std::string& last);
    static bool photoCacheExists();

private:
    bool available_ = false;
    std::shared_ptr<dao::Database> db_;
    std::shared_ptr<dao::Recordset> generic_;
    std::int32_t genericCount_ = 0;
};

}  // namespace corvane::records
