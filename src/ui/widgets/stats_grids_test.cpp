// The sortable pitching grid filled headless on the records fixture: the
// cells as the page's grid shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/app_context.h"
#include "core/work_db.h"
#include "platform/dom/document.h"
#include "records/tests/records_fixture.h"
#include "ui/framework/html_grid.h"
#include "ui/framework/ui_session.h"
#include "ui/widgets/stats_grids.h"

namespace corvane::ui {
namespace {

class PitchingGridTest : public test::RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(core::buildWorkDatabase());
        std::string host = "<html><body><div id=Pit cols=15 DIVHeader=PitHead DIVBody=PitBody";
        for (int c = 1; c <= 15; ++c) host += " Col" + std::to_string(c) + "='C" + std::to_string(c) + ",40,0,1,1,,Left,String'";
        doc_ = dom::Document::parse(host + "></div></body></html>", uiSession().newDocumentId("page"));
        uiSession().showMain(doc_);
        grid_.init(doc_, doc_->getElementById("Pit"), false);
    }
    void TearDown() override {
        uiSession().showMain(nullptr);
        core::closeWorkDatabase();
        RecordsTest::TearDown();
    }
    // Column `col` (1-based) of every body row, in the grid's order.
    std::vector<std::string> column(int col) {
        std::vector<std::string> out;
        for (const auto& row : grid_.bodyTable()->rows()) out.push_back(row->cells().item(col - 1)->innerText());
        return out;
    }

    std::shared_ptr<dom::Document> doc_;
    CHTMLGrid grid_;
};

// Innings show whole innings and the outs over, with one decimal and the
// thousands grouped: a career of 3001 outs is "1,000.1".
TEST_F(PitchingGridTest, CareerInningsShowOneDecimalAndGroupThousands) {
    const struct {
        std::int32_t player, outs;
        const char* innings;
    } cases[] = {{1, 3001, "1,000.1"}, {2, 7, "2.1"}, {3, 3, "1.0"}};
    for (const auto& c : cases)
        exec("INSERT INTO CareerTotals (PlayerID, PlayLevel, OutsPitched) VALUES (?, 2, ?)", {c.player, c.outs});
    bool filled = false;
    fillPitchingStatsGrid(-1, grid_, filled, 0, false);
    EXPECT_TRUE(filled);
    std::vector<std::string> want;
    for (const auto& c : cases) want.push_back(c.innings);
    EXPECT_EQ(column(5), want);
}

}  // namespace
}  // namespace corvane::ui
