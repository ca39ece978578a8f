/*
 * Turns rows of the Transactions table into HTML, for the transactions page and for the news,
 * which reaches the same builder through a function installed at registration. On the page, a
 * change of the filter select sets filterType_, showTransactions gets the matching condition and
 * caption from filterClause, and transactionRows runs the query and writes the table rows.
 * filterType_ is also the index into kFilters, so the select's values and that table must stay in
 * step. The row builder touches no document and so works without a page. Clicks on the names it
 * writes are recognised later by the marker attributes in the markup.
 */
#include "ui/stats/transactions_page.h"

#include <cstdlib>
#include <utility>

#include "core/assoc_data.h"
#include "core/date.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "money/transactions.h"
#include "news/stories17.h"
#include "platform/dao/dao.h"
#include "ui/framework/click_routing.h"
#include "platform/base/text.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "records/stat_lines.h"
#include "ui/widgets/page_markup.h"
#include "ui/widgets/trade_text.h"
#include "records/view_targets.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/page_host.h"
#include "ui/framework/ui_session.h"
#include "ui/framework/html_helpers.h"

namespace corvane::ui {
namespace {

using corvane::Variant;
using ui::CellText;
using ui::RowText;
using ui::StyleText;

constexpr int kMaxEntries = 250;
constexpr const char* kAllThisYear = "All This Year's Transactions";

std::string num(long long v) { return std::to_string(v); }

// The attributes go straight after the tag name, so a caller's text must begin with a space, as in
// " width=\"100px\"".
std::string cell(const StyleText& style, const std::string& html, const std::string& attributes = {}) {
    return "<TD" + attributes + style.attribute() + ">" + html + "</TD>";
}

std::int32_t whole(const dao::Recordset& rs, const char* column) { return rs.get(column).toLongOrZero(); }
// A null column and an empty one both come back as an empty string, so callers such as the trade
// case need only one test.
std::string text(const dao::Recordset& rs, const char* column) {
    const Variant v = rs.get(column);
    return v.isNull() || v.isEmpty() ? std::string() : v.toText();
}
// Only the first ten characters count, so a time after the day is ignored: "2005-05-02 00:00:00"
// is read as 2005-05-02. A shorter text gives no date, and callers must handle that.
std::optional<core::Date> dateOf(const dao::Recordset& rs) {
    const std::string t = text(rs, "VariableDate");
    return t.size() >= 10 ? core::Date::fromIso(t.substr(0, 10)) : std::nullopt;
}

// One choice of the filter select. types is the list of type numbers for the SQL IN, and round is
// an optional further condition spliced in behind it. The two captions serve leagues without and
// with finances.
struct Filter {
    const char* types;
    const char* round;
    const char* caption;
    const char* captionWithFinances;
};
// The position is the select's value, so entries can't be reordered or inserted without changing
// the page's options and the filter numbers tested in showTransactions. A round text opens with
// the parenthesis that closes the IN list and leaves its own open, because filterClause adds the
// last one.
constexpr Filter kFilters[] = {
    {"", "", kAllThisYear, kAllThisYear},
    {"8,7", "", "Promotions/Demotions", "Promotions/Demotions"},
    {"12,13", "", "DL Moves", "DL Moves"},
    {"4", ") AND (RoundDrafted = -1", "In-Season Signings", "In-Season Free Agent Signings"},
    {"3", "", "Releases", "Releases"},
    {"11", "", "Amateur Draft Signings", "Amateur Draft Signings"},
    {"17,1", "", "Trades", "Trades"},
    {"4", ") AND (RoundDrafted > 0", "Signings", "Signings"},
    {"4", ") AND (RoundDrafted = -2", "Off-Season Signings", "Off-Season Free Agent Signings"},
    {"5", "", "Contract Extensions", "Contract Extensions"},
    {"10", "", "Rejected Contract Extensions", "Rejected Contract Extensions"},
    {"18", "", "Expansion Draft", "Expansion Draft"},
    {"2", "", "Retirements", "Retirements"},
};

}  // namespace

CAssnTransHTMLHandler::~CAssnTransHTMLHandler() { unload(); }

std::string CAssnTransHTMLHandler::GetHTMLDocument() { return core::process().programFolder + "/html/atrans.html"; }

// The document is attached first because showTransactions looks its elements up through moDoc_.
// The busy message brackets the query and the drawing of the list.
void CAssnTransHTMLHandler::DocumentComplete(const std::shared_ptr<dom::Document>& doc) {
    attach(doc);
    if (auto* pages = mainPages()) pages->DocVisible(true);
    ui::showBusyMessage(true, "Loading, Please Wait...", false, false);
    showTransactions();
    ui::hideBusyMessage(true);
}

bool CAssnTransHTMLHandler::unload() {
    return CMenuPageHandler::unload();
}

void CAssnTransHTMLHandler::onChange(const dom::NodePtr& el) {
    // Change events of other controls also arrive here; only the filter select redraws the list.
    if (!moDoc_ || corvane::lowerAscii(el->id()) != "transfilter") return;
    ui::showBusyMessage(false, "Loading, Please Wait...", false, false);
    const int index = el->selectedIndex();
    auto option = index >= 0 ? el->options().item(index) : nullptr;
    // The option's value is used, not its position in the select. With nothing selected, or a
    // value that isn't a number, the filter falls back to 0, this season's list.
    filterType_ = option ? std::atoi(option->attribute("value").c_str()) : 0;
    showTransactions();
    ui::hideBusyMessage(true);
}

// Walks from the clicked element up through its parents, so a click on markup nested inside a link
// still finds it. The nearest marked ancestor wins, and the walk ends there.
void CAssnTransHTMLHandler::onClick(const dom::NodePtr& el) {
    if (core::uiState().uiBusy) return;
    for (auto node = el; node; node = node->parentElement()) {
        if (node->attributeLong("PlayerLink") == 1 && node->attributeLong("PlayerID") > 0) {
            // Until the player window exists a name opens nothing.
            if (records::viewTargets().newPlayerDataWindow)
                handlePlayerLinkClick(nullptr, false, false, node->attributeLong("PlayerID"));
            return;
        }
        // The marked node is handed on, not the element clicked, so the base class sees the
        // TeamLink attributes directly.
        if (node->attributeLong("TeamLink") == 1) {
            CMenuPageHandler::onClick(node);
            return;
        }
    }
}

// Returns the WHERE text for filterType_ and writes the caption as a side effect. It may also
// reset filterType_ to 0, so code that depends on the filter has to run after it.
std::string CAssnTransHTMLHandler::filterClause() {
    // Outside the select's values the page shows this season's list.
    if (filterType_ < 1 || filterType_ > 12) filterType_ = 0;
    const Filter& f = kFilters[filterType_];
    const bool finances = core::worldInfo().getBool(core::winFinances);
    if (moDoc_) {
        if (auto caption = pageElement(moDoc_, "TranTypesCaption"))
            caption->setInnerText(finances ? f.captionWithFinances : f.caption);
    }
    if (filterType_ == 0) return {};
    // The pieces join into one balanced condition. Filter 3 gives " WHERE TransactionType IN (4)
    // AND (RoundDrafted = -1)", and filter 1, with no round text, gives " WHERE TransactionType IN
    // (8,7)".
    return std::string(" WHERE TransactionType IN (") + f.types + f.round + ")";
}

void CAssnTransHTMLHandler::showTransactions() {
    dom::NodePtr container = moDoc_ ? moDoc_->getElementById("tranData") : nullptr;
    if (!container) return;
    std::string where;
    // Filter 0 leaves where empty, which makes transactionRows choose this season by itself. The
    // other filters take their caption from filterClause.
    if (filterType_ == 0) {
        if (auto caption = pageElement(moDoc_, "TranTypesCaption")) caption->setInnerText(kAllThisYear);
    } else {
        where = filterClause();
    }
    // Filters 5 and 7, the two draft signing lists, run forward within a season, newest season
    // first; the rest run backward through the ledger. This is read after filterClause, which may
    // have changed filterType_.
    const std::string order = filterType_ == 5 || filterType_ == 7 ? " ORDER BY YearNumber DESC, Sequence ASC"
                                                                   : " ORDER BY Sequence DESC";
    // The result is empty only when no row was written, and that is what the test below relies on.
    const std::string rows = transactionRows(where, order, "white");
    // An empty list says so, as the injuries page does.
    container->setInnerHTML(rows.empty() ? std::string("<SPAN class=screenTitle>No Transactions.</SPAN><BR>")
                                         : "<TABLE cellPadding=\"3\">" + rows + "</TABLE>");
}

std::string transactionTableHTML(const std::string& condition, const std::string& colour) {
    return "<TABLE>" + transactionRows(condition, " ORDER BY Sequence DESC", colour) + "</TABLE>";
}

// The ledger is read once, forward only, and written as one string. Each row starts with a date
// cell and a club cell; what follows depends on the type: one sentence cell, trade cells, or
// nothing.
std::string transactionRows(const std::string& where, const std::string& order, const std::string& colour) {
    auto& world = core::worldInfo();
    const std::int32_t year = world.getLong(core::winCurrentYear);
    const bool finances = world.getBool(core::winFinances);
    // With an empty where the order argument is ignored, and draft signings (RoundDrafted above 0)
    // are left out. Otherwise where and order are appended as they stand, so where must carry its
    // own WHERE keyword and order must begin with a space.
    const std::string sql =
        where.empty() ? "SELECT * FROM Transactions WHERE YearNumber = " + num(year) +
                            " AND RoundDrafted <= 0  ORDER BY Sequence DESC"
                      : "SELECT * FROM Transactions " + where + order;
    auto rs = core::openAssocRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly);
    StyleText rowStyle, dateStyle, teamStyle, normal, coloured;
    rowStyle.set("FONT-SIZE", "9pt");
    rowStyle.set("COLOR", colour);
    dateStyle.set("FONT-WEIGHT", "bold");
    dateStyle.set("VERTICAL-ALIGN", "top");
    dateStyle.set("COLOR", colour);
    teamStyle.set("FONT-WEIGHT", "bold");
    teamStyle.set("COLOR", colour);
    teamStyle.set("VERTICAL-ALIGN", "top");
    normal.set("FONT-WEIGHT", "normal");
    coloured.set("COLOR", colour);
    const std::string rowStart = "<TR" + rowStyle.attribute() + ">";
    const std::string unit = core::settings().moneyUnitWord;
    std::string rows;
    int counter = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The limit counts records read, before the type is looked at, so skipped injuries use it
        // up too. Record 251 writes the notice instead of a row.
        if (++counter > kMaxEntries) {
            rows += "<TR><TD colspan=\"99\">List truncated at 250 entries...</TD></TR>";
            break;
        }
        const std::int32_t type = whole(*rs, "TransactionType");
        // This must come before the row is opened, or a skipped injury would leave an unclosed TR
        // behind.
        if (type == 16) continue;
        const auto date = dateOf(*rs);
        const std::int32_t source = whole(*rs, "SourceTeamID");
        rows += rowStart;
        rows += cell(dateStyle, date ? records::escapeHtml(records::formatShortDate(*date)) : std::string());
        rows += cell(teamStyle,
                     "<SPAN TeamLink=1 TeamID=" + num(source) + ">" +
                         records::escapeHtml(records::team_getTeamNameByID(source)) + "</SPAN>",
                     " width=\"100px\"");
        const std::int32_t playerID = whole(*rs, "PlayerID");
        // These lambdas put off the lookups until a sentence needs them, so types that don't name
        // the player this way don't pay for them.
        auto player = [&] { return records::buildLinkablePlayerName(playerID, "", false, false, false, 0, false); };
        auto age = [&] { return records::getPositionAgeText(playerID); };
        // The caller names the columns because their meaning shifts with the type. A signing keeps
        // years in variable and salary in variable2, so 3 in variable reads " to a 3 Year deal
        // worth ...".
        auto deal = [&](const char* yearsColumn, const char* salaryColumn, const char* tail) {
            return " to a " + num(whole(*rs, yearsColumn)) + " Year deal worth " +
                   records::formatMoney(rs->get(salaryColumn)) + " " + unit + tail;
        };
        const std::string yearText = num(whole(*rs, "YearNumber"));
        const std::int32_t round = whole(*rs, "RoundDrafted");
        std::string sentence;
        // True means the switch leaves one sentence to be put in a cell after it. Cases that write
        // their own cells, or have nothing to say, set it to false.
        bool sentenceCell = true;
        switch (type) {
            case 17: {
                const std::string guid = text(*rs, "GUID_ID");
                // Without a GUID the two sides of the trade can't be looked up, so the row stays
                // with its date and club.
                if (guid.empty()) {
                    sentenceCell = false;
                    break;
                }
                rows += cell(normal, formatTradeText(1, money::CTransactions().tradeSides(guid, source), 0));
                sentenceCell = false;
                break;
            }
            case 1: {
                // This trade type has no GUID; the cells are built from the columns of the record
                // itself, and a missing date is passed on as a default one.
                RowText cells;
                records::buildTradeText(date.value_or(core::Date{}), source, playerID, whole(*rs, "TargetTeamID"),
                                           whole(*rs, "variable"), whole(*rs, "variable2"), &cells, false, false, colour);
                rows += cells.markup();
                sentenceCell = false;
                break;
            }
            case 18:
                sentence = "Signed " + player() + " in round " + num(round) + " of the " +
                           (date ? num(date->year) : std::string()) + " expansion draft.";
                break;
            case 11: {
                const Variant ammy = rs->get("AmmyRound");
                // With no usable AmmyRound the sentence stays empty, but its cell is still
                // written. A value of 0 gives the signing without a round.
                if (ammy.isNull() || ammy.isEmpty() || ammy.toLong() < 0) break;
                sentence = yearText + " Draft - Signed " + player() + age();
                if (ammy.toLong() > 0) sentence += " in round " + num(round);
                if (finances) sentence += deal("variable", "variable2", " per season.</SPAN>");
                break;
            }
            case 4:
                // RoundDrafted tells the kinds of signing apart: -1 is in season, 0 or any other
                // negative value a plain free agent signing, and a positive value the draft round.
                if (round == -1) {
                    sentence = finances ? "In-Season Free Agent Signing - Signed " + player() + age() +
                                              deal("variable", "variable2", " per season.</SPAN>")
                                        : "In-Season Signing - Signed " + player() + age() + "</SPAN>";
                } else if (round <= 0) {
                    sentence = " Free Agent Signing - Signed " + player() + age() +
                               (finances ? deal("variable", "variable2", " per season.</SPAN>") : "</SPAN>");
                } else {
                    sentence = yearText + " Draft - Signed " + player() + age() + " in round " + num(round) +
                               (finances ? deal("variable", "variable2", " per season.</SPAN>") : "</SPAN>");
                }
                break;
            case 12:
                sentence = " Placed " + player() + " on " + num(whole(*rs, "variable2")) + " day DL.";
                break;
            case 13:
                sentence = " Activated " + player() + " from the DL";
                break;
            case 10:
                // Extensions, rejected or signed, keep their columns one place further on than
                // signings: years in variable2 and salary in Variable3.
                sentence = player() + age() + " rejected a " + num(whole(*rs, "variable2")) +
                           " Year Contract Extension worth " + records::formatMoney(rs->get("Variable3")) + " " + unit +
                           " per year</SPAN>";
                break;
            case 5:
                sentence = "Signed " + player() + age() + " to a " + num(whole(*rs, "variable2")) +
                           " Year Contract Extension worth " + records::formatMoney(rs->get("Variable3")) + " " + unit +
                           " per year</SPAN>";
                break;
            case 7:
                sentence = "Sent " + player() + age() + " down to the minors.</SPAN>";
                break;
            case 8:
                sentence = "Called up " + player() + age() + " from the minors.</SPAN>";
                break;
            case 3:
                sentence = "Released " + player() + age() + "</SPAN>";
                break;
            case 2:
                sentence = player() + age() + " Retired.";
                break;
            default:
                // A type without a sentence still shows its date and club, so such a row has two
                // cells instead of three.
                sentenceCell = false;
                break;
        }
        if (sentenceCell) rows += cell(coloured, sentence);
        rows += "</TR>";
    }
    rs->Close();
    // An empty string, not an empty TBODY, tells showTransactions that there is nothing to list.
    return rows.empty() ? rows : "<TBODY>" + rows + "</TBODY>";
}

void installTransactionTables() { news::newsPageServices().transactionTableHTML = transactionTableHTML; }

// The factory makes a new handler each time it is called. Installing the news table here means
// that registering the page is enough for the news to have it.
void registerTransactionsPage(CPageHost& host) {
    host.registerPage(kPageTransactions, [] { return std::make_shared<CAssnTransHTMLHandler>(); });
    installTransactionTables();
}

}  // namespace corvane::ui
