// The schedule import windows against the fixture league: what they take,
// and what they tell of a file they refuse.
#include "ui/framework/framework_state.h"
#include "ui/import/schedule_windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tests/bad_files_test_support.h"
#include "ui/framework/message_service.h"
#include "core/speech_news.h"
#include "historical/import/tests/schedule_fixture.h"
#include "historical/import/tests/schedule_test_support.h"
#include "season/schedule.h"

namespace corvane::historical {
namespace {

using test::kOOTPWeek;
using test::ScheduleFilesTest;

// The window takes a file whose teams are the association's clubs, and
// none whose count only fits.
TEST_F(ScheduleFilesTest, TheOOTPWindowTakesOnlyTheAssociationsClubs) {
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = messages;
    frmImportOOTP window;
    window.prepare();
    ASSERT_TRUE(window.document());
    // It opens on the last Sunday of March, shown before any file is chosen.
    const auto dateLabel = [&] { return window.document()->getElementById("lblStartDateTrans")->innerText(); };
    EXPECT_EQ(dateLabel(), "Season starts on " + core::longDateText({kYear, 3, 27}));
    EXPECT_TRUE(window.document()->getElementById("lblStartDateTrans")->disabled());
    const std::string strange = write("strange.csv", "#h\n1,1,2,0\n1,3,4,0\n1,5,25,0\n2,6,1,0\n");
    window.chooseFile(strange);
    EXPECT_EQ(window.chosenFile(), "");
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_NE(messages->shown()[0].prompt.find("team 25"), std::string::npos) << messages->shown()[0].prompt;
    EXPECT_EQ(dateLabel(), "n/a");
    const std::string good = write("good.csv", std::string("#h\n") + kOOTPWeek);
    window.chooseFile(good);
    EXPECT_EQ(window.chosenFile(), good);
    EXPECT_EQ(messages->shown().size(), 1u);
}

// A Retrosheet file is known by the season its name begins with: one whose
// name has none is refused with the reason, and nothing is asked.
TEST_F(ScheduleFilesTest, TheRetrosheetWindowRefusesAFileWhoseNameHasNoSeason) {
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = messages;
    frmRetrosheet window;
    window.prepare();
    for (const char* name : {"SKED.TXT", "1870SKED.TXT", "2021SKED.TXT"}) {
        const std::string path = write(name, retroWeek());
        const std::size_t before = messages->shown().size();
        window.checkAndImport(path);
        ASSERT_EQ(messages->shown().size(), before + 1) << name;
        EXPECT_EQ(messages->shown().back().prompt,
                  "This file does not appear to be compatible with your association.  The file " + path +
                      " was refused: its name does not begin with a season from 1871 to 2020 (such as 2019SKED.TXT).")
            << name;
    }
    expectOldSchedule("a file whose name has no season");
}

// Each schedule reader, through the window that takes its file, refuses
// the damaged forms of a good file: the old schedule stays, and the message
// names the file, says what is wrong in a readable length and shows the
// file's own markup as text.
TEST_F(ScheduleFilesTest, EveryScheduleReaderRefusesADamagedFileByNameAndKeepsTheSchedule) {
    db().Execute("UPDATE World SET Configuration = 12");
    core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    std::vector<test::HistoricalClub> clubs;
    for (int t = 1; t <= kTeams; ++t) clubs.push_back({"AL", "T" + std::to_string(t), "R" + std::to_string(t)});
    test::makeHomeHistoricalDatabase(folder_.path(), kYear, clubs);
    auto messages = std::make_shared<ui::CHeadlessCommon>();
    corvane::ui::framework().messageService = messages;
    const std::string kvcGames = "1,1,2,5,3\n2,3,4,5,3\n3,5,6,5,3\n4,7,1,5,3\n5,2,3,5,3\n6,4,5,5,3\n7,6,7,5,4\n";
    const struct {
        const char* reader;
        std::string name, good;
        std::function<void(const std::string&)> take;
    } readers[] = {
        {"Retrosheet", "2005SKED.TXT", retroWeek(),
         [&](const std::string& path) {
             messages->scriptAnswer(core::kConfirmYes);
             frmRetrosheet window;
             window.prepare();
             window.checkAndImport(path);
         }},
        {"the other game's", "other.csv", std::string("#h\n") + kOOTPWeek,
         [&](const std::string& path) {
             frmImportOOTP window;
             window.prepare();
             window.chooseFile(path);
             window.importSchedule();
         }},
        {"definition", "league.kvc", "FORMAT=12\n" + kvcGames, [&](const std::string& path) { importScheduleDefinitionFrom(path); }},
    };
    for (const auto& r : readers) {
        auto cases = corvane::test::badTextFiles(r.good);
        cases.push_back({"markup", r.good + "<img src=x>,<b>1</b>,2,3,4,5,6,7\r\n", ""});
        for (const auto& c : cases) {
            const std::string what = std::string(r.reader) + ", " + c.name;
            const std::string path = corvane::test::writeBadFile(folder_.path(), r.name, c);
            const std::size_t before = messages->shown().size();
            r.take(path);
            expectOldSchedule(what);
            ASSERT_GT(messages->shown().size(), before) << what << ": nothing told";
            const std::string told = messages->shown().back().prompt;
            EXPECT_NE(told.find(r.name), std::string::npos) << what << ": " << told.substr(0, 300);
            EXPECT_LT(told.size(), 1000u) << what;
            EXPECT_EQ(told.find('<'), std::string::npos) << what << ": " << told.substr(0, 300);
        }
    }
}

}  // namespace
}  // namespace corvane::historical
