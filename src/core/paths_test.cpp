/*
 * Checks that classic paths land under the program and home folders, with the globals reset at
 * both ends so that the folders set here stay within the test.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include "core/app_context.h"

TEST(Paths, ClassicPathsResolveUnderTheirFolder) {
    corvane::core::resetGlobals();
    struct Case {
        const char* folder;
        const char* path;
        const char* want;
    };
    // In turn: backslashes are turned, a folder's trailing slash is not doubled, a missing leading
    // slash is supplied, and forward slashes stay.
    const Case cases[] = {
        {"/opt/corvane", "\\xml\\corvane.xml", "/opt/corvane/xml/corvane.xml"},
        {"/opt/corvane/", "\\user.xml", "/opt/corvane/user.xml"},
        {"/opt/corvane", "user.xml", "/opt/corvane/user.xml"},
        {"/opt/corvane", "/html/images/x.gif", "/opt/corvane/html/images/x.gif"},
    };
    for (const auto& c : cases) {
        corvane::core::process().programFolder = c.folder;
        // A different home folder makes the check fail if programPath ever read that one instead.
        corvane::core::process().homeFolder = std::string(c.folder) + "-home";
        EXPECT_EQ(corvane::core::programPath(c.path), c.want) << c.path;
    }
    corvane::core::process().homeFolder = "/home/u/.local/share/corvane";
    EXPECT_EQ(corvane::core::homePath("\\user.xml"), "/home/u/.local/share/corvane/user.xml");
    corvane::core::resetGlobals();
}
