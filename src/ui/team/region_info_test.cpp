// "Edit Region Information" driven headless on a sandbox association: the
// refusals, a region edited in place for a club alone in it and a region of
// its own for a club that shares one, the affiliates, and Cancel.
#include <gtest/gtest.h>

#include <string>

#include "core/app_context.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/message_service.h"
#include "creation/build_sequence.h"
#include "creation/tests/creation_fixture.h"
#include "ui/team/region_info.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/tests/ui_test_support.h"

namespace {

using corvane::ui::frmChangeCity;

class RegionInfoTest : public corvane::creation::testing::CreationTest {
protected:
    void SetUp() override {
        CreationTest::SetUp();
        common_ = std::make_shared<corvane::ui::CHeadlessCommon>();
        corvane::ui::framework().messageService = common_;
        buildSandbox(corvane::league::ac_16Teams_2Leagues_2Div_4PerDiv, "Region Info Test");
        db().Execute("UPDATE World SET SimMinors = -1");
        corvane::core::worldInfo().loadAssociationSettings(nullptr, false, 0);
    }
    void open(frmChangeCity& d, std::int32_t team) {
        d.setTeamID(team);
        d.setNickname(scalar("SELECT NickName FROM Team WHERE TeamID = ?", {team}).toText());
        d.setCityName(scalar("SELECT TeamName FROM Team WHERE TeamID = ?", {team}).toText());
        d.prepare();
    }
    void type(frmChangeCity& d, const char* id, const std::string& text) { d.document()->getElementById(id)->setValue(text); }
    std::shared_ptr<corvane::ui::CHeadlessCommon> common_;
};

TEST_F(RegionInfoTest, RefusesEmptyNamesAndWritesTheRegionWhereItBelongs) {
    const std::int32_t alone = scalar("SELECT RegionID FROM Team WHERE TeamID = 1").toLong();
    const std::int32_t regions = count("SELECT COUNT(*) FROM Regions");
    {
        frmChangeCity d;
        open(d, 1);
        struct Case {
            const char* box;
            const char* message;
        };
        for (const Case c : {Case{"txtCity", "Invalid City Name"}, Case{"txtNickName", "Invalid Nickname"},
                             Case{"txtRegion", "Invalid Region Name"}}) {
            const std::string kept = d.document()->getElementById(c.box)->value();
            type(d, c.box, "  ");
            EXPECT_FALSE(d.ok());
            EXPECT_EQ(common_->shown().back().prompt, c.message);
            type(d, c.box, kept);
        }
        type(d, "txtRegion", "Harbor Bay");
        type(d, "txtMinors_0", "Harbor Tides");
        EXPECT_TRUE(d.ok());
        EXPECT_FALSE(d.CityName().empty());
    }
    // Alone in its region: the region's row itself.
    EXPECT_EQ(scalar("SELECT RegionDesc FROM Regions WHERE RegionsID = ?", {alone}).toText(), "Harbor Bay");
    EXPECT_EQ(scalar("SELECT RegionID FROM Team WHERE TeamID = 1").toLong(), alone);
    EXPECT_EQ(scalar("SELECT TripleA FROM Team WHERE TeamID = 1").toText(), "Harbor Tides");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Regions"), regions);

    // Shared: a row of its own; the other club keeps the old one.
    db().Execute("UPDATE Team SET RegionID = ? WHERE TeamID = 2", {alone});
    {
        frmChangeCity d;
        open(d, 2);
        type(d, "txtRegion", "Prairie Flats");
        EXPECT_TRUE(d.ok());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Regions"), regions + 1);
    EXPECT_NE(scalar("SELECT RegionID FROM Team WHERE TeamID = 2").toLong(), alone);
    EXPECT_EQ(scalar("SELECT RegionID FROM Team WHERE TeamID = 1").toLong(), alone);
    EXPECT_EQ(scalar("SELECT RegionDesc FROM Regions WHERE RegionsID = ?", {alone}).toText(), "Harbor Bay");

    // Cancel writes nothing and hands back no names; OK unchanged adds no row.
    {
        frmChangeCity d;
        open(d, 3);
        type(d, "txtRegion", "Nowhere");
        d.cancel();
        EXPECT_TRUE(d.CityName().empty());
        EXPECT_TRUE(d.Nickname().empty());
    }
    // Escape is the Cancel button: closing after it checks and writes nothing.
    {
        frmChangeCity d;
        open(d, 3);
        type(d, "txtRegion", "Nowhere");
        auto& session = corvane::ui::uiSession();
        // Shown, so that its events reach it.
        session.openWindow(d.document(), corvane::ui::WindowPlace{0, 0, 460, 480, {}, true});
        session.receive(corvane::ui::test::eventFor(*d.document(), "txtRegion", "keyup", 27));
        // What the window asks as it closes.
        EXPECT_TRUE(d.OKToUnload());
        session.closeWindow(*d.document());
        EXPECT_TRUE(d.CityName().empty());
    }
    {
        frmChangeCity d;
        open(d, 4);
        EXPECT_TRUE(d.ok());
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Regions WHERE RegionDesc = 'Nowhere'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Regions"), regions + 1);
}

}  // namespace
