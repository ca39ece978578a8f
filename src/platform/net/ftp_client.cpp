#include "platform/net/ftp_client.h"

#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>

#include "platform/net/curl_global.h"

namespace corvane::net {
namespace fs = std::filesystem;

namespace {

using detail::ensureCurl;

struct EasyDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;
using List = std::unique_ptr<curl_slist, ListDeleter>;
using File = std::unique_ptr<std::FILE, FileCloser>;

// The error numbers callers see: the program's own, as for local files.
int errorNumberFor(CURLcode code) {
    switch (code) {
    case CURLE_REMOTE_FILE_NOT_FOUND: return err::kFileNotFound;
    case CURLE_REMOTE_ACCESS_DENIED: return err::kPathNotFound;
    case CURLE_LOGIN_DENIED: return err::kPermissionDenied;
    case CURLE_REMOTE_DISK_FULL: return err::kDiskFull;
    case CURLE_UPLOAD_FAILED: return err::kDeviceIo;
    default: return err::kDeviceIo;
    }
}

std::string escapeSegment(CURL* c, const std::string& segment) {
    char* e = curl_easy_escape(c, segment.c_str(), static_cast<int>(segment.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

// "a\b/c" -> the escaped parts "a/b/c/"; empty and "." parts dropped.
std::string folderPath(CURL* c, const std::string& folder) {
    std::string out;
    std::string part;
    auto flush = [&] {
        if (!part.empty() && part != ".") out += escapeSegment(c, part) + "/";
        part.clear();
    };
    for (char ch : folder) {
        if (ch == '/' || ch == '\\') flush();
        else part += ch;
    }
    flush();
    return out;
}

struct ProgressState {
    const FtpProgress* progress = nullptr;
    bool upload = false;
    std::int64_t expected = 0;
    bool cutOff = false;
};

int xferInfo(void* p, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* s = static_cast<ProgressState*>(p);
    if (!s->progress || !*s->progress) return 0;
    std::int64_t done = s->upload ? ulNow : dlNow;
    std::int64_t total = s->expected > 0 ? s->expected : (s->upload ? ulTotal : dlTotal);
    if (!(*s->progress)(done, total)) {
        s->cutOff = true;
        return 1;
    }
    return 0;
}

size_t appendText(char* data, size_t size, size_t n, void* out) {
    static_cast<std::string*>(out)->append(data, size * n);
    return size * n;
}

size_t discard(char*, size_t size, size_t n, void*) { return size * n; }

std::string uniqueSuffix() {
    // A process counter: the suffixes differ across the process's transfers.
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    return std::to_string(::getpid()) + "_" + std::to_string(rd() % 100000) + "_" + std::to_string(counter++);
}

constexpr std::string_view kPartMark = ".part";

std::string partNameFor(const std::string& name) { return name + std::string(kPartMark) + uniqueSuffix(); }

// Whether candidate is a name partNameFor(name) gives: the name, the mark,
// then three numbers joined by '_'.
bool isPartNameOf(std::string_view candidate, std::string_view name) {
    if (candidate.substr(0, name.size()) != name) return false;
    candidate.remove_prefix(name.size());
    if (candidate.substr(0, kPartMark.size()) != kPartMark) return false;
    candidate.remove_prefix(kPartMark.size());
    int numbers = 0;
    bool digit = false;
    for (char ch : candidate) {
        if (ch >= '0' && ch <= '9') {
            digit = true;
        } else if (ch == '_' && digit) {
            ++numbers;
            digit = false;
        } else {
            return false;
        }
    }
    return digit && numbers == 2;
}

class Request {
public:
    Request(const FtpAccount& account, const std::string& url) : easy_(curl_easy_init()) {
        if (!easy_) throw FtpError(err::kOutOfMemory, "Cannot start an FTP transfer", CURLE_FAILED_INIT);
        CURL* c = easy_.get();
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c, CURLOPT_USERNAME, account.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, account.password.c_str());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        const long t = account.timeoutSeconds > 0 ? account.timeoutSeconds : 30;
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, t);
        curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, t);
        // A stalled transfer ends after the time-out; a slow one goes on.
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, t);
        if (account.passive) {
            curl_easy_setopt(c, CURLOPT_FTP_USE_EPSV, 1L);
        } else {
            curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        }
        switch (account.tls) {
        case FtpTls::WhenOffered: curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY)); break;
        case FtpTls::Required: curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL)); break;
        case FtpTls::Never: curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_NONE)); break;
        }
        curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer_);
        errorBuffer_[0] = 0;
    }

    CURL* get() const { return easy_.get(); }

    void quote(CURLoption option, const std::vector<std::string>& commands) {
        curl_slist* l = nullptr;
        for (const auto& cmd : commands) l = curl_slist_append(l, cmd.c_str());
        lists_.emplace_back(l);
        curl_easy_setopt(easy_.get(), option, l);
    }

    void progress(ProgressState* state) {
        curl_easy_setopt(easy_.get(), CURLOPT_XFERINFOFUNCTION, xferInfo);
        curl_easy_setopt(easy_.get(), CURLOPT_XFERINFODATA, state);
        curl_easy_setopt(easy_.get(), CURLOPT_NOPROGRESS, 0L);
    }

    CURLcode perform() { return curl_easy_perform(easy_.get()); }

    [[noreturn]] void fail(CURLcode code, const std::string& what) const {
        std::string text = what + ": " + (errorBuffer_[0] ? errorBuffer_ : curl_easy_strerror(code));
        throw FtpError(errorNumberFor(code), text, code);
    }

    void run(const std::string& what) {
        CURLcode code = perform();
        if (code != CURLE_OK) fail(code, what);
    }

private:
    Easy easy_;
    std::vector<List> lists_;
    char errorBuffer_[CURL_ERROR_SIZE];
};

void requirePlain(const std::string& name) {
    if (!isPlainRemoteName(name))
        throw FtpError(err::kBadFileName, "Refused remote file name \"" + name + "\"", CURLE_OK);
}

}  // namespace

bool isPlainRemoteName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    if (name.find("..") != std::string_view::npos) return false;
    for (unsigned char ch : name) {
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\' || ch == ':') return false;
    }
    return true;
}

FtpClient::FtpClient(FtpAccount account) : account_(std::move(account)) { ensureCurl(); }

std::string FtpClient::folderUrl(const std::string& folder) const {
    Easy scratch(curl_easy_init());
    return "ftp://" + account_.host + "/" + folderPath(scratch.get(), folder);
}

std::string FtpClient::fileUrl(const std::string& remoteName) const {
    requirePlain(remoteName);
    Easy scratch(curl_easy_init());
    return folderUrl(account_.folder) + escapeSegment(scratch.get(), remoteName);
}

void FtpClient::checkConnection() {
    Request r(account_, folderUrl(account_.folder));
    curl_easy_setopt(r.get(), CURLOPT_NOBODY, 1L);
    r.run("Cannot reach the FTP folder");
}

bool FtpClient::folderExists(const std::string& folder, bool create) {
    Request r(account_, folderUrl(folder));
    curl_easy_setopt(r.get(), CURLOPT_NOBODY, 1L);
    if (create)
        curl_easy_setopt(r.get(), CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR));
    // Each part is entered on its own, so a missing part is noticed (and made).
    curl_easy_setopt(r.get(), CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    CURLcode code = r.perform();
    if (code == CURLE_OK) return true;
    if (code == CURLE_REMOTE_ACCESS_DENIED || code == CURLE_FTP_COULDNT_RETR_FILE) return false;
    r.fail(code, "Cannot check the FTP folder");
}

std::vector<std::string> FtpClient::listNames() {
    Request r(account_, folderUrl(account_.folder));
    std::string text;
    curl_easy_setopt(r.get(), CURLOPT_DIRLISTONLY, 1L);
    curl_easy_setopt(r.get(), CURLOPT_WRITEFUNCTION, appendText);
    curl_easy_setopt(r.get(), CURLOPT_WRITEDATA, &text);
    r.run("Cannot list the FTP folder");
    std::vector<std::string> names;
    std::string line;
    for (char ch : text) {
        if (ch == '\n' || ch == '\r') {
            if (!line.empty()) names.push_back(line);
            line.clear();
        } else {
            line += ch;
        }
    }
    if (!line.empty()) names.push_back(line);
    // Some servers list "folder/name": keep the name.
    for (auto& n : names) {
        auto slash = n.find_last_of('/');
        if (slash != std::string::npos) n = n.substr(slash + 1);
    }
    return names;
}

std::optional<std::int64_t> FtpClient::remoteSize(const std::string& remoteName) {
    Request r(account_, fileUrl(remoteName));
    curl_easy_setopt(r.get(), CURLOPT_NOBODY, 1L);
    CURLcode code = r.perform();
    if (code == CURLE_REMOTE_FILE_NOT_FOUND) return std::nullopt;
    if (code != CURLE_OK) r.fail(code, "Cannot read the size of " + remoteName);
    curl_off_t size = -1;
    curl_easy_getinfo(r.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (size < 0) return std::nullopt;
    return static_cast<std::int64_t>(size);
}

void FtpClient::upload(const fs::path& localPath, const std::string& remoteName, const FtpProgress& progress) {
    requirePlain(remoteName);
    File in(std::fopen(localPath.c_str(), "rb"));
    if (!in) throw FtpError(err::kFileNotFound, "Cannot read " + localPath.string(), CURLE_OK);
    std::error_code ec;
    const auto size = static_cast<std::int64_t>(fs::file_size(localPath, ec));
    if (ec) throw FtpError(err::kPathFileAccess, "Cannot read " + localPath.string(), CURLE_OK);

    // Sent under a name of its own, then renamed: a cut-off upload never
    // stands under the real name, and two uploads at once do not mix.
    const std::string partName = partNameFor(remoteName);
    Request r(account_, fileUrl(partName));
    curl_easy_setopt(r.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(r.get(), CURLOPT_READDATA, in.get());
    curl_easy_setopt(r.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
    r.quote(CURLOPT_POSTQUOTE, {"RNFR " + partName, "RNTO " + remoteName});
    ProgressState state{&progress, true, size, false};
    r.progress(&state);
    CURLcode code = r.perform();
    if (code != CURLE_OK) {
        // The part file is left to the server when the connection is gone.
        try {
            deleteFile(partName);
        } catch (const std::exception&) {
        }
        r.fail(code, state.cutOff ? "Upload of " + remoteName + " stopped" : "Cannot upload " + remoteName);
    }
}

void FtpClient::download(const std::string& remoteName, const fs::path& localPath, const FtpProgress& progress) {
    const std::string url = fileUrl(remoteName);
    const fs::path temp = partNameFor(localPath.string());
    bool done = false;
    struct Cleanup {
        const fs::path& p;
        bool& done;
        ~Cleanup() {
            if (!done) {
                std::error_code ec;
                fs::remove(p, ec);
            }
        }
    } cleanup{temp, done};
    {
        File out(std::fopen(temp.c_str(), "wb"));
        if (!out) throw FtpError(err::kPathFileAccess, "Cannot write " + temp.string(), CURLE_OK);
        Request r(account_, url);
        curl_easy_setopt(r.get(), CURLOPT_WRITEFUNCTION, nullptr);
        curl_easy_setopt(r.get(), CURLOPT_WRITEDATA, out.get());
        ProgressState state{&progress, false, 0, false};
        r.progress(&state);
        CURLcode code = r.perform();
        if (code != CURLE_OK) r.fail(code, state.cutOff ? "Download of " + remoteName + " stopped" : "Cannot download " + remoteName);
        curl_off_t expected = -1;
        curl_easy_getinfo(r.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected);
        if (std::fflush(out.get()) != 0 || std::ferror(out.get()))
            throw FtpError(err::kDiskFull, "Cannot write " + temp.string(), CURLE_WRITE_ERROR);
        out.reset();
        curl_off_t got = -1;
        curl_easy_getinfo(r.get(), CURLINFO_SIZE_DOWNLOAD_T, &got);
        if (expected >= 0 && got != expected)
            throw FtpError(err::kDeviceIo, "Download of " + remoteName + " cut off", CURLE_PARTIAL_FILE);
    }
    std::error_code ec;
    fs::rename(temp, localPath, ec);
    if (ec) throw FtpError(err::kPathFileAccess, "Cannot write " + localPath.string() + ": " + ec.message(), CURLE_OK);
    done = true;
}

void FtpClient::deleteFile(const std::string& remoteName) {
    requirePlain(remoteName);
    // Quoted commands run before the folder is entered: the name goes with
    // its folder, relative to the login folder.
    std::string path;
    std::string part;
    for (char ch : account_.folder + "/") {
        if (ch == '/' || ch == '\\') {
            if (!part.empty() && part != ".") {
                if (!isPlainRemoteName(part)) requirePlain(part);
                path += part + "/";
            }
            part.clear();
        } else {
            part += ch;
        }
    }
    Request r(account_, folderUrl(""));
    curl_easy_setopt(r.get(), CURLOPT_NOBODY, 1L);
    r.quote(CURLOPT_QUOTE, {"DELE " + path + remoteName});
    r.run("Cannot delete " + remoteName);
}

void FtpClient::removeUnfinishedUploads(const std::string& remoteName) {
    requirePlain(remoteName);
    for (const auto& name : listNames())
        if (isPartNameOf(name, remoteName)) deleteFile(name);
}

}  // namespace corvane::net
