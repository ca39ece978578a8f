// The growable text buffer that pages, reports and the almanac build large
// HTML texts in, piece by piece. Text is stored byte for byte; each growth
// raises the growth factor by a half, so a builder that turns out far too
// small reallocates only a few times.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

class CString {
public:
    // A fresh, empty buffer of capacity bytes (at least 1); the growth
    // factor keeps its value.
    void init(std::int32_t capacity);
    // Appends the text; an empty text appends one blank.
    void append(std::string_view text);
    // Appends the text and "\r\n".
    void appendLine(std::string_view text);
    // The bytes in use.
    std::string text() const { return std::string(buffer_.data(), static_cast<std::size_t>(length_)); }
    // A fresh buffer of the same capacity; capacity and growth factor stay.
    void clear();

    std::int32_t length() const { return length_; }
    std::int32_t capacity() const { return capacity_; }
    double growthFactor() const { return growth_; }

private:
    void put(std::string_view text, std::string_view suffix);

    std::int32_t capacity_ = 0;
    std::int32_t length_ = 0;
    double growth_ = 0;
    std::vector<char> buffer_;
};

}  // namespace corvane
