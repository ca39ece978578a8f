// The small dialogs driven headless as a user answers them: the rotation
// size and the minimum finances reported by their clicks, the player
// generation method and the INI reader.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/user_settings.h"
#include "platform/base/text.h"
#include "records/formatting.h"
#include "records/tests/records_fixture.h"
#include "ui/widgets/tests/dialogs_fixture.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/pgen_type.h"
#include "ui/widgets/read_ini.h"
#include "ui/framework/msgbox.h"
#include <fstream>
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"

namespace corvane::ui {
namespace {

using test::post;
using test::ScriptedUser;

// Each script step recognises its page by an element id found in it, here the button for four.
bool isRotSize(const dom::Document& d) { return d.getElementById("Four") != nullptr; }
bool isMinimum(const dom::Document& d) { return d.getElementById("MinFPs") != nullptr; }

using DialogsTest = corvane::test::DialogsFixture;

// Runs the window once for each button and compares the reported number. The script has to be in
// place before init(), because that call returns only after the window has closed.
TEST_F(DialogsTest, TheRotationSizeIsTheClickedChoiceMatchedIgnoringCase) {
    struct Case {
        const char* clicked;
        std::int32_t answer;
    };
    for (const Case& c : {Case{"Four", 4}, Case{"Five", 5}, Case{"Cancel", 0}}) {
        std::vector<std::int32_t> answers;
        ScriptedUser user({{isRotSize, [&](const dom::Document& d) {
                                // A click beside the choices leaves the window up.
                                post(d, "");
                                // The element is renamed to lower case and then clicked under that
                                // name, so a handler that compared with the spelling "Four" would
                                // miss the click and report nothing.
                                d.getElementById(c.clicked)->setId(corvane::lowerAscii(c.clicked));
                                post(d, corvane::lowerAscii(c.clicked));
                            }}});
        CRotSize view;
        view.CloseWindow = [&](std::int32_t answer) { answers.push_back(answer); };
        view.init();
        EXPECT_TRUE(user.finished());
        // Comparing the whole list also proves that the callback ran exactly once: a second
        // report, or one caused by the click beside the choices, would make the list longer.
        EXPECT_EQ(answers, std::vector<std::int32_t>{c.answer}) << c.clicked;
    }
}

// Checks that fill() has rewritten both the amount and the label of a choice before the user sees
// them, and that the clicked amount is the one reported.
TEST_F(DialogsTest, TheMinimumFinancesAreTheTemplatesPointsInMoney) {
    // 2.5 times the points, halves to the even amount.
    core::settings().pointsMultiplier = 2.5;
    std::vector<std::string> texts;
    std::vector<std::int32_t> amounts;
    // Starts at -1, which neither a choice nor a cancel is expected to report, so a callback that
    // never ran shows up.
    std::int32_t answer = -1;
    ScriptedUser user({{isMinimum, [&](const dom::Document& d) {
                            for (const auto& choice : d.getElementsById("MinFPs")) {
                                texts.push_back(choice->innerText());
                                amounts.push_back(choice->attributeLong("MINFP"));
                            }
                            post(d, "");
                            // The choices share one id, and the click is expected to reach the
                            // first of them, hence the comparison of the answer with amounts[0]
                            // further down.
                            post(d, "MinFPs");
                        }}});
    CMinFranchisePointsView view;
    view.CloseWindow = [&](std::int32_t chosen) { answer = chosen; };
    view.showChoices();
    ASSERT_TRUE(user.finished());
    ASSERT_GE(texts.size(), 2u);
    // The first choice starts from a base of 350000, and 350000 times 2.5 is 875000.
    EXPECT_EQ(amounts[0], 875000);
    EXPECT_EQ(texts[0], "At Least " + records::formatMoney(corvane::Variant(875000)));
    EXPECT_EQ(answer, 875000);

    // The answer still holds 875000 from the first window, so the 0 expected below can only come
    // from this second callback.
    ScriptedUser cancels({{isMinimum, [](const dom::Document& d) { post(d, "CancelSelect"); }}});
    CMinFranchisePointsView again;
    again.CloseWindow = [&](std::int32_t chosen) { answer = chosen; };
    again.showChoices();
    EXPECT_EQ(answer, 0);
}

}  // namespace
}  // namespace corvane::ui

namespace corvane::ui {
namespace {

bool isGenerationMethod(const dom::Document& d) { return d.getElementById("optGen_2") != nullptr; }

// Covers three ways through the dialog: no choice at all, one choice confirmed, and two choices
// followed by the close box. The last case shows that closing by the box keeps the option picked
// last instead of falling back to the standard one.
TEST_F(DialogsTest, TheGenerationMethodIsTheOptionLastChosenHoweverTheWindowCloses) {
    struct Case {
        const char* what;
        std::vector<const char*> chosen;
        const char* closedBy;
        std::int32_t method;
    } const cases[] = {
        {"OK at once", {}, "cmdOK", gen_Standard},
        {"young players", {"optGen_1"}, "cmdOK", gen_Young},
        {"scrubs, then the close box", {"optGen_1", "optGen_2"}, "CloseBox", gen_Scrub},
    };
    for (const auto& c : cases) {
        ScriptedUser user({{isGenerationMethod, [&](const dom::Document& d) {
                                // The first option must be ticked before any input, which is why
                                // pressing OK at once yields gen_Standard.
                                EXPECT_TRUE(d.getElementById("optGen_0")->checked()) << c.what;
                                // Options are picked through change events that carry the ticked
                                // state, in the order listed, so a later option replaces an
                                // earlier one.
                                for (const char* option : c.chosen) post(d, option, "change", 0, {{option, "true"}});
                                post(d, c.closedBy, "click");
                            }}});
        frmPGenType dialog;
        dialog.show();
        EXPECT_TRUE(user.finished()) << c.what;
        EXPECT_EQ(dialog.GenerationType(), c.method) << c.what;
    }
}

// Reads one file through several lookups: the first three must succeed without a message, and the
// next four must each give an empty value and one error box.
TEST_F(DialogsTest, AnIniValueIsReadTrimmedOrRefusedWithTheErrorBox) {
    const std::string file = folder_.path().string() + "/settings.ini";
    // The same key stands first under another section with the value "wrong", so a reader that
    // ignored sections would be caught. The wanted section has blanks inside its brackets, its key
    // is in lower case, and the value has blanks on both sides.
    std::ofstream(file) << "; a comment\n[Other]\nName=wrong\n[ Paths ]\nname =   C:\\Games\\Corvane  \nEmpty=\nQuoted=\"two words\"\n"
                        << "Long=" << std::string(300, 'x') << "\n";
    std::vector<std::string> boxes;
    // Stands in for the real message box while it is in scope: it records title and text and
    // answers OK, so no dialog waits for a user.
    ui::ScopedMsgBoxHandler handler([&](const std::string& text, int, const std::string& title) {
        boxes.push_back(title + "|" + text);
        return vbOK;
    });
    const auto read = [&](const std::string& section, const std::string& key, const std::string& name) {
        CReadINI ini;
        ini.setSection(section);
        ini.setKey(key);
        ini.setININame(name);
        return ini.ReadINISettings();
    };
    EXPECT_EQ(read("paths", "NAME", file).toText(), "C:\\Games\\Corvane");
    EXPECT_EQ(read("Paths", "Quoted", file).toText(), "two words");
    // The 300 characters are expected back cut to one less than the buffer size.
    EXPECT_EQ(read("Paths", "Long", file).toText(), std::string(kIniBufferSize - 1, 'x'));
    EXPECT_TRUE(boxes.empty());
    const std::string box =
        "Initialization File Error|Error Number: -2147219990\r\nError Description: Initialization File Error!";
    // The four failures are an empty value, an absent key, an absent section and an absent file;
    // all of them must look the same to the caller.
    for (const auto& missing : {read("Paths", "Empty", file), read("Paths", "Absent", file), read("None", "Name", file),
                                read("Paths", "Name", file + ".missing")}) {
        EXPECT_TRUE(missing.isEmpty());
    }
    EXPECT_EQ(boxes, std::vector<std::string>(4, box));
}

}  // namespace
}  // namespace corvane::ui
