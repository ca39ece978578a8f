/*
 * Drives a server-side document through changes, flushes its journal into a JSON patch message,
 * and checks both the operations in the message and their effect on a second tree. JsonReader
 * turns the message into Json values, and ClientCopy applies them to a document parsed from a
 * snapshot, finding elements by node id. The reference is expectedView(), the server's markup
 * parsed afresh, which is compared with the copy as canonical text. A snapshot has to come before
 * the changes, since it starts the journal, and the copy has to receive the messages in order
 * because later ones name nodes that earlier ones brought in.
 */
#include <algorithm>
#include <map>
#include <random>
#include <variant>

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/dom/document.h"
#include "platform/dom/json.h"

namespace corvane::dom {
namespace {

// --- a small reader of the patch messages ------------------------------------

struct Json;
using JsonObject = std::map<std::string, Json>;
using JsonArray = std::vector<Json>;
// Holds one parsed value. The order of the alternatives matters: isNull() tests for index 0, so
// nullptr_t must stay first. Numbers are whole, as long is the only numeric kind.
struct Json {
    std::variant<std::nullptr_t, bool, long, std::string, JsonArray, JsonObject> v;
    // std::get throws std::bad_variant_access on another kind, so an operation of the wrong shape
    // ends the test instead of reading as an empty string. The same holds for num() and arr().
    const std::string& str() const { return std::get<std::string>(v); }
    long num() const { return std::get<long>(v); }
    // Throws std::out_of_range for an absent key and adds nothing to the map. The reference points
    // into this object, so a Json read from a message has to outlive what is taken from it.
    const Json& operator[](const std::string& k) const { return std::get<JsonObject>(v).at(k); }
    bool has(const std::string& k) const { return std::get<JsonObject>(v).count(k) > 0; }
    const JsonArray& arr() const { return std::get<JsonArray>(v); }
    bool isNull() const { return v.index() == 0; }
};

// Recursive descent over one cursor: value() calls string() and itself, and each leaves i_ just
// past what it read. It is deliberately strict, so text that a lenient reader would take still
// fails the test.
class JsonReader {
public:
    explicit JsonReader(std::string_view s) : s_(s) {}
    // The cursor must reach the end of the text after one value, so two values in a row, or a
    // stray bracket, are an error.
    Json read() {
        Json j = value();
        ws();
        if (i_ != s_.size()) throw std::runtime_error("trailing text");
        return j;
    }

private:
    // Skips spaces and newlines only; a tab or carriage return between tokens ends up as an error
    // in the caller.
    void ws() {
        while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\n')) ++i_;
    }
    // Skips white space but does not consume the character it returns. value() relies on i_ then
    // pointing at that character and lying inside the text.
    char peek() {
        ws();
        if (i_ >= s_.size()) throw std::runtime_error("end of text");
        return s_[i_];
    }
    void expect(char c) {
        if (peek() != c) throw std::runtime_error(std::string("expected ") + c + " at " + std::to_string(i_));
        ++i_;
    }
    // Splits the code point into groups of six bits behind a lead byte that tells the length.
    // Shifts bind tighter than & and |, so no further brackets are needed. U+2028 is below 0x10000
    // and gives 0xE0 | 2, 0x80 | 0 and 0x80 | 0x28, which is E2 80 A8.
    void appendUtf8(std::string& out, unsigned cp) {
        if (cp < 0x80) out += static_cast<char>(cp);
        else if (cp < 0x800) out += {static_cast<char>(0xC0 | cp >> 6), static_cast<char>(0x80 | (cp & 63))};
        else if (cp < 0x10000)
            out += {static_cast<char>(0xE0 | cp >> 12), static_cast<char>(0x80 | (cp >> 6 & 63)),
                    static_cast<char>(0x80 | (cp & 63))};
        else
            out += {static_cast<char>(0xF0 | cp >> 18), static_cast<char>(0x80 | (cp >> 12 & 63)),
                    static_cast<char>(0x80 | (cp >> 6 & 63)), static_cast<char>(0x80 | (cp & 63))};
    }
    // Reads bytes directly and not through peek(), which would swallow the spaces inside the
    // string.
    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (i_ >= s_.size()) throw std::runtime_error("open string");
            // Unsigned, because where char is signed the bytes of a multi-byte character would be
            // negative and fail the control character test below.
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == '"') return out;
            if (c < 0x20) throw std::runtime_error("raw control character in string");
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9. The cursor is already past E2, so the
            // next two bytes are compared; string_view orders bytes as unsigned, which leaves just
            // these two pairs in the range.
            if (c == 0xE2 && s_.substr(i_, 2) >= "\x80\xA8" && s_.substr(i_, 2) <= "\x80\xA9")
                throw std::runtime_error("raw line separator");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            char e = s_[i_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    unsigned cp = std::stoul(std::string(s_.substr(i_, 4)), nullptr, 16);
                    i_ += 4;
                    // A character above U+FFFF comes as two escapes. For D83D DE00 the sum is
                    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The step of 6 passes the second
                    // backslash, the u and its four digits.
                    if (cp >= 0xD800 && cp < 0xDC00 && s_.substr(i_, 2) == "\\u") {
                        unsigned lo = std::stoul(std::string(s_.substr(i_ + 2, 4)), nullptr, 16);
                        i_ += 6;
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: throw std::runtime_error("bad escape");
            }
        }
    }
    // Chooses the kind by the first character that is not white space. Whatever is no bracket,
    // quote or literal is tried as a number, and fails there if it has no digit or minus.
    Json value() {
        char c = peek();
        if (c == '{') {
            ++i_;
            JsonObject o;
            // An empty object is handled before the loop, because the loop wants a key first. That
            // also makes a comma before the closing brace an error.
            if (peek() == '}') return ++i_, Json{o};
            while (true) {
                std::string k = string();
                expect(':');
                // emplace keeps the first value of a repeated key; the later one is still parsed,
                // so the cursor moves on correctly.
                o.emplace(k, value());
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect('}');
                return Json{o};
            }
        }
        if (c == '[') {
            ++i_;
            JsonArray a;
            // As with objects, the empty array is taken here, so a closing bracket after a comma
            // reaches value() and is refused as an unexpected character.
            if (peek() == ']') return ++i_, Json{a};
            while (true) {
                a.push_back(value());
                if (peek() == ',') {
                    ++i_;
                    continue;
                }
                expect(']');
                return Json{a};
            }
        }
        if (c == '"') return Json{string()};
        if (s_.substr(i_, 4) == "null") return i_ += 4, Json{nullptr};
        if (s_.substr(i_, 4) == "true") return i_ += 4, Json{true};
        if (s_.substr(i_, 5) == "false") return i_ += 5, Json{false};
        // Takes a run of digits and minus signs. For 1.5 it reads 1 and stops at the point, which
        // the caller then rejects, so fractions and exponents cannot slip through.
        std::size_t end = i_;
        while (end < s_.size() && (s_[end] == '-' || (s_[end] >= '0' && s_[end] <= '9'))) ++end;
        if (end == i_) throw std::runtime_error("unexpected character");
        long n = std::stol(std::string(s_.substr(i_, end - i_)));
        i_ = end;
        return Json{n};
    }

    // A view of the caller's text, which must stay alive while the reader is in use.
    std::string_view s_;
    std::size_t i_ = 0;
};

// The reader looks into s only during this call; the result owns its strings and may outlive s.
Json readJson(const std::string& s) { return JsonReader(s).read(); }

// --- a browser's copy, patched as the client script patches it ----------------

// The browser's copy keeps the node ids as x-nid (the parser never takes data-nid).
std::string asClientMarkup(std::string html) {
    // Each pass searches from the start again and ends when nothing is found, which is certain
    // because the replacement does not contain the searched text. Both sides of every comparison
    // go through this same renaming.
    const std::string from = " data-nid=", to = " x-nid=";
    for (std::size_t p; (p = html.find(from)) != std::string::npos;) html.replace(p, from.size(), to);
    return html;
}

// Works one character at a time, so the ampersand of an entity it has just written is not escaped
// again.
std::string escapeText(std::string_view s) {
    std::string out;
    for (char c : s) out += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

// Stands in for the page in the browser. Its elements are known by the x-nid attribute they were
// parsed with, which holds the server's node id, and not by their own nid().
class ClientCopy {
public:
    explicit ClientCopy(const Snapshot& s) : doc_(Document::parse(asClientMarkup(s.html))) {}

    // Searches the whole tree anew for each call, so it sees the effect of the operations already
    // applied. An id that an earlier operation of the message removed throws, which is how a wrong
    // order of operations shows up.
    NodePtr find(long nid) {
        std::string key = std::to_string(nid);
        for (auto& e : doc_->all())
            if (e->attribute("x-nid") == key) return e;
        throw std::runtime_error("the browser has no element " + key);
    }

    // Applies the operations strictly in the order of the message. Markup passes through
    // asClientMarkup() so that the elements it brings can be found by later operations.
    void apply(const std::string& message) {
        Json m = readJson(message);
        for (const Json& op : m["ops"].arr()) {
            const std::string& k = op["op"].str();
            if (k == "remove") find(op["id"].num())->remove();
            else if (k == "outer") find(op["id"].num())->setOuterHTML(asClientMarkup(op["html"].str()));
            else if (k == "html") find(op["id"].num())->setInnerHTML(asClientMarkup(op["html"].str()));
            else if (k == "text") find(op["id"].num())->setInnerHTML(escapeText(op["text"].str()));
            else if (k == "insert") {
                std::string html = asClientMarkup(op["html"].str());
                // A null "before" means the end of the parent, and only then is "parent" read.
                // Otherwise the sibling alone fixes the place.
                if (op["before"].isNull()) find(op["parent"].num())->insertAdjacentHTML("beforeEnd", html);
                else find(op["before"].num())->insertAdjacentHTML("beforeBegin", html);
            } else if (k == "attr") find(op["id"].num())->setAttribute(op["name"].str(), op["value"].str());
            else if (k == "rmattr") find(op["id"].num())->removeAttribute(op["name"].str());
            else if (k == "style") find(op["id"].num())->style().set(op["prop"].str(), op["value"].str());
            else if (k == "styles") {
                // Each listed element gets all the listed properties, in their order, as if it had
                // its own style operations.
                for (const Json& id : op["ids"].arr()) {
                    NodePtr e = find(id.num());
                    for (const Json& p : op["props"].arr()) e->style().set(p.arr().at(0).str(), p.arr().at(1).str());
                }
            }
            else if (k == "value") find(op["id"].num())->setValue(op["value"].str());
            else if (k == "checked") find(op["id"].num())->setChecked(std::get<bool>(op["value"].v));
            else if (k == "order") {
                // As the client script: the listed children move to the end in that order.
                NodePtr parent = find(op["id"].num());
                // Only direct children are searched. With children a, b, c and the order c, a, b
                // the steps give a b c, then b c a, then c a b, since appending an attached child
                // moves it.
                for (const Json& kid : op["kids"].arr()) {
                    NodePtr child;
                    for (auto c = parent->firstChild(); c && !child; c = c->nextSibling())
                        if (c->isElement() && c->attribute("x-nid") == std::to_string(kid.num())) child = c;
                    if (!child) throw std::runtime_error("no child " + std::to_string(kid.num()) + " to order");
                    parent->appendChild(child);
                }
            } else if (k == "focus" || k == "select" || k == "scroll") commands.push_back(k);
            else throw std::runtime_error("unknown op " + k);
        }
    }

    // The tree as a browser sees it: elements with their ids, attributes and
    // style, texts without blank ones (a patch may leave those behind).
    std::string canonical() const { return canonicalOf(*doc_); }

    // Static so that expectedView() can describe any document in the same words. It starts at the
    // body, so differences in the head go unnoticed.
    static std::string canonicalOf(const Document& d) {
        std::string out;
        walk(*d.body(), out);
        return out;
    }

    // Names of the focus, select and scroll operations in the order they came. They change nothing
    // that canonical() shows, so they are only noted.
    std::vector<std::string> commands;

private:
    // Runs of text compare without their white space: a patch leaves blank
    // texts where they were and puts an insertion after a blank text in
    // place of before it (the browser cannot name a text).
    static void flushText(std::string& run, std::string& out) {
        // Drops these four characters everywhere in the run, not just at its ends, so "a b" and
        // "ab" compare equal. A run with nothing left writes nothing.
        std::string t;
        for (char c : run)
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') t += c;
        if (!t.empty()) out += "'" + t + "'";
        run.clear();
    }

    // Writes an element as tag, node id, sorted attributes, style text, control state and then its
    // children, depth first. The node id is part of the text, so an equal looking element under
    // another id counts as a difference.
    static void walk(Node& n, std::string& out) {
        out += "<" + n.tagName() + "#" + n.attribute("x-nid");
        // The map sorts by lower-case name, so neither the order nor the case of attribute names
        // can make two trees differ.
        std::map<std::string, std::string> attrs;
        for (auto& a : n.attributes()) {
            std::string k = lowerAscii(a.name);
            // A control's state is compared below, not its default.
            if (k == "x-nid" || (n.is("input") && (k == "value" || k == "checked"))) continue;
            attrs[k] = a.value;
        }
        for (auto& [k, v] : attrs) out += " " + k + "=" + v;
        out += " {" + n.style().cssText() + "}";
        // The state comes from value() and checked(), which follow setValue() and setChecked().
        if (n.is("input")) out += " value=" + n.value() + (n.checked() ? " checked" : "");
        out += ">";
        // Collects neighbouring texts, so "ab" in one node equals "a" and "b" in two. Nodes that
        // are neither text nor element are passed over without ending the run.
        std::string run;
        for (auto c = n.firstChild(); c; c = c->nextSibling()) {
            if (c->isText()) {
                run += c->data();
            } else if (c->isElement()) {
                flushText(run, out);
                walk(*c, out);
            }
        }
        // Writes the text after the last child element, which no further element would flush.
        flushText(run, out);
        out += "</>";
    }

    std::shared_ptr<Document> doc_;
};

// What the browser would show after a reload: the server's markup as parsed.
std::string expectedView(Document& server) {
    // The markup has to carry the node ids, as the canonical text includes them. It passes the
    // same renaming and the same parser as the client's copy, so the parser's own adjustments
    // affect both sides alike.
    return ClientCopy::canonicalOf(*Document::parse(asClientMarkup(server.serialize(true))));
}

// The tests look elements up by these ids and also depend on how small the page is: two rows
// removed from this table go out as one replacement of its content. Longer rows or more of them
// could change the expected operations.
constexpr const char* kPage = R"(<!DOCTYPE html><html><head><title>T</title></head><body>
<div id=top class=a>Top <b id=bold>b</b> <i>i</i></div>
<table id=grid><tbody id=rows>
<tr id=r1><td id=c11>1</td><td>one</td></tr>
<tr id=r2><td id=c21>2</td><td>two</td></tr>
<tr id=r3><td id=c31>3</td><td>three</td></tr>
</tbody></table>
<input id=field value=v><input id=box type=checkbox>
<div id=list><span id=s1>x</span> <span id=s2>y</span> </div>
</body></html>)";

// The order of the members matters: snap is taken from doc and so must be declared after it.
// Taking it also switches the journal on, without which flush() would return nothing.
struct Fixture {
    std::shared_ptr<Document> doc = Document::parse(kPage, "d1");
    Snapshot snap = doc->snapshot();
    // Looks the id up at each call, so after a replacement it finds the new element and not the
    // one that was there before.
    NodePtr operator()(const char* id) const { return doc->getElementById(id); }
    // Empties the journal as a side effect, so a second call in a row gives an empty list. The
    // operations are copied out before the parsed message is destroyed.
    std::vector<Json> flushOps() {
        auto m = doc->flush();
        if (!m) return {};
        return readJson(*m)["ops"].arr();
    }
};

// Gives the names joined by commas, such as "remove,insert", and an empty string for an empty
// list.
std::string kinds(const std::vector<Json>& ops) {
    std::string out;
    for (auto& op : ops) out += (out.empty() ? "" : ",") + op["op"].str();
    return out;
}

TEST(Journal, OneAttributeIsOneOperationInTheExactShape) {
    Fixture f;
    f("bold")->setAttribute("title", "say \"hi\"");
    int n = f("bold")->nid();
    // Compares the whole text, so the order of the keys and the lack of spaces are fixed as well,
    // not just the values.
    EXPECT_EQ(*f.doc->flush(), "{\"doc\":\"d1\",\"ops\":[{\"op\":\"attr\",\"id\":" + std::to_string(n) +
                                   ",\"name\":\"title\",\"value\":\"say \\\"hi\\\"\"}]}");
    EXPECT_FALSE(f.doc->flush()) << "the journal starts empty again";
}

TEST(Journal, EachKindOfChangeBecomesItsOperation) {
    struct Case {
        const char* name;
        std::function<void(Fixture&)> change;
        std::string kinds;
    };
    // Each entry gives a change and the kinds expected in the message; an empty string expects no
    // message at all.
    const std::vector<Case> cases = {
        {"innerText", [](Fixture& f) { f("bold")->setInnerText("new"); }, "text"},
        {"innerHTML", [](Fixture& f) { f("bold")->setInnerHTML("<u>u</u>v"); }, "html"},
        {"outerHTML", [](Fixture& f) { f("bold")->setOuterHTML("<u>u</u>"); }, "outer"},
        {"append a row", [](Fixture& f) { f("rows")->insertAdjacentHTML("beforeEnd", "<tr><td>4</td></tr>"); }, "insert"},
        {"row inserted first", [](Fixture& f) { f("grid")->insertRow(0); }, "insert"},
        {"afterBegin before leading blank text",
         [](Fixture& f) { f("list")->insertAdjacentHTML("afterBegin", "<b>first</b>"); }, "insert"},
        {"remove", [](Fixture& f) { f("r2")->remove(); }, "remove"},
        {"two removals far apart", [](Fixture& f) { f("r1")->remove(), f("s2")->remove(); }, "remove,remove"},
        {"two removals in a small table: its content", [](Fixture& f) { f("r1")->remove(), f("r3")->remove(); },
         "html"},
        {"rmattr", [](Fixture& f) { f("top")->removeAttribute("CLASS"); }, "rmattr"},
        {"style", [](Fixture& f) { f("top")->style().set("backgroundColor", "red"); }, "style"},
        {"filter", [](Fixture& f) { f("top")->style().set("filter", "alpha(opacity=40)"); }, "style,style"},
        {"value", [](Fixture& f) { f("field")->setValue("w"); }, "value"},
        {"checked", [](Fixture& f) { f("box")->setChecked(true); }, "checked"},
        {"scroll", [](Fixture& f) { f("list")->setScrollTop(30); }, "scroll"},
        {"commands after content, one focus",
         [](Fixture& f) {
             // Four calls give three operations. The later focus replaces the first and takes its
             // own place behind the select, and the text change goes ahead of both although it was
             // made after them.
             f("field")->focus();
             f("field")->select();
             f("bold")->setInnerText("z");
             f("box")->focus();
         },
         "text,select,focus"},
        {"set and set back", [](Fixture& f) { f("top")->setAttribute("class", "b"), f("top")->setAttribute("class", "a"); },
         "attr"},
        {"created then dropped", [](Fixture& f) { f("list")->appendChild(f.doc->createElement("p"))->remove(); }, ""},
        {"changed then removed: only the removal",
         [](Fixture& f) {
             // c21 lies in r2, so this change has to vanish with the row; sent after the removal
             // it would name an element the browser no longer has.
             f("c21")->setInnerText("22");
             f("r2")->setAttribute("x", "1");
             f("r2")->style().set("color", "red");
             f("r2")->remove();
         },
         "remove"},
        {"replaced then changed: only the replacement",
         [](Fixture& f) {
             // n1 and n2 come into being with this replacement, so the single html operation must
             // carry the changes made to them afterwards.
             f("top")->setInnerHTML("<span id=n1>a</span><span id=n2>b</span>");
             f("n1")->setAttribute("title", "t");
             f("n2")->setInnerText("c");
             f("n2")->style().set("color", "blue");
         },
         "html"},
        {"created, filled, then inserted: one insertion",
         [](Fixture& f) {
             // The row is in the document before it has cells or an id. One insertion is enough
             // only if its markup shows the row as it stands at the flush.
             auto row = f.doc->createElement("tr");
             f("rows")->appendChild(row);
             row->insertCell()->setInnerText("4");
             row->insertCell()->setInnerHTML("<b>four</b>");
             row->setAttribute("id", "r4");
         },
         "insert"},
        {"moved: removed, then inserted", [](Fixture& f) { f("list")->appendChild(f("bold")); }, "remove,insert"},
        {"inserted before an element replaced in the same message",
         [](Fixture& f) {
             // The nearest element after the new span is list, which the insertion can name as its
             // "before". It therefore has to come ahead of the operation that replaces list.
             f("box")->insertAdjacentHTML("afterEnd", "<span>z</span>");
             f("list")->setOuterHTML("<b>9</b>");
         },
         "insert,outer"},
    };
    for (auto& c : cases) {
        // A fresh document and copy for each case, with the copy built before the change so that
        // it starts from the old state.
        Fixture f;
        ClientCopy client(f.snap);
        c.change(f);
        auto m = f.doc->flush();
        std::string got = m ? kinds(readJson(*m)["ops"].arr()) : "";
        EXPECT_EQ(got, c.kinds) << c.name;
        if (m) client.apply(*m);
        // Also checked when there was no message: then the untouched copy must already match the
        // document.
        EXPECT_EQ(client.canonical(), expectedView(*f.doc)) << c.name;
    }
}

TEST(Journal, ManyChangesUnderOneNodeBecomeOneReplacement) {
    Fixture f;
    // Six cells in three rows change. The one operation expected below names rows, the closest
    // element that holds all of them.
    for (auto& cell : f("grid")->getElementsByTagName("td")) cell->setInnerText(cell->innerText() + "!");
    auto ops = f.flushOps();
    ASSERT_EQ(ops.size(), 1u) << kinds(ops);
    EXPECT_EQ(ops[0]["op"].str(), "html");
    EXPECT_EQ(ops[0]["id"].num(), f("rows")->nid());
}

TEST(Journal, ControlsAreNotReplacedToSaveOperations) {
    auto doc = Document::parse("<body><form id=f><span id=a>a</span><input id=i><span id=b>b</span></form></body>", "d");
    // The result is not needed; the call is made because it starts the journal.
    doc->snapshot();
    doc->getElementById("a")->setInnerText("A");
    doc->getElementById("b")->setInnerText("B");
    auto m = doc->flush();
    ASSERT_TRUE(m);
    // Replacing the content of the form would cover both changes in one operation but would create
    // the input anew, so two operations are right here.
    EXPECT_EQ(kinds(readJson(*m)["ops"].arr()), "text,text") << "the input keeps its focus and what is typed";
}

TEST(Journal, AnElementRestyledWhereItStandsIsNotSentAgain) {
    // A link's hover: replacing it between the press and the release would
    // lose the click.
    auto doc = Document::parse("<body><table><tr><td id=cell><span id=link>Logged in</span></td></tr></table></body>",
                               "d");
    doc->snapshot();
    auto link = doc->getElementById("link");
    // The value need not suit the property, as only the kinds are checked. An html or outer
    // operation among them would mean that the element had been replaced.
    for (const char* prop : {"color", "cursor", "border-color", "opacity"}) link->runtimeStyle().set(prop, "1");
    auto m = doc->flush();
    ASSERT_TRUE(m);
    EXPECT_EQ(kinds(readJson(*m)["ops"].arr()), "style,style,style,style");
}

TEST(Journal, ElementsRestyledAlikeShareOneOperation) {
    // A sort: every row recoloured, the old column's cells lose their
    // colours and the new column's take them; the rows' own order, and an
    // attribute or a scroll among them, stay as they were.
    auto doc = Document::create("sort");
    std::string rows;
    for (int r = 0; r < 6; ++r)
        rows += "<tr id=r" + std::to_string(r) + "><td id=a" + std::to_string(r) + ">1</td><td id=b" +
                std::to_string(r) + ">2</td></tr>";
    doc->body()->setInnerHTML("<div id=box><table><tbody id=rows>" + rows + "</tbody></table></div>");
    // Set before the snapshot, so these colours belong to the starting state and are not in the
    // journal.
    for (int r = 0; r < 6; ++r) doc->getElementById("a" + std::to_string(r))->style().setCssText("color:red;background-color:blue");
    doc->snapshot();
    auto el = [&](const std::string& id) { return doc->getElementById(id); };
    // The changes are noted row by row, r0, a0, b0, r1 and so on, so elements that share a style
    // are never next to each other in the journal.
    for (int r = 0; r < 6; ++r) {
        const std::string n = std::to_string(r);
        el("r" + n)->style().set("background-color", r % 2 ? "white" : "gray");
        el("a" + n)->style().set("color", "");
        el("a" + n)->style().set("background-color", "");
        el("b" + n)->style().set("color", "red");
        el("b" + n)->style().set("background-color", "blue");
    }
    el("r5")->setAttribute("title", "last");
    // A third property sets b5 apart from b0 to b4, whose lists of changes are otherwise the same.
    el("b5")->style().set("font-weight", "bold");
    el("box")->setScrollTop(40);
    el("rows")->style().set("color", "black");
    auto m = doc->flush();
    ASSERT_TRUE(m);
    const auto ops = readJson(*m)["ops"].arr();
    // The 32 style changes shrink to four shared and four single operations. Groups stand in the
    // order of their first element: r0, a0, b0, r1. The three single ones after them belong to b5,
    // and the last one, for rows, stays behind the scroll.
    EXPECT_EQ(kinds(ops), "attr,styles,styles,styles,styles,style,style,style,scroll,style") << *m;
    // Compares the ids in order too, so a group must list its elements in the order they were
    // changed.
    auto ids = [&](const Json& op, std::initializer_list<const char*> names) {
        std::vector<long> want, got;
        for (const char* n : names) want.push_back(el(n)->nid());
        for (const Json& id : op["ids"].arr()) got.push_back(id.num());
        return got == want;
    };
    // Writes each pair as name=value; so a property that was cleared appears as "color=;".
    auto props = [](const Json& op) {
        std::string out;
        for (const Json& p : op["props"].arr()) out += p.arr().at(0).str() + "=" + p.arr().at(1).str() + ";";
        return out;
    };
    EXPECT_TRUE(ids(ops[1], {"r0", "r2", "r4"})) << *m;
    EXPECT_EQ(props(ops[1]), "background-color=gray;");
    EXPECT_TRUE(ids(ops[2], {"a0", "a1", "a2", "a3", "a4", "a5"})) << *m;
    EXPECT_EQ(props(ops[2]), "color=;background-color=;") << "in the order they were set";
    EXPECT_TRUE(ids(ops[3], {"b0", "b1", "b2", "b3", "b4"})) << *m;
    EXPECT_EQ(props(ops[3]), "color=red;background-color=blue;");
    EXPECT_TRUE(ids(ops[4], {"r1", "r3", "r5"})) << *m;
    EXPECT_EQ(ops[5]["id"].num(), el("b5")->nid()) << "an element styled unlike the others keeps its own operations";
    EXPECT_EQ(ops[7]["prop"].str(), "font-weight");
    EXPECT_EQ(ops[9]["id"].num(), el("rows")->nid()) << "a style noted after the scroll comes after it";

    // One element alone keeps the plain operation.
    el("r1")->style().set("color", "green");
    // Two elements take the same property but different values, so there is nothing to share.
    el("r2")->style().set("color", "navy");
    EXPECT_EQ(kinds(readJson(*doc->flush())["ops"].arr()), "style,style");
}

TEST(Journal, OneCellOfALargeTableSendsOnlyThatCell) {
    auto doc = Document::create("big");
    std::string rows;
    for (int i = 0; i < 2000; ++i)
        rows += "<tr><td id=c" + std::to_string(i) + ">" + std::to_string(i) + "</td><td>name " + std::to_string(i) +
                "</td><td>.300</td></tr>";
    doc->body()->setInnerHTML("<table><tbody>" + rows + "</tbody></table>");
    doc->snapshot();
    doc->getElementById("c1234")->setInnerText("changed");
    auto m = doc->flush();
    ASSERT_TRUE(m);
    // The table's markup is over 100,000 characters, so a message below this bound cannot contain
    // it or any large part of it.
    EXPECT_LT(m->size(), 1024u);
    EXPECT_EQ(kinds(readJson(*m)["ops"].arr()), "text");
}

TEST(Journal, HeldUpdatesLeaveAsOneMessage) {
    Fixture f;
    {
        // While the lock lives, flush() returns nothing but the changes stay noted. The inner
        // block ends the lock before the flush that is meant to send them.
        UpdateLock lock(*f.doc);
        for (int i = 0; i < 1000; ++i) {
            f("c11")->setInnerText(std::to_string(i));
            EXPECT_FALSE(f.doc->flush());
        }
    }
    auto ops = f.flushOps();
    ASSERT_EQ(ops.size(), 1u);
    // A thousand texts for the same element leave one operation with the last value.
    EXPECT_EQ(ops[0]["text"].str(), "999");
    EXPECT_FALSE(f.doc->flush());
}

TEST(Journal, WhatTheBrowserReportsIsNotSentBack) {
    Fixture f;
    ClientEvent e;
    e.target = f("box")->nid();
    e.type = "click";
    e.shiftKey = true;
    // What the browser says about itself along with the click: field holds a typed text, box is
    // checked and list is scrolled to 40.
    e.controls = {{f("field")->nid(), "typed", {}, {}, {}, {}}, {f("box")->nid(), {}, true, {}, {}, {}},
                  {f("list")->nid(), {}, {}, {}, 40, 2}};
    f("list")->setMeasuredSize({100, 20, 98, 18});
    Event ev = f.doc->receiveEvent(e);
    EXPECT_EQ(ev.srcElement, f("box"));
    EXPECT_TRUE(ev.shiftKey);
    EXPECT_EQ(f("field")->value(), "typed");
    EXPECT_TRUE(f("box")->checked());
    EXPECT_EQ(f("list")->scrollTop(), 40);
    EXPECT_EQ(f("list")->offsetWidth(), 100);
    // The document has taken the new values, yet sends none back: the browser already shows them,
    // and an echo could overwrite what the user types next.
    EXPECT_FALSE(f.doc->flush());
    // Markup sent later carries what the user entered.
    f("field")->parentElement()->setAttribute("title", "x");
    f("top")->setInnerHTML("<input id=inner>");
    f("inner")->setValue("kept");
    auto ops = f.flushOps();
    // The attribute was set first but follows the html operation. The value of inner gets no
    // operation of its own, because inner arrives with the new markup, which already contains it.
    ASSERT_EQ(kinds(ops), "html,attr");
    EXPECT_NE(ops[0]["html"].str().find("value=\"kept\""), std::string::npos);
}

TEST(Journal, ADocumentWithoutABrowserKeepsNoJournal) {
    auto doc = Document::parse(kPage, "scratch");
    doc->getElementById("top")->setInnerText("x");
    doc->getElementById("field")->focus();
    // No snapshot has been taken, so there is no browser to keep in step and neither the text nor
    // the focus is noted.
    EXPECT_FALSE(doc->journaling());
    EXPECT_FALSE(doc->flush());
}

TEST(Journal, MeasureRequestsNameElementsWithoutASize) {
    Fixture f;
    // Without a measured or styled width the answer is 0, and the element is put on the list of
    // those to measure.
    EXPECT_EQ(f("top")->offsetWidth(), 0);
    f("top")->style().set("width", "50px");
    EXPECT_EQ(f("top")->offsetWidth(), 50);
    // top was asked for twice but is listed once. Taking the list empties it, as the next line
    // shows.
    EXPECT_EQ(f.doc->takeMeasureRequests(), std::vector<int>{f("top")->nid()});
    EXPECT_TRUE(f.doc->takeMeasureRequests().empty());
}

TEST(Journal, SnapshotCarriesNodeIdsAndBrowserStyles) {
    Fixture f;
    f("top")->style().set("filter", "alpha(opacity=50)");
    f("top")->runtimeStyle().set("color", "red");
    Snapshot s = f.doc->snapshot();
    EXPECT_EQ(s.docId, "d1");
    EXPECT_NE(s.body.find("<BODY data-nid=\"" + std::to_string(f.doc->body()->nid()) + "\""), std::string::npos);
    // The filter is turned into what a browser knows, 50 of 100 giving 0.5, and the runtime style
    // follows the element's own style in the same attribute.
    EXPECT_NE(s.body.find("style=\"opacity:0.5;color:red\""), std::string::npos) << s.body;
    EXPECT_FALSE(f.doc->flush()) << "a snapshot starts the journal afresh";
    EXPECT_EQ(f("top")->attribute("style"), "FILTER: alpha(opacity=50)") << "the page reads its own style";
}

TEST(Journal, RuntimeStyleSendsTheValueInForce) {
    Fixture f;
    f("top")->style().set("color", "green");
    // Sends the green on its own, so that the next message holds the runtime change alone.
    f.doc->flush();
    f("top")->runtimeStyle().set("color", "red");
    auto ops = f.flushOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]["value"].str(), "red");
    f("top")->runtimeStyle().set("color", "");
    ops = f.flushOps();
    ASSERT_EQ(ops.size(), 1u);
    // Clearing the runtime style uncovers the element's own green. An empty value would instead
    // leave the browser without a colour.
    EXPECT_EQ(ops[0]["value"].str(), "green");
}

TEST(Journal, WhatTheBrowserShowedItselfIsKeptButNotSentAndTheOldHandCursorIsAPointer) {
    Fixture f;
    {
        // Within this block changes reach the document but not the journal. The cursor is set
        // after it ends and is therefore sent.
        ShownByClient shown(*f.doc);
        f("top")->runtimeStyle().set("color", "red");
        f("top")->focus();
    }
    EXPECT_FALSE(f.doc->flush());
    EXPECT_EQ(f("top")->currentStyle("color"), "red");
    f("top")->runtimeStyle().set("cursor", "hand");
    auto ops = f.flushOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]["value"].str(), "pointer");
    const Snapshot s = f.doc->snapshot();
    // The snapshot describes the whole state, so it includes the red that was kept out of the
    // messages.
    EXPECT_NE(s.body.find("color:red;cursor:pointer"), std::string::npos) << s.body;
}

TEST(Journal, JsonStringsAreEscaped) {
    struct Case {
        std::string in, out;
    };
    // Inputs with a zero byte need an explicit length, or the literal would end there. A slash is
    // escaped only after a less-than sign, so "s/" stays as it is. Each byte that is not valid
    // UTF-8 becomes one U+FFFD: FF and the C3 without its second byte give two and the bracket
    // survives, while ED A0 80, an encoded surrogate, gives three.
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"q\"b\\s/", "\"q\\\"b\\\\s/\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {std::string("\x01\x1f\x7f", 3), "\"\\u0001\\u001f\\u007f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"a\u2028b\u2029c", "\"a\\u2028b\\u2029c\""},
        {"</script><!--", "\"<\\/script><!--\""},
        {"caf\u00e9 \U0001F600", "\"caf\u00e9 \U0001F600\""},
        {"bad\xff\xc3(", "\"bad\\ufffd\\ufffd(\""},
        {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(jsonString(c.in), c.out);
        // Invalid bytes come back as U+FFFD and not as they went in, so the two inputs that have
        // them are left out of the round trip.
        if (c.in.find('\xff') == std::string::npos && c.in.find('\xed') == std::string::npos) {
            EXPECT_EQ(readJson(jsonString(c.in)).str(), c.in);
        }
    }
    // Through a whole message.
    Fixture f;
    f("bold")->setInnerText("</script>\u2028\"");
    auto ops = f.flushOps();
    EXPECT_EQ(ops[0]["text"].str(), "</script>\u2028\"");
}

// Text or markup straight inside these makes a tree no parser makes (a
// reload would move it out of the table, as a browser moves it), so the
// random changes put none there; rows come through insertRow.
bool tableFrame(const Node& e) { return e.is("table") || e.is("tbody") || e.is("tr"); }

// Random changes, flushed now and then: after each patch the browser's copy
// must show what a reload would show.
TEST(Journal, ChildrenInANewOrderAreMovedNotSentAgain) {
    // Rows long enough that sending them again would cost more than moving them.
    const std::string text(300, 'x');
    auto doc = Document::parse("<html><body><table><tbody id=t><tr id=a><td id=ca>" + text + "</td></tr><tr id=b><td>" +
                                   text + "</td></tr><tr id=c><td>" + text +
                                   "</td></tr></tbody></table><p id=p>x <b id=x>b</b></p></body></html>",
                               "d1");
    ClientCopy client(doc->snapshot());
    auto el = [&](const char* id) { return doc->getElementById(id); };
    // Flushes, patches the copy, compares it and returns the kinds, with the ids of the children
    // after each "order". Because every flush goes through here, the copy never misses a message.
    auto ops = [&] {
        auto m = doc->flush();
        if (!m) return std::string();
        client.apply(*m);
        EXPECT_EQ(client.canonical(), expectedView(*doc));
        std::string out;
        // Kept in a named object because the loop runs over a reference into it; a temporary would
        // be gone before the first step.
        const Json message = readJson(*m);
        for (auto& op : message["ops"].arr()) {
            out += (out.empty() ? "" : ",") + op["op"].str();
            if (op["op"].str() == "order")
                for (auto& kid : op["kids"].arr()) out += " " + std::to_string(kid.num());
        }
        return out;
    };
    const auto a = el("a"), b = el("b"), c = el("c");
    el("t")->orderChildren({c, a, b});
    // ca lies in the moved row a. As the row is not sent again, the new colour needs its own
    // operation.
    el("ca")->style().set("color", "red");
    EXPECT_EQ(ops(), "order " + std::to_string(c->nid()) + " " + std::to_string(a->nid()) + " " +
                         std::to_string(b->nid()) + ",style");
    EXPECT_EQ(el("t")->firstChild(), c);
    // A move together with a removal, or among texts the browser cannot name: sent whole.
    el("t")->insertBefore(b, c);
    a->remove();
    EXPECT_EQ(ops(), "html");
    auto p = el("p")->childNodes();
    // Swaps the text with the element. An order lists children by id and a text has none, so the
    // content is sent instead.
    el("p")->orderChildren({p[1], p[0]});
    EXPECT_EQ(ops(), "html");
    EXPECT_THROW(el("t")->orderChildren({b}), Error) << "not all the children";
    // The number is right, since b and c are left, but b stands twice and c not at all.
    EXPECT_THROW(el("t")->orderChildren({b, b}), Error);
}

TEST(Journal, PatchesKeepTheBrowserCopyInStepWithTheDocument) {
    // Chosen to be awkward: a second element with the id s1, a row outside a table, a lone blank,
    // an input and no-break spaces.
    const char* fragments[] = {"<b>x</b>", "text", "<span id=s1>dup</span> and <i>i</i>", "<tr><td>9</td></tr>",
                               "<div><em>p</em>q</div>", " ", "<input value=z>", "&nbsp;<u>u</u>&nbsp;"};
    const char* positions[] = {"beforeBegin", "afterBegin", "beforeEnd", "afterEnd"};
    for (unsigned seed = 1; seed <= 500; ++seed) {
        // The seed in a failure message is enough to repeat the run with the same library. One
        // generator feeds all choices, so adding or removing a single draw changes everything that
        // follows for every seed.
        std::mt19937 rng(seed);
        auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        Fixture f;
        ClientCopy client(f.snap);
        for (int round = 0; round < 20; ++round) {
            int changes = 1 + static_cast<int>(pick(20));
            for (int k = 0; k < changes; ++k) {
                // Collected again for each change, because the one before may have removed or
                // replaced elements.
                auto all = f.doc->body()->getElementsByTagName("*");
                if (all.empty()) break;
                NodePtr e = all.item(pick(all.length()));
                NodePtr other = all.item(pick(all.length()));
                const char* frag = fragments[pick(std::size(fragments))];
                try {
                // Must equal the number of cases below, which run from 0 to 14; a new case is not
                // reached until this is raised.
                switch (pick(15)) {
                    case 0: e->setAttribute("title", std::to_string(rng() % 5)); break;
                    case 1: e->removeAttribute("title"); break;
                    case 2: e->style().set("color", rng() % 2 ? "red" : ""); break;
                    case 3: e->runtimeStyle().set("color", rng() % 2 ? "blue" : ""); break;
                    case 4:
                        if (!tableFrame(*e)) e->setInnerText(std::to_string(rng() % 100));
                        break;
                    case 5:
                        if (!tableFrame(*e)) e->setInnerHTML(frag);
                        break;
                    case 6: {
                        const char* where = positions[pick(4)];
                        // Tells whether the markup lands inside e. The letter after "after" or
                        // "before" decides: afterBegin has B at index 5 and beforeEnd has E at
                        // index 6. For the other two positions the parent receives it, and that is
                        // the element to test for being a table frame.
                        bool inside = where[0] == 'a' ? where[5] == 'B' : where[6] == 'E';
                        auto context = inside ? e : e->parentElement();
                        if (context && context != f.doc->documentElement() && !tableFrame(*context))
                            e->insertAdjacentHTML(where, frag);
                        break;
                    }
                    case 7:
                        // An element cannot be moved into its own content, and rows, cells and
                        // table bodies stay where they are so that the tree remains one a parser
                        // could make.
                        if (!other->contains(e.get()) && !e->contains(other.get()) && !e->is("tr") && !e->is("td") &&
                            !e->is("tbody") && !other->is("table") && !other->is("tbody") && !other->is("tr"))
                            other->appendChild(e);
                        break;
                    case 8: e->remove(); break;
                    case 9:
                        if (e->parentElement() && !tableFrame(*e->parentElement())) e->setOuterHTML(frag);
                        break;
                    case 10:
                        // grid may be gone by now, so it is looked up each time. The index runs
                        // from 0 to the number of rows, the last meaning an append.
                        if (auto t = f.doc->getElementById("grid"))
                            t->insertRow(static_cast<int>(pick(t->rows().length() + 1)))->insertCell()->setInnerText("n");
                        break;
                    case 11:
                        if (e->is("input")) e->setValue(std::to_string(rng() % 9));
                        else if (!tableFrame(*e))
                            e->appendChild(f.doc->createTextNode("t"));
                        break;
                    case 12:
                        // Moved within its parent: a new order.
                        if (auto p = e->parentElement(); p && e->previousSibling() && !tableFrame(*p))
                            p->insertBefore(e, p->firstChild());
                        break;
                    case 13:
                        // The table must have a row, as pick(0) would divide by zero.
                        if (auto t = f.doc->getElementById("grid"); t && !t->rows().empty())
                            t->deleteRow(static_cast<int>(pick(t->rows().length())));
                        break;
                    case 14: {
                        auto kids = e->childNodes();
                        std::shuffle(kids.begin(), kids.end(), rng);
                        // The shuffled list still holds each child once, which orderChildren()
                        // demands. Nothing new enters the element, so table frames need not be
                        // spared here.
                        e->orderChildren(kids);
                        break;
                    }
                }
                } catch (const Error&) {
                    // Content refused, as the browser refuses it (an INPUT holds none).
                }
            }
            // Changes made before a refusal are still in the document, so the message has to
            // account for them too.
            auto m = f.doc->flush();
            if (m) {
                try {
                    client.apply(*m);
                } catch (const std::exception& ex) {
                    // A patch that cannot be applied, for example because it names an element the
                    // copy does not have, is reported with its seed, round and text.
                    FAIL() << "seed " << seed << " round " << round << ": " << ex.what() << "\n" << *m;
                }
            }
            // Compared even without a message, which catches a change the journal overlooked.
            // ASSERT ends the test at the first difference, since later rounds would only build on
            // a copy that is already wrong.
            ASSERT_EQ(client.canonical(), expectedView(*f.doc)) << "seed " << seed << " round " << round << "\n"
                                                               << (m ? *m : "no message");
        }
    }
}

}  // namespace
}  // namespace corvane::dom
