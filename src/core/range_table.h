// Tables of the engine settings that map a number to an answer by closed
// ranges: elements of one tag with the attributes RangeMin and RangeMax.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/xml/document.h"

namespace corvane::core {

class CXMLRangeTable {
public:
    // Loads every element named sTag (without "//") of the document, by
    // default the engine settings document, in document order.
    void init(const std::string& sTag, const corvane::xml::Document* doc = nullptr);

    // The first entry, in document order, whose range holds the value is the
    // match. Every element is expected to carry both bounds as numbers; a
    // look-up that meets one without raises corvane::Error.
    corvane::Variant LookupValue(double vSearchVar) const;  // Empty when none
    // LookupValue(v).toLong(), the text read as a number once at load.
    std::int32_t LookupLong(double vSearchVar) const;
    corvane::Variant LookupAttribute(double vSearchVar, const std::string& sAttr, int lTypeConv) const;
    corvane::xml::Node LookupRawIXMLDOMNode(double vSearchVar) const;
    std::vector<corvane::xml::Node> LookupChildNodeCollection(double vSearchVar) const;

    std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
    const std::string& Tag() const { return tag_; }

private:
    struct Entry {
        corvane::Variant rangeMin;  // the attributes' texts
        corvane::Variant rangeMax;
        std::optional<double> min;  // read as numbers once
        std::optional<double> max;
        corvane::Variant text;
        std::optional<std::int32_t> whole;  // the text as a whole number, when it reads as one
        corvane::xml::Node node;
    };
    const Entry* find(double v) const;

    std::string tag_;
    std::vector<Entry> entries_;
};

}  // namespace corvane::core
