// Test support: the fixture league (seven clubs, one league, state 8,
// 2005) with an old schedule every refused file must leave, the historical
// clubs of 2004 and 2005, and the lines of small schedule files.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/world_info.h"
#include "platform/dao/dao.h"
#include "records/tests/records_fixture.h"
#include "season/schedule.h"

namespace corvane::historical::test {

class ScheduleFilesTest : public corvane::test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The old schedule every refusal must leave: one game on 2 April.
        exec("DELETE FROM Games");
        exec("INSERT INTO Games (VisTeamID, HomeTeamID, GameMonth, GameDay) VALUES (1, 2, 4, 2)");
        season::setCurrentDate(4, 2, false);
        // The historical clubs of 2005 and of a season laid out the same.
        hist_ = dao::createDatabase(folder_.path().string() + "/hist.db");
        hist_->Execute("CREATE TABLE Teams (yearID LONG, lgID TEXT, TeamID TEXT, DivID TEXT, TeamIDRetro TEXT)");
        for (int year : {2004, 2005}) {
            for (int t = 1; t <= kTeams; ++t) {
                hist_->Execute("INSERT INTO Teams VALUES (?, 'AL', ?, ?, ?)",
                               {Variant(year), Variant("T" + std::to_string(t)), Variant(t <= 3 ? "E" : "W"),
                                Variant("R" + std::to_string(t))});
            }
            exec("UPDATE Team SET ForceLahman = 'T' || TeamID");
        }
        hist_->Execute("INSERT INTO Teams VALUES (2003, 'AL', 'T1', 'E', 'R1')");
    }

    std::string write(const std::string& name, const std::string& text) {
        const std::string path = (folder_.path() / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string schedule() {
        std::ostringstream out;
        auto rs = db().OpenRecordset("SELECT VisTeamID, HomeTeamID, GameMonth, GameDay FROM Games ORDER BY GamesID",
                                     dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            out << rs->getValue(0).toLong() << "@" << rs->getValue(1).toLong() << " " << rs->getValue(2).toLong() << "/"
                << rs->getValue(3).toLong() << ";";
        }
        return out.str();
    }
    std::string date() {
        auto& w = core::worldInfo();
        w.loadAssociationSettings(nullptr, false, 0);
        return std::to_string(w.getLong(core::winCurrentMonth)) + "/" + std::to_string(w.getLong(core::winCurrentDay));
    }
    void expectOldSchedule(const std::string& what) {
        EXPECT_EQ(schedule(), "1@2 4/2;") << what;
        EXPECT_EQ(date(), "4/2") << what;
    }

    // A Retrosheet line: date, game number, day, visitor, his league, his
    // game, home club, its league, its game, day or night, and the rest.
    static std::string retroLine(const std::string& date, int vis, int home, const std::string& number = "0") {
        return "\"" + date + "\",\"" + number + "\",\"Mon\",\"R" + std::to_string(vis) + "\",\"AL\",1,\"R" +
               std::to_string(home) + "\",\"AL\",1,\"d\",\"\",\"\"";
    }
    // Every club visits once: seven games over four days.
    static std::string retroWeek() {
        return retroLine("20050404", 1, 2) + "\r\n" + retroLine("20050404", 3, 4) + "\r\n" + retroLine("20050405", 5, 6) +
               "\r\n" + retroLine("20050405", 7, 1) + "\r\n" + retroLine("20050406", 2, 3) + "\r\n" +
               retroLine("20050406", 4, 5) + "\r\n" + retroLine("20050501", 6, 7) + "\r\n";
    }

    std::shared_ptr<dao::Database> hist_;
};


// Every club of the fixture plays twice, on days 1, 1, 2 and 4.
constexpr const char* kOOTPWeek = "1,1,2,1905\n1,3,4,1905\n2,5,6,1905\n4,7,1,1905\n4,2,3,0\n4,4,5,0\n4,6,7,0\n";

}  // namespace corvane::historical::test
