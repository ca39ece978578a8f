#include "core/paths.h"

#include <gtest/gtest.h>

#include "core/globals.h"

TEST(Paths, ClassicPathsResolveUnderTheirFolder) {
    modGlobals::resetGlobals();
    struct Case {
        const char* folder;
        const char* path;
        const char* want;
    };
    const Case cases[] = {
        {"/opt/corvane", "\\xml\\corvane.xml", "/opt/corvane/xml/corvane.xml"},
        {"/opt/corvane/", "\\user.xml", "/opt/corvane/user.xml"},
        {"/opt/corvane", "user.xml", "/opt/corvane/user.xml"},
        {"/opt/corvane", "/html/images/x.gif", "/opt/corvane/html/images/x.gif"},
    };
    for (const auto& c : cases) {
        modGlobals::g().programFolder = c.folder;
        modGlobals::g().homeFolder = std::string(c.folder) + "-home";
        EXPECT_EQ(modGlobals::programPath(c.path), c.want) << c.path;
    }
    modGlobals::g().homeFolder = "/home/u/.local/share/corvane";
    EXPECT_EQ(modGlobals::homePath("\\user.xml"), "/home/u/.local/share/corvane/user.xml");
    modGlobals::resetGlobals();
}
