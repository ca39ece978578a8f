/*
 * Follows the settings from the text of a user.xml through loading and applying to the typed
 * options, and back through saving. The fixture tests use files in a temporary home or program
 * folder and compare the options, the recorded messages and the bytes on disk. One list of missing
 * values serves the tests of an absent file, of unreadable values and of the shipped defaults. The
 * last test works without the fixture and reads the user.xml of the program folder the tests are
 * built with.
 */
#include "core/user_settings.h"

#include <gtest/gtest.h>

#include "core/app_context.h"
#include "core/tests/settings_test_support.h"
#include "core/user_options.h"
#include "core/xml_attr.h"
#include "platform/xml/document.h"

using corvane::core::testing::SettingsTest;
using corvane::core::UserOptions;

namespace {

// Both arguments are raw attribute text put into their elements without escaping, so they bring
// their own quotes; an empty one leaves the element without attributes.
std::string userFile(const std::string& configuration, const std::string& autoPlay = "") {
    return "<?xml version=\"1.0\"?>\n<USER_SETTINGS>\n  <CONFIGURATION " + configuration +
           "/>\n  <AUTO_PLAY_CONFIGURATION " + autoPlay +
           "/>\n  <LAST_ASSOCIATION></LAST_ASSOCIATION>\n  <SHOW_README>true</SHOW_README>\n</USER_SETTINGS>\n";
}

class UserSettingsTest : public SettingsTest {
protected:
    // The result refers to the program-wide options themselves, not to a copy, so a later load
    // changes what an earlier reference shows.
    const UserOptions& load(const std::string& configuration, const std::string& autoPlay = "") {
        // A fresh start: no document of an earlier load is saved over the file.
        corvane::core::settings().userSettings.reset();
        write(homeFile("user.xml"), userFile(configuration, autoPlay));
        // EXPECT is used because ASSERT can only stand in a function that returns nothing.
        EXPECT_TRUE(corvane::core::loadUserSettings());
        corvane::core::applyUserOptions();
        return corvane::core::settings().userOptions;
    }
};

// These values mirror the missing texts in applyUserOptions; a default changed there must be
// changed here too.
void expectMissingValues(const UserOptions& o) {
    EXPECT_FALSE(o.debug_1);
    EXPECT_FALSE(o.force1024);
    EXPECT_FALSE(o.color_mode_256);
    EXPECT_FALSE(o.manual_mode);
    EXPECT_EQ(o.save_all_logs, 0);
    EXPECT_FALSE(o.SkipFX);
    EXPECT_TRUE(o.useGraphicalFX());
    EXPECT_FALSE(o.SoundFX);
    EXPECT_FALSE(o.speech);
    EXPECT_FALSE(o.ShufflePix);
    EXPECT_EQ(o.KVSNFreqDays, 7);
    EXPECT_FALSE(o.continuousAuto);
    // The missing text is "-1", which applyUserOptions turns into 1.
    EXPECT_EQ(o.pbpDir, 1);
    EXPECT_FALSE(o.preserveballgfx);
    EXPECT_FALSE(o.disableAmbientSound);
    EXPECT_FALSE(o.animateball);
    EXPECT_FALSE(o.hideOnFieldMsg);
    // True comes from the missing text "-1", while the flag below has "true"; both must convert
    // alike.
    EXPECT_TRUE(o.keepwindows);
    EXPECT_TRUE(o.showteaminfowindows);
    EXPECT_EQ(o.pbpSpeed, 0);
    EXPECT_EQ(o.pbpSpeedCustom, 0);
    EXPECT_FALSE(o.autoCompressDatabase);
    EXPECT_FALSE(o.autoBackupDatabase);
    EXPECT_EQ(o.autoBackupInterval, 0);
    EXPECT_EQ(o.debug_0, "false");
    EXPECT_EQ(o.debug_2, "false");
    for (bool stop : {o.stopInjury, o.stopTrade, o.stopNoHitter, o.stopDLEligible, o.stopKVSN, o.stopShortList,
                      o.stopNewPos}) {
        EXPECT_FALSE(stop);
    }
}

}  // namespace

// Neither folder holds a user.xml here, so the home path is tried and the load fails. The options
// are set to other values first, which shows that applying really overwrites them.
TEST_F(UserSettingsTest, NoFileShowsTheMessageAndStartsWithMissingValues) {
    // Options left over from before must not survive.
    corvane::core::settings().userOptions.keepwindows = false;
    corvane::core::settings().userOptions.SoundFX = true;
    corvane::core::settings().userOptions.KVSNFreqDays = 0;
    EXPECT_FALSE(corvane::core::loadUserSettings());
    // Calling messages() takes the notices still waiting and adds them to the list; calling it
    // again returns the same entries, so they can be checked one after another.
    ASSERT_EQ(messages().size(), 1u);
    // A find from the end limited to position 0 tests that the text begins with these words; the
    // line break shows that details follow.
    EXPECT_EQ(messages()[0].text.rfind("Unable to Load user.xml\n", 0), 0u) << messages()[0].text;
    // A forced notice is shown during unattended play as well.
    EXPECT_TRUE(messages()[0].forced);
    corvane::core::applyUserOptions();
    expectMissingValues(corvane::core::settings().userOptions);
    // An empty document is never written over the file.
    EXPECT_FALSE(corvane::core::saveUserSettings());
    // The failed load left a document without a root, and the save turns that down before it
    // touches the disk.
    EXPECT_FALSE(std::filesystem::exists(homeFile("user.xml")));
}

// CONFIGURATION is opened on the second line and never closed, so the parser meets the wrong end
// tag on the third, and the message must say so.
TEST_F(UserSettingsTest, MalformedFileGivesPositionAndIsNotOverwritten) {
    const std::string broken = "<USER_SETTINGS>\n<CONFIGURATION SoundFX=\"true\">\n</USER_SETTINGS>\n";
    write(homeFile("user.xml"), broken);
    EXPECT_FALSE(corvane::core::loadUserSettings());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_NE(messages()[0].text.find("\nLine 3, column "), std::string::npos) << messages()[0].text;
    // The message also quotes the offending line of the file.
    EXPECT_NE(messages()[0].text.find("\n</USER_SETTINGS>"), std::string::npos) << messages()[0].text;
    corvane::core::applyUserOptions();
    // The broken file did say SoundFX="true" before the error, so false shows that nothing of a
    // half-read document is used.
    EXPECT_FALSE(corvane::core::settings().userOptions.SoundFX);
    // The result is left aside, because what counts is that the user's file keeps its bytes and
    // can still be repaired by hand.
    corvane::core::saveUserSettings();
    EXPECT_EQ(read(homeFile("user.xml")), broken);
}

TEST_F(UserSettingsTest, NumbersAndTheirOwnMissingValues) {
    struct Case {
        const char* attrs;
        int pbpDir, news, speed;
    };
    // An empty value counts as missing. A pbpDir of -1 becomes 1 while 0 stays, and an interval of
    // 0 or -3 becomes 7. The interval 2.5 is cut to 2, which is not below 1 and so is kept.
    const Case cases[] = {
        {R"(pbpDir="-1")", 1, 7, 0},
        {R"(pbpDir="0" KVSNFreqDays="14" pbpSpeed="3")", 0, 14, 3},
        {R"(pbpDir="" KVSNFreqDays="" pbpSpeed="")", 1, 7, 0},
        {R"(KVSNFreqDays="0")", 1, 7, 0},
        {R"(KVSNFreqDays="-3")", 1, 7, 0},
        {R"(KVSNFreqDays="2.5" pbpSpeed="4")", 1, 2, 4},
    };
    for (const auto& c : cases) {
        const auto& o = load(c.attrs);
        EXPECT_EQ(o.pbpDir, c.pbpDir) << c.attrs;
        EXPECT_EQ(o.KVSNFreqDays, c.news) << c.attrs;
        EXPECT_EQ(o.pbpSpeed, c.speed) << c.attrs;
    }
}

// The two whole numbers lie just outside the 32-bit range, one above its top and one below its
// bottom; 1e400 is too large for a double, and the others are words or no number at all.
TEST_F(UserSettingsTest, UnreadableValuesAreNamedAndTakeTheirMissingValues) {
    const char* configuration =
        R"(KVSNFreqDays="2147483648" pbpSpeed="NaN" pbpSpeedCustom="1e400" autoBackupInterval="often" )"
        R"(SkipFX="maybe" keepwindows="sometimes" save_all_logs="-2147483649")";
    // The steps are done one by one, not through load, so that applying alone can be checked for
    // not throwing.
    corvane::core::settings().userSettings.reset();
    write(homeFile("user.xml"), userFile(configuration, R"(stopTrade="perhaps")"));
    ASSERT_TRUE(corvane::core::loadUserSettings());
    ASSERT_NO_THROW(corvane::core::applyUserOptions());
    expectMissingValues(corvane::core::settings().userOptions);
    // Eight values are bad, yet the user gets a single notice.
    ASSERT_EQ(messages().size(), 1u) << "one warning for the file";
    const std::string& text = messages()[0].text;
    // The path tells the user which file to mend, and each setting is named as element@attribute,
    // so stopTrade appears under its own element.
    EXPECT_NE(text.find(homeFile("user.xml")), std::string::npos) << text;
    for (const char* attr : {"CONFIGURATION@KVSNFreqDays", "CONFIGURATION@pbpSpeed", "CONFIGURATION@pbpSpeedCustom",
                             "CONFIGURATION@autoBackupInterval", "CONFIGURATION@SkipFX", "CONFIGURATION@keepwindows",
                             "CONFIGURATION@save_all_logs", "AUTO_PLAY_CONFIGURATION@stopTrade"}) {
        EXPECT_NE(text.find(attr), std::string::npos) << attr << ": " << text;
    }
    // The direct reading of "maybe" falls back to false as well.
    EXPECT_FALSE(corvane::core::skipFXSetting());
    // Readable values beside them are still read.
    messages.clear();
    // One bad value must not spoil its neighbours: the interval falls back to 7 while the speed is
    // read as 3, and the notice for "abc" is the only new one.
    const auto& o = load(R"(KVSNFreqDays="abc" pbpSpeed="3")");
    EXPECT_EQ(o.KVSNFreqDays, 7);
    EXPECT_EQ(o.pbpSpeed, 3);
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(UserSettingsTest, FlagsAcceptTrueFalseAndNumbers) {
    struct Case {
        const char* value;
        bool plain;       // SoundFX, missing value false
        bool keepwindows;  // missing value -1
    };
    // The last row is the one that tells the columns apart: an empty value counts as missing,
    // which is false for SoundFX but true for keepwindows.
    const Case cases[] = {{"true", true, true},  {"TRUE", true, true},  {"false", false, false},
                          {"False", false, false}, {"-1", true, true}, {"0", false, false},
                          {"", false, true}};
    for (const auto& c : cases) {
        const std::string v = c.value;
        // The same text goes into both elements, so the flags read one by one and those read
        // through the table of stops are both tried.
        const auto& o = load("SoundFX=\"" + v + "\" keepwindows=\"" + v + "\" showteaminfowindows=\"" + v + "\"",
                             "stopTrade=\"" + v + "\"");
        EXPECT_EQ(o.SoundFX, c.plain) << v;
        EXPECT_EQ(o.stopTrade, c.plain) << v;
        EXPECT_EQ(o.keepwindows, c.keepwindows) << v;
        // Its missing value is true as well, so it shares the column of keepwindows.
        EXPECT_EQ(o.showteaminfowindows, c.keepwindows) << v;
    }
}

TEST_F(UserSettingsTest, DevelopmentModeKeepsEveryGameLog) {
    // Outside development mode the stored 3 is kept; once the mode is forced, the same file must
    // give 1.
    EXPECT_EQ(load(R"(save_all_logs="3")").save_all_logs, 3);
    corvane::core::process().inIdeChecked = false;  // as in a run that starts forced
    corvane::core::process().forcedDevelopmentMode = true;
    EXPECT_EQ(load(R"(save_all_logs="3")").save_all_logs, 1);
}

TEST_F(UserSettingsTest, DialogChangesSurviveSaveAndReload) {
    // SoundFX is stored as false so that its change shows, autoBackupInterval is left out so that
    // setting it adds an attribute, and the 40 is never touched, to show that a save keeps the
    // rest.
    load(R"(SoundFX="false" pbpSpeedCustom="40" debug_0="true" SkipFX="true")");
    EXPECT_EQ(corvane::core::settings().userOptions.debug_0, "true");
    EXPECT_TRUE(corvane::core::skipFXSetting());
    EXPECT_FALSE(corvane::core::settings().userOptions.useGraphicalFX());

    // What an options dialog does: set attributes (adding a missing one), save, apply.
    auto cfg = corvane::core::settings().userSettings->selectSingleNode("//CONFIGURATION");
    // This changes only the document; the applied options still say false until applyUserOptions
    // runs again.
    corvane::core::setXMLAttribute(cfg, "SoundFX", "true");
    corvane::core::setXMLAttribute(cfg, "autoBackupInterval", "1");
    auto stops = corvane::core::settings().userSettings->selectSingleNode("//AUTO_PLAY_CONFIGURATION");
    corvane::core::setXMLAttribute(stops, "stopKVSN", "true");
    ASSERT_TRUE(corvane::core::saveUserSettings());
    // No reload is needed, since applying reads the document in memory.
    corvane::core::applyUserOptions();
    EXPECT_TRUE(corvane::core::settings().userOptions.SoundFX);

    // A fresh start reads the saved file.
    const std::string program = corvane::core::process().programFolder, home = corvane::core::process().homeFolder;
    // This plays the part of a restart. The two folders were copied beforehand and are set again,
    // so the load finds the file just saved and the values below come from disk.
    corvane::core::resetGlobals();
    corvane::core::process().programFolder = program;
    corvane::core::process().homeFolder = home;
    corvane::core::createAssocCache();
    EXPECT_TRUE(corvane::core::loadUserSettings());
    corvane::core::applyUserOptions();
    const auto& o = corvane::core::settings().userOptions;
    EXPECT_TRUE(o.SoundFX);
    EXPECT_EQ(o.autoBackupInterval, 1);
    EXPECT_TRUE(o.stopKVSN);
    EXPECT_EQ(o.pbpSpeedCustom, 40);
}

// Only the program folder has a file at first. It is read from there, but the save goes to the
// home folder.
TEST_F(UserSettingsTest, FirstRunReadsTheShippedDefaultsAndWritesToHome) {
    write(programFile("user.xml"), userFile(R"(SoundFX="true")"));
    EXPECT_TRUE(corvane::core::loadUserSettings());
    // Falling back to the shipped file is the normal first run, so the user is told nothing.
    EXPECT_TRUE(messages().empty());
    corvane::core::applyUserOptions();
    EXPECT_TRUE(corvane::core::settings().userOptions.SoundFX);
    ASSERT_TRUE(corvane::core::saveUserSettings());
    EXPECT_TRUE(std::filesystem::exists(homeFile("user.xml")));

    // Loading again saves the loaded document first, then reads the home copy.
    auto cfg = corvane::core::settings().userSettings->selectSingleNode("//CONFIGURATION");
    // The attribute is set in memory only. Without the save at the start of the next load it would
    // be gone, and speech would read false.
    corvane::core::setXMLAttribute(cfg, "speech", "true");
    EXPECT_TRUE(corvane::core::loadUserSettings());
    corvane::core::applyUserOptions();
    EXPECT_TRUE(corvane::core::settings().userOptions.speech);
    // Two saves have happened by now, one asked for and one made by the load, and neither may
    // touch the shipped file.
    EXPECT_EQ(read(programFile("user.xml")), userFile(R"(SoundFX="true")"));
}

// A plain TEST has no set-up of its own, so the clean state and both folders are set here by hand.
TEST(ShippedUserSettings, CarryEveryAttributeWithItsMissingValue) {
    corvane::core::resetGlobals();
    corvane::core::process().programFolder = CORVANE_TEST_APP_DIR;
    // This folder is not created here, so the search falls through to the shipped file. No save is
    // called, so none is made.
    corvane::core::process().homeFolder = (std::filesystem::temp_directory_path() / "corvane_no_such_home").string();
    ASSERT_TRUE(corvane::core::loadUserSettings());
    corvane::core::applyUserOptions();
    // Sounds and ball flights are on as shipped; the rest as when missing.
    UserOptions o = corvane::core::settings().userOptions;
    EXPECT_TRUE(o.SoundFX);
    EXPECT_TRUE(o.animateball);
    // The two flags that differ are checked first and then cleared in a copy, so the common list
    // fits the rest.
    o.SoundFX = false;
    o.animateball = false;
    expectMissingValues(o);

    const auto& doc = *corvane::core::settings().userSettings;
    const char* configuration[] = {"debug_1", "force1024", "color_mode_256", "manual_mode", "save_all_logs",
                                   "SkipFX", "SoundFX", "speech", "ShufflePix", "KVSNFreqDays", "continuousAuto",
                                   "pbpDir", "preserveballgfx", "disableAmbientSound", "animateball",
                                   "hideOnFieldMsg", "keepwindows", "showteaminfowindows", "pbpSpeed",
                                   "pbpSpeedCustom", "autoCompressDatabase", "autoBackupDatabase",
                                   "autoBackupInterval", "debug_0", "debug_2"};
    // An absent attribute would give the same option value, so its presence in the file has to be
    // tested separately.
    for (const char* a : configuration) EXPECT_TRUE(doc.selectSingleNode("//CONFIGURATION").hasAttribute(a)) << a;
    const char* stops[] = {"stopInjury", "stopTrade", "stopNoHitter", "stopDLEligible",
                           "stopKVSN", "stopShortList", "stopNewPos"};
    for (const char* a : stops) EXPECT_TRUE(doc.selectSingleNode("//AUTO_PLAY_CONFIGURATION").hasAttribute(a)) << a;
    // These attributes are not among the options; they are read straight from the document.
    const char* layout[] = {"InfoWindowPBPX", "InfoWindowPBPY", "WindowMatchupVisX", "WindowMatchupVisY",
                            "WindowMatchupHomeX", "WindowMatchupHomeY", "WindowLineupVisX", "WindowLineupVisY",
                            "WindowLineupHomeX", "WindowLineupHomeY", "WindowTeamVisX", "WindowTeamVisY",
                            "WindowTeamHomeX", "WindowTeamHomeY", "WindowButtonsX", "WindowButtonsY",
                            "ScoreBoardX", "ScoreBoardY"};
    for (const char* a : layout) {
        auto v = doc.selectSingleNode("//GAMECAST").attribute(a);
        // ASSERT ends the test here, because the next line takes the value out and needs it to
        // exist.
        ASSERT_TRUE(v) << a;
        const int px = std::stoi(*v);
        EXPECT_GE(px, 0) << a;
        // Positions must lie from 0 to 1023; 1024 would already fail.
        EXPECT_LT(px, 1024) << a;
    }
    EXPECT_EQ(doc.selectSingleNode("//SHOW_README").text(), "true");
    EXPECT_TRUE(doc.selectSingleNode("//LAST_ASSOCIATION"));
    EXPECT_EQ(doc.selectSingleNode("//LAST_ASSOCIATION").text(), "");
    corvane::core::resetGlobals();
}
