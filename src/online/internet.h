// CInternet: the program's side of the association's FTP folder. Each
// operation that talks to the server sets up a connection of its own
// (platform/net), so nothing is held between operations.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/control_file.h"
#include "platform/net/ftp_client.h"

namespace corvane::core {
class IProgessInfo;
}

namespace corvane::online {

// Results of submitRosterMoves.
enum class mpRosterSubmitFlags : std::int32_t {
    mpRosterMovesOK = 1,
    mpRosterMovesNotAllowed = 2,
    mpRosterMovesRosterInvalid = 3,
    mpRosterMovesUnknownError = 4,
};

inline constexpr int kMaxOnlineTeams = 40;
inline constexpr const char* kZipName = "kva.zip";
inline constexpr const char* kControlFileName = "acookie.dat";
inline constexpr const char* kSimmingFileName = "simming.dat";

class CInternet {
public:
    void init(bool fromExPack);
    void closeDown() {}

    bool connectedToInternet();
    bool uploadTeamRosterMoves(const std::string& localPath, const std::string& remoteName);
    void deleteFileFTP(const std::string& remoteName, bool skipSetProps = false);
    bool downLoadTeamRosters(std::int32_t teamID, const std::string& remoteName, const std::string& localPath,
                             bool removeFromServer);
    // The settings dialog's test: a file up and back down again.
    bool testConnection(const std::function<void(const std::string&)>& status, const std::string& address,
                        const std::string& user, const std::string& password, const std::string& folder, bool pasv);

    bool uploadAssn(bool showMessage);
    bool newerAssocFileExists();
    bool downloadLatestAssociationFile();
    bool associationFileInSync();
    std::string getZIPName() const { return kZipName; }

    bool uploadFile(const std::string& localPath, const std::string& remoteName);
    bool downloadFile(const std::string& remoteName, const std::string& localPath);
    bool fileExistsOnFTP(const std::string& remoteName, bool skipSetProps = false);
    bool FolderExists(const std::string& folder, bool createIfNotExist, bool needToConnect);

    void cleanupClaimFilesAndRosterMovesFromServer();
    void initRosterMovesExistFlags();
    bool rosterMoveExistsFlag(std::int32_t teamID);
    bool corvaneFilesExistInFTP();
    void wipeCorvaneFiles();
    void dropSimmingBreadCrumb();
    void removeSimmingBreadCrumb();
    bool serverAcceptsChanges();
    bool commishSimmingGames();
    std::int32_t countFilesByExtension(const std::string& ext);
    std::int32_t submitRosterMoves(std::int32_t teamID);

    bool connectionChecked = false;

    // The association site's account as the World row holds it.
    static net::FtpAccount associationAccount(int timeoutSeconds);
    static bool isOnlineLeagueFileName(const std::string& lowerName);
    // The local folder of the exchange's files: <home>/kva.
    static std::string kvaFolder();

private:
    std::optional<ControlRecord> readControlFile();
    std::vector<std::string> listRemoteFiles();
    std::int64_t getRemoteFileSize(const std::string& name);
    // Busy texts in steps of 5 % (or byte counts when the size is unknown)
    // while the page keeps being served.
    net::FtpProgress progressLoop(bool upload, std::int64_t size);

    std::string proxy_;
    std::array<bool, kMaxOnlineTeams + 1> rosterMoveExists_{};
    bool connected_ = false;
    bool simmingBreadCrumbDropped_ = false;
};

// Who shows the exchange's busy line while it works: the pages hand theirs
// in; without one nothing is shown.
void setOnlineProgress(core::IProgessInfo* progress);
void showOnlineBusy(const std::string& text);
void hideOnlineBusy();

// The global instance of the open association (renewed at every open).
CInternet& internet();
void renewInternet();

// Session flags of the exchange.
struct OnlineSession {
    bool syncCheckedThisLogin = false;
    bool associationInSync = false;
};
OnlineSession& onlineSession();

// The league's next game: the smallest GamesID not completed, 0 when none.
std::int32_t localNextGame();

}  // namespace corvane::online
