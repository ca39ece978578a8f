// The season sub-pages and the team draft history's tables. A kind of
// season sub-page that is not written has no tab or link leading to it.
#include "almanac/almanac_generator.h"
#include "almanac/almanac_support.h"

namespace corvane::almanac {

void CAlmanacGenerator::writeSeasonSubPage(std::int32_t kind, std::int32_t year, std::int32_t leagueID) {
    if (!seasonKindWritten(kind)) return;
    static const char* const kTitles[] = {"", "", "Batting Register", "Pitching Register"};
    PageText sb;
    writeSeasonPageHeader(sb, year, kTitles[kind], kind, leagueID);
    writeSeasonRegister(sb, year, leagueID, kind == 3);
    writePageFooter(sb);
    writePageFile(sb, leagueSeasonFileName(kind, year, leagueID));
}

void CAlmanacGenerator::writeDraftedTables(PageText& /*sb*/, std::int32_t /*teamID*/) {}

}  // namespace corvane::almanac
