#include "sim/model/settings_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "core/globals.h"
#include "core/locale_number.h"
#include "core/xml_attr.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"

namespace corvane::sim::detail {

corvane::xml::Node settingsNode(const std::string& xpath) {
    const auto& doc = modGlobals::g().engineSettings;
    return doc ? doc->selectSingleNode(xpath) : corvane::xml::Node();
}

corvane::Variant readAttr(const corvane::xml::Node& node, std::string_view attr, int kind, std::string_view def) {
    return modHTML::getXMLAttribute(node, attr, kind, def);
}

double readNumber(const corvane::xml::Node& node, const std::string& xpath, std::string_view attr,
                  std::string_view def) {
    const std::string name = settingName(xpath, attr);
    corvane::Variant v;
    try {
        v = readAttr(node, attr, 2, def);
    } catch (const corvane::Error& e) {
        throw corvane::Error(e.number(), std::string(e.what()) + ": engine setting " + name + " is not a number");
    }
    return toNumber(v, name);
}

double toNumber(const corvane::Variant& v, const std::string& setting) {
    if (v.isEmpty()) return 0;
    std::optional<double> d;
    if (v.isNumeric()) d = v.toDouble();
    else if (v.isText()) d = modGlobals::parseLocaleNumber(*v.textPtr());
    if (!d) throw corvane::Error(corvane::err::kTypeMismatch, "Type mismatch: engine setting " + setting + " is not a number");
    // A number beyond a double reads as infinite and would overflow wherever it is used.
    if (!std::isfinite(*d)) throw corvane::Error(corvane::err::kOverflow, "Overflow: engine setting " + setting);
    return *d;
}

std::int32_t toWhole(double v, const std::string& setting) {
    const double r = corvane::roundHalfEven(v);
    if (!std::isfinite(r) || r < std::numeric_limits<std::int32_t>::min() ||
        r > std::numeric_limits<std::int32_t>::max()) {
        throw corvane::Error(corvane::err::kOverflow, "Overflow: engine setting " + setting);
    }
    return static_cast<std::int32_t>(r);
}

std::string settingName(const std::string& xpath, std::string_view attr) {
    return attr.empty() ? xpath : xpath + "@" + std::string(attr);
}

void noteIfMissing(const corvane::xml::Node& node, const std::string& xpath, std::string_view attr,
                   std::vector<std::string>& missing) {
    bool present = static_cast<bool>(node);
    if (present && !attr.empty()) {
        const auto text = node.attribute(attr);
        present = text && !text->empty();
    } else if (present) {
        present = !node.text().empty();
    }
    if (!present) missing.push_back(settingName(xpath, attr));
}

void firstGroupStep(FirstGroupReport& report, const std::string& setting, const std::function<void()>& step) {
    try {
        step();
    } catch (const corvane::Error&) {
        const auto& m = report.missing;
        if (std::find(m.begin(), m.end(), setting) == m.end()) report.unreadable.push_back(setting);
    }
}

}  // namespace corvane::sim::detail
