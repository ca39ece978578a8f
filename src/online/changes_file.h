// CMPChangesProc: an owner's changes file (roster moves or free-agent
// goals), written from his copy and imported into the commissioner's.
// The file is a small database, compressed in place for the trip.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dao/dao.h"

namespace corvane::online {

enum class mpSubmitTypes : std::int32_t { mpStandard = 1, mpFreeAgentGoals = 2 };

// The version both sides must agree on.
inline constexpr std::int32_t kChangesFileVersion = 374;

class CMPChangesProc {
public:
    // Builds, compresses and uploads the team's file; true when it was sent.
    bool Create(std::int32_t teamID, std::int32_t writeType);
    // The commissioner's side: fetches the team's file and applies it;
    // true when the file was there (applied or refused).
    bool import(std::int32_t teamID, std::int32_t type, bool showMessages);

    static std::string getRosterMovesFileName(std::int32_t teamID);
    static std::string getFreeAgentGoalsFileName(std::int32_t teamID);
    static std::string toFileNameChars(const std::string& text);
    static void deleteLocalRosterMovesFiles(std::int32_t teamID);
    static void cleanupAllFreeAgentGoalFiles();

    // Without the transfer: the file of the team at path (uncompressed), or
    // into the file Create opened.
    void writeRosterMovesFile(std::int32_t teamID, const std::string& path);
    void writeFreeAgentGoalsFile(std::int32_t teamID, const std::string& path);
    // Checks and applies an expanded roster-moves file; false when refused.
    bool importRosterMovesFile(bool showMessages, std::int32_t teamID, const std::string& path);
    void importFreeAgentGoalsFile(bool showMessages, std::int32_t teamID, const std::string& path);

private:
    bool createChangesDatabase(std::int32_t writeType);
    bool createChangesDatabaseAt(const std::string& path);

    std::int32_t teamID_ = 0;
    std::string path_;
    dao::DatabasePtr db_;
};

}  // namespace corvane::online
