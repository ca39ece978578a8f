// A random workload for the SQLite the program is built with, to play on it
// and on the same version as sqlite.org ships it, and compare: inserts,
// updates and deletes of wide rows, long texts and an AUTOINCREMENT table,
// transactions, savepoints undone and released, rollbacks, checkpoints of
// each kind, columns added and indexes made and dropped. The build with the
// program's own row calls (CORVANE_WORKLOAD_ROW_CALLS) writes some of its
// steps through them, the other build the statements they stand for.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::sqlitework {

// Plays `steps` steps drawn from `seed` on a new file at `path` (closed at
// the end, its log checkpointed away). Returns a log of what every step
// returned (codes, counts of changes, the last rowid, what the pre-update
// hook saw), the same line for line on both builds.
std::string play(const std::string& path, std::uint64_t seed, int steps);

// Where play leaves its copies of the file and its log taken between
// transactions (at most kSnapshots, numbered from 0; a copy may be missing).
inline constexpr int kSnapshots = 3;
std::string snapshotPath(const std::string& path, int n);

// The file's schema and every row of every table, in rowid order, each
// value with its type and exact bits; an error line where it cannot be read.
std::string dump(const std::string& path);

// Copies a file whole; false where it cannot.
bool copyFile(const std::string& from, const std::string& to);

// PRAGMA integrity_check's first line on the file ("ok" when sound).
std::string integrity(const std::string& path);

}  // namespace corvane::sqlitework
