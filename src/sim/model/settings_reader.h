// Private to the tunable loaders: reading keys of the engine settings
// document with the rules of the load sequence.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The value as a number: Empty reads 0, a text in the locale's notation;
// anything else raises a type mismatch naming the setting.
double toNumber(const corvane::Variant& v, const std::string& setting);

// Whole number, halves to even; a value out of range raises an overflow naming the setting.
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
// and the setting is reported as unreadable unless it is noted as missing.
void firstGroupStep(FirstGroupReport& report, const std::string& setting, const std::function<void()>& step);

}  // namespace corvane::sim::detail
