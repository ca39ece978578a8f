// A real FTP server for tests: ftp_test_server.py (pyftpdlib) started on a
// loopback port, stopped by its pid when the object ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <fstream>
#include <string>
#include <thread>

#include "platform/net/ftp_client.h"
#include "platform/os/process.h"

namespace corvane::net::test {

class FtpTestServer {
public:
    // Serves root (created when missing); port 0 takes a free one; a rate
    // slows every transfer to that many bytes a second.
    explicit FtpTestServer(std::filesystem::path root, int port = 0, int bytesPerSecond = 0) : root_(std::move(root)) {
        std::filesystem::create_directories(root_);
        portFile_ = root_.parent_path() / (root_.filename().string() + ".port");
        std::filesystem::remove(portFile_);
        const std::string script = std::string(CORVANE_TEST_SOURCE_DIR) + "/src/platform/net/ftp_test_server.py";
        std::vector<std::string> args{script, root_.string(), portFile_.string(), "owner", "s3cret"};
        args.push_back(std::to_string(port));
        if (bytesPerSecond) args.push_back(std::to_string(bytesPerSecond));
        // Debian's python, which has python3-pyftpdlib, before any other on PATH.
        const std::string python = std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
        child_ = os::ChildProcess::start(python, args);
        for (int i = 0; i < 1000 && !std::filesystem::exists(portFile_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(portFile_);
        in >> port_;
        if (port_ <= 0) {
            stop(SIGKILL);
            throw std::runtime_error("the test FTP server did not start (python3-pyftpdlib missing?)");
        }
    }
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;
    ~FtpTestServer() { stop(SIGTERM); }

    // Ends the server at once (SIGKILL: as a server that goes away).
    void kill() { stop(SIGKILL); }

    int port() const { return port_; }
    pid_t pid() const { return child_ ? child_->pid() : -1; }
    const std::filesystem::path& root() const { return root_; }

    FtpAccount account(const std::string& folder = "") const {
        FtpAccount a;
        a.host = "127.0.0.1:" + std::to_string(port_);
        a.user = "owner";
        a.password = "s3cret";
        a.folder = folder;
        a.timeoutSeconds = 10;
        return a;
    }

private:
    void stop(int sig) {
        if (child_) {
            ::kill(child_->pid(), sig);
            child_->wait();
            child_.reset();
        }
        std::error_code ec;
        std::filesystem::remove(portFile_, ec);
    }

    std::filesystem::path root_;
    std::filesystem::path portFile_;
    std::optional<os::ChildProcess> child_;
    int port_ = 0;
};

}  // namespace corvane::net::test
