#include "core/table_keepers.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/app_context.h"

namespace {

using corvane::Variant;
using corvane::core::IKeepsTablesOpen;

// Records every call as "<name>.close" / "<name>.open" in a shared log.
class FakeKeeper : public IKeepsTablesOpen {
public:
    FakeKeeper(std::string key, std::string name, std::vector<std::string>& log)
        : key_(std::move(key)), name_(std::move(name)), log_(log) {}
    void closeTables() override {
        log_.push_back(name_ + ".close");
        if (failOnClose) throw std::runtime_error("close failed");
    }
    void openTables() override { log_.push_back(name_ + ".open"); }
    Variant UniqueID() const override { return Variant(key_); }
    bool failOnClose = false;

private:
    std::string key_, name_;
    std::vector<std::string>& log_;
};

class TableKeepersTest : public ::testing::Test {
protected:
    void SetUp() override { corvane::core::resetGlobals(); }
    void TearDown() override { corvane::core::resetGlobals(); }
    std::shared_ptr<FakeKeeper> make(const std::string& key, const std::string& name) {
        return std::make_shared<FakeKeeper>(key, name, log);
    }
    std::vector<std::string> log;
};

TEST_F(TableKeepersTest, SameKeyReplacesTheEntryWithoutClosingTheOldOne) {
    auto first = make("CInjury", "first");
    auto other = make("CWeatherGen", "weather");
    auto second = make("CInjury", "second");
    corvane::core::registerTableKeeper(first);
    corvane::core::registerTableKeeper(other);
    corvane::core::registerTableKeeper(second);

    EXPECT_EQ(corvane::core::tableKeeperCount(), 2);
    EXPECT_EQ(corvane::core::findTableKeeper(*first), 1);  // found by key, not by object
    EXPECT_TRUE(log.empty());
    corvane::core::closeAllKeptTables();
    EXPECT_EQ(log, (std::vector<std::string>{"second.close", "weather.close"}));
}

TEST_F(TableKeepersTest, UnregisterClosesTheRegisteredInstanceAndLeavesAHole) {
    auto injury = make("CInjury", "injury");
    auto page = make("CScheduleHTMLHandler", "page");
    auto world = make("CWorldInfo", "world");
    corvane::core::registerTableKeeper(injury);
    corvane::core::registerTableKeeper(page);
    corvane::core::registerTableKeeper(world);

    // Another object with the page's key: the registered one is closed.
    auto samePageKey = make("CScheduleHTMLHandler", "newPage");
    corvane::core::unregisterTableKeeper(*samePageKey);
    EXPECT_EQ(log, (std::vector<std::string>{"page.close"}));
    EXPECT_EQ(corvane::core::findTableKeeper(*page), 0);
    EXPECT_EQ(corvane::core::tableKeeperCount(), 3);

    log.clear();
    corvane::core::closeAllKeptTables();
    corvane::core::reopenAllKeptTables();
    EXPECT_EQ(log, (std::vector<std::string>{"injury.close", "world.close", "injury.open", "world.open"}));

    // Registering again appends; the emptied entry is not reused.
    corvane::core::registerTableKeeper(samePageKey);
    EXPECT_EQ(corvane::core::findTableKeeper(*samePageKey), 4);
    EXPECT_EQ(corvane::core::tableKeeperCount(), 4);
}

TEST_F(TableKeepersTest, UnregisterKeepsTheEntryAliveWhileItCloses) {
    std::weak_ptr<FakeKeeper> watch;
    {
        auto page = make("CScheduleHTMLHandler", "page");
        watch = page;
        corvane::core::registerTableKeeper(page);
    }
    ASSERT_FALSE(watch.expired());  // the registry holds the instance
    corvane::core::unregisterTableKeeper(*watch.lock());
    EXPECT_EQ(log, (std::vector<std::string>{"page.close"}));
    EXPECT_TRUE(watch.expired());
}

TEST_F(TableKeepersTest, KeysAreComparedExactly) {
    auto milestones = make("CMilestones", "a");
    auto otherCase = make("CMileStones", "b");
    corvane::core::registerTableKeeper(milestones);
    corvane::core::registerTableKeeper(otherCase);
    EXPECT_EQ(corvane::core::tableKeeperCount(), 2);
    EXPECT_EQ(corvane::core::findTableKeeper(*otherCase), 2);
}

TEST_F(TableKeepersTest, UnknownKeyIsNotFoundAndUnregisteringItDoesNothing) {
    corvane::core::registerTableKeeper(make("CInjury", "injury"));
    auto stranger = make("CNobody", "stranger");
    EXPECT_EQ(corvane::core::findTableKeeper(*stranger), 0);
    corvane::core::unregisterTableKeeper(*stranger);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(corvane::core::tableKeeperCount(), 1);
}

TEST_F(TableKeepersTest, AFailingKeeperStopsTheLoopAndReachesTheCaller) {
    auto a = make("A", "a");
    auto b = make("B", "b");
    auto c = make("C", "c");
    b->failOnClose = true;
    for (auto& k : {a, b, c}) corvane::core::registerTableKeeper(k);
    EXPECT_THROW(corvane::core::closeAllKeptTables(), std::runtime_error);
    EXPECT_EQ(log, (std::vector<std::string>{"a.close", "b.close"}));
}

TEST_F(TableKeepersTest, TheInterfaceBodiesDoNothingAndHaveAnEmptyKey) {
    auto plain = std::make_shared<IKeepsTablesOpen>();
    EXPECT_TRUE(plain->UniqueID().isEmpty());
    corvane::core::registerTableKeeper(plain);
    EXPECT_NO_THROW(corvane::core::closeAllKeptTables());
    EXPECT_EQ(corvane::core::findTableKeeper(IKeepsTablesOpen{}), 1);  // Empty equals Empty
}

}  // namespace
