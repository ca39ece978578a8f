/*
 * Builds the ticker's HTML: a table of leaders in one statistic drawn at random, and the headlines
 * of the newest issue. For the leaders, a query picks the top players, their values go through a
 * work table that sorts them again, and each row is laid out by whether it covers the league, a
 * team's pitchers or a team's batters. The headlines are read straight from the stories of the
 * issue with the latest publish date.
 */
#include "ui/widgets/ticker.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/assoc_data.h"
#include "core/date.h"
#include "core/random2.h"
#include "core/speech_news.h"
#include "core/work_db.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/linkable_names.h"
#include "records/lookups.h"
#include "roster/roster_rules.h"

namespace corvane::ui {
namespace {

using corvane::Variant;

// One statistic that can be drawn. The column name is pasted into the SQL text, so it must be a
// fixed name from the tables below. qualifier limits the list to players with enough playing time,
// and the last two fields shape the printed number.
struct Category {
    const char* column;
    const char* caption;
    int sortCode;  // 1 the highest lead, 2 the lowest
    bool qualifier;
    int decimals;
    bool leadingZero;
};

constexpr Category kPitching[] = {
    {"Wins", "Wins", 1, false, 0, true},
    {"CG", "Complete Games", 1, false, 0, true},
    {"SHO", "Shutouts", 1, false, 0, true},
    {"OutsPitched", "Innings Pitched", 1, false, 1, true},
    {"P_ERA", "ERA", 2, true, 2, true},
    {"Saves", "Saves", 1, false, 0, true},
    {"P_K", "Strikeouts", 1, false, 0, true},
    {"P_BB", "Walks", 1, false, 0, true},
    {"P_Avg_Against", "Batting Avg Against", 2, true, 3, false},
};

constexpr Category kBatting[] = {
    {"B_Avg", "Batting Avg.", 1, true, 3, false},
    {"B_HR", "Home Runs", 1, false, 0, true},
    {"RBI", "RBI", 1, false, 0, true},
    {"SB", "Stolen Bases", 1, false, 0, true},
    {"R", "Runs Scored", 1, false, 0, true},
    {"B_Hits", "Hits", 1, false, 0, true},
    {"B_BB", "Walks", 1, false, 0, true},
    {"B_Slug", "Slugging Pct", 1, true, 3, false},
    {"B_OPS", "OPS", 1, true, 3, false},
    {"B_OBP", "On Base Pct.", 1, true, 3, false},
    {"B_2b", "Doubles", 1, false, 0, true},
    {"B_3b", "Triples", 1, false, 0, true},
};

constexpr const char* kS1 = "font-size:8pt;color:white;text-decoration:none;font-size:8pt";
std::string s2(bool bold) {
    return std::string("font-size:8pt;color:white;text-decoration:none;font-size:8pt;font-weight:") +
           (bold ? "bold" : "normal");
}

std::string num(std::int64_t v) { return std::to_string(v); }

// The name is shortened before it is escaped; the other way round, the cut could fall inside an
// HTML entity.
std::string teamCell(std::int32_t teamID) {
    if (teamID == 0) return {};
    return corvane::records::escapeHtml(corvane::records::truncateText(corvane::records::team_getTeamNameByID(teamID)));
}

std::string buildLeaders(bool pitching, std::int32_t teamID, std::int32_t n) {
    // The join with the team table is made only when a team is given, since the league list has no
    // need of TeamID.
    const std::string source = teamID == 0 ? "Player"
                                           : " Player INNER JOIN TeamPLayer ON Player.PlayerID = TeamPLayer.PlayerID";
    // Values are bound by position, so they must be pushed in the order of the question marks in
    // the filter.
    std::vector<Variant> params;
    const std::string teamClause = teamID == 0 ? "" : " AND (TeamID = ?)";

    auto& random = corvane::core::randomSource();
    // The bounds are the last indexes of the two tables, 8 and 11. A category added to a table is
    // not drawn until its bound is raised.
    const Category& cat = pitching ? kPitching[random.randomInt(0, 8)] : kBatting[random.randomInt(0, 11)];
    const std::string column = cat.column;
    const std::string direction = cat.sortCode == 1 ? "DESC" : "ASC";
    // Only highest-first lists drop zeros. In a lowest-first list such as ERA, a zero is a real
    // value and belongs at the top.
    const std::string positive = direction == "DESC" ? " AND (" + column + " > 0)" : "";
    // The games of team 1 serve as the measure for every team.
    const std::int32_t g = cat.qualifier ? corvane::records::getTeamGamesPlayed(1) : 0;

    std::string filter;
    if (pitching) {
        if (cat.qualifier) {
            // One inning per team game is needed: after 40 games, that is 120 outs.
            filter = " WHERE  (PrimaryPos = 1) AND (OutsPitched > 0) AND ((OutsPitched /3) >= ?)" + positive + teamClause;
            params.push_back(g);
        } else {
            filter = " WHERE (OutsPitched > 0) " + positive + teamClause;
        }
    } else if (cat.qualifier) {
        filter = " WHERE  (G > 0) AND ( B_PA >= ?) AND (PrimaryPos <> 1) " + teamClause;
        // The batter's bar is 3.1 plate appearances per game: 40 games ask for 124.
        params.push_back(static_cast<double>(g) * 3.1);
    } else {
        filter = " WHERE (B_AB > 0) " + positive + " AND (PrimaryPos <> 1)" + teamClause;
    }
    // Pushed last because teamClause closes every filter.
    if (teamID != 0) params.push_back(teamID);

    const std::string sql = "SELECT TOP " + num(n) + " (" + column + "),Player.PlayerID FROM " + source + filter +
                            " ORDER BY " + column + " " + direction;
    auto work = newLeaderWorkTable();
    {
        auto rs = corvane::core::openAssocRecordset(sql, dao::dbOpenSnapshot, 0, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // Read by position, as the column changes with the category.
            const Variant raw = rs->getValue(0);
            double value = 0;
            // Outs become innings notation before they are stored, 7 outs being 2.1. The order is
            // kept, since 2.1, 2.2 and 3.0 rise with the outs.
            if (column == "OutsPitched") value = corvane::records::outsToInnings(raw.toLongOrZero());
            else if (!raw.isNull() && !raw.isEmpty()) value = raw.toDouble();
            work->addRow({rs->get("PlayerID"), Variant(value)});
        }
        rs->Close();
    }
    // With no player to show, the caller gets an empty string, without even the heading.
    if (work->RowCount() == 0) return {};

    std::string html = "<DIV class=StatLeaderHeader><B>" + std::string(cat.caption) + "</B></DIV>";
    html += pitching ? "<TABLE cellpadding=2 cellspacing=0 border=0 "
                       "style='border-collapse:collapse;font-size:8pt;color:white'>"
                     : "<TABLE cellpadding=2 cellspacing=0 border=0 "
                       "style='color:white;border-collapse:collapse;font-size:8pt'>";
    auto rows = work->selectRows("StatValue", direction, "");
    std::int32_t j = 0;
    // The second test holds the table to n rows even if the query returns more.
    for (; !rows->IsEOF() && j < n; rows->MoveNext()) {
        ++j;
        const std::int32_t player = rows->get("PlayerID").toLongOrZero();
        const std::int32_t team = corvane::records::getTeamIDOfPlayer(player);
        // Team 0 means no team, so ownership is not asked for it.
        const bool human = team != 0 && corvane::roster::isHumanOwned(team);
        const std::string b = human ? "style='font-weight:bold'" : "";
        const std::string value =
            corvane::records::formatFixed(rows->get("StatValue").toDouble(), cat.decimals, cat.leadingZero, true);
        // Starts by closing a cell: every layout below leaves its last cell open for this to
        // finish.
        const std::string valueCell = "</TD><TD align=right class=StatDetailValue>" + value + "</TD>";
        // The league list adds a team column, a team's pitchers get only name and value, and a
        // team's batters get their position, looked up row by row.
        if (teamID == 0) {
            const std::string name = corvane::records::buildLinkablePlayerName(player, pitching ? kS1 : s2(human), false,
                                                                         false, false, 0, true);
            html += "<TR " + b + "><TD " + b + " class=StatDetailRank>" + num(j) + ".</TD><TD class=StatDetail>" +
                    name + "</TD><TD class=TickerTeamLink>" + teamCell(team) + valueCell;
        } else if (pitching) {
            const std::string name =
                corvane::records::buildLinkablePlayerName(player, s2(human), false, false, false, 0, false);
            html += "<TR><TD class=StatDetailRank>" + num(j) + ".</TD><TD class=StatDetail>" + name + valueCell;
        } else {
            const std::string name = corvane::records::buildLinkablePlayerName(player, kS1, false, false, false, 0, true);
            std::int32_t position = 0;
            {
                auto p = corvane::core::openAssocRecordset("SELECT PrimaryPos FROM Player WHERE PlayerID = ?",
                                                        dao::dbOpenSnapshot, 0, {player});
                if (!p->IsEOF()) position = p->getValue(0).toLongOrZero();
                p->Close();
            }
            html += "<TR " + b + "><TD class=StatDetailRank>" + num(j) + ".</TD><TD class=StatDetail>" + name +
                    "</TD><TD style='font-size:8pt;color:white'>" +
                    corvane::records::getPositionAbbrev(position, false, player) + valueCell;
        }
        html += "</TR>";
    }
    html += "</TABLE>";
    return html;
}

}  // namespace

// The columns must be added before the table is created, and rows are then given in this order,
// player first. The caller owns the table.
std::unique_ptr<corvane::core::CWorkTableWrapper> newLeaderWorkTable() {
    auto work = std::make_unique<corvane::core::CWorkTableWrapper>();
    work->addColumn("PlayerID", "long", true);
    work->addColumn("StatValue", "double", true);
    work->createTable();
    return work;
}

std::string buildPitchingLeaders(std::int32_t teamID, std::int32_t rows) { return buildLeaders(true, teamID, rows); }
std::string buildBattingLeaders(std::int32_t teamID, std::int32_t rows) { return buildLeaders(false, teamID, rows); }

std::string buildLatestIssueHeadlines() {
    auto issue = corvane::core::openAssocRecordset("SELECT TOP 1 KVSNID, PublishDate FROM KVSN ORDER BY PublishDate DESC",
                                                dao::dbOpenDynaset, 0);
    if (issue->IsEOF()) {
        issue->Close();
        return "No issues available.";
    }
    const std::int32_t id = issue->get("KVSNID").toLongOrZero();
    const std::string dateText = issue->get("PublishDate").isNull() ? std::string() : issue->get("PublishDate").toText();
    // The first ten characters hold the day, as in "2024-05-17". Text that does not parse as a
    // date is shown unchanged.
    const auto date = corvane::core::Date::fromIso(dateText.substr(0, 10));
    std::string html = "<SPAN style='font-size:9pt;color:white;font-weight:bold'>" +
                       (date ? corvane::core::longDateText(*date) : dateText) + "</SPAN>" +
                       "<TABLE border=0 cellpadding=1 style='border-collapse:collapse;color:white;font-size:8pt;'>";
    issue->Close();
    auto stories = corvane::core::openAssocRecordset("SELECT * FROM KVSNStories WHERE KVSNID = ?", dao::dbOpenDynaset, 0,
                                                  {id});
    // An issue without stories still yields its date and an empty table.
    for (; !stories->IsEOF(); stories->MoveNext()) {
        // A story with a null header keeps its row, with an empty headline after the star.
        const Variant text = stories->get("HeaderText");
        html += "<TR><TD ID=KVSNLaunch style='font-size:11px;cursor:hand;text-decoration:none;' QZMouseOver=1 "
                "QZUnderlineOver=1> * " +
                corvane::records::headlineHtml(text.isNull() ? std::string() : text.toText()) + "</TD></TR>";
    }
    stories->Close();
    return html + "</TABLE>";
}

}  // namespace corvane::ui
