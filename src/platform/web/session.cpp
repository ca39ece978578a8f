/*
 * Makes random hex text, compares two strings without stopping at the first difference, and picks
 * one cookie out of a request header. The functions share no state and do not call each other.
 */
#include "platform/web/session.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/base/error.h"

namespace corvane::web {

std::string randomHex(std::size_t bytes) {
    std::vector<std::uint8_t> buf(bytes);
    std::size_t done = 0;
    while (done < bytes) {
        ssize_t got = ::getrandom(buf.data() + done, bytes - done, 0);
        if (got < 0) {
            // A signal may interrupt the call, which is then repeated; after a short read the loop
            // goes on at done.
            if (errno == EINTR) continue;
            throw Error(err::kInvalidProcedureCall, "No random source for the session secrets");
        }
        done += static_cast<std::size_t>(got);
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes * 2);
    for (std::uint8_t b : buf) {
        // High half first: 0x3F becomes "3f".
        text += kHex[b >> 4];
        text += kHex[b & 0x0F];
    }
    return text;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // volatile keeps the compiler from ending the loop early.
    volatile unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff = diff | static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

std::optional<std::string_view> cookieValue(std::string_view header, std::string_view name) {
    while (!header.empty()) {
        std::size_t end = header.find(';');
        std::string_view pair = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view() : header.substr(end + 1);
        while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
        std::size_t eq = pair.find('=');
        // The view points into header's text and lives no longer than it. The first match wins.
        if (eq != std::string_view::npos && pair.substr(0, eq) == name) return pair.substr(eq + 1);
    }
    return std::nullopt;
}

}  // namespace corvane::web
