/*
 * Builds a long text in one buffer that grows as needed. Both append methods go through put, which
 * makes room first and then copies; init has to come before either of them. The length stays below
 * the capacity throughout.
 */
#include "platform/base/string_builder.h"

#include <cstring>
#include <limits>

#include "platform/base/error.h"
#include "platform/base/rounding.h"

namespace corvane {

void CString::init(std::int32_t capacity) {
    if (capacity < 1) throw Error(err::kInvalidProcedureCall, "A string builder needs a capacity of at least 1");
    capacity_ = capacity;
    length_ = 0;
    buffer_.assign(static_cast<std::size_t>(capacity), '\0');
}

void CString::clear() {
    length_ = 0;
    buffer_.assign(static_cast<std::size_t>(capacity_), '\0');
}

void CString::append(std::string_view text) { put(text.empty() ? std::string_view(" ") : text, {}); }

void CString::appendLine(std::string_view text) { put(text, "\r\n"); }

void CString::put(std::string_view text, std::string_view suffix) {
    // Without init nothing could grow (0 times any factor stays 0).
    if (capacity_ < 1) throw Error(err::kInvalidProcedureCall, "The string builder was not initialised");
    // Summed as doubles, so a sum beyond 32 bits is still compared correctly.
    const double needed = static_cast<double>(length_) + static_cast<double>(text.size() + suffix.size());
    if (needed >= capacity_) {
        // The factor rises once per growing append, however many passes it takes;
        // growth at equality keeps one byte free.
        growth_ += 0.5;
        double capacity = capacity_;
        do {
            // Even a capacity of 1 grows, since 1.5 rounds to 2.
            capacity = roundHalfEven(capacity + capacity * growth_);
        } while (capacity <= needed);
        // Thrown before the buffer is touched, so the text built so far stays intact.
        if (capacity > std::numeric_limits<std::int32_t>::max())
            throw Error(err::kOverflow, "The text is too long for the string builder");
        capacity_ = static_cast<std::int32_t>(capacity);
        buffer_.resize(static_cast<std::size_t>(capacity_));
    }
    // Taken after the resize, which may have moved the storage.
    char* out = buffer_.data() + length_;
    if (!text.empty()) std::memcpy(out, text.data(), text.size());
    if (!suffix.empty()) std::memcpy(out + text.size(), suffix.data(), suffix.size());
    length_ += static_cast<std::int32_t>(text.size() + suffix.size());
}

}  // namespace corvane
