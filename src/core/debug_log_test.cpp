// The debug log's lines, when they are written, and the notice of a shown one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/debug_log.h"
#include "core/app_context.h"
#include "core/notices.h"
#include "core/tests/scripted_user_test_support.h"
#include "core/tests/test_association.h"

namespace {

namespace fs = std::filesystem;
using corvane::core::testing::ScriptedUser;
using corvane::test::TempFolder;

// A file that can't be opened reads as an empty text. Binary mode keeps line breaks as they were
// written.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DebugLogTest, LineFormat) {
    EXPECT_EQ(corvane::core::debugLogLine(1, 2, 3, "12/16/24 15:04:05", "text"), "v1.2.3  12/16/24 15:04:05 text");
    // An empty text still leaves the space that follows the date.
    EXPECT_EQ(corvane::core::debugLogLine(10, 0, 374, "d", ""), "v10.0.374  d ");
}

TEST(DebugLogTest, WrittenWhenForcedOrDevelopingAndShownOnRequest) {
    corvane::core::resetGlobals();
    TempFolder home;
    auto& G = corvane::core::process();
    G.homeFolder = home.path().string();
    auto common = std::make_shared<ScriptedUser>();
    const fs::path log = home.path() / "debug.txt";

    // With neither force nor development mode the call returns before it opens the log, so the
    // file isn't even created.
    corvane::core::writeDebugLog("quiet", false, false);
    EXPECT_FALSE(fs::exists(log));

    corvane::core::writeDebugLog("first", true, false);
    corvane::core::writeDebugLog("second", true, true);
    std::istringstream lines(readText(log));
    std::string a, b, rest;
    std::getline(lines, a);
    std::getline(lines, b);
    // A third read must fail: two forced calls make exactly two lines.
    EXPECT_FALSE(std::getline(lines, rest));
    const std::string version = "v" + std::to_string(corvane::core::versionMajor()) + "." +
                                std::to_string(corvane::core::versionMinor()) + "." +
                                std::to_string(corvane::core::versionRevision()) + "  ";
    // rfind from position 0 can only match at the start, so 0 means that the line begins with the
    // version.
    EXPECT_EQ(a.rfind(version, 0), 0u) << a;
    EXPECT_TRUE(a.ends_with(" first")) << a;
    EXPECT_GT(a.size(), version.size() + std::string(" first").size());  // a date and time between
    EXPECT_TRUE(b.ends_with(" second"));
    // The notice waits until it is shown here. Only the second call asked for one, so exactly one
    // appears.
    corvane::core::showNotices();
    ASSERT_EQ(common->shown().size(), 1u);
    EXPECT_EQ(common->shown()[0].prompt, "DEBUG:second");
    EXPECT_FALSE(common->shown()[0].forced);

    // Development mode writes without force.
    G.inIdeChecked = true;
    // With both fields set InIDE() answers true, which lets the unforced call through.
    G.inIdeAnswer = true;
    corvane::core::writeDebugLog("developing", false, false);
    EXPECT_TRUE(readText(log).ends_with(" developing\n"));
    corvane::core::resetGlobals();
}

}  // namespace
