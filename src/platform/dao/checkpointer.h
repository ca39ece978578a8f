// A writer's write-ahead log copied into its file on a thread and a
// connection of their own, so that a commit never waits on the copy or its
// syncs.
#pragma once

#include <sqlite3.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace dao::detail {

class Checkpointer {
public:
    // Installed on `db` (a writer of `path` in WAL mode that shares it):
    // from `pages` frames in the log on, its commits start a copy.
    static std::unique_ptr<Checkpointer> install(sqlite3* db, const std::string& path, int pages);
    ~Checkpointer();  // the copy under way ends first; the hook goes
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Copies made on the thread, and on the writer's own (the rest of the
    // log after one of the thread's, or all of it when the thread could not
    // open its connection).
    int copiesOnThread() const;
    int copiesOnWriter() const;

private:
    Checkpointer(sqlite3* db, std::string path, int pages);
    static int hook(void* self, sqlite3* db, const char* name, int frames);
    int afterCommit(sqlite3* db, const char* name, int frames);
    void run();

    enum class State { Idle, Asked, Copying, Copied, Failed, Stopping };

    sqlite3* writer_;
    std::string path_;
    int pages_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::Idle;
    int onThread_ = 0, onWriter_ = 0;
    std::thread thread_;
};

}  // namespace dao::detail
