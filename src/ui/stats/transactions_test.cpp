// The transaction list as the news builds it: markup written headless,
// without a page.
#include <gtest/gtest.h>

#include "platform/dom/document.h"
#include "records/tests/records_fixture.h"
#include "ui/stats/transactions_page.h"

namespace corvane::ui {
namespace {

class TransactionListTest : public test::RecordsTest {};

TEST_F(TransactionListTest, TheNewsTableListsTheLedgerAsThePageDoes) {
    addPlayer({.id = 31, .teamID = 1, .first = "Ann", .last = "O'Hara & <Sons>", .primaryPos = 6, .playLevel = 2});
    addPlayer({.id = 32, .teamID = 2, .first = "Bo", .last = "Reyes", .primaryPos = 1, .playLevel = 2});
    exec("UPDATE World SET Finances = 0");
    // Ledger order: a DL move, an injury (never listed), a retirement, an
    // older signing left out by the condition, a type without a sentence.
    const char* rows[] = {
        "(1, 2005, 12, 1, 0, 31, '2005-05-02', 0, 15, 0, 0)", "(2, 2005, 16, 2, 0, 32, '2005-05-03', 0, 0, 0, 0)",
        "(3, 2005, 2, 2, 0, 32, '2005-05-04', 0, 0, 0, 0)",   "(4, 2005, 4, 1, 0, 31, '2005-03-01', 2, 500, 0, -1)",
        "(5, 2005, 9, 1, 0, 31, '2005-05-05', 0, 0, 0, 0)"};
    for (const char* r : rows)
        exec(std::string("INSERT INTO Transactions (Sequence, YearNumber, TransactionType, SourceTeamID, TargetTeamID, "
                         "PlayerID, VariableDate, variable, variable2, Variable3, RoundDrafted) VALUES ") + r);
    // The news's table is markup; read back as the page's browser reads it.
    std::string markup = transactionTableHTML(" WHERE VariableDate > '2005-04-01'", "Blue");
    ASSERT_EQ(markup.rfind("<TABLE>", 0), 0u) << markup;
    markup.insert(6, " id=News");
    auto doc = dom::Document::parse("<html><body>" + markup + "</body></html>");
    auto table = doc->getElementById("News");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->rows().length(), 3u);
    // Newest first: the contract expiry (date and club, no sentence), the
    // retirement, the disabled list.
    EXPECT_EQ(table->rows().item(0)->cells().length(), 2u);
    const std::string retired = table->rows().item(1)->cells().item(2)->innerHTML();
    EXPECT_NE(retired.find("Bo Reyes</SPAN>"), std::string::npos) << retired;
    EXPECT_NE(retired.find(" Retired."), std::string::npos) << retired;
    const auto dl = table->rows().item(2);
    EXPECT_EQ(dl->style().get("color"), "Blue");
    EXPECT_EQ(dl->cells().item(1)->innerText(), "Anglers");
    const std::string placed = dl->cells().item(2)->innerHTML();
    EXPECT_NE(placed.find("O'Hara &amp; &lt;Sons&gt;"), std::string::npos) << placed;
    EXPECT_NE(placed.find(" on 15 day DL."), std::string::npos) << placed;
}

}  // namespace
}  // namespace corvane::ui
