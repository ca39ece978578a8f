/*
 * Checks the injury model from loading to the end of a career, with settings edited in memory and
 * a test database. The fixture's injury_ is the object under test, and useSettings or initError
 * feed it a changed document. Tests with fixed dice and a single catalogue entry check exact
 * results, while the others roll many times and compare counts with wide bounds. A resistance of
 * -1 makes sure of an injury wherever a test is about what follows the first roll. The hook test
 * goes through the current object of the simulation model instead.
 */
#include "sim/model/injury.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/engine_settings.h"
#include "core/speech_news.h"
#include "core/startup.h"
#include "platform/dao/dao.h"
#include "sim/model/tests/injury_test_support.h"

namespace corvane::sim {
namespace {

using testing::editedSettings;
using testing::injuryLine;
using testing::InjuryTest;
using testing::shippedEngineSettings;
using testing::withElements;

// Tries both sides of each class bound, where a slip between "less than" and "at most" would show,
// and the two career ends, which share a class but not a word.
TEST(InjurySeverity, ClassesAndWords) {
    struct Case {
        std::int32_t severity;
        std::int32_t cls;
        const char* word;
    };
    const Case cases[] = {
        {-2, 0, ""},
        {-1, is_CareerEnding, "Career-Ending"},
        {0, isExtremely_Minor, "Very Minor"},
        {7, isExtremely_Minor, "Very Minor"},
        {8, is_Minor, "Minor"},
        {14, is_Minor, "Minor"},
        {15, is_Moderate, "Moderate"},
        {29, is_Moderate, "Moderate"},
        {30, is_Serious, "Serious"},
        {60, is_Serious, "Serious"},
        {61, is_VerySerious, "Very Serious"},
        {90, is_VerySerious, "Very Serious"},
        {91, is_Severe, "Severe"},
        {99, is_Severe, "Severe"},
        {100, is_CareerEnding, "Career Ending"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(severityClass(c.severity), c.cls) << c.severity;
        EXPECT_EQ(severityWord(c.severity), c.word) << c.severity;
    }
}

TEST_F(InjuryTest, TheShippedCatalogueIsComplete) {
    const auto& cat = injury_.catalogue();
    // An assertion, so that a nearly empty catalogue stops the test before the checks of single
    // entries.
    ASSERT_GE(cat.size(), 30u);
    bool careerEnding = false;
    for (std::size_t i = 0; i < cat.size(); ++i) {
        const auto& e = cat[i];
        // rollInjury uses id - 1 as the index into the catalogue, so a shifted id would give a
        // player the wrong injury.
        EXPECT_EQ(e.id, static_cast<std::int32_t>(i + 1));
        EXPECT_FALSE(e.description.empty()) << e.id;
        EXPECT_LE(1, e.min) << e.id;
        EXPECT_LE(e.min, e.max) << e.id;
        EXPECT_LE(e.max, kSeverityMax) << e.id;
        // A percent roll of 1 to 100 is held against the weight, so anything above 100 would act
        // just like 100.
        EXPECT_LE(e.pitcherWeight, 100) << e.id;
        EXPECT_LE(e.batterWeight, 100) << e.id;
        careerEnding = careerEnding || e.careerEndingIncidence > 0;
    }
    // At least one entry must be able to end a career, or that branch would never run with these
    // settings.
    EXPECT_TRUE(careerEnding);
    EXPECT_EQ(injury_.getInjuryDescription(8), "Hamstring Strain");
    EXPECT_EQ(injury_.getInjuryDescription(0), "");
    // One past the last id, the nearest value that no entry has.
    EXPECT_EQ(injury_.getInjuryDescription(static_cast<std::int32_t>(cat.size()) + 1), "");
    EXPECT_DOUBLE_EQ(injury_.getPlayingInjuredAdjustment(), 1.0);
    EXPECT_EQ(injury_.UniqueID().toText(), "CInjury");
}

TEST_F(InjuryTest, LoadingNamesEveryMissingOrBrokenSetting) {
    // Pitchers have no weight in the first entry, and the second stops at a max of 40, so 41 is
    // the first severity that none of them can get. Position players are covered up to 100 by the
    // first, so only the pitcher is named.
    const std::string onlyBatters = withElements(shippedEngineSettings(), "INJURY",
                                                 injuryLine(1, "Sore Knee", 100, 0, 50, 0) + injuryLine(2, "Sore Arm", 40, 50, 0, 0));
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> named;
    };
    // Each case breaks one thing in the shipped text, apart from the one with two. Raising a
    // RangeMin from 48 to 51 opens the gap of 48 to 50, and lowering a RangeMax from 100 to 99
    // leaves the run at the last key, which is closed only after the loop. The last two have a
    // range for the key but a text that cannot be read, so the error names the first key of that
    // range.
    const Case cases[] = {
        {"no reduction level",
         editedSettings("<REDUCTION_LEVEL>1</REDUCTION_LEVEL>", ""),
         {"//INJURIES/SEVERITY_LEVELS/REDUCTION_LEVEL"}},
        {"an empty reduction level",
         editedSettings("<REDUCTION_LEVEL>1</REDUCTION_LEVEL>", "<REDUCTION_LEVEL></REDUCTION_LEVEL>"),
         {"//INJURIES/SEVERITY_LEVELS/REDUCTION_LEVEL"}},
        {"no healing weights",
         editedSettings("<HEAL_WEIGHTS PlayingInjuredAdjustment=\"1\"/>", "<HEAL_WEIGHTS/>"),
         {"//HEAL_WEIGHTS@PlayingInjuredAdjustment"}},
        {"a gap in the base severities",
         editedSettings("RangeMin=\"48\" RangeMax=\"60\">1d7+3", "RangeMin=\"51\" RangeMax=\"60\">1d7+3"),
         {"BASE_SEVERITY_ROLL for 48 to 50"}},
        {"the last key of the activation table",
         editedSettings("<DL_ROLL_OFF RangeMin=\"15\" RangeMax=\"100\">",
                        "<DL_ROLL_OFF RangeMin=\"15\" RangeMax=\"99\">"),
         {"DL_ROLL_OFF for 100"}},
        {"an id out of place",
         editedSettings("<INJURY id=\"2\" ", "<INJURY id=\"7\" "),
         {"//INJURY number 2 with id 2 (its id is 7)"}},
        {"nothing a pitcher can get", onlyBatters, {"//INJURY for a pitcher at severity 41"}},
        {"no catalogue", withElements(shippedEngineSettings(), "INJURY", ""), {"required injury settings: //INJURY"}},
        {"two things at once",
         withElements(editedSettings("<REDUCTION_LEVEL>1</REDUCTION_LEVEL>", ""), "FATIGUE_INJURY_ADJUST",
                      "<FATIGUE_INJURY_ADJUST RangeMin=\"1\" RangeMax=\"7\">1</FATIGUE_INJURY_ADJUST>"),
         {"//INJURIES/SEVERITY_LEVELS/REDUCTION_LEVEL", "FATIGUE_INJURY_ADJUST for 8"}},
        {"a dice text that is none", editedSettings(">1d100</DL_ROLL>", ">1dx</DL_ROLL>"), {"DL_ROLL for 7"}},
        {"a multiplier that is no number", editedSettings(">0.95</FATIGUE_INJURY_ADJUST>", ">fast</FATIGUE_INJURY_ADJUST>"),
         {"FATIGUE_INJURY_ADJUST for 6"}},
    };
    for (const auto& c : cases) {
        const std::string message = initError(c.text);
        // An empty message means that loading succeeded; the search below would then only say that
        // a name was not found.
        ASSERT_FALSE(message.empty()) << c.what;
        // Looks for parts of the message, so other names in it do not fail the case.
        for (const auto& n : c.named) EXPECT_NE(message.find(n), std::string::npos) << c.what << ": " << message;
    }
    // The unedited text loads, so the errors above come from the edits.
    EXPECT_EQ(initError(shippedEngineSettings()), "");
}

TEST_F(InjuryTest, EverySettingsLoadMakesANewObjectAndKeepsTheLastGoodOne) {
    installInjuryHooks();
    // The hook is in place but nothing is loaded yet, so it hands out an empty pointer.
    EXPECT_FALSE(corvane::core::startupHooks().injuryCatalogue());
    core::applyEngineSettings();
    const auto first = sim::injuryModel();
    ASSERT_TRUE(first);
    // Start-up, the condition texts and the simulation model must all hold the same object.
    EXPECT_EQ(records::viewTargets().injury, first);
    EXPECT_EQ(corvane::core::startupHooks().injuryCatalogue(), first);
    EXPECT_GT(first->catalogue().size(), 0u);

    core::applyEngineSettings();
    const auto second = sim::injuryModel();
    // The first object is still held here, so its address cannot be reused and different pointers
    // do mean different objects.
    EXPECT_NE(second, first);

    setDocument(editedSettings("<REDUCTION_LEVEL>1</REDUCTION_LEVEL>", ""));
    // init throws inside the settings step, before either holder is given the new object.
    EXPECT_THROW(core::applyEngineSettings(), corvane::Error);
    EXPECT_EQ(sim::injuryModel(), second);
    EXPECT_EQ(records::viewTargets().injury, second);
}

TEST_F(InjuryTest, LoadingAPlayerReadsHisRowAndHisDaysOnTheList) {
    exec("UPDATE Player SET InjurySeverity = 20, InjuryID = 8 WHERE PlayerID = 4");
    exec("INSERT INTO DisabledList (PlayerID, TeamID, OriginalDays, DaysRemaining) VALUES (4, 1, 15, 11)");
    // A null InjuryID loads as 0, and without a DisabledList row there are no days left to report,
    // though the player still counts as disabled.
    exec("UPDATE Player SET InjurySeverity = 3, InjuryID = NULL, Disabled = -1 WHERE PlayerID = 6");
    exec("UPDATE Player SET InjurySeverity = 12, InjuryID = 2 WHERE PlayerID = 7");
    struct Case {
        std::int32_t player;
        std::int32_t severity, id, days;
        bool disabled, canPlay;
        double reduction;
        const char* text;
    };
    // The reduction follows the severity alone: 20 is at or above 14 and takes the fixed 1.5,
    // while 0, 3 and 12 take the 1 from the settings. Player 6 has a severity but no injury id and
    // so gets the text for no injury.
    const Case cases[] = {
        {4, 20, 8, 11, true, true, 1.5, "Moderate Hamstring Strain injury."},
        {5, 0, 0, 0, false, true, 1.0, "unknown - (this is a bug)"},
        {6, 3, 0, 0, true, true, 1.0, "unknown - (this is a bug)"},  // disabled without a stint row
        {7, 12, 2, 0, false, true, 1.0, "Minor Sore Elbow injury."},
    };
    // One object loads all the players in turn, so a field left over from the player before would
    // show up in the next case.
    for (const auto& c : cases) {
        injury_.initWithPlayer(c.player);
        EXPECT_EQ(injury_.getSeverity(), c.severity) << c.player;
        EXPECT_EQ(injury_.InjurySevertity(), c.severity) << c.player;
        EXPECT_EQ(injury_.InjuryID(), c.id) << c.player;
        EXPECT_EQ(injury_.isDisabled(), c.disabled) << c.player;
        EXPECT_EQ(injury_.getDaysRemaining(), c.days) << c.player;
        EXPECT_EQ(injury_.canPlayInjured(), c.canPlay) << c.player;
        EXPECT_DOUBLE_EQ(injury_.getRatingReductionLevel(), c.reduction) << c.player;
        EXPECT_EQ(injury_.InjuryText(), c.text) << c.player;
        EXPECT_EQ(injury_.getRecoveryTimeText(), core::describeTimeSpan(c.severity)) << c.player;
        // The shared cursor stays on the player.
        EXPECT_EQ(core::persistentRecordset(corvane::core::kRsPlayer)->get("PlayerID").toLong(), c.player);
    }
    // 22 is the first severity that canPlayInjured turns down.
    exec("UPDATE Player SET InjurySeverity = 22 WHERE PlayerID = 7");
    injury_.initWithPlayer(7);
    EXPECT_FALSE(injury_.canPlayInjured());
    // The settings' reduction level holds below 14 days out.
    useSettings(editedSettings("<REDUCTION_LEVEL>1</REDUCTION_LEVEL>", "<REDUCTION_LEVEL>0.8</REDUCTION_LEVEL>"));
    // 13 and 14 are the two sides of the limit. The -1 of a career end lies below it and takes the
    // level of the settings.
    for (const auto& [severity, level] : {std::pair{13, 0.8}, std::pair{14, 1.5}, std::pair{-1, 0.8}}) {
        exec("UPDATE Player SET InjurySeverity = ? WHERE PlayerID = 7", {severity});
        injury_.initWithPlayer(7);
        EXPECT_DOUBLE_EQ(injury_.getRatingReductionLevel(), level) << severity;
    }
    EXPECT_EQ(corvane::test::errorOf([&] { injury_.initWithPlayer(999); }), dao::errnum::kNoCurrentRecord);
}

// With injuryFreq f, a resistance of at least r x f (r from 1 to 100) keeps
// the player whole; nothing is written then.
TEST_F(InjuryTest, ResistanceAgainstTheFrequency) {
    struct Case {
        double freq;
        std::int32_t rest;
        int hurtLow, hurtHigh;  // of 400 rolls
    };
    // The bounds leave about three standard deviations on each side: half of 400 is 200 with a
    // deviation of 10, and a tenth is 40 with one of 6. The cases for never and always are exact.
    const Case cases[] = {
        {1, 100, 0, 0},      // never
        {1, 0, 400, 400},    // always
        {2, 100, 170, 230},  // r of 51 or more: half
        {1, 90, 20, 60},     // r of 91 or more: a tenth
        {0.5, 50, 0, 0},     // r x 0.5 never above 50
    };
    for (const auto& c : cases) {
        simModel().tunables.injuryFreq = c.freq;
        const auto player = record(5, false, c.rest, 60);
        // Rows of earlier cases stay in the table, so only the difference is compared.
        const std::int32_t before = count("SELECT COUNT(*) FROM InjuryHistory");
        int hurt = 0;
        for (int i = 0; i < 400; ++i) {
            if (injury_.rollInjury(player, 60, c.rest)) {
                ++hurt;
            } else {
                // A miss must not show the injury of an earlier roll in this loop; rollInjury
                // clears the loaded injury before it rolls.
                EXPECT_EQ(injury_.InjuryID(), 0);
                EXPECT_EQ(injury_.InjurySevertity(), 0);
                EXPECT_EQ(injury_.InjuryText(), "unknown - (this is a bug)");
            }
        }
        EXPECT_GE(hurt, c.hurtLow) << c.freq << "/" << c.rest;
        EXPECT_LE(hurt, c.hurtHigh) << c.freq << "/" << c.rest;
        EXPECT_EQ(count("SELECT COUNT(*) FROM InjuryHistory") - before, hurt) << c.freq << "/" << c.rest;
    }
}

// Base 5 or 100 from a fixed table; the condition level and the durability
// scale it, each step rounding halves to even, and the result stays 1 to 100.
TEST_F(InjuryTest, SeverityFollowsConditionAndDurability) {
    auto settings = [](const char* baseDice) {
        std::string t = withElements(shippedEngineSettings(), "BASE_SEVERITY_ROLL",
                                     std::string("<BASE_SEVERITY_ROLL RangeMin=\"0\" RangeMax=\"100\">") + baseDice +
                                         "</BASE_SEVERITY_ROLL>");
        // The only entry fits every severity and both kinds of player, so the first draw always
        // takes it. Its incidence of 0 keeps a career end from replacing the severity under test.
        t = withElements(t, "INJURY", injuryLine(1, "Test Strain", 100, 100, 100, 0));
        // Pitchers' condition levels come from their own table: rest 50 is level 2.
        t = withElements(t, "PITCHER_FATIGUE_DESC",
                         "<PITCHER_FATIGUE_DESC RangeMin=\"0\" RangeMax=\"60\">2</PITCHER_FATIGUE_DESC>"
                         "<PITCHER_FATIGUE_DESC RangeMin=\"61\" RangeMax=\"100\">7</PITCHER_FATIGUE_DESC>");
        // A durability of 40 leaves the severity as it is, and one of 90 multiplies it by 1.4.
        return withElements(t, "SEVERITY_ROLL_DUR",
                            "<SEVERITY_ROLL_DUR RangeMin=\"0\" RangeMax=\"50\">1</SEVERITY_ROLL_DUR>"
                            "<SEVERITY_ROLL_DUR RangeMin=\"51\" RangeMax=\"100\">1.4</SEVERITY_ROLL_DUR>");
    };
    struct Case {
        const char* base;
        bool pitcher;
        std::int32_t rest, durability, injured;
        std::int32_t severity;
    };
    // 1d1 always rolls 1, so 1d1+4 is a fixed base of 5. The halves show the rounding: 7.5 goes up
    // to 8, but 6.5 and 4.5 go down to 6 and 4. In the case of 11 the 7.5 is rounded to 8 before
    // the second factor. The last two go past each end: 100 x 1.5 x 1.4 is 210 and is cut to 100,
    // and 0 is raised to 1.
    const Case cases[] = {
        {"1d1+4", false, 5, 40, 0, 8},      // level 1: 5 x 1.5 = 7.5 -> 8
        {"1d1+4", false, 15, 40, 0, 6},     // level 2: 5 x 1.3 = 6.5 -> 6
        {"1d1+4", false, 50, 40, 0, 5},     // level 5: x 1
        {"1d1+4", false, 50, 40, 4, 6},     // already hurt, level 8: 6.25 -> 6
        {"1d1+4", true, 50, 40, 0, 6},      // a pitcher at rest 50: level 2
        {"1d1+4", true, 80, 40, 0, 4},      // level 7: 4.5 -> 4
        {"1d1+4", false, 50, 90, 0, 7},     // durability factor 1.4
        {"1d1+4", false, 5, 90, 0, 11},     // 8 x 1.4 = 11.2 -> 11
        {"1d1+99", false, 5, 90, 0, 100},   // 210 -> 100
        {"1d1-1", false, 50, 40, 0, 1},     // 0 -> 1
    };
    for (const auto& c : cases) {
        useSettings(settings(c.base));
        // A resistance of -1 is below r x injuryFreq for any frequency of 0 or more, so the player
        // is always hurt.
        ASSERT_TRUE(injury_.rollInjury(record(5, c.pitcher, c.rest, c.durability, c.injured), c.durability, -1));
        EXPECT_EQ(injury_.InjurySevertity(), c.severity)
            << c.base << " pitcher " << c.pitcher << " rest " << c.rest << " dur " << c.durability;
        EXPECT_EQ(injury_.InjuryID(), 1);
    }
}

// Over many rolls of the shipped settings: severities 1 to 100 (or the
// career end), an entry the player's kind can get whose max reaches the
// severity, and one history row each with the game's text and date.
TEST_F(InjuryTest, RolledInjuriesKeepTheirRules) {
    const auto& cat = injury_.catalogue();
    std::map<std::int32_t, int> byClass;
    int rolls = 0;
    // One transaction round all the inserts spares a commit for each of the 3000 rows.
    db().BeginTrans();
    for (int i = 0; i < 3000; ++i) {
        const bool pitcher = i % 2 == 0;
        // 37 shares no factor with 101, so the rest runs through all values from 0 to 100; 53 does
        // the same for durabilities 1 to 100. Every seventh player is already hurt, which changes
        // his condition level.
        const std::int32_t rest = (i * 37) % 101;
        const std::int32_t dur = 1 + (i * 53) % 100;
        ASSERT_TRUE(injury_.rollInjury(record(pitcher ? 1 : 5, pitcher, rest, dur, i % 7 == 0 ? 3 : 0), dur, -1));
        ++rolls;
        const std::int32_t s = injury_.InjurySevertity();
        const std::int32_t id = injury_.InjuryID();
        // Must stop the test when it fails, as the id is used as an index right after.
        ASSERT_TRUE(id >= 1 && id <= static_cast<std::int32_t>(cat.size())) << id;
        const auto& e = cat[static_cast<std::size_t>(id - 1)];
        EXPECT_GT(pitcher ? e.pitcherWeight : e.batterWeight, 0) << id;
        // The severity that was rolled is overwritten by -1 here, so it can no longer be compared
        // with the max of the entry.
        if (s == kSeverityCareerEnding) {
            EXPECT_GT(e.careerEndingIncidence, 0) << id;
        } else {
            EXPECT_TRUE(s >= 1 && s <= kSeverityMax) << s;
            EXPECT_GE(e.max, s) << id;
        }
        ++byClass[severityClass(s)];
        EXPECT_EQ(injury_.InjuryText(), severityWord(s) + " " + e.description + " injury.");
    }
    db().CommitTrans();
    // One row for each roll, counted over the whole table, which no other step of this test writes
    // to.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InjuryHistory"), rolls);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InjuryHistory WHERE InjuryDate <> '2005-06-15'"), 0);
    // Most injuries are short; long ones happen.
    EXPECT_GT(byClass[isExtremely_Minor], rolls / 3);
    // The two classes are added together, as each of them is rarer and this needs only one hit.
    EXPECT_GT(byClass[is_Serious] + byClass[is_VerySerious], 0);
}

TEST_F(InjuryTest, TheChoiceHonoursMaxAndWeights) {
    struct Case {
        const char* what;
        std::string catalogue;
        bool pitcher;
        std::int32_t severityFrom;  // base dice give at least this
        std::int32_t only;
    };
    // In the first case both entries are open to everybody and only the max decides. In the other
    // two both reach 100 and only the weight decides: the roll against it starts at 1, so a weight
    // of 0 never passes.
    const Case cases[] = {
        {"max below the severity", injuryLine(1, "Small", 10, 100, 100, 0) + injuryLine(2, "Large", 100, 100, 100, 0),
         false, 11, 2},
        {"no weight for pitchers", injuryLine(1, "Leg", 100, 0, 100, 0) + injuryLine(2, "Arm", 100, 100, 0, 0), true, 1, 2},
        {"no weight for batters", injuryLine(1, "Leg", 100, 0, 100, 0) + injuryLine(2, "Arm", 100, 100, 0, 0), false, 1, 1},
    };
    for (const auto& c : cases) {
        std::string t = withElements(shippedEngineSettings(), "INJURY", c.catalogue);
        // The extra 10 leaves room for the condition and durability factors. A severityFrom of 11
        // gives 1d60+21, so a base of 22 to 81, and the factors would have to cut 22 by about half
        // before the entry with a max of 10 could fit.
        t = withElements(t, "BASE_SEVERITY_ROLL",
                         "<BASE_SEVERITY_ROLL RangeMin=\"0\" RangeMax=\"100\">1d60+" +
                             std::to_string(c.severityFrom + 10) + "</BASE_SEVERITY_ROLL>");
        useSettings(t);
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(injury_.rollInjury(record(5, c.pitcher, 70, 50), 50, -1));
            // Stops at the first wrong choice, as even one of the 200 breaks the rule.
            ASSERT_EQ(injury_.InjuryID(), c.only) << c.what << " severity " << injury_.InjurySevertity();
        }
    }
}

// A career ends when the 1-1000 roll is at least 1000 - CEI: CEI + 1 chances
// in 1000. The mark is the entry's id in SpareField3 and the text says so.
TEST_F(InjuryTest, CareerEndingInjuries) {
    struct Case {
        std::int32_t cei;
        int rolls;
        int low, high;
    };
    // An incidence of 999 makes every roll from 1 up count, so all 200 careers end, and 0 skips
    // the roll altogether. For 5 the expected 360 has a deviation of about 19, so the bounds of
    // 325 to 395 hold it but shut out the 300 that five chances in 1000 would give.
    const Case cases[] = {
        {0, 2000, 0, 0},
        {999, 200, 200, 200},
        {5, 60000, 325, 395},  // 6 in 1000 is 360; 5 in 1000 would be 300
    };
    for (const auto& c : cases) {
        useSettings(withElements(shippedEngineSettings(), "INJURY",
                                 injuryLine(1, "Pitcher's Elbow", 100, 100, 100, c.cei)));
        // Clears the mark the case before left on the player, as it would otherwise pass for one
        // of this case.
        exec("UPDATE Player SET SpareField3 = 0");
        db().BeginTrans();
        int ended = 0;
        for (int i = 0; i < c.rolls; ++i) {
            ASSERT_TRUE(injury_.rollInjury(record(2, true, 50, 50), 50, -1));
            // The other injuries of the loop are ordinary ones and have nothing to check here.
            if (injury_.InjurySevertity() != kSeverityCareerEnding) continue;
            ++ended;
            if (ended == 1) {
                EXPECT_EQ(injury_.InjuryText(), "Career-Ending Pitcher's Elbow injury.");
                EXPECT_EQ(injury_.InjuryID(), 1);
            }
        }
        db().CommitTrans();
        EXPECT_GE(ended, c.low) << c.cei;
        EXPECT_LE(ended, c.high) << c.cei;
        // The mark is the id of the entry, 1 here, and stays 0 when no career ended.
        EXPECT_EQ(scalar("SELECT SpareField3 FROM Player WHERE PlayerID = 2").toLong(), ended > 0 ? 1 : 0) << c.cei;
        // The update must touch the hurt player alone.
        EXPECT_EQ(count("SELECT COUNT(*) FROM Player WHERE SpareField3 <> 0 AND PlayerID <> 2"), 0);
        if (ended > 0) {
            // The apostrophe in the description must reach the table unchanged, which it does
            // because the text is bound and not pasted into the statement.
            EXPECT_EQ(scalar("SELECT InjuryText FROM InjuryHistory WHERE InjuryText LIKE 'Career-Ending%'").toText(),
                      "Career-Ending Pitcher's Elbow injury.");
        }
    }
}

TEST_F(InjuryTest, TheHistoryNeedsTheLeagueCalendar) {
    // With the date hook empty, writing the history row throws instead of storing an injury
    // without a date.
    core::lifecycleHooks().getCurrentDate = nullptr;
    // A resistance of 0 is below r x injuryFreq for any positive frequency, so the player is hurt
    // and the roll gets as far as the history row.
    EXPECT_THROW(injury_.rollInjury(record(5, false, 0, 50), 50, 0), corvane::Error);
}

}  // namespace
}  // namespace corvane::sim
