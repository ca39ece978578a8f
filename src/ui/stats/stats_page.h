// The statistics page (page 12): the batting and pitching leaders of
// fourteen categories each, the sortable grids of every batter and pitcher,
// and the team batting and pitching totals, for the current season, one past
// season, every past season or career totals. Major leagues only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dao/dao.h"
#include "ui/widgets/menu_page.h"

namespace corvane::ui {

class CHTMLGrid;
class CPageHost;

inline constexpr int kPageStats = 12;

// Rates the page's SQL computes from whole-number columns: the division is a
// real one (SQLite would divide whole numbers into a whole number).
// The stolen-base leaders' tie-break: the share of attempts that succeeded.
inline constexpr const char* kStolenBaseShare = "(1.0 * SB / (SB + CS))";
// A club's innings in the pitching totals: the outs in whole innings, to the nearest.
inline constexpr const char* kTotalInnings = "clng(SUM(OutsPitched) / 3.0)";

class CStatsHTMLHandler : public CMenuPageHandler {
public:
    ~CStatsHTMLHandler() override;

    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    bool AllowRosterMoves() override { return true; }

    std::string ActiveOption() override { return "Stats"; }
    int NumCustomItems() override;
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    void customItemClick(const dom::NodePtr& element) override;

    // The views, as the menu and the season select draw them.
    void showBattingLeaders();
    void showPitchingLeaders();
    void showTeamBattingTotals();
    void showTeamPitchingTotals();
    // The miscellaneous reports: 1 team financials, 2 player salaries, 3
    // team ages, 4 the amateur draft history window; recorded as current.
    void showReport(std::int32_t reportID);
    // A season of the select ("YearNumber" of its options), as a change of it.
    void selectSeason(std::int32_t year);

    std::int32_t currentView() const { return currentView_; }
    std::int32_t currentYear() const { return currentYear_; }

private:
    void onClick(const dom::NodePtr& el) override;
    void onChange(const dom::NodePtr& el) override;
    void hideAllViews();
    void show(const char* id, bool visible);
    void refreshView();
    void refreshPitchingView();
    void fillBattingGrid();
    void fillPitchingGrid();
    std::string battingQualificationClause(bool qualified, const std::string& sortColumn);
    std::string pitchingQualificationClause(bool qualified, const std::string& sortColumn);
    void renderBattingLeaders(const std::string& sql, const std::string& key);
    void renderPitchingLeaders(const std::string& sql, const std::string& key);
    std::string sourceTable(std::string& filter) const;
    void buildReportsSelect();
    void showMiscReports();
    void showTeamFinancials();
    void showPlayerSalaries();
    void showTeamAges();
    void showAmateurDraftHistory();

    std::int32_t currentView_ = 1;
    std::int32_t currentYear_ = 0;
    std::int32_t level_ = 2;
    std::int32_t gamesPlayedRef_ = 0;
    std::int32_t currentReportID_ = 0;
    dom::NodePtr batCategory_, pitCategory_, moYear_, moReports_;
    std::shared_ptr<CHTMLGrid> moBatGrid_, moPitGrid_, moBatGridTot_, moPitGridTot_;
};

// The figure cells of one row of a pitching-leaders board (the category's
// key, the row, its innings text), after the name cell.
std::vector<std::string> pitchingLeaderCells(const std::string& key, const dao::Recordset& row, const std::string& ip);

void registerStatsPages(CPageHost& host);

}  // namespace corvane::ui
