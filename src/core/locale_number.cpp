/*
 * Turns text into doubles in two ways. One is strict: it takes the whole text or gives nothing,
 * and it honours the decimal separator from the settings. The other is lenient: it takes the
 * number at the front and ignores what follows. Both check the characters by hand and leave the
 * conversion itself to strtod.
 */
#include "core/locale_number.h"

#include <cstdlib>
#include <string>

#include "core/app_context.h"

namespace corvane::core {

std::optional<double> parseLocaleNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    std::string s(text);
    const char sep = corvane::core::settings().decimalSeparator;
    if (sep != '.') {
        // The separator becomes the point strtod reads; a point is then no
        // number character, as it is not in such a locale.
        for (char& c : s) {
            // With a comma as separator "1,5" becomes "1.5" and is read as 1.5, while a text "1.5"
            // gives no value.
            if (c == '.') return std::nullopt;
            if (c == sep) c = '.';
        }
    }
    // strtod would also read hexadecimal and "inf"; settings hold decimals.
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    }
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // The filter above checks characters, not their order. "1-2" passes it, but strtod stops at
    // the second sign, so the text is refused; a lone "-" converts nothing and leaves end at the
    // start.
    if (end == s.c_str() || *end != '\0') return std::nullopt;
    return d;
}

double leadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    bool digits = false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, digits = true;
    }
    if (!digits) return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        // The exponent counts only when a digit follows: "2e3" gives 2000, while "2e+" leaves i
        // before the e and gives 2.
        if (j < text.size() && text[j] >= '0' && text[j] <= '9') {
            while (j < text.size() && text[j] >= '0' && text[j] <= '9') ++j;
            i = j;
        }
    }
    return std::strtod(std::string(text.substr(start, i - start)).c_str(), nullptr);
}

}  // namespace corvane::core
