// The player editor, headless, on a small association: what a save writes
// (the row, every scout, the model player's split lines, new reductions),
// the layouts, the refusals of bad input, and the picture check.
#include "ui/editors/player/edit_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/login_state.h"
#include "freeagency/other_drafts.h"
#include "money/economy.h"
#include "ui/framework/tests/page_lifecycle_test_support.h"
#include "ui/framework/msgbox.h"
#include "platform/dom/document.h"
#include "platform/os/files.h"
#include "records/tests/picture_files.h"
#include "records/view_targets.h"
#include "ui/framework/page_state.h"

namespace {

using namespace corvane;
using corvane::Variant;
namespace fs = std::filesystem;

// The seed gives these PlayerIDs, and the SQL in the tests writes them out as 1, 2 and 3, so a
// changed constant means changed queries as well. Player 4 has no constant: he is the retired man
// who must never serve as a model.
constexpr std::int32_t kBatter = 1;
constexpr std::int32_t kModel = 2;
constexpr std::int32_t kPitcher = 3;

// Each test follows one path: show() loads a player into a window with its page, type() and
// click() send the events a user would cause, and value() reads back what reached the database.
// The page and the tables are checked separately, because a box can show something other than what
// is stored.
class EditPlayerTest : public test::PageLifecycleTest {
protected:
    void seed(dao::Database& db) override {
        db.Execute("INSERT INTO World (WorldName, State, NumLeagues, NumGames, NumTeams, CurrentYear, CurrentMonth, "
                   "CurrentDay, RosterSize, StartYear, RealPlayers, MultiPlayer, Finances, RatingsScale, XMLFile) "
                   "VALUES ('Test League', 8, 1, 162, 2, 2006, 5, 2, 25, 2005, 0, 0, 0, 4, '')");
        db.Execute("INSERT INTO League (LeagueID, LeagueName, DH) VALUES (1, 'Eastern', -1)");
        db.Execute("INSERT INTO Regions (RegionsID, RegionDesc, StateProvince) VALUES (1, 'Austin', 'TX'), "
                   "(2, 'Boise', 'ID')");
        for (int t = 1; t <= 2; ++t) {
            // Club and scout share the number t, so the two scouts are 1 and 2, the same numbers
            // the ScoutEvals rows below use. Only club 1 is owned by a human.
            db.Execute("INSERT INTO Team (TeamID, TeamName, NickName, LeagueID, DivisionID, ScoutID, HumanOwned, "
                       "GMState) VALUES (?, ?, 'Nine', 1, 1, ?, ?, 3)",
                       {t, t == 1 ? "Anglers" : "Bears", t, t == 1 ? -1 : 0});
        }
        // id, first, last, pos1, pos2, bats, throws, contact, stuff, retired
        const std::vector<std::vector<Variant>> players = {
            {kBatter, "Al", "Hitter", 6, 4, 2, 2, 40, 30, false},
            {kModel, "Bo", "Model", 8, 0, 1, 2, 80, 30, false},
            {kPitcher, "Cy", "Thrower", 1, 0, 2, 2, 20, 60, false},
            {4, "Di", "Gone", 7, 0, 2, 2, 80, 30, true},
        };
        // The ten values of a row fill the ten question marks in order, so a new column with a
        // parameter must keep that order. All other ratings are 50. Pos1Reduction is 10 and the
        // other eight are 55, which lets a test tell kept reductions from newly rolled ones.
        for (const auto& p : players) {
            db.Execute("INSERT INTO Player (PlayerID, FirstName, LastName, PrimaryPos, SecondaryPos, Bats, Throws, "
                       "ContactRating, PowerRating, EyeRating, speed, range, arm, Hands, StuffRating, VelocityRating, "
                       "ControlRating, EnduranceRating, HoldRating, ImprovementSeed, Retired, PlayLevel, Age, Wt, ht, "
                       "HomeRegion, Veteran, mlYears, Pitches, AvailPitches, Pos1Reduction, Pos2Reduction, "
                       "Pos3Reduction, Pos4Reduction, Pos5Reduction, Pos6Reduction, Pos7Reduction, Pos8Reduction, "
                       "Pos9Reduction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 50, 50, 50, 50, 50, 50, ?, 50, 50, 50, 50, "
                       "50, ?, 2, 27, 190, '6''1', 2, -1, 4, 90, 90, 10, 55, 55, 55, 55, 55, 55, 55, 55)",
                       p);
            // Both scouts start with the player's own contact and stuff (p[7] and p[8]), with 50
            // for the rest. A count of 2 for a newly typed value therefore proves that the save
            // reached both rows and not just the one of his club's scout.
            for (int scout = 1; scout <= 2; ++scout) {
                db.Execute("INSERT INTO ScoutEvals (PlayerID, ScoutID, Contact, Power, Eye, Speed, Range, Arm, Hands, "
                           "Stuff, Velocity, Control, Endurance, HoldRunner, FuturePotential) VALUES (?, ?, ?, 50, 50, "
                           "50, 50, 50, 50, ?, 50, 50, 50, 50, 50)",
                           {p[0], scout, p[7], p[8]});
            }
        }
        // The retired player gets no club. The batter is on club 1 and the model on club 2, so
        // copying the model's lines has to work across clubs.
        db.Execute("INSERT INTO TeamPlayer (PlayerID, TeamID) VALUES (1, 1), (2, 2), (3, 1)");
        // The batter has split 1 only; the model has splits 1 and 2.
        db.Execute("INSERT INTO SplitControlStats (PlayerID, Type, Split, PA, Hits, Doubles, Triples, hr, BB, K, SH, "
                   "SF) VALUES (1, 1, 1, 300, 60, 10, 1, 4, 20, 70, 2, 2), (2, 1, 1, 400, 130, 30, 5, 20, 45, 50, "
                   "1, 3), (2, 1, 2, 200, 70, 12, 2, 9, 25, 30, 0, 1)");
    }

    void SetUp() override {
        PageLifecycleTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against an association that did not open.
        ASSERT_TRUE(open());
    }

    // The editor's page for the player, as the browser would get it.
    std::shared_ptr<dom::Document> show(ui::frmEditPlayer& w, std::int32_t playerID, bool newPlayer = false) {
        // The player must be set before DocumentComplete, since that is where the window gets its
        // page to fill. The page is read from disk anew on every call, so nothing typed in an
        // earlier window is left in it.
        w.loadPlayer(playerID, newPlayer);
        auto doc =
            dom::Document::loadFile(fs::path(corvane::core::process().programFolder) / "html" / "editplayer.html");
        w.DocumentComplete(doc);
        return doc;
    }
    // What the user does: a new value and the change the browser reports.
    static void type(ui::frmEditPlayer& w, const std::shared_ptr<dom::Document>& doc, const std::string& id,
                     const std::string& value) {
        auto node = doc->getElementById(id);
        // ASSERT_TRUE returns from this helper only, which is why it is void. The test itself goes
        // on, with the failure recorded under the id.
        ASSERT_TRUE(node) << id;
        if (node->tagName() == "SELECT") {
            const auto options = node->options();
            // A list is set by the option's value, not by its place or its text: "2" in cboPos1 is
            // position 2 wherever it stands in the list. A value the list does not have leaves the
            // selection as it was, and the change event is still sent.
            for (std::size_t i = 0; i < options.length(); ++i) {
                if (options.item(i)->attribute("value") == value) node->setSelectedIndex(static_cast<int>(i));
            }
        } else {
            node->setValue(value);
        }
        // handle() passes the event straight to onEvent, so the window's reaction, such as a
        // corrected rating, is already in the page when type() returns.
        dom::Event e;
        e.type = "change";
        e.srcElement = node;
        w.handle(e);
    }
    // Command1_0 is OK and Command1_1 is Cancel. The whole command runs inside this call, so the
    // tables can be read on the next line, but any scripted answer to a question has to be set
    // beforehand.
    static void click(ui::frmEditPlayer& w, const std::shared_ptr<dom::Document>& doc, const std::string& id) {
        dom::Event e;
        e.type = "click";
        e.srcElement = doc->getElementById(id);
        w.handle(e);
    }
    // Only the display value of the element itself counts: "none" is hidden, and anything else, an
    // empty value included, is shown.
    static bool shown(const std::shared_ptr<dom::Document>& doc, const std::string& id) {
        return doc->getElementById(id)->style().get("display") != "none";
    }
    std::int32_t value(const std::string& sql, const std::vector<Variant>& params = {}) {
        return scalar(sql, params).toLongOrZero();
    }
};

// An existing player's editor stays shut, with the reason, for an owner of
// an association of several owners, while the free-agent weeks run (the
// owner's week page is open), and for a retired player.
TEST_F(EditPlayerTest, TheEditorIsRefusedToAnOwnerOfSeveralDuringTheSigningWeeksAndForTheRetired) {
    // The owner of club 1 asks for the editor from his page of week 1 and
    // then skips the rest of the period.
    class WeekPage : public freeagency::ISigningScreens {
    public:
        void pickAmateur(std::int32_t, std::int32_t, const std::function<void(std::int32_t, std::int32_t, std::int32_t)>&,
                         const std::function<void()>&) override {}
        // The editor is asked for from inside the running phase, because the refusal depends on
        // the weeks being in progress at that moment.
        bool freeAgentWeek(std::int32_t, std::int32_t) override {
            opened = ui::editExistingPlayer(kBatter);
            return true;
        }
        std::optional<Counter> counterOffer(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                            std::int32_t, std::int32_t) override {
            return std::nullopt;
        }
        // Starts as true so that the later check for false also fails when the phase never reaches
        // this page.
        bool opened = true;
    };
    // Each case meets just one ground for refusal, so the message shows which check stopped the
    // editor. The batter is active in the first two, and the retired player is tried in an
    // association with one owner and outside the signing weeks.
    const struct Case {
        const char* name;
        std::int32_t player;
        bool severalOwners, duringTheWeeks;
        std::string told;
    } cases[] = {
        {"an owner of several", kBatter, true, false,
         "This feature is only available to the commissioner in multiplayer associations."},
        {"the free-agent weeks", kBatter, false, true, "Player edits may not be made at this time."},
        {"a retired player", 4, false, false, "Retired players may not be edited."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The update changes only the World row. The settings have to be loaded again before the
        // editor can see the new MultiPlayer and State values.
        db().Execute("UPDATE World SET MultiPlayer = ?, State = ?", {c.severalOwners ? -1 : 0, c.duringTheWeeks ? 5 : 8});
        core::worldInfo().loadAssociationSettings(nullptr, false, 1);
        core::setHumanTeamID(1);
        // The count taken beforehand is the index of the first message this case causes. Messages
        // that follow it, for instance from the rest of the phase, do not disturb the comparison,
        // and the size check further down keeps the index in range.
        const std::size_t seen = common_->shown().size();
        if (c.duringTheWeeks) {
            WeekPage page;
            freeagency::CFreeAgencyAlone alone;
            freeagency::COtherDrafts phase(*common_, alone);
            phase.setScreens(&page);
            phase.runSigningPhase(money::dmFreeAgentPeriod, nullptr);
            EXPECT_FALSE(page.opened);
        } else {
            EXPECT_FALSE(ui::editExistingPlayer(c.player));
        }
        const auto& shownNow = common_->shown();
        ASSERT_GT(shownNow.size(), seen);
        EXPECT_EQ(shownNow[seen].prompt, c.told);
    }
    // The human team is state outside the fixture, so it is set back for whatever runs next.
    core::setHumanTeamID(0);
}

TEST_F(EditPlayerTest, ARaisedContactReachesTheRowEveryScoutAndTheModelsSplitLines) {
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter);
    EXPECT_EQ(doc->getElementById("txtRating_1")->value(), "40");
    EXPECT_NE(doc->getElementById("lblRatingsScaleDisclaimer")->innerText().find("to a 1 to 20 scale"),
              std::string::npos);
    // 80 is exactly the contact of the model, who is active and throws with the same hand, so the
    // hits expected below can only be his.
    type(w, doc, "txtRating_1", "80");
    click(w, doc, "Command1_0");
    EXPECT_TRUE(w.Changed());
    EXPECT_FALSE(w.Cancelled());
    EXPECT_TRUE(corvane::ui::pageState().playerEditedFlag);
    EXPECT_EQ(value("SELECT ContactRating FROM Player WHERE PlayerID = 1"), 80);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = 1 AND Contact = 80"), 2) << "every scout";
    // The model's hits on the line he had; the other counts stay his own.
    EXPECT_EQ(value("SELECT Hits FROM SplitControlStats WHERE PlayerID = 1 AND Split = 1"), 130);
    // The counts are copied as they are and not scaled to the batter's own appearances: he now has
    // 130 hits in 300, where scaling from the model's 400 would give about 97. Home runs stay at 4
    // because they follow power, which was not touched.
    EXPECT_EQ(value("SELECT PA FROM SplitControlStats WHERE PlayerID = 1 AND Split = 1"), 300);
    EXPECT_EQ(value("SELECT hr FROM SplitControlStats WHERE PlayerID = 1 AND Split = 1"), 4);
    // The line he lacked is the model's whole line.
    EXPECT_EQ(value("SELECT PA FROM SplitControlStats WHERE PlayerID = 1 AND Split = 2"), 200);
    // The seed stores -1 here and a save turns it to 0, so this column also serves as the sign of
    // whether a save ran at all.
    EXPECT_EQ(value("SELECT Veteran FROM Player WHERE PlayerID = 1"), 0);
    EXPECT_EQ(value("SELECT PowerRating FROM Player WHERE PlayerID = 1"), 50) << "unchanged ratings stay";
    EXPECT_EQ(value("SELECT Pos1Reduction FROM Player WHERE PlayerID = 1"), 10) << "same position: no new roll";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 1 AND TeamID = 1"), 1);
    // The busy panel stays until the window closes, naming the last club.
    EXPECT_TRUE(shown(doc, "picWait"));
    EXPECT_EQ(doc->getElementById("Label8")->innerText(), "Al Hitter being re-evaluated by Bears...");
}

TEST_F(EditPlayerTest, HealAndForceRetireAskFirstAndKeepTheirWritesAfterCancel) {
    db().Execute("UPDATE Player SET InjurySeverity = 20, InjuryID = 3, InjuryLevel = 2 WHERE PlayerID = 1");
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter);
    EXPECT_FALSE(doc->getElementById("cmdHeal")->disabled());
    // The answer has to be waiting before the click, as the question is asked and answered within
    // it. After No, the injury must still be there.
    common_->scriptAnswer(core::kConfirmNo);
    click(w, doc, "cmdHeal");
    EXPECT_EQ(value("SELECT InjurySeverity FROM Player WHERE PlayerID = 1"), 20);
    common_->scriptAnswer(core::kConfirmYes);
    click(w, doc, "cmdHeal");
    // The three columns held 20, 3 and 2, so a sum of 0 shows that healing clears all of them and
    // not the severity alone.
    EXPECT_EQ(value("SELECT InjurySeverity + InjuryID + InjuryLevel FROM Player WHERE PlayerID = 1"), 0);
    click(w, doc, "Command1_1");
    EXPECT_TRUE(w.Cancelled());
    EXPECT_EQ(value("SELECT InjurySeverity FROM Player WHERE PlayerID = 1"), 0) << "healed stays healed";

    ui::frmEditPlayer r;
    auto rdoc = show(r, kBatter);
    // An unsaved rating is left in the page on purpose: retiring writes at once and closes the
    // window as changed and not cancelled, yet the typed 90 must not go into the row with it.
    type(r, rdoc, "txtRating_1", "90");
    common_->scriptAnswer(core::kConfirmYes);
    click(r, rdoc, "cmdDel");
    EXPECT_TRUE(r.Changed());
    EXPECT_FALSE(r.Cancelled());
    EXPECT_EQ(value("SELECT Retired FROM Player WHERE PlayerID = 1"), -1);
    EXPECT_EQ(value("SELECT ContactRating FROM Player WHERE PlayerID = 1"), 40) << "the fields are not saved";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 1"), 0);
}

TEST_F(EditPlayerTest, TeamMovesGoThroughTheRosterOperationsWithoutALedgerRow) {
    {
        ui::frmEditPlayer w;
        auto doc = show(w, kBatter);
        // The value 0 stands for no club, so the save removes the TeamPlayer row and adds no
        // other. The second window then has to start from the free agent entry.
        type(w, doc, "cboTeam", "0");
        click(w, doc, "Command1_0");
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 1"), 0) << "a free agent now";
    {
        ui::frmEditPlayer w;
        auto doc = show(w, kBatter);
        EXPECT_EQ(doc->getElementById("cboTeam")->selectedIndex(), 0) << "[ Free Agent ]";
        type(w, doc, "cboTeam", "2");
        click(w, doc, "Command1_0");
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TeamPlayer WHERE PlayerID = 1 AND TeamID = 2"), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Transactions WHERE PlayerID = 1"), 0);
}

TEST_F(EditPlayerTest, ACreatedPlayersUnratedHittingIsNoChangeWhileLeftAsShown) {
    // A created man's contact, power and eye come from the league's analysis
    // of his lines later: 0 until then, shown as 1.
    db().Execute("UPDATE Player SET ContactRating = 0, PowerRating = 0 WHERE PlayerID = 1");
    // The scouts' rows are cleared along with the player's, so that 0 is the stored value
    // everywhere.
    db().Execute("UPDATE ScoutEvals SET Contact = 0, Power = 0 WHERE PlayerID = 1");
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter, true);
    // The box shows 1 while 0 is stored. Comparing the two directly would take the untouched box
    // for an edit, save a contact of 1 and replace his 60 hits with a model's.
    EXPECT_EQ(doc->getElementById("txtRating_1")->value(), "1");
    // Nobody has a power of 70, so the search has to widen until it meets the 50 of players 2 and
    // 3. The lowest PlayerID wins, which is the model with his 20 home runs.
    type(w, doc, "txtRating_2", "70");
    click(w, doc, "Command1_0");
    EXPECT_EQ(value("SELECT ContactRating FROM Player WHERE PlayerID = 1"), 0);
    EXPECT_EQ(value("SELECT Hits FROM SplitControlStats WHERE PlayerID = 1 AND Split = 1"), 60) << "his own hits";
    EXPECT_EQ(value("SELECT PowerRating FROM Player WHERE PlayerID = 1"), 70) << "a typed rating is saved";
    EXPECT_EQ(value("SELECT hr FROM SplitControlStats WHERE PlayerID = 1 AND Split = 1"), 20) << "the model's";
}

TEST_F(EditPlayerTest, LayoutsFollowThePrimaryPosition) {
    ui::frmEditPlayer batter;
    auto doc = show(batter, kBatter);
    EXPECT_TRUE(shown(doc, "lblPos1"));
    EXPECT_FALSE(shown(doc, "lblRole"));
    EXPECT_FALSE(shown(doc, "lblRating_8"));
    EXPECT_EQ(doc->getElementById("cboPos2")->selectedIndex(), 3) << "2B after the blank, C and 1B";
    ui::frmEditPlayer pitcher;
    auto pdoc = show(pitcher, kPitcher);
    EXPECT_FALSE(shown(pdoc, "lblPos1"));
    EXPECT_FALSE(shown(pdoc, "lblPos2"));
    EXPECT_TRUE(shown(pdoc, "lblRole"));
    EXPECT_TRUE(shown(pdoc, "lblRating_12"));
    // The seeded height is one text, 6'1", which the page splits over two lists. Counting from 0,
    // 6 is at index 1 of the feet and 1 is at index 1 of the inches.
    EXPECT_EQ(pdoc->getElementById("cboFeet")->selectedIndex(), 1);
    EXPECT_EQ(pdoc->getElementById("cboIn")->selectedIndex(), 1);
    // A pitcher's save clears the secondary position and keeps his reductions.
    type(pitcher, pdoc, "txtRating_8", "75");
    click(pitcher, pdoc, "Command1_0");
    EXPECT_EQ(value("SELECT StuffRating FROM Player WHERE PlayerID = 3"), 75);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = 3 AND Stuff = 75"), 2);
    // The position list is hidden in the pitcher's layout, so the save must keep position 1
    // without reading it from there.
    EXPECT_EQ(value("SELECT PrimaryPos FROM Player WHERE PlayerID = 3"), 1);
    EXPECT_EQ(value("SELECT Pos5Reduction FROM Player WHERE PlayerID = 3"), 55);
}

TEST_F(EditPlayerTest, ANewPrimaryPositionRollsEveryReduction) {
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter);
    // A text such as 2d15+64 means two dice of 15 sides plus 64, which gives 66 to 94. With a
    // one-sided die there is no chance left: 1d1+99 is always 100 and 1d1+9 always 10, so those
    // results can be checked exactly.
    EXPECT_EQ(w.reduction(2, 2), "1d1+99");
    EXPECT_EQ(w.reduction(1, 5), "1d1+9");
    EXPECT_EQ(w.reduction(2, 3), "2d15+64") << "from the engine settings";
    type(w, doc, "cboPos1", "2");
    type(w, doc, "cboPos2", "3");
    click(w, doc, "Command1_0");
    EXPECT_EQ(value("SELECT PrimaryPos FROM Player WHERE PlayerID = 1"), 2);
    EXPECT_EQ(value("SELECT SecondaryPos FROM Player WHERE PlayerID = 1"), 3);
    EXPECT_EQ(value("SELECT Pos2Reduction FROM Player WHERE PlayerID = 1"), 100);
    // The dice for position 3 under primary position 2 reach 94 at most, so 100 shows that the
    // chosen secondary position gets the full value instead of a roll.
    EXPECT_EQ(value("SELECT Pos3Reduction FROM Player WHERE PlayerID = 1"), 100);
    // This position is neither primary nor secondary, so its value is random and only its bounds
    // can be checked.
    const std::int32_t second = value("SELECT Pos4Reduction FROM Player WHERE PlayerID = 1");
    EXPECT_GE(second, 1);
    EXPECT_LE(second, 100);
}

TEST_F(EditPlayerTest, BadInputIsRefusedWithItsMessageAndNothingIsWritten) {
    struct Case {
        const char* field;
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"txtFirst", "", "Please enter a first name."},
        {"txtLast", "  ", "Please enter a last name."},
        {"txtFirst", "<b>Al</b>", "Names may not contain the characters < and >."},
        {"txtNick", "Big <script>", "Names may not contain the characters < and >."},
        {"cboPos2", "6", "Player has duplicate primary and secondary positions."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field + std::string(" = ") + c.typed);
        ui::frmEditPlayer w;
        auto doc = show(w, kBatter);
        // A valid change accompanies every bad entry. Its absence from the row afterwards shows
        // that a refusal stops the whole save and not just the faulty field.
        type(w, doc, "txtRating_2", "90");
        type(w, doc, c.field, c.typed);
        const auto before = common_->shown().size();
        click(w, doc, "Command1_0");
        ASSERT_EQ(common_->shown().size(), before + 1);
        EXPECT_EQ(common_->shown().back().prompt, c.message);
        EXPECT_EQ(value("SELECT PowerRating FROM Player WHERE PlayerID = 1"), 50);
        // The seed never sets NickName, so it must still be null. The comparison itself yields 1
        // when true, unlike the stored flags, which use -1.
        EXPECT_EQ(value("SELECT FirstName = 'Al' AND NickName IS NULL FROM Player WHERE PlayerID = 1"), 1);
        EXPECT_TRUE(corvane::ui::pageState().playerEditedFlag) << "set as soon as OK meets a change";
    }
}

TEST_F(EditPlayerTest, RatingBoxesKeepToOneToAHundredAndDigits) {
    const std::pair<const char*, const char*> cases[] = {{"0", "1"}, {"250", "100"}, {"", "1"}, {"7x", "7"},
                                                         {"abc", "1"}, {"65", "65"}};
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter);
    // One window takes all the entries in turn, so the order matters: 65 comes last and is the
    // value the save below must write. Leading digits are kept, as in 7x, and an entry without any
    // becomes 1.
    for (const auto& [typed, shownValue] : cases) {
        type(w, doc, "txtRating_4", typed);
        EXPECT_EQ(doc->getElementById("txtRating_4")->value(), shownValue) << typed;
    }
    click(w, doc, "Command1_0");
    EXPECT_EQ(value("SELECT speed FROM Player WHERE PlayerID = 1"), 65);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ScoutEvals WHERE PlayerID = 1 AND Speed = 65"), 2);
}

TEST_F(EditPlayerTest, CancelAndAnUnchangedOKWriteNothing) {
    {
        ui::frmEditPlayer w;
        auto doc = show(w, kBatter);
        type(w, doc, "txtRating_1", "99");
        click(w, doc, "Command1_1");
        EXPECT_TRUE(w.Cancelled());
        // Changed stays true after Cancel, so a caller must look at Cancelled too before treating
        // the player as edited.
        EXPECT_TRUE(w.Changed());
    }
    {
        ui::frmEditPlayer w;
        auto doc = show(w, kBatter);
        click(w, doc, "Command1_0");
        EXPECT_FALSE(w.Changed());
        // The cancelled edit above has not set the flag either: it takes both OK and a change.
        EXPECT_FALSE(corvane::ui::pageState().playerEditedFlag);
    }
    EXPECT_EQ(value("SELECT ContactRating FROM Player WHERE PlayerID = 1"), 40);
    EXPECT_EQ(value("SELECT Veteran FROM Player WHERE PlayerID = 1"), -1) << "no save ran";
}

TEST_F(EditPlayerTest, TheModelSearchWidensSkipsTheRetiredAndSaysWhenThereIsNone) {
    ui::frmEditPlayer w;
    show(w, kBatter);
    // Contact 83, right-handed throwers: 80 (the model) is met in round 4;
    // the retired 80 never is.
    auto model = w.findModelPlayer(1, 83, 2, 2);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->get("PlayerID").toLong(), kModel);
    // No active left-handed thrower: after round 5 any hand counts.
    auto anyHand = w.findModelPlayer(1, 20, 2, 1);
    ASSERT_TRUE(anyHand);
    EXPECT_EQ(anyHand->get("PlayerID").toLong(), kPitcher);
    db().Execute("UPDATE Player SET Retired = -1");
    const auto before = common_->shown().size();
    // The seed stores 50 for every rating but contact and stuff, so the value asked for would
    // match at once. Retirement alone leaves the search empty.
    EXPECT_FALSE(w.findModelPlayer(9, 50, 2, 2));
    ASSERT_EQ(common_->shown().size(), before + 1);
    EXPECT_EQ(common_->shown().back().prompt,
              "Unable to model player based on these ratings.  Please try changing the ratings until a model can be "
              "built.");
    EXPECT_EQ(w.getStoredRating(1), 40);
    EXPECT_EQ(w.getStoredRating(14), 0);
}

TEST_F(EditPlayerTest, ARatingWithoutAModelIsSavedAndToldOnceTheSaveIsWritten) {
    // Nobody active to model a Contact of 95 on, the batter himself neither.
    db().Execute("UPDATE Player SET Retired = -1");
    // The window is opened directly and not through editExistingPlayer, which would refuse a
    // retired player.
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter);
    const auto before = common_->shown().size();
    type(w, doc, "txtRating_1", "95");
    click(w, doc, "Command1_0");
    EXPECT_EQ(value("SELECT ContactRating FROM Player WHERE PlayerID = 1"), 95);
    EXPECT_EQ(value("SELECT Hits FROM SplitControlStats WHERE PlayerID = 1 AND Split = 1"), 60) << "no model's lines";
    ASSERT_EQ(common_->shown().size(), before + 1);
    EXPECT_EQ(common_->shown().back().prompt,
              "Unable to model player based on these ratings.  Please try changing the ratings until a model can be "
              "built.");
}

TEST_F(EditPlayerTest, APictureMustBeAJpegOrAPng) {
    const fs::path notPicture = folder_.path() / "face.jpg";
    // The name ends in .jpg but the content is plain text, so the check has to go by what is in
    // the file.
    std::ofstream(notPicture) << "not a picture at all";
    const fs::path picture = folder_.path() / "real.jpg";
    corvane::os::writeFile(picture, corvane::test::jpegPicture(4, 3));
    std::string chosen;
    std::vector<std::string> boxes;
    corvane::ui::ScopedMsgBoxHandler record([&](const std::string& text, int, const std::string&) {
        boxes.push_back(text);
        return corvane::ui::vbOK;
    });
    // The lambda holds chosen by reference, so each click gets the path set just before it. The
    // target outlives this test, which is why it is cleared at the end.
    corvane::records::viewTargets().showOpenFileDialog = [&](const records::FileDialogRequest&) { return chosen; };
    ui::frmEditPlayer w;
    auto doc = show(w, kBatter);
    chosen = notPicture.string();
    click(w, doc, "cmdEditPic");
    ASSERT_EQ(boxes.size(), 1u);
    // rfind with position 0 tests for a prefix: the message must begin with these words, and the
    // file's name may follow.
    EXPECT_EQ(boxes[0].rfind("This file is not a valid type.", 0), 0u) << "the window says why: " << boxes[0];
    EXPECT_NE(boxes[0].find(notPicture.filename().string()), std::string::npos) << "and of which file";
    EXPECT_EQ(value("SELECT COUNT(*) FROM PlayerPics"), 0);
    EXPECT_EQ(value("SELECT PlayerPicID FROM Player WHERE PlayerID = 1"), 0);
    chosen = picture.string();
    click(w, doc, "cmdEditPic");
    EXPECT_EQ(value("SELECT COUNT(*) FROM PlayerPics"), 1);
    EXPECT_GT(value("SELECT PlayerPicID FROM Player WHERE PlayerID = 1"), 0);
    EXPECT_NE(doc->getElementById("picPhoto")->src().find("playerPic_1.jpg"), std::string::npos);
    // The picture is stored as soon as it is chosen, without OK, so it does not count as an edit
    // waiting to be saved.
    EXPECT_FALSE(w.Changed()) << "a new picture is no change of the fields";
    // The user's folder is no part of what is kept: the file's name only.
    EXPECT_EQ(scalar("SELECT BaseFileName FROM PlayerPics").toText(), "real.jpg");
    corvane::records::viewTargets().showOpenFileDialog = nullptr;
}

}  // namespace
