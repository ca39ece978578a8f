// The information windows headless: captions, the topic written into the
// help page, the build number, and where the release information's links go.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/app_context.h"
#include "platform/base/text.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/views/about_views.h"
#include "ui/widgets/help_view.h"

namespace corvane::ui {
namespace {

using test::post;
using test::pumpUntil;
using test::topWindow;

// Base of the window tests. The opening calls, such as showHelp, return only once their window has
// closed, so each test first posts a lambda to the app loop. It runs while the window is up, plays
// the user and must end by closing the window. Results are copied into locals of the test and
// checked after the opening call returns.
class ViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        core::resetGlobals();
        core::process().programFolder = CORVANE_TEST_APP_DIR;
        // Addresses that would go to the desktop are recorded here in the order they arrive, so a
        // test can compare the whole list.
        shellOpenHandler() = [this](const std::string& address) { opened.push_back(address); };
    }
    // The handler holds a pointer to this fixture, so it has to go before the fixture is
    // destroyed.
    void TearDown() override { shellOpenHandler() = nullptr; }
    std::vector<std::string> opened;
};

TEST_F(ViewsTest, HelpCaptionsAndSize) {
    struct Case {
        const char* title;
        const char* caption;
    };
    // An empty title gives the bare caption; otherwise the title follows after " - ".
    for (const Case c : {Case{"", "Corvane Help"}, Case{"Navigating Corvane", "Corvane Help - Navigating Corvane"}}) {
        CHelpHTMLHandler help;
        // The caption is read from what init stores; the window is not opened here.
        core::appLoop().post([&] {
            // A failed ASSERT leaves only this lambda, not the test, and the closing click below
            // is then not posted.
            ASSERT_TRUE(pumpUntil([] { return topWindow() != nullptr; }));
            post(*topWindow(), "CloseBox");
        });
        help.init("help_keys.html", c.title);
        EXPECT_EQ(help.Caption(), c.caption);
    }
    CHelpHTMLHandler help;
    // 85 % of the 1024 by 768 stage, in twips.
    EXPECT_EQ(help.InitialHeight(), 9792);
    // At 15 twips to the pixel, 1024 * 0.85 * 15 = 13056, and for the height 768 * 0.85 * 15 =
    // 9792.
    EXPECT_EQ(help.InitialWidth(), 13056);
}

TEST_F(ViewsTest, HelpWritesTheTopicAndOpensLinksOutside) {
    std::string body;
    std::size_t windowsWhileOpen = 0;
    core::appLoop().post([&] {
        // Waits for the element as well as the window, because its markup is read straight away.
        ASSERT_TRUE(pumpUntil([] { return topWindow() && topWindow()->getElementById("HelpBody"); }));
        auto doc = topWindow();
        body = doc->getElementById("HelpBody")->innerHTML();
        // A link of the topic: handed to the desktop, the window stays.
        auto link = doc->createElement("a");
        link->setAttribute("href", "https://www.sqlite.org/");
        link->setAttribute("id", "SomeLink");
        doc->getElementById("HelpBody")->appendChild(link);
        post(*doc, "SomeLink");
        // The click is handled by the loop, so the window count is taken only after the address
        // has arrived.
        ASSERT_TRUE(pumpUntil([&] { return !opened.empty(); }));
        windowsWhileOpen = uiSession().windowDocuments().size();
        post(*doc, "", "keyup", kKeyEscape);
    });
    showHelp("help_modRoster.html", "Modifying Rosters and Lineups");
    EXPECT_NE(body.find("Modifying Rosters and Lineups"), std::string::npos);
    EXPECT_NE(corvane::lowerAscii(body).find("<h2>"), std::string::npos) << "markup is rendered, not shown as text";
    // Comparing the whole list also proves that one click hands over the address just once.
    EXPECT_EQ(opened, std::vector<std::string>{"https://www.sqlite.org/"});
    EXPECT_EQ(windowsWhileOpen, 1u);
    EXPECT_TRUE(uiSession().windowDocuments().empty()) << "Escape closes the help";
    EXPECT_FALSE(closeBoxAllowed());
}

TEST_F(ViewsTest, MissingTopicSaysSo) {
    std::string body;
    core::appLoop().post([&] {
        ASSERT_TRUE(pumpUntil([] { return topWindow() != nullptr; }));
        body = topWindow()->getElementById("HelpBody")->innerText();
        post(*topWindow(), "CloseBox");
    });
    showHelp("help_nowhere.html", "");
    EXPECT_NE(body.find("help_nowhere.html is missing"), std::string::npos);
}

std::string fileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every topic a Help command of the program names is written and shipped, and
// every topic shipped is opened by some command.
TEST(HelpTopics, EveryOpenerNamesAWrittenTopic) {
    namespace fs = std::filesystem;
    const fs::path source = CORVANE_TEST_SOURCE_DIR;
    // Group 1 is the name without its quotes. Only whole string literals match, so a name pieced
    // together at run time would not be found.
    const std::regex named("\"(help_[A-Za-z0-9_]+\\.html)\"");
    std::set<std::string> opened;
    for (const auto& entry : fs::recursive_directory_iterator(source / "src")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
        // Test sources name topics that do not exist, such as help_nowhere.html above, which would
        // fail the check below.
        if (name.find("_test") != std::string::npos) continue;
        const std::string text = fileText(entry.path());
        for (std::sregex_iterator m(text.begin(), text.end(), named), end; m != end; ++m) opened.insert((*m)[1]);
    }
    // Without a lower bound, a scan that found nothing would let the loop below pass unchecked.
    ASSERT_GE(opened.size(), 7u) << "the home page, hot keys, team, roster, lineup card, replay and GameCast topics";
    for (const auto& topic : opened) {
        SCOPED_TRACE(topic);
        // A file that cannot be opened reads as an empty string, so the next check catches missing
        // and empty topics alike.
        const std::string text = fileText(source / "app" / "html" / topic);
        ASSERT_FALSE(text.empty()) << "no topic file";
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(text.rfind("<h1>", 0), 0u) << "a topic opens with its heading";
        EXPECT_NE(text.find("<h2>"), std::string::npos) << "a topic has its sections";
    }
    // The reverse direction: a shipped topic must be among the names collected from the sources.
    for (const auto& entry : fs::directory_iterator(source / "app" / "html")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("help_", 0) == 0) {
            EXPECT_TRUE(opened.count(name)) << name << " is opened by no command";
        }
    }
}

TEST_F(ViewsTest, AboutShowsTheBuildAndClosesOnOK) {
    std::string build;
    bool escapeKeptIt = false;
    core::appLoop().post([&] {
        ASSERT_TRUE(pumpUntil([] { return topWindow() != nullptr; }));
        auto doc = topWindow();
        build = doc->getElementById("KVAboutMsg")->innerText();
        post(*doc, "", "keyup", kKeyEscape);
        // That nothing happens cannot be waited for, so the loop gets twenty short turns in which
        // a close could take effect.
        for (int i = 0; i < 20; ++i) core::appLoop().waitAndRun(5);
        escapeKeptIt = topWindow() == doc;
        // The handler lowercases the id before comparing, so this matches "okselect".
        post(*doc, "OKSelect");
    });
    CAboutHTMLHandler about;
    about.showAbout();
    // Built from the kVersion constants, so this text changes with them.
    EXPECT_EQ(build, "(Internal Build number: 1.2.0)");
    EXPECT_TRUE(escapeKeptIt) << "Escape does not close the about pop-up";
    EXPECT_EQ(about.Caption(), "About Corvane");
}

TEST_F(ViewsTest, ReadMeLinksLeaveOnlyFromWww) {
    core::appLoop().post([&] {
        ASSERT_TRUE(pumpUntil([] { return topWindow() != nullptr; }));
        auto doc = topWindow();
        const std::pair<const char*, const char*> links[] = {
            {"a1", "http://WWW.Example.org/Path"}, {"a2", "mailto:someone@example.org"}, {"a3", "help_keys.html"}};
        // Only a1 yields an address: it is cut to start at "WWW", with its case kept. The mail
        // link and the plain page add nothing to the list.
        for (const auto& [id, href] : links) {
            auto a = doc->createElement("a");
            a->setAttribute("id", id);
            a->setAttribute("href", href);
            doc->body()->appendChild(a);
            post(*doc, id);
        }
        // Posted after the clicks so that the window is still open for them. Unlike the about
        // pop-up, this one allows Escape.
        post(*doc, "", "keyup", kKeyEscape);
    });
    CReadMeView readMe;
    readMe.showReadMe();
    EXPECT_EQ(opened, std::vector<std::string>{"WWW.Example.org/Path"});
    EXPECT_EQ(readMe.Caption(), "Corvane Release Information");
}

}  // namespace
}  // namespace corvane::ui
