#include "sim/teamstate/game_log.h"

namespace corvane::sim {

void CGameLog::add(const std::string& text) {
    buffer_ += text;
    buffer_ += "<BR>";
    ++count_;
}

std::string CGameLog::getText() const {
    const auto first = buffer_.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const auto last = buffer_.find_last_not_of(' ');
    return buffer_.substr(first, last - first + 1);
}

}  // namespace corvane::sim
