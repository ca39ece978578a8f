/*
 * Looks up one value in an INI file, scanning the file from its start on each call, and shows a
 * message box when the lookup fails. ReadINISettings passes the stored file, section and key to
 * profileString, which answers a missing file, section or key with an empty string.
 * ReadINISettings turns that empty string into an exception and catches it itself, so a failed
 * lookup reaches the caller as Empty. The three setters have to run before it.
 */
#include "ui/widgets/read_ini.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "ui/framework/msgbox.h"
#include "platform/base/error.h"

namespace corvane::ui {
namespace {

// The critical-error icon of the classic message box styles.
constexpr int kCritical = 16;

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The value as the system's profile reader gives it: the first matching
// key of the first matching section, blanks and one pair of quotes around
// it removed, cut to the buffer; empty when anything is missing.
std::string profileString(const std::string& file, const std::string& section, const std::string& key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    bool inSection = false;
    for (std::string line; std::getline(in, line);) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[') {
            const auto close = t.find(']');
            // A header without its closing bracket ends the current section, because inSection
            // turns false. In "[Main]" the bracket is at index 5, so four characters from index 1
            // give "Main".
            inSection = close != std::string::npos && sameName(trim(t.substr(1, close - 1)), trim(section));
            continue;
        }
        const auto eq = t.find('=');
        if (!inSection || eq == std::string::npos || !sameName(trim(t.substr(0, eq)), trim(key))) continue;
        std::string value = trim(t.substr(eq + 1));
        // The size test keeps a lone quote character from counting as both ends of a pair.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        if (value.size() > kIniBufferSize - 1) value.resize(kIniBufferSize - 1);
        return value;
    }
    return {};
}

}  // namespace

corvane::Variant CReadINI::ReadINISettings() {
    try {
        // Trims a second time because blanks inside the quotes survive profileString, which trims
        // before it strips the quotes.
        const std::string value = trim(profileString(file_, section_, key_));
        if (value.empty()) throw corvane::Error(kIniFileError, "Initialization File Error!");
        return corvane::Variant(value);
    } catch (const corvane::Error& e) {
        ui::msgBox("Error Number: " + std::to_string(e.number()) + "\r\nError Description: " + e.description(),
                      kCritical, "Initialization File Error");
    } catch (const std::exception& e) {
        ui::msgBox(std::string("Error Number: 0\r\nError Description: ") + e.what(), kCritical,
                      "Initialization File Error");
    }
    return {};
}

}  // namespace corvane::ui
