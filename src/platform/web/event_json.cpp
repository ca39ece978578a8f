/*
 * Turns the JSON text of a browser event into a BrowserEvent, or into nothing when a member it
 * knows is malformed or the text is not JSON. parseBrowserEvent first has JsonReader build a tree
 * of the whole text, then walks the top object's members and passes them to small readers that
 * check type and range before storing. JsonReader descends recursively over one text and one
 * shared position; on success each step leaves the position just past what it took. A failure at
 * any depth travels up as an empty result, so a partly filled event is not returned.
 */
#include "platform/web/event_json.h"

#include "platform/base/codepage.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/invariants.h"

namespace corvane::web {

namespace {

// The outermost value has depth 0, so 17 containers can nest (depths 0 to 16) and a value inside
// the innermost is refused. This bounds the recursion, and with it the stack, however long the
// text is.
constexpr int kMaxDepth = 16;
constexpr std::size_t kMaxTypeLength = 32;
// The largest integer the browser's numbers hold exactly.
constexpr std::uint64_t kMaxSeq = (std::uint64_t{1} << 53) - 1;

struct Json;
using JsonObject = std::vector<std::pair<std::string, Json>>;
using JsonArray = std::vector<Json>;

// Arrays and objects sit behind pointers because a Json cannot contain itself by value. The
// pointers make a Json movable but not copyable, and the reader sets them before it returns, so a
// held pointer can be followed without a null test.
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::unique_ptr<JsonArray>, std::unique_ptr<JsonObject>>
        value;
};

// Strict JSON (RFC 8259) into a tree; a failure is an empty optional, never
// an exception, since the text comes from the network.
class JsonReader {
public:
    explicit JsonReader(std::string_view text) : s_(text) {}

    std::optional<Json> document() {
        auto v = value(0);
        skipSpace();
        // Every step tests its bounds before it moves on.
        CORVANE_ASSERT(pos_ <= s_.size(), "read to " + std::to_string(pos_) + " of " + std::to_string(s_.size()));
        // Text left over after the value is an error: "{} x" is refused, while trailing white
        // space is not.
        if (!v || pos_ != s_.size()) return std::nullopt;
        return v;
    }

private:
    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
            ++pos_;
    }
    bool literal(std::string_view word) {
        // substr cuts the piece short near the end, so a truncated word compares unequal. It
        // throws if pos_ is past the end, so callers must keep pos_ within the text. On a mismatch
        // pos_ stays put for the next try.
        if (s_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // Chooses the rule by the first character after white space. object, array and string assert
    // that they start on their opening character, so it is looked at here but not consumed.
    std::optional<Json> value(int depth) {
        if (depth > kMaxDepth) return std::nullopt;
        skipSpace();
        if (pos_ >= s_.size()) return std::nullopt;
        char c = s_[pos_];
        if (c == '{') return object(depth);
        if (c == '[') return array(depth);
        if (c == '"') {
            auto text = string();
            if (!text) return std::nullopt;
            return Json{std::move(*text)};
        }
        if (literal("true")) return Json{true};
        if (literal("false")) return Json{false};
        if (literal("null")) return Json{nullptr};
        // Whatever matched nothing above must be a number; a stray character fails there for want
        // of digits.
        return number();
    }

    // Members keep the order of the text and a repeated name is kept twice, so the code that walks
    // them decides what a repeat means.
    std::optional<Json> object(int depth) {
        CORVANE_ASSERT(pos_ < s_.size() && s_[pos_] == '{', "an object read from position " + std::to_string(pos_));
        ++pos_;
        auto members = std::make_unique<JsonObject>();
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == '}') {
            ++pos_;
            return Json{std::move(members)};
        }
        for (;;) {
            skipSpace();
            // This also refuses a trailing comma: after "{"x":1," the next character must open
            // another name.
            if (pos_ >= s_.size() || s_[pos_] != '"') return std::nullopt;
            auto key = string();
            if (!key) return std::nullopt;
            skipSpace();
            // The position moves past the character even when it is wrong, which does no harm
            // because a failure ends the whole parse.
            if (pos_ >= s_.size() || s_[pos_++] != ':') return std::nullopt;
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            members->emplace_back(std::move(*key), std::move(*v));
            skipSpace();
            if (pos_ >= s_.size()) return std::nullopt;
            char c = s_[pos_++];
            if (c == '}') return Json{std::move(members)};
            if (c != ',') return std::nullopt;
        }
    }

    std::optional<Json> array(int depth) {
        CORVANE_ASSERT(pos_ < s_.size() && s_[pos_] == '[', "an array read from position " + std::to_string(pos_));
        ++pos_;
        auto items = std::make_unique<JsonArray>();
        skipSpace();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return Json{std::move(items)};
        }
        for (;;) {
            // In "[1,]" the closing bracket is read as a value here and fails, so a trailing comma
            // is refused.
            auto v = value(depth + 1);
            if (!v) return std::nullopt;
            items->push_back(std::move(*v));
            skipSpace();
            if (pos_ >= s_.size()) return std::nullopt;
            char c = s_[pos_++];
            if (c == ']') return Json{std::move(items)};
            if (c != ',') return std::nullopt;
        }
    }

    std::optional<Json> number() {
        // The grammar is checked here; from_chars alone would take "01" or "1.".
        std::size_t start = pos_;
        auto digits = [&] {
            std::size_t from = pos_;
            while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
            return pos_ - from;
        };
        if (pos_ < s_.size() && s_[pos_] == '-') ++pos_;
        // A leading zero stands alone: for "01" the number ends after the 0, and the caller then
        // fails on the 1 it did not expect.
        if (pos_ < s_.size() && s_[pos_] == '0') {
            ++pos_;
        } else if (digits() == 0) {
            return std::nullopt;
        }
        if (pos_ < s_.size() && s_[pos_] == '.') {
            ++pos_;
            if (digits() == 0) return std::nullopt;
        }
        if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
            if (digits() == 0) return std::nullopt;
        }
        double d = 0;
        auto [end, ec] = std::from_chars(s_.data() + start, s_.data() + pos_, d);
        // A number beyond a double's range, such as 1e400, comes back with an error code and is
        // refused instead of becoming infinity.
        if (ec != std::errc() || end != s_.data() + pos_ || !std::isfinite(d)) return std::nullopt;
        return Json{d};
    }


    std::optional<std::uint32_t> hex4() {
        if (pos_ + 4 > s_.size()) return std::nullopt;
        std::uint32_t v = 0;
        auto [end, ec] = std::from_chars(s_.data() + pos_, s_.data() + pos_ + 4, v, 16);
        if (ec != std::errc() || end != s_.data() + pos_ + 4) return std::nullopt;
        pos_ += 4;
        return v;
    }

    // Returns the text with its escapes resolved and pos_ past the closing quote. Bytes from 0x20
    // up, other than the quote and the backslash, are copied as they are.
    std::optional<std::string> string() {
        CORVANE_ASSERT(pos_ < s_.size() && s_[pos_] == '"', "a string read from position " + std::to_string(pos_));
        ++pos_;
        std::string out;
        while (pos_ < s_.size()) {
            auto c = static_cast<unsigned char>(s_[pos_++]);
            if (c == '"') return out;
            // JSON allows control characters in a string only as escapes, so a raw line break or
            // tab fails.
            if (c < 0x20) return std::nullopt;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= s_.size()) return std::nullopt;
            char e = s_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    auto cp = hex4();
                    if (!cp) return std::nullopt;
                    if (*cp >= 0xD800 && *cp < 0xDC00) {
                        if (!literal("\\u")) return std::nullopt;
                        auto low = hex4();
                        if (!low || *low < 0xDC00 || *low >= 0xE000) return std::nullopt;
                        *cp = 0x10000 + ((*cp - 0xD800) << 10) + (*low - 0xDC00);
                    } else if (*cp >= 0xDC00 && *cp < 0xE000) {
                        return std::nullopt;
                    }
                    appendUtf8(out, *cp);
                    break;
                }
                default: return std::nullopt;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
};

// An integer that fits the field, from a JSON number that has no fraction.
template <class Int>
bool readInteger(const Json& v, Int& out) {
    const double* d = std::get_if<double>(&v.value);
    // 2 to the power of the digits, just past the largest value, is exact as a
    // double where a 64-bit largest value is not.
    const double past = std::ldexp(1.0, std::numeric_limits<Int>::digits);
    // The range is tested before the cast, since converting a double that does not fit is
    // undefined. For a 32-bit signed field past is 2147483648, so 2147483647 passes and 2147483648
    // does not. 3.0 and 1e2 count as integers; 2.5 does not.
    if (!d || *d != std::floor(*d) || *d < static_cast<double>(std::numeric_limits<Int>::min()) || *d >= past)
        return false;
    out = static_cast<Int>(*d);
    return true;
}

// Coordinates may come with fractions from a scaled stage.
bool readCoordinate(const Json& v, int& out) {
    const double* d = std::get_if<double>(&v.value);
    // The limit keeps the rounded value well inside an int. lround takes halves away from zero:
    // 10.5 becomes 11 and -10.5 becomes -11.
    if (!d || std::fabs(*d) > 1e7) return false;
    out = static_cast<int>(std::lround(*d));
    return true;
}

bool readBool(const Json& v, bool& out) {
    const bool* b = std::get_if<bool>(&v.value);
    if (!b) return false;
    out = *b;
    return true;
}

// Expects an object whose names are decimal integers and whose values are strings, as in
// {"12":"abc"}, which adds the pair (12, "abc"). Pairs may already have been added when a later
// one fails; the caller then drops the whole event.
bool readValues(const Json& v, BrowserEvent& ev) {
    const auto* obj = std::get_if<std::unique_ptr<JsonObject>>(&v.value);
    if (!obj) return false;
    for (const auto& [key, val] : **obj) {
        std::int64_t nid = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), nid);
        // The whole name must be the number, so "12a", " 12" and "+12" are refused.
        if (key.empty() || ec != std::errc() || end != key.data() + key.size()) return false;
        const auto* text = std::get_if<std::string>(&val.value);
        if (!text) return false;
        ev.values.emplace_back(nid, *text);
    }
    return true;
}

// Accepts 1 to 32 letters from a to z: "mousedown" passes, "keyDown" and "key1" do not.
bool validType(const std::string& type) {
    if (type.empty() || type.size() > kMaxTypeLength) return false;
    for (char c : type)
        if (c < 'a' || c > 'z') return false;
    return true;
}

}  // namespace

std::optional<BrowserEvent> parseBrowserEvent(std::string_view body) {
    auto doc = JsonReader(body).document();
    if (!doc) return std::nullopt;
    const auto* obj = std::get_if<std::unique_ptr<JsonObject>>(&doc->value);
    if (!obj) return std::nullopt;

    BrowserEvent ev;
    bool hasType = false;
    // Members may come in any order. When a name is repeated, a later number, flag or text
    // replaces the earlier one, while repeated "values" objects add up.
    for (const auto& [key, v] : **obj) {
        bool ok = true;
        if (key == "doc") {
            const auto* text = std::get_if<std::string>(&v.value);
            ok = text != nullptr;
            if (ok) ev.doc = *text;
        } else if (key == "type") {
            const auto* text = std::get_if<std::string>(&v.value);
            ok = text != nullptr && validType(*text);
            if (ok) ev.type = *text;
            hasType = ok;
        } else if (key == "node") {
            // null is accepted and leaves the field as it was, the same as leaving the member out.
            ok = std::holds_alternative<std::nullptr_t>(v.value) || readInteger(v, ev.node);
        } else if (key == "related") {
            // Read into a local first, so that ev.related is set only when a valid number came.
            std::int64_t nid = 0;
            if (!std::holds_alternative<std::nullptr_t>(v.value)) {
                ok = readInteger(v, nid);
                if (ok) ev.related = nid;
            }
        } else if (key == "button") {
            ok = readInteger(v, ev.button);
        } else if (key == "keyCode") {
            ok = readInteger(v, ev.keyCode);
        } else if (key == "shift") {
            ok = readBool(v, ev.shift);
        } else if (key == "ctrl") {
            ok = readBool(v, ev.ctrl);
        } else if (key == "alt") {
            ok = readBool(v, ev.alt);
        } else if (key == "x") {
            ok = readCoordinate(v, ev.x);
        } else if (key == "y") {
            ok = readCoordinate(v, ev.y);
        } else if (key == "values") {
            ok = readValues(v, ev);
        } else if (key == "seq") {
            // Above this limit neighbouring integers share one double: 2^53 + 1 reads as 2^53, so
            // a larger number might not be the one that was sent.
            ok = readInteger(v, ev.seq) && ev.seq <= kMaxSeq;
        }
        // Other members are left for later versions of the client.
        if (!ok) return std::nullopt;
    }
    // "type" is the one member that must be present; the others keep their defaults when absent,
    // so {"type":"click"} is a complete event.
    if (!hasType) return std::nullopt;
    return ev;
}

}  // namespace corvane::web
