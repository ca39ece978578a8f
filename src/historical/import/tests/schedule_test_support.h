// Test support: the home folder's historical database as the schedule
// imports read it, cut to the clubs of one season (marked analysed, so that
// opening it derives nothing).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "historical/conversion/lahman_replay.h"
#include "historical/historical_db.h"
#include "platform/dao/dao.h"

namespace corvane::historical::test {

struct HistoricalClub {
    std::string league, lahmanID, retroID;
};

inline void makeHomeHistoricalDatabase(const std::filesystem::path& home, int year,
                                       const std::vector<HistoricalClub>& clubs) {
    closeHistoricalDatabase();
    auto hist = dao::createDatabase((home / "lahmankv.mdb").string());
    hist->Execute("CREATE TABLE Version (VersionNumber DOUBLE)");
    hist->Execute("CREATE TABLE Teams (yearID LONG, lgID TEXT, TeamID TEXT, DivID TEXT, TeamIDRetro TEXT)");
    for (const char* t : {"tbCorvaneBatters", "tbCorvanePitchers", "ToastModifiers"})
        hist->Execute(std::string("CREATE TABLE ") + t + " (YearID LONG)");
    hist->Execute("CREATE TABLE tbCorvaneVersion (Version LONG)");
    hist->Execute("INSERT INTO tbCorvaneVersion VALUES (?)", {corvane::Variant(kDerivedVersion)});
    hist->Execute("CREATE TABLE MSysQueries (Name TEXT)");
    hist->Execute("INSERT INTO MSysQueries VALUES ('CorvaneFlag')");
    for (const auto& c : clubs)
        hist->Execute("INSERT INTO Teams VALUES (?, ?, ?, 'E', ?)",
                      {corvane::Variant(year), corvane::Variant(c.league), corvane::Variant(c.lahmanID), corvane::Variant(c.retroID)});
    hist->Close();
}

}  // namespace corvane::historical::test
