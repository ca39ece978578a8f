// The message service: the headless one, the program-wide one behind the
// write scope's gate, the plain message box and the notices it shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/tests/test_association.h"
#include "core/write_scope.h"
#include "platform/dao/dao.h"
#include "records/linkable_names.h"
#include "ui/framework/answers_through.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "ui/framework/msgbox.h"

namespace {

namespace fs = std::filesystem;
using corvane::test::TempFolder;
using corvane::ui::CHeadlessCommon;

// Binary mode keeps line ends as they were written. A file that cannot be opened yields an empty
// string, so a missing log fails the comparison instead of raising.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MessageServiceTest, HeadlessAnswers) {
    corvane::core::resetGlobals();
    TempFolder home;
    // The debug log is written to the home folder, so a temporary one keeps the check for
    // debug.txt from seeing another run's log.
    corvane::core::process().homeFolder = home.path().string();
    std::vector<std::string> boxes;
    // Takes the place of stderr for the plain box and joins text, style and title, so one string
    // comparison covers all three.
    corvane::ui::ScopedMsgBoxHandler recorder([&](const std::string& text, int style, const std::string& title) {
        boxes.push_back(text + "|" + std::to_string(style) + "|" + title);
        return corvane::ui::vbOK;
    });
    CHeadlessCommon common;

    // Without force, tell returns before the log and the box. The prompt is still kept, as entry 0
    // of shown().
    EXPECT_EQ(common.inform("skipped"), 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(fs::exists(home.path() / "debug.txt"));

    EXPECT_EQ(common.inform("the file was repaired", true), 0);
    // 64 is vbInformation. tell passes no title, so msgBox fills in the application title.
    EXPECT_EQ(boxes, std::vector<std::string>{"the file was repaired|64|Corvane"});
    // The log line has something before the text, so only its end is compared.
    EXPECT_TRUE(readText(home.path() / "debug.txt").ends_with(" the file was repaired\n"));

    // With nothing scripted the caller's default is the answer, and that is No when the argument
    // is left out.
    EXPECT_EQ(common.confirm("Overwrite?"), corvane::core::kConfirmNo);
    EXPECT_EQ(common.confirm("Save?", corvane::core::kConfirmYes), corvane::core::kConfirmYes);
    // Scripted answers are used up in order and win over the default: "first" takes Yes, "second"
    // takes No although its default is Yes, and "third" finds none left and falls back to its
    // default.
    common.scriptAnswer(corvane::core::kConfirmYes);
    common.scriptAnswer(corvane::core::kConfirmNo);
    EXPECT_EQ(common.confirm("first"), corvane::core::kConfirmYes);
    EXPECT_EQ(common.confirm("second", corvane::core::kConfirmYes), corvane::core::kConfirmNo);
    EXPECT_EQ(common.confirm("third", corvane::core::kConfirmYes), corvane::core::kConfirmYes);

    const auto& shown = common.shown();
    // Two messages and five questions share one list, in the order asked. Entry 3 is "Save?" and
    // entry 5 is "second".
    ASSERT_EQ(shown.size(), 7u);
    EXPECT_FALSE(shown[0].forced);
    EXPECT_TRUE(shown[1].forced);
    EXPECT_TRUE(shown[3].question);
    EXPECT_EQ(shown[4].prompt, "first");
    EXPECT_EQ(shown[5].answer, corvane::core::kConfirmNo);
    corvane::core::resetGlobals();
}

TEST(MessageServiceTest, TheProgramWideServiceIsHeadlessUntilReplaced) {
    corvane::core::resetGlobals();
    // No service is installed after the reset, so this call itself creates the headless one and
    // leaves it in the framework state.
    auto& first = corvane::ui::installedMessageService();
    EXPECT_NE(dynamic_cast<CHeadlessCommon*>(&first), nullptr);
    EXPECT_NE(&corvane::ui::common(), &first);  // the gate stands before it
    auto mine = std::make_shared<CHeadlessCommon>();
    // The framework state lets go of the service it made itself, so the reference `first` must not
    // be used from here on.
    corvane::ui::framework().messageService = mine;
    EXPECT_EQ(&corvane::ui::installedMessageService(), mine.get());
    corvane::core::resetGlobals();
}

// With the pages' way installed, a notice nobody else shows goes to the
// message service installed, as it stands when the notice is shown.
TEST(MessageServiceTest, NoticesGoToTheServiceInstalled) {
    corvane::core::resetGlobals();
    // The hook looks the service up each time it shows a notice, so it can be installed before the
    // service that will receive them.
    corvane::ui::installNoticesOnThePages();
    auto service = std::make_shared<CHeadlessCommon>();
    corvane::ui::framework().messageService = service;
    corvane::core::leaveNotice("outside");
    corvane::core::leaveNotice("repaired", true);
    // Paragraphs set apart as the message window takes them; an empty one
    // leaves the break at the end.
    corvane::core::leaveNotice({"Unable to repair.", true, {"The file is left as it is.", "Bye."}});
    // Each paragraph is put after a double break, so an empty one adds the break and nothing more.
    corvane::core::leaveNotice({"He sustained a sprain", false, {""}});
    // The fourth value comes out in bold after the text, with its markup kept as given: &amp; is
    // not escaped a second time.
    corvane::core::leaveNotice({"He signed a 1 year deal with ", false, {}, "Drakes &amp; Co"});
    // Leaving a notice only stores it; showNotices below hands the stored ones to the service.
    EXPECT_TRUE(service->shown().empty());
    TempFolder home;
    // Forced notices reach the debug log through the headless service, so the home folder has to
    // be set before they are shown.
    corvane::core::process().homeFolder = home.path().string();
    corvane::core::showNotices();
    ASSERT_EQ(service->shown().size(), 5u);
    EXPECT_EQ(service->shown()[0].prompt, "outside");
    EXPECT_FALSE(service->shown()[0].forced);
    EXPECT_EQ(service->shown()[1].prompt, "repaired");
    EXPECT_TRUE(service->shown()[1].forced);
    EXPECT_EQ(service->shown()[2].prompt, "Unable to repair.<BR><BR>The file is left as it is.<BR><BR>Bye.");
    EXPECT_EQ(service->shown()[3].prompt, "He sustained a sprain<BR><BR>");
    EXPECT_EQ(service->shown()[4].prompt, "He signed a 1 year deal with <B>Drakes &amp; Co</B>");
    corvane::core::resetGlobals();
}

class AppLoopTransactionTest : public corvane::test::AssociationTest {};

// A notice asked for inside a write waits for its end, kept or undone, in
// order. A question or a window there is a programmer's error: it ends the
// program where the default handler is in force (debug builds, the tests);
// a shipped program's handler hears it and the caller's default stands.
TEST_F(AppLoopTransactionTest, NothingWaitsForTheUserInsideAWrite) {
    auto service = std::make_shared<CHeadlessCommon>();
    corvane::ui::framework().messageService = service;
    // Collects the prompts afresh at each call, so later checks see what has arrived since.
    const auto prompts = [&] {
        std::vector<std::string> out;
        for (const auto& m : service->shown()) out.push_back(m.prompt);
        return out;
    };
    {
        dao::Transaction game(db());
        corvane::ui::common().inform("injured");
        {
            // Committing this inner transaction does not end the write. Both notices stay held
            // until the outer one is done, then come out in the order asked.
            dao::Transaction step(db());
            corvane::ui::common().inform("released", true);
            step.commit();
        }
        EXPECT_TRUE(service->shown().empty());
        game.commit();
    }
    EXPECT_EQ(prompts(), (std::vector<std::string>{"injured", "released"}));
    // The gate stores the force flag along with the prompt, so it survives the wait.
    EXPECT_TRUE(service->shown()[1].forced);
    {
        // Leaving the block without a commit undoes the write, yet the notice is still shown.
        dao::Transaction undone(db());
        corvane::ui::common().inform("rolled back");
    }
    EXPECT_EQ(prompts().back(), "rolled back");
    // With no write open the gate passes the message straight to the service.
    corvane::ui::common().inform("outside");
    EXPECT_EQ(prompts().back(), "outside");
    EXPECT_EQ(corvane::core::afterWriteActionsPending(), 0u);

    // In this style the child process starts the test program anew and runs this test again up to
    // the death statement. It inherits the environment, so the variable is set before the first
    // death test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::setenv("CORVANE_STRICT_WRITES", "1", 1);
    const auto askInside = [&](const std::function<void()>& ask) {
        dao::Transaction game(db());
        ask();
        game.commit();
    };
    // The expected text is a regular expression, hence the escaped brackets and question mark.
    EXPECT_DEATH(askInside([] { corvane::ui::common().confirm("Place him on the DL?", corvane::core::kConfirmYes); }),
                 "waited for the user inside a database write \\(question: Place him on the DL\\?\\)");
    // A message box does not pass through the gate; msgBox makes its own check for an open write.
    EXPECT_DEATH(askInside([] { corvane::ui::msgBox("Trade?", corvane::ui::vbYesNo); }),
                 "waited for the user inside a database write \\(message box: Trade\\?\\)");

    std::vector<std::string> violations;
    // This handler records and returns, so the calls below carry on and their fallback answers can
    // be checked.
    const auto previous = corvane::core::setWriteScopeViolationHandler(
        [&](const std::string& what) { violations.push_back(what); });
    askInside([] {
        EXPECT_EQ(corvane::ui::common().confirm("Place him on the DL?", corvane::core::kConfirmYes),
                  corvane::core::kConfirmYes);
        // msgBox has no default to take from the caller, so a refused Yes/No box answers No.
        EXPECT_EQ(corvane::ui::msgBox("Trade?", corvane::ui::vbYesNo), corvane::ui::vbNo);
    });
    EXPECT_EQ(violations, (std::vector<std::string>{"question: Place him on the DL?", "message box: Trade?"}));
    // The last prompt is unchanged, so neither question reached the service.
    EXPECT_EQ(prompts().back(), "outside");
    // The recording handler refers to the local list and must be taken out before that list goes.
    corvane::core::setWriteScopeViolationHandler(previous);
    corvane::core::resetGlobals();
}

// Put through a page, a question shows its words and the links it offers
// as the message window takes them; where nobody can follow the links, its
// words alone are asked.
TEST(MessageServiceTest, AQuestionPutThroughAPageCarriesItsLinks) {
    using corvane::core::QuestionLinks;
    corvane::core::resetGlobals();
    CHeadlessCommon service;
    corvane::ui::AnswersThrough page(service);
    const std::string words = "Trade for him?";
    // Built from the same 7, 3, 2 as the questions below, so the expected link names the same
    // player.
    const std::string report = corvane::records::playerLinkTag(7, 3, 2, "", true, "") +
                               "Click here for player scouting report</SPAN></CENTER>";
    const struct {
        QuestionLinks links;
        std::string shown;
    } cases[] = {
        {QuestionLinks::None, words},
        {QuestionLinks::ScoutingReport, words + "<BR><BR><CENTER>" + report},
        {QuestionLinks::TradeInterest,
         words + "<CENTER><BR>" + report +
             "<BR><CENTER><SPAN RosterLink=1 QZMouseOver=1 QZUnderlineOver=1 style='text-decoration:underline'>Click "
             "here to look at your roster</SPAN><BR><BR><SPAN NoTradeLink=1 QZMouseOver=1 QZUnderlineOver=1 "
             "style='text-decoration:underline'>Click here if you are not interested in receiving any trade offers at "
             "this time</SPAN></CENTER>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const corvane::core::Question question{words, c.links, 7, 3, 2, {}};
        // 16 is the value of kAnswerNoTrade. Getting it back shows that the page hands on an
        // answer other than Yes or No unchanged.
        service.scriptAnswer(16);
        EXPECT_EQ(page.put(question), 16);
        EXPECT_EQ(service.shown().back().prompt, c.shown);
        // Asked directly, without the page in between: the script is used up, so the default comes
        // back, and the links are left out.
        corvane::core::Answerer& headless = service;
        EXPECT_EQ(headless.put(question, corvane::core::kConfirmYes), corvane::core::kConfirmYes);
        EXPECT_EQ(service.shown().back().prompt, words);
    }
    // Its paragraphs come before the links; asked without the page, as plain text.
    const std::string stop = "Stop after today?";
    const corvane::core::Question withParagraphs{words, QuestionLinks::ScoutingReport, 7, 3, 2, {stop}};
    service.scriptAnswer(16);
    EXPECT_EQ(page.put(withParagraphs), 16);
    EXPECT_EQ(service.shown().back().prompt, words + "<BR><BR>" + stop + "<BR><BR><CENTER>" + report);
    corvane::core::Answerer& headless = service;
    headless.put(withParagraphs);
    // Without the page, paragraphs are set apart by blank lines instead of <BR> tags.
    EXPECT_EQ(service.shown().back().prompt, words + "\n\n" + stop);
    corvane::core::resetGlobals();
}

}  // namespace
