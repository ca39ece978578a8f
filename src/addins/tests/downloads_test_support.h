// Test support for the catalogue downloads: servers on the loopback
// address that a test starts and stops by their pid (Python's HTTP server,
// the same behind TLS with a certificate for 127.0.0.1 the test makes, and
// pyftpdlib), and a fixture with a home folder of its own, a served folder
// holding the sample add-ins, and the catalogue of an entry written there.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/app_context.h"
#include "platform/net/transfer.h"
#include "platform/os/files.h"
#include "platform/os/settings_store.h"

extern char** environ;

namespace corvane::addins::testing {

namespace fs = std::filesystem;

inline int freePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

inline bool accepts(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return ok;
}

// A server process of the test, stopped by its pid.
class Server {
public:
    Server(std::vector<std::string> args, int port) : port_(port) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
        for (int i = 0; i < 200 && pid_ && !accepts(port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~Server() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    bool running() const { return pid_ && accepts(port_); }

private:
    pid_t pid_ = 0;
    int port_;
};

inline void python(const std::string& script) {
    const std::string command = "python3 -c '" + script + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline std::string sha(const std::filesystem::path& file) { return net::sha256Hex(corvane::os::readFile(file)); }

class DownloadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("corvane-downloads-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        served_ = root_ / "served";
        folder_ = root_ / "home" / "mods" / "addins";
        fs::create_directories(served_);
        fs::create_directories(folder_);
        auto& G = core::process();
        saved_ = G.homeFolder;
        G.homeFolder = (root_ / "home").string();
        store_ = root_ / "home" / "settings.conf";
        fs::copy_file(fs::path(CORVANE_SAMPLE_ADDINS) / "hello_addin.so", served_ / "hello_addin.so");
        fs::copy_file(fs::path(CORVANE_SAMPLE_ADDINS) / "game_watcher.so", served_ / "game_watcher.so");
    }
    void TearDown() override {
        http_.reset();
        https_.reset();
        auto& G = core::process();
        G.homeFolder = saved_;
        fs::remove_all(root_);
    }
    void catalogue(const fs::path& file, const std::string& base, const std::vector<std::pair<std::string, std::string>>& files) {
        std::string xml = "<ADDINS><ADDIN><NAME>Sample</NAME><DESCRIPTION>Two files</DESCRIPTION>"
                          "<AUTHOR website=\"http://example.invalid\">Corvane</AUTHOR><DOWNLOAD_FILES>";
        // No hash: the file as a catalogue without digests names it.
        for (const auto& [name, hash] : files)
            xml += (hash.empty() ? std::string("<FILE>") : "<FILE sha256=\"" + hash + "\">") + base + name + "</FILE>";
        xml += "</DOWNLOAD_FILES></ADDIN></ADDINS>";
        std::ofstream(file) << xml;
    }
    // Python's HTTP server on the served folder for the test's life; its
    // address, or "" when it did not start.
    std::string serveHttp() {
        const int port = freePort();
        http_ = std::make_unique<Server>(std::vector<std::string>{"python3", "-m", "http.server", std::to_string(port),
                                                                  "--bind", "127.0.0.1", "--directory", served_.string()},
                                         port);
        return http_->running() ? "http://127.0.0.1:" + std::to_string(port) + "/" : std::string();
    }
    // The same behind TLS, its certificate (a PEM file, its own authority)
    // made for 127.0.0.1; its address, or "" when it did not start.
    std::string serveHttps() {
        certificate_ = root_ / "certificate.pem";
        const fs::path key = root_ / "key.pem";
        const std::string make = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
                                 "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " + key.string() +
                                 " -out " + certificate_.string() + " 2>/dev/null";
        if (std::system(make.c_str()) != 0) return {};
        const int port = freePort();
        https_ = std::make_unique<Server>(
            std::vector<std::string>{"python3", "-c",
                                     "import functools, http.server, ssl, sys\n"
                                     "h = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[2])\n"
                                     "s = http.server.HTTPServer((\"127.0.0.1\", int(sys.argv[1])), h)\n"
                                     "c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                                     "c.load_cert_chain(sys.argv[3], sys.argv[4])\n"
                                     "s.socket = c.wrap_socket(s.socket, server_side=True)\n"
                                     "s.serve_forever()\n",
                                     std::to_string(port), served_.string(), certificate_.string(), key.string()},
            port);
        return https_->running() ? "https://127.0.0.1:" + std::to_string(port) + "/" : std::string();
    }
    // Both servers, and the add-in catalogue's address on the https one with
    // the test's certificate trusted; false when either did not start.
    bool serveAddInsOverHttps(std::string& http, std::string& https) {
        http = serveHttp();
        https = serveHttps();
        if (http.empty() || https.empty()) return false;
        corvane::os::SettingsStore store(store_);
        store.set("Corvane", "AddIns", "CatalogueURL", https + "addins.xml");
        store.set("Corvane", "AddIns", "CertificateAuthorities", certificate_.string());
        return true;
    }
    std::vector<std::string> installed() {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(folder_)) names.push_back(fs::relative(e.path(), folder_).string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root_, served_, folder_;
    fs::path store_;
    fs::path certificate_;
    std::string saved_;
    std::unique_ptr<Server> http_, https_;
};

}  // namespace corvane::addins::testing
