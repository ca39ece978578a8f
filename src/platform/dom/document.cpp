/*
 * Builds the element tree from markup and keeps three tables beside it: elements by node id, and
 * connected elements by lowered id and by lowered name. Markup is parsed first and then connected
 * as a whole, which fills the two name tables; disconnecting an element or changing its attribute
 * takes entries out under the same lowered keys. Duplicates are put in document order only when a
 * lookup needs it. Browser reports are applied to the controls before the event is handed out. The
 * tables hold raw pointers, so an element must leave them before it dies.
 */
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/dom/internal.h"

namespace corvane::dom {

namespace {

NodePtr firstChildElement(const Node* parent, std::string_view tag) {
    // A null parent gives none, so head() and body() can chain through a missing HTML element
    // without checks of their own.
    if (!parent) return nullptr;
    for (Node* c = parent->firstChild().get(); c; c = c->nextSibling().get())
        if (c->is(tag)) return c->shared_from_this();
    return nullptr;
}

}  // namespace

Document::Document(std::string id)
    : id_(std::move(id)), ids_(std::make_unique<NameIndex>()), names_(std::make_unique<NameIndex>()) {
    byNid_.push_back(nullptr);  // node ids start at 1
    root_ = Node::make(NodeType::Document, this);
    root_->connected_ = true;
}

Document::~Document() {
    // Nodes held elsewhere outlive the document: they forget it first.
    for (Node* n : byNid_)
        if (n) n->doc_ = nullptr;
    // The document node has no slot in byNid_, so the loop above does not reach it.
    root_->doc_ = nullptr;
    byNid_.clear();
}

std::shared_ptr<Document> Document::create(std::string id) {
    return parse("<!DOCTYPE html><html><head></head><body></body></html>", std::move(id));
}

std::shared_ptr<Document> Document::parse(std::string_view html, std::string id) {
    std::shared_ptr<Document> d(new Document(std::move(id)));
    parseDocumentInto(*d, *d->root_, html);
    // Only once the tree is complete: connect() asserts that no element under the root is
    // connected yet.
    d->connect(*d->root_);
    return d;
}

std::shared_ptr<Document> Document::loadFile(const std::filesystem::path& file, std::string id) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(err::kFileNotFound, "File not found: " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), std::move(id));
}

// --- nodes and their ids -----------------------------------------------

NodePtr Document::newElement(Namespace ns, std::string name) {
    NodePtr n = Node::make(NodeType::Element, this);
    n->ns_ = ns;
    n->name_ = std::move(name);
    // The id is the index of the slot pushed next, so the first element gets 1. Slots are emptied
    // but not erased, so an id is not given out twice within a document.
    n->nid_ = static_cast<int>(byNid_.size());
    byNid_.push_back(n.get());
    return n;
}

NodePtr Document::newText(std::string text, NodeType type) {
    // Text carries no document and takes no node id; only elements are found by nodeById().
    NodePtr n = Node::make(type, nullptr);
    n->data_ = std::move(text);
    return n;
}

void Document::forget(Node* element) {
    const auto nid = static_cast<std::size_t>(element->nid_);
    CORVANE_ASSERT(nid < byNid_.size() && byNid_[nid] == element, "node id " + std::to_string(nid) + " held by another");
    byNid_[nid] = nullptr;
}

// Moves a subtree's elements into this document. Each gives up its slot in the old one and gets a
// new id here, so ids read before the call no longer hold.
void Document::adopt(Node& root) {
    forEachElement(root, [&](Node& e) {
        if (e.doc_) {
            if (e.dirtySlot_ >= 0) e.dirtySlot_ = -1;
            e.doc_->forget(&e);
        }
        e.doc_ = this;
        e.nid_ = static_cast<int>(byNid_.size());
        byNid_.push_back(&e);
    });
}

NodePtr Document::nodeById(int nid) const {
    // Ids may come from the browser, so one out of range or of an element since gone gives none.
    // Slot 0 is always empty.
    if (nid <= 0 || static_cast<std::size_t>(nid) >= byNid_.size() || !byNid_[static_cast<std::size_t>(nid)])
        return nullptr;
    return byNid_[static_cast<std::size_t>(nid)]->shared_from_this();
}

NodePtr Document::createElement(std::string_view tag) {
    // Leading spaces are dropped, then "DIV" makes a "div" and "<INPUT type=radio>" goes through
    // the parser. "a b", an empty string or markup without an element ends in the throw below.
    std::string_view t = tag;
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    if (!t.empty() && t.front() == '<') {
        // A start tag with attributes, parsed as the body would parse it.
        NodePtr context = body() ? body() : root_;
        for (auto& n : parseFragment(t, *context))
            if (n->isElement()) return n;
    } else if (!t.empty() && t.find_first_of(" <>/\"'=") == std::string_view::npos) {
        return newElement(Namespace::Html, lowerAscii(t));
    }
    throw Error(err::kInvalidProcedureCall, "Invalid argument: createElement " + std::string(tag));
}

NodePtr Document::createTextNode(std::string_view text) { return newText(std::string(text)); }

// --- indexes of ids and names -------------------------------------------

void Document::connect(Node& root) {
    auto add = [](NameIndex& index, const std::string& key, Node& e) {
        auto& entry = index.map[lowerAscii(key)];
        // The newcomer goes to the end but may stand earlier in the tree, so the order is left for
        // lookUp() to restore.
        if (!entry.nodes.empty()) entry.ordered = false;
        entry.nodes.push_back(&e);
    };
    forEachElement(root, [&](Node& e) {
        // Twice in the tree would index its id and name twice.
        CORVANE_ASSERT(!e.connected_, "element " + std::to_string(e.nid_) + " connected twice");
        e.connected_ = true;
        for (auto& a : e.attrs_) {
            if (equalsNoCase(a.name, "id")) add(*ids_, a.value, e);
            else if (equalsNoCase(a.name, "name")) add(*names_, a.value, e);
        }
    });
}

void Document::disconnect(Node& root) {
    auto drop = [](NameIndex& index, const std::string& key, Node& e) {
        auto it = index.map.find(lowerAscii(key));
        if (it == index.map.end()) return;
        auto& v = it->second.nodes;
        v.erase(std::remove(v.begin(), v.end(), &e), v.end());
        // An entry with no elements is erased, so whoever finds a key may take its first element
        // unchecked. Erasing one of several keeps the order of the rest.
        if (v.empty()) index.map.erase(it);
    };
    forEachElement(root, [&](Node& e) {
        CORVANE_ASSERT(e.connected_, "element " + std::to_string(e.nid_) + " disconnected, not being in the tree");
        e.connected_ = false;
        for (auto& a : e.attrs_) {
            if (equalsNoCase(a.name, "id")) drop(*ids_, a.value, e);
            else if (equalsNoCase(a.name, "name")) drop(*names_, a.value, e);
        }
    });
}

// A null oldValue means the attribute was absent, a null newValue that it is being removed. Any
// lowerName but "id" goes to the name index, so callers must pass just these two.
void Document::reindex(Node& e, std::string_view lowerName, const std::string* oldValue, const std::string* newValue) {
    NameIndex& index = lowerName == "id" ? *ids_ : *names_;
    if (oldValue) {
        auto it = index.map.find(lowerAscii(*oldValue));
        if (it != index.map.end()) {
            auto& v = it->second.nodes;
            v.erase(std::remove(v.begin(), v.end(), &e), v.end());
            if (v.empty()) index.map.erase(it);
        }
    }
    if (newValue) {
        auto& entry = index.map[lowerAscii(*newValue)];
        if (!entry.nodes.empty()) entry.ordered = false;
        entry.nodes.push_back(&e);
    }
}

Collection Document::lookUp(NameIndex& index, std::string_view key) const {
    auto it = index.map.find(lowerAscii(key));
    if (it == index.map.end()) return Collection();
    auto& entry = it->second;
    if (!entry.ordered) {
        // Duplicates joined in any order: one walk puts them in document order.
        std::vector<Node*> sorted;
        sorted.reserve(entry.nodes.size());
        std::vector<Node*> members = entry.nodes;
        // Sorted by address only for the binary search; the walk sets the order. With C indexed
        // before A, and A first in the tree, the walk meets A, then C, and stores them so.
        std::sort(members.begin(), members.end());
        forEachElement(*root_, [&](Node& e) {
            if (std::binary_search(members.begin(), members.end(), &e)) sorted.push_back(&e);
        });
        entry.nodes = std::move(sorted);
        entry.ordered = true;
    }
    std::vector<NodePtr> out;
    out.reserve(entry.nodes.size());
    // The result shares ownership of its elements, so it stays usable when the index changes
    // later.
    for (Node* n : entry.nodes) out.push_back(n->shared_from_this());
    return Collection(std::move(out));
}

NodePtr Document::getElementById(std::string_view id) const {
    auto it = ids_->map.find(lowerAscii(id));
    if (it == ids_->map.end()) return nullptr;
    // A lone element needs neither the ordering walk nor a collection.
    if (it->second.nodes.size() == 1) return it->second.nodes.front()->shared_from_this();
    return lookUp(*ids_, id).item(0);
}

Collection Document::getElementsById(std::string_view id) const { return lookUp(*ids_, id); }
Collection Document::getElementsByName(std::string_view name) const { return lookUp(*names_, name); }
Collection Document::getElementsByTagName(std::string_view tag) const { return root_->getElementsByTagName(tag); }
Collection Document::all() const { return root_->getElementsByTagName("*"); }

Collection Document::all(std::string_view idOrName) const {
    Collection byId = lookUp(*ids_, idOrName);
    Collection byName = lookUp(*names_, idOrName);
    if (byName.empty()) return byId;
    if (byId.empty()) return byName;
    std::vector<Node*> members;
    for (auto& n : byId) members.push_back(n.get());
    for (auto& n : byName) members.push_back(n.get());
    // An element with both id and name "x" is in members twice, but the walk meets it once, so it
    // comes out once and in document order.
    std::sort(members.begin(), members.end());
    std::vector<NodePtr> out;
    forEachElement(*root_, [&](Node& e) {
        if (std::binary_search(members.begin(), members.end(), &e)) out.push_back(e.shared_from_this());
    });
    return Collection(std::move(out));
}

NodePtr Document::documentElement() const { return firstChildElement(root_.get(), "html"); }
NodePtr Document::head() const { return firstChildElement(documentElement().get(), "head"); }
NodePtr Document::body() const {
    NodePtr html = documentElement();
    NodePtr b = firstChildElement(html.get(), "body");
    // A page of frames has a FRAMESET in place of BODY.
    return b ? b : firstChildElement(html.get(), "frameset");
}

std::string Document::title() const {
    NodePtr h = head();
    NodePtr t = firstChildElement(h.get(), "title");
    return t ? t->text() : std::string();
}

void Document::setTitle(std::string_view title) {
    NodePtr h = head();
    if (!h) return;
    NodePtr t = firstChildElement(h.get(), "title");
    if (!t) t = h->appendChild(newElement(Namespace::Html, "title"));
    t->setInnerText(title);
}

std::string Document::serialize(bool withNids) const {
    std::string out = hasDoctype_ ? "<!DOCTYPE html>" : "";
    SerializeOptions o;
    o.withNids = withNids;
    serializeChildren(*root_, out, o);
    return out;
}

// --- the browser's side -------------------------------------------------

void Document::applyControlState(const ControlState& s) {
    NodePtr n = nodeById(s.nid);
    if (!n) return;
    applyingClient_ = true;
    try {
        // A select takes its state from selectedIndex; a value reported for it is ignored.
        if (s.value && !n->is("select")) n->setValue(*s.value);
        if (s.checked) n->setChecked(*s.checked);
        if (s.selectedIndex) n->setSelectedIndex(*s.selectedIndex);
        if (s.scrollTop) n->setScrollTop(*s.scrollTop);
        if (s.scrollLeft) n->setScrollLeft(*s.scrollLeft);
    } catch (...) {
        // Left set by an exception, the flag would keep later changes of the server's own out of
        // the journal.
        applyingClient_ = false;
        throw;
    }
    applyingClient_ = false;
}

Event Document::receiveEvent(const ClientEvent& e) {
    // Controls come first, so that a handler reading a field sees what the user had entered when
    // the event fired.
    for (auto& c : e.controls) applyControlState(c);
    Event ev;
    static_cast<EventFields&>(ev) = e;
    ev.srcElement = nodeById(e.target);
    // nodeById() also finds elements taken out of the tree; an event on one of those gets no
    // source.
    if (ev.srcElement && !ev.srcElement->connected()) ev.srcElement = nullptr;
    return ev;
}

std::vector<int> Document::takeMeasureRequests() {
    std::vector<int> out;
    // The swap empties the queue, so a request is handed out once. Sorting brings repeats together
    // for unique: 7, 3, 7 becomes 3, 7.
    out.swap(measureRequests_);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<int> Document::measuredNodes() const {
    std::vector<int> out;
    for (const Node* node : byNid_) {
        if (node && node->connected() && node->state_ && node->state_->measured) out.push_back(node->nid());
    }
    return out;
}

void Document::noteMeasure(const Node& node) const {
    // A document that keeps no journal has no browser view to ask. Repeats are let in here and
    // dropped by takeMeasureRequests().
    if (journaling_ && node.connected()) measureRequests_.push_back(node.nid());
}

}  // namespace corvane::dom
