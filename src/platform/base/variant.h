// The dynamically typed value that flows between the database layer, the
// settings documents and the caches.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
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
    Variant() noexcept {}
    Variant(NullValue) noexcept : t_(VarType::Null) {}
    Variant(bool b) noexcept : t_(VarType::Boolean) {
        u_.i = 0;  // every byte a copy takes is set
        u_.b = b;
    }
    Variant(int i) noexcept : Variant(static_cast<std::int64_t>(i), VarType::Long) {}
    Variant(long i) noexcept : Variant(static_cast<std::int64_t>(i), VarType::Long) {}
    Variant(long long i) noexcept : Variant(static_cast<std::int64_t>(i), VarType::Long) {}
    Variant(unsigned i) noexcept : Variant(static_cast<std::int64_t>(i), VarType::Long) {}
    Variant(double d) noexcept : t_(VarType::Double) { u_.d = d; }
    Variant(const char* s) : Variant(std::string(s)) {}
    Variant(std::string s) noexcept : t_(VarType::Text) { new (&u_.s) std::string(std::move(s)); }
    Variant(std::string_view s) : Variant(std::string(s)) {}
    Variant(Bytes b) noexcept : t_(VarType::Bytes) { new (&u_.y) Bytes(std::move(b)); }
    Variant(std::shared_ptr<Object> o) noexcept : t_(VarType::Object) {
        new (&u_.o) std::shared_ptr<Object>(std::move(o));
    }

    // Flags and numbers are copied as their bytes, without a look at which
    // one: records of many cells are copied and dropped often.
    Variant(const Variant& o) : t_(o.t_) {
        if (heavy()) constructFrom(o);
        else if (valued()) u_.i = o.u_.i;
    }
    Variant(Variant&& o) noexcept : t_(o.t_) {
        if (heavy()) constructFrom(std::move(o));
        else if (valued()) u_.i = o.u_.i;
    }
    Variant& operator=(const Variant& o) {
        if (!o.heavy()) {
            assignBytes(o);
        } else if (!heavy()) {
            t_ = VarType::Empty;  // a failed copy leaves Empty
            constructFrom(o);
            t_ = o.t_;
        } else if (t_ == VarType::Text && o.t_ == VarType::Text) {
            u_.s = o.u_.s;
        } else if (this != &o) {
            Variant copy(o);  // o may live inside what this one holds
            *this = std::move(copy);
        }
        return *this;
    }
    Variant& operator=(Variant&& o) noexcept {
        if (!o.heavy()) {
            assignBytes(o);
        } else if (!heavy()) {
            constructFrom(std::move(o));
            t_ = o.t_;
        } else if (this != &o) {
            Variant taken(std::move(o));  // o may live inside what this one holds
            destroy();
            constructFrom(std::move(taken));
            t_ = taken.t_;
        }
        return *this;
    }
    ~Variant() {
        if (heavy()) destroy();
    }

    VarType type() const { return t_; }
    bool isEmpty() const { return t_ == VarType::Empty; }
    bool isNull() const { return t_ == VarType::Null; }
    bool isNumeric() const;  // Boolean, Long or Double
    bool isText() const { return t_ == VarType::Text; }
    bool isObject() const { return t_ == VarType::Object; }

    // Conversions follow the classic rules: Empty reads as 0, "" or False;
    // Null cannot be read into a number, flag or text (error 94); text is
    // parsed without locale; a fraction becomes a whole number half to even.
    std::int32_t toLong() const;
    // As toLong, with Empty and Null (a column never written) read as 0.
    std::int32_t toLongOrZero() const { return isEmpty() || isNull() ? 0 : toLong(); }
    std::int64_t toInt64() const;
    // A stored real or whole number inline: the engine's comparisons read
    // them by the dozen.
    double toDouble() const {
        if (t_ == VarType::Double) return u_.d;
        if (t_ == VarType::Long) return static_cast<double>(u_.i);
        return convertToDouble();
    }
    bool toBool() const;  // "true"/"false" in any case, or any number (non-zero is true)
    std::string toText() const;  // numbers without locale; True is "True"
    const Bytes& bytes() const;
    std::shared_ptr<Object> object() const;

    // The raw alternatives, for code that must not convert.
    const std::string* textPtr() const { return t_ == VarType::Text ? &u_.s : nullptr; }
    // The stored whole number or real, without conversion (hot paths).
    const bool* boolPtr() const { return t_ == VarType::Boolean ? &u_.b : nullptr; }
    const std::int64_t* longPtr() const { return t_ == VarType::Long ? &u_.i : nullptr; }
    // The same as assigning Variant(i), without a second Variant to visit.
    void assignLong(std::int64_t i) {
        if (heavy()) destroy();
        t_ = VarType::Long;
        u_.i = i;
    }
    // The same as assigning Variant(std::string(s)), the text made in place.
    void assignText(std::string_view s) {
        if (t_ == VarType::Text) {
            u_.s.assign(s);
            return;
        }
        if (!heavy()) {
            // Nothing held that s could view: made in place.
            new (&u_.s) std::string(s);
            t_ = VarType::Text;
            return;
        }
        std::string text(s);  // s may view what this one holds
        if (heavy()) destroy();
        new (&u_.s) std::string(std::move(text));
        t_ = VarType::Text;
    }
    const double* doublePtr() const { return t_ == VarType::Double ? &u_.d : nullptr; }

    // Loose equality: numbers compare by value across kinds, texts exactly,
    // Empty equals Empty only, Null never equals anything.
    bool operator==(const Variant& o) const;

private:
    double convertToDouble() const;
    Variant(std::int64_t i, VarType t) noexcept : t_(t) { u_.i = i; }
    // Texts, byte strings and objects own memory; flags and numbers are
    // bytes; Empty and Null have no value.
    bool heavy() const { return t_ >= VarType::Text; }
    bool valued() const { return t_ >= VarType::Boolean; }
    // Takes a flag, number, Empty or Null; read before this one's value
    // goes, which may hold o.
    void assignBytes(const Variant& o) noexcept {
        const VarType t = o.t_;
        std::int64_t bits = 0;
        if (o.valued()) bits = o.u_.i;
        if (heavy()) destroy();
        t_ = t;
        u_.i = bits;
    }
    // Of a text, byte string or object; a moved-from one stays of its kind.
    void constructFrom(const Variant& o);
    void constructFrom(Variant&& o) noexcept;
    void destroy() noexcept;

    union Storage {
        Storage() noexcept {}
        ~Storage() {}
        bool b;
        std::int64_t i;
        double d;
        std::string s;
        Bytes y;
        std::shared_ptr<Object> o;
    } u_;
    VarType t_ = VarType::Empty;
};

}  // namespace corvane
