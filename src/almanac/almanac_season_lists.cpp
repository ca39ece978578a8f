// The season sub-pages that list players and moves rather than lines of
// the season: its rookies and drafted players, each with his major-league
// career to date, and its transactions.
#include <optional>

#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/date.h"
#include "core/app_context.h"
#include "core/world_info.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/stat_lines.h"

namespace corvane::almanac {

using namespace corvane::core;

// ---------------------------------------------------------------- rookies

// A player is a rookie of a complete season when it is his first with
// games; while the season is played, the amateurs with games are.
std::string CAlmanacGenerator::rookieListQuery(std::int32_t year, std::int32_t leagueID, std::vector<Variant>& params) {
    // A complete season is read from the per-season totals in PlayerAccum. Otherwise the list
    // comes from the live Player rows, where p.G and p.Amateur describe the present state and the
    // year plays no part.
    if (seasonExists(year)) {
        // PlayerAccum numbers seasons from 1 instead of by calendar year: with a start year of
        // 2020, year 2022 becomes 2022 - 2020 + 1 = 3. Transactions, queried further down, takes
        // the calendar year itself.
        const std::int32_t season = year - core::worldInfo().getLong(winStartYear) + 1;
        // The order must follow the placeholders: season, league, then the season again for the
        // MIN test. That inner query has no league filter, so earlier games in another league also
        // rule a player out. DISTINCT keeps a player with rows for two of the league's teams from
        // being listed twice.
        params = {season, leagueID, season};
        return "SELECT DISTINCT p.PlayerID, p.LastName FROM PlayerAccum a INNER JOIN Player p ON p.PlayerID = "
               "a.PlayerID WHERE a.YearNumber = ? AND a.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?) AND "
               "a.G > 0 AND (SELECT MIN(x.YearNumber) FROM PlayerAccum x WHERE x.PlayerID = p.PlayerID AND x.G > 0) "
               "= ? ORDER BY p.LastName COLLATE NAMES ASC";
    }
    params = {leagueID};
    return "SELECT DISTINCT p.PlayerID, p.LastName FROM Player p INNER JOIN TeamPlayer tp ON tp.PlayerID = p.PlayerID "
           "WHERE p.Retired = 0 AND tp.TeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?) AND p.G > 0 AND "
           "p.Amateur <> 0 ORDER BY p.LastName COLLATE NAMES ASC";
}

void CAlmanacGenerator::writeRookieTable(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching) {
    std::vector<Variant> params;
    auto rs = query(rookieListQuery(year, leagueID, params), params);
    std::vector<CareerLine> lines;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t playerID = whole(rs->getValue(0));
        const PlayerRow* p = player(playerID);
        // Comparing the two booleans lets one test serve both tables: position 1 goes to the
        // pitching table, anything else to the other. An id without a player row is passed over.
        // The empty braces are the line's extra cells, matching the empty heading list handed over
        // below.
        if (p && (p->primaryPos == 1) == pitching) lines.push_back({playerID, {}});
    }
    rs->Close();
    writeCareerLineTable(sb, pitching, {}, lines);
}

// ---------------------------------------------------------------- drafted players

// The first year's picks are those of the initial draft, logged as
// signings; later years' those of the amateur draft.
std::string CAlmanacGenerator::draftedPlayersQuery(std::int32_t year, std::int32_t leagueID,
                                                   std::vector<Variant>& params) {
    // With a start year of 2020, year 2020 looks for type 4 and 2021 for type 11. The year is
    // bound as it is, without conversion to a season number.
    params = {year == core::worldInfo().getLong(winStartYear) ? 4 : 11, year, leagueID};
    return "SELECT PlayerID, RoundDrafted FROM Transactions WHERE TransactionType = ? AND YearNumber = ? AND "
           "SourceTeamID IN (SELECT TeamID FROM Team WHERE LeagueID = ?) ORDER BY RoundDrafted ASC, Sequence ASC";
}

void CAlmanacGenerator::writeDraftedTable(PageText& sb, std::int32_t year, std::int32_t leagueID, bool pitching) {
    std::vector<Variant> params;
    auto rs = query(draftedPlayersQuery(year, leagueID, params), params);
    std::vector<CareerLine> lines;
    // A pick keeps its number in the league's list even when its player is
    // of the other table or no longer exists.
    std::int32_t pick = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // Counting has to come before the skip below. If the list runs hitter, pitcher, hitter,
        // the hitters' table shows picks 1 and 3 and the pitchers' table shows pick 2.
        ++pick;
        const std::int32_t playerID = whole(rs->getValue(0));
        const PlayerRow* p = player(playerID);
        if (!p || (p->primaryPos == 1) != pitching) continue;
        const Variant round = rs->getValue(1);
        // The cells carry their own td tags and must stay in the order of the headings "Round" and
        // "Pick". A null round still yields an empty cell, so the columns after it do not shift.
        lines.push_back({playerID,
                         {"<td>" + (round.isNull() ? std::string() : num(whole(round))) + "</td>",
                          "<td>" + num(pick) + "</td>"}});
    }
    rs->Close();
    writeCareerLineTable(sb, pitching, {"Round", "Pick"}, lines);
}

// ---------------------------------------------------------------- transactions

std::string CAlmanacGenerator::oneForOneTradeText(std::int32_t playerID, std::int32_t targetTeamID,
                                                  std::int32_t otherPlayerID, std::int32_t year) {
    // Told from the side of the team giving up playerID; targetTeamID is the team that receives
    // him. The result is an HTML fragment, to be appended without further escaping.
    return "Traded " + playerLink(playerID, "", false) + " to " + teamSeasonLink(year, targetTeamID, "", true, false, "") +
           " for " + playerLink(otherPlayerID, "", false);
}

// One side of a trade of several players, as the ledger's trade text reads,
// its names linking to the almanac's own pages.
std::string CAlmanacGenerator::multiPlayerTradeText(const std::string& dealGUID, std::int32_t sourceTeamID,
                                                    std::int32_t year) {
    // The rows of a deal share its GUID, so the source team picks out the side being told. The
    // first such row by Sequence names the receiving team, and with no row the id falls back to 0.
    auto side = query("SELECT TargetTeamID FROM Transactions WHERE GUID_ID = ? AND SourceTeamID = ? ORDER BY Sequence",
                      {dealGUID, sourceTeamID});
    const std::int32_t receiving = side->IsEOF() ? 0 : whole(side->getValue(0));
    side->Close();
    std::string gave, got;
    auto rs = query("SELECT TeamID, TValue FROM TradeDetail WHERE GUID_ID = ? ORDER BY rowid", {dealGUID});
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // TradeDetail is read for the whole deal, and TValue is used as a player id. A row of the
        // source team goes to gave and any other to got: if team 3 lists players 10 and 11 and
        // team 7 lists 20, team 3's text gives 10, 11 for 20.
        std::string& list = whole(rs->getValue(0)) == sourceTeamID ? gave : got;
        list += (list.empty() ? "" : ", ") + playerLink(whole(rs->getValue(1)), "", false);
    }
    rs->Close();
    return "<SPAN style='font-weight:bold'>Traded </SPAN> " + gave + " To " +
           teamSeasonLink(year, receiving, "", true, false, "") + " For " + got;
}

void CAlmanacGenerator::writeSeasonTransactions(PageText& sb, std::int32_t year, std::int32_t leagueID) {
    const bool finances = core::worldInfo().getBool(winFinances);
    // Sentences hold links and are written out as raw HTML, so plain text such as this word is
    // escaped before it is put into one.
    const std::string unit = records::escapeHtml(core::settings().moneyUnitWord);
    // Rows belong to the league of their source team. Those with a positive RoundDrafted are left
    // out, and so are those where it is null, since a comparison with null is not true in SQL.
    auto rs = query("SELECT t.* FROM Transactions t INNER JOIN Team ON t.SourceTeamID = Team.TeamID WHERE "
                    "t.YearNumber = ? AND Team.LeagueID = ? AND t.TransactionType <> 16 AND t.RoundDrafted <= 0 ORDER "
                    "BY t.Sequence ASC",
                    {year, leagueID});
    sb.appendLine("<center>");
    sb.appendLine("<table>");
    sb.appendLine("<thead>");
    sb.appendLine("<tr><td>Date</td><td>Team</td><td>Transaction</td></tr></thead>");
    std::int32_t row = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const std::int32_t playerID = whole(rs->get("PlayerID"));
        const auto money = [&](const char* column) {
            return records::escapeHtml(records::formatMoney(rs->get(column)));
        };
        // A null or empty column becomes empty text instead of being converted to a number. Like
        // money, this reads whichever row the recordset stands on.
        const auto count = [&](const char* column) {
            const Variant v = rs->get(column);
            return v.isNull() || v.isEmpty() ? std::string() : num(whole(v));
        };
        const std::string p = playerLink(playerID, "", false);
        const std::string a = records::escapeHtml(records::getPositionAgeText(playerID));
        // Built before the type is known, though only types 11 and 4 use it. Other types put
        // different things in these columns, such as the other player's id in variable for type 1,
        // and the text is then simply dropped.
        const std::string deal = " to a " + count("variable") + " Year deal worth " + money("variable2") + " " + unit +
                                 " per season.";
        // Staying empty is the signal that the row is not to be printed; the early breaks below
        // rely on it.
        std::string sentence;
        switch (whole(rs->get("TransactionType"))) {
        // The players come from the deal's detail rows, not from playerID. Without a GUID they
        // cannot be looked up, so the row is dropped.
        case 17: {
            const std::string guid = text(rs->get("GUID_ID"));
            if (!guid.empty()) sentence = multiPlayerTradeText(guid, whole(rs->get("SourceTeamID")), year);
            break;
        }
        case 1:
            sentence = oneForOneTradeText(playerID, whole(rs->get("TargetTeamID")), whole(rs->get("variable")), year);
            break;
        case 18: {
            const std::string date = text(rs->get("VariableDate"));
            sentence = "Signed " + p + " in round " + count("RoundDrafted") + " of the " + date.substr(0, 4) +
                       " expansion draft.";
            break;
        }
        case 11: {
            const Variant ammy = rs->get("AmmyRound");
            // A missing or negative AmmyRound prints nothing, while zero prints the signing
            // without a round.
            if (ammy.isNull() || ammy.isEmpty() || whole(ammy) < 0) break;
            sentence = "Draft - Signed " + p + a;
            if (whole(ammy) > 0) sentence += " in round " + count("RoundDrafted");
            if (finances) sentence += deal;
            break;
        }
        case 4:
            // Type 4 also covers the signings of the initial draft, so only rows marked -1 are
            // told as in-season signings.
            if (whole(rs->get("RoundDrafted")) != -1) break;
            sentence = finances ? "In-Season Free Agent Signing - Signed " + p + a + deal
                                : "In-Season Signing - Signed " + p + a;
            break;
        case 12: sentence = "Placed " + p + " on " + count("variable2") + " day DL."; break;
        case 13: sentence = "Activated " + p + " from the DL"; break;
        // Extensions keep the years in variable2 and the money in Variable3, one column further
        // along than a signing does, so deal cannot be reused here or in type 5. Both state the
        // amount whether or not finances are on.
        case 10:
            sentence = p + a + " rejected a " + count("variable2") + " Year Contract Extension worth " +
                       money("Variable3") + " " + unit + " per year.";
            break;
        case 5:
            sentence = "Signed " + p + a + " to a " + count("variable2") + " Year Contract Extension worth " +
                       money("Variable3") + " " + unit + " per year.";
            break;
        case 7: sentence = "Sent " + p + a + " down to the minors."; break;
        case 8: sentence = "Called up " + p + a + " from the minors."; break;
        case 3: sentence = "Released " + p + a; break;
        case 2: sentence = p + a + " Retired."; break;
        default: break;
        }
        if (sentence.empty()) continue;
        const std::string date = text(rs->get("VariableDate"));
        // Only the first ten characters are parsed, so a time after the date does no harm. Shorter
        // text is not parsed, and without a parsed date the cell shows the stored text, escaped.
        const std::optional<Date> when = date.size() >= 10 ? Date::fromIso(date.substr(0, 10)) : std::nullopt;
        // The row counter moves only for printed rows, so skipped transactions do not disturb the
        // striping.
        sb.appendLine(std::string("<tr  class=") + stripe(++row) + ">");
        sb.append("<td align=left>" + (when ? records::formatShortDate(*when) : records::escapeHtml(date)) +
                  "</td>");
        // The team shown is the source team, the same side from which the trade sentences are
        // told.
        sb.append("<td NOWRAP align=left>" + teamSeasonLink(year, whole(rs->get("SourceTeamID")), "", true, false, "") +
                  "</td>");
        sb.append("<td align=left>" + sentence);
        sb.append("</td></tr>");
    }
    sb.append("</table>");
    rs->Close();
    sb.appendLine("</center>");
}

}  // namespace corvane::almanac
