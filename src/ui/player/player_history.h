// The player window's history: the current season's lines, the year-by-year
// batting, fielding and pitching tables with their totals rows, the
// minor-league history, the awards, the transactions, the splits and the
// real-life seasons of a player taken from the historical database.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/dao/dao.h"
#include "platform/dom/document.h"

namespace corvane::ui {

struct HistoryContext {
    dom::Document& doc;
    std::int32_t playerID = 0;
    bool anyMajorSeason = false;
    bool anyMinorSeason = false;
};

void buildBattingHistoryTable(HistoryContext& c);
void buildPitchingHistoryTable(HistoryContext& c);
void buildMinorHistory(HistoryContext& c, bool pitcher);
// The current major-league season's line from the Player row.
void writeCurrentSeason(dom::Document& doc, dao::Recordset& player, bool pitcher);
// The current season's minor-league lines; empty without one.
std::string currentMinorTable(std::int32_t playerID, bool pitcher, std::int32_t calendarYear);
// " Team A,Team B " for the season (a season number), or the last club of
// a post-season year (a calendar year); "" without a team history.
std::string getTeamsOfYearText(std::int32_t playerID, std::int32_t year, bool postSeason);
std::string awardsListHtml(std::int32_t playerID);
std::string transactionHistoryHtml(std::int32_t playerID, bool neverPro);
std::string splitsHtml(std::int32_t playerID);
// The real-life seasons; "" when the historical database or the player is not there.
std::string buildHistoricalStatsTable(const std::string& historicalID, bool pitcher);
// The same from the given historical database: a row per stint and the career totals.
std::string buildHistoricalStatsTable(dao::Database& hist, const std::string& historicalID, bool pitcher);

}  // namespace corvane::ui
