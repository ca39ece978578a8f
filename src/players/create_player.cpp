#include "players/create_player.h"

#include <string>

#include "core/engine_settings.h"
#include "core/app_context.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "records/record_types.h"

namespace corvane::players {

namespace {

// The Player table asks salaries for contracts of 1 to this many years.
constexpr std::int32_t kSalaryRequestColumns = 7;

dao::Database& associationDatabase() {
    auto& db = core::session().assocDb;
    if (!db) throw corvane::Error(corvane::err::kInvalidProcedureCall, "No association is open.");
    return *db;
}

// A money amount held to four decimals, as currency values are.
double currency(double amount) { return corvane::roundHalfEven(amount * 10000) / 10000; }

}  // namespace

std::int32_t CCreateAPlayer::createPlayer(bool pitcher) {
    pitcher_ = pitcher;
    playerID_ = 0;
    generateAndEdit();
    return playerID_;
}

void CCreateAPlayer::generateAndEdit() {
    dao::Database& db = associationDatabase();
    // One ordinary player at the position asked for: a pitcher, or
    // catcher to right fielder with equal chance.
    auto generator = services_.makeLeagueGenerator(db);
    GeneratePlayersArgs args;
    args.count = 1;
    args.ageDice = kAgeDice;
    args.forcedPosition = pitcher_ ? records::posP : core::randomSource().randomInt(records::posC, records::posRF);
    generator->generatePlayers(args);

    // Nothing else adds players meanwhile: the newest row is his.
    {
        auto rs = db.OpenRecordset("SELECT MAX(PlayerID) FROM Player", dao::dbOpenSnapshot);
        playerID_ = rs->getValue(0).toLong();
    }

    // Every scout evaluates him.
    generator->runScoutEvaluations(nullptr, nullptr, false, playerID_);

    // The minimum salary for every contract length.
    const auto& G = core::settings();
    const double amount = currency(core::getXMLValue("//PLAYER_SALARY_MIN").toLong() * G.pointsMultiplier);
    const std::int32_t longest = G.maxYearDeal < kSalaryRequestColumns ? G.maxYearDeal : kSalaryRequestColumns;
    for (std::int32_t n = 1; n <= longest; ++n) {
        db.Execute("UPDATE Player SET SalaryRequest" + std::to_string(n) + " = ? WHERE PlayerID = ?",
                   {amount, playerID_});
    }

    // The editor; a cancelled player leaves no rows behind.
    if (services_.editPlayer(playerID_, kEditorMode)) {
        for (const char* table : {"Player", "SplitControlStats", "ScoutEvals"}) {
            db.Execute(std::string("DELETE FROM ") + table + " WHERE PlayerID = ?", {playerID_});
        }
    }
    // The generator goes with this scope.
}

}  // namespace corvane::players
