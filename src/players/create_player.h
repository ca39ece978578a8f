// Create-a-player: one ordinary generated player of the user's making, with
// the minimum salary requests, opened in the player editor and thrown away
// again when the user cancels it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::players {

// The arguments of CLeagueGenerator.generatePlayers.
struct GeneratePlayersArgs {
    std::int32_t count = 0;
    std::string ageDice;
    std::int32_t scrubLevel = 0;
    bool amateur = false;
    core::IProgessInfo* progress = nullptr;
    bool forceVeteran = false;
    std::int32_t forcedPosition = 0;
};

// The share of league creation's association builder that create-a-player
// drives (CLeagueGenerator: batch generation and scout evaluation).
class IPlayerBatchGenerator {
public:
    virtual ~IPlayerBatchGenerator() = default;
    virtual void generatePlayers(const GeneratePlayersArgs& args) = 0;
    // teams may be empty; playerID 0 evaluates every player.
    virtual void runScoutEvaluations(dao::Recordset* teams, core::IProgessInfo* progress, bool newPlayersOnly,
                                     std::int32_t playerID) = 0;
};

// What create-a-player needs of the subsystems above this library, which
// implement it: a new association builder on a database, and the player
// editor shown modally.
class ICreateAPlayerServices {
public:
    virtual ~ICreateAPlayerServices() = default;
    virtual std::unique_ptr<IPlayerBatchGenerator> makeLeagueGenerator(dao::Database& db) = 0;
    // frmEditPlayer.loadPlayer(player, mode), shown modally; true when the
    // editor was closed with Cancel.
    virtual bool editPlayer(std::int32_t playerID, std::int32_t mode) = 0;
};

class CCreateAPlayer {
public:
    // Ages 19 to 40; the editor's mode for a created player.
    static constexpr const char* kAgeDice = "7d4+12";
    static constexpr std::int32_t kEditorMode = -1;

    explicit CCreateAPlayer(ICreateAPlayerServices& services) : services_(services) {}

    // The new player's id, also when the user cancelled and the player was
    // removed again.
    std::int32_t createPlayer(bool pitcher);
    void generateAndEdit();

private:
    ICreateAPlayerServices& services_;
    bool pitcher_ = false;
    std::int32_t playerID_ = 0;
};

}  // namespace corvane::players
