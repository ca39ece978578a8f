#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/dom/internal.h"

namespace corvane::dom {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Splits on sep outside quotes and brackets.
std::vector<std::string_view> splitTopLevel(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    int depth = 0;
    char quote = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth > 0) --depth;
        } else if (c == sep && depth == 0) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(s.substr(start));
    return parts;
}

// The leading number of a value and what follows it.
bool leadingNumber(std::string_view v, double& number, std::string_view& unit) {
    v = trim(v);
    std::string text(v);
    char* end = nullptr;
    number = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return false;
    unit = trim(v.substr(static_cast<std::size_t>(end - text.c_str())));
    return true;
}

}  // namespace

std::string formatNumber(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", value);
    return buf;
}

std::string cssPropertyName(std::string_view property) {
    if (equalsNoCase(property, "styleFloat") || equalsNoCase(property, "cssFloat")) return "float";
    std::string out;
    out.reserve(property.size() + 4);
    for (char c : property) {
        if (c >= 'A' && c <= 'Z') {
            if (!out.empty()) out += '-';
            out += lowerAsciiChar(c);
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseDeclarations(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> out;
    for (std::string_view decl : splitTopLevel(text, ';')) {
        auto colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view name = trim(decl.substr(0, colon));
        std::string_view value = trim(decl.substr(colon + 1));
        if (name.empty() || value.empty()) continue;
        std::string key = lowerAscii(name);
        auto it = std::find_if(out.begin(), out.end(), [&](auto& p) { return p.first == key; });
        if (it != out.end()) it->second = std::string(value);
        else out.emplace_back(std::move(key), std::string(value));
    }
    return out;
}

// --- filters -------------------------------------------------------------

std::string Filter::param(std::string_view key) const {
    for (auto& [k, v] : params)
        if (equalsNoCase(k, key)) return v;
    return {};
}

std::vector<Filter> parseFilters(std::string_view value) {
    std::vector<Filter> out;
    std::size_t i = 0;
    while (i < value.size()) {
        while (i < value.size() && (isSpace(value[i]) || value[i] == ',')) ++i;
        if (i >= value.size()) break;
        std::size_t end = i;
        while (end < value.size() && !isSpace(value[end]) && value[end] != ',' && value[end] != '(') ++end;
        std::string_view name = value.substr(i, end - i);
        std::size_t open = end;
        while (open < value.size() && isSpace(value[open])) ++open;
        // A filter without parameters may stand without brackets ("gray").
        if (open >= value.size() || value[open] != '(') {
            if (!name.empty()) out.push_back(Filter{std::string(name), {}});
            i = std::max(end, i + 1);
            continue;
        }
        std::size_t close = value.find(')', open);
        if (close == std::string_view::npos) close = value.size();
        // "progid:DXImageTransform.Microsoft.Alpha" is known by its last word.
        auto dot = name.rfind('.');
        if (dot != std::string_view::npos) name = name.substr(dot + 1);
        auto colon = name.rfind(':');
        if (colon != std::string_view::npos) name = name.substr(colon + 1);
        Filter f{std::string(name), {}};
        for (std::string_view p : splitTopLevel(value.substr(open + 1, close - open - 1), ',')) {
            auto eq = p.find('=');
            if (eq == std::string_view::npos) continue;
            std::string_view v = trim(p.substr(eq + 1));
            if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            f.params.emplace_back(std::string(trim(p.substr(0, eq))), std::string(v));
        }
        if (!f.name.empty()) out.push_back(std::move(f));
        i = close + 1;
    }
    return out;
}

std::string filterText(const std::vector<Filter>& filters) {
    std::string out;
    for (auto& f : filters) {
        if (!out.empty()) out += ' ';
        out += f.name + '(';
        for (std::size_t k = 0; k < f.params.size(); ++k) {
            if (k) out += ", ";
            out += f.params[k].first + '=' + f.params[k].second;
        }
        out += ')';
    }
    return out;
}

FilterCss filterCss(std::string_view value) {
    FilterCss css;
    double opacity = 1;
    bool hasOpacity = false;
    for (auto& f : parseFilters(value)) {
        if (f.param("enabled") == "0" || equalsNoCase(f.param("enabled"), "false")) continue;
        double n = 0;
        std::string_view unit;
        if (equalsNoCase(f.name, "alpha")) {
            if (leadingNumber(f.param("opacity"), n, unit)) {
                opacity *= std::clamp(n, 0.0, 100.0) / 100;
                hasOpacity = true;
            }
        } else if (equalsNoCase(f.name, "gray") || (equalsNoCase(f.name, "basicimage") && f.param("grayscale") == "1")) {
            css.filter += css.filter.empty() ? "grayscale(1)" : " grayscale(1)";
        } else if (equalsNoCase(f.name, "invert")) {
            css.filter += css.filter.empty() ? "invert(1)" : " invert(1)";
        } else if (equalsNoCase(f.name, "blur")) {
            double px = leadingNumber(f.param("pixelradius"), n, unit) ? n : leadingNumber(f.param("strength"), n, unit) ? n : 2;
            css.filter += (css.filter.empty() ? "blur(" : " blur(") + formatNumber(px) + "px)";
        }
    }
    if (hasOpacity) css.opacity = formatNumber(std::round(opacity * 1000) / 1000);
    return css;
}

// --- Style ---------------------------------------------------------------

const std::string* Style::find(std::string_view cssName) const {
    for (auto& [k, v] : props_)
        if (k == cssName) return &v;
    return nullptr;
}

void Style::assign(std::string cssName, std::string value) {
    auto it = std::find_if(props_.begin(), props_.end(), [&](auto& p) { return p.first == cssName; });
    if (value.empty()) {
        if (it != props_.end()) props_.erase(it);
    } else if (it != props_.end()) {
        it->second = std::move(value);
    } else {
        props_.emplace_back(std::move(cssName), std::move(value));
    }
}

std::string Style::get(std::string_view property) const {
    const std::string* v = find(cssPropertyName(property));
    return v ? *v : std::string();
}

void Style::set(std::string_view property, std::string_view value) {
    std::string name = cssPropertyName(property);
    std::string_view v = trim(value);
    const std::string* old = find(name);
    if (old ? *old == v : v.empty()) return;
    if (owner_) owner_->styleChanged(runtime_, name);
    assign(std::move(name), std::string(v));
}

std::string Style::cssText() const {
    std::string out;
    for (auto& [k, v] : props_) {
        if (!out.empty()) out += "; ";
        out += upperAscii(k);
        out += ": ";
        out += v;
    }
    return out;
}

void Style::setCssText(std::string_view text) {
    auto parsed = parseDeclarations(text);
    std::vector<std::string> names;
    for (auto& [k, v] : props_) names.push_back(k);
    for (auto& [k, v] : parsed)
        if (std::find(names.begin(), names.end(), k) == names.end()) names.push_back(k);
    for (auto& n : names) {
        auto it = std::find_if(parsed.begin(), parsed.end(), [&](auto& p) { return p.first == n; });
        set(n, it == parsed.end() ? std::string_view() : std::string_view(it->second));
    }
    // Keep the order as written.
    props_ = std::move(parsed);
}

double Style::pos(std::string_view property) const {
    double n = 0;
    std::string_view unit;
    return leadingNumber(get(property), n, unit) ? n : 0;
}

void Style::setPos(std::string_view property, double value) {
    double n = 0;
    std::string_view unit;
    std::string current = get(property);
    std::string u = leadingNumber(current, n, unit) && !unit.empty() ? std::string(unit) : "px";
    set(property, formatNumber(value) + u);
}

std::optional<double> cssPixels(std::string_view value) {
    double n = 0;
    std::string_view unit;
    if (!leadingNumber(value, n, unit)) return std::nullopt;
    if (equalsNoCase(unit, "pt")) return n * 96 / 72;
    if (!unit.empty() && !equalsNoCase(unit, "px")) return std::nullopt;
    return n;
}

int Style::pixel(std::string_view property) const {
    auto px = cssPixels(get(property));
    return px ? static_cast<int>(roundHalfEvenInt(*px)) : 0;
}

void Style::setPixel(std::string_view property, int value) { set(property, std::to_string(value) + "px"); }

}  // namespace corvane::dom
