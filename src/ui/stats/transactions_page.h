// The transactions page (page 11): the league's ledger as one sentence a
// transaction, this season's or one kind over every season. The list
// builder also serves the news, which takes its table as markup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/menu_page.h"

namespace corvane::ui {

class CPageHost;

inline constexpr int kPageTransactions = 11;

class CAssnTransHTMLHandler : public CMenuPageHandler {
public:
    ~CAssnTransHTMLHandler() override;

    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;

    std::string ActiveOption() override { return "Transactions"; }
    int NumCustomItems() override { return 0; }
    void getCustomItemAttributes(int, std::string&, std::string&) override {}
    void customItemClick(const dom::NodePtr&) override {}

    // The list of the filter chosen replaces the page's.
    void showTransactions();
    // The condition of the filter chosen (1 to 12); writes its caption.
    std::string filterClause();

private:
    void onClick(const dom::NodePtr& el) override;
    void onChange(const dom::NodePtr& el) override;

    std::int32_t filterType_ = 0;
};

// The ledger's list as markup written in one pass, newest first and at most
// 250 rows, injuries left out: the rows (in a TBODY, none when empty) of the
// transactions matching where ("WHERE ...", ordered by order), or of this
// season when where is empty. The news's table has its own where and colour.
std::string transactionRows(const std::string& where, const std::string& order, const std::string& colour);
std::string transactionTableHTML(const std::string& condition, const std::string& colour);
// Lends the news network's stories the tracker's table.
void installTransactionTables();

void registerTransactionsPage(CPageHost& host);

}  // namespace corvane::ui
