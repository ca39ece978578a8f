// What the parts of the document model share and no caller needs.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dom/document.h"

namespace corvane::dom {

struct Node::ElementState {
    explicit ElementState(Node* owner) : style(owner, false), runtime(owner, true) {}
    Style style;
    Style runtime;
    std::optional<std::string> value;  // a control's value once set
    std::optional<bool> checked;       // a check box's or radio's checkedness once set
    std::optional<bool> selected;      // an option's selectedness once set
    int scrollTop = 0;
    int scrollLeft = 0;
    std::optional<MeasuredSize> measured;
};

// Ids or names of the connected elements, keyed in lower case.
struct Document::NameIndex {
    struct Entry {
        std::vector<Node*> nodes;
        bool ordered = true;  // false once an element joined a non-empty entry
    };
    std::unordered_map<std::string, Entry> map;
};

// What the journal keeps of one node between two flushes.
struct Document::DirtyRecord {
    NodePtr node;
    bool content = false;              // the child list changed
    std::vector<NodePtr> oldChildren;  // as the browser has them
    std::vector<std::string> attrs;    // lower-case names
    std::vector<std::string> styles;   // CSS names
    bool value = false;
    bool checked = false;
    bool scroll = false;
};

// Low-level access to the tree for parser, serializer and journal.
struct TreeAccess {
    // Links a detached child under parent before `before` (nullptr: at the end).
    static void link(Node& parent, NodePtr child, Node* before);
    // Unlinks a node from its parent; returns it.
    static NodePtr unlink(Node& child);
    static Node::ElementState& state(Node& n) { return n.state(); }
    static const Node::ElementState* stateIfAny(const Node& n) { return n.stateIfAny(); }
    static void assignStyle(Style& s, std::string name, std::string value) { s.assign(std::move(name), std::move(value)); }
    static std::vector<Attribute>& attrs(Node& n) { return n.attrs_; }
    static Document::DirtyRecord* dirty(Document& d, const Node& n) {
        return n.dirtySlot_ < 0 ? nullptr : &d.dirty_[static_cast<std::size_t>(n.dirtySlot_)];
    }
    static NodePtr root(const Document& d) { return d.root_; }
    static NodePtr newElement(Document& d, Namespace ns, std::string name) { return d.newElement(ns, std::move(name)); }
    static NodePtr newText(Document& d, std::string text, NodeType type) { return d.newText(std::move(text), type); }
    static void setDoctype(Document& d, bool has) { d.hasDoctype_ = has; }
};

// Calls f(node) for every element at or below root in document order.
template <typename F>
void forEachElement(Node& root, F&& f) {
    Node* n = &root;
    while (n) {
        if (n->isElement()) f(*n);
        if (n->firstChild()) {
            n = n->firstChild().get();
            continue;
        }
        while (n && n != &root && !n->nextSibling()) n = n->parentNode();
        if (!n || n == &root) break;
        n = n->nextSibling().get();
    }
}

// HTML vocabulary.
bool isVoidElement(std::string_view lowerName);
bool isRawTextElement(std::string_view lowerName);
bool isBlockElement(std::string_view lowerName);

struct SerializeOptions {
    bool withNids = false;
    // Stops once the output is longer (an estimate of size).
    std::size_t limit = std::numeric_limits<std::size_t>::max();
};
void serializeNode(const Node& node, std::string& out, const SerializeOptions& options);
void serializeChildren(const Node& node, std::string& out, const SerializeOptions& options);
std::string serializeNodes(const std::vector<NodePtr>& nodes, bool withNids);
// The style attribute text the browser is sent: the runtime style over the
// inline one, filters with their CSS equivalents; empty when none.
std::string clientStyleText(const Node& element);
// The value the browser is sent for one property (filter and opacity
// follow from the filter property).
std::string clientStyleValue(const Node& element, const std::string& cssName);

std::string renderedText(const Node& node);

// Converts a whole document or a fragment parsed by gumbo.
void parseDocumentInto(Document& doc, Node& documentNode, std::string_view html);

}  // namespace corvane::dom
