// The season sub-pages and the team draft history's tables. A kind of
// season sub-page that is not written has no tab or link leading to it.
#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"
#include "core/app_context.h"

namespace corvane::almanac {

void CAlmanacGenerator::writeSeasonSubPage(std::int32_t kind, std::int32_t year, std::int32_t leagueID) {
    if (kind == 4) {
        writeFieldingRegisterPage(year, leagueID);
        return;
    }
    if (!seasonKindWritten(kind)) return;
    static const char* const kTitles[] = {"",          "",        "Batting Register", "Pitching Register", "",
                                          "Positional Leaderboards", "Rookies", "Drafted Players",  "Transactions"};
    PageText sb;
    writeSeasonPageHeader(sb, year, kTitles[kind], kind, leagueID);
    switch (kind) {
    case 5: writePositionalLeaderboards(sb, year, leagueID); break;
    case 6:
        writeRookieTable(sb, year, leagueID, false);
        writeRookieTable(sb, year, leagueID, true);
        break;
    case 7:
        writeDraftedTable(sb, year, leagueID, false);
        writeDraftedTable(sb, year, leagueID, true);
        break;
    case 8: writeSeasonTransactions(sb, year, leagueID); break;
    default: writeSeasonRegister(sb, year, leagueID, kind == 3); break;
    }
    writePageFooter(sb);
    writePageFile(sb, leagueSeasonFileName(kind, year, leagueID));
}

// The players a club took in the amateur draft, in the order of the picks,
// each with his whole major-league career: batters, then pitchers.
void CAlmanacGenerator::writeDraftedTables(PageText& sb, std::int32_t teamID) {
    for (const bool pitching : {false, true}) {
        std::vector<CareerLine> lines;
        auto rs = query("SELECT PlayerID, YearNumber, RoundDrafted FROM Transactions WHERE TransactionType = 11 AND "
                        "SourceTeamID = ? ORDER BY Sequence ASC",
                        {teamID});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const std::int32_t playerID = whole(rs->getValue(0));
            const PlayerRow* p = player(playerID);
            if (!p || (p->primaryPos == 1) != pitching) continue;
            lines.push_back({playerID, {"<td align=left>" + teamSeasonLink(whole(rs->getValue(1)), teamID, "", false,
                                                                           true, "") + "</td>",
                                        "<td>" + num(whole(rs->getValue(2))) + "</td>"}});
        }
        rs->Close();
        writeCareerLineTable(sb, pitching, {"Year", "Round"}, lines);
    }
}

}  // namespace corvane::almanac
