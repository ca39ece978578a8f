/*
 * Tests the photo look-ups against small caches written by each test, from no cache at all to one
 * without generic photos. The fixture's cache function fills the Photos table and look runs one
 * query through a new CPicAssign. Because init counts the generic rows once, a cache must be
 * written before the object that reads it is initialised.
 */
#include "records/pic_assign.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/app_context.h"
#include "core/photo_cache.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/tests/records_fixture.h"

namespace corvane::records {
namespace {

class PicAssignTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so this one has to leave by
        // itself before it uses the folder.
        if (HasFatalFailure()) return;
        core::process().homeFolder = (folder_.path() / "home").string();
        core::session().gFictionalPlayers = false;
    }
    void TearDown() override {
        // The session is shared by the whole test process, so the flag that SetUp cleared is set
        // again for the tests that follow.
        core::session().gFictionalPlayers = true;
        RecordsTest::TearDown();
    }
    // The cache with these rows: path, key, year.
    void cache(std::initializer_list<std::tuple<const char*, const char*, int>> rows) {
        core::createPhotoCacheDatabase(core::photoCachePath());
        auto db = dao::openDatabase(core::photoCachePath());
        for (const auto& [path, key, year] : rows)
            db->Execute("INSERT INTO Photos (Path, First_Last, PhotoYear) VALUES (?, ?, ?)",
                        {Variant(std::string(path)), Variant(std::string(key)), Variant(year)});
        // Closed here so that the look-ups open the file themselves with the rows already written.
        db->Close();
    }
    std::string look(const std::string& first, const std::string& last, int year, bool fictional, bool force) {
        CPicAssign pictures;
        pictures.init(year);
        return pictures.autoAssignPlayerFacePic(first, last, year, 0, fictional, force);
    }
};

// init leaves the database pointer null here, so each look-up has to return before it reaches a
// query.
TEST_F(PicAssignTest, WithoutACacheEveryLookUpIsEmpty) {
    EXPECT_FALSE(CPicAssign::photoCacheExists());
    CPicAssign pictures;
    pictures.init(0);
    EXPECT_EQ(pictures.autoAssignPlayerFacePic("Joe", "Smith", 1990, 0, false, true), "");
    EXPECT_EQ(pictures.pickGenericPhoto(), "");
    EXPECT_EQ(pictures.findRealPhoto("JOE_SMITH", 1990), "");
}

TEST_F(PicAssignTest, NamesFindTheirPhotoNearestTheSeason) {
    cache({{"g/a.jpg", "GEN_A", 0},
           {"1980s/JOE_SMITH.jpg", "JOE_SMITH", 1985},
           {"1990s/JOE_SMITH.jpg", "JOE_SMITH", 1995},
           {"1900s/JOE_SMITH.jpg", "JOE_SMITH", 1905},
           {"1970s/JOE_O'NEILL.jpg", "JOE_O'NEILL", 1975},
           {"1990s/AL_XY.jpg", "AL_XY", 1995}});
    EXPECT_TRUE(CPicAssign::photoCacheExists());
    struct Case {
        const char* name;
        const char* first;
        const char* last;
        int year;
        bool fictional, force;
        // A set, because two photos equally far from the year have no order between them: 1990 is
        // 5 years from both 1985 and 1995, and either path passes.
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"the season orders", "Joe", "Smith", 1996, false, false, {"1990s/JOE_SMITH.jpg"}},
        {"however far", "Joe", "Smith", 1800, false, false, {"1900s/JOE_SMITH.jpg"}},
        {"equally far: either", "Joe", "Smith", 1990, false, false, {"1980s/JOE_SMITH.jpg", "1990s/JOE_SMITH.jpg"}},
        // The suffix gives 99 as the year, no century: 1905 is nearest.
        {"a season suffix", "Joe", "Smith'99", 0, false, false, {"1900s/JOE_SMITH.jpg"}},
        {"suffix removed, year kept", "Joe", "Smith'99", 1988, false, false, {"1980s/JOE_SMITH.jpg"}},
        {"an apostrophe inside the name", "Joe", "O'Neill", 1990, false, false, {"1970s/JOE_O'NEILL.jpg"}},
        {"two letters carry no suffix", "Al", "Xy", 1990, false, false, {"1990s/AL_XY.jpg"}},
        {"no photo of the name", "Ann", "Other", 1990, false, false, {""}},
        {"a fictional player: generic", "Joe", "Smith", 1990, true, false, {"g/a.jpg"}},
        {"forced: the name", "Joe", "Smith", 1996, true, true, {"1990s/JOE_SMITH.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.expected.count(look(c.first, c.last, c.year, c.fictional, c.force)));
    }
    // A fictional association gives a real name a generic photo unless forced.
    core::session().gFictionalPlayers = true;
    // The player is not marked fictional here; the session's flag alone sends the name to the
    // generic photos.
    EXPECT_EQ(look("Joe", "Smith", 1996, false, false), "g/a.jpg");
    EXPECT_EQ(look("Joe", "Smith", 1996, false, true), "1990s/JOE_SMITH.jpg");
    EXPECT_EQ(CPicAssign::stripYearSuffix("Smith'99"), "Smith");
    EXPECT_EQ(CPicAssign::stripYearSuffix("O'Neill"), "O'Neill");
    // Two characters are too few for a suffix, so the apostrophe stays.
    EXPECT_EQ(CPicAssign::stripYearSuffix("'9"), "'9");
}

TEST_F(PicAssignTest, GenericPhotosAreDrawnFromTheWholeSet) {
    cache({{"g/only.jpg", "ONLY", 0}, {"1990s/JOE_SMITH.jpg", "JOE_SMITH", 1995}});
    CPicAssign one;
    one.init(0);
    // The one row with year 0 makes the draw run from 0 to 0; the 1995 photo never enters the
    // generic set.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(one.pickGenericPhoto(), "g/only.jpg");
    cache({{"g/a.jpg", "A", 0}, {"g/b.jpg", "B", 0}, {"g/c.jpg", "C", 0}});
    CPicAssign three;
    three.init(0);
    std::set<std::string> seen;
    // With even draws, the chance that 60 of them miss one of three photos is below one in a
    // billion, so the exact comparison below is steady.
    for (int i = 0; i < 60; ++i) seen.insert(three.pickGenericPhoto());
    EXPECT_EQ(seen, (std::set<std::string>{"g/a.jpg", "g/b.jpg", "g/c.jpg"}));
    cache({{"1990s/JOE_SMITH.jpg", "JOE_SMITH", 1995}});
    CPicAssign none;
    // The set is empty, so the count stays 0 and the draw returns before it asks for a random
    // number.
    none.init(0);
    EXPECT_EQ(none.pickGenericPhoto(), "") << "no generic photo";
}

}  // namespace
}  // namespace corvane::records
