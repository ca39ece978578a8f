// Markup of nodes, as the HTML5 serialization writes it, with tag names in
// upper case and style text as the pages' browser writes it.
#include <algorithm>
#include <array>

#include "platform/base/text.h"
#include "platform/dom/internal.h"

namespace corvane::dom {

namespace {

template <std::size_t N>
bool inList(const std::array<std::string_view, N>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

constexpr std::string_view kNbsp = "\xC2\xA0";

void escapeText(std::string& out, std::string_view s, bool attribute) {
    std::size_t run = 0;
    auto flush = [&](std::size_t i) {
        out.append(s.substr(run, i - run));
    };
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char* rep = nullptr;
        std::size_t len = 1;
        switch (s[i]) {
            case '&': rep = "&amp;"; break;
            case '<': rep = attribute ? nullptr : "&lt;"; break;
            case '>': rep = attribute ? nullptr : "&gt;"; break;
            case '"': rep = attribute ? "&quot;" : nullptr; break;
            case '\xC2':
                if (s.substr(i, 2) == kNbsp) {
                    rep = "&nbsp;";
                    len = 2;
                }
                break;
            default: break;
        }
        if (!rep) continue;
        flush(i);
        out += rep;
        run = i + len;
        i += len - 1;
    }
    flush(s.size());
}

void appendTagName(std::string& out, const Node& n) {
    if (n.ns() == Namespace::Html) {
        for (char c : n.localName()) out += upperAsciiChar(c);
    } else {
        out += n.localName();
    }
}

void appendAttr(std::string& out, std::string_view name, std::string_view value) {
    out += ' ';
    out += name;
    if (value.empty()) return;
    out += "=\"";
    escapeText(out, value, true);
    out += '"';
}

bool isCheckable(const Node& n) {
    if (!n.is("input")) return false;
    std::string t = lowerAscii(n.attribute("type"));
    return t == "checkbox" || t == "radio";
}

// Writes the start tag without its closing bracket.
void startTag(const Node& n, std::string& out, const SerializeOptions& o) {
    out += '<';
    appendTagName(out, n);
    if (o.withNids) {
        out += " data-nid=\"";
        out += std::to_string(n.nid());
        out += '"';
    }
    const auto* st = TreeAccess::stateIfAny(n);
    // A control's current state is written in place of its default, so that
    // markup read back or sent keeps what the user entered.
    bool liveValue = st && st->value && n.is("input");
    bool liveChecked = st && st->checked && isCheckable(n);
    bool liveSelected = st && st->selected && n.is("option");
    for (const Attribute& a : n.attributes()) {
        if (o.withNids && equalsNoCase(a.name, "data-nid")) continue;
        if (liveValue && equalsNoCase(a.name, "value")) continue;
        if (liveChecked && equalsNoCase(a.name, "checked")) continue;
        if (liveSelected && equalsNoCase(a.name, "selected")) continue;
        appendAttr(out, a.name, a.value);
    }
    if (liveValue) appendAttr(out, "value", *st->value);
    if (liveChecked && *st->checked) appendAttr(out, "checked", {});
    if (liveSelected && *st->selected) appendAttr(out, "selected", {});
    if (st) {
        std::string css = o.withNids ? clientStyleText(n) : st->style.cssText();
        if (!css.empty()) appendAttr(out, "style", css);
    }
}

}  // namespace

bool isVoidElement(std::string_view n) {
    static constexpr std::array<std::string_view, 18> k{"area", "base", "basefont", "bgsound", "br",    "col",
                                                       "embed", "frame", "hr",     "img",   "input", "keygen",
                                                       "link",  "meta",  "param",  "source", "track", "wbr"};
    return inList(k, n);
}

bool isRawTextElement(std::string_view n) {
    static constexpr std::array<std::string_view, 8> k{"style",   "script",   "xmp",       "iframe",
                                                      "noembed", "noframes", "plaintext", "noscript"};
    return inList(k, n);
}

bool isBlockElement(std::string_view n) {
    static constexpr std::array<std::string_view, 35> k{
        "address", "article", "aside",  "blockquote", "body",     "caption", "center", "dd",    "details",
        "dir",     "div",     "dl",     "dt",         "fieldset", "figure",  "footer", "form",  "h1",
        "h2",      "h3",      "h4",     "h5",         "h6",       "header",  "hr",     "html",  "li",
        "listing", "main",    "menu",   "nav",        "ol",       "p",       "pre",    "section"};
    return inList(k, n) || n == "table" || n == "tbody" || n == "thead" || n == "tfoot" || n == "tr" ||
           n == "ul" || n == "xmp" || n == "plaintext";
}

// The pages' old cursor name "hand" is today's "pointer".
static std::string browserValue(std::string_view cssName, const std::string& value) {
    if (cssName == "cursor" && corvane::lowerAscii(value) == "hand") return "pointer";
    return value;
}

std::string clientStyleText(const Node& n) {
    const auto* st = TreeAccess::stateIfAny(n);
    if (!st || (st->style.empty() && st->runtime.empty())) return {};
    std::vector<std::pair<std::string, std::string>> props = st->style.properties();
    for (auto& [k, v] : st->runtime.properties()) {
        auto it = std::find_if(props.begin(), props.end(), [&](auto& p) { return p.first == k; });
        if (it != props.end()) it->second = v;
        else props.emplace_back(k, v);
    }
    std::string out;
    auto add = [&](std::string_view k, std::string_view v) {
        if (v.empty()) return;
        if (!out.empty()) out += ';';
        out += k;
        out += ':';
        out += v;
    };
    for (auto& [k, v] : props) {
        if (k == "filter") {
            FilterCss css = filterCss(v);
            add("opacity", css.opacity);
            add("filter", css.filter);
        } else {
            add(k, browserValue(k, v));
        }
    }
    return out;
}

namespace {

// The runtime value, else the inline one; no defaults.
std::string layered(const Node& n, const std::string& cssName) {
    const auto* st = TreeAccess::stateIfAny(n);
    if (!st) return {};
    std::string v = st->runtime.get(cssName);
    return v.empty() ? st->style.get(cssName) : v;
}

}  // namespace

std::string clientStyleValue(const Node& n, const std::string& cssName) {
    if (cssName == "opacity" || cssName == "filter") {
        std::string f = layered(n, "filter");
        if (f.empty()) return cssName == "filter" ? std::string() : layered(n, cssName);
        FilterCss css = filterCss(f);
        return cssName == "opacity" ? css.opacity : css.filter;
    }
    return browserValue(cssName, layered(n, cssName));
}

namespace {

bool startsWithLineEnd(const Node& n) {
    const Node* c = n.firstChild().get();
    return c && c->isText() && !c->data().empty() && c->data().front() == '\n';
}

// Writes the start of an element; true when its children and end tag follow.
bool openElement(const Node& n, std::string& out, const SerializeOptions& o) {
    startTag(n, out, o);
    if (n.ns() != Namespace::Html && !n.hasChildNodes()) {
        out += "/>";
        return false;
    }
    out += '>';
    if (n.ns() != Namespace::Html) return true;
    if (isVoidElement(n.localName())) return false;
    const auto* st = TreeAccess::stateIfAny(n);
    if (n.is("textarea") && st && st->value) {
        if (!st->value->empty() && st->value->front() == '\n') out += '\n';
        escapeText(out, *st->value, false);
        out += "</TEXTAREA>";
        return false;
    }
    // The parser drops a line end right after these start tags.
    if ((n.is("pre") || n.is("textarea") || n.is("listing")) && startsWithLineEnd(n)) out += '\n';
    return true;
}

void closeElement(const Node& n, std::string& out) {
    out += "</";
    appendTagName(out, n);
    out += '>';
}

bool inRawText(const Node* parent) {
    return parent && parent->isElement() && parent->ns() == Namespace::Html && isRawTextElement(parent->localName());
}

}  // namespace

void serializeChildren(const Node& parent, std::string& out, const SerializeOptions& o) {
    // Depth first without recursion: each frame is an element whose end tag
    // is due once its children are written.
    std::vector<const Node*> open;
    const Node* n = parent.firstChild().get();
    while (n || !open.empty()) {
        if (out.size() > o.limit) return;
        if (!n) {
            const Node* e = open.back();
            open.pop_back();
            closeElement(*e, out);
            n = e->nextSibling().get();
            continue;
        }
        if (n->isElement()) {
            if (openElement(*n, out, o)) {
                if (n->hasChildNodes()) {
                    open.push_back(n);
                    n = n->firstChild().get();
                    continue;
                }
                closeElement(*n, out);
            }
        } else {
            serializeNode(*n, out, o);
        }
        n = n->nextSibling().get();
    }
}

void serializeNode(const Node& node, std::string& out, const SerializeOptions& o) {
    switch (node.nodeType()) {
        case NodeType::Text:
            if (inRawText(node.parentNode())) out += node.data();
            else escapeText(out, node.data(), false);
            return;
        case NodeType::Comment:
            out += "<!--";
            out += node.data();
            out += "-->";
            return;
        case NodeType::Document: serializeChildren(node, out, o); return;
        case NodeType::Element: break;
    }
    if (!openElement(node, out, o)) return;
    serializeChildren(node, out, o);
    closeElement(node, out);
}

std::string serializeNodes(const std::vector<NodePtr>& nodes, bool withNids) {
    std::string out;
    SerializeOptions o;
    o.withNids = withNids;
    for (auto& n : nodes) serializeNode(*n, out, o);
    return out;
}

}  // namespace corvane::dom
