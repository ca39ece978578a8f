// Inline style properties of an element and the parsed functions of its
// "filter" property.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::dom {

class Node;

// The CSS name of a property given as the script writes it: "backgroundColor"
// and "background-color" both give "background-color"; "styleFloat" and
// "cssFloat" give "float".
std::string cssPropertyName(std::string_view property);

// One filter function, "Alpha(opacity=50)" or
// "progid:DXImageTransform.Microsoft.Alpha(Opacity=50)": its short name as
// written ("Alpha") and its parameters in order.
struct Filter {
    std::string name;
    std::vector<std::pair<std::string, std::string>> params;

    // A parameter by name, ignoring case; empty when missing.
    std::string param(std::string_view key) const;
};

// The functions of a filter property value, in order.
std::vector<Filter> parseFilters(std::string_view value);
// Filter text written back from its functions.
std::string filterText(const std::vector<Filter>& filters);

// What a browser of today shows for a filter value: the CSS "opacity" and
// "filter" values (empty when the filters need none).
struct FilterCss {
    std::string opacity;
    std::string filter;
};
FilterCss filterCss(std::string_view value);

// One layer of properties (the inline style or the runtime style). Property
// names are kept as CSS names in lower case; setting a value "" removes it.
class Style {
public:
    std::string get(std::string_view property) const;
    void set(std::string_view property, std::string_view value);
    void remove(std::string_view property) { set(property, {}); }
    bool empty() const { return props_.empty(); }
    const std::vector<std::pair<std::string, std::string>>& properties() const { return props_; }

    // The text as the browser of the pages writes it: "COLOR: red; WIDTH: 10px".
    std::string cssText() const;
    void setCssText(std::string_view text);

    // The leading number of a length ("12px" gives 12), 0 when there is none:
    // posWidth, posLeft and the like.
    double pos(std::string_view property) const;
    // Sets the number and keeps the unit already there, else pixels.
    void setPos(std::string_view property, double value);
    // The length in whole pixels (points converted), 0 when not a length.
    int pixel(std::string_view property) const;
    void setPixel(std::string_view property, int value);

private:
    friend class Node;
    friend struct TreeAccess;
    Style(Node* owner, bool runtime) : owner_(owner), runtime_(runtime) {}
    // Sets without telling the owner (parsing, copying).
    void assign(std::string cssName, std::string value);
    const std::string* find(std::string_view cssName) const;

    Node* owner_;
    bool runtime_;
    std::vector<std::pair<std::string, std::string>> props_;
};

// Parses "a: b; c: d" into CSS names and values; names are lowered and the
// values trimmed; semicolons inside quotes or brackets do not split.
std::vector<std::pair<std::string, std::string>> parseDeclarations(std::string_view text);

// A length in pixels: pixels, points or a bare number; none otherwise.
std::optional<double> cssPixels(std::string_view value);

// Formats a number for a style value: whole numbers without a point.
std::string formatNumber(double value);

}  // namespace corvane::dom
