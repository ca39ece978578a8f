// The sections that the season sub-pages, the team season pages and the
// player pages are made of. The pages call them in their fixed order; the
// sections' bodies are written by the season and player page writers that
// fill them, and until then a page carries its frame and header only, and
// no link or tab leads to a sub-page that is not written.
#include "almanac/almanac_generator.h"

namespace corvane::almanac {

void CAlmanacGenerator::writeSeasonSubPage(std::int32_t kind, std::int32_t /*year*/, std::int32_t /*leagueID*/) {
    if (!seasonKindWritten(kind)) return;
}

void CAlmanacGenerator::writeDraftedTables(PageText& /*sb*/, std::int32_t /*teamID*/) {}

}  // namespace corvane::almanac
