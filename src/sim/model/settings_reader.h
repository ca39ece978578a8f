// Private to the tunable loaders: reading keys of the engine settings
// document with the rules of the load sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/error.h"
#include "platform/base/variant.h"
#include "platform/xml/document.h"

namespace corvane::sim::detail {

// The first node of the engine settings document the XPath selects; none
// without a document.
corvane::xml::Node settingsNode(const std::string& xpath);

// The attribute as the settings read it (kind 1 text, 2 number), with the
// default text.
corvane::Variant readAttr(const corvane::xml::Node& node, std::string_view attr, int kind, std::string_view def);

// A number attribute (kind 2) with its default text, as a number; a text
// that is not a number raises a type mismatch naming the setting.
double readNumber(const corvane::xml::Node& node, const std::string& xpath, std::string_view attr,
                  std::string_view def);

// The values a setting is taken with, in the file's own units. Beyond them
// a game may never end (no outs left to make) or a number no longer fits
// the field that holds it.
struct SettingRange {
    std::string setting;  // as a message names it
    double lowest;
    double highest;
};
// Every setting of the engine settings load that has a range of its own.
std::span<const SettingRange> settingRanges();

// A bad value of a setting: the message names the setting; detail() is the
// rest ("is out of range: 1e20 (it must be from -1 to 1)").
class SettingError : public corvane::Error {
public:
    SettingError(int number, const std::string& kind, const std::string& setting, std::string detail)
        : corvane::Error(number, kind + ": engine setting " + setting + " " + detail), detail_(std::move(detail)) {}
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

// The value when it lies in its setting's range (any finite value for a
// setting without one); otherwise raises naming the setting, the value
// (as written, when given) and the range.
double checkedSetting(double v, const std::string& setting, std::string_view written = {});

// The value as a number: Empty reads 0, a text in the locale's notation,
// checked against the setting's range; anything else raises naming the
// setting. A message shows the value as written when given.
double toNumber(const corvane::Variant& v, const std::string& setting, std::string_view asWritten = {});

// Whole number, halves to even; a value no 32 bits hold raises an overflow naming the setting.
std::int32_t toWhole(double v, const std::string& setting);

// "//NODE@Attr", the name a message gives a setting.
std::string settingName(const std::string& xpath, std::string_view attr);

// Notes a setting with no default that the document lacks (node, attribute
// or text missing).
void noteIfMissing(const corvane::xml::Node& node, const std::string& xpath, std::string_view attr,
                   std::vector<std::string>& missing);

// What the first group of the load could not take from the document: the
// settings with no default that are missing, and those present with a value
// that cannot be read (not a number, out of range).
struct FirstGroupReport {
    std::vector<std::string> missing;
    std::vector<std::string> unreadable;
};

// Runs one step of the first group: an error leaves its field as it was,
// and the setting is reported as unreadable (with what is wrong with its
// value) unless it is noted as missing.
void firstGroupStep(FirstGroupReport& report, const std::string& setting, const std::function<void()>& step);

}  // namespace corvane::sim::detail
