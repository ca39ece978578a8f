// FTP transfers on libcurl: the one place the program talks to FTP servers.
// Every call sets up its own connection and ends it before it returns, so
// nothing holds a connection between operations. Uploads go to a temporary
// name and are renamed into place, downloads to a temporary file renamed
// over the target, so a transfer cut off halfway replaces nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"

namespace corvane::net {

enum class FtpTls {
    WhenOffered,  // explicit FTPS (AUTH TLS) when the server offers it, plain FTP otherwise
    Never,
    Required,
};

struct FtpAccount {
    std::string host;  // a host name or address, optionally ":port"
    std::string user;
    std::string password;
    std::string folder;  // entered after logging in; empty: the login folder
    bool passive = true;
    int timeoutSeconds = 30;
    FtpTls tls = FtpTls::WhenOffered;
};

// Called as bytes move (done, expected total or 0 when unknown); returning
// false cuts the transfer off.
using FtpProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// A failed FTP operation: the error number is corvane::err's, the
// description libcurl's text with the server's last reply.
class FtpError : public corvane::Error {
public:
    FtpError(int number, const std::string& description, int curlCode)
        : corvane::Error(number, description), curlCode_(curlCode) {}
    int curlCode() const { return curlCode_; }

private:
    int curlCode_;
};

// A remote name is used as a name only: no folders, no "..", no control
// characters (names also travel inside FTP commands).
bool isPlainRemoteName(std::string_view name);

class FtpClient {
public:
    explicit FtpClient(FtpAccount account);

    const FtpAccount& account() const { return account_; }

    // Logs in and enters the folder; raises FtpError when either fails.
    void checkConnection();
    // Whether folder (relative to the login folder, '/' or '\' between its
    // parts) can be entered; with create, missing parts are made first.
    bool folderExists(const std::string& folder, bool create);

    // The names of the folder's plain entries, as the server lists them.
    std::vector<std::string> listNames();
    // The size of a remote file, nullopt when the server has no such file.
    std::optional<std::int64_t> remoteSize(const std::string& remoteName);

    void upload(const std::filesystem::path& localPath, const std::string& remoteName,
                const FtpProgress& progress = {});
    void download(const std::string& remoteName, const std::filesystem::path& localPath,
                  const FtpProgress& progress = {});
    void deleteFile(const std::string& remoteName);
    // Deletes the parts that uploads of remoteName which never finished (the
    // program or the server killed halfway) left in the folder. An upload
    // under way at the same time loses its part: for names one user sends.
    void removeUnfinishedUploads(const std::string& remoteName);

private:
    std::string folderUrl(const std::string& folder) const;
    std::string fileUrl(const std::string& remoteName) const;

    FtpAccount account_;
};

}  // namespace corvane::net
