/*
 * Converts, compares and copies the values a Variant keeps in a tagged union. The conversions to
 * number, truth value and text switch on the type: Empty becomes 0, false or "", Null raises its
 * own error, and a value with no reading in the target type raises a type mismatch. Texts become
 * numbers through parseNumber alone. constructFrom and destroy manage the lifetime of the union
 * members that own memory: text, bytes and object.
 */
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

// Neither this nor mismatch returns, so a switch case that calls one needs no break.
[[noreturn]] void nullError() { throw Error(err::kInvalidUseOfNull, "Invalid use of Null"); }
[[noreturn]] void mismatch() { throw Error(err::kTypeMismatch, "Type mismatch"); }

// Strips blanks and tabs only; a line break stays and makes parseNumber refuse the text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Parses a text as a number without locale; false when it is not one.
bool parseNumber(std::string_view s, double& out) {
    s = trim(s);
    if (s.empty()) return false;
    // True counts as -1, the same value convertToDouble gives a Boolean.
    if (equalsNoCase(s, "true")) { out = -1; return true; }
    if (equalsNoCase(s, "false")) { out = 0; return true; }
    // Decimal notation only: strtod would also take "nan", "inf" and hex.
    for (char c : s) {
        if (!(c >= '0' && c <= '9') && c != '.' && c != '+' && c != '-' && c != 'e' && c != 'E') return false;
    }
    // A string_view need not end in a NUL, which strtod requires, hence the copy.
    std::string tmp(s);
    char* end = nullptr;
    errno = 0;
    double d = std::strtod(tmp.c_str(), &end);
    // The whole text must be consumed: "1-2" passes the character test, but parsing stops at the
    // minus sign.
    if (end == tmp.c_str() || *end != '\0') return false;
    // A number too large for a double, such as "1e999", is an overflow error rather than a text
    // that is no number.
    if (!std::isfinite(d)) throw Error(err::kOverflow, "Overflow");
    out = d;
    return true;
}

}  // namespace

bool Variant::isNumeric() const {
    auto t = type();
    return t == VarType::Boolean || t == VarType::Long || t == VarType::Double;
}

double Variant::convertToDouble() const {
    switch (type()) {
        case VarType::Empty: return 0;
        case VarType::Null: nullError();
        case VarType::Boolean: return u_.b ? -1.0 : 0.0;
        case VarType::Long: return static_cast<double>(u_.i);
        case VarType::Double: return u_.d;
        case VarType::Text: {
            double d;
            if (!parseNumber(u_.s, d)) mismatch();
            return d;
        }
        default: mismatch();
    }
}

std::int64_t Variant::toInt64() const {
    // A Long is returned directly, since a double holds only 53 bits and would alter large values.
    if (type() == VarType::Long) return u_.i;
    double d = toDouble();
    // The bound lies just under 2^63 (about 9.223e18), so the rounding below always has a result
    // that fits.
    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw Error(err::kOverflow, "Overflow");
    return roundHalfEvenInt(d);
}

std::int32_t Variant::toLong() const {
    std::int64_t v = toInt64();
    // Tested after rounding: 2147483647.4 rounds down and fits, while 2147483647.5 goes to the
    // even 2147483648 and overflows.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error(err::kOverflow, "Overflow");
    return static_cast<std::int32_t>(v);
}

// Nothing is rounded here, so 0.4 is true although toLong makes it 0. A text must parse as a
// number or as true or false: "0" is false, "-3" is true, and "" is a mismatch.
bool Variant::toBool() const {
    switch (type()) {
        case VarType::Empty: return false;
        case VarType::Null: nullError();
        case VarType::Boolean: return u_.b;
        case VarType::Long: return u_.i != 0;
        case VarType::Double: return u_.d != 0.0;
        case VarType::Text: {
            double d;
            if (!parseNumber(u_.s, d)) mismatch();
            return d != 0.0;
        }
        default: mismatch();
    }
}

std::string Variant::toText() const {
    switch (type()) {
        case VarType::Empty: return {};
        case VarType::Null: nullError();
        case VarType::Boolean: return u_.b ? "True" : "False";
        case VarType::Long: return std::to_string(u_.i);
        case VarType::Double: {
            double d = u_.d;
            // Whole values below 1e15 are written as plain digits, so 3.0 gives "3"; from 1e15 on
            // the format below takes over and gives "1e+15".
            if (d == std::floor(d) && std::fabs(d) < 1e15) return std::to_string(static_cast<std::int64_t>(d));
            char buf[32];
            // Fifteen significant digits hide binary representation error: 0.1 + 0.2 reads "0.3".
            std::snprintf(buf, sizeof buf, "%.15g", d);
            return buf;
        }
        case VarType::Text: return u_.s;
        case VarType::Bytes: {
            const auto& b = u_.y;
            return std::string(b.begin(), b.end());
        }
        default: mismatch();
    }
}

const Bytes& Variant::bytes() const {
    if (t_ == VarType::Bytes) return u_.y;
    mismatch();
}

// The caller shares ownership of the object; an Empty value gives a null pointer, while any other
// type, Null included, is a mismatch.
std::shared_ptr<Object> Variant::object() const {
    if (t_ == VarType::Object) return u_.o;
    if (isEmpty()) return nullptr;
    mismatch();
}

// Builds the member in raw storage, so no text, bytes or object may be alive in this union. The
// tag and the plain numbers are not touched here.
void Variant::constructFrom(const Variant& o) {
    switch (o.t_) {
        case VarType::Text: new (&u_.s) std::string(o.u_.s); break;
        case VarType::Bytes: new (&u_.y) Bytes(o.u_.y); break;
        case VarType::Object: new (&u_.o) std::shared_ptr<Object>(o.u_.o); break;
        default: break;
    }
}

// The source keeps its tag and a moved-from member, which still has to be destroyed.
void Variant::constructFrom(Variant&& o) noexcept {
    switch (o.t_) {
        case VarType::Text: new (&u_.s) std::string(std::move(o.u_.s)); break;
        case VarType::Bytes: new (&u_.y) Bytes(std::move(o.u_.y)); break;
        case VarType::Object: new (&u_.o) std::shared_ptr<Object>(std::move(o.u_.o)); break;
        default: break;
    }
}

// Ends the member's lifetime but leaves the tag as it is, so a new member or tag must be in place
// before this runs again.
void Variant::destroy() noexcept {
    switch (t_) {
        case VarType::Text: u_.s.~basic_string(); break;
        case VarType::Bytes: u_.y.~vector(); break;
        case VarType::Object: u_.o.~shared_ptr(); break;
        default: break;
    }
}

// Null equals nothing, not even another Null. Numbers of different types compare by value, so Long
// 2 equals Double 2.0, but no text equals a number: "5" and 5 differ.
bool Variant::operator==(const Variant& o) const {
    if (isNull() || o.isNull()) return false;
    if (isEmpty() && o.isEmpty()) return true;
    if (isNumeric() && o.isNumeric()) return toDouble() == o.toDouble();
    if (type() != o.type()) {
        // Empty equals a numeric zero and the empty text, and nothing else of another type.
        if (isEmpty()) return o.isNumeric() ? o.toDouble() == 0 : (o.isText() && o.textPtr()->empty());
        // Swaps the sides so that Empty stands on the left; the call above then answers without
        // swapping again.
        if (o.isEmpty()) return o == *this;
        return false;
    }
    // The same kind, a text, byte string or object.
    switch (t_) {
        case VarType::Text: return u_.s == o.u_.s;
        case VarType::Bytes: return u_.y == o.u_.y;
        // Objects are equal only when both values point to the same one; their contents are not
        // compared.
        case VarType::Object: return u_.o == o.u_.o;
        default: return false;
    }
}

}  // namespace corvane
