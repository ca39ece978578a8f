// The new-association dialogs and page, headless: a scripted user acts on
// the windows as they come up; the page's build is compared with the
// headless build of the same choices and seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/app_loop.h"
#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "core/random2.h"
#include "creation/build_sequence.h"
#include "creation/template_work.h"
#include "creation/tests/creation_fixture.h"
#include "platform/dao/tests/digest_test_support.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "records/formatting.h"
#include "platform/os/files.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/view_openers.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"
#include "ui/newassoc/create_assn_page.h"
#include "ui/newassoc/create_options.h"
#include "ui/newassoc/init_options.h"
#include "ui/widgets/home_values.h"
#include "ui/widgets/prebuilt_parks.h"
#include "ui/widgets/stadium_diagram.h"
#include "ui/newassoc/template_options.h"
#include "ui/online/online_pages.h"

namespace corvane::ui {
namespace {

namespace fs = std::filesystem;
using namespace corvane::creation;
using namespace corvane::league;
using test::post;
using test::postOn;
using test::typeAndClick;
using test::ScriptedUser;

// A scripted step opens with one of these predicates, which recognise a window by an element id
// its document holds. isNewRegion asks for two ids together. Renaming one of these ids in a dialog
// leaves the step waiting for it unmatched.
bool has(const dom::Document& doc, const char* id) { return doc.getElementById(id) != nullptr; }
bool isInitOptions(const dom::Document& d) { return has(d, "optAssn0"); }
bool isCreateOptions(const dom::Document& d) { return has(d, "cmbNumPlayers"); }
bool isRegionList(const dom::Document& d) { return has(d, "RegionList"); }
bool isNewRegion(const dom::Document& d) { return has(d, "txtName") && has(d, "txtFinances"); }
bool isMinimum(const dom::Document& d) { return has(d, "MinFPs"); }
bool isParks(const dom::Document& d) { return has(d, "cmbParks"); }
bool isTemplateOptions(const dom::Document& d) { return has(d, "txtAssociationName"); }

// Every row of every table but the file's own identity, in written order.
std::uint64_t digestOf(dao::Database& db) {
    // The digest covers table names as well as values, so a table that is missing or added changes
    // the result even when it holds no rows.
    dao::testing::Digest d;
    auto tables = db.tableNames();
    // Sorted, because the order in which the database lists its tables must not influence the
    // digest.
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables) {
        d.add(table);
        // Rows are taken in rowid order, so two files agree only if their rows also lie in the
        // same order. Equal contents written in another order give another digest.
        auto rs = db.OpenRecordset("SELECT * FROM [" + table + "] ORDER BY rowid", dao::dbOpenSnapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            for (int c = 0; c < rs->fieldCount(); ++c) {
                // The World table's guid_id is left out so that two builds of the same association
                // can compare equal. The field name is compared in lower case, the table name
                // exactly as spelled.
                if (table == "World" && corvane::lowerAscii(rs->fieldName(c)) == "guid_id") continue;
                d.add(rs->getValue(c));
            }
        }
        rs->Close();
    }
    return d.value();
}

// Fixture for the dialogs and the wizard page. Dialogs are driven by a ScriptedUser set up before
// show(); the page is loaded by showPage() and driven by click(). Questions and refusals land in
// messages_, where a test scripts the answer beforehand and reads the prompt afterwards.
class NewAssocTest : public creation::testing::CreationTest {
protected:
    void SetUp() override {
        // The base fixture goes first; the message service is put in place after it, so the tests
        // talk to messages_ whatever the base has set up.
        CreationTest::SetUp();
        corvane::ui::framework().messageService = messages_;
    }
    void TearDown() override {
        // The page is unloaded while the session and the base fixture still stand, then the main
        // document is withdrawn, and the base goes last. Tests that show only dialogs never set
        // page_, hence the check.
        if (page_) page_->unload();
        uiSession().showMain(nullptr);
        CreationTest::TearDown();
    }
    // The page as the main window shows it, with what the first dialog left.
    void showPage(NewAssociationStart start) {
        // The handler takes over the start values. A test that needs the start again keeps its own
        // copy, since the parameter is moved from here.
        page_ = std::make_shared<CCreateAssnHTMLHandler>(std::move(start));
        // Must be set before DocumentComplete: a quick start already builds inside that call, and
        // the tests look at the finished page and its file afterwards.
        page_->handOverAfterBuild = false;
        doc_ = dom::Document::loadFile(page_->GetHTMLDocument(), uiSession().newDocumentId("page"));
        // The document becomes the main one before the handler hears that it is complete, so
        // dialogs or builds started from DocumentComplete run with the page in place.
        uiSession().showMain(doc_);
        page_->DocumentComplete(doc_);
    }
    // Sends the click through the session as an inbound message, with document id and node id,
    // instead of calling the handler. The routing from message to page is therefore tested too.
    // The element must exist, as it is dereferenced here.
    void click(const dom::NodePtr& el) {
        web::InboundMessage m;
        m.event.doc = doc_->id();
        m.event.type = "click";
        m.event.node = el->nid();
        uiSession().receive(m);
    }
    void click(const char* id) { click(doc_->getElementById(id)); }
    // Finds one choice among elements that share a name by the number in an attribute, for example
    // the "Format" element whose Config is a given structure. Without a match the failure is
    // recorded and null comes back.
    dom::NodePtr option(const char* name, const char* attribute, std::int32_t value) {
        for (const auto& el : doc_->getElementsByName(name)) {
            if (el->attributeLong(attribute) == value) return el;
        }
        ADD_FAILURE() << "no " << name << " of " << value;
        return nullptr;
    }
    // The newest prompt, or an empty string when nothing has been shown. Messages pile up during a
    // test, so after a refusal only the last one is of interest.
    std::string lastMessage() const { return messages_->shown().empty() ? std::string() : messages_->shown().back().prompt; }

    // Shared with the framework, which holds the same object as its message service from SetUp on.
    std::shared_ptr<ui::CHeadlessCommon> messages_ = std::make_shared<ui::CHeadlessCommon>();
    std::shared_ptr<CCreateAssnHTMLHandler> page_;
    std::shared_ptr<dom::Document> doc_;
};

TEST_F(NewAssocTest, TheMoneyScaleFollowsTheStartYear) {
    // The years sit on both sides of the jumps: 1990 gives 91 but 1989 gives 80, and 1950 gives 2
    // but 1949 gives 1. From 2000 on the scale stays at 100 in the years tried, and 1860 comes out
    // as 0.
    const std::map<int, int> cases = {{2010, 100}, {2000, 100}, {1995, 96}, {1990, 91}, {1989, 80},
                                      {1950, 2},   {1949, 1},   {1880, 1},  {1860, 0}};
    for (const auto& [year, scale] : cases) EXPECT_EQ(frmInitAssnCreateOptions::moneyScaleForYear(year), scale) << year;
}

TEST_F(NewAssocTest, TheFirstDialogChoosesAStyleRefusesBadNumbersAndNamesTheQuickAssociation) {
    // Occupies the first quick name. The content is plain text and no database, so the name has to
    // be passed over because the file is there; the dialog is expected to offer number 2.
    std::ofstream(kvaFile("Quick Association 1")) << "taken";
    frmInitAssnCreateOptions dialog;
    // The user is set up before show(), because show() comes back only when the dialog is done and
    // the steps run meanwhile. Each step pairs a predicate with an action. A refused Continue
    // brings the same dialog round again, which is why three steps wait for isInitOptions.
    ScriptedUser user({
        {isInitOptions,
         [](const dom::Document& d) {
             // A template ships, so its style comes first; the historical database is absent.
             EXPECT_TRUE(d.getElementById("optAssn4")->checked());
             // Item 1 and not 0: the list has one entry ahead of the templates, as the folder test
             // below confirms with three entries for two templates.
             EXPECT_EQ(d.getElementById("cboAssnTemplate")->options().item(1)->text(), "Founders League");
             EXPECT_TRUE(d.getElementById("optAssn2")->disabled());
             // The format list is filled but locked until the quick start style is chosen; the
             // third step finds it enabled after optAssn1.
             EXPECT_TRUE(d.getElementById("cmbQuickFormat")->disabled());
             EXPECT_EQ(d.getElementById("cmbQuickFormat")->options().length(), 26u);
             EXPECT_EQ(d.getElementById("cmbQuickFormat")->options().item(25)->text(), "2 Leagues, 40 Teams, 4 10 Team Divisions");
             // Classic, a year typed out of range and Continue at once: refused.
             d.getElementById("optAssn0")->setChecked(true);
             // setChecked only alters the document. The dialog learns of the choice from the
             // change event, so the two go together throughout these scripts.
             post(d, "optAssn0", "change");
             // The typed year travels with the click itself and no change event precedes it, so
             // the range check has to happen on Continue and not just when the field is left.
             post(d, "cmdOK", "click", 0, {{"txtStartYear", "1850"}});
         }},
        {[](const dom::Document& d) { return isInitOptions(d); },
         [this](const dom::Document& d) {
             EXPECT_EQ(lastMessage(), kStartYearMessage);
             // Left with a year past the present: cut back, scale for that year.
             d.getElementById("txtStartYear")->setValue("1995");
             // This time the field reports its own change, which is what makes the dialog work out
             // the money scale for the year.
             post(d, "txtStartYear", "change");
             d.getElementById("optAssn1")->setChecked(true);
             post(d, "optAssn1", "change");
         }},
        {isInitOptions,
         [](const dom::Document& d) {
             // 96 is the scale for 1995, the same pair as in the money scale test above.
             EXPECT_EQ(d.getElementById("txtFinancial")->value(), "96");
             EXPECT_FALSE(d.getElementById("cmbQuickFormat")->disabled());
             EXPECT_TRUE(d.getElementById("optMultiplayer1")->disabled());
             d.getElementById("txtFinancial")->setValue("250");
             post(d, "txtFinancial", "change");
             // List positions, not enum values: position 4 must come back as the single division
             // of ten teams, and position 3 of the market sizes as the small one. An entry
             // inserted ahead of them breaks the expectations below.
             d.getElementById("cmbQuickFormat")->setSelectedIndex(4);
             d.getElementById("cboMarketSize")->setSelectedIndex(3);
             post(d, "cmdOK");
         }},
    });
    dialog.show();
    // finished() proves that each step was reached. Without it, a dialog that closed early would
    // skip the expectations inside the remaining steps unnoticed.
    EXPECT_TRUE(user.finished());
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_EQ(dialog.GameStyle(), kv_game_QuickStart);
    EXPECT_EQ(dialog.StartYear(), 1995);
    // The typed 250 gives way to 100, not to the 96 that was worked out for 1995 and stood in the
    // field before.
    EXPECT_EQ(dialog.MoneyScale(), 100) << "250 is out of range";
    EXPECT_EQ(dialog.QuickStartConfiguration(), ac_10Teams_1League_1Div_10PerDiv);
    EXPECT_EQ(dialog.QuickMarketSize(), qs_Size_Small);
    EXPECT_EQ(dialog.QuickAssociationName(), "Quick Association 2");

    frmInitAssnCreateOptions cancelled;
    ScriptedUser cancels({{isInitOptions, [](const dom::Document& d) { post(d, "cmdCancel"); }}});
    cancelled.show();
    EXPECT_TRUE(cancelled.Cancelled());
    // A cancelled dialog reports style -1, so a caller cannot mistake it for a choice.
    EXPECT_EQ(cancelled.GameStyle(), -1);
}

// The templates are listed as they lie: the one that ships in the program
// folder and one the user saved (a file this program wrote, in the log's
// journal mode) leave their folders as they were.
TEST_F(NewAssocTest, ListingTheTemplatesLeavesTheirFoldersAsFound) {
    const fs::path shipped = fs::path(core::process().programFolder) / "kva_template";
    const fs::path saved = fs::path(core::process().homeFolder) / "kva_template";
    fs::create_directories(saved);
    fs::copy_file(shipped / "Founders League.kva", saved / "Mine.kva");
    // Opened and closed once before the folder is recorded, so that whatever this leaves behind
    // belongs to the state before and is not put down to the dialog.
    dao::openDatabase((saved / "Mine.kva").string())->Close();
    // Records names and sizes. That reveals a file left beside a template and a template that grew
    // or shrank; a change of content at equal size would not show.
    auto listing = [](const fs::path& folder) {
        std::map<std::string, std::uintmax_t> files;
        for (const auto& e : fs::directory_iterator(folder)) files[e.path().filename().string()] = e.file_size();
        return files;
    };
    const auto shippedBefore = listing(shipped), savedBefore = listing(saved);
    frmInitAssnCreateOptions dialog;
    ScriptedUser user({{isInitOptions, [](const dom::Document& d) {
                            // Two templates, one from each folder, and the entry that precedes
                            // them.
                            EXPECT_EQ(d.getElementById("cboAssnTemplate")->options().length(), 3u);
                            post(d, "cmdCancel");
                        }}});
    dialog.show();
    EXPECT_TRUE(user.finished());
    EXPECT_EQ(listing(shipped), shippedBefore);
    EXPECT_EQ(listing(saved), savedBefore);
}

// A multiplayer league asks for its commissioner's password in the password
// window, which hands it back and can only be left by OK.
TEST_F(NewAssocTest, AMultiplayerLeagueAsksForTheCommissionerPasswordAtTheEnd) {
    // The password window is one of the online windows, so these are registered before the dialog
    // needs to open it.
    corvane::online::registerOnlineWindows();
    frmInitAssnCreateOptions dialog;
    ScriptedUser user({
        {isInitOptions,
         [](const dom::Document& d) {
             d.getElementById("optAssn0")->setChecked(true);
             post(d, "optAssn0", "change");
             // The style is chosen first and the multiplayer option after it; under the quick
             // start style that option is disabled, as the first dialog test shows.
             d.getElementById("optMultiplayer1")->setChecked(true);
             post(d, "optMultiplayer1", "change");
             // Continue does not end the dialog yet. The password window comes up within the same
             // show(), and its predicate looks for txtNewPass.
             post(d, "cmdOK");
         }},
        {[](const dom::Document& d) { return d.getElementById("txtNewPass") != nullptr; },
         [](const dom::Document& d) {
             EXPECT_EQ(d.getElementById("Caption")->innerText(), "Set Commissioner Password");
             EXPECT_TRUE(d.getElementById("cmdCancel")->disabled());
             post(d, "cmdOK", "click", 0, {{"txtNewPass", "Cm1"}});
         }},
    });
    dialog.show();
    EXPECT_TRUE(user.finished());
    EXPECT_FALSE(dialog.Cancelled());
    EXPECT_TRUE(dialog.Multiplayer());
    EXPECT_EQ(dialog.CommissionerPassword(), "Cm1");
    corvane::ui::resetWindows();
}

TEST_F(NewAssocTest, TheCustomizationOptionsFollowTheEraAndTheStructure) {
    // The era comes from the shared new-association values and not from a member of the dialog, so
    // the year is set before the dialog is created.
    core::newAssociation().gStartYear = 1975;
    frmCreateOptions options;
    options.Configuration = ac_MajorLeagueCompatible;
    options.LeagueName[0] = "Eastern";
    options.LeagueName[1] = "Western";
    ScriptedUser user({{isCreateOptions, [](const dom::Document& d) {
                            // The third entry is worded with the name of the second league,
                            // LeagueName[1], so the names must be set before show().
                            EXPECT_EQ(d.getElementById("cmbDH")->options().item(2)->text(), "DH For Western only.");
                            EXPECT_TRUE(d.getElementById("chkCustomSchedule")->disabled());
                            // The first entry stands for 35 players, and the dialog then reports
                            // SimMinors as false. The change event has to follow for the dialog to
                            // act on it.
                            d.getElementById("cmbNumPlayers")->setSelectedIndex(0);
                            post(d, "cmbNumPlayers", "change");
                            d.getElementById("chkReplayMode")->setChecked(true);
                            post(d, "chkReplayMode", "change");
                            d.getElementById("cmbDH")->setSelectedIndex(3);
                            post(d, "Command1");
                        }}});
    options.show();
    ASSERT_TRUE(user.finished());
    EXPECT_FALSE(options.Cancelled());
    // Nothing in the script touches the rotation or the closer: four starters and a closer are
    // what the dialog proposes for 1975.
    EXPECT_EQ(options.RotationSize(), 4);
    EXPECT_TRUE(options.Closer());
    EXPECT_EQ(options.RosterSize(), 35);
    EXPECT_FALSE(options.SimMinors());
    EXPECT_TRUE(options.ReplayMode());
    EXPECT_FALSE(options.AllowTrades()) << "replay mode unchecks the trades";
    EXPECT_EQ(options.DHConfig(), dh_Both);
    EXPECT_EQ(options.NumGames(), 162);
    EXPECT_TRUE(options.UseFictionalPlayers());
}

TEST_F(NewAssocTest, TheStadiumDiagramLabelsTheNinePointsInOrderAndRefusesAMissingPark) {
    // The text in the element shows whether a failed call touched it: after the exception for the
    // unknown park it must still read "kept".
    auto doc = dom::Document::parse("<body><div id=P>kept</div></body>");
    const auto el = doc->getElementById("P");
    // The lowest park number is looked up, so the test does not depend on how the parks are
    // numbered.
    const std::int32_t id = core::session()
                                .tablesDb->OpenRecordset("SELECT MIN(StadiumID) FROM Stadium", dao::dbOpenSnapshot)
                                ->getValue(0)
                                .toLong();
    EXPECT_THROW(renderStadiumDiagram(true, 99999, 350, 315, el, 0.55, true), std::exception);
    EXPECT_EQ(el->innerText(), "kept");
    el->setInnerHTML("");
    renderStadiumDiagram(true, id, 350, 315, el, 0.55, true);
    auto rs = core::session().tablesDb->OpenRecordset("SELECT * FROM Stadium WHERE StadiumID = ?", dao::dbOpenSnapshot,
                                                      0, {id});
    // Drawn in the order left pole, right pole, then left to right.
    std::vector<std::string> expected;
    // The expected labels come from the park's own row. LF1 and RF3 are the two poles and come
    // first, the seven points between them follow from left to right.
    for (const char* c : {"LF1", "RF3", "LF2", "LF3", "CF1", "CF2", "CF3", "RF1", "RF2"}) {
        // Distance, then height, with non-breaking spaces round the slash so that a label stays on
        // one line. A distance of 330 and a height of 10 read 330' / 10'.
        expected.push_back(rs->get(std::string(c) + "_Dist").toText() + "'\u00a0/\u00a0" +
                           rs->get(std::string(c) + "_Ht").toText() + "'");
    }
    std::vector<std::string> labels;
    for (const auto& div : doc->getElementsByTagName("div")) {
        if (div->className() == "fence-label") labels.push_back(div->innerText());
    }
    EXPECT_EQ(labels, expected);
}

// The ball-park editor's drawing: home plate at (319, 428), scale 0.78.
TEST_F(NewAssocTest, TheParkOutlineStandsWhereItsFencePointsScaleTo) {
    using Points = std::vector<std::pair<int, int>>;
    // One park to draw: nine distances from the left pole to the right, and the circle centres
    // expected for them in the same order.
    struct Case {
        const char* what;
        std::int32_t fence[kFencePoints];
        Points points;
    };
    // In the second park the left line is 325 and the right 310, yet the ends stand at x 70 and
    // 568, both 249 away from the plate's 319. The width thus follows the left line, while the
    // heights follow their own distances: y is 179 on the left and 191 on the right.
    const Case cases[] = {
        {"a symmetric park", {330, 350, 375, 390, 410, 390, 375, 350, 330},
         {{66, 175}, {129, 146}, {192, 119}, {255, 99}, {319, 76}, {382, 99}, {445, 119}, {508, 146}, {572, 175}}},
        {"a right-field line shorter than the left is drawn as wide",
         {325, 360, 380, 395, 405, 385, 370, 340, 310},
         {{70, 179}, {132, 139}, {194, 114}, {256, 94}, {319, 80}, {381, 103}, {443, 123}, {505, 155}, {568, 191}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = dom::Document::parse("<body><div id=P>kept</div></body>");
        const auto el = doc->getElementById("P");
        CRenderStadium renderer;
        renderer.init(el, 0, 0);
        // The renderer counts fence points from 1 and the array from 0, so point 1 takes fence[0]
        // and point 9 takes fence[8].
        for (int i = 1; i <= kFencePoints; ++i) {
            renderer.FenceDistance(i, c.fence[i - 1]);
            renderer.FenceHeight(i, 10);
        }
        renderer.renderPark(319, 428, 0.78, false, "black");
        // The second call is deliberate: a redraw has to replace the outline of the first while
        // leaving the element's own text alone.
        renderer.renderPark(319, 428, 0.78, false, "black");
        Points points;
        for (const auto& p : doc->getElementsByTagName("circle")) {
            points.emplace_back(p->attributeLong("cx"), p->attributeLong("cy"));
        }
        EXPECT_EQ(points, c.points);
        // Drawn again from what the element held: one outline, ten lines.
        EXPECT_EQ(doc->getElementsByTagName("svg").length(), 1u);
        // Nine fence points have eight gaps between neighbours; the two lines from the plate to
        // the poles make ten. A leftover from the first drawing would double the number.
        EXPECT_EQ(doc->getElementsByTagName("line").length(), 10u);
        // Only the first four characters are compared, because the text of the labels follows in
        // the same element.
        EXPECT_EQ(el->innerText().substr(0, 4), "kept");
        // Each label 25 pixels above its point, centred on it.
        dom::NodePtr first;
        for (const auto& div : doc->getElementsByTagName("div")) {
            // The first label in document order belongs to the left pole, which is why it is
            // compared with points[0] and fence[0].
            if (!first && div->className() == "fence-label") first = div;
        }
        ASSERT_TRUE(first);
        // For the symmetric park the left pole is at (66, 175), so its label starts at 44px from
        // the left and 150px from the top.
        EXPECT_EQ(first->style().get("left"), std::to_string(c.points[0].first - 22) + "px");
        EXPECT_EQ(first->style().get("top"), std::to_string(c.points[0].second - 25) + "px");
        EXPECT_EQ(first->innerText(), std::to_string(c.fence[0]) + "'\u00a0/\u00a010'");
    }
}

TEST_F(NewAssocTest, TheParkPickerRedrawsOnEachChoiceAndReturnsThePark) {
    frmPreBuiltParks picker;
    // Filled by the first step and compared after the dialog has closed, hence the captures by
    // reference.
    std::int32_t second = 0;
    ScriptedUser user({{isParks, [&](const dom::Document& d) {
                            const auto list = d.getElementById("cmbParks");
                            // Inside a lambda an ASSERT leaves only the lambda and not the test,
                            // so the body checks user.finished() as well.
                            ASSERT_GT(list->options().length(), 1u);
                            // A park is already drawn when the dialog opens, before any choice has
                            // been made.
                            EXPECT_EQ(d.getElementById("Preview")->getElementsByTagName("svg").length(), 1u);
                            list->setSelectedIndex(1);
                            second = list->options().item(1)->attributeLong("value");
                            post(d, "cmbParks", "change");
                        }},
                       {isParks, [&](const dom::Document& d) {
                            const auto preview = d.getElementById("Preview");
                            EXPECT_EQ(preview->getElementsByTagName("svg").length(), 1u) << "nothing of the first park stays";
                            const auto marks = preview->children();
                            // The first two children of the preview both carry the park's name.
                            // After the change they must name the newly chosen park.
                            ASSERT_GE(marks.length(), 2u);
                            EXPECT_EQ(marks.item(0)->innerText(), d.getElementById("cmbParks")->options().item(1)->text());
                            EXPECT_EQ(marks.item(1)->innerText(), marks.item(0)->innerText());
                            post(d, "cmdOK");
                        }}});
    picker.show();
    ASSERT_TRUE(user.finished());
    EXPECT_EQ(picker.SelectedStadiumID(), second);

    frmPreBuiltParks cancelled;
    ScriptedUser cancels({{isParks, [](const dom::Document& d) { post(d, "cmdCancel"); }}});
    cancelled.show();
    // Cancelling leaves 0, which therefore means that no park was picked.
    EXPECT_EQ(cancelled.SelectedStadiumID(), 0);
}

TEST_F(NewAssocTest, TheStepsFollowTheFinanceChoices) {
    // The status line counts the steps the user walks, whatever was skipped.
    const auto heading = [this] {
        // Keeps the text up to and including the first full stop. Without one, find() gives npos,
        // adding 1 wraps to 0, and the result is an empty string, which fails the comparison.
        const std::string text = doc_->getElementById("statusMsg")->innerText();
        return text.substr(0, text.find('.') + 1);
    };
    // Equal finances: the amount is asked for, and needed.
    NewAssociationStart start;
    showPage(start);
    EXPECT_EQ(heading(), "Step 1 - Finances.");
    click(option("playModes", "Mode", fpMode_Equal));
    click("WizNext");
    EXPECT_EQ(page_->step(), 2);
    EXPECT_EQ(doc_->getElementById("Step2")->style().get("display"), "block");
    EXPECT_EQ(heading(), "Step 2 - Equal finances.");
    // No amount has been chosen yet, so Next is refused and the page stays on step 2.
    click("WizNext");
    EXPECT_EQ(page_->step(), 2);
    EXPECT_EQ(lastMessage(), kEqualAmountMessage);
    const auto levels = doc_->getElementsByName("FPLevels");
    EXPECT_NE(levels.item(0)->innerText().find(" per team. (Financially challenged!)"), std::string::npos);
    EXPECT_NE(levels.item(levels.length() - 1)->innerText().find("(No financial concerns!)"), std::string::npos);
    click(levels.item(2));
    click("WizNext");
    EXPECT_EQ(page_->step(), 3);
    EXPECT_EQ(heading(), "Step 3 - League structure.");
    // Going back passes through step 2 again, since equal finances are still the chosen mode.
    click("WizBack");
    EXPECT_EQ(page_->step(), 2);
    click("WizBack");
    EXPECT_EQ(page_->step(), 1);

    // Realistic finances skip the amount, and its number.
    click(option("playModes", "Mode", fpMode_Realistic));
    click("WizNext");
    // step() numbers the panels while the heading numbers the steps walked: panel 3 is reached
    // second here, so the heading says "Step 2".
    EXPECT_EQ(page_->step(), 3);
    EXPECT_EQ(heading(), "Step 2 - League structure.");
    click("WizNext");
    EXPECT_EQ(heading(), "Step 3 - Names and regions.");
    // The first page is unloaded by hand, because showPage() replaces page_ and TearDown sees only
    // the last one.
    page_->unload();

    // Without finances the wizard starts at the structure, as step 1.
    NewAssociationStart noFinances;
    noFinances.choices.useFinances = false;
    showPage(noFinances);
    EXPECT_EQ(page_->step(), 3);
    EXPECT_EQ(doc_->getElementById("Step1")->style().get("display"), "none");
    EXPECT_EQ(heading(), "Step 1 - League structure.");
    click("WizNext");
    EXPECT_EQ(heading(), "Step 2 - Names and regions.");
    // Gives each team a region. Step 4 cannot be left while regions are missing, as the wizard
    // test below shows.
    click("randomTeams");
    click("WizNext");
    // Panels 1 and 2 were never shown, so panel 5 is the third step.
    EXPECT_EQ(page_->step(), 5);
    EXPECT_EQ(heading(), "Step 3 - Owners.");
}

// The structure step offers the structures the quick start offers, each
// named, and a click marks the one chosen by the detail cell before it.
TEST_F(NewAssocTest, TheStructureStepOffersEveryStructureByName) {
    NewAssociationStart start;
    // Without finances the page opens directly on the structure step.
    start.choices.useFinances = false;
    showPage(start);
    const auto options = doc_->getElementsByName("Format");
    ASSERT_EQ(options.length(), 26u);
    std::vector<std::int32_t> configs;
    for (const auto& o : options) {
        EXPECT_FALSE(o->innerText().empty()) << "structure " << o->attributeLong("Config") << " has no name";
        configs.push_back(o->attributeLong("Config"));
    }
    std::sort(configs.begin(), configs.end());
    // In sorted order two equal numbers would lie side by side, so finding no such pair proves
    // that no structure is offered twice.
    EXPECT_EQ(std::adjacent_find(configs.begin(), configs.end()), configs.end());
    // Two choices one after the other: the second click must also remove the mark left by the
    // first.
    for (const std::int32_t config : {ac_4Teams_1League_1Div, ac_MajorLeagueCompatible}) {
        click(option("Format", "Config", config));
        const auto cells = doc_->getElementById("ConfigTable")->cells();
        ASSERT_EQ(cells.length(), 2 * options.length()) << doc_->getElementById("ConfigTable")->outerHTML().substr(0, 600);
        for (std::size_t k = 0; k < options.length(); ++k) {
            const bool chosen = options.item(k)->attributeLong("Config") == config;
            // Each option takes two cells, the mark at 2k and the option itself at 2k + 1. Option
            // 3, for instance, has its mark in cell 6 and its text in cell 7. Only the chosen
            // option's mark has an empty display value.
            EXPECT_EQ(cells.item(2 * k)->firstChild()->style().get("display"), chosen ? "" : "none") << k;
            EXPECT_EQ(cells.item(2 * k + 1)->firstChild(), options.item(k)) << k;
        }
    }
}

// Classic through the wizard; the file equals the headless build of the
// same choices and seed.
TEST_F(NewAssocTest, TheWizardBuildsWhatTheHeadlessBuildBuilds) {
    NewAssociationStart start;
    start.choices.gameStyle = kv_game_Classic;
    showPage(start);
    EXPECT_EQ(page_->step(), 1);
    // Realistic finances skip the equal amount.
    click(option("playModes", "Mode", fpMode_Realistic));
    click("WizNext");
    EXPECT_EQ(page_->step(), 3);
    click(option("Format", "Config", ac_8Teams_1League_2Div_4PerDiv));
    click("WizNext");
    ASSERT_EQ(page_->step(), 4);
    // Several elements share this id, so the plural lookup is needed. Link n belongs to division n
    // / 4 and place n % 4, as the checks on teams[0][1][3] and teams[0][1][2] rely on.
    const auto links = doc_->getElementsById("TeamRegion");
    ASSERT_EQ(links.length(), 8u);
    EXPECT_EQ(links.item(0)->innerText(), kRegionLinkText);
    // No region chosen yet: refused.
    click("WizNext");
    EXPECT_EQ(page_->step(), 4);
    EXPECT_EQ(lastMessage(), kTeamsMessage);
    EXPECT_EQ(doc_->getElementById("WizNext")->src(), "images/next3.svg");

    // The random teams above a minimum, then one region by hand.
    // The least finances in money: the template's points times the multiplier.
    std::string firstChoice;
    std::int32_t listed = 0;
    std::string listedMoney;
    // One script serves two clicks: the minimum window answers randomTeams and the region list
    // answers the click on link 7. That is why finished() is asked only after the second.
    ScriptedUser user({{isMinimum, [&firstChoice](const dom::Document& d) {
                            firstChoice = d.getElementById("MinFPs")->innerText();
                            post(d, "MinFPs");
                        }},
                       {isRegionList, [&listed, &listedMoney](const dom::Document& d) {
                            // The third region of the list.
                            int seen = 0;
                            for (const auto& span : d.getElementById("RegionList")->getElementsByTagName("SPAN")) {
                                // Spans that are no region links are skipped before seen is
                                // counted, so the third link is taken and not the third span. With
                                // fewer than three links nothing is clicked and listed stays 0.
                                if (span->attributeLong("RegionLink") != 1 || ++seen < 3) continue;
                                listed = span->attributeLong("RegionID");
                                listedMoney = span->attribute("NumFPoints");
                                postOn(d, span);
                                return;
                            }
                        }}});
    click("randomTeams");
    // The amount goes through the same rounding and money format as the page's text, so the
    // comparison holds for whatever multiplier is set.
    EXPECT_EQ(firstChoice, "At Least " + records::formatMoney(corvane::Variant(
                                             corvane::roundHalfEven(350000 * core::settings().pointsMultiplier))));
    EXPECT_NE(links.item(0)->attributeLong("SelectedRegionID"), 0);
    click(links.item(7));
    ASSERT_TRUE(user.finished());
    EXPECT_NE(listed, 0);
    EXPECT_EQ(links.item(7)->attributeLong("SelectedRegionID"), listed);
    // Link 7 is division 7 / 4 = 1, place 7 % 4 = 3.
    EXPECT_EQ(page_->choices().teams[0][1][3].regionID, listed);
    // Its money as the page counts it, before the association has a roster size.
    EXPECT_NE(listedMoney, "0");
    EXPECT_NE(links.item(7)->title().find("Available Finances"), std::string::npos);
    // And a region of a club's own, named in the chooser's new-region dialog.
    std::string offered;
    // Again set up before the click, because the region list and the new-region dialog opened from
    // it both run inside that click.
    ScriptedUser ownRegion({{isRegionList, [](const dom::Document& d) { post(d, "NewRegion"); }},
                        {isNewRegion, [&offered](const dom::Document& d) {
                             offered = d.getElementById("txtFinances")->value();
                             typeAndClick(d, "txtName", "Harbor Point", "cmdOK");
                         }}});
    click(links.item(6));
    ASSERT_TRUE(ownRegion.finished());
    EXPECT_EQ(links.item(6)->innerText(), "Harbor Point");
    EXPECT_EQ(links.item(6)->attributeLong("SelectedRegionID"), creation::CLeagueGenerator::kCustomRegion);
    // A reference into the page's own choices, so it also shows what later steps change there. The
    // headless choices further down take their copy from it.
    const auto& own = page_->choices().teams[0][1][2];
    EXPECT_EQ(own.regionID, creation::CLeagueGenerator::kCustomRegion);
    EXPECT_EQ(own.regionDesc, "Harbor Point");
    // The script types only a name; the climate and the finances are the values the dialog came up
    // with.
    EXPECT_EQ(own.climateID, 2);
    EXPECT_EQ(std::to_string(own.franchisePoints), offered);

    // One team renamed, with markup; a name that cannot be a file.
    auto* behaviors = page_->pageBehaviors();
    dom::NodePtr team = doc_->getElementsById("TeamName").item(2);
    std::string typed = "<b>Sox</b> & \"Co\"";
    team->setInnerText(typed);
    // Stands in for the end of an edit in place: the text is put into the element first, then the
    // handler is told. The name carries markup and quotes to follow it through the page and into
    // the file.
    behaviors->EditComplete(team, typed);
    dom::NodePtr name = doc_->getElementById("AssnName");
    std::string bad = "a/b";
    name->setInnerText(bad);
    behaviors->EditComplete(name, bad);
    EXPECT_EQ(lastMessage(), kInvalidNameMessage);
    // The refused name is not left standing; the element goes back to the default name.
    EXPECT_EQ(name->innerText(), kDefaultAssnName);
    std::string good = "Page Built";
    name->setInnerText(good);
    behaviors->EditComplete(name, good);

    // A name that exists asks first; No keeps step 4.
    std::ofstream(kvaFile("Page Built")) << "an older association";
    // The answer is scripted before the click because the question is asked while the click is
    // being handled.
    messages_->scriptAnswer(core::kConfirmNo);
    click("WizNext");
    EXPECT_EQ(page_->step(), 4);
    messages_->scriptAnswer(core::kConfirmYes);
    click("WizNext");
    ASSERT_EQ(page_->step(), 5);
    const auto owners = doc_->getElementsById("Owner");
    ASSERT_EQ(owners.length(), 8u);
    // On the owners' step the typed tags must appear as escaped text and not as elements.
    EXPECT_NE(doc_->getElementById("Teams1Buy")->innerHTML().find("&lt;b&gt;Sox&lt;/b&gt; &amp; \"Co\""), std::string::npos);
    click(owners.item(1));
    click(owners.item(4));
    // Making team 4 human turned team 1 back into a computer team.
    EXPECT_EQ(owners.item(1)->innerText(), "CPU") << "one human team outside multiplayer";
    EXPECT_EQ(owners.item(4)->innerText(), "HUM");

    // What the headless build is given: what the page showed.
    NewAssociationChoices c;
    c.name = "Page Built";
    c.replaceExisting = true;
    c.configuration = ac_8Teams_1League_2Div_4PerDiv;
    // The league and division names were not edited on the page, so these must equal its defaults;
    // a different default would show as a different digest.
    c.leagueNames[0] = "League 1";
    c.divisionNames[0][0] = "Div1";
    c.divisionNames[0][1] = "Div2";
    const auto names = doc_->getElementsById("TeamName");
    for (int n = 0; n < 8; ++n) {
        // The same arithmetic as for the links: n = 6 lands in teams[0][1][2].
        auto& slot = c.teams[0][n / 4][n % 4];
        slot.nickname = names.item(static_cast<std::size_t>(n))->innerText();
        slot.regionID = links.item(static_cast<std::size_t>(n))->attributeLong("SelectedRegionID");
        slot.humanOwned = n == 4;
    }
    // A custom region's number says nothing about its name, climate or finances, so the whole slot
    // is taken from the page. The nickname is set again afterwards because the copy overwrites it.
    c.teams[0][1][2] = own;
    c.teams[0][1][2].nickname = names.item(6)->innerText();

    // Seeded right before the build, since the random teams have already drawn numbers. Whatever
    // draws from the source between here and the build has to do so equally in the headless run.
    core::randomSource().seed(777);
    // The last Next first brings up the customization options. They are accepted as they stand, so
    // the headless choices can leave those values at their defaults.
    ScriptedUser builds({{isCreateOptions, [](const dom::Document& d) { post(d, "Command1"); }}});
    click("WizNext");
    ASSERT_TRUE(builds.finished());
    ASSERT_TRUE(fs::exists(page_->builtFile())) << page_->failure();
    EXPECT_NE(doc_->getElementById("CreateDetail")->innerHTML(), "");
    EXPECT_EQ(doc_->getElementById("CreateAssnOutput")->style().get("display"), "block");
    // Team 3 is the renamed one, index 2 on the page. The file keeps the name as typed, without
    // escapes.
    EXPECT_EQ(scalar("SELECT NickName FROM Team WHERE TeamID = 3").toText(), typed);
    const std::uint64_t byPage = digestOf(db());

    // The page's digest is taken before this. The association is then closed because the headless
    // build writes to the same name, which replaceExisting allows.
    core::closeAssociation();
    // The same seed again: only then can the two builds be compared row by row.
    core::randomSource().seed(777);
    buildAssociation(c);
    EXPECT_EQ(digestOf(db()), byPage);
}

TEST_F(NewAssocTest, AFailedBuildSaysWhatFailedAndLeavesNoFile) {
    NewAssociationStart start;
    start.choices.gameStyle = kv_game_QuickStart;
    start.choices.configuration = ac_4Teams_1League_1Div;
    start.choices.name = "Quick Association 1";
    start.quickStart = true;
    start.unattended = true;
    // The association folder cannot be written.
    fs::remove_all(home() / "kva");
    std::ofstream(home() / "kva") << "not a folder";
    ScriptedUser user({{isCreateOptions, [](const dom::Document& d) { post(d, "Command1"); }}});
    // The build runs inside this call. Its failure has to come back as a message and an empty
    // builtFile(), not as an exception.
    showPage(start);
    ASSERT_TRUE(user.finished());
    EXPECT_TRUE(page_->builtFile().empty());
    EXPECT_NE(lastMessage().find("The association could not be built: "), std::string::npos) << lastMessage();
    fs::remove(home() / "kva");
}

TEST_F(NewAssocTest, QuickStartBuildsAtOnceWithItsStatusLines) {
    NewAssociationStart start;
    start.choices.gameStyle = kv_game_QuickStart;
    start.choices.configuration = ac_4Teams_1League_1Div;
    start.choices.name = "Quick Association 1";
    start.choices.quickMarketSize = qs_Size_Small;
    start.quickStart = true;
    start.unattended = true;
    ScriptedUser user({{isCreateOptions, [](const dom::Document& d) { post(d, "Command1"); }}});
    // Nothing is clicked on the page: showing it starts the build, and the one window on the way
    // is the customization options.
    showPage(start);
    ASSERT_TRUE(user.finished());
    ASSERT_EQ(page_->builtFile(), kvaFile("Quick Association 1").string()) << page_->failure();
    // All five wizard panels stay hidden, as a quick start has no steps to walk.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(doc_->getElementById("Step" + std::to_string(i))->style().get("display"), "none");
    EXPECT_NE(doc_->getElementById("CreateDetail")->innerHTML().find("Rating Players<BR>"), std::string::npos)
        << doc_->getElementById("CreateDetail")->innerHTML();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Team"), 4);
    EXPECT_EQ(scalar("SELECT WorldName FROM World").toText(), "Quick Association 1");
    // It plays on by itself until the home page hands the user team 1.
    EXPECT_TRUE(homeValues().quickStartPending);
    EXPECT_TRUE(core::simulation().unattendedAutoPlay);
    EXPECT_FALSE(core::simulation().autoPlayFromSwitch);
    // These flags live outside the page, so the test clears them itself instead of leaving them
    // set for what runs next.
    homeValues().quickStartPending = false;
    core::simulation().unattendedAutoPlay = false;
}

// A template of four teams before its initial draft, as the work copy the
// first dialog makes of it.
class TemplateOptionsTest : public NewAssocTest {
protected:
    // Builds a small association, marks it as a template through its MiscData and copies it to the
    // work file. The built "League" stays in the folder, which also makes that name a taken one
    // for the tests.
    void makeWorkCopy(bool forceExisting) {
        NewAssociationChoices c;
        c.name = "League";
        c.configuration = ac_4Teams_1League_1Div;
        c.seed = 5;
        buildAssociation(c);
        {
            // The block ends the transaction before the association is closed, and the file is
            // copied only after that, so the copy holds the committed marks.
            dao::Transaction t(db());
            creation::writeMiscData(db(), "mdTemplateDatabase", 1);
            creation::writeMiscData(db(), "mdTemplateDatabaseDescription", 0, "Four <clubs>");
            creation::writeMiscData(db(), "mdNeedPlayers", 1);
            // Written only on request; without the key the dialog leaves the new-pool option open.
            if (forceExisting) creation::writeMiscData(db(), "mbForceUseExisting", 1);
            t.commit();
        }
        core::closeAssociation();
        corvane::os::copyFile(kvaFile("League"), templateWorkFile());
        // With League and League_1 both taken, the next name to offer is League_2.
        std::ofstream(kvaFile("League_1")) << "taken";
    }
    // Rows of the new association, opened on its own.
    std::int32_t countIn(const std::string& file, const std::string& sql) {
        dao::OpenOptions o;
        o.connect = dao::sharedConnect();
        auto made = dao::openDatabase(file, o);
        const std::int32_t n = dao::testing::scalar(*made, sql).toLongOrZero();
        made->Close();
        return n;
    }
};

TEST_F(TemplateOptionsTest, ANewPoolEmptiesThePlayersAndTheNameMustBeNewAndAFile) {
    makeWorkCopy(false);
    frmUseTemplateOptions dialog;
    ScriptedUser user({
        {isTemplateOptions,
         [this](const dom::Document& d) {
             EXPECT_EQ(d.getElementById("txtAssociationName")->value(), "League_2");
             // Read as text, the description must come out with its angle brackets: had it gone in
             // as markup, <clubs> would have become an element.
             EXPECT_EQ(d.getElementById("lblAdditionalInfo")->innerText(), "Four <clubs>");
             // Four teams and one entry for having none.
             EXPECT_EQ(d.getElementById("cboTeams")->options().length(), 5u);
             EXPECT_FALSE(d.getElementById("optPool0")->disabled());
             // No team: asked, and No leaves the dialog open.
             messages_->scriptAnswer(core::kConfirmNo);
             post(d, "cmdContinue");
         }},
        {isTemplateOptions,
         [this](const dom::Document& d) {
             EXPECT_EQ(lastMessage(), kAllComputerTeams);
             // Position 2 is a team, so the question about computer teams does not stop the
             // following attempts; exactly one team is human in the finished file.
             d.getElementById("cboTeams")->setSelectedIndex(2);
             post(d, "cmdContinue", "click", 0, {{"txtAssociationName", "League"}});
         }},
        {isTemplateOptions,
         [this](const dom::Document& d) {
             EXPECT_EQ(lastMessage(), "There is already an association named <b>League</b>.  Please enter a unique "
                                      "name for this association.");
             // This name would lead out of the association folder, so it is turned down by the
             // rule for names and not by the check for an existing file.
             post(d, "cmdContinue", "click", 0, {{"txtAssociationName", "../League"}});
         }},
        {isTemplateOptions,
         [this](const dom::Document& d) {
             EXPECT_EQ(lastMessage(), kTemplateNameRule);
             d.getElementById("optPool0")->setChecked(true);
             post(d, "optPool0", "change");
             post(d, "cmdContinue", "click", 0, {{"txtAssociationName", "Started Here"}});
         }},
    });
    dialog.show();
    ASSERT_TRUE(user.finished());
    EXPECT_FALSE(dialog.Cancelled());
    const std::string made = kvaFile("Started Here").string();
    ASSERT_EQ(dialog.NewAssociationFile(), made);
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM Player"), 0);
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM SplitControlStats"), 0);
    EXPECT_GT(countIn(made, "SELECT COUNT(*) FROM Stadium"), 0) << "the parks stay";
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM MiscData WHERE UniqueKey = 'mdNeedPlayers' AND DataValueLong = 1"), 1);
    // Together with the line above: one row has the value 1 and there is only one row, so the key
    // was not written a second time.
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM MiscData WHERE UniqueKey = 'mdNeedPlayers'"), 1);
    EXPECT_EQ(countIn(made, "SELECT State FROM World"), 1);
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM World WHERE WorldName = 'Started Here'"), 1);
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM Team WHERE HumanOwned"), 1);
    EXPECT_EQ(countIn(kvaFile("League").string(), "SELECT COUNT(*) FROM World WHERE WorldName = 'League'"), 1)
        << "the association the name was refused for is untouched";
}

TEST_F(TemplateOptionsTest, ForcedRostersKeepThePoolOfATemplateBeforeItsDraft) {
    makeWorkCopy(true);
    // Counted in the work file before the dialog runs, as the number the new association has to
    // keep.
    const std::int32_t players = countIn(templateWorkFile(), "SELECT COUNT(*) FROM Player");
    frmUseTemplateOptions dialog;
    ScriptedUser user({{isTemplateOptions, [this](const dom::Document& d) {
                            EXPECT_TRUE(d.getElementById("optPool0")->disabled());
                            EXPECT_TRUE(d.getElementById("optPool1")->checked());
                            // No team is picked, so the question about computer teams comes up;
                            // Yes lets the dialog go on, and no team ends up human.
                            messages_->scriptAnswer(core::kConfirmYes);
                            post(d, "cmdContinue");
                        }}});
    dialog.show();
    ASSERT_TRUE(user.finished());
    const std::string made = dialog.NewAssociationFile();
    ASSERT_EQ(made, kvaFile("League_2").string());
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM Player"), players);
    // Without this the comparison above would also hold for two empty pools.
    EXPECT_GT(players, 0);
    EXPECT_EQ(countIn(made, "SELECT State FROM World"), 1) << "no rosters yet: the draft comes first";
    // The template said 1. Keeping its players turns the value to 0, whereas a new pool leaves it
    // at 1 in the test before.
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM MiscData WHERE UniqueKey = 'mdNeedPlayers' AND DataValueLong = 0"), 1);
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM MiscData WHERE UniqueKey = 'mdNeedPlayers'"), 1);
    EXPECT_EQ(countIn(made, "SELECT COUNT(*) FROM Team WHERE HumanOwned"), 0);

    frmUseTemplateOptions cancelled;
    ScriptedUser cancels({{isTemplateOptions, [](const dom::Document& d) { post(d, "cmdCancel"); }}});
    cancelled.show();
    EXPECT_TRUE(cancelled.Cancelled());
    // A cancelled dialog names no file, so a caller has nothing to open.
    EXPECT_TRUE(cancelled.NewAssociationFile().empty());
}

}  // namespace
}  // namespace corvane::ui
