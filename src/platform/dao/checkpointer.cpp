// The copy of a log into its file syncs the disk twice and writes every
// page the log holds: done on the writer's thread after its commit, as
// SQLite's own automatic copy does, the next game waits for all of it.
// Here a thread with its own connection copies what the log holds when a
// commit finds it long (a passive copy: the writer goes on committing
// meanwhile). A log starts over only when every frame in it was copied
// before a write transaction begins, so once the thread's copy is done the
// writer's next long-log commit copies the few frames written during it
// itself, and the log then starts over.
#include "platform/dao/checkpointer.h"

#include <cstring>
#include <system_error>

#include "platform/dao/internal.h"

namespace dao::detail {
namespace {

// The thread's connection copies pages, it does not read tables.
constexpr int kCopierCachePages = 16;
constexpr int kCopierBusyMs = 5000;

// Passes over what the writer logged during the last one.
constexpr int kCopierPasses = 3;

int copyLog(sqlite3* db, const char* name, int* log = nullptr, int* copied = nullptr) {
    return sqlite3_wal_checkpoint_v2(db, name, SQLITE_CHECKPOINT_PASSIVE, log, copied);
}

// A copy syncs the file only when no commit came during it (SQLite syncs
// it once the whole log is in): synced here, the writer's copy of the rest
// syncs only its own few pages. A pass or two more take most of what the
// writer logged meanwhile.
void copyOnThread(sqlite3* own) {
    int before = -1;
    for (int pass = 0; pass < kCopierPasses; ++pass) {
        int log = 0, copied = 0;
        if (copyLog(own, "main", &log, &copied) != SQLITE_OK) return;
        if (log == before) break;
        before = log;
    }
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(own, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods)
        file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

}  // namespace

std::unique_ptr<Checkpointer> Checkpointer::install(sqlite3* db, const std::string& path, int pages) {
    std::unique_ptr<Checkpointer> k(new Checkpointer(db, path, pages));
    sqlite3_wal_hook(db, &Checkpointer::hook, k.get());
    return k;
}

Checkpointer::Checkpointer(sqlite3* db, std::string path, int pages) : writer_(db), path_(std::move(path)), pages_(pages) {}

Checkpointer::~Checkpointer() {
    sqlite3_wal_hook(writer_, nullptr, nullptr);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        state_ = State::Stopping;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

int Checkpointer::copiesOnThread() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return onThread_;
}

int Checkpointer::copiesOnWriter() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return onWriter_;
}

int Checkpointer::hook(void* self, sqlite3* db, const char* name, int frames) {
    return static_cast<Checkpointer*>(self)->afterCommit(db, name, frames);
}

// SQLite's own hook ignores what the copy returns: the commit is done, and
// a copy that failed is made again after a later one.
int Checkpointer::afterCommit(sqlite3* db, const char* name, int frames) {
    if (frames < pages_) return SQLITE_OK;
    if (!name || std::strcmp(name, "main") != 0) {
        copyLog(db, name);
        return SQLITE_OK;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    switch (state_) {
        case State::Idle:
            state_ = State::Asked;
            if (!thread_.joinable()) {
                try {
                    thread_ = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    state_ = State::Failed;
                    break;
                }
            }
            lock.unlock();
            wake_.notify_all();
            return SQLITE_OK;
        case State::Asked:
        case State::Copying:
        case State::Stopping:
            return SQLITE_OK;
        case State::Copied:
            state_ = State::Idle;
            break;
        case State::Failed:
            break;
    }
    ++onWriter_;
    lock.unlock();
    copyLog(db, name);
    return SQLITE_OK;
}

void Checkpointer::run() {
    sqlite3* own = nullptr;
    bool usable = sqlite3_open_v2(path_.c_str(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                  walVfsName()) == SQLITE_OK;
    if (usable) {
        sqlite3_busy_timeout(own, kCopierBusyMs);
        // The writer's syncs, and a first read that opens the log.
        usable = sqlite3_exec(own, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(own, ("PRAGMA cache_size = " + std::to_string(kCopierCachePages)).c_str(), nullptr,
                              nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_exec(own, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    if (!usable) {
        sqlite3_close_v2(own);
        if (state_ != State::Stopping) state_ = State::Failed;
        return;
    }
    for (;;) {
        wake_.wait(lock, [this] { return state_ == State::Asked || state_ == State::Stopping; });
        if (state_ == State::Stopping) break;
        state_ = State::Copying;
        lock.unlock();
        copyOnThread(own);
        lock.lock();
        // Only the copier leaves Copying, and only the close stops it meanwhile.
        CORVANE_ASSERT(state_ == State::Copying || state_ == State::Stopping,
                       "the log's copier found state " + std::to_string(static_cast<int>(state_)));
        ++onThread_;
        if (state_ == State::Copying) state_ = State::Copied;
    }
    lock.unlock();
    sqlite3_close_v2(own);
}

}  // namespace dao::detail
