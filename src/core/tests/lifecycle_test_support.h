// Test support for the association's life cycle: a home folder in a fresh
// temporary directory with a small league made from the built template
// (two leagues of two teams, a few players, a short schedule), a scripted
// user, the World record and recording hooks.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/assoc_cache.h"
#include "core/association.h"
#include "core/app_context.h"
#include "core/lifecycle_hooks.h"
#include "core/notices.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/table_keepers.h"
#include "core/tests/test_association.h"
#include "core/user_settings.h"
#include "core/world_info.h"
#include "platform/dao/dao.h"

namespace corvane {

// Failure messages show the value, not its bytes.
inline void PrintTo(const Variant& v, std::ostream* os) {
    if (v.isEmpty()) {
        *os << "Empty";
    } else if (v.isNull()) {
        *os << "Null";
    } else if (v.isText()) {
        *os << '"' << v.toText() << '"';
    } else {
        *os << v.toText();
    }
}

}  // namespace corvane

namespace corvane::test {

namespace fs = std::filesystem;

// Records every state it is told.
class RecordingListener : public corvane::core::IStateChangeNotify {
public:
    void AssnStateChange(std::int32_t& lNewState) override { states.push_back(lNewState); }
    std::vector<std::int32_t> states;
};

// Records closeTables/openTables calls as "<name>.close" / "<name>.open".
class RecordingKeeper : public corvane::core::IKeepsTablesOpen {
public:
    RecordingKeeper(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void closeTables() override { log_.push_back(name_ + ".close"); }
    void openTables() override { log_.push_back(name_ + ".open"); }
    corvane::Variant UniqueID() const override { return name_; }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// The league calendar as the daily cycle keeps it, for the operations that
// need it: the current date (kept in cache slot 9) and its setter.
inline void installLeagueCalendar() {
    constexpr int kSlotCurrentDate = 9;
    auto& hooks = core::lifecycleHooks();
    hooks.getCurrentDate = [] {
        auto& cache = core::session().assocCache;
        if (cache && cache->isSlotSet(kSlotCurrentDate)) return cache->getDate(kSlotCurrentDate);
        auto& db = *core::session().assocDb;
        auto w = db.OpenRecordset("SELECT CurrentYear FROM World", dao::dbOpenSnapshot);
        const int year = w->getValue(0).toLong();
        auto rs = db.OpenRecordset(
            "SELECT GameMonth, GameDay FROM Games WHERE (Completed = False) AND (GameType <> - 1) ORDER BY GameMonth, "
            "GameDay ASC",
            dao::dbOpenSnapshot);
        if (rs->IsEOF()) rs = db.OpenRecordset("SELECT MAX(GameMonth), MAX(GameDay) FROM Games WHERE GameType <> -1",
                                               dao::dbOpenSnapshot);
        const corvane::core::Date d{year, rs->getValue(0).toLong(), rs->getValue(1).toLong()};
        if (cache) cache->setDate(kSlotCurrentDate, d);
        return d;
    };
    hooks.setCurrentDate = [](std::int32_t month, std::int32_t day, bool nextYear) {
        if (auto& cache = core::session().assocCache) cache->clearSlot(kSlotCurrentDate);
        core::assocExecute(std::string("UPDATE WORLD SET CurrentMonth = ?, CurrentDay = ?") +
                                     (nextYear ? ", CurrentYear = CurrentYear + 1" : ""),
                                 {month, day});
    };
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetGlobals();
        auto& G = core::process();
        G.homeFolder = folder_.path().string();
        G.programFolder = CORVANE_TEST_APP_DIR;
        ASSERT_TRUE(fs::exists(templatePath())) << templatePath();
        fs::create_directories(folder_.path() / "kva");
        file_ = (folder_.path() / "kva" / "Test League.kva").string();
        fs::copy_file(templatePath(), file_);
        {
            auto db = dao::openDatabase(file_);
            seed(*db);
            db->Close();
        }
        common_ = std::make_shared<corvane::core::testing::ScriptedUser>();
        core::createWorldInfo();
        core::loadUserSettings();
    }

    void TearDown() override {
        auto& G = core::session();
        try {
            core::closeAssociation();
        } catch (const std::exception&) {
        }
        if (G.assocDb) G.assocDb->Close();
        if (G.workDb) G.workDb->Close();
        core::resetGlobals();
    }

    // The league: World row, two leagues, four teams, six players (1 to 4
    // on teams 1 and 2, 5 and 6 free), and 12 regular-season games of
    // teams 1 and 2 from 2 April on.
    virtual void seed(dao::Database& db) {
        db.Execute(
            "INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumTeams, YearsPlayed, CurrentYear, "
            "CurrentMonth, CurrentDay, RosterSize, StartYear, RealPlayers, MultiPlayer, SpringTraining, XMLFile) "
            "VALUES ('Test League', 8, 2, 162, 4, 1, 2006, 4, 2, 25, 2005, 0, 0, 0, '')");
        db.Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Eastern', -1), (2, 'Western', 0)");
        for (int t = 1; t <= 4; ++t) {
            db.Execute("INSERT INTO Team (TeamID, TeamName, LeagueID, DivisionID, ScoutID, HumanOwned) VALUES (?, ?, ?, ?, "
                       "?, ?)",
                       {t, "Team " + std::to_string(t), (t + 1) / 2, (t + 1) / 2, t, t == 1 ? -1 : 0});
        }
        for (int p = 1; p <= 6; ++p) {
            db.Execute("INSERT INTO Player (FirstName, LastName, PlayLevel) VALUES (?, ?, 2)",
                       {"First" + std::to_string(p), "Last" + std::to_string(p)});
        }
        for (int p = 1; p <= 4; ++p) {
            db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (?, ?)", {p, p <= 2 ? 1 : 2});
        }
        for (int g = 1; g <= 12; ++g) {
            db.Execute("INSERT INTO Games (GamesID, HomeTeamID, VisTeamID, GameMonth, GameDay, GameType) VALUES (?, ?, ?, "
                       "4, ?, 0)",
                       {g, g % 2 == 0 ? 1 : 2, g % 2 == 0 ? 2 : 1, 1 + g});
        }
    }

    bool open() { return core::openAssociation(file_, false, 0, false); }

    corvane::core::CWorldInfo& world() { return core::worldInfo(); }
    dao::Database& db() { return *core::session().assocDb; }

    // The prompts the user was shown, in order.
    std::vector<std::string> prompts() const {
        std::vector<std::string> out;
        for (const auto& s : common_->shown()) out.push_back(s.prompt);
        return out;
    }
    // The same once the notices left so far are shown, as the loop shows
    // them when the message that left them returns.
    std::vector<std::string> said() const {
        corvane::core::showNotices();
        return prompts();
    }

    // One value of a query on the open association.
    corvane::Variant scalar(const std::string& sql, const std::vector<corvane::Variant>& params = {}) {
        auto rs = db().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
        return rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
    }
    // The same on the closed file, through a handle of its own.
    corvane::Variant scalarOnFile(const std::string& path, const std::string& sql) {
        auto other = dao::openDatabase(path);
        auto rs = other->OpenRecordset(sql, dao::dbOpenSnapshot);
        corvane::Variant v = rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
        rs->Close();
        other->Close();
        return v;
    }

    TempFolder folder_;
    std::string file_;
    std::shared_ptr<corvane::core::testing::ScriptedUser> common_;
};

}  // namespace corvane::test
