/*
 * Supplies SQL functions, the StDev aggregate and a name-ordering collation as SQLite callbacks,
 * which registerJetFunctions adds to a connection. A scalar callback reads its arguments through
 * shared readers such as numberOf, requireWhole and textOf, computes, and sets a result on the
 * context. The require readers set the SQL error themselves and return false, so a callback must
 * return at once after a failure. Errors leave as text in the form that fail writes and
 * errorNumberOf reads back. StDev alone keeps state between calls, in memory that SQLite holds for
 * each group.
 */
#include "platform/dao/jet_functions.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"

namespace dao::detail {
namespace {

using corvane::roundHalfAway;
using corvane::roundHalfEven;

// The "error N: " prefix is a contract with errorNumberOf, so both must change together. SQLite
// copies the message, which lets the local string go out of scope.
void fail(sqlite3_context* ctx, int number, const char* text) {
    std::string m = "error " + std::to_string(number) + ": " + text;
    sqlite3_result_error(ctx, m.c_str(), static_cast<int>(m.size()));
}
void failNull(sqlite3_context* ctx) { fail(ctx, corvane::err::kInvalidUseOfNull, "Invalid use of Null"); }
void failMismatch(sqlite3_context* ctx) { fail(ctx, corvane::err::kTypeMismatch, "Type mismatch"); }
void failArgument(sqlite3_context* ctx) {
    fail(ctx, corvane::err::kInvalidProcedureCall, "Invalid procedure call or argument");
}
void failOverflow(sqlite3_context* ctx) { fail(ctx, corvane::err::kOverflow, "Overflow"); }

bool isNull(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// The view points into memory SQLite owns for this value, so it must not outlive the callback. The
// text is fetched before its byte count, because the count then belongs to the UTF-8 form just
// produced. A Null gives an empty view, so callers that care test isNull first.
std::string_view textOf(sqlite3_value* v) {
    const unsigned char* p = sqlite3_value_text(v);
    return p ? std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)))
             : std::string_view();
}

// A number from text without locale, the whole text (blanks around allowed).
bool parseNumber(std::string_view s, double& out) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (s.empty()) return false;
    // strtod needs a terminating zero, which a trimmed view does not have.
    std::string tmp(s);
    char* end = nullptr;
    out = std::strtod(tmp.c_str(), &end);
    // Both conditions matter: the first rejects text with no number in it, the second rejects
    // leftovers such as the "abc" of "12abc".
    return end != tmp.c_str() && *end == '\0';
}

// Null is kept apart from Bad because callers treat them differently: requireNumber raises two
// different errors, and stdevStep skips the one and fails on the other.
enum class Num { Ok, Null, Bad };

// The value in out has meaning only when the result is Ok. Blobs fall to the default and count as
// Bad.
Num numberOf(sqlite3_value* v, double& out) {
    switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: return Num::Null;
        case SQLITE_INTEGER: out = static_cast<double>(sqlite3_value_int64(v)); return Num::Ok;
        case SQLITE_FLOAT: out = sqlite3_value_double(v); return Num::Ok;
        case SQLITE_TEXT: return parseNumber(textOf(v), out) ? Num::Ok : Num::Bad;
        default: return Num::Bad;
    }
}

// A number argument that must be there; reports the error itself.
bool requireNumber(sqlite3_context* ctx, sqlite3_value* v, double& out) {
    switch (numberOf(v, out)) {
        case Num::Ok: return true;
        case Num::Null: failNull(ctx); return false;
        default: failMismatch(ctx); return false;
    }
}

// A whole-number argument (rounded half to even, as the classic conversions).
bool requireWhole(sqlite3_context* ctx, sqlite3_value* v, long long& out) {
    // Integers skip the trip through double, which would lose digits above 2^53.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        out = sqlite3_value_int64(v);
        return true;
    }
    double d;
    if (!requireNumber(ctx, v, d)) return false;
    // The limit lies just under 2^63 (about 9.22e18), so the cast below stays within long long.
    // The finite test is needed too, since strtod accepts text such as "inf" and "nan".
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) {
        failOverflow(ctx);
        return false;
    }
    out = static_cast<long long>(roundHalfEven(d));
    return true;
}

// ---- text in characters (UTF-8) -------------------------------------------

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Counts the bytes that start a character, so "Müller" has 7 bytes but 6 characters.
std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// Byte offset of character `index` (0-based), or s.size().
std::size_t byteOffset(std::string_view s, std::size_t index) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!isContinuation(static_cast<unsigned char>(s[i]))) {
            // An index equal to the character count never matches here and falls through to
            // s.size(), so callers can use the result as an end offset. In "Müller" index 2 gives
            // byte 3, because ü takes bytes 1 and 2.
            if (chars == index) return i;
            ++chars;
        }
    }
    return s.size();
}

// Case mapping for ASCII and the Latin-1 letters (same byte length).
std::string mapCase(std::string_view s, bool upper) {
    std::string r(s);
    for (std::size_t i = 0; i < r.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r[i]);
        if (c < 0x80) {
            r[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
        } else if (c == 0xC3 && i + 1 < r.size()) {
            unsigned char d = static_cast<unsigned char>(r[i + 1]);
            // In UTF-8 the letters U+00C0 to U+00FF are 0xC3 plus one byte, and the two cases lie
            // 0x20 apart. The division sign (0xB7) sits among the small letters and must stay. So
            // must ÿ (0xBF), whose capital lies outside this block.
            if (upper && d >= 0xA0 && d <= 0xBE && d != 0xB7) r[i + 1] = static_cast<char>(d - 0x20);
            // The multiplication sign (0x97) is left alone, and ß (0x9F) is out of range because
            // adding 0x20 would turn it into ÿ.
            if (!upper && d >= 0x80 && d <= 0x9E && d != 0x97) r[i + 1] = static_cast<char>(d + 0x20);
            // Steps over the second byte, which has been handled together with its lead byte.
            ++i;
        }
    }
    return r;
}

// SQLITE_TRANSIENT makes SQLite copy the bytes before returning, which is needed because callers
// pass views of temporaries and local buffers.
void resultText(sqlite3_context* ctx, std::string_view s) {
    sqlite3_result_text(ctx, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// ---- conversions ----------------------------------------------------------

// CLng and CInt: whole numbers (halves to even) within the type's range.
template <typename T>
void fnWhole(sqlite3_context* ctx, int, sqlite3_value** a) {
    long long v;
    if (!requireWhole(ctx, a[0], v)) return;
    // The range is tested after rounding, so for CInt 32767.4 becomes 32767 and passes, while
    // 32767.5 rounds to the even 32768 and overflows.
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return failOverflow(ctx);
    sqlite3_result_int64(ctx, v);
}

void fnCDbl(sqlite3_context* ctx, int, sqlite3_value** a) {
    double d;
    if (requireNumber(ctx, a[0], d)) sqlite3_result_double(ctx, d);
}

// Int rounds down, Fix toward zero; whole numbers stay whole.
template <bool kFloor>
void fnIntFix(sqlite3_context* ctx, int, sqlite3_value** a) {
    // Null passes through as Null here, whereas CLng, CInt and CDbl raise an error for it.
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    if (sqlite3_value_type(a[0]) == SQLITE_INTEGER) return sqlite3_result_int64(ctx, sqlite3_value_int64(a[0]));
    double d;
    if (!requireNumber(ctx, a[0], d)) return;
    // The two differ for negative fractions: -2.5 gives -3 with floor and -2 with trunc.
    sqlite3_result_double(ctx, kFloor ? std::floor(d) : std::trunc(d));
}

// ---- text -----------------------------------------------------------------

void fnLen(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    sqlite3_result_int64(ctx, static_cast<long long>(charCount(textOf(a[0]))));
}

template <bool kUpper>
void fnCase(sqlite3_context* ctx, int, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    resultText(ctx, mapCase(textOf(a[0]), kUpper));
}

// A character count argument: whole, not Null, not negative.
bool requireCount(sqlite3_context* ctx, sqlite3_value* v, long long& n) {
    if (!requireWhole(ctx, v, n)) return false;
    if (n < 0) {
        failArgument(ctx);
        return false;
    }
    return true;
}

template <bool kLeft>
void fnLeftRight(sqlite3_context* ctx, int, sqlite3_value** a) {
    long long n;
    // The count is checked before the text is tested for Null, so a negative or Null count is an
    // error even when the text is Null.
    if (!requireCount(ctx, a[1], n)) return;
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    std::string_view s = textOf(a[0]);
    std::size_t len = charCount(s);
    // A count beyond the text takes the whole text. The comparison also keeps len - take from
    // wrapping below zero.
    std::size_t take = static_cast<std::size_t>(n) < len ? static_cast<std::size_t>(n) : len;
    if (kLeft) return resultText(ctx, s.substr(0, byteOffset(s, take)));
    // Right('Müller', 5) has len 6 and take 5, so the cut is at character 1, which is byte 1, and
    // gives "üller".
    resultText(ctx, s.substr(byteOffset(s, len - take)));
}

void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    // The -1 stands for "no length given" and cannot clash with an argument, since requireCount
    // rejects negatives.
    long long start, n = -1;
    if (!requireWhole(ctx, a[1], start)) return;
    if (start < 1) return failArgument(ctx);
    if (argc == 3 && !requireCount(ctx, a[2], n)) return;
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    std::string_view s = textOf(a[0]);
    // Start is 1-based and byteOffset 0-based. For Mid('Baseball', 2, 3) b is 1 and e is 4, giving
    // "ase". A start past the end puts both offsets at s.size() and gives an empty text.
    std::size_t b = byteOffset(s, static_cast<std::size_t>(start - 1));
    std::size_t e = n < 0 ? s.size() : byteOffset(s, static_cast<std::size_t>(start - 1 + n));
    CORVANE_ASSERT(b <= e && e <= s.size(), "Mid of bytes " + std::to_string(b) + " to " + std::to_string(e));
    resultText(ctx, s.substr(b, e - b));
}

// InStr([start,] text, sought): 1-based character position, 0 when absent;
// compares as text compares do, ignoring case.
void fnInStr(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    long long start = 1;
    // Index of the searched text among the arguments; it moves to 1 when a start position comes
    // first.
    int k = 0;
    if (argc == 3) {
        if (!requireWhole(ctx, a[0], start)) return;
        if (start < 1) return failArgument(ctx);
        k = 1;
    }
    if (isNull(a[k]) || isNull(a[k + 1])) return sqlite3_result_null(ctx);
    // Both sides are folded to lower case. Folding keeps the byte length, so a position found in
    // the copy also holds for the original text.
    std::string hay = mapCase(textOf(a[k]), false), needle = mapCase(textOf(a[k + 1]), false);
    std::size_t len = charCount(hay);
    // This test comes before the one for an empty sought text, so an empty text to search gives 0
    // even when the sought text is empty too.
    if (static_cast<std::size_t>(start) > len) return sqlite3_result_int(ctx, 0);
    if (needle.empty()) return sqlite3_result_int64(ctx, start);
    std::size_t pos = hay.find(needle, byteOffset(hay, static_cast<std::size_t>(start - 1)));
    if (pos == std::string::npos) return sqlite3_result_int(ctx, 0);
    // find returns a byte offset, so the characters before it are counted to get the position.
    // InStr(3, 'abcabc', 'a') searches from byte 2, finds byte 3, counts 3 characters and returns
    // 4.
    sqlite3_result_int64(ctx, static_cast<long long>(charCount(std::string_view(hay).substr(0, pos))) + 1);
}

// Val: the number at the start of a text; blanks anywhere are skipped, &H
// and &O give hexadecimal and octal, anything else ends the number.
double val(std::string_view s) {
    std::string digits;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    };
    skipBlanks();
    // Two characters must be present, so a lone "&" goes on to the decimal path and yields 0.
    if (i + 1 < s.size() && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
        int base = (s[i + 1] == 'H' || s[i + 1] == 'h') ? 16 : 8;
        i += 2;
        long long v = 0;
        for (; i < s.size(); ++i) {
            char c = s[i];
            int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                    : (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                        ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                        : -1;
            // A digit too large for the base ends the number, such as 8 in octal. For "&H1F" the
            // loop makes 1, then 1 * 16 + 15 = 31.
            if (d < 0 || d >= base) break;
            v = v * base + d;
        }
        return static_cast<double>(v);
    }
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
    // These let a second point, a point after the exponent letter, or a second exponent letter end
    // the number.
    bool dot = false, exp = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c == '.' && !dot && !exp) {
            dot = true;
            digits += c;
        } else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && !exp) {
            exp = true;
            digits += 'e';
            // A sign counts as part of the exponent only directly after the letter; elsewhere past
            // the start it ends the number.
            if (i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == '+')) digits += s[++i];
        } else {
            break;
        }
    }
    // strtod takes the longest valid start of what was collected: "-3.5e1" gives -35, a dangling
    // "12e" gives 12, and an empty string gives 0.
    return std::strtod(digits.c_str(), nullptr);
}

void fnVal(sqlite3_context* ctx, int, sqlite3_value** a) {
    switch (sqlite3_value_type(a[0])) {
        case SQLITE_NULL: return failNull(ctx);
        case SQLITE_INTEGER:
        case SQLITE_FLOAT: return sqlite3_result_double(ctx, sqlite3_value_double(a[0]));
        default: sqlite3_result_double(ctx, val(textOf(a[0])));
    }
}

// Nz(value[, default]): the value, or the default (0 without one) for Null.
void fnNz(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    // The value is handed back as it is, keeping its SQL type.
    if (!isNull(a[0])) return sqlite3_result_value(ctx, a[0]);
    if (argc == 2) return sqlite3_result_value(ctx, a[1]);
    sqlite3_result_int(ctx, 0);
}

// ---- dates ------------------------------------------------------------------

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and the leap
    // day comes last. 1970-01-01 thus becomes year 1969, day 306.
    y -= m <= 2;
    // An era is 400 years or 146097 days. The shift by 399 makes the division round down for
    // negative years, so yoe stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // The month becomes 0 for March up to 11 for February. The -3 is converted to unsigned and
    // wraps, and the sum wraps back to the right value.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 era is 4 and doe is 135080, and 4 * 146097 + 135080 = 719468, so the result
    // is 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of daysFromCivil, through the same March-based years and 400-year eras.
void civilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The divisions take out the leap days before dividing by 365, so that the last day of a leap
    // year does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February get back the year that counting from March took away.
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
    CORVANE_ASSERT(m >= 1 && m <= 12 && d >= 1 && d <= 31, "day " + std::to_string(z) + " as month " +
                                                                std::to_string(m) + ", day " + std::to_string(d));
}

// The classic serial date counts days from 1899-12-30.
constexpr long long kSerialEpoch = -25569;

struct DateTime {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
};

// Reads a date from a serial number or from text, and gives nullopt when neither text form
// matches.
std::optional<DateTime> parseDate(sqlite3_value* v) {
    DateTime t;
    int type = sqlite3_value_type(v);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        double serial = sqlite3_value_double(v);
        double day = std::floor(serial);
        // Serial 45292 less 25569 is day 19723 since 1970, which is 2024-01-01.
        civilFromDays(static_cast<long long>(day) + kSerialEpoch, t.y, t.mo, t.d);
        // The fraction is the part of the day gone by: 0.75 is 64800 seconds, or 18:00:00.
        long secs = std::lround((serial - day) * 86400.0);
        t.h = static_cast<int>(secs / 3600);
        t.mi = static_cast<int>(secs / 60 % 60);
        t.s = static_cast<int>(secs % 60);
        return t;
    }
    std::string s(textOf(v));
    // Three matched fields are enough, so a bare date keeps the zero time that DateTime starts
    // with.
    if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &t.y, &t.mo, &t.d, &t.h, &t.mi, &t.s) >= 3 ||
        std::sscanf(s.c_str(), "%d-%d-%dT%d:%d:%d", &t.y, &t.mo, &t.d, &t.h, &t.mi, &t.s) >= 3)
        return t;
    // With slashes the month comes first. A failed try above may have left values in the fields,
    // but a match here overwrites year, month and day.
    if (std::sscanf(s.c_str(), "%d/%d/%d %d:%d:%d", &t.mo, &t.d, &t.y, &t.h, &t.mi, &t.s) >= 3) return t;
    return std::nullopt;
}

const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};
const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Works through the pattern in runs of one letter, ignoring case; the length of a run picks the
// form, as in d, dd, ddd and dddd.
std::string formatDate(const DateTime& t, std::string_view pat) {
    std::string out;
    char buf[16];
    std::size_t i = 0;
    bool afterHour = false;  // "mm" after an hour means minutes
    while (i < pat.size()) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(pat[i])));
        std::size_t run = 1;
        while (i + run < pat.size() && std::tolower(static_cast<unsigned char>(pat[i + run])) == c) ++run;
        if (c == 'y') {
            std::snprintf(buf, sizeof buf, run >= 3 ? "%04d" : "%02d", run >= 3 ? t.y : t.y % 100);
            // In "yyyy-mm-dd hh:mm" the first mm is the month and the second the minutes.
            // Separators leave afterHour set, so the colon does not break the link.
            out += buf;
        } else if (c == 'm' && afterHour && run <= 2) {
            std::snprintf(buf, sizeof buf, run == 2 ? "%02d" : "%d", t.mi);
            out += buf;
            afterHour = false;
        } else if (c == 'm') {
            if (run >= 4) out += kMonths[t.mo - 1];
            else if (run == 3) out += std::string(kMonths[t.mo - 1]).substr(0, 3);
            else {
                std::snprintf(buf, sizeof buf, run == 2 ? "%02d" : "%d", t.mo);
                out += buf;
            }
        } else if (c == 'd') {
            if (run >= 3) {
                // Day 0 was a Thursday, index 4 in kDays. The remainder can be as low as -6, so 11
                // (4 plus a full week) is added to make it positive. 2024-03-07 is day 19789, a
                // multiple of 7, and comes out as Thursday.
                int wd = static_cast<int>((daysFromCivil(t.y, static_cast<unsigned>(t.mo), static_cast<unsigned>(t.d)) % 7 + 11) % 7);
                out += run >= 4 ? std::string(kDays[wd]) : std::string(kDays[wd]).substr(0, 3);
            } else {
                std::snprintf(buf, sizeof buf, run == 2 ? "%02d" : "%d", t.d);
                out += buf;
            }
        } else if (c == 'h' || c == 'n' || c == 's') {
            int v = c == 'h' ? t.h : c == 'n' ? t.mi : t.s;
            std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", v);
            out += buf;
            afterHour = c == 'h';
        } else {
            // Copies from the pattern itself and not from c, so literal letters keep their case.
            out.append(pat.substr(i, run));
        }
        i += run;
    }
    return out;
}

void fnDateSerial(sqlite3_context* ctx, int, sqlite3_value** a) {
    long long y, m, d;
    if (!requireWhole(ctx, a[0], y) || !requireWhole(ctx, a[1], m) || !requireWhole(ctx, a[2], d)) return;
    if (y >= 0 && y <= 29) y += 2000;
    else if (y >= 30 && y <= 99) y += 1900;
    // Months and days outside their range carry into the next unit.
    long long months = y * 12 + (m - 1);
    // Rounds down for negative month totals as well, which keeps mm within 1 to 12.
    // DateSerial(2024, 13, 1) has 24300 months, giving year 2025 and month 1.
    long long yy = months >= 0 ? months / 12 : (months - 11) / 12;
    unsigned mm = static_cast<unsigned>(months - yy * 12 + 1);
    // Counting from the first of the month lets the day run either way: day 0 of March 2024 is
    // 2024-02-29, and day 30 of February is 2024-03-01.
    long long days = daysFromCivil(yy, mm, 1) + (d - 1);
    int cy, cm, cd;
    civilFromDays(days, cy, cm, cd);
    if (cy < 100 || cy > 9999) return failArgument(ctx);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", cy, cm, cd);
    // The year-first text with dashes is a form parseDate reads, so the result can go straight
    // into Format.
    resultText(ctx, buf);
}

// ---- Format -----------------------------------------------------------------

std::string generalText(sqlite3_value* v) {
    if (sqlite3_value_type(v) == SQLITE_FLOAT) {
        double d = sqlite3_value_double(v);
        char buf[32];
        // Whole values print without a point or exponent, so 2.0 gives "2". Others get 15
        // significant digits, which hides binary noise such as 0.30000000000000004.
        if (d == std::floor(d) && std::fabs(d) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", d);
        else std::snprintf(buf, sizeof buf, "%.15g", d);
        return buf;
    }
    return std::string(textOf(v));
}

// Number patterns of digit placeholders: 0 (always shown), # (shown when
// significant), a thousands comma and a decimal point. Halves round away
// from zero. Empty when the pattern has anything else.
std::optional<std::string> formatNumber(double x, std::string_view pat) {
    for (char c : pat)
        if (c != '0' && c != '#' && c != ',' && c != '.') return std::nullopt;
    std::size_t dot = pat.find('.');
    std::string_view intPat = pat.substr(0, dot);
    std::string_view fracPat = dot == std::string_view::npos ? std::string_view() : pat.substr(dot + 1);
    int decimals = 0, minFrac = 0, minInt = 0;
    for (char c : fracPat) {
        if (c == '0' || c == '#') ++decimals;
        // Holds the place of the last 0, so a # before it is shown as well: ".0#0" needs three
        // digits, ".0##" only one.
        if (c == '0') minFrac = decimals;
    }
    bool grouping = false;
    for (char c : intPat) {
        if (c == '0') ++minInt;
        if (c == ',') grouping = true;
    }
    double r = roundHalfAway(x, decimals);
    // The sign is kept apart and the digits are made from the absolute value, so padding and
    // grouping never meet a minus.
    bool neg = r < 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(r));
    std::string digits(buf);
    // Leading zeros are stripped and then padded back to minInt, so 0.3456 with ".000" gives
    // ".346" and with "0.000" gives "0.346".
    std::size_t p = digits.find('.');
    std::string ip = digits.substr(0, p), fp = p == std::string::npos ? "" : digits.substr(p + 1);
    while (!ip.empty() && ip.front() == '0') ip.erase(0, 1);
    while (static_cast<int>(ip.size()) < minInt) ip.insert(0, "0");
    while (static_cast<int>(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
    // Commas go in from the right, so the places still to come do not shift: 1234567 becomes
    // 1234,567 and then 1,234,567.
    if (grouping)
        for (int k = static_cast<int>(ip.size()) - 3; k > 0; k -= 3) ip.insert(static_cast<std::size_t>(k), ",");
    // Drops the minus when no digit other than zero is left, so a small negative shows as "0.00".
    bool zero = ip.find_first_not_of("0,") == std::string::npos && fp.find_first_not_of('0') == std::string::npos;
    std::string out = neg && !zero ? "-" : "";
    out += ip;
    // The point stays whenever the pattern has one, even with no digits after it: 2 with "0.##"
    // gives "2.".
    if (dot != std::string_view::npos) out += "." + fp;
    return out;
}

void fnFormat(sqlite3_context* ctx, int argc, sqlite3_value** a) {
    if (isNull(a[0])) return sqlite3_result_null(ctx);
    // A Null pattern counts as no pattern, and both lead to the plain text of the value.
    std::string_view pat = argc > 1 && !isNull(a[1]) ? textOf(a[1]) : std::string_view();
    if (pat.empty()) return resultText(ctx, generalText(a[0]));
    // A digit placeholder makes it a number pattern, whatever letters it also holds.
    bool datePattern = pat.find_first_of("0#") == std::string_view::npos &&
                       pat.find_first_of("yYmMdDhHnNsS") != std::string_view::npos;
    if (datePattern) {
        auto t = parseDate(a[0]);
        if (!t) return resultText(ctx, generalText(a[0]));
        return resultText(ctx, formatDate(*t, pat));
    }
    double x;
    Num n = numberOf(a[0], x);
    // A value that cannot be read as a number comes back as its own text, without an error and
    // before the pattern is checked.
    if (n != Num::Ok) return resultText(ctx, generalText(a[0]));
    auto s = formatNumber(x, pat);
    if (!s) return fail(ctx, corvane::err::kInvalidProcedureCall, "Format pattern not supported");
    resultText(ctx, *s);
}

// ---- StDev ------------------------------------------------------------------

struct StDevState {
    long long n;
    double mean, m2;
};

void stdevStep(sqlite3_context* ctx, int, sqlite3_value** a) {
    double x;
    Num r = numberOf(a[0], x);
    if (r == Num::Null) return;
    if (r == Num::Bad) return failMismatch(ctx);
    // Requested only after the Null test, so a group with nothing but Nulls never gets a state.
    auto* s = static_cast<StDevState*>(sqlite3_aggregate_context(ctx, sizeof(StDevState)));
    if (!s) return sqlite3_result_error_nomem(ctx);
    ++s->n;
    double delta = x - s->mean;
    s->mean += delta / static_cast<double>(s->n);
    // One factor uses the mean before the update and the other the mean after it, so the order of
    // these lines matters. For 2 and then 4 the mean goes to 3 and m2 to 2 * 1 = 2.
    s->m2 += delta * (x - s->mean);
}

void stdevFinal(sqlite3_context* ctx) {
    // Size 0 asks for the existing state without creating one; it is null when no number was
    // counted.
    auto* s = static_cast<StDevState*>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->n < 2) return sqlite3_result_null(ctx);
    // Divides by n - 1, the sample form, which is why fewer than two values give Null.
    sqlite3_result_double(ctx, std::sqrt(s->m2 / static_cast<double>(s->n - 1)));
}

// ---- the layer's own rules ----------------------------------------------------

// A fraction written to a whole-number column becomes whole, half to even.
void fnJetInt(sqlite3_context* ctx, int, sqlite3_value** a) {
    // Integers, text and Null pass through untouched.
    if (sqlite3_value_type(a[0]) != SQLITE_FLOAT) return sqlite3_result_value(ctx, a[0]);
    double d = sqlite3_value_double(a[0]);
    // Values that do not fit a 64-bit integer also pass through unchanged instead of raising an
    // error.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) return sqlite3_result_value(ctx, a[0]);
    sqlite3_result_int64(ctx, static_cast<long long>(roundHalfEven(d)));
}

// A flag column holds -1 (True) or 0.
void fnJetBool(sqlite3_context* ctx, int, sqlite3_value** a) {
    int t = sqlite3_value_type(a[0]);
    // Text and Null are left as they are; a number other than zero, even 0.5, becomes -1.
    if (t != SQLITE_INTEGER && t != SQLITE_FLOAT) return sqlite3_result_value(ctx, a[0]);
    sqlite3_result_int(ctx, sqlite3_value_double(a[0]) != 0.0 ? -1 : 0);
}

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

// One registration: SQL name, argument count and callback. SQLite passes the actual count as argc,
// which fnMid, fnInStr, fnNz and fnFormat use to tell their forms apart.
struct Def {
    const char* name;
    int args;
    Fn fn;
};

// SQLite matches function names without regard to ASCII case, so lower case here covers every
// spelling. A function with an optional argument needs one row for each count.
constexpr Def kScalars[] = {
    {"clng", 1, fnWhole<std::int32_t>}, {"cint", 1, fnWhole<std::int16_t>},           {"cdbl", 1, fnCDbl},
    {"int", 1, fnIntFix<true>},  {"fix", 1, fnIntFix<false>},   {"len", 1, fnLen},
    {"lcase", 1, fnCase<false>}, {"lcase$", 1, fnCase<false>},  {"ucase", 1, fnCase<true>},
    {"ucase$", 1, fnCase<true>}, {"left$", 2, fnLeftRight<true>}, {"right$", 2, fnLeftRight<false>},
    {"mid", 2, fnMid},           {"mid", 3, fnMid},             {"mid$", 2, fnMid},
    {"mid$", 3, fnMid},          {"instr", 2, fnInStr},         {"instr", 3, fnInStr},
    {"val", 1, fnVal},           {"nz", 1, fnNz},               {"nz", 2, fnNz},
    {"format", 1, fnFormat},     {"format", 2, fnFormat},       {"format$", 1, fnFormat},
    {"format$", 2, fnFormat},    {"dateserial", 3, fnDateSerial}, {"jet_int", 1, fnJetInt},
    {"jet_bool", 1, fnJetBool},
};

// The letters of Latin-1 and Latin Extended-A (U+00C0 to U+017F) as the
// plain letter a reader files them under; '\0' where none (the signs).
constexpr char kLatinBase[] =
    "aaaaaaaceeeeiiii" "dnooooo\0ouuuuyts"   // U+00C0-U+00DF
    "aaaaaaaceeeeiiii" "dnooooo\0ouuuuyty"   // U+00E0-U+00FF
    "aaaaaaccccccccdd" "ddeeeeeeeeeegggg"   // U+0100-U+011F
    "gggghhhhiiiiiiii" "iiiijjkkklllllll"   // U+0120-U+013F
    "lllnnnnnnnnnoooo" "oooorrrrrrssssss"   // U+0140-U+015F
    "ssttttttuuuuuuuu" "uuuuwwyyyzzzzzzs";  // U+0160-U+017F

// One code point of UTF-8 text at `at`, moving past it; a stray byte reads as itself.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& at) {
    CORVANE_ASSERT(at < s.size(), "code point at " + std::to_string(at) + " of " + std::to_string(s.size()) + " bytes");
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(at);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // A sequence that would run past the end of the text is read as a single byte.
    if (at + extra >= s.size() + (extra ? 0 : 1)) extra = 0;
    // The mask keeps the payload bits of the lead byte: five, four or three for one, two or three
    // further bytes. Á is C3 81, giving 3, then 3 * 64 + 1 = 0xC1.
    std::uint32_t cp = extra ? lead & (0x3F >> extra) : lead;
    for (int k = 1; k <= extra; ++k) {
        // On a broken sequence only the lead byte is used up, so the next call starts at the byte
        // that did not fit.
        if ((byte(at + k) & 0xC0) != 0x80) {
            extra = 0;
            cp = lead;
            break;
        }
        cp = (cp << 6) | (byte(at + k) & 0x3F);
    }
    at += 1 + extra;
    return cp;
}

// What a name sorts by first: its letters without case or accents.
std::uint32_t primaryLetter(std::uint32_t cp) {
    if (cp >= 'A' && cp <= 'Z') return cp + 32;
    // Code points without a base letter in the table, such as the multiplication sign, sort by
    // their own value.
    if (cp >= 0xC0 && cp <= 0x17F && kLatinBase[cp - 0xC0]) return static_cast<unsigned char>(kLatinBase[cp - 0xC0]);
    return cp;
}

// Names in a reader's order: letters without case or accents first
// ("Alvarez", "Álvarez", "Alves"), then accents, then case, so that only
// equal texts compare equal.
int compareNames(void*, int lengthA, const void* a, int lengthB, const void* b) {
    const std::string_view x(static_cast<const char*>(a), static_cast<std::size_t>(lengthA));
    const std::string_view y(static_cast<const char*>(b), static_cast<std::size_t>(lengthB));
    // These keep the first accent and case difference while the loop goes on, because a later
    // difference in letters outranks both. "Álvarez" precedes "Alves" through a before e, despite
    // the accent.
    int accents = 0;
    int cases = 0;
    std::size_t i = 0, j = 0;
    while (i < x.size() && j < y.size()) {
        const std::uint32_t p = nextCodePoint(x, i), q = nextCodePoint(y, j);
        const std::uint32_t pp = primaryLetter(p), qq = primaryLetter(q);
        if (pp != qq) return pp < qq ? -1 : 1;
        const std::uint32_t pl = p >= 'A' && p <= 'Z' ? p + 32 : p, ql = q >= 'A' && q <= 'Z' ? q + 32 : q;
        if (!accents && pl != ql) accents = pl < ql ? -1 : 1;
        // Capitals have the smaller codes, so the sign is turned round to put "alvarez" before
        // "Alvarez".
        if (!cases && p != q) cases = p < q ? 1 : -1;  // lower case first
    }
    // When one name is the start of the other, the shorter comes first, before accents or case are
    // considered.
    if (i < x.size() || j < y.size()) return i < x.size() ? 1 : -1;
    return accents ? accents : cases;
}

}  // namespace

void registerJetFunctions(sqlite3* db) {
    // Deterministic lets SQLite reuse a result for equal arguments, so a callback must depend on
    // nothing but its arguments. Innocuous permits use inside views and triggers even under an
    // untrusted schema.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const auto& d : kScalars) sqlite3_create_function_v2(db, d.name, d.args, flags, nullptr, d.fn, nullptr, nullptr, nullptr);
    // A null scalar callback together with step and final callbacks is how SQLite recognises an
    // aggregate.
    sqlite3_create_function_v2(db, "stdev", 1, flags, nullptr, nullptr, stdevStep, stdevFinal, nullptr);
    sqlite3_create_collation_v2(db, kNameCollation, SQLITE_UTF8, nullptr, compareNames, nullptr);
}

int errorNumberOf(const char* message) {
    if (!message || std::strncmp(message, "error ", 6) != 0) return 0;
    char* end = nullptr;
    long n = std::strtol(message + 6, &end, 10);
    // The colon must follow the digits directly. "error 6: Overflow" gives 6, and a message of
    // another shape gives 0.
    return end && *end == ':' ? static_cast<int>(n) : 0;
}

}  // namespace dao::detail
