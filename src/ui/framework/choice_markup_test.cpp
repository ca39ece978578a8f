/*
 * Compares the markup of both select lists with exact text on the test association, then checks
 * the teams list when there is no association. Exact comparison means that spaces, attribute order
 * and the mixed case of the closing tags are part of what is pinned. The tests change the session
 * and the database first and call the builders afterwards, as the star and the years depend on
 * them.
 */
#include "ui/framework/choice_markup.h"

#include <gtest/gtest.h>

#include <string>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "records/tests/records_fixture.h"

namespace {

using namespace corvane;

class ChoiceMarkupTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        core::createAssocCache();
    }
};

using ui::buildSeasonSelect;
using ui::buildTeamsComboHTML;

}  // namespace

TEST_F(ChoiceMarkupTest, TeamsComboInNameOrderWithTheUsersTeamStarredAndNamesEscaped) {
    // SQL reads the doubled quote as one, so a single apostrophe is stored and comes out as a
    // numeric entity.
    exec("UPDATE Team SET TeamName = 'Drakes <B>&''s' WHERE TeamID = 4");
    corvane::core::session().humanTeamID = 2;
    const std::string options =
        "<option selected>( Click to Select a team )"
        "<option value='1'>Anglers</OPTION>\r"
        "<option value='2'>Bears*</OPTION>\r"
        "<option value='3'>Comets</OPTION>\r"
        "<option value='4'>Drakes &lt;B&gt;&amp;&#39;s</OPTION>\r"
        "<option value='5'>Eagles</OPTION>\r"
        "<option value='6'>Foxes</OPTION>\r"
        "<option value='7'>Gulls</OPTION>\r"
        "</SELECT>";
    // The two spaces before the id are expected: one ends the style part, one begins the id part.
    EXPECT_EQ(buildTeamsComboHTML(false, false),
              "<select style='background-color:rgb(170,184,161);width:190px;font-size:10pt'  id=teamsCombo name=teams>" +
                  options);
    EXPECT_EQ(buildTeamsComboHTML(true, true),
              "<SPAN style='font-size:9pt'>Teams:</SPAN><BR><select "
              "style='scrollbar-base-color:rgb(88,89,168);background-color:rgb(170,184,161);width:190px' "
              "id=teamsComboAddin name=teams>" +
                  options);

    // Each condition is undone before the next is set, so a missing star has one cause. The fixed
    // text holds no star of its own, which lets the whole string be searched.
    corvane::core::simulation().unattendedAutoPlay = true;
    EXPECT_EQ(buildTeamsComboHTML(false, true).find('*'), std::string::npos) << "no star during unattended play";
    corvane::core::simulation().unattendedAutoPlay = false;
    corvane::core::session().commissionerMode = true;
    EXPECT_EQ(buildTeamsComboHTML(false, true).find('*'), std::string::npos) << "no star for the commissioner";
    corvane::core::session().commissionerMode = false;
    corvane::core::session().humanTeamID = 0;
    EXPECT_EQ(buildTeamsComboHTML(true, false).find('*'), std::string::npos) << "no human team";
}

TEST_F(ChoiceMarkupTest, SeasonSelect) {
    const std::string year = std::to_string(kYear);
    // No past results yet and no current season asked for: nothing to offer.
    EXPECT_EQ(buildSeasonSelect(true, false, "sel"), "");
    EXPECT_EQ(buildSeasonSelect(false, true, "sel"),
              "<select ID=sel style='width:250px;'><option YearNumber=" + year +
                  " selected>Current Season</option><option YearNumber=0>All Past Seasons</option>"
                  "<option YearNumber=-1>Career Totals</option></SELECT>");
    // One row per year is enough to make a past season; the newer one comes first.
    exec("INSERT INTO SeasonResults (TeamID, YearNumber) VALUES (1, 2003), (1, 2004)");
    EXPECT_EQ(buildSeasonSelect(true, false, "a"),
              "<select ID=a style='width:250px;'><option value=2004 YearNumber=2004>2004 Season</option>"
              "<option value=2003 YearNumber=2003>2003 Season</option></SELECT>");
}

TEST_F(ChoiceMarkupTest, NoTeamsComboWithoutAnAssociation) {
    // With the association closed, even the caption asked for is left out.
    core::closePersistentRecordsets();
    core::session().assocDb->Close();
    EXPECT_EQ(buildTeamsComboHTML(true, false), "");
}
