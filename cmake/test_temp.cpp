// Linked into every test program: its temporary files go under a folder of
// its own, removed when it ends. A program a test starts (a death test, a
// killed run) inherits the folder, so what it leaves behind when it dies
// without running its destructors is removed with the folder too.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char* const kOwnedBy = "CORVANE_TEST_TMPDIR_OWNED";

struct OwnTemporaryFolder {
    std::string path;
    OwnTemporaryFolder() {
        if (std::getenv(kOwnedBy)) return;  // a program started by a test program: its folder is the starter's
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "corvane_tests_XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) return;
        path = pattern;
        ::setenv("TMPDIR", path.c_str(), 1);
        ::setenv(kOwnedBy, "1", 1);
    }
    ~OwnTemporaryFolder() {
        if (path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

[[maybe_unused]] const OwnTemporaryFolder folder;

}  // namespace
