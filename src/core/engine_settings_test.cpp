/*
 * Runs the loading, checking, applying and saving of engine settings against small files written
 * for each test. The fixture puts a standard and a European file into the program folder, and
 * their WHICH nodes tell the tests which document is current. Edits go through setXMLValue into
 * the shared document, and the saving test reads the files back to see what reached the disk. The
 * last test stands outside the fixture and loads the real files of the application folder.
 */
#include "core/engine_settings.h"

#include <gtest/gtest.h>

#include "core/app_context.h"
#include "core/tests/settings_test_support.h"
#include "platform/xml/document.h"

using corvane::Variant;
using corvane::core::testing::SettingsTest;

namespace {

// The version is passed as a whole element, so an empty text makes a file with no VERSION node at
// all. The TUNE node gives the tests a value to edit.
std::string engineFile(const std::string& version, const std::string& extra = "") {
    return "<?xml version=\"1.0\"?>\n<CORVANE>\n  " + version + "\n  <DESCRIPTION>Test</DESCRIPTION>\n  " + extra +
           "\n  <TUNE>1.5</TUNE>\n</CORVANE>\n";
}

class EngineSettingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        write(programFile("xml/corvane.xml"), engineFile("<VERSION>374</VERSION>", "<WHICH>standard</WHICH>"));
        write(programFile("xml/corvane_europe.xml"), engineFile("<VERSION>374</VERSION>", "<WHICH>europe</WHICH>"));
    }
    // Reads the shared document and not the disk, so it tells which file was accepted last.
    static std::string which() { return corvane::core::getXMLValue("//WHICH").toText(); }
};

}  // namespace

TEST_F(EngineSettingsTest, VersionGate) {
    struct Case {
        const char* version;
        bool accepted;
    };
    // The version is compared as a number, so "374.0" and " 374 " pass. "abc" is not a number, and
    // the last case has no node to read.
    const Case cases[] = {{"<VERSION>374</VERSION>", true}, {"<VERSION>374.0</VERSION>", true},
                          {"<VERSION> 374 </VERSION>", true}, {"<VERSION>375</VERSION>", false},
                          {"<VERSION>abc</VERSION>", false}, {"", false}};
    for (const auto& c : cases) {
        messages.clear();
        const std::string custom = tempFile("custom.xml");
        // The same file is rewritten for each case. The next load doesn't save the old document
        // over it, because that document was not edited.
        write(custom, engineFile(c.version, "<WHICH>custom</WHICH>"));
        EXPECT_EQ(corvane::core::loadEngineSettings(custom), c.accepted) << c.version;
        if (c.accepted) {
            EXPECT_TRUE(messages().empty());
            EXPECT_EQ(corvane::core::settings().engineSettingsFile, custom);
            EXPECT_EQ(which(), "custom");
        } else {
            ASSERT_EQ(messages().size(), 1u) << c.version;
            EXPECT_TRUE(messages()[0].forced);
            EXPECT_EQ(messages()[0].text,
                      "Your engine settings file is incompatible with this version of the game.  Please delete your "
                      "corvane.xml file and re-install the latest version of Corvane .  If you are using a custom "
                      "settings file please see the corvane.xml for changes you'll need to make in order to be sure "
                      "your file is compatible with the game.");
        }
    }
}

TEST_F(EngineSettingsTest, ParseErrorShowsReasonPositionAndLine) {
    // The closing tag on the third line doesn't match its opening tag, so the file fails while it
    // is parsed and never reaches the version check.
    write(programFile("xml/corvane.xml"), "<CORVANE>\n  <VERSION>374</VERSION>\n  <BROKEN>x</WRONG>\n</CORVANE>\n");
    EXPECT_FALSE(corvane::core::loadEngineSettings(""));
    ASSERT_EQ(messages().size(), 1u);
    const std::string& m = messages()[0].text;
    EXPECT_TRUE(messages()[0].forced);
    EXPECT_EQ(m.rfind("Unable to Load engine settings file.\n", 0), 0u) << m;
    // Only the line is fixed here; the column is left to the parser.
    EXPECT_NE(m.find("\nLine 3, column "), std::string::npos) << m;
    EXPECT_NE(m.find("\n  <BROKEN>x</WRONG>"), std::string::npos) << m;
    // No document was loaded before, so the refused one must leave the pointer null.
    EXPECT_EQ(corvane::core::settings().engineSettings, nullptr);
}

TEST_F(EngineSettingsTest, ChoosesTheFile) {
    const std::string custom = tempFile("mine.xml");
    write(custom, engineFile("<VERSION>374</VERSION>", "<WHICH>custom</WHICH>"));
    struct Case {
        bool european;
        std::string path;
        const char* want;
        std::string wantFile;
    };
    // European mode overrides a custom file even when it exists, and a missing custom file falls
    // back to the standard one.
    const Case cases[] = {
        {false, "", "standard", programFile("xml/corvane.xml")},
        {true, "", "europe", programFile("xml/corvane_europe.xml")},
        {false, custom, "custom", custom},
        {false, tempFile("missing.xml"), "standard", programFile("xml/corvane.xml")},
        {true, custom, "europe", programFile("xml/corvane_europe.xml")},
        // A custom file named like the standard one counts as the standard one.
        {false, tempFile("old/CORVANE.XML"), "standard", programFile("xml/corvane.xml")},
    };
    // This file exists and has the right version, so only its name can be the reason that the
    // standard file is loaded instead.
    write(tempFile("old/CORVANE.XML"), engineFile("<VERSION>374</VERSION>", "<WHICH>old</WHICH>"));
    for (const auto& c : cases) {
        // Set before the load, which reads the mode to choose the file.
        corvane::core::settings().europeanNumberMode = c.european;
        EXPECT_TRUE(corvane::core::loadEngineSettings(c.path)) << c.path;
        EXPECT_EQ(which(), c.want) << c.path << (c.european ? " european" : "");
        EXPECT_EQ(corvane::core::settings().engineSettingsFile, c.wantFile);
    }
    // Falling back to the standard file counts as a success and leaves no message.
    EXPECT_TRUE(messages().empty());
}

TEST_F(EngineSettingsTest, RefusedFileKeepsThePreviousDocument) {
    ASSERT_TRUE(corvane::core::loadEngineSettings(""));
    const auto before = corvane::core::settings().engineSettings;
    const std::string bad = tempFile("bad.xml");
    // Well-formed but with another version, so it is refused only after it was parsed. The current
    // document must not have been touched by then.
    write(bad, engineFile("<VERSION>375</VERSION>", "<WHICH>bad</WHICH>"));
    EXPECT_FALSE(corvane::core::loadEngineSettings(bad));
    // Compares the pointers: the very same document object must still be in place, not one with
    // equal content.
    EXPECT_EQ(corvane::core::settings().engineSettings, before);
    EXPECT_EQ(which(), "standard");
    EXPECT_EQ(corvane::core::settings().engineSettingsFile, programFile("xml/corvane.xml"));
}

TEST_F(EngineSettingsTest, ApplyRunsTheRegisteredStepsInOrder) {
    using corvane::core::EngineSettingsStep;
    std::vector<std::string> ran;
    // Registered out of order on purpose: the steps must run in the order that applyEngineSettings
    // fixes, not in that of registration.
    corvane::core::registerEngineSettingsStep(EngineSettingsStep::Injuries, [&] { ran.push_back("injuries"); });
    corvane::core::registerEngineSettingsStep(EngineSettingsStep::MoneySettings, [&] { ran.push_back("money"); });
    corvane::core::registerEngineSettingsStep(EngineSettingsStep::SimulationTables, [&] { ran.push_back("tables"); });
    corvane::core::registerEngineSettingsStep(EngineSettingsStep::EraAdjustments, [&] { ran.push_back("era"); });

    ASSERT_TRUE(corvane::core::loadEngineSettings(""));
    // Without an open test no association counts as open, so the era and money steps are left out.
    EXPECT_EQ(ran, (std::vector<std::string>{"tables", "injuries"}));

    bool open = true;
    corvane::core::registerAssociationOpenTest([&] { return open; });
    ran.clear();
    // Applies the current document again without loading a file; the open test now answers true
    // and lets all four steps run.
    corvane::core::applyEngineSettings();
    EXPECT_EQ(ran, (std::vector<std::string>{"tables", "era", "money", "injuries"}));

    // A refused file applies nothing.
    ran.clear();
    // Without a VERSION node the load stops before it applies anything.
    write(programFile("xml/corvane.xml"), engineFile(""));
    EXPECT_FALSE(corvane::core::loadEngineSettings(""));
    EXPECT_TRUE(ran.empty());
}

TEST_F(EngineSettingsTest, DebugFlagSetsForcedDevelopmentMode) {
    struct Case {
        const char* extra;
        bool forced;
    };
    // The order matters: the last case, a DEBUG node without the attribute, follows two that set
    // the flag, so it also shows that a load switches the mode off again.
    const Case cases[] = {{"", false}, {"<DEBUG inide=\"0\"/>", false}, {"<DEBUG inide=\"1\"/>", true},
                          {"<DEBUG inide=\"true\"/>", true}, {"<DEBUG/>", false}};
    for (const auto& c : cases) {
        write(programFile("xml/corvane.xml"), engineFile("<VERSION>374</VERSION>", c.extra));
        ASSERT_TRUE(corvane::core::loadEngineSettings(""));
        EXPECT_EQ(corvane::core::process().forcedDevelopmentMode, c.forced) << c.extra;
    }
}

TEST_F(EngineSettingsTest, SingleValueHelpers) {
    ASSERT_TRUE(corvane::core::loadEngineSettings(""));
    // Values come back as text, just as they stand in the file.
    EXPECT_EQ(corvane::core::getXMLValue("//TUNE"), Variant("1.5"));
    EXPECT_TRUE(corvane::core::getXMLValue("//NOPE").isEmpty());
    corvane::core::setXMLValue("//NOPE", 3);  // nothing happens
    // The number is stored as its text, so the next read gives "2.25".
    corvane::core::setXMLValue("//TUNE", 2.25);
    EXPECT_EQ(corvane::core::getXMLValue("//TUNE"), Variant("2.25"));

    // Starts out null, so the helper has to fall back to the settings document.
    std::shared_ptr<corvane::xml::Document> doc;
    EXPECT_EQ(corvane::core::getXMLValue("//VERSION", doc), Variant("374"));
    EXPECT_EQ(doc, corvane::core::settings().engineSettings);  // filled in for the caller

    auto other = std::make_shared<corvane::xml::Document>();
    // Its version differs from that of the settings, so the reads below show which document was
    // searched.
    ASSERT_TRUE(other->loadString("<X><VERSION>1</VERSION></X>"));
    std::string path = "VERSION";
    EXPECT_TRUE(corvane::core::xmlNodeExists(path, other));
    EXPECT_EQ(path, "//VERSION");
    // The path now has its prefix and can be passed straight on to the other helpers.
    EXPECT_EQ(corvane::core::getXMLValue(path, other), Variant("1"));
    std::string rooted = "/CORVANE/TUNE";
    EXPECT_TRUE(corvane::core::xmlNodeExists(rooted));
    EXPECT_EQ(rooted, "/CORVANE/TUNE");  // a path with a "/" is used as it is
    // A temporary can only bind to the const overload, which works on a copy of the path.
    EXPECT_FALSE(corvane::core::xmlNodeExists(std::string("/CORVANE/NOPE")));
}

TEST_F(EngineSettingsTest, WritesBackOnlyRealChangesToTheFileItCameFrom) {
    const std::string file = programFile("xml/corvane.xml");
    ASSERT_TRUE(corvane::core::loadEngineSettings(""));
    const std::string original = read(file);

    corvane::core::setXMLValue("//DESCRIPTION", "TEST");  // a change of case only
    corvane::core::saveEngineSettingsIfChanged();
    // The edit stays in memory: a text that differs only in case counts as unchanged, and the file
    // keeps its content exactly.
    EXPECT_EQ(read(file), original);

    corvane::core::setXMLValue("//TUNE", "2.5");
    corvane::core::saveEngineSettingsIfChanged();
    // A second document parses the file, so the check sees what is on disk and not the edited
    // settings.
    corvane::xml::Document saved;
    ASSERT_TRUE(saved.loadFile(file));
    EXPECT_EQ(saved.selectSingleNode("//TUNE").text(), "2.5");

    // Loading another file first writes back the changed document.
    corvane::core::setXMLValue("//TUNE", "3.5");
    const std::string custom = tempFile("c.xml");
    write(custom, engineFile("<VERSION>374</VERSION>"));
    // The edit of 3.5 was never saved explicitly. This load has to write it to the standard file
    // before the custom document takes over.
    ASSERT_TRUE(corvane::core::loadEngineSettings(custom));
    ASSERT_TRUE(saved.loadFile(file));
    EXPECT_EQ(saved.selectSingleNode("//TUNE").text(), "3.5");

    // A file that was removed is not written again.
    corvane::core::setXMLValue("//TUNE", "4.5");
    // The current document came from this file and has an unsaved edit, so only the check that the
    // file still exists keeps it from being created again.
    std::filesystem::remove(custom);
    corvane::core::saveEngineSettingsIfChanged();
    EXPECT_FALSE(std::filesystem::exists(custom));
}

TEST(ShippedEngineSettings, StandardAndEuropeanFilesLoad) {
    for (bool european : {false, true}) {
        // Each round starts clean, so the European load can't pass on the document left by the
        // standard one.
        corvane::core::resetGlobals();
        corvane::core::process().programFolder = CORVANE_TEST_APP_DIR;
        corvane::core::settings().europeanNumberMode = european;
        // Set together with the mode, since the version check reads the number in the locale's
        // form.
        corvane::core::settings().decimalSeparator = european ? ',' : '.';
        EXPECT_TRUE(corvane::core::loadEngineSettings("")) << (european ? "european" : "standard");
        // A description that isn't empty shows that the loaded document can be searched, not
        // merely that the load returned true.
        EXPECT_FALSE(corvane::core::getXMLValue("//CORVANE//DESCRIPTION").toText().empty());
        EXPECT_FALSE(corvane::core::process().forcedDevelopmentMode);
        // Nothing changed: nothing is written.
        corvane::core::saveEngineSettingsIfChanged();
    }
    // Clears the program folder and number mode set here, so that later tests don't inherit them.
    corvane::core::resetGlobals();
}
