/*
 * Writes settings of the open association straight to its database. Calls that need several
 * statements wrap them in one transaction and commit after the last, so the changes land together;
 * single statements go without. Changing the DH also refreshes flags cached outside the database.
 */
#include "league/league_settings.h"

#include "core/app_context.h"
#include "core/association.h"
#include "core/league_caches.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace corvane::league {

using corvane::Variant;

void renameLeaguesAndDivisions(const std::vector<LeagueNames>& leagues) {
    auto& db = *core::session().assocDb;
    dao::Transaction names(db);
    for (const LeagueNames& league : leagues) {
        // Trimming serves only the test for a blank: the name is stored as typed, with any spaces
        // at its ends. A league with a blank name still has its divisions renamed.
        if (!corvane::trimWhitespace(league.name).empty()) {
            db.Execute("UPDATE League SET LeagueName = ? WHERE LeagueID = ?",
                       {Variant(league.name), Variant(league.leagueID)});
        }
        for (const auto& [divisionID, division] : league.divisions) {
            if (corvane::trimWhitespace(division).empty()) continue;
            db.Execute("UPDATE Division SET DivisionName = ? WHERE LeagueID = ? AND DivisionID = ?",
                       {Variant(division), Variant(league.leagueID), Variant(divisionID)});
        }
    }
    names.commit();
}

void setLeagueDH(std::int32_t leagueID, bool on) {
    core::assocExecute("UPDATE League SET DH = ? WHERE LeagueID = ?", {Variant(on), Variant(leagueID)});
    // Comes after the UPDATE, so that the refreshed flags show the new value.
    core::cacheLeagueDH();
}

void setExpansionPossible(bool on) { core::assocExecute("UPDATE World SET ExpansionPossible = ?", {Variant(on)}); }

void switchToSoloPlay() {
    dao::Transaction solo(*core::session().assocDb);
    core::assocExecute("UPDATE Team SET HumanOwned = False");
    core::assocExecute("UPDATE World SET MultiPlayer = False");
    solo.commit();
}

void removePlayerPhotos() {
    dao::Transaction off(*core::session().assocDb);
    // Players let go of their pictures before the picture rows are deleted.
    core::assocExecute("UPDATE Player SET PlayerPicID = 0");
    core::assocExecute("UPDATE World SET Photos = False");
    core::assocExecute("DELETE FROM PlayerPics");
    off.commit();
}

}  // namespace corvane::league
