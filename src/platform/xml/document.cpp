/*
 * Loads, queries, edits and saves XML trees held by pugixml. A load puts a fresh DocumentData in
 * place and fills it only if size, syntax, nesting depth and root checks pass; on refusal the
 * document is left empty. Nodes hold raw pugixml handles together with the shared tree, so one
 * taken before a reload still refers to the old tree. XPath calls go through a cache of compiled
 * queries, and single selections from the document also through a cache of results. Node edits
 * move the tree's generation counter, which makes those cached results stale.
 */
#include "platform/xml/document.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <unordered_map>

#include "platform/base/codepage.h"
#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"

namespace corvane::xml {

namespace {

// A pointer as glibc's %p writes it: "(nil)", or 0x and lower-case hex digits.
void appendPointer(std::string& out, const void* p) {
    if (!p) {
        out += "(nil)";
        return;
    }
    auto v = reinterpret_cast<std::uintptr_t>(p);
    // One hex digit per four bits, so two per byte are enough for the largest address. The loop
    // yields the lowest digit first: 0x1a2 is stored as 2, a, 1 and then copied out backwards.
    char digits[2 * sizeof v];
    std::size_t n = 0;
    for (; v != 0; v >>= 4) digits[n++] = "0123456789abcdef"[v & 0xF];
    out += "0x";
    while (n > 0) out += digits[--n];
}
std::uint64_t nextSerial() {
    // A process counter: serials differ across every document the process made.
    static std::atomic<std::uint64_t> serial{0};
    // The increment is atomic, so trees created on different threads still get different numbers.
    // The first tree gets 1.
    return ++serial;
}
}  // namespace

struct DocumentData {
    pugi::xml_document doc;
    // Unique per tree of the run: names its nodes together with their address.
    const std::uint64_t serial = nextSerial();
    // Compiled expressions by text: the settings are read through a few
    // dozen XPaths over and over.
    std::unordered_map<std::string, std::unique_ptr<pugi::xpath_query>> queries;
    // Moves with every change of the tree through a node.
    std::uint64_t generation = 0;
    // What each expression selected from the document, as of a generation:
    // a settings read selects the same node until the tree changes.
    struct Selected {
        std::uint64_t generation = 0;
        pugi::xpath_node node;
    };
    // Keyed by expression text alone, which is enough because the context is the document node for
    // each entry. It is filled during const reads and without a lock, so threads sharing one tree
    // must take turns even for reading.
    std::unordered_map<std::string, Selected> fromRoot;

    // Compiles an expression on first use and hands back the stored query afterwards. The
    // reference stays good as long as the tree, since entries are not removed. A failed compile
    // throws before the emplace, so broken expressions are not cached.
    const pugi::xpath_query& query(const std::string& xpath) {
        auto it = queries.find(xpath);
        if (it != queries.end()) return *it->second;
        std::unique_ptr<pugi::xpath_query> q;
        try {
            q = std::make_unique<pugi::xpath_query>(xpath.c_str());
        } catch (const pugi::xpath_exception& e) {
            throw Error(err::kInvalidProcedureCall, "Invalid XPath \"" + xpath + "\": " + e.what());
        }
        // pugixml reports a bad expression by exception, or through result() when built without
        // exceptions; both end in the same kind of Error.
        if (!q->result()) {
            throw Error(err::kInvalidProcedureCall,
                        "Invalid XPath \"" + xpath + "\": " + q->result().description());
        }
        return *queries.emplace(xpath, std::move(q)).first->second;
    }

    static Node wrap(const std::shared_ptr<DocumentData>& d, const pugi::xpath_node& x) {
        // For an attribute match pugixml's node() is empty and parent() gives the owning element,
        // so the Node receives both handles. An element or text match has a null attribute handle,
        // and this is how the Node methods tell the two apart.
        if (x.attribute()) return Node(d, x.parent().internal_object(), x.attribute().internal_object());
        if (x.node()) return Node(d, x.node().internal_object(), nullptr);
        return {};
    }
    static Node wrap(const std::shared_ptr<DocumentData>& d, pugi::xml_node n) {
        return n ? Node(d, n.internal_object(), nullptr) : Node();
    }

    // Yields the first match in document order, or an empty result if nothing matches. An
    // expression such as count(//a) compiles but gives a number, so it passes query() and throws
    // here instead.
    static pugi::xpath_node evaluateOne(const std::shared_ptr<DocumentData>& d, const std::string& xpath,
                                        pugi::xml_node from) {
        try {
            return d->query(xpath).evaluate_node(from);
        } catch (const pugi::xpath_exception& e) {
            throw Error(err::kInvalidProcedureCall, "XPath \"" + xpath + "\" does not select nodes: " + e.what());
        }
    }
    static Node selectOne(const std::shared_ptr<DocumentData>& d, const std::string& xpath, pugi::xml_node from) {
        return wrap(d, evaluateOne(d, xpath, from));
    }
    static std::vector<Node> selectAll(const std::shared_ptr<DocumentData>& d, const std::string& xpath,
                                       pugi::xml_node from) {
        std::vector<Node> out;
        try {
            // The matches keep the order of pugixml's node set, which is not sorted here.
            for (const auto& x : d->query(xpath).evaluate_node_set(from)) out.push_back(wrap(d, x));
        } catch (const pugi::xpath_exception& e) {
            throw Error(err::kInvalidProcedureCall, "XPath \"" + xpath + "\" does not select nodes: " + e.what());
        }
        return out;
    }
};

namespace {

// Comments and the declaration are not part of parse_default; keeping them lets a save write them
// back, and loadString needs the declaration node to correct its encoding. Processing instructions
// and a DOCTYPE are not asked for, so they do not survive a load and save.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_comments | pugi::parse_declaration;
// The encoding a document's declaration names, in lower case; empty without one.
std::string declaredEncoding(std::string_view text) {
    if (text.substr(0, 5) != "<?xml") return {};
    const std::string_view declaration = text.substr(0, text.find("?>"));
    const auto at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    const auto open = declaration.find_first_of("\"'", at);
    if (open == std::string_view::npos) return {};
    // The closing quote must be the same character as the opening one. For encoding="Windows-1252"
    // the name between them is returned as windows-1252.
    const auto close = declaration.find(declaration[open], open + 1);
    if (close == std::string_view::npos) return {};
    std::string name(declaration.substr(open + 1, close - open - 1));
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name;
}

// The longest source line a parse error shows.
constexpr size_t kShownLine = 160;

pugi::xml_node asNode(pugi::xml_node_struct* n) { return pugi::xml_node(n); }
pugi::xml_attribute asAttr(pugi::xml_attribute_struct* a) { return pugi::xml_attribute(a); }

// Joins text and CDATA of all descendants in document order, passing over comments. It recurses
// once per element level; the depth check in loadString bounds that for a loaded tree.
void appendText(pugi::xml_node n, std::string& out) {
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out += c.value();
        } else if (c.type() == pugi::node_element) {
            appendText(c, out);
        }
    }
}

// Turns pugixml's byte offset into line, column and an excerpt. The text must be the very buffer
// that was parsed, after any code page conversion, or the offset points elsewhere.
LoadResult describe(const pugi::xml_parse_result& r, std::string_view text) {
    LoadResult out;
    if (r) {
        out.ok = true;
        return out;
    }
    out.reason = r.description();
    // Text without a single tag has no meaningful error position, so only the reason is given.
    if (r.status == pugi::status_no_document_element && text.find('<') == std::string_view::npos) return out;
    size_t offset = r.offset < 0 ? 0 : static_cast<size_t>(r.offset);
    if (offset > text.size()) offset = text.size();
    size_t lineStart = 0;
    out.line = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++out.line;
            lineStart = i + 1;
        }
    }
    out.column = static_cast<int>(offset - lineStart) + 1;
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = text.size();
    if (lineEnd > lineStart && text[lineEnd - 1] == '\r') --lineEnd;
    // A long line is shown around the error only.
    if (lineEnd - lineStart > kShownLine) {
        // For a line from 100 to 1000 with the error at 500, the excerpt runs from 420 to 580. An
        // error within the first 80 bytes leaves the start at the line's beginning.
        lineStart = offset > lineStart + kShownLine / 2 ? offset - kShownLine / 2 : lineStart;
        lineEnd = std::min(lineEnd, lineStart + kShownLine);
    }
    CORVANE_ASSERT(lineStart <= offset && lineStart <= lineEnd && lineEnd <= text.size(),
                   "the line shown from " + std::to_string(lineStart) + " to " + std::to_string(lineEnd) + " around " +
                       std::to_string(offset) + " of " + std::to_string(text.size()));
    out.sourceLine = std::string(text.substr(lineStart, lineEnd - lineStart));
    return out;
}

LoadResult refused(std::string reason) {
    LoadResult out;
    out.reason = std::move(reason);
    return out;
}

// The deepest nesting of elements, counted without recursion (the tree
// may be as deep as the text is long).
size_t depthOf(const pugi::xml_node& root) {
    size_t depth = 0, deepest = 0;
    pugi::xml_node n = root.first_child();
    while (n) {
        // The depth variable is 0 for children of the root, hence the added one: <a><b/></a> gives
        // 2. Text and comments are walked too but do not raise the result.
        if (n.type() == pugi::node_element) deepest = std::max(deepest, depth + 1);
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        // Climbs until an ancestor has a next sibling. Reaching the root ends the walk before
        // depth is lowered, so the assertion holds for top-level nodes.
        while (n && !n.next_sibling()) {
            n = n.parent();
            if (n == root) return deepest;
            CORVANE_ASSERT(depth > 0, "the walk climbed above the root it started under");
            --depth;
        }
        if (n) n = n.next_sibling();
    }
    return deepest;
}

std::string tooLarge() {
    return "The file is larger than " + std::to_string(kMaxBytes >> 20) + " MB; it is no settings file.";
}

}  // namespace

// ---- Node ----

bool Node::isElement() const { return attr_ == nullptr && node_ != nullptr && asNode(node_).type() == pugi::node_element; }

std::string Node::name() const {
    if (attr_) return asAttr(attr_).name();
    return node_ ? asNode(node_).name() : std::string();
}

// An attribute's value is returned as it stands, while text nodes and elements are trimmed. Only
// the ends of the joined text are trimmed: <a> x<b>y</b></a> gives "xy". A comment node gives an
// empty string.
std::string Node::text() const {
    if (attr_) return asAttr(attr_).value();
    if (!node_) return {};
    pugi::xml_node n = asNode(node_);
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return corvane::trimWhitespace(n.value());
    std::string out;
    appendText(n, out);
    return corvane::trimWhitespace(out);
}

void Node::setText(std::string_view value) {
    // Must accompany each edit: otherwise Document::selectSingleNode could return a cached handle
    // to a node removed below.
    if (doc_) ++doc_->generation;
    // pugixml takes zero-terminated strings, which a string_view need not be. A zero byte inside
    // the value ends it there.
    std::string v(value);
    if (attr_) {
        asAttr(attr_).set_value(v.c_str());
        return;
    }
    if (!node_) return;
    pugi::xml_node n = asNode(node_);
    if (n.type() != pugi::node_element) {
        n.set_value(v.c_str());
        return;
    }
    while (n.first_child()) n.remove_child(n.first_child());
    // Replaces all former content, child elements included, so Nodes that refer to those children
    // must not be used afterwards. An empty value leaves the element without any child.
    if (!v.empty()) n.append_child(pugi::node_pcdata).set_value(v.c_str());
}

bool Node::hasAttribute(std::string_view name) const {
    if (!isElement()) return false;
    return static_cast<bool>(asNode(node_).attribute(std::string(name).c_str()));
}

// Tells a missing attribute, nullopt, from one that is present but empty.
std::optional<std::string> Node::attribute(std::string_view name) const {
    if (!isElement()) return std::nullopt;
    pugi::xml_attribute a = asNode(node_).attribute(std::string(name).c_str());
    if (!a) return std::nullopt;
    return std::string(a.value());
}

void Node::setAttribute(std::string_view name, std::string_view value) {
    if (!isElement()) throw Error(err::kInvalidProcedureCall, "Attributes can only be set on an element");
    if (doc_) ++doc_->generation;
    std::string n(name), v(value);
    pugi::xml_node e = asNode(node_);
    pugi::xml_attribute a = e.attribute(n.c_str());
    // An existing attribute is overwritten in its place; only a new name is appended, so no
    // duplicate arises.
    if (!a) a = e.append_attribute(n.c_str());
    a.set_value(v.c_str());
}

std::vector<Node> Node::children() const {
    std::vector<Node> out;
    if (!isElement()) return out;
    for (pugi::xml_node c = asNode(node_).first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) out.push_back(DocumentData::wrap(doc_, c));
    }
    return out;
}

Node Node::appendChild(std::string_view name) {
    if (!isElement()) throw Error(err::kInvalidProcedureCall, "Children can only be added to an element");
    if (doc_) ++doc_->generation;
    return DocumentData::wrap(doc_, asNode(node_).append_child(std::string(name).c_str()));
}

// Evaluated with this node as context. The result is not cached, because the same expression
// selects different nodes from different contexts; the compiled query is still shared. Null and
// attribute nodes select nothing.
Node Node::selectSingleNode(const std::string& xpath) const {
    if (!node_ || attr_) return {};
    return DocumentData::selectOne(doc_, xpath, asNode(node_));
}

std::vector<Node> Node::selectNodes(const std::string& xpath) const {
    if (!node_ || attr_) return {};
    return DocumentData::selectAll(doc_, xpath, asNode(node_));
}

std::string Node::outerXml() const {
    if (attr_) return std::string(asAttr(attr_).name()) + "=\"" + asAttr(attr_).value() + "\"";
    if (!node_) return {};
    std::ostringstream os;
    asNode(node_).print(os, "", pugi::format_raw);
    return os.str();
}

std::string Node::identity() const {
    if (!node_ && !attr_) return {};
    // Spelled as printf's "%llu:%p:%p" but built by hand: every cached
    // settings read asks for it.
    CORVANE_ASSERT(doc_ != nullptr, "a node without its document");
    // An element of tree 7 reads like "7:0x1a2:(nil)"; an attribute fills the third part. The
    // serial is needed because an address may be reused once another tree is freed.
    std::string out = std::to_string(static_cast<unsigned long long>(doc_->serial));
    out += ':';
    appendPointer(out, node_);
    out += ':';
    appendPointer(out, attr_);
    return out;
}

// ---- Document ----

Document::Document() : data_(std::make_shared<DocumentData>()) {}
Document::~Document() = default;

LoadResult Document::loadString(std::string_view text) {
    auto fresh = std::make_shared<DocumentData>();
    // Replaced before any check, so every refusal below leaves an empty document and not the
    // previous content. The new tree also brings empty caches and a new serial.
    data_ = fresh;
    if (text.size() > kMaxBytes) return refused(tooLarge());
    // The Windows code page a document made there may declare, which the
    // parser knows not: read as the characters it means.
    const std::string encoding = declaredEncoding(text);
    std::string converted;
    if (encoding == "windows-1252" || encoding == "cp1252") {
        converted = corvane::cp1252ToUtf8(corvane::Bytes(text.begin(), text.end()));
        text = converted;
    }
    // load_buffer copies its input, so the tree does not depend on the converted string, which
    // dies with this call. After a conversion the encoding is given outright, since the
    // declaration still names the code page.
    auto r = fresh->doc.load_buffer(text.data(), text.size(), kParseOptions,
                                    converted.empty() ? pugi::encoding_auto : pugi::encoding_utf8);
    if (!r) {
        fresh->doc.reset();  // a failed load leaves no partial tree
        return describe(r, text);
    }
    if (depthOf(fresh->doc) > kMaxDepth) {
        fresh->doc.reset();
        return refused("The document nests elements deeper than " + std::to_string(kMaxDepth) +
                       " levels; it is no settings file.");
    }
    // One root element and nothing but blanks after the markup, as XML has
    // it: a second document or text appended to the first is damage.
    int roots = 0;
    // pugixml itself accepts several top-level elements and skips text between them, so both cases
    // have to be caught here. In "<a/>junk" the last '>' is followed by a non-blank and the load
    // is refused.
    for (pugi::xml_node n = fresh->doc.first_child(); n; n = n.next_sibling()) roots += n.type() == pugi::node_element;
    const auto last = text.find_last_of('>');
    const bool trailing = last != std::string_view::npos && text.find_first_not_of(" \t\r\n", last + 1) != std::string_view::npos;
    if (roots > 1 || trailing) {
        fresh->doc.reset();
        return refused(roots > 1 ? "The document has more than one root element."
                                 : "The document has text after its root element.");
    }
    // Held, and written back, as UTF-8: the declaration says so.
    if (!encoding.empty() && encoding != "utf-8") {
        for (pugi::xml_node n = fresh->doc.first_child(); n; n = n.next_sibling()) {
            if (n.type() == pugi::node_declaration) n.attribute("encoding").set_value("UTF-8");
        }
    }
    return describe(r, text);
}

LoadResult Document::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        data_ = std::make_shared<DocumentData>();
        LoadResult out;
        out.reason = "The system cannot find the file specified: " + path;
        return out;
    }
    std::error_code ec;
    // If the size cannot be determined, ec is set and the bounded read below decides.
    if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kMaxBytes) {
        data_ = std::make_shared<DocumentData>();
        return refused(tooLarge());
    }
    // A device or a pipe has no size and may never end: read no further
    // than a document may reach.
    std::string text;
    for (char buf[65536]; in && text.size() <= kMaxBytes;) {
        in.read(buf, sizeof buf);
        // The last read usually fails at the end of the file yet still delivers bytes, so gcount
        // is appended before the loop tests the stream. Text may exceed the limit by up to one
        // buffer; loadString then refuses it.
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    return loadString(text);
}

std::string Document::toString() const {
    std::ostringstream os;
    // Indented by two spaces. pugixml adds a declaration of its own if the tree has none.
    data_->doc.save(os, "  ", pugi::format_default, pugi::encoding_utf8);
    return os.str();
}

bool Document::saveFile(const std::string& path) const {
    namespace fs = std::filesystem;
    // A file a load would refuse is not written: the one there stays.
    const std::string text = toString();
    // Edits can take a tree past limits it met when loaded: appendChild deepens it, and
    // indentation adds bytes.
    if (text.size() > kMaxBytes || depthOf(data_->doc) > kMaxDepth) return false;
    // Written beside the target and then renamed over it, so a failed write leaves the existing
    // file untouched. Being in the same directory keeps the rename within one file system.
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // Buffered data may fail only when flushed, so the stream is tested after this. The
        // enclosing block closes the file before the rename.
        out.flush();
        if (!out) {
            std::error_code ec;
            fs::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool Document::hasRoot() const { return static_cast<bool>(data_->doc.document_element()); }

// Both numbers are needed to detect a change: the generation moves with edits but starts again at
// 0 on a reload, where the serial differs.
std::pair<std::uint64_t, std::uint64_t> Document::revision() const { return {data_->serial, data_->generation}; }

Node Document::documentElement() const {
    return DocumentData::wrap(data_, data_->doc.document_element());
}

Node Document::selectSingleNode(const std::string& xpath) const {
    auto& d = *data_;
    // An entry counts only if recorded at the current generation; older ones are overwritten
    // below. An expression that matched nothing is remembered as well, while one that throws is
    // not.
    if (auto it = d.fromRoot.find(xpath); it != d.fromRoot.end() && it->second.generation == d.generation) {
        return DocumentData::wrap(data_, it->second.node);
    }
    const pugi::xpath_node found = DocumentData::evaluateOne(data_, xpath, d.doc);
    d.fromRoot[xpath] = {d.generation, found};
    return DocumentData::wrap(data_, found);
}

std::vector<Node> Document::selectNodes(const std::string& xpath) const {
    return DocumentData::selectAll(data_, xpath, data_->doc);
}

// Not trimmed, unlike Node::text.
std::string Document::textContent() const {
    std::string out;
    appendText(data_->doc, out);
    return out;
}

}  // namespace corvane::xml
