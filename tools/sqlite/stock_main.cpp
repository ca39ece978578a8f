// The workload on SQLite as sqlite.org ships it, for the differential test:
//   sqlite_workload_stock play FILE SEED STEPS LOG   plays it, its log to LOG
//   sqlite_workload_stock check FILE                 prints integrity_check
//   sqlite_workload_stock dump FILE OUT              its rows (log recovered) to OUT
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "workload.h"

int main(int argc, char** argv) {
    namespace w = corvane::sqlitework;
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "play" && argc == 6) {
        std::ofstream(argv[5], std::ios::binary) << w::play(argv[2], std::strtoull(argv[3], nullptr, 10), std::atoi(argv[4]));
        return 0;
    }
    if (what == "check" && argc == 3) {
        std::cout << w::integrity(argv[2]) << "\n";
        return 0;
    }
    if (what == "dump" && argc == 4) {
        std::ofstream(argv[3], std::ios::binary) << w::dump(argv[2]);
        return 0;
    }
    std::cerr << "usage: sqlite_workload_stock play FILE SEED STEPS LOG | check FILE | dump FILE OUT\n";
    return 2;
}
