/*
 * Turns numbers, money, dates and file names into display text, and limits or rescales stat and
 * rating values. Fixed-decimal texts go through formatFixed, which does the rounding, the sign and
 * the separators; ERA, money and the batting rates build on it. The decimal separator and the
 * currency switch come from the shared engine settings, while grouping and the currency symbol
 * come from a per-context money locale, read from the environment on first use unless one was set.
 * The money settings have to be loaded before money texts can follow the settings document.
 */
#include "records/formatting.h"

#include <langinfo.h>
#include <locale.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/app_context.h"
#include "core/engine_settings.h"
#include "core/locale_number.h"
#include "core/world_info.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/xml/document.h"

namespace corvane::records {
namespace {

using corvane::Variant;

// Texts of this many characters or more are shortened to kTruncatedKeep.
constexpr std::size_t kTruncateAt = 16;
constexpr std::size_t kTruncatedKeep = 12;
// Settings amounts read from text are rounded to this many places: 1.23456 becomes 1.2346.
constexpr int kCurrencyDecimals = 4;
constexpr std::int32_t kRatingMin = 1;
constexpr std::int32_t kRatingMax = 100;

// Puts the separator before a digit when the number of digits from there to the end is a multiple
// of three: "1234567" gets one at index 1 and one at index 4. The input must have no sign, which
// would be counted as a digit.
std::string groupDigits(const std::string& digits, const std::string& separator) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return out;
}

std::string groupSeparator() {
    const std::string& sep = moneyLocale().groupSeparator;
    if (!sep.empty()) return sep;
    // A locale without grouping (C, POSIX): the usual partner of the decimal separator.
    return corvane::core::settings().decimalSeparator == ',' ? "." : ",";
}

MoneyLocale readEnvironmentLocale() {
    MoneyLocale m;
    // The struct's default is a comma. It is cleared so that a locale that cannot be loaded, or
    // has no separator, leaves it empty and groupSeparator picks its fallback.
    m.groupSeparator.clear();
    locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return m;
    if (const char* t = nl_langinfo_l(THOUSEP, loc)) m.groupSeparator = t;
    if (const char* c = nl_langinfo_l(CRNCYSTR, loc)) {
        // "-$": the symbol goes before the amount, "+kr": after it, ".": it
        // replaces the decimal point (shown before the amount here).
        std::string s = c;
        if (!s.empty()) {
            m.symbolAfter = s[0] == '+';
            m.currencySymbol = s.substr(1);
        }
    }
    // The texts from nl_langinfo_l belong to the locale, so they are copied into strings before it
    // is freed.
    freelocale(loc);
    return m;
}

// An empty optional means that moneyLocale still has to read the environment.
std::optional<MoneyLocale>& localeOverride() {
    struct Override {
        std::optional<MoneyLocale> value;
    };
    return corvane::core::perContext<Override>().value;
}

// The currency value of a settings text read with the program's decimal
// separator; a missing node reads as 0.
double settingsCurrency(const Variant& v) {
    if (v.isEmpty()) return 0;
    // A value that is not text is converted directly, without the parsing and the rounding to four
    // places below.
    if (!v.isText()) return v.toDouble();
    const std::string& t = *v.textPtr();
    if (t.empty()) return 0;
    auto d = core::parseLocaleNumber(t);
    if (!d) throw corvane::Error(corvane::err::kTypeMismatch, "Type mismatch: \"" + t + "\" is not an amount");
    return corvane::roundHalfEven(*d * std::pow(10.0, kCurrencyDecimals)) / std::pow(10.0, kCurrencyDecimals);
}

// Counts UTF-8 characters; the byte offset of character n (or the size).
}  // namespace

std::string formatFixed(double value, int decimals, bool leadingZero, bool grouping) {
    // Rounding beforehand settles the halves: "%.2f" alone would turn 3.125 into the even 3.12,
    // where 3.13 is wanted.
    double r = corvane::roundHalfAway(value, decimals);
    if (r == 0) r = 0;  // no "-0.00"
    char buf[64];
    // A number too long for the buffer would be cut short without a word.
    const int written = std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(r));
    CORVANE_ASSERT(written >= 0 && static_cast<std::size_t>(written) < sizeof buf,
                   std::to_string(value) + " to " + std::to_string(decimals) + " places");
    std::string s = buf;
    // The sign is kept out of buf, so the integer part can be emptied or grouped on its own:
    // -0.312 without the leading zero becomes "-.312". With no decimals there is no point to find,
    // and substr then takes the whole text.
    std::string intPart = s.substr(0, s.find('.'));
    std::string frac = decimals > 0 ? s.substr(s.find('.') + 1) : std::string();
    if (!leadingZero && intPart == "0") intPart.clear();
    if (grouping) intPart = groupDigits(intPart, groupSeparator());
    std::string out = r < 0 ? "-" : "";
    out += intPart;
    if (decimals > 0) {
        out += corvane::core::settings().decimalSeparator;
        out += frac;
    }
    return out;
}

std::string formatERA(std::int32_t earnedRuns, std::int32_t outsPitched) {
    if (outsPitched <= 0 || earnedRuns == 0) return formatFixed(0, 2);
    // Three outs make an inning and the average is per nine innings: 3 runs in 27 outs are 27 / 9
    // = 3.00.
    return formatFixed(earnedRuns * 9.0 / (outsPitched / 3.0), 2);
}

double outsToInnings(std::int32_t outs) {
    if (outs == 0) return 0;
    // Negative outs are mirrored because / and % would each bring a minus into the text: -7 gives
    // -2.1, not "-2.-1".
    if (outs < 0) return -outsToInnings(-outs);
    // Built as text and read back, as the innings are shown: 7 outs are "2.1".
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d.%d", outs / 3, outs % 3);
    // Reading the text gives the double nearest to 2.1; adding up whole innings and tenths could
    // differ from it in the last bit.
    return std::strtod(buf, nullptr);
}

std::string formatStatValue(std::int32_t recordType, const Variant& value) {
    switch (recordType) {
        case rec_Batter_AVG:
        case rec_Batter_SLG:
        case rec_Batter_OBP:
        case rec_Batter_OPS:
            return formatFixed(value.toDouble(), 3, false);
        case rec_Pitcher_OutsPitched: {
            const std::int32_t outs = value.toLong();
            // The innings text takes the program's separator only in European number mode, while
            // the default branch goes by the separator alone.
            const char sep =
                corvane::core::settings().europeanNumberMode ? corvane::core::settings().decimalSeparator : '.';
            return std::to_string(outs / 3) + sep + std::to_string(outs % 3);
        }
        default: {
            std::string t = value.toText();
            // Only a Double has its point replaced; in a text value a full stop need not be a
            // decimal point.
            if (value.type() == corvane::VarType::Double && corvane::core::settings().decimalSeparator != '.') {
                for (char& c : t) {
                    if (c == '.') c = corvane::core::settings().decimalSeparator;
                }
            }
            return t;
        }
    }
}

// The reference points into the per-context value, which setMoneyLocale replaces or empties, so it
// must not be kept across that call.
const MoneyLocale& moneyLocale() {
    auto& o = localeOverride();
    if (!o) o = readEnvironmentLocale();
    return *o;
}

void setMoneyLocale(std::optional<MoneyLocale> locale) { localeOverride() = std::move(locale); }

std::string formatMoney(const Variant& amount) {
    // Sign and digits both come from the rounded amount, so -0.4 shows as "0" and not as "-0".
    const double r = corvane::roundHalfAway(amount.toDouble(), 0);
    std::string digits = formatFixed(std::fabs(r), 0, true, true);
    const MoneyLocale& m = moneyLocale();
    if (corvane::core::settings().formatCurrency && !m.currencySymbol.empty()) {
        digits = m.symbolAfter ? digits + " " + m.currencySymbol : m.currencySymbol + digits;
    }
    // The minus goes on last and so stands before the symbol: "-$1,500".
    return (r < 0 ? "-" : "") + digits;
}

void loadMoneyFormatSettings() {
    auto& G = corvane::core::settings();
    // The multiplier has to be settled before maxSalary is worked out from it. While the
    // new-association options are open the current one is kept: 3 with a document maximum of 20
    // gives 60.
    if (!G.newAssociationOptionsOpen) G.pointsMultiplier = settingsCurrency(core::getXMLValue("//FRANCHISE_POINT_MULT"));
    corvane::xml::Node element;
    if (G.engineSettings) element = G.engineSettings->selectSingleNode("//FRANCHISE_POINT_MULT");
    G.formatCurrency = core::getXMLAttribute(element, "formatCurrency", core::xmlBoolean, "False").toBool();
    G.moneyUnitWord = core::getXMLAttribute(element, "desc", core::xmlText, "points").toText();
    G.maxSalary = G.pointsMultiplier * settingsCurrency(core::getXMLValue("//PLAYER_SALARY_MAX"));
}

namespace {

// The short-date pattern of the environment's locale, with the whole year.
// Loading a locale reads its files, so the pattern is read again only when
// the environment names another locale.
const std::string& shortDatePattern() {
    std::string key;
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char* value = std::getenv(name);
        key += (value ? value : "");
        // The line break keeps the variables apart, so the same value under another name makes a
        // different key.
        key += '\n';
    }
    // The thread's own: a memo keyed by the environment it reads.
    thread_local std::string cachedKey;
    thread_local std::string pattern;
    // An empty pattern marks the first call on this thread; after that it holds at least the
    // default set below.
    if (!pattern.empty() && key == cachedKey) return pattern;
    pattern = "%m/%d/%Y";
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    if (loc != static_cast<locale_t>(0)) {
        if (const char* f = nl_langinfo_l(D_FMT, loc); f && *f) pattern = f;
        freelocale(loc);
    }
    // Changing the letter in place means the next search, from the same position, no longer finds
    // this spot: "%d.%m.%y" becomes "%d.%m.%Y".
    for (std::size_t at = pattern.find("%y"); at != std::string::npos; at = pattern.find("%y", at)) pattern[at + 1] = 'Y';
    cachedKey = std::move(key);
    return pattern;
}

}  // namespace

std::string formatShortDate(const corvane::core::Date& date) {
    const std::string& pattern = shortDatePattern();
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, but days from 1: April 2006 is year 106,
    // month 3.
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    char buf[64];
    const std::size_t n = std::strftime(buf, sizeof buf, pattern.c_str(), &tm);
    // strftime returns 0 when the text does not fit, and the result is then empty rather than read
    // from an undefined buffer.
    return std::string(buf, n);
}

std::string toSqlDateLiteral(const corvane::core::Date& date) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%02d/%02d/%04d#", date.month, date.day, date.year);
    return buf;
}

std::string truncateText(std::string_view text) {
    std::size_t count = 0;
    // One call yields the byte offset where the kept part ends and, in count, the length in
    // characters. A shortened text has 12 + 3 = 15 characters, as many as the longest text left
    // whole.
    const std::size_t keep = corvane::utf8Offset(text, kTruncatedKeep, count);
    if (count < kTruncateAt) return std::string(text);
    return std::string(text.substr(0, keep)) + "...";
}

std::string getFileBaseName(std::string_view path) {
    const std::size_t sep = path.find_last_of("\\/");
    std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
    // The dot is looked for in the name alone, so one in a folder name does not count.
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

std::string splitFileName(std::string& path) {
    const std::size_t sep = path.find_last_of("\\/");
    if (sep == std::string::npos) return {};
    std::string name = path.substr(sep + 1);
    path.resize(sep + 1);
    return name;
}

double clampDouble(double value, double minimum, double maximum) {
    // With crossed limits a value above the maximum still gets the maximum: 5 between 10 and 1
    // gives 1.
    if (value > maximum) return maximum;
    if (value < minimum) return minimum;
    return value;
}

bool isWithinRatio(double ratio, std::int32_t a, std::int32_t b) {
    // Settled before the division, so that 0 and 0 count as equal instead of giving 0 / 0.
    if (a == b) return true;
    const double smaller = std::min(a, b);
    const double larger = std::max(a, b);
    return smaller / larger >= ratio;
}

std::int32_t applyStatAdjustment(std::int32_t value, double percentage, double factor) {
    const double v = value;
    const double r = percentage >= 0 ? v * percentage * factor : (v + v * (1 + percentage)) * (2 - factor);
    // The conversion rounds a half to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return Variant(r).toLong();
}

std::int32_t toRatingsScale(const Variant& rating, std::int32_t scale) {
    const std::int32_t r = clampLong(rating.toLong(), kRatingMin, kRatingMax);
    // Rounding can leave the scale at either end: a rating of 5 on the 1-5 scale gives 10 / 20 =
    // 0.5, rounded to 0 and raised to 1; 100 on the 1-20 scale gives 105 / 5 = 21, cut to 20.
    const auto onScale = [](double v, std::int32_t top) {
        return clampLong(static_cast<std::int32_t>(corvane::roundHalfEven(v)), 1, top);
    };
    switch (scale) {
        case scale_1to100: return r;
        case scale_1to50: return onScale(r * 0.5, 50);
        case scale_1to5: return onScale((r + 5) / 20.0, 5);
        case scale_1to8: return onScale((r + 5) / 12.5, 8);
        case scale_1to10: return onScale((r + 5) / 10.0, 10);
        case scale_1to20: return onScale((r + 5) / 5.0, 20);
        default: return 0;
    }
}

std::int32_t toRatingsScale(const Variant& rating) {
    return toRatingsScale(rating, core::worldInfo().WorldInfoData(corvane::core::winRatingsScale).toLong());
}

}  // namespace corvane::records
