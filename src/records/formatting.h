// Numbers turned into display text, clamps and comparisons, the ratings
// scale of the association, and file-name splitting. Whole-number results
// round halves to the even neighbour; number patterns round halves away
// from zero and use the locale's decimal separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/date.h"
#include "records/text_codes.h"
#include "platform/base/variant.h"

namespace corvane::records {

// A number with a fixed count of decimals, halves away from zero, the
// program's decimal separator; without the leading zero the text of 0.312
// is ".312"; with grouping the integer part gets the locale's separator.
std::string formatFixed(double value, int decimals, bool leadingZero = true, bool grouping = false);

// Earned run average as "0.00"; "0.00" when no outs or no earned runs.
std::string formatERA(std::int32_t earnedRuns, std::int32_t outsPitched);
// 7 outs are 2.1 innings: whole innings and a tenth per remaining out.
double outsToInnings(std::int32_t outs);
std::string formatStatValue(std::int32_t recordType, const corvane::Variant& value);

// Money as currency or as a plain number, no decimals, with the locale's
// grouping and currency symbol.
std::string formatMoney(const corvane::Variant& amount);
// The money display settings from the engine settings document.
void loadMoneyFormatSettings();

// The digit grouping and currency of the user's locale for money texts.
struct MoneyLocale {
    std::string groupSeparator = ",";
    std::string currencySymbol;  // empty: the locale has none
    bool symbolAfter = false;
};
// Read from the environment's locale on first use unless one was set.
const MoneyLocale& moneyLocale();
// Replaces it (nothing: read from the environment again).
void setMoneyLocale(std::optional<MoneyLocale> locale);

// The date in the system's short date form (the user's locale, with a
// four-digit year).
std::string formatShortDate(const corvane::core::Date& date);

// "#04/07/2006#" for the 7th of April 2006.
std::string toSqlDateLiteral(const corvane::core::Date& date);
// Texts of 16 characters or more become their first 12 and "...".
std::string truncateText(std::string_view text);
// "\kva\My League.kva" -> "My League" (either slash separates folders).
std::string getFileBaseName(std::string_view path);
// Returns the name after the last slash or backslash and cuts the path to
// end with that separator; a path without one returns "" and stays.
std::string splitFileName(std::string& path);

// The maximum is tested first. Inline: the plate-appearance model limits
// every rate of every plate appearance with it.
inline std::int32_t clampLong(std::int32_t value, std::int32_t minimum, std::int32_t maximum) {
    if (value > maximum) return maximum;
    if (value < minimum) return minimum;
    return value;
}
double clampDouble(double value, double minimum, double maximum);
// True when a equals b or the smaller divided by the larger reaches ratio.
bool isWithinRatio(double ratio, std::int32_t a, std::int32_t b);
std::int32_t applyStatAdjustment(std::int32_t value, double percentage, double factor);

// A 1-100 rating on the association's ratings scale (`winRatingsScale`).
std::int32_t toRatingsScale(const corvane::Variant& rating);
// The same on a given scale; 0 for a value that is no scale.
std::int32_t toRatingsScale(const corvane::Variant& rating, std::int32_t scale);

}  // namespace corvane::records
