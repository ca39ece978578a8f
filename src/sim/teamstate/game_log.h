// The notes buffer of a game in progress: the in-game managers write their
// consistency warnings into it. It is not the play-by-play.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::sim {

class CGameLog : public corvane::Object {
public:
    // Appends the text and "<BR>".
    void add(const std::string& text);
    // The buffer without blanks at either end.
    std::string getText() const;
    std::int32_t Count() const { return count_; }
    // Empties the buffer (the engine reuses one instance from game to game).
    void reset() { buffer_.clear(); }

private:
    std::string buffer_;
    std::int32_t count_ = 0;
};

}  // namespace corvane::sim
