/*
 * Keeps settings in a text file, addressed by application, section and key without regard to case.
 * get and set both load and parse the whole file on each call, so nothing is cached between them.
 * set changes or appends one entry, then writes everything back through serialise. What parse
 * skips, such as comments and lines outside a group, is therefore not carried over to the new
 * file. escape and unescape must stay a matching pair with the separators that parse looks for.
 */
#include "platform/os/settings_store.h"

#include <algorithm>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/os/files.h"
#include "platform/os/paths.h"

namespace corvane::os {

namespace {

// One line per value under "[application/section]" headers. Characters that
// would break a line or a header are written as %XX.
constexpr const char* kHeader = "# Per-user settings of Corvane\n";

struct Entry {
    std::string application, section, key, value;
};

bool mustEscape(char c, bool isName) {
    // Without the cast, bytes from 0x80 up could be negative and count as control characters; as
    // it is, UTF-8 text stays readable.
    auto u = static_cast<unsigned char>(c);
    // '%' is escaped too, so that a literal "%41" in a value is not read back as "A".
    if (c == '%' || c == '\n' || c == '\r') return true;
    // These characters have a meaning in headers, before the '=' or at the start of a line. A
    // value comes after the first '=', so it can hold them unescaped.
    return isName && (u < 0x20 || c == '/' || c == '[' || c == ']' || c == '=' || c == '#' || c == ';');
}

std::string escape(const std::string& s, bool isName) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (char c : s) {
        if (mustEscape(c, isName)) {
            auto u = static_cast<unsigned char>(c);
            out += '%';
            // High digit first: '/' is 0x2F, so "a/b" becomes "a%2Fb".
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A '%' without two hex digits after it stays as it is, so a hand-written "100%" reads as
        // "100%".
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::vector<Entry> parse(const std::string& text) {
    std::vector<Entry> entries;
    std::string application, section;
    bool inGroup = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + pos, end - pos);
        pos = end + 1;
        // Drops the end of a CRLF line. A '\r' belonging to a value was written as %0D and is not
        // affected.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#' || line.front() == ';') continue;
        if (line.front() == '[' && line.back() == ']') {
            CORVANE_ASSERT(line.size() >= 2, "a group line of " + std::to_string(line.size()) + " characters");
            std::string_view inner = line.substr(1, line.size() - 2);
            std::size_t slash = inner.find('/');
            // A header without '/' closes the current group, and the lines below it are skipped
            // until a proper header comes.
            inGroup = slash != std::string_view::npos;
            if (!inGroup) continue;
            // The split comes before unescaping, so a "%2F" inside the application name is not
            // taken for the separator.
            application = unescape(inner.substr(0, slash));
            section = unescape(inner.substr(slash + 1));
            continue;
        }
        std::size_t eq = line.find('=');
        if (eq == std::string_view::npos || !inGroup) continue;
        entries.push_back({application, section, unescape(line.substr(0, eq)), unescape(line.substr(eq + 1))});
    }
    return entries;
}

// Gathers entries under the first spelling of their group. With A/x, B/y and a/X in that order,
// the first pass writes the first and third under [A/x], the next writes [B/y], and the third
// entry is then skipped as written.
std::string serialise(const std::vector<Entry>& entries) {
    std::string out = kHeader;
    std::vector<bool> written(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (written[i]) continue;
        const Entry& group = entries[i];
        out += "\n[" + escape(group.application, true) + "/" + escape(group.section, true) + "]\n";
        // Starting at i is enough, because the entries before it were written by the time their
        // own turn ended.
        for (std::size_t j = i; j < entries.size(); ++j) {
            const Entry& e = entries[j];
            if (written[j] || !equalsIgnoreCase(e.application, group.application) ||
                !equalsIgnoreCase(e.section, group.section))
                continue;
            out += escape(e.key, true) + "=" + escape(e.value, false) + "\n";
            written[j] = true;
        }
    }
    // Each setting once, under its own group.
    CORVANE_ASSERT(std::find(written.begin(), written.end(), false) == written.end(), "a setting left unwritten");
    return out;
}

std::vector<Entry> load(const std::filesystem::path& file) {
    try {
        return parse(readTextFile(file));
    } catch (const Error&) {
        return {};
    }
}

bool sameName(const Entry& e, const std::string& application, const std::string& section, const std::string& key) {
    return equalsIgnoreCase(e.application, application) && equalsIgnoreCase(e.section, section) &&
           equalsIgnoreCase(e.key, key);
}

}  // namespace

std::filesystem::path SettingsStore::userFile() {
    return xdgBaseFolder("XDG_CONFIG_HOME", ".config") / "corvane" / "settings.conf";
}

std::optional<std::string> SettingsStore::get(const std::string& application, const std::string& section,
                                              const std::string& key) const {
    for (const Entry& e : load(file_)) {
        // The first match wins, as in set, so a key repeated in the file still reads back the
        // value last set. An empty value is returned as such, unlike a missing key, which gives
        // nullopt.
        if (sameName(e, application, section, key)) return e.value;
    }
    return std::nullopt;
}

void SettingsStore::set(const std::string& application, const std::string& section, const std::string& key,
                        const std::string& value) {
    if (application.empty() || section.empty() || key.empty())
        throw Error(corvane::err::kInvalidProcedureCall, "A setting needs an application, a section and a key");
    std::vector<Entry> entries = load(file_);
    bool found = false;
    for (Entry& e : entries) {
        if (sameName(e, application, section, key)) {
            // The stored spelling of the names is kept; just the value changes.
            e.value = value;
            found = true;
            break;
        }
    }
    if (!found) entries.push_back({application, section, key, value});
    // A bare file name has no parent folder to create.
    if (file_.has_parent_path()) createFolders(file_.parent_path());
    writeTextFileAtomic(file_, serialise(entries));
}

}  // namespace corvane::os
