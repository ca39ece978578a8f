#include "sim/teamstate/game_log.h"

#include <algorithm>

namespace corvane::sim {

namespace {

// Preallocated so that a line overwrites blanks instead of building a new
// string; grown in fixed steps when full.
constexpr std::size_t kInitialCapacity = 100000;
constexpr std::size_t kGrowthStep = 32000;
constexpr const char* kLineEnd = "<BR>";

}  // namespace

CGameLog::CGameLog() { reset(); }

void CGameLog::reset() {
    // Past the write position the buffer holds blanks only: a buffer of the
    // first size gets back its blanks where lines were written.
    if (buffer_.size() == kInitialCapacity) {
        std::fill_n(buffer_.begin(), writePos_, ' ');
    } else {
        buffer_.assign(kInitialCapacity, ' ');
    }
    writePos_ = 0;
    length_ = 0;
}

void CGameLog::add(const std::string& text) {
    const std::string line = text + kLineEnd;
    ++count_;
    length_ += line.size();
    while (length_ > buffer_.size()) buffer_.append(kGrowthStep, ' ');
    buffer_.replace(writePos_, line.size(), line);
    writePos_ += line.size();
}

std::string CGameLog::getText() const {
    const auto first = buffer_.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = buffer_.find_last_not_of(' ');
    return buffer_.substr(first, last - first + 1);
}

}  // namespace corvane::sim
