/*
 * Turns raw keystrokes, box text and dates into values the program can accept, and asks the
 * database about unplayed games. The key filters rewrite the code in place, so a rejected key
 * reaches the caller as 0. Clamping a box reads its text once and writes back only a changed
 * result.
 */
#include "core/shell_helpers.h"

#include "core/assoc_data.h"
#include "core/locale_number.h"
#include "platform/dao/dao.h"
#include "platform/dom/node.h"

namespace corvane::core {

namespace {

constexpr std::int16_t kKeyBackspace = 8;
constexpr std::int16_t kKeyPoint = 46;

}  // namespace

void selectAllText(corvane::dom::Node& box) {
    if (!box.value().empty()) box.select();
}

void digitKeyFilter(std::int16_t& keyCode) {
    if ((keyCode < '0' || keyCode > '9') && keyCode != kKeyBackspace) keyCode = 0;
}

void decimalKeyFilter(std::int16_t& keyCode) {
    if (keyCode != kKeyPoint) digitKeyFilter(keyCode);
}

std::string clampText(const std::string& text, std::int32_t minimum, std::int32_t maximum) {
    std::string out = text;
    if (corvane::core::leadingNumber(out) < minimum) out = std::to_string(minimum);
    // Tests the result of the line above, so the maximum wins when the bounds cross: "5" with 10
    // and 3 becomes "10", then "3".
    if (corvane::core::leadingNumber(out) > maximum) out = std::to_string(maximum);
    return out;
}

void clampTextBox(corvane::dom::Node& box, std::int32_t minimum, std::int32_t maximum) {
    const std::string text = box.value();
    const std::string clamped = clampText(text, minimum, maximum);
    if (clamped != text) box.setValue(clamped);
}

// Counts from 1: with a count of 5, index 4 gives 5 and index 5 gives 1.
std::int32_t wrapNext(std::int32_t index, std::int32_t count) { return index + 1 > count ? 1 : index + 1; }

bool isLeapYear(std::int32_t year) { return corvane::core::Date::isLeapYear(year); }

std::int32_t daysInMonth(const corvane::core::Date& date) {
    return corvane::core::Date::daysInMonth(date.year, date.month);
}

bool hasOpenGamesOnDate(std::int32_t month, std::int32_t day) {
    // Values bind by position: day goes first, the reverse of this function's parameters.
    auto rs = corvane::core::openAssocRecordset(
        "SELECT Count(*) FROM Games WHERE GameDay = ? AND GameMonth = ? AND Completed = False AND GameType <> -1",
        dao::dbOpenDynaset, dao::dbForwardOnly,
        {corvane::Variant(day), corvane::Variant(month)});
    // Count(*) yields one row even when no game matches, so no end check is needed.
    const bool open = rs->getValue(0).toLongOrZero() > 0;
    rs->Close();
    return open;
}

std::string alignmentName(std::int32_t position) {
    switch (position) {
    case 7: return "Left";
    case 8: return "Center";
    case 9: return "Right";
    default: return {};
    }
}

}  // namespace corvane::core
