/*
 * Loads the range elements of one tag into a list and answers look-ups by scanning it. init()
 * reads bounds and whole numbers once, so the decimal separator in force at load decides how they
 * are understood. Each look-up goes through find() and turns its entry into a text, number,
 * attribute or node. Bad bounds and bad numbers do not stop the load; they raise when a look-up
 * meets them.
 */
#include "core/range_table.h"

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"

namespace corvane::core {

using corvane::Variant;

void CXMLRangeTable::init(const std::string& sTag, const corvane::xml::Document* doc) {
    // The leading slashes make the query find the tag at any depth, nested groups included.
    tag_ = "//" + sTag;
    // Cleared before the document is looked for, so that a reload without one leaves an empty
    // table and not the former entries.
    entries_.clear();
    if (!doc) doc = core::settings().engineSettings.get();
    if (!doc) return;
    for (auto& node : doc->selectNodes(tag_)) {
        Entry e;
        e.rangeMin = getXMLAttribute(node, "RangeMin", xmlText);
        e.rangeMax = getXMLAttribute(node, "RangeMax", xmlText);
        e.min = parseLocaleNumber(e.rangeMin.toText());
        e.max = parseLocaleNumber(e.rangeMax.toText());
        e.text = Variant(node.text());
        try {
            e.whole = e.text.toLong();
        } catch (const Error&) {
            // A look-up raises it again, as the text would.
        }
        // Moved last, because the attributes and the text above are read from the node.
        e.node = std::move(node);
        entries_.push_back(std::move(e));
    }
}

const CXMLRangeTable::Entry* CXMLRangeTable::find(double v) const {
    for (const auto& e : entries_) {
        // Tested entry by entry during the scan, so a bad element raises only when no earlier one
        // has matched.
        if (!e.min || !e.max) {
            throw Error(err::kTypeMismatch, "Range table " + tag_ + " has an element without numeric bounds (RangeMin \"" +
                                                e.rangeMin.toText() + "\", RangeMax \"" + e.rangeMax.toText() + "\")");
        }
        // Both ends belong to the range. A value between two ranges, such as 24.5 between 0 to 24
        // and 25 to 29, matches neither.
        if (*e.min <= v && v <= *e.max) return &e;
    }
    return nullptr;
}

Variant CXMLRangeTable::LookupValue(double vSearchVar) const {
    const Entry* e = find(vSearchVar);
    return e ? e->text : Variant();
}

std::int32_t CXMLRangeTable::LookupLong(double vSearchVar) const {
    const Entry* e = find(vSearchVar);
    if (!e) return 0;
    // Without a number from the load, the conversion is run again just to raise its error. A text
    // of 1.5 was already stored as 2.
    return e->whole ? *e->whole : e->text.toLong();
}

Variant CXMLRangeTable::LookupAttribute(double vSearchVar, const std::string& sAttr, int lTypeConv) const {
    const Entry* e = find(vSearchVar);
    return e ? getXMLAttribute(e->node, sAttr, lTypeConv) : Variant();
}

corvane::xml::Node CXMLRangeTable::LookupRawIXMLDOMNode(double vSearchVar) const {
    const Entry* e = find(vSearchVar);
    return e ? e->node : corvane::xml::Node();
}

std::vector<corvane::xml::Node> CXMLRangeTable::LookupChildNodeCollection(double vSearchVar) const {
    const Entry* e = find(vSearchVar);
    return e ? e->node.children() : std::vector<corvane::xml::Node>();
}

}  // namespace corvane::core
