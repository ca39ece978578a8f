#include "core/xml_attr.h"

#include "core/assoc_cache.h"
#include "core/app_context.h"
#include "core/locale_number.h"
#include "platform/base/error.h"
#include "platform/xml/document.h"

namespace corvane::core {
namespace {

using corvane::Variant;

constexpr std::string_view kCachePrefix = "xmlattr\\";

// A number read with the locale's separator; anything else is a type mismatch.
double toNumber(std::string_view text) {
    if (auto d = corvane::core::parseLocaleNumber(text)) return *d;
    // Flags stored as text also read as numbers (True is -1).
    return Variant(std::string(text)).toDouble();
}

Variant convertDefault(std::string_view def, int kind) {
    switch (kind) {
        case xmlDouble: {
            // The default as a number of the locale, else its leading number:
            // a default written with a point (as code writes them) reads so
            // in any locale, and one that is no number reads 0.
            const auto d = corvane::core::parseLocaleNumber(def);
            return Variant(d ? *d : corvane::core::leadingNumber(def));
        }
        case xmlBoolean: return Variant(def.empty() ? false : Variant(std::string(def)).toBool());
        default: return Variant(std::string(def));
    }
}

Variant convert(const std::string& text, std::string_view def, int kind) {
    if (text.empty()) return convertDefault(def, kind);
    switch (kind) {
        case xmlDouble: return Variant(toNumber(text));
        case xmlBoolean: return Variant(Variant(text).toBool());
        default: return Variant(text);
    }
}

}  // namespace

Variant getXMLAttribute(const corvane::xml::Node& element, std::string_view name, int kind,
                        std::string_view defaultText) {
    if (!element) return convertDefault(defaultText, kind);

    auto& cache = corvane::core::session().assocCache;
    const auto attr = element.attribute(name);
    std::string key;
    if (cache) {
        // By the node, not its markup (which may be megabytes); the text read
        // is part of the key, so an edited attribute is read afresh.
        key = kCachePrefix;
        key += element.identity();
        key += '\\';
        key += name;
        key += '\\';
        key += std::to_string(kind);
        // The default is part of the key: an absent attribute answers with it.
        key += '\\';
        key += defaultText;
        key += attr ? "\\=" + *attr : std::string("\\!");
        if (const Variant* held = cache->findValue(key)) return *held;
    }
    // An absent attribute reads as an empty one: the default, converted.
    Variant answer = attr ? convert(*attr, defaultText, kind) : convertDefault(defaultText, kind);
    if (cache) cache->addValue(key, answer);
    return answer;
}

void setXMLAttribute(corvane::xml::Node& element, std::string_view name, std::string_view value) {
    element.setAttribute(name, value);
}

}  // namespace corvane::core
