// A regular season under way between complete fixture clubs (with their
// minor-league squads), on an association opened as the program opens one,
// in a temporary folder: the ground of the game benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>

namespace corvane::bench {

// A fresh folder under the system's temporary directory, removed at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The program's state around one open association of that many clubs and
// the first games of the shipped schedule, set up and torn down as the
// program does it: fast mode, unattended, every post-game writer installed.
class BenchAssociation {
public:
    BenchAssociation(std::int32_t clubs, std::int32_t games);
    ~BenchAssociation();
    BenchAssociation(const BenchAssociation&) = delete;
    BenchAssociation& operator=(const BenchAssociation&) = delete;

    bool ok() const { return ok_; }

private:
    TempFolder folder_;
    bool ok_ = false;
};

}  // namespace corvane::bench
