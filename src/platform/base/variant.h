// The dynamically typed value that flows between the database layer, the
// settings documents and the caches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

// Base of every object a Variant or a cache may hold by reference.
class Object {
public:
    virtual ~Object() = default;
};

struct NullValue {
    bool operator==(const NullValue&) const = default;
};
inline constexpr NullValue Null{};

using Bytes = std::vector<std::uint8_t>;

enum class VarType { Empty, Null, Boolean, Long, Double, Text, Bytes, Object };

class Variant {
public:
    Variant() = default;
    Variant(NullValue) : v_(NullValue{}) {}
    Variant(bool b) : v_(b) {}
    Variant(int i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(long i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Variant(double d) : v_(d) {}
    Variant(const char* s) : v_(std::string(s)) {}
    Variant(std::string s) : v_(std::move(s)) {}
    Variant(std::string_view s) : v_(std::string(s)) {}
    Variant(Bytes b) : v_(std::move(b)) {}
    Variant(std::shared_ptr<Object> o) : v_(std::move(o)) {}

    VarType type() const { return static_cast<VarType>(v_.index()); }
    bool isEmpty() const { return type() == VarType::Empty; }
    bool isNull() const { return type() == VarType::Null; }
    bool isNumeric() const;  // Boolean, Long or Double
    bool isText() const { return type() == VarType::Text; }
    bool isObject() const { return type() == VarType::Object; }

    // Conversions follow the classic rules: Empty reads as 0, "" or False;
    // Null cannot be read into a number, flag or text (error 94); text is
    // parsed without locale; a fraction becomes a whole number half to even.
    std::int32_t toLong() const;
    // As toLong, with Empty and Null (a column never written) read as 0.
    std::int32_t toLongOrZero() const { return isEmpty() || isNull() ? 0 : toLong(); }
    std::int64_t toInt64() const;
    double toDouble() const;
    bool toBool() const;  // "true"/"false" in any case, or any number (non-zero is true)
    std::string toText() const;  // numbers without locale; True is "True"
    const Bytes& bytes() const;
    std::shared_ptr<Object> object() const;

    // The raw alternatives, for code that must not convert.
    const std::string* textPtr() const { return std::get_if<std::string>(&v_); }
    // The stored whole number or real, without conversion (hot paths).
    const bool* boolPtr() const { return std::get_if<bool>(&v_); }
    const std::int64_t* longPtr() const { return std::get_if<std::int64_t>(&v_); }
    // The same as assigning Variant(i), without a second Variant to visit.
    void assignLong(std::int64_t i) { v_.emplace<std::int64_t>(i); }
    const double* doublePtr() const { return std::get_if<double>(&v_); }

    // Loose equality: numbers compare by value across kinds, texts exactly,
    // Empty equals Empty only, Null never equals anything.
    bool operator==(const Variant& o) const;

private:
    std::variant<std::monostate, NullValue, bool, std::int64_t, double, std::string, Bytes,
                 std::shared_ptr<Object>>
        v_;
};

}  // namespace corvane
