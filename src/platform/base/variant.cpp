#include "platform/base/variant.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"

namespace corvane {
namespace {

[[noreturn]] void nullError() { throw Error(err::kInvalidUseOfNull, "Invalid use of Null"); }
[[noreturn]] void mismatch() { throw Error(err::kTypeMismatch, "Type mismatch"); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Parses a text as a number without locale; false when it is not one.
bool parseNumber(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    if (equalsNoCase(s, "true")) { out = -1; return true; }
    if (equalsNoCase(s, "false")) { out = 0; return true; }
    // Decimal notation only: strtod would also take "nan", "inf" and hex.
    for (char c : s) {
        if (!(c >= '0' && c <= '9') && c != '.' && c != '+' && c != '-' && c != 'e' && c != 'E') return false;
    }
    std::string tmp(s);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(tmp.c_str(), &end);
    if (end == tmp.c_str() || *end != '\0') return false;
    if (!std::isfinite(d)) throw Error(err::kOverflow, "Overflow");
    out = d;
    return true;
}

}  // namespace

bool Variant::isNumeric() const {
    auto t = type();
    return t == VarType::Boolean || t == VarType::Long || t == VarType::Double;
}

double Variant::toDouble() const {
    switch (type()) {
        case VarType::Empty: return 0;
        case VarType::Null: nullError();
        case VarType::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
        case VarType::Long: return static_cast<double>(std::get<std::int64_t>(v_));
        case VarType::Double: return std::get<double>(v_);
        case VarType::Text: {
            double d;
            if (!parseNumber(std::get<std::string>(v_), d)) mismatch();
            return d;
        }
        default: mismatch();
    }
}

std::int64_t Variant::toInt64() const {
    if (type() == VarType::Long) return std::get<std::int64_t>(v_);
    double d = toDouble();
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw Error(err::kOverflow, "Overflow");
    return roundHalfEvenInt(d);
}

std::int32_t Variant::toLong() const {
    std::int64_t v = toInt64();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error(err::kOverflow, "Overflow");
    return static_cast<std::int32_t>(v);
}

bool Variant::toBool() const {
    switch (type()) {
        case VarType::Empty: return false;
        case VarType::Null: nullError();
        case VarType::Boolean: return std::get<bool>(v_);
        case VarType::Long: return std::get<std::int64_t>(v_) != 0;
        case VarType::Double: return std::get<double>(v_) != 0.0;
        case VarType::Text: {
            double d;
            if (!parseNumber(std::get<std::string>(v_), d)) mismatch();
            return d != 0.0;
        }
        default: mismatch();
    }
}

std::string Variant::toText() const {
    switch (type()) {
        case VarType::Empty: return {};
        case VarType::Null: nullError();
        case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
        case VarType::Long: return std::to_string(std::get<std::int64_t>(v_));
        case VarType::Double: {
            double d = std::get<double>(v_);
            if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<std::int64_t>(d));
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.15g", d);
            return buf;
        }
        case VarType::Text: return std::get<std::string>(v_);
        case VarType::Bytes: {
            const auto& b = std::get<Bytes>(v_);
            return std::string(b.begin(), b.end());
        }
        default: mismatch();
    }
}

const Bytes& Variant::bytes() const {
    if (auto p = std::get_if<Bytes>(&v_)) return *p;
    mismatch();
}

std::shared_ptr<Object> Variant::object() const {
    if (auto p = std::get_if<std::shared_ptr<Object>>(&v_)) return *p;
    if (isEmpty()) return nullptr;
    mismatch();
}

bool Variant::operator==(const Variant& o) const {
    if (isNull() || o.isNull()) return false;
    if (isEmpty() && o.isEmpty()) return true;
    if (isNumeric() && o.isNumeric()) return toDouble() == o.toDouble();
    if (type() != o.type()) {
        if (isEmpty()) return o.isNumeric() ? o.toDouble() == 0 : (o.isText() && o.textPtr()->empty());
        if (o.isEmpty()) return o == *this;
        return false;
    }
    return v_ == o.v_;
}

}  // namespace corvane
