// The long run of the SQLite build's differential test (tools/sqlite): many
// seeds of the random workload, each played on the library the program is
// built with and on the same version unchanged, the results and files
// compared. Prints a line a seed; the files of a seed that differs stay in
// the folder.
//
//   sqlite_differential_bench [--seeds N] [--first S] [--steps M] [--dir DIR]
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "differential.h"

int main(int argc, char** argv) {
    int seeds = 200, steps = 20000;
    std::uint64_t first = 1000;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], v = argv[i + 1];
        if (arg == "--seeds") seeds = std::atoi(v.c_str());
        else if (arg == "--first") first = std::strtoull(v.c_str(), nullptr, 10);
        else if (arg == "--steps") steps = std::atoi(v.c_str());
        else if (arg == "--dir") dir = v;
        else {
            std::fprintf(stderr, "usage: sqlite_differential_bench [--seeds N] [--first S] [--steps M] [--dir DIR]\n");
            return 2;
        }
    }
    if (dir.empty()) {
        dir = (std::filesystem::temp_directory_path() / "corvane-sqlite-XXXXXX").string();
        if (!mkdtemp(dir.data())) return 1;
    }
    int failed = 0;
    for (int k = 0; k < seeds; ++k) {
        const std::uint64_t seed = first + static_cast<std::uint64_t>(k);
        const std::string d = corvane::sqlitework::differ(dir, seed, steps);
        std::printf("seed %llu: %s\n", static_cast<unsigned long long>(seed), d.empty() ? "same" : d.c_str());
        std::fflush(stdout);
        failed += !d.empty();
    }
    std::printf("{\"seeds\":%d,\"steps\":%d,\"differ\":%d,\"dir\":\"%s\"}\n", seeds, steps, failed, dir.c_str());
    return failed ? 1 : 0;
}
