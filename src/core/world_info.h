// The World settings record: the one accessor of the association's settings
// row (name, season state and date, size and rules, option switches, online
// settings), its computed values and the season-state operations.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/date.h"
#include "core/table_keepers.h"
#include "core/world_info_types.h"
#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::core {

class CWorldInfo : public IKeepsTablesOpen, public corvane::Object {
public:
    // The season length the games-played value is scaled to.
    static constexpr std::int32_t kFullSeasonGames = 162;

    CWorldInfo() = default;
    ~CWorldInfo() override;
    CWorldInfo(const CWorldInfo&) = delete;
    CWorldInfo& operator=(const CWorldInfo&) = delete;

    // The setting of an EWorlInfoFields index (Yes/No columns as Booleans,
    // the trade deadline as ISO date text); Empty while no row is open or
    // the online login has just replaced the file.
    corvane::Variant WorldInfoData(int index);
    // Writes the index's column (the value is a bound parameter), then
    // reloads the row with no listener, except in fast simulation mode.
    void WorldInfoData(int index, const corvane::Variant& value);

    // Typed reads of WorldInfoData (Empty reads as 0, False, ""; a text
    // read of Null is empty).
    std::int32_t getLong(int index) { return WorldInfoData(index).toLong(); }
    bool getBool(int index) { return WorldInfoData(index).toBool(); }
    std::string getText(int index);

    bool WorldEOF() const;

    // Opens the row and tells the listener the season state. An unreadable
    // file is repaired once by the repair its open handed in; when that
    // fails too, the user is told why, a copy "<file>.bad" is kept beside
    // the file (which stays) and the program ended. Without a repair the
    // failure goes to the caller.
    void loadAssociationSettings(std::shared_ptr<IStateChangeNotify> listener, bool commissionerIfNoLogin,
                                 std::int32_t humanTeamID);
    // The repair of the open file (its compaction, which reopens it): the
    // association's open hands it in, as it lies above this record.
    void setFileRepair(std::function<void()> repair) { repairFile_ = std::move(repair); }

    void reopen();
    std::string leagueName(std::int32_t leagueID) const;
    void loadLeagueNames();

    bool isWorldMissing() const { return WorldEOF(); }
    bool isOpen() const;
    bool isLoaded() const;
    // The deadline of a season of neither 162 nor 81 or 82 games: the date
    // of the game at 70 % of the schedule; the zero date without games.
    Date tradeDeadlineDate();
    // -1 asks for every game type.
    bool hasUncompletedGames(std::int32_t gameType);
    std::int32_t lastGameID() const { return lastGameID_; }

    // Season state.
    void setAssociationState(std::int32_t state, const std::shared_ptr<IStateChangeNotify>& listener);
    void closeRegularSeason();
    void checkSeasonComplete(std::int32_t gameID);
    void addNewSeasonHistoryRows();

    // IKeepsTablesOpen
    void closeTables() override;
    void openTables() override {}
    corvane::Variant UniqueID() const override { return "CWorldInfo"; }

private:
    void loadOnce(const std::shared_ptr<IStateChangeNotify>& listener, bool commissionerIfNoLogin,
                  std::int32_t humanTeamID);
    [[noreturn]] void giveUpUnreadableFile(const std::string& file, const std::string& cause);
    corvane::Variant column(const char* name) const;
    std::int32_t gamesPerSeason();
    corvane::Variant gamesPlayedNorm162();
    Date tradeDeadline();
    void enterRegularSeason();

    std::shared_ptr<dao::Recordset> world_;
    bool loaded_ = false;
    std::map<std::string, std::string> leagueNames_;
    std::int32_t lastGameID_ = 0;
    std::shared_ptr<IStateChangeNotify> listener_;
    // The file whose repair is under way: a load that fails inside it does
    // not start a second repair.
    std::string repairing_;
    std::function<void()> repairFile_;
    // Team 1's games played, kept while the Team table is unwritten: the
    // managers ask for it at every matchup.
    const void* playedDb_ = nullptr;
    std::uint64_t playedVersion_ = 0;
    std::int32_t played_ = 0;
};

}  // namespace corvane::core

namespace corvane::core {

// The program-wide World record; raises error 429 before start-up made it.
corvane::core::CWorldInfo& worldInfo();
// Makes the program-wide World record and registers it as a table keeper.
corvane::core::CWorldInfo& createWorldInfo();
// The season state is a play-off round or the end of the season.
bool isPostseason();

}  // namespace corvane::core
