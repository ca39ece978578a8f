/*
 * Takes a request target to a file on disk in two stages. The target is first decoded and judged
 * by its characters alone; the resulting relative path is then tried under each root in turn,
 * where symbolic links count too. The content type comes from the file name, not from the file's
 * bytes. Nothing is remembered between calls.
 */
#include "platform/web/static_files.h"

#include <array>
#include <system_error>
#include <utility>

#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/os/paths.h"

namespace fs = std::filesystem;

namespace corvane::web {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lowerAsciiChar(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

bool refusedByte(unsigned char c) { return c < 0x20 || c == 0x7F || c == '\\'; }

}  // namespace

std::optional<std::string> checkedRequestPath(std::string_view target) {
    std::string_view raw = target.substr(0, target.find_first_of("?#"));
    if (raw.empty() || raw.front() != '/') return std::nullopt;
    raw.remove_prefix(1);
    if (raw.empty()) return std::string();

    std::string out;
    std::string segment;
    // Runs at each '/' and once after the last character. An empty segment fails, so "/a//b" and
    // "/a/" give nothing; the test for a leading dot covers "." and ".." as well.
    auto closeSegment = [&]() {
        if (segment.empty() || segment.front() == '.') return false;
        if (!out.empty()) out += '/';
        out += segment;
        segment.clear();
        return true;
    };
    for (std::size_t i = 0; i < raw.size(); ++i) {
        auto c = static_cast<unsigned char>(raw[i]);
        if (c == '/') {
            if (!closeSegment()) return std::nullopt;
            continue;
        }
        if (c == '%') {
            // Both digits must be there: in "a%20b" i is 1 and 3 < 5, so hi is 2, lo is 0 and c
            // becomes 32, a space. A cut-off "%2" gives -1.
            int hi = i + 2 < raw.size() ? hexValue(raw[i + 1]) : -1;
            int lo = hi >= 0 ? hexValue(raw[i + 2]) : -1;
            if (lo < 0) return std::nullopt;
            c = static_cast<unsigned char>(hi * 16 + lo);
            // A decoded '/' would get past the split into segments, and a decoded '%' could start
            // a new escape if the path were decoded again.
            if (c == '.' || c == '/' || c == '%') return std::nullopt;
            i += 2;
        }
        // Tested after decoding, so "%00" is refused like a raw zero byte.
        if (refusedByte(c)) return std::nullopt;
        segment += static_cast<char>(c);
    }
    if (!closeSegment()) return std::nullopt;
    // No segment of what is served starts with a dot: the path stays under its root.
    CORVANE_ASSERT(!out.empty() && out.front() != '.' && out.front() != '/' && out.find("/.") == std::string::npos,
                   "the served path " + out);
    return out;
}

StaticLookup findStaticFile(const std::vector<fs::path>& roots, std::string_view relativePath) {
    StaticLookup answer;
    // checkedRequestPath keeps the path relative; this keeps a caller's path
    // from replacing the root (root / "/etc" is "/etc").
    fs::path rel(relativePath);
    if (rel.empty() || rel.is_absolute() || rel.has_root_name()) return answer;
    for (const fs::path& root : roots) {
        fs::path candidate = root / rel;
        std::error_code ec;
        if (!fs::exists(candidate, ec)) continue;
        // A path that leads out of its root ends the search; later roots are not tried.
        if (!os::isInsideFolder(root, candidate)) {
            answer.result = StaticLookup::Result::OutsideRoots;
            return answer;
        }
        // A folder of that name does not hide a file in a later root.
        if (!fs::is_regular_file(candidate, ec)) continue;
        answer.result = StaticLookup::Result::Found;
        answer.file = fs::canonical(candidate, ec);
        if (ec) answer.file = candidate;
        return answer;
    }
    return answer;
}

std::string contentTypeFor(const fs::path& file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 19> kTypes{{
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".wav", "audio/wav"},
        {".mp3", "audio/mpeg"},
        {".ogg", "audio/ogg"},
        {".woff2", "font/woff2"},
    }};
    // Only the last extension counts, in any case: "A.PNG" is looked up as ".png".
    std::string ext = lowerAscii(file.extension().string());
    for (const auto& [e, type] : kTypes)
        if (e == ext) return std::string(type);
    return "application/octet-stream";
}

}  // namespace corvane::web
