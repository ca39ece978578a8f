// Small helpers of the dialogs and pages: text boxes that take only digits
// and keep their number in range, the calendar, a cyclic counter and the
// name of an outfield spot.
#pragma once

#include <cstdint>
#include <string>

#include "core/date.h"

namespace corvane::dom {
class Node;
}

namespace corvane::core {

// Selects the whole text of a box that is not empty.
void selectAllText(corvane::dom::Node& box);
// Keeps the digits and Backspace; any other key code becomes 0 (cancelled).
void digitKeyFilter(std::int16_t& keyCode);
// As digitKeyFilter, and keeps ".".
void decimalKeyFilter(std::int16_t& keyCode);
// The text pulled into the range: below it the minimum, above it the
// maximum (read as a leading number, so "" and "abc" are 0); a text in range
// stays as typed.
std::string clampText(const std::string& text, std::int32_t minimum, std::int32_t maximum);
void clampTextBox(corvane::dom::Node& box, std::int32_t minimum, std::int32_t maximum);

// index + 1, or 1 past count.
std::int32_t wrapNext(std::int32_t index, std::int32_t count);
bool isLeapYear(std::int32_t year);
std::int32_t daysInMonth(const corvane::core::Date& date);
// True when the day still has games to play (any year; exhibition rows of
// type -1 never count).
bool hasOpenGamesOnDate(std::int32_t month, std::int32_t day);
// "Left", "Center", "Right" for the outfield spots 7 to 9; "" otherwise.
std::string alignmentName(std::int32_t position);

}  // namespace corvane::core
