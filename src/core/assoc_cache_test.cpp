/*
 * Exercises the cache through its public calls, with a stub recordset that records its closing and
 * a plain object that cannot be closed. Most cases build a cache of their own, remove keys and
 * then look at what is left and what was closed or released. The renewal case works on the
 * session's cache instead, and resets the globals before and after.
 */
#include "core/assoc_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"

using corvane::Variant;
using corvane::core::CAssocCache;
using corvane::core::Date;

namespace {

// Just enough of a recordset to tell whether the cache closed it.
class FakeRecordset : public dao::Recordset {
public:
    // With failOnClose set, Close throws and the recordset stays open, which drives the path in
    // removeEntry that swallows the error and drops the entry all the same.
    explicit FakeRecordset(bool failOnClose = false) : failOnClose_(failOnClose) {}
    bool closed = false;

    int type() const override { return dao::dbOpenTable; }
    // The cache asks this before closing, so a recordset already closed is not closed again.
    bool isOpen() const override { return !closed; }
    void Close() override {
        if (failOnClose_) throw corvane::Error(3420, "already gone");
        closed = true;
    }
    bool IsEOF() const override { return true; }
    bool IsBOF() const override { return true; }
    bool NoMatch() const override { return true; }
    std::int64_t RecordCount() override { return 0; }
    void MoveFirst() override {}
    void MoveLast() override {}
    void MoveNext() override {}
    void MovePrevious() override {}
    void setIndex(std::string_view) override {}
    std::string index() const override { return {}; }
    void Seek(std::string_view, const std::vector<Variant>&) override {}
    int fieldCount() const override { return 0; }
    const std::string& fieldName(int) const override { return name_; }
    int fieldOrdinal(std::string_view) const override { return -1; }
    Variant getValue(int) const override { return {}; }
    void setValue(int, const Variant&) override {}
    void AddNew() override {}
    void Edit() override {}
    void Update() override {}
    void CancelUpdate() override {}
    void Delete() override {}
    dao::Bookmark bookmark() const override { return 0; }
    void setBookmark(dao::Bookmark) override {}
    dao::Bookmark LastModified() const override { return 0; }

private:
    bool failOnClose_;
    std::string name_;
};

// An object that is no recordset: removal has nothing to close and only releases it, and a cast to
// another type has something to fail on.
struct Helper : corvane::Object {};

}  // namespace

TEST(CAssocCache, SlotsShareOneSetFlagPerNumber) {
    CAssocCache c;
    for (int slot = 1; slot <= CAssocCache::kFlagSlots; ++slot) EXPECT_FALSE(c.isSlotSet(slot));
    c.setLong(4, 162);
    EXPECT_TRUE(c.isSlotSet(4));
    EXPECT_EQ(c.getLong(4), 162);
    c.clearSlot(4);
    EXPECT_FALSE(c.isSlotSet(4));
    EXPECT_EQ(c.getLong(4), 162);  // the value stays, counted as absent

    // Slot 9 lies beyond the long and double ranges but within the dates; 13 is the last text slot
    // and the last flag.
    c.setDate(9, Date{1987, 4, 6});
    EXPECT_TRUE(c.isSlotSet(9));
    EXPECT_EQ(c.getDate(9).toIso(), "1987-04-06");
    c.setText(13, "x");
    EXPECT_TRUE(c.isSlotSet(13));
    c.setDouble(2, 7);
    EXPECT_EQ(c.getDouble(2), 7);
    c.clearAllSlots();
    EXPECT_FALSE(c.isSlotSet(9));
    EXPECT_FALSE(c.isSlotSet(13));

    // One past the end of each kind: longs stop at 5, doubles at 7, dates at 10. Slot 6 has a
    // flag, yet it is no long slot.
    EXPECT_THROW(c.setLong(6, 1), corvane::Error);
    EXPECT_THROW(c.setDouble(8, 1), corvane::Error);
    EXPECT_THROW(c.setDate(11, Date{}), corvane::Error);
    // The flags run from 1 to 13, so both neighbours of the range throw.
    EXPECT_THROW((void)c.isSlotSet(0), corvane::Error);
    EXPECT_THROW((void)c.isSlotSet(14), corvane::Error);
}

TEST(CAssocCache, KeysAreExactAndAddedOnce) {
    CAssocCache c;
    c.addValue("team_getTeamNameByID_7", "Owls");
    EXPECT_TRUE(c.exists("team_getTeamNameByID_7"));
    // Lookup minds case although prefix removal does not.
    EXPECT_FALSE(c.exists("TEAM_GETTEAMNAMEBYID_7"));
    EXPECT_EQ(c.getValue("team_getTeamNameByID_7"), Variant("Owls"));
    EXPECT_TRUE(c.getValue("nothing").isEmpty());
    // Caught by hand because the error's number matters, not just that something was thrown.
    try {
        c.addValue("team_getTeamNameByID_7", "Hawks");
        FAIL();
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kDuplicateKey);
    }
    EXPECT_EQ(c.getValue("team_getTeamNameByID_7"), Variant("Owls"));

    auto h = std::make_shared<Helper>();
    c.addObject("helper", h);
    EXPECT_EQ(c.getObject("helper"), h);
    EXPECT_EQ(c.getObjectAs<Helper>("helper"), h);
    // The key is there, but the cast to another type gives null, as does asking for an object
    // where a plain value is stored.
    EXPECT_EQ(c.getObjectAs<FakeRecordset>("helper"), nullptr);
    EXPECT_EQ(c.getObject("team_getTeamNameByID_7"), nullptr);
    // The refused duplicate left no entry behind: one name and one helper.
    EXPECT_EQ(c.Count(), 2);
}

TEST(CAssocCache, RemoveByPrefixIgnoresCaseAndClosesRecordsets) {
    CAssocCache c;
    auto rs = std::make_shared<FakeRecordset>();
    auto failing = std::make_shared<FakeRecordset>(true);
    auto helper = std::make_shared<Helper>();
    std::weak_ptr<Helper> helperAlive = helper;
    c.addValue("team_getTeamNameByID_7", "Owls");
    c.addValue("player_getPlayerNameByID_3", "Smith");
    c.addObject("team_rs", rs);
    c.addObject("team_failing", failing);
    // Moved in, so the cache holds the only strong reference and the weak pointer expires exactly
    // when the removal releases it.
    c.addObject("team_helper", std::move(helper));

    c.removeByPrefix("Team_", false);
    EXPECT_FALSE(c.exists("team_getTeamNameByID_7"));
    EXPECT_FALSE(c.exists("team_rs"));
    EXPECT_FALSE(c.exists("team_failing"));  // a failed close does not stop the walk
    EXPECT_TRUE(c.exists("player_getPlayerNameByID_3"));
    // The test still holds this recordset, so it was closed by the cache and not by its last
    // reference going.
    EXPECT_TRUE(rs->closed);
    EXPECT_TRUE(helperAlive.expired());
    EXPECT_EQ(c.Count(), 1);

    // A key shorter than the prefix does not match.
    c.addValue("tea", 1);
    c.removeByPrefix("team", false);
    EXPECT_TRUE(c.exists("tea"));
}

TEST(CAssocCache, StopAfterFirstRemovesTheEarliestAdded) {
    CAssocCache c;
    c.addValue("x_2", 2);
    c.addValue("y_1", 1);
    c.addValue("x_1", 1);
    // x_2 goes although x_1 sorts before it, because the order of adding decides.
    c.removeByPrefix("X_", true);
    EXPECT_FALSE(c.exists("x_2"));
    EXPECT_TRUE(c.exists("x_1"));
    EXPECT_TRUE(c.exists("y_1"));

    // Keys of any case in the order they were added, keys that differ only
    // in case apart, the prefix's neighbours untouched.
    c.addValue("X_0", 0);
    c.addValue("w_9", 9);
    c.addValue("x_1 ", 1);
    // The backtick is the character right after the underscore, so this key sits just past the end
    // of the "x_" range.
    c.addValue("x`", 0);
    c.addValue("X_1", 1);
    // The matching keys in order of adding. x_1 was added before this block, so it leads; sorted
    // by text, X_0 would come first.
    const std::vector<std::string> order{"x_1", "X_0", "x_1 ", "X_1"};
    for (std::size_t i = 0; i < order.size(); ++i) {
        c.removeByPrefix("x_", true);
        // Pass i removes order[i] alone: after pass 0, x_1 is gone while X_1, the same but for
        // case, is still there.
        for (std::size_t j = 0; j < order.size(); ++j) EXPECT_EQ(c.exists(order[j]), j > i) << order[j];
    }
    EXPECT_TRUE(c.exists("w_9"));
    EXPECT_TRUE(c.exists("x`"));
    EXPECT_TRUE(c.exists("y_1"));
    // A removed key can be added again. The shorter prefix then takes X_1 and the backtick key,
    // leaving y_1 and w_9.
    c.addValue("X_1", 2);
    c.removeByPrefix("x", false);
    EXPECT_EQ(c.Count(), 2);
}

// The removals under a prefix count each key of any case that leaves by a
// removal of a shorter, equal or longer prefix, or by emptying the cache,
// from the first ask on; other keys and other prefixes' removals do not.
TEST(CAssocCache, RemovalsUnderAPrefixCountEveryKeyThatLeft) {
    CAssocCache c;
    c.addValue("name_1_x", 1);
    c.addValue("NAME_2_x", 2);
    c.addValue("named", 3);
    c.addValue("other", 4);
    c.removeByPrefix("name_1", false);  // before the first ask: not counted
    EXPECT_EQ(c.removalsUnder("name_"), 0u);
    c.addValue("name_1_x", 1);
    struct Step {
        const char* removed;
        std::uint64_t after;
    };
    // "named" lacks the underscore and is not counted, "name_9" matches no key, and "NAME_" takes
    // NAME_2_x, bringing the count to 2.
    const Step steps[] = {{"other", 0}, {"named", 0}, {"name_1_x", 1}, {"name_9", 1}, {"NAME_", 2}};
    for (const Step& s : steps) {
        c.removeByPrefix(s.removed, false);
        EXPECT_EQ(c.removalsUnder("name_"), s.after) << s.removed;
    }
    c.addValue("name_3", 3);
    c.addValue("Name_4", 4);
    // The shorter prefix stops after the earliest match, name_3, so the count rises by one and
    // Name_4 is left for the next removal.
    c.removeByPrefix("n", true);
    EXPECT_EQ(c.removalsUnder("name_"), 3u);
    c.removeByPrefix("", false);
    EXPECT_EQ(c.removalsUnder("name_"), 4u);
    c.addValue("name_5", 5);
    // Only name_5 is left here, so emptying the cache takes the count from 4 to 5.
    c.removeAllKeys();
    EXPECT_EQ(c.removalsUnder("name_"), 5u);
}

TEST(CAssocCache, RemoveAllKeysClosesNothingButClearAllDoes) {
    CAssocCache c;
    auto rs = std::make_shared<FakeRecordset>();
    c.addObject("rs", rs);
    c.removeAllKeys();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_FALSE(rs->closed);
    // The same recordset, still open, goes in again, so the two ways of emptying are compared on
    // one object.
    c.addObject("rs", rs);
    c.clearAll();
    EXPECT_TRUE(rs->closed);
}

TEST(CAssocCache, RenewalStartsEmptyAndEndsTheOldOne) {
    corvane::core::resetGlobals();
    auto first = corvane::core::createAssocCache();
    auto rs = std::make_shared<FakeRecordset>();
    first->addObject("rs", rs);
    first->addValue("k", 1);
    // Gives the first cache a raised flag, so the loop below would notice slots carried over to
    // the second.
    first->setLong(1, 162);

    auto second = corvane::core::createAssocCache();
    EXPECT_EQ(corvane::core::session().assocCache, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->Count(), 0);
    for (int slot = 1; slot <= CAssocCache::kFlagSlots; ++slot) EXPECT_FALSE(second->isSlotSet(slot));
    // Ended even though this test still holds it.
    EXPECT_TRUE(rs->closed);
    EXPECT_EQ(first->Count(), 0);

    // An instance that ends closes what it holds.
    auto rs2 = std::make_shared<FakeRecordset>();
    {
        CAssocCache scoped;
        // The test keeps its own reference, so when the scope ends only the cache's destructor can
        // have closed the recordset.
        scoped.addObject("rs", rs2);
    }
    EXPECT_TRUE(rs2->closed);
    corvane::core::resetGlobals();
}
