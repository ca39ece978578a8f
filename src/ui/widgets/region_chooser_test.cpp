// The region chooser's list on the reference regions: its order, its
// threshold and columns with and without finances, and what a row's click
// reports.
#include <gtest/gtest.h>

#include <string>

#include "core/app_context.h"
#include "creation/build_sequence.h"
#include "creation/tests/creation_fixture.h"
#include "platform/base/text.h"
#include "platform/dom/document.h"
#include "ui/widgets/region_chooser.h"

namespace {

using corvane::ui::CSelectRegionView;

// On an open association, whose organisation size scales the finances.
class RegionChooserTest : public corvane::creation::testing::CreationTest {
protected:
    // The base fixture is set up first, because the sandbox association is built on top of it.
    void SetUp() override {
        CreationTest::SetUp();
        buildSandbox(corvane::league::ac_16Teams_2Leagues_2Div_4PerDiv, "Regions Test");
    }
};

TEST_F(RegionChooserTest, ListsByNameWithoutFinancesAndByPointsWithThem) {
    struct Case {
        bool finances;
        bool equal;
        bool financeColumn;
    };
    // The first two cases list by name without a finance column, once because finances are off and
    // once because they are equal. The third lists by descending points from the threshold down.
    for (const Case c : {Case{false, true, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.finances) + std::to_string(c.equal));
        CSelectRegionView view;
        view.financesInUse = c.finances;
        // The 900000 matters just where equal is true; the other case takes each region's own
        // points.
        view.setArguments(c.equal, 900000, false);
        const std::string html = view.buildRegionList();
        EXPECT_EQ(html.find("Available Finances") != std::string::npos, c.financeColumn);
        EXPECT_NE(html.find("rgb(239,239,231)"), std::string::npos);
        // Parsing the list as a page lets the test read the row attributes through the DOM, the
        // same way onClick does.
        auto doc = corvane::dom::Document::parse("<html><body><div id=RegionList>" + html + "</div></body></html>");
        auto links = doc->getElementsByTagName("SPAN");
        int rows = 0;
        // Starting values that the first row passes: no region has this many points, and an empty
        // name sorts before the others.
        double lastPoints = 1e18;
        std::string lastName;
        for (std::size_t i = 0; i < links.length(); ++i) {
            auto link = links.item(i);
            if (link->attributeLong("RegionLink") != 1) continue;
            ++rows;
            if (c.financeColumn) {
                std::string digits;
                // NumFPoints holds grouped text such as "1,200,000", so the separators are dropped
                // before it is compared as a number.
                for (char ch : link->attribute("NumFPoints"))
                    if (ch >= '0' && ch <= '9') digits += ch;
                const double points = std::stod(digits);
                EXPECT_LE(points, lastPoints);
                lastPoints = points;
            } else {
                const std::string text = link->innerText();
                // Lower case on both sides, so that capitals do not upset the name order being
                // checked.
                const std::string name = corvane::lowerAscii(text.substr(0, text.find('(')));
                EXPECT_LE(lastName, name);
                lastName = name;
            }
        }
        // Without this, an empty list would pass, since the comparisons above would never run.
        EXPECT_GT(rows, 10);
    }
}

TEST_F(RegionChooserTest, AClickOnARowReportsItsIdAndTheNameBeforeItsState) {
    CSelectRegionView view;
    view.financesInUse = false;
    // A value that is neither a row's id nor one of the outcomes -1 and 0, so a callback that
    // never ran would show.
    std::int32_t region = -5;
    std::string text, points;
    view.CloseWindow = [&](std::int32_t r, const std::string& t, const std::string& p) {
        region = r;
        text = t;
        points = p;
    };
    auto doc = corvane::dom::Document::parse("<html><body>" + view.buildRegionList() + "</body></html>");
    auto links = doc->getElementsByTagName("SPAN");
    corvane::dom::NodePtr row;
    for (std::size_t i = 0; i < links.length() && !row; ++i)
        if (links.item(i)->attributeLong("RegionLink") == 1) row = links.item(i);
    ASSERT_TRUE(row);
    // No window was opened, so the click merely stores the choice and closeDown has to be called
    // by hand to report it.
    view.onClick(row);
    view.closeDown();
    EXPECT_EQ(region, row->attributeLong("RegionID"));
    const std::string shown = row->innerText();
    EXPECT_EQ(text, shown.substr(0, shown.find('(')));
    // The blank that stood before the bracket is part of the reported name, and callers receive
    // it.
    EXPECT_EQ(text.back(), ' ');
}

}  // namespace
