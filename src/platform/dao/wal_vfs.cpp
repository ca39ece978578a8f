// The layer's files go through a thin wrapper of the system's VFS that
// gathers the writes of a write-ahead log. SQLite writes every frame as two
// writes (its 24-byte header, then the page), and a game's commit is about a
// hundred frames: two hundred system calls where four do. The frames are
// kept in order and reach the file in writes as large as the system's VFS
// takes when the commit frame is complete, inside the same call, so that a
// failed write fails the commit as it would without the wrapper, and a
// commit that returned is in the file.
// Anything else that touches the log (a read, a sync, its size) first writes
// what is kept. Every other file is the system's own.
// Frames written are handed to the disk at once, without waiting: the sync
// before a checkpoint would otherwise write the whole log while the game
// waits, and the disk is idle the rest of the time.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/dao/internal.h"

namespace dao::detail {
namespace {

constexpr const char* kVfsName = "corvane-wal";
constexpr int kFrameHeaderBytes = 24;
// More than a game's commit (about 400 KiB); a larger transaction is written
// as it goes. The buffer is taken whole once and kept, so this is also what
// it holds of the process's memory.
constexpr std::size_t kMaxGathered = std::size_t{1} << 20;

// The most of the log written before its write-back is started.
constexpr sqlite3_int64 kHintBytes = sqlite3_int64{4} << 20;

// The system's VFS writes less than 128 KiB in one call.
constexpr std::size_t kMaxWrite = 124 * 1024;

// The process's own: the VFS is registered with SQLite once for the process.
sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_vfs;

struct WalFile {
    sqlite3_file base;  // pMethods: the wrapper's
    sqlite3_file* real;
    std::vector<char>* kept;
    sqlite3_int64 keptAt;
    bool commitFrameNext;  // the last header written was a commit frame's
    int fd;                // the log read-only, to start its write-back; -1: none
    sqlite3_int64 hintAt, hintEnd;  // written, its write-back not yet started
};

WalFile* asWal(sqlite3_file* f) { return reinterpret_cast<WalFile*>(f); }

int writeKept(WalFile* w) {
    std::vector<char>& kept = *w->kept;
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < kept.size() && rc == SQLITE_OK; done += kMaxWrite) {
        const std::size_t n = std::min(kMaxWrite, kept.size() - done);
        rc = w->real->pMethods->xWrite(w->real, kept.data() + done, static_cast<int>(n),
                                       w->keptAt + static_cast<sqlite3_int64>(done));
    }
    if (rc == SQLITE_OK && w->fd >= 0 && !kept.empty()) {
        // A hint: the sync before a checkpoint still makes the frames durable.
        // Started a few commits at a time: each call costs the kernel a walk
        // of the file's pages.
        const sqlite3_int64 end = w->keptAt + static_cast<sqlite3_int64>(kept.size());
        if (w->hintEnd != w->keptAt) {
            if (w->hintEnd > w->hintAt)
                (void)::sync_file_range(w->fd, w->hintAt, w->hintEnd - w->hintAt, SYNC_FILE_RANGE_WRITE);
            w->hintAt = w->keptAt;
        }
        w->hintEnd = end;
        CORVANE_ASSERT(w->hintAt <= w->hintEnd, "a write-back hint from " + std::to_string(w->hintAt) + " to " +
                                                    std::to_string(w->hintEnd));
        if (w->hintEnd - w->hintAt >= kHintBytes) {
            (void)::sync_file_range(w->fd, w->hintAt, w->hintEnd - w->hintAt, SYNC_FILE_RANGE_WRITE);
            w->hintAt = w->hintEnd;
        }
    }
    kept.clear();
    return rc;
}

int walWrite(sqlite3_file* f, const void* data, int amt, sqlite3_int64 off) {
    WalFile* w = asWal(f);
    CORVANE_ASSERT(amt >= 0 && w->kept, "a log write of " + std::to_string(amt) + " bytes");
    std::vector<char>& kept = *w->kept;
    const bool follows = !kept.empty() && off == w->keptAt + static_cast<sqlite3_int64>(kept.size());
    if (!kept.empty() && (!follows || kept.size() + static_cast<std::size_t>(amt) > kMaxGathered)) {
        if (const int rc = writeKept(w); rc != SQLITE_OK) return rc;
    }
    if (kept.empty()) w->keptAt = off;
    if (kept.capacity() < kMaxGathered) {
        try {
            kept.reserve(kMaxGathered);
        } catch (const std::bad_alloc&) {
        }
    }
    const char* bytes = static_cast<const char*>(data);
    try {
        kept.insert(kept.end(), bytes, bytes + amt);
    } catch (const std::bad_alloc&) {
        if (const int rc = writeKept(w); rc != SQLITE_OK) return rc;
        return w->real->pMethods->xWrite(w->real, data, amt, off);
    }
    // A frame header: its second word is the database size after the commit,
    // zero for every frame but a commit's.
    if (amt == kFrameHeaderBytes) {
        w->commitFrameNext = std::memcmp(bytes + 4, "\0\0\0\0", 4) != 0;
        return SQLITE_OK;
    }
    if (w->commitFrameNext) {
        w->commitFrameNext = false;
        return writeKept(w);
    }
    return SQLITE_OK;
}

int walClose(sqlite3_file* f) {
    WalFile* w = asWal(f);
    const int wrote = writeKept(w);
    const int rc = w->real->pMethods ? w->real->pMethods->xClose(w->real) : SQLITE_OK;
    delete w->kept;
    w->kept = nullptr;
    if (w->fd >= 0) ::close(w->fd);
    w->fd = -1;
    return wrote != SQLITE_OK ? wrote : rc;
}

// The remaining methods write what is kept, then do what the system's do.
#define CORVANE_WAL_FORWARD(name, params, args)             \
    int name params {                                       \
        WalFile* w = asWal(f);                              \
        if (const int rc = writeKept(w); rc != SQLITE_OK) { \
            return rc;                                      \
        }                                                   \
        return w->real->pMethods->name args;                \
    }
CORVANE_WAL_FORWARD(xRead, (sqlite3_file * f, void* p, int amt, sqlite3_int64 off), (w->real, p, amt, off))
CORVANE_WAL_FORWARD(xTruncate, (sqlite3_file * f, sqlite3_int64 size), (w->real, size))
CORVANE_WAL_FORWARD(xSync, (sqlite3_file * f, int flags), (w->real, flags))
CORVANE_WAL_FORWARD(xFileSize, (sqlite3_file * f, sqlite3_int64* size), (w->real, size))
CORVANE_WAL_FORWARD(xLock, (sqlite3_file * f, int level), (w->real, level))
CORVANE_WAL_FORWARD(xUnlock, (sqlite3_file * f, int level), (w->real, level))
CORVANE_WAL_FORWARD(xCheckReservedLock, (sqlite3_file * f, int* out), (w->real, out))
CORVANE_WAL_FORWARD(xFileControl, (sqlite3_file * f, int op, void* arg), (w->real, op, arg))
CORVANE_WAL_FORWARD(xShmMap, (sqlite3_file * f, int pg, int sz, int extend, void volatile** p),
                    (w->real, pg, sz, extend, p))
CORVANE_WAL_FORWARD(xShmLock, (sqlite3_file * f, int offset, int n, int flags), (w->real, offset, n, flags))
CORVANE_WAL_FORWARD(xShmUnmap, (sqlite3_file * f, int deleteFlag), (w->real, deleteFlag))
CORVANE_WAL_FORWARD(xFetch, (sqlite3_file * f, sqlite3_int64 off, int amt, void** p), (w->real, off, amt, p))
CORVANE_WAL_FORWARD(xUnfetch, (sqlite3_file * f, sqlite3_int64 off, void* p), (w->real, off, p))
#undef CORVANE_WAL_FORWARD

int xSectorSize(sqlite3_file* f) { return asWal(f)->real->pMethods->xSectorSize(asWal(f)->real); }
int xDeviceCharacteristics(sqlite3_file* f) {
    return asWal(f)->real->pMethods->xDeviceCharacteristics(asWal(f)->real);
}
void xShmBarrier(sqlite3_file* f) { asWal(f)->real->pMethods->xShmBarrier(asWal(f)->real); }

// The process's own, filled with the VFS's one registration.
sqlite3_io_methods g_walMethods;

// The system's own for everything but opening a file.
int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) { return g_base->xDelete(g_base, name, syncDir); }
int vfsAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); }
int vfsFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_base->xFullPathname(g_base, name, n, out);
}
void* vfsDlOpen(sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); }
void vfsDlError(sqlite3_vfs*, int n, char* msg) { g_base->xDlError(g_base, n, msg); }
void (*vfsDlSym(sqlite3_vfs*, void* h, const char* sym))(void) { return g_base->xDlSym(g_base, h, sym); }
void vfsDlClose(sqlite3_vfs*, void* h) { g_base->xDlClose(g_base, h); }
int vfsRandomness(sqlite3_vfs*, int n, char* out) { return g_base->xRandomness(g_base, n, out); }
int vfsSleep(sqlite3_vfs*, int us) { return g_base->xSleep(g_base, us); }
int vfsCurrentTime(sqlite3_vfs*, double* out) { return g_base->xCurrentTime(g_base, out); }
int vfsGetLastError(sqlite3_vfs*, int n, char* out) { return g_base->xGetLastError(g_base, n, out); }
int vfsCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_base->xCurrentTimeInt64(g_base, out); }

int walOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    if (!(flags & SQLITE_OPEN_WAL)) return g_base->xOpen(g_base, name, file, flags, outFlags);
    WalFile* w = asWal(file);
    w->base.pMethods = nullptr;  // until the system's file is open
    w->real = reinterpret_cast<sqlite3_file*>(w + 1);
    const int rc = g_base->xOpen(g_base, name, w->real, flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    w->kept = new (std::nothrow) std::vector<char>();
    if (!w->kept) {
        w->real->pMethods->xClose(w->real);
        return SQLITE_NOMEM;
    }
    w->keptAt = 0;
    w->hintAt = w->hintEnd = 0;
    w->commitFrameNext = false;
    w->fd = name ? ::open(name, O_RDONLY | O_CLOEXEC) : -1;
    w->base.pMethods = &g_walMethods;
    return SQLITE_OK;
}

}  // namespace

const char* walVfsName() {
    // The process's own: one registration.
    static std::once_flag once;
    std::call_once(once, [] {
        g_base = sqlite3_vfs_find(nullptr);
        g_walMethods = sqlite3_io_methods{3,         walClose,    xRead,       walWrite,
                                          xTruncate, xSync,       xFileSize,   xLock,
                                          xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                          xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                          xShmUnmap, xFetch,      xUnfetch};
        g_vfs = sqlite3_vfs{};
        g_vfs.iVersion = 2;
        g_vfs.szOsFile = static_cast<int>(sizeof(WalFile)) + g_base->szOsFile;
        g_vfs.mxPathname = g_base->mxPathname;
        g_vfs.zName = kVfsName;
        g_vfs.xOpen = walOpen;
        g_vfs.xDelete = vfsDelete;
        g_vfs.xAccess = vfsAccess;
        g_vfs.xFullPathname = vfsFullPathname;
        g_vfs.xDlOpen = vfsDlOpen;
        g_vfs.xDlError = vfsDlError;
        g_vfs.xDlSym = vfsDlSym;
        g_vfs.xDlClose = vfsDlClose;
        g_vfs.xRandomness = vfsRandomness;
        g_vfs.xSleep = vfsSleep;
        g_vfs.xCurrentTime = vfsCurrentTime;
        g_vfs.xGetLastError = vfsGetLastError;
        g_vfs.xCurrentTimeInt64 = vfsCurrentTimeInt64;
        sqlite3_vfs_register(&g_vfs, 0);
    });
    return kVfsName;
}

}  // namespace dao::detail
