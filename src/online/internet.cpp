/*
 * Publishes, fetches and compares an association file through its FTP folder, and handles the
 * small files that lie beside it there. uploadAssn stamps a fresh token into the file, sends it
 * packed, then sends a control record with the same token; newerAssocFileExists and
 * associationFileInSync hold that record against the open association. While the marker
 * kSimmingFileName is on the server, serverAcceptsChanges refuses and submitRosterMoves sends
 * nothing. Apart from testConnection, the account comes from the World row, so it has to be read
 * while the association is open. Many FTP errors end as a notice or a return value, but
 * countFilesByExtension and wipeCorvaneFiles pass them on.
 */
#include "online/internet.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

#include "core/app_context.h"
#include "core/association.h"
#include "core/assoc_data.h"
#include "core/kill_points.h"
#include "core/lifecycle_hooks.h"
#include "core/login_state.h"
#include "core/notices.h"
#include "core/progress_info.h"
#include "core/app_loop.h"
#include "core/work_db.h"
#include "core/world_info.h"
#include "core/world_info_types.h"
#include "core/file_maintenance.h"
#include "online/changes_file.h"
#include "online/online_archive.h"
#include "roster/roster_rules.h"
#include "platform/dao/dao.h"
#include "platform/base/rounding.h"
#include "platform/os/files.h"
#include "season/league_calendar.h"

namespace corvane::online {
namespace fs = std::filesystem;
using core::winFTPAddress;
using core::winFTPFolder;
using core::winFTPNonPASV;
using core::winFTPPassword;
using core::winFTPUserName;

namespace {

constexpr int kCheckTimeout = 15;
constexpr int kTransferTimeout = 30;
// Attempts in total, the first one included.
constexpr int kSizeAttempts = 6;
constexpr int kPercentStep = 5;

void busy(const std::string& text) { showOnlineBusy(text); }
void endBusy() { hideOnlineBusy(); }

// Returns the slot itself, so setOnlineProgress can assign through it. The pointer is not owned:
// whoever sets it must set null again before the object goes away.
core::IProgessInfo*& progressShown() {
    struct Shown {
        core::IProgessInfo* progress = nullptr;
    };
    return corvane::core::perContext<Shown>().progress;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A comma goes in wherever the digits still to come are a multiple of three: 1234567 has seven, so
// commas precede indexes 1 and 4, giving 1,234,567. The sign is kept apart so that it is not
// counted as a digit.
std::string withThousands(std::int64_t n) {
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

core::CWorldInfo& world() { return core::worldInfo(); }

std::string kvaPath(const std::string& name) { return CInternet::kvaFolder() + "/" + name; }

std::int32_t worldState() { return world().getLong(core::winState); }
std::string uploadToken() { return world().getText(core::winGUID_UPLOAD_TOKEN); }

// Who is logged in: closing the association forgets it, the reopen keeps it.
struct Login {
    // Both values are read from the session when a Login is constructed, so it has to be made
    // before closeAssociation.
    bool commissioner = core::session().commissionerMode;
    std::int32_t team = core::session().humanTeamID;
};

void reopen(const std::string& path, const Login& login) {
    core::openAssociation(path, login.commissioner, login.team, false);
    if (login.commissioner) core::setCommissionerMode(true);
}

}  // namespace

void setOnlineProgress(core::IProgessInfo* progress) { progressShown() = progress; }

void showOnlineBusy(const std::string& text) {
    if (auto* progress = progressShown()) {
        std::string line = text;
        progress->statusMessage(line);
    }
}

void hideOnlineBusy() {
    if (auto* progress = progressShown()) progress->Clear();
}

// Built on first use, one for each context, with its flags already reset.
CInternet& internet() {
    struct Held {
        std::unique_ptr<CInternet> instance;
    };
    auto& instance = corvane::core::perContext<Held>().instance;
    if (!instance) {
        instance = std::make_unique<CInternet>();
        instance->init(false);
    }
    return *instance;
}

// Assigns over the held object instead of replacing it, so a reference obtained earlier from
// internet() stays valid and sees the reset flags.
void renewInternet() {
    CInternet fresh;
    fresh.init(false);
    internet() = fresh;
}

OnlineSession& onlineSession() { return corvane::core::perContext<OnlineSession>(); }

std::int32_t localNextGame() {
    // MIN without GROUP BY yields one row even when no game is left; its value is then Null, so
    // there is still something to read.
    auto rs = core::openAssocRecordset("SELECT MIN(GamesID) FROM Games WHERE Completed = False", 4, 0);
    return season::toLongVariant(rs->getValue(0));
}

std::string CInternet::kvaFolder() { return core::process().homeFolder + "/kva"; }

// Reads the open World row. Operations that close the association therefore take their account
// first and keep the copy. The stored flag means "not passive", hence the negation.
net::FtpAccount CInternet::associationAccount(int timeoutSeconds) {
    net::FtpAccount a;
    a.host = world().getText(winFTPAddress);
    a.user = world().getText(winFTPUserName);
    a.password = world().getText(winFTPPassword);
    a.folder = world().getText(winFTPFolder);
    a.passive = !world().getBool(winFTPNonPASV);
    a.timeoutSeconds = timeoutSeconds;
    return a;
}

// A fragment may stand anywhere in the name, in either case: "KVA.ZIP" counts, and so does
// "kva.zip.part". wipeCorvaneFiles deletes by this test, so each fragment added here also widens
// what is deleted from the server.
bool CInternet::isOnlineLeagueFileName(const std::string& name) {
    const std::string n = lower(name);
    for (const char* kind : {".kvm", "kva.zip", "fa_", "acookie.dat", "corvane.xml", "simming.dat", ".pf"})
        if (n.find(kind) != std::string::npos) return true;
    return false;
}

// Forgets what was learned from the server: the next connectedToInternet connects again, and the
// roster flags stay false until initRosterMovesExistFlags runs. The argument has no effect.
void CInternet::init(bool) {
    rosterMoveExists_.fill(false);
    connectionChecked = false;
    connected_ = false;
    simmingBreadCrumbDropped_ = false;
}

// The outcome is remembered, a failure as well as a success, until connectionChecked is cleared. A
// missing address is not remembered, so an address entered later is tried at the next call without
// an init.
bool CInternet::connectedToInternet() {
    if (connectionChecked) return connected_;
    if (world().getText(winFTPAddress).empty()) {
        core::leaveNotice("No FTP information has been entered.  Please enter your FTP information on the 'Options "
                          "and Utilities' dialog.");
        return false;
    }
    busy("Checking connection to association FTP server...");
    try {
        net::FtpClient(associationAccount(kCheckTimeout)).checkConnection();
        connected_ = true;
    } catch (const net::FtpError& e) {
        core::leaveNotice("Error establishing FTP connection: " + e.description());
        connected_ = false;
    }
    connectionChecked = true;
    endBusy();
    return connected_;
}

net::FtpProgress CInternet::progressLoop(bool upload, std::int64_t size) {
    // The callback may be copied on its way through the client; the shared counter lets the copies
    // agree on the percentage last seen.
    auto last = std::make_shared<std::int64_t>(0);
    return [upload, size, last](std::int64_t done, std::int64_t) {
        if (size > 0) {
            // Several calls can round to the same percentage, so a text is sent only when it
            // changes and is a multiple of five. With a size of 2000, 100 bytes give 5 and are
            // shown; 150 give 7.5, which rounds to 8 and is not. A transfer that jumps from 4 to 6
            // shows no line for 5.
            const auto percent = static_cast<std::int64_t>(corvane::roundHalfEven(100.0 * done / size));
            if (percent != *last) {
                *last = percent;
                if (percent % kPercentStep == 0)
                    busy(std::string(upload ? "Uploading" : "Downloading") + " file: (" + std::to_string(percent) +
                         "% Complete...)");
            }
        } else if (!upload) {
            busy("Downloading file " + withThousands(done) + " bytes transferred.");
        }
        // Runs on each call, whether or not a text was shown, so the program stays responsive
        // between the steps.
        core::pumpMessages();
        return true;
    };
}

// Failure is told by the return value alone; uploadFile is the variant that also leaves a notice.
bool CInternet::uploadTeamRosterMoves(const std::string& localPath, const std::string& remoteName) {
    busy("Uploading file, please wait...");
    try {
        net::FtpClient(associationAccount(kTransferTimeout)).upload(localPath, remoteName);
        endBusy();
        return true;
    } catch (const net::FtpError&) {
        endBusy();
        return false;
    }
}

// Asks for the listing first, so a file that is not there is no error. A failed delete is
// swallowed, and callers are not told whether the file is gone.
void CInternet::deleteFileFTP(const std::string& remoteName, bool) {
    try {
        if (fileExistsOnFTP(remoteName)) net::FtpClient(associationAccount(kTransferTimeout)).deleteFile(remoteName);
    } catch (const net::FtpError&) {
    }
}

bool CInternet::downLoadTeamRosters(std::int32_t teamID, const std::string& remoteName, const std::string& localPath,
                                    bool removeFromServer) {
    // Without a teamName hook the team's number stands in for its name.
    const std::string team = core::lifecycleHooks().teamName ? core::lifecycleHooks().teamName(teamID)
                                                                    : std::to_string(teamID);
    busy("Checking for updates from " + team + ", please wait...");
    try {
        net::FtpClient ftp(associationAccount(kTransferTimeout));
        // The server's copy is deleted only after the download has returned without an error, so a
        // broken transfer leaves the moves there for another try.
        ftp.download(remoteName, localPath);
        if (removeFromServer) ftp.deleteFile(remoteName);
        return true;
    } catch (const net::FtpError&) {
        busy("No roster moves found for " + team);
        endBusy();
        return false;
    }
}

// One transfer on the association site; its failure is shown with `failure`.
template <class Transfer>
bool transferWithMessage(const char* failure, Transfer transfer) {
    // The client lives for this one call, so `transfer` must not keep the reference it is given.
    try {
        net::FtpClient ftp(CInternet::associationAccount(kTransferTimeout));
        transfer(ftp);
        endBusy();
        return true;
    } catch (const net::FtpError& e) {
        core::leaveNotice(failure + e.description());
        endBusy();
        return false;
    }
}

bool CInternet::uploadFile(const std::string& localPath, const std::string& remoteName) {
    return transferWithMessage("Error uploading file: ",
                               [&](net::FtpClient& ftp) { ftp.upload(localPath, remoteName); });
}

bool CInternet::downloadFile(const std::string& remoteName, const std::string& localPath) {
    return transferWithMessage("Error downloading file: ",
                               [&](net::FtpClient& ftp) { ftp.download(remoteName, localPath); });
}

// The names come back in lower case, so callers compare with lower-case text. Code that deletes
// takes listNames directly, because a server may tell upper from lower case and needs the original
// spelling. FTP errors go through to the caller.
std::vector<std::string> CInternet::listRemoteFiles() {
    auto names = net::FtpClient(associationAccount(kTransferTimeout)).listNames();
    for (auto& n : names) n = lower(n);
    return names;
}

// False means either that the name is not listed or that the listing failed; just the second
// leaves a notice. serverAcceptsChanges has to treat the two differently and so asks by remoteSize
// instead.
bool CInternet::fileExistsOnFTP(const std::string& remoteName, bool) {
    try {
        const std::string want = lower(remoteName);
        // The whole name: a name that only begins with it is another file
        // (player 123's claim is not player 12's, "kva.zip.part" is no archive).
        for (const auto& n : listRemoteFiles())
            if (n == want) return true;
        return false;
    } catch (const net::FtpError& e) {
        core::leaveNotice("Error connecting to FTP server: " + e.description());
        return false;
    }
}

// Each attempt uses a new connection, and only an FTP error leads to another. A server that
// answers without a size gives 0 at once. progressLoop takes 0 as "unknown" and shows byte counts,
// so a missing size does not stop a download.
std::int64_t CInternet::getRemoteFileSize(const std::string& name) {
    for (int attempt = 1;; ++attempt) {
        try {
            return net::FtpClient(associationAccount(kTransferTimeout)).remoteSize(name).value_or(0);
        } catch (const net::FtpError&) {
            if (attempt >= kSizeAttempts) {
                core::leaveNotice("Unable to retrieve file size.");
                return 0;
            }
        }
    }
}

bool CInternet::FolderExists(const std::string& folder, bool createIfNotExist, bool) {
    try {
        net::FtpAccount a = associationAccount(kTransferTimeout);
        // With the account's own folder left in, the client would be set to the association's
        // folder while looking for `folder`.
        a.folder.clear();
        return net::FtpClient(a).folderExists(folder, createIfNotExist);
    } catch (const net::FtpError&) {
        return false;
    }
}

// Works with the values passed in, not with the World row, so settings can be tried before they
// are stored.
bool CInternet::testConnection(const std::function<void(const std::string&)>& status, const std::string& address,
                               const std::string& user, const std::string& password, const std::string& folder,
                               bool pasv) {
    net::FtpAccount a;
    a.host = address;
    a.user = user;
    a.password = password;
    a.passive = pasv;
    a.timeoutSeconds = kCheckTimeout;
    try {
        // The first client has no folder set, because the folder may not exist yet and is created
        // through it. Only then does a second client work inside that folder.
        net::FtpClient login(a);
        login.checkConnection();
        if (!folder.empty()) {
            status("Checking Folder Name...");
            if (!login.folderExists(folder, true)) {
                core::leaveNotice("Invalid FTP folder name or unable to create folder.");
                return false;
            }
        }
        a.folder = folder;
        net::FtpClient ftp(a);
        status("Testing upload connection...");
        const std::string up = kvaPath("testcon.dat");
        os::createFolders(kvaFolder());
        os::writeTextFile(up, "A");
        ftp.upload(up, "upload.dat");
        status("Testing download connection...");
        const std::string down = kvaPath("dltest.dat");
        // A file left by an earlier test would make the existence check below succeed without a
        // download.
        if (os::exists(down)) os::deleteFile(down);
        ftp.download("upload.dat", down);
        if (os::exists(down)) return true;
        endBusy();
        return false;
    } catch (const corvane::Error&) {
        return false;
    }
}

// Nothing comes back when the file is absent, the transfer fails or the bytes do not decode;
// callers cannot tell which. The local path is the one uploadAssn writes its outgoing record to,
// so this must not run between that write and its upload.
std::optional<ControlRecord> CInternet::readControlFile() {
    const std::string local = kvaPath(kControlFileName);
    try {
        if (os::exists(local)) os::deleteFile(local);
        net::FtpClient ftp(associationAccount(kTransferTimeout));
        // No size means there is no control file on the server, which ends the read before a
        // download is tried.
        if (!ftp.remoteSize(kControlFileName)) return std::nullopt;
        ftp.download(kControlFileName, local);
        auto record = decodeControlRecord(os::readFile(local));
        os::deleteFile(local);
        return record;
    } catch (const corvane::Error&) {
        return std::nullopt;
    }
}

// Gathers the record while the association is open, closes it to stamp and pack the file, sends
// the archive and then the record, and reopens it under the same login. True means both files were
// sent, even if the reopening or the tidying afterwards failed.
bool CInternet::uploadAssn(bool showMessage) {
    const std::string path = core::session().currentAssociationFile;
    const Login login;
    const std::string zip = kvaPath(kZipName);
    const std::string control = kvaPath(kControlFileName);
    std::string previousToken;
    std::string newToken;
    bool closed = false;
    try {
        ControlRecord record;
        // Next game, state, old token, date and FTP account are collected before closeAssociation,
        // since they describe or are read from the open association.
        record.nextGame = localNextGame();
        record.state = worldState();
        previousToken = uploadToken();
        // The token has to be 32 bare hexadecimal digits: decodeControlRecord would refuse a
        // record holding a brace or a hyphen.
        newToken = core::CGUIDGen::CreateGUID("{}-");
        record.token = newToken;
        record.date = season::getCurrentDate();
        if (os::exists(control)) os::deleteFile(control);
        os::writeFile(control, encodeControlRecord(record));
        const net::FtpAccount account = associationAccount(kTransferTimeout);

        core::closeAssociation();
        // Tells the handler below whether a reopen is due; an error before this point leaves the
        // association open as it was.
        closed = true;
        // Written before the file is packed, so the copy inside the archive carries the token of
        // the control record. An owner who downloads it then matches in newerAssocFileExists;
        // stamped after packing, the archive would look outdated straight away.
        core::executeOnAssociationFile("UPDATE World SET GUID_UPLOAD_TOKEN = '" + newToken + "'");
        core::killPoint("publish token");
        if (!core::InIDE()) core::compactAssociation(true, true);
        core::killPoint("publish compacted");
        busy("Compressing Association, please wait...");
        core::pumpMessages();
        zipAssociation(path, zip);
        core::killPoint("publish packed");
        const auto size = static_cast<std::int64_t>(os::fileSize(zip));

        net::FtpClient ftp(account);
        try {
            ftp.checkConnection();
        } catch (const net::FtpError&) {
            // Nothing has been sent yet and the server still holds the earlier publication, so the
            // old token goes back into the file. With the new one left in, this copy would no
            // longer match the server's control record.
            core::executeOnAssociationFile("UPDATE World SET GUID_UPLOAD_TOKEN = '" + previousToken + "'");
            endBusy();
            reopen(path, login);
            return false;
        }
        // What earlier publications cut off halfway left: only the commissioner
        // sends these names. Left for the next one when the server refuses.
        try {
            for (const char* name : {kZipName, kControlFileName}) ftp.removeUnfinishedUploads(name);
        } catch (const net::FtpError&) {
        }
        busy("Uploading " + withThousands(size) + " Byte Association File.  Please be VERY patient...");
        const net::FtpProgress shown = progressLoop(true, size);
        // Wraps the progress callback to place a kill point once bytes have really moved, then
        // hands the call on unchanged.
        ftp.upload(zip, kZipName, [&shown](std::int64_t done, std::int64_t total) {
            if (done > 0) core::killPoint("publish archive under way");
            return shown(done, total);
        });
        core::killPoint("publish archive sent");
        // The control file only once the archive it describes is complete.
        ftp.upload(control, kControlFileName);
        core::killPoint("publish control sent");
        onlineSession().associationInSync = true;
        if (showMessage) core::leaveNotice("Upload complete.");
    } catch (const corvane::Error& e) {
        endBusy();
        if (closed) reopen(path, login);
        core::leaveNotice("Error uploading association: " + e.description());
        return false;
    }
    endBusy();
    // The publication is complete by now, so an error in here does not turn the result into a
    // failure. The reopen comes first because both tidying calls read the FTP account from the
    // World row. Removing the marker lets owners submit changes again, and the claims and moves on
    // the server are cleared away.
    try {
        reopen(path, login);
        if (login.commissioner) {
            removeSimmingBreadCrumb();
            cleanupClaimFilesAndRosterMovesFromServer();
        }
    } catch (const corvane::Error&) {
    }
    return true;
}

// True when the server's copy should replace the local one. A local next game of 120 against 125
// in the record is enough. Otherwise a different token decides, whichever side is further on, and
// the dates count only when the tokens agree. A control file that cannot be read gives a notice
// and false.
bool CInternet::newerAssocFileExists() {
    busy("Checking for updated association file, please wait...");
    try {
        const std::int32_t next = localNextGame();
        auto record = readControlFile();
        if (!record) {
            core::leaveNotice("Unable to download association control file.");
            return false;
        }
        if (next < record->nextGame) return true;
        // Decoding accepts hexadecimal digits in either case, so case must not make two equal
        // tokens differ.
        if (lower(uploadToken()) != lower(record->token)) return true;
        return season::getCurrentDate() < record->date;
    } catch (const corvane::Error&) {
        endBusy();
        return false;
    }
}

// Stricter on the games than newerAssocFileExists, but it does not look at the token: state and
// next game must be equal, and the dates too unless both states are 99. The listing that looks for
// the archive stands last, so it costs a request only when the rest agrees. Without a record the
// answer is false.
bool CInternet::associationFileInSync() {
    busy("Checking server status...");
    auto record = readControlFile();
    bool inSync = false;
    if (record) {
        const std::int32_t state = worldState();
        inSync = ((state == 99 && record->state == 99) || season::getCurrentDate() == record->date) &&
                 state == record->state && localNextGame() == record->nextGame && fileExistsOnFTP(kZipName);
    }
    endBusy();
    return inSync;
}

// On success the association is left closed with the new file in place, and the caller has to open
// it. On failure it is open: either it was never closed, or it has been reopened with the former
// login.
bool CInternet::downloadLatestAssociationFile() {
    busy("Downloading updated association file, please be VERY patient...");
    const std::string path = core::session().currentAssociationFile;
    const Login login;
    fs::path archive(path);
    // The archive lies next to the association under its lower-case stem: "League.abc" gives
    // "league.zip".
    archive.replace_filename(lower(archive.stem().string()) + ".zip");
    try {
        if (os::exists(archive)) os::deleteFile(archive);
        const net::FtpAccount account = associationAccount(kTransferTimeout);
        net::FtpClient ftp(account);
        // An unreachable server fails here at once instead of going through the repeated attempts
        // of getRemoteFileSize.
        ftp.checkConnection();
        const std::int64_t size = getRemoteFileSize(kZipName);
        ftp.download(kZipName, archive, progressLoop(false, size));
        core::killPoint("download archive received");
    } catch (const net::FtpError& e) {
        if (e.number() == err::kFileNotFound) {
            core::leaveNotice("Download failed.  Compressed association file not found.");
        } else {
            core::leaveNotice("Error downloading file: " + e.description());
        }
        endBusy();
        return false;
    }
    // Closed only when the archive has arrived, so a failed transfer never disturbs the open
    // association; it must be closed before unpacking replaces the file.
    core::closeAssociation();
    const bool unpacked = unzipAssociation(archive.string(), path);
    endBusy();
    if (!unpacked) {
        // The local files are as they were: reopen them.
        reopen(path, login);
        core::leaveNotice(
            "Error downloading file: the association archive on the server is damaged or not an association.");
        return false;
    }
    onlineSession().associationInSync = true;
    // From here on commishSimmingGames answers false without asking the server.
    onlineSession().syncCheckedThisLogin = true;
    return true;
}

// Puts up the marker that makes serverAcceptsChanges refuse. The flag saves a request on later
// calls. A marker already on the server counts as dropped, and after an error the flag stays false
// so that the next call tries again.
void CInternet::dropSimmingBreadCrumb() {
    if (simmingBreadCrumbDropped_) return;
    try {
        if (fileExistsOnFTP(kSimmingFileName)) {
            simmingBreadCrumbDropped_ = true;
            return;
        }
        const std::string local = kvaPath(kSimmingFileName);
        // The content is of no use to the checks here, which look only for the file's presence.
        os::writeTextFile(local, "A");
        net::FtpClient(associationAccount(kTransferTimeout)).upload(local, kSimmingFileName);
        simmingBreadCrumbDropped_ = true;
    } catch (const corvane::Error&) {
        simmingBreadCrumbDropped_ = false;
    }
}

// The flag is cleared whatever the server did. If the marker is still there, the next
// dropSimmingBreadCrumb finds it and uploads nothing.
void CInternet::removeSimmingBreadCrumb() {
    deleteFileFTP(kSimmingFileName);
    simmingBreadCrumbDropped_ = false;
}

// Changes are accepted when the marker has no size, that is, when it is absent. An FTP error
// counts as a refusal, so nothing is submitted while the server's state is unknown.
bool CInternet::serverAcceptsChanges() {
    busy("Checking association status...");
    try {
        const bool accepts = !net::FtpClient(associationAccount(kTransferTimeout)).remoteSize(kSimmingFileName);
        endBusy();
        return accepts;
    } catch (const net::FtpError&) {
        return false;
    }
}

// Once the sync has been settled for this login the marker is no longer looked up.
bool CInternet::commishSimmingGames() {
    if (onlineSession().syncCheckedThisLogin) return false;
    return fileExistsOnFTP(kSimmingFileName);
}

// Sets flags but never clears one; init does that. After an error the flags set so far remain.
void CInternet::initRosterMovesExistFlags() {
    try {
        for (const auto& name : listRemoteFiles()) {
            if (name.find(".kvm") == std::string::npos) continue;
            const auto us = name.find('_');
            // The team number is what stands before the first underscore: "12_a.kvm" gives 12.
            // Without an underscore the whole name is taken, and its ".kvm" fails the digit test.
            const std::string id = name.substr(0, us);
            if (id.empty() || !std::all_of(id.begin(), id.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                return;
            const long team = std::stol(id);
            // The array has a slot more than there are teams, so the number is the index; the
            // range test keeps other numbers from reaching past it.
            if (team >= 1 && team <= kMaxOnlineTeams) rosterMoveExists_[team] = true;
        }
    } catch (const std::exception&) {
    }
}

// Reports what initRosterMovesExistFlags found last, not the present state of the server. The
// marker is looked up afresh on each call and hides every team's moves while it is there.
bool CInternet::rosterMoveExistsFlag(std::int32_t teamID) {
    if (fileExistsOnFTP(kSimmingFileName)) return false;
    return teamID >= 1 && teamID <= kMaxOnlineTeams && rosterMoveExists_[teamID];
}

void CInternet::cleanupClaimFilesAndRosterMovesFromServer() {
    try {
        net::FtpClient ftp(associationAccount(kTransferTimeout));
        // Matching uses the lower-case copy, deleting the name as the server spelled it. The names
        // come from the server, so those isPlainRemoteName turns down are left alone. One client
        // serves the listing and the deletions, and the first error ends the pass with a notice.
        for (const auto& name : ftp.listNames()) {
            const std::string n = lower(name);
            if (n.size() > 3 && (n.find("fa_") != std::string::npos || n.find(".kvm") != std::string::npos) &&
                net::isPlainRemoteName(name))
                ftp.deleteFile(name);
        }
    } catch (const net::FtpError&) {
        core::leaveNotice("Unable to clean up temporary server files.");
    }
}

// False also stands for "could not tell": no connection or a failed listing gives the same answer
// as an empty folder.
bool CInternet::corvaneFilesExistInFTP() {
    try {
        if (!connectedToInternet()) return false;
        for (const auto& n : listRemoteFiles())
            if (isOnlineLeagueFileName(n)) return true;
    } catch (const net::FtpError&) {
    }
    return false;
}

// Returns without deleting when there is no connection. After that FTP errors reach the caller,
// and files deleted before the error stay deleted.
void CInternet::wipeCorvaneFiles() {
    if (!connectedToInternet()) return;
    net::FtpClient ftp(associationAccount(kTransferTimeout));
    for (const auto& name : ftp.listNames())
        if (isOnlineLeagueFileName(name) && net::isPlainRemoteName(name)) ftp.deleteFile(name);
}

// Counts names holding `ext` anywhere, not just at the end. It must be given in lower case, since
// the names are: ".KVM" would count none.
std::int32_t CInternet::countFilesByExtension(const std::string& ext) {
    std::int32_t count = 0;
    for (const auto& n : listRemoteFiles())
        if (n.find(ext) != std::string::npos) ++count;
    return count;
}

// Returns 0, which is no mpRosterSubmitFlags value, when the association is not online. Otherwise
// the server is asked first, then the roster checks run, and the change file is made last, so a
// refusal at either stage creates nothing.
std::int32_t CInternet::submitRosterMoves(std::int32_t teamID) {
    if (!roster::isOnlineAssociation()) return 0;
    try {
        if (!serverAcceptsChanges()) {
            core::leaveNotice("Roster moves my not be submitted at this time.");
            return static_cast<std::int32_t>(mpRosterSubmitFlags::mpRosterMovesNotAllowed);
        }
        const std::int32_t state = worldState();
        // In these states the moves go out even if a roster check fails.
        const bool waived = state == 1 || state == 4 || state == 5 || state == 99;
        // All three are asked even when the checks are waived.
        const bool complete = roster::areLineupsComplete(teamID);
        const bool staff = roster::isPitchingStaffValid(teamID);
        const bool lineups = roster::areTeamLineupsValid(teamID, false);
        if ((complete && staff && lineups) || waived) {
            CMPChangesProc().Create(teamID, static_cast<std::int32_t>(mpSubmitTypes::mpStandard));
            return static_cast<std::int32_t>(mpRosterSubmitFlags::mpRosterMovesOK);
        }
        core::leaveNotice(
            "Please make sure you have valid roster, rotations and lineups in place before uploading your changes.");
        return static_cast<std::int32_t>(mpRosterSubmitFlags::mpRosterMovesRosterInvalid);
    } catch (const corvane::Error& e) {
        core::leaveNotice("Unable to submit roster moves.  Error code: " + e.description());
        return static_cast<std::int32_t>(mpRosterSubmitFlags::mpRosterMovesUnknownError);
    }
}

}  // namespace corvane::online
