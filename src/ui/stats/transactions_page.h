// The transactions page (page 11): the league's ledger as one sentence a
// transaction, this season's or one kind over every season. The list
// builder also serves the news, which hands it a table of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/home/standings_page.h"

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

    // Without a table the list replaces the page's; with one, rows are
    // appended to it. condition: "WHERE ..." or empty (the page's filter).
    void showTransactions(const dom::NodePtr& table, const std::string& condition, const std::string& colour);
    // The condition of the filter chosen (1 to 12); writes its caption.
    std::string filterClause();
    void setFilter(std::int32_t filter) { filterType_ = filter; }

private:
    void onClick(const dom::NodePtr& el) override;
    void onChange(const dom::NodePtr& el) override;

    std::int32_t filterType_ = 0;
};

void registerTransactionsPage(CPageHost& host);

}  // namespace corvane::ui
