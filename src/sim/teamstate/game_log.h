// The notes buffer of a game in progress: the in-game managers write their
// consistency warnings into it. It is not the play-by-play.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::sim {

class CGameLog : public corvane::Object {
public:
    CGameLog();
    // Appends the text and "<BR>" over the blanks at the write position.
    void add(const std::string& text);
    // The buffer without blanks at either end.
    std::string getText() const;
    // Lines added over the instance's life.
    std::int32_t Count() const { return count_; }
    // Empties the buffer (the engine reuses one instance from game to game).
    void reset();

private:
    std::string buffer_;
    std::size_t writePos_ = 0;
    // Characters written since the last reset: the growth test compares it
    // with the capacity, so a reused instance does not grow on every line.
    std::size_t length_ = 0;
    std::int32_t count_ = 0;
};

}  // namespace corvane::sim
