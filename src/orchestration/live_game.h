// The writes of a game played on its page: what the game writes at its end,
// and the steps after it, are one transaction, begun by the game's first
// result write; the waits of the game itself hold none, so that the page's
// messages run while it plays.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/dao/dao.h"
#include "sim/engine/engine.h"

namespace corvane::orchestration {

class CLiveGameWrites {
public:
    // The engine's result writers, when it has them, open the write first.
    CLiveGameWrites();
    // The engine's writers back; a write not committed is undone.
    ~CLiveGameWrites();
    CLiveGameWrites(const CLiveGameWrites&) = delete;
    CLiveGameWrites& operator=(const CLiveGameWrites&) = delete;

    // The write of the game's end, opened once.
    void begin();
    bool writing() const { return write_.has_value(); }
    // In the write: the game's log when it is kept, the pitchers' recovery
    // from today's work, and a post-season game's result.
    void writeGameEnd(std::int32_t gameID, bool postSeason, const std::string* log);
    void commit();
    // Nothing of the game is kept: it is played again from its start.
    void abandon() { write_.reset(); }

private:
    std::shared_ptr<sim::IGameResultWriters> former_;
    std::optional<dao::Transaction> write_;
};

}  // namespace corvane::orchestration
