// Reading and writing single attributes of the settings documents, with the
// answers kept in the association cache.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/variant.h"

namespace corvane::xml {
class Node;
}

namespace corvane::core {

// How an attribute's text is converted.
enum XMLAttrKind : int {
    xmlText = 1,
    xmlDouble = 2,
    xmlBoolean = 3,
};

// The attribute `name` (exact case) of the element, converted by kind. With
// no element, or an empty or absent attribute, the default converted by kind
// (a double as the number it reads as, else its leading number, else 0; a
// Boolean only when it is not empty, else False).
// Answers are cached under the element (its identity), name, kind, default
// and the text read.
corvane::Variant getXMLAttribute(const corvane::xml::Node& element, std::string_view name, int kind,
                                 std::string_view defaultText = {});

// Sets the attribute, adding it when missing.
void setXMLAttribute(corvane::xml::Node& element, std::string_view name, std::string_view value);

}  // namespace corvane::core
