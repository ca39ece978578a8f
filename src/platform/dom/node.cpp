/*
 * Implements the nodes of a document tree: links and ownership, attributes, styles, markup,
 * tables, form controls and sizes. A parent owns its first child and each child owns its next
 * sibling, while parent_, prev_ and last_ are plain back pointers that TreeAccess::link and unlink
 * keep in step. What scripts set beyond the markup lives in a lazily made ElementState, which is
 * consulted before the attributes. Changes to attributes other than style, and to content, values
 * and scrolling, are announced to the document before they are applied. A node may have lost its
 * document: code that can do without one tests doc_, the rest goes through doc() and throws.
 */
#include <algorithm>
#include <unordered_set>

#include "platform/base/error.h"
#include "platform/base/invariants.h"
#include "platform/base/rounding.h"
#include "platform/base/text.h"
#include "platform/base/variant.h"
#include "platform/dom/internal.h"

namespace corvane::dom {

namespace {

// Attribute names the scripts use for another attribute.
std::string attrKey(std::string_view name) {
    // Getting, setting and removing attributes all pass through this key, so "className" and
    // "CLASS" reach the same attribute.
    std::string lower = lowerAscii(name);
    if (lower == "classname") return "class";
    return lower;
}

bool isCheckable(const Node& n) {
    if (!n.is("input")) return false;
    std::string t = lowerAscii(n.attribute("type"));
    return t == "checkbox" || t == "radio";
}

bool isRowGroup(const Node& n) { return n.is("thead") || n.is("tbody") || n.is("tfoot"); }

// Never returns, so a guard can call it and the code below may rely on the condition.
[[noreturn]] void invalidArgument(const char* what) {
    throw Error(err::kInvalidProcedureCall, std::string("Invalid argument: ") + what);
}

// The search starts at the parent, so a node never encloses itself; the nearest match wins.
const Node* enclosing(const Node& n, std::string_view tag) {
    for (Node* p = n.parentNode(); p; p = p->parentNode())
        if (p->is(tag)) return p;
    return nullptr;
}

}  // namespace

// --- Collection ----------------------------------------------------------

NodePtr Collection::namedItem(std::string_view idOrName) const {
    // The first node that matches either way wins, so an earlier node's name beats a later node's
    // id.
    for (auto& n : items_)
        if (equalsNoCase(n->id(), idOrName) || equalsNoCase(n->attribute("name"), idOrName)) return n;
    return nullptr;
}

Collection Collection::tags(std::string_view tagName) const {
    std::vector<NodePtr> out;
    for (auto& n : items_)
        if (equalsNoCase(n->localName(), tagName)) out.push_back(n);
    return Collection(std::move(out));
}

// --- life and low-level links -------------------------------------------

Node::Node(Key, NodeType type, Document* doc) : type_(type), doc_(doc) {}

Node::~Node() {
    // The subtree goes without recursion, deep or long: a child that has no
    // other owner gives up its own children before it goes, so no destructor
    // ever finds any. A child held elsewhere keeps its subtree.
    std::vector<NodePtr> leaving;
    // Moves every child into the list. The sibling chain is taken out of each child first;
    // otherwise a dying child would release its next sibling, and that one the next, recursively.
    const auto detachChildren = [&leaving](Node& n) {
        while (n.first_) {
            NodePtr c = std::move(n.first_);
            n.first_ = std::move(c->next_);
            c->parent_ = nullptr;
            c->prev_ = nullptr;
            leaving.push_back(std::move(c));
        }
        n.last_ = nullptr;
    };
    detachChildren(*this);
    while (!leaving.empty()) {
        NodePtr c = std::move(leaving.back());
        leaving.pop_back();
        // A count of 1 means that c is the only owner and the node dies at the end of this pass.
        // For A > B > C, destroying A queues B; B is popped, queues C, and dies without children.
        if (c.use_count() == 1) detachChildren(*c);
    }
    // The document is told last, and only about a node whose nid_ is not 0.
    if (doc_ && nid_ != 0) doc_->forget(this);
}

// Takes ownership of child and puts it ahead of before, or at the end when before is null.
// Connecting the node to the document is left to the caller.
void TreeAccess::link(Node& parent, NodePtr child, Node* before) {
    Node* c = child.get();
    // Linked while still in another place, the node would be reachable twice.
    CORVANE_ASSERT(c && c != &parent && !c->parent_ && !c->prev_ && !c->next_, "a node linked while still linked");
    CORVANE_ASSERT(!before || (before->parent_ == &parent && before != c), "linked before a node of another parent");
    c->parent_ = &parent;
    if (before) {
        c->prev_ = before->prev_;
        if (before->prev_) {
            // The pointer that owns before must move into the new node first; overwriting it would
            // release before. With A, B and a new X ahead of B, X takes B from A, and then A takes
            // X.
            c->next_ = std::move(before->prev_->next_);
            before->prev_->next_ = std::move(child);
        } else {
            c->next_ = std::move(parent.first_);
            parent.first_ = std::move(child);
        }
        before->prev_ = c;
    } else {
        // Only an append moves last_, since a node put ahead of another is never the last.
        c->prev_ = parent.last_;
        if (parent.last_) parent.last_->next_ = std::move(child);
        else parent.first_ = std::move(child);
        parent.last_ = c;
    }
}

NodePtr TreeAccess::unlink(Node& child) {
    Node* p = child.parent_;
    // The links changed below include the pointer by which the tree owns the child. This reference
    // keeps it alive until the caller has it.
    NodePtr self = child.shared_from_this();
    if (!p) return self;
    // The back pointers are mended first, because child.next_ is emptied by the move that follows.
    if (child.next_) child.next_->prev_ = child.prev_;
    else p->last_ = child.prev_;
    if (child.prev_) child.prev_->next_ = std::move(child.next_);
    else p->first_ = std::move(child.next_);
    child.next_.reset();
    child.prev_ = nullptr;
    child.parent_ = nullptr;
    return self;
}

Document& Node::doc() const {
    // For work that cannot go on without a document, such as making or parsing nodes.
    if (!doc_) throw Error(err::kInvalidProcedureCall, "The element's document is closed");
    return *doc_;
}

Node::ElementState& Node::state() {
    // Made on the first write. Readers test state_ instead, so that looking at a node does not
    // allocate a state for it.
    if (!state_) state_ = std::make_unique<ElementState>(this);
    return *state_;
}

// --- names and attributes -------------------------------------------------

std::string Node::tagName() const {
    if (!isElement()) return {};
    return ns_ == Namespace::Html ? upperAscii(name_) : name_;
}

const Attribute* Node::findAttr(std::string_view lowerName) const {
    // The result points into attrs_, so it must not be kept across a change of the attributes.
    for (auto& a : attrs_)
        if (equalsNoCase(a.name, lowerName)) return &a;
    return nullptr;
}

std::optional<std::string> Node::getAttribute(std::string_view name) const {
    std::string key = attrKey(name);
    // The style attribute is not kept in attrs_; its text is built from the style object. An empty
    // style reads as a missing attribute.
    if (key == "style") {
        if (!state_ || state_->style.empty()) return std::nullopt;
        return state_->style.cssText();
    }
    if (const Attribute* a = findAttr(key)) return a->value;
    return std::nullopt;
}

void Node::setAttribute(std::string_view name, std::string_view value) {
    if (!isElement()) return;
    std::string key = attrKey(name);
    if (key == "style") {
        style().setCssText(value);
        return;
    }
    auto it = std::find_if(attrs_.begin(), attrs_.end(), [&](const Attribute& a) { return equalsNoCase(a.name, key); });
    // Writing the same value again is dropped here, before the document hears of it.
    if (it != attrs_.end() && it->value == value) return;
    if (doc_) {
        doc_->noteAttr(*this, key);
        // Only connected nodes are reindexed here, and only for the two attributes that lookups
        // use.
        if (connected_ && (key == "id" || key == "name")) {
            std::string v(value);
            // Called while the old value is still in place, because the pointer refers to it. A
            // null old value means that the attribute is new.
            doc_->reindex(*this, key, it != attrs_.end() ? &it->value : nullptr, &v);
        }
    }
    // An existing attribute keeps the spelling of its name; only a new one takes the caller's,
    // with "className" stored as "class".
    if (it != attrs_.end()) it->value = std::string(value);
    else attrs_.push_back({key == "class" && equalsNoCase(name, "classname") ? "class" : std::string(name), std::string(value)});
}

bool Node::removeAttribute(std::string_view name) {
    std::string key = attrKey(name);
    if (key == "style") {
        if (!state_ || state_->style.empty()) return false;
        state_->style.setCssText({});
        return true;
    }
    auto it = std::find_if(attrs_.begin(), attrs_.end(), [&](const Attribute& a) { return equalsNoCase(a.name, key); });
    if (it == attrs_.end()) return false;
    if (doc_) {
        doc_->noteAttr(*this, key);
        // A null new value stands for removal. The old one is read from the entry, so this must
        // precede the erase.
        if (connected_ && (key == "id" || key == "name")) doc_->reindex(*this, key, &it->value, nullptr);
    }
    attrs_.erase(it);
    return true;
}

std::int32_t Node::attributeLong(std::string_view name) const {
    std::string v = attribute(name);
    // A missing or empty attribute counts as 0 without reaching the conversion.
    return v.empty() ? 0 : Variant(std::move(v)).toLong();
}

bool Node::attributeBool(std::string_view name) const {
    std::string v = attribute(name);
    return v.empty() ? false : Variant(std::move(v)).toBool();
}

// --- style ---------------------------------------------------------------

Style& Node::style() { return state().style; }
Style& Node::runtimeStyle() { return state().runtime; }

void Node::styleChanged(bool, const std::string& cssName) {
    if (doc_) doc_->noteStyle(*this, cssName);
}

// The runtime style wins over the element's own style, and after those come fixed defaults by
// property and tag. No ancestor is consulted, so a hidden parent does not show here; visibility
// just reads "inherit". Other unset properties give an empty string.
std::string Node::currentStyle(std::string_view property) const {
    std::string name = cssPropertyName(property);
    if (state_) {
        std::string v = state_->runtime.get(name);
        if (v.empty()) v = state_->style.get(name);
        if (!v.empty()) return v;
    }
    if (!isElement()) return {};
    if (name == "display") {
        if (ns_ != Namespace::Html) return "inline";
        if (name_ == "li") return "list-item";
        if (name_ == "td" || name_ == "th") return "table-cell";
        if (name_ == "tr") return "table-row";
        if (name_ == "table") return "table";
        return isBlockElement(name_) ? "block" : "inline";
    }
    if (name == "visibility") return "inherit";
    if (name == "position") return "static";
    return {};
}

std::vector<Filter> Node::filters() const { return parseFilters(currentStyle("filter")); }

// Rewrites the filter text of the element's own style. It does not look at the runtime style,
// which filters() prefers when reading.
void Node::setFilterParam(std::string_view filterName, std::string_view param, std::string_view value) {
    auto list = parseFilters(style().get("filter"));
    for (auto& f : list) {
        // Only the first filter of that name is changed; a parameter it lacks is added to it.
        if (!equalsNoCase(f.name, filterName)) continue;
        auto it = std::find_if(f.params.begin(), f.params.end(), [&](auto& p) { return equalsNoCase(p.first, param); });
        if (it != f.params.end()) it->second = std::string(value);
        else f.params.emplace_back(std::string(param), std::string(value));
        style().set("filter", filterText(list));
        return;
    }
    // No such filter yet, so one with this single parameter goes at the end and the others are
    // kept.
    list.push_back({std::string(filterName), {{std::string(param), std::string(value)}}});
    style().set("filter", filterText(list));
}

// --- tree ----------------------------------------------------------------

NodePtr Node::parentElement() const {
    // The document is a parent but not an element, so the topmost element gets null.
    return parent_ && parent_->isElement() ? parent_->shared_from_this() : nullptr;
}

NodePtr Node::lastChild() const { return last_ ? last_->shared_from_this() : nullptr; }
NodePtr Node::previousSibling() const { return prev_ ? prev_->shared_from_this() : nullptr; }

std::vector<NodePtr> Node::childNodes() const {
    // A snapshot that shares ownership, so the tree may be changed while the result is walked.
    std::vector<NodePtr> out;
    for (Node* c = first_.get(); c; c = c->next_.get()) out.push_back(c->shared_from_this());
    return out;
}

Collection Node::children() const {
    std::vector<NodePtr> out;
    for (Node* c = first_.get(); c; c = c->next_.get())
        if (c->isElement()) out.push_back(c->shared_from_this());
    return Collection(std::move(out));
}

bool Node::contains(const Node* other) const {
    // A node contains itself, and null is contained nowhere. insertBefore relies on the first to
    // refuse putting a node into itself.
    for (const Node* n = other; n; n = n->parent_)
        if (n == this) return true;
    return false;
}

// The content note and the disconnect come while the child is still in its place. The reference
// that unlink returns is dropped, so a child nobody else holds is destroyed here.
void Node::detach(Node& child) {
    if (doc_) doc_->noteContent(*this);
    if (child.connected_ && child.doc_) child.doc_->disconnect(child);
    TreeAccess::unlink(child);
}

// Puts the nodes, in order, ahead of before, or at the end when it is null. The caller must make
// sure that none is null, holds this node or is before itself.
void Node::insertNodesBefore(std::vector<NodePtr> nodes, Node* before) {
    if (nodes.empty()) return;
    // Both this check and doc() can throw, so they come before anything is moved.
    refuseContentInVoid();
    Document& d = doc();
    d.noteContent(*this);
    for (auto& n : nodes) {
        // link asserts that a node has no links left, so it must leave its old parent first. The
        // reference in the vector keeps it alive meanwhile.
        if (Node* old = n->parent_) old->detach(*n);
        if (n->isElement() && n->doc_ != &d) d.adopt(*n);
        // The pointer is moved into the tree on the next line, yet connect needs the node
        // afterwards.
        Node* raw = n.get();
        TreeAccess::link(*this, std::move(n), before);
        // Follows the linking, and is skipped when this node is itself outside the document.
        if (connected_) d.connect(*raw);
    }
}

NodePtr Node::insertBefore(NodePtr child, const NodePtr& before) {
    if (!child) invalidArgument("no node");
    // Also catches a child that is this very node. Letting it through would make a cycle that
    // parent walks never leave.
    if (child->contains(this)) invalidArgument("a node cannot contain itself");
    if (before && before->parent_ != this) invalidArgument("the reference node is not a child");
    if (type_ != NodeType::Element && type_ != NodeType::Document) invalidArgument("not an element");
    // Already in place. Going on would detach the reference node and then fail the assertion in
    // link.
    if (before.get() == child.get()) return child;
    insertNodesBefore({child}, before.get());
    return child;
}

NodePtr Node::removeChild(const NodePtr& child) {
    if (!child || child->parent_ != this) invalidArgument("not a child");
    detach(*child);
    return child;
}

// The list must hold every child exactly once. With children a and b, the list a, a fails on the
// repeat and the list a alone fails on the count. All checks come before the first change, so a
// refused list leaves the order as it was.
void Node::orderChildren(const std::vector<NodePtr>& children) {
    std::unordered_set<const Node*> seen;
    for (const auto& c : children)
        if (!c || c->parent_ != this || !seen.insert(c.get()).second) invalidArgument("not a child, or twice");
    std::size_t count = 0;
    for (Node* c = first_.get(); c; c = c->next_.get()) ++count;
    if (count != children.size()) invalidArgument("not all the children");
    if (doc_) doc_->noteContent(*this);
    // Works on the bare links rather than through detach, so the nodes are neither disconnected
    // nor connected again. The caller's list owns them while they are out of the tree.
    for (const auto& c : children) TreeAccess::unlink(*c);
    for (const auto& c : children) TreeAccess::link(*this, c, nullptr);
}

void Node::remove() {
    // Nothing may touch this node after the call, as it may have been the last owner's to release.
    if (parent_) parent_->detach(*this);
}

Collection Node::getElementsByTagName(std::string_view tagName) const {
    std::vector<NodePtr> out;
    // The search begins at the children, so the node itself is never in the result, even for "*".
    bool any = tagName == "*";
    for (Node* c = first_.get(); c; c = c->next_.get())
        forEachElement(*c, [&](Node& e) {
            if (any || equalsNoCase(e.name_, tagName)) out.push_back(e.shared_from_this());
        });
    return Collection(std::move(out));
}

// --- markup --------------------------------------------------------------

void Node::refuseContentInVoid() const {
    // As the pages' browser does: a BR or an INPUT holds nothing.
    if (isElement() && ns_ == Namespace::Html && isVoidElement(name_)) invalidArgument("the element cannot hold content");
}

// Callers build the nodes beforehand, so a failure in parsing leaves the old content standing. An
// empty list just clears the element.
void Node::replaceContent(std::vector<NodePtr> nodes) {
    refuseContentInVoid();
    Document& d = doc();
    d.noteContent(*this);
    while (first_) detach(*first_);
    insertNodesBefore(std::move(nodes), nullptr);
}

std::string Node::innerHTML() const {
    std::string out;
    serializeChildren(*this, out, {});
    return out;
}

void Node::setInnerHTML(std::string_view html) {
    if (!isElement()) return;
    replaceContent(doc().parseFragment(html, *this));
}

std::string Node::outerHTML() const {
    std::string out;
    serializeNode(*this, out, {});
    return out;
}

void Node::setOuterHTML(std::string_view html) {
    // A detached node and one directly under the document are refused.
    if (!isElement() || !parent_ || parent_->type_ == NodeType::Document)
        throw Error(err::kInvalidProcedureCall, "The element has no parent element to replace it in");
    // Keeps this node alive after detach drops the tree's reference to it.
    NodePtr self = shared_from_this();
    Node* parent = parent_;
    // The new nodes go in while this one still marks the place; only then is it taken out.
    parent->insertNodesBefore(doc().parseFragment(html, *parent), this);
    parent->detach(*this);
}

std::string Node::innerText() const {
    if (isText()) return data_;
    return renderedText(*this);
}

void Node::setInnerText(std::string_view text) {
    if (!isElement()) return;
    Document& d = doc();
    std::vector<NodePtr> nodes;
    std::size_t start = 0;
    // Runs one step past the text so that the last piece is flushed too. "a\r\nb" gives the text
    // a, one br and the text b; two line feeds alone give two br elements and no empty text nodes.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        bool end = i == text.size();
        if (!end && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) nodes.push_back(d.newText(std::string(text.substr(start, i - start))));
        if (end) break;
        // Steps over the line feed of a pair, which would otherwise count as a second break.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        nodes.push_back(d.newElement(Namespace::Html, "br"));
        start = i + 1;
    }
    replaceContent(std::move(nodes));
}

void Node::insertAdjacentHTML(std::string_view where, std::string_view html) {
    if (!isElement()) return;
    Document& d = doc();
    if (equalsNoCase(where, "afterBegin")) {
        // An empty element has no first child, and the null then means an append.
        insertNodesBefore(d.parseFragment(html, *this), first_.get());
    } else if (equalsNoCase(where, "beforeEnd")) {
        insertNodesBefore(d.parseFragment(html, *this), nullptr);
    } else if (equalsNoCase(where, "beforeBegin") || equalsNoCase(where, "afterEnd")) {
        if (!parent_ || parent_->type_ == NodeType::Document) invalidArgument("the element has no parent");
        Node* parent = parent_;
        // The last child has no next sibling; null again appends, which is the place right after
        // it.
        Node* before = equalsNoCase(where, "beforeBegin") ? this : next_.get();
        parent->insertNodesBefore(d.parseFragment(html, *parent), before);
    } else {
        invalidArgument("insertAdjacentHTML position");
    }
}

// --- tables ----------------------------------------------------------------

Collection Node::rows() const {
    // Rows are listed by section and not by markup order: head, body, foot. A tfoot written ahead
    // of the tbody still comes last. Rows directly under the table count as body rows, and only
    // direct children are looked at, so the rows of a nested table stay out.
    std::vector<NodePtr> head, body, foot;
    auto rowsOf = [](const Node& section, std::vector<NodePtr>& into) {
        for (Node* r = section.first_.get(); r; r = r->next_.get())
            if (r->is("tr")) into.push_back(r->shared_from_this());
    };
    if (is("table")) {
        for (Node* c = first_.get(); c; c = c->next_.get()) {
            if (c->is("thead")) rowsOf(*c, head);
            else if (c->is("tfoot")) rowsOf(*c, foot);
            else if (c->is("tbody")) rowsOf(*c, body);
            else if (c->is("tr")) body.push_back(c->shared_from_this());
        }
    } else if (isRowGroup(*this)) {
        rowsOf(*this, body);
    }
    head.insert(head.end(), body.begin(), body.end());
    head.insert(head.end(), foot.begin(), foot.end());
    return Collection(std::move(head));
}

Collection Node::cells() const {
    std::vector<NodePtr> out;
    auto cellsOf = [&out](const Node& row) {
        for (Node* c = row.first_.get(); c; c = c->next_.get())
            if (c->is("td") || c->is("th")) out.push_back(c->shared_from_this());
    };
    // A table gives its cells row by row in the order of rows(); any other element gives none.
    if (is("tr")) cellsOf(*this);
    else if (is("table"))
        for (const auto& row : rows()) cellsOf(*row);
    return Collection(std::move(out));
}

// The index counts over rows(), across the sections of a table. Both -1 and the row count mean the
// end; anything else outside the range throws before a node is made.
NodePtr Node::insertRow(int index) {
    if (!is("table") && !isRowGroup(*this)) invalidArgument("insertRow needs a table or a table section");
    Collection rs = rows();
    int count = static_cast<int>(rs.length());
    if (index < -1 || index > count) invalidArgument("row index");
    Document& d = doc();
    NodePtr tr = d.newElement(Namespace::Html, "tr");
    if (isRowGroup(*this)) {
        insertBefore(tr, index == -1 || index == count ? nullptr : rs.item(static_cast<std::size_t>(index)));
        return tr;
    }
    // Without rows there is no neighbour to show the section, so the last tbody takes the row, or
    // a new one is made. The row goes into a new tbody before that joins the table, so both arrive
    // in one insertion.
    if (count == 0) {
        NodePtr lastBody;
        for (Node* c = last_; c && !lastBody; c = c->prev_)
            if (c->is("tbody")) lastBody = c->shared_from_this();
        if (!lastBody) {
            lastBody = d.newElement(Namespace::Html, "tbody");
            lastBody->appendChild(tr);
            appendChild(lastBody);
        } else {
            lastBody->appendChild(tr);
        }
    } else if (index == -1 || index == count) {
        // The row joins the section of the current last row, which is the tfoot when that has
        // rows.
        rs.item(static_cast<std::size_t>(count - 1))->parent_->appendChild(tr);
    } else {
        NodePtr at = rs.item(static_cast<std::size_t>(index));
        // The section is that of the row now at the index. With one head row and two body rows,
        // index 1 puts the new row first in the tbody.
        at->parent_->insertBefore(tr, at);
    }
    return tr;
}

NodePtr Node::insertCell(int index) {
    if (!is("tr")) invalidArgument("insertCell needs a row");
    Collection cs = cells();
    int count = static_cast<int>(cs.length());
    if (index < -1 || index > count) invalidArgument("cell index");
    NodePtr td = doc().newElement(Namespace::Html, "td");
    // Positions count th cells as well as td, since cells() lists both.
    insertBefore(td, index == -1 || index == count ? nullptr : cs.item(static_cast<std::size_t>(index)));
    return td;
}

namespace {

// Removes the index-th of a table's rows or a row's cells; -1 is the last.
void removeAt(const Collection& items, int index, const char* what) {
    int count = static_cast<int>(items.length());
    // Deleting the last of nothing is a silent no-op, whereas index 0 of an empty collection
    // throws.
    if (index == -1) {
        if (count == 0) return;
        index = count - 1;
    }
    if (index < 0 || index >= count) invalidArgument(what);
    items.item(static_cast<std::size_t>(index))->remove();
}

}  // namespace

void Node::deleteRow(int index) { removeAt(rows(), index, "row index"); }

int Node::rowIndex() const {
    const Node* table = enclosing(*this, "table");
    if (!is("tr") || !table) return -1;
    // The position in rows(), so it fits insertRow and deleteRow on the nearest table even where
    // the markup has its sections in another order.
    Collection rs = table->rows();
    for (std::size_t i = 0; i < rs.length(); ++i)
        if (rs.item(i).get() == this) return static_cast<int>(i);
    return -1;
}

int Node::cellIndex() const {
    if (!parent_ || !(is("td") || is("th"))) return -1;
    // Under a parent that is not a row the cell is not in this list, and the answer is -1.
    Collection cs = parent_->cells();
    for (std::size_t i = 0; i < cs.length(); ++i)
        if (cs.item(i).get() == this) return static_cast<int>(i);
    return -1;
}

// --- form controls ------------------------------------------------------------

std::string Node::text() const {
    // Only spaces and line ends at the end are trimmed; leading space stays.
    std::string t = renderedText(*this);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\r')) t.pop_back();
    return t;
}

std::string Node::value() const {
    if (is("input")) {
        // Once a value has been set, it hides the attribute, so later changes to the attribute do
        // not show here.
        if (state_ && state_->value) return *state_->value;
        if (auto v = getAttribute("value")) return *v;
        return isCheckable(*this) ? "on" : std::string();
    }
    if (is("textarea")) {
        if (state_ && state_->value) return *state_->value;
        std::string out;
        // Only the direct text children count.
        for (Node* c = first_.get(); c; c = c->next_.get())
            if (c->isText()) out += c->data_;
        return out;
    }
    if (is("select")) {
        int i = selectedIndex();
        return i < 0 ? std::string() : options().item(static_cast<std::size_t>(i))->value();
    }
    if (is("option")) {
        // Tests for presence, so an option with an empty value attribute yields the empty string
        // and not its text.
        if (auto v = getAttribute("value")) return *v;
        return text();
    }
    return attribute("value");
}

void Node::setValue(std::string_view v) {
    if (is("input") || is("textarea")) {
        // Compares only with a value set earlier. Setting the text that the attribute already
        // gives is still noted and stored.
        if (state_ && state_->value && *state_->value == v) return;
        if (doc_) doc_->noteValue(*this);
        state().value = std::string(v);
    } else if (is("select")) {
        Collection opts = options();
        int found = -1;
        // The first option with exactly this value, case included, is taken. Without one, found
        // stays -1 and every option is deselected.
        for (std::size_t i = 0; i < opts.length() && found < 0; ++i)
            if (opts.item(i)->value() == v) found = static_cast<int>(i);
        setSelectedIndex(found);
    } else {
        setAttribute("value", v);
    }
}

bool Node::checked() const {
    // A state that was set overrides the checked attribute, also when it is false.
    if (state_ && state_->checked) return *state_->checked;
    return hasAttribute("checked");
}

void Node::setChecked(bool c) {
    if (!isCheckable(*this)) return;
    if (state_ && state_->checked && *state_->checked == c) return;
    if (doc_) doc_->noteChecked(*this);
    state().checked = c;
    // Only checking a radio button affects others; unchecking one leaves its group alone.
    if (!c || !doc_ || lowerAscii(attribute("type")) != "radio") return;
    // The browser unchecks the rest of the group itself.
    std::string name = attribute("name");
    if (name.empty()) return;
    // Null when outside any form, so such buttons form a group of their own. Buttons with the same
    // name in two forms do not disturb each other.
    const Node* form = enclosing(*this, "form");
    for (auto& other : doc_->getElementsByName(name)) {
        if (other.get() == this || !other->is("input") || lowerAscii(other->attribute("type")) != "radio") continue;
        if (enclosing(*other, "form") != form) continue;
        other->state().checked = false;
    }
}

void Node::setDisabled(bool d) {
    // Presence alone disables, so enabling must remove the attribute rather than give it another
    // value.
    if (d) setAttribute("disabled", "");
    else removeAttribute("disabled");
}

Collection Node::options() const {
    std::vector<NodePtr> out;
    if (!is("select")) return Collection();
    // Goes one level into each optgroup and no deeper, keeping the order of the markup.
    for (Node* c = first_.get(); c; c = c->next_.get()) {
        if (c->is("option")) out.push_back(c->shared_from_this());
        else if (c->is("optgroup"))
            for (Node* o = c->first_.get(); o; o = o->next_.get())
                if (o->is("option")) out.push_back(o->shared_from_this());
    }
    return Collection(std::move(out));
}

bool Node::selected() const {
    if (state_ && state_->selected) return *state_->selected;
    return hasAttribute("selected");
}

int Node::selectedIndex() const {
    if (!is("select")) return -1;
    Collection opts = options();
    for (std::size_t i = 0; i < opts.length(); ++i)
        if (opts.item(i)->selected()) return static_cast<int>(i);
    // With nothing selected, a drop-down reads as showing its first option, while a list, meaning
    // multiple or a size above 1, reads -1.
    bool list = hasAttribute("multiple") || attributeLong("size") > 1;
    return !list && !opts.empty() ? 0 : -1;
}

void Node::setSelectedIndex(int index) {
    if (!is("select")) return;
    Collection opts = options();
    if (doc_) doc_->noteValue(*this);
    // Each option gets an explicit true or false, so its selected attribute no longer counts. An
    // index outside the range, such as -1, deselects them all.
    for (std::size_t i = 0; i < opts.length(); ++i) opts.item(i)->state().selected = static_cast<int>(i) == index;
}

void Node::focus() {
    // Focus and select share one note and differ in its flag; nothing is kept in the node.
    if (doc_) doc_->noteCommand(*this, true);
}

void Node::select() {
    if (doc_) doc_->noteCommand(*this, false);
}

// --- scrolling and sizes ------------------------------------------------------

int Node::scrollTop() const { return state_ ? state_->scrollTop : 0; }
int Node::scrollLeft() const { return state_ ? state_->scrollLeft : 0; }

void Node::setScrollTop(int value) {
    // Clamped before the comparison, so setting -5 on an unscrolled element changes nothing and is
    // not reported.
    value = std::max(0, value);
    if (scrollTop() == value) return;
    if (doc_) doc_->noteScroll(*this);
    state().scrollTop = value;
}

void Node::setScrollLeft(int value) {
    value = std::max(0, value);
    if (scrollLeft() == value) return;
    if (doc_) doc_->noteScroll(*this);
    state().scrollLeft = value;
}

int Node::sizeFromStyle(std::string_view property) const {
    if (!state_) return -1;
    // The first style with a value decides. If cssPixels cannot read that one, the answer is -1,
    // and the other style is not tried.
    for (const Style* s : {&state_->runtime, &state_->style}) {
        std::string v = s->get(property);
        if (v.empty()) continue;
        auto px = cssPixels(v);
        // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
        return px ? static_cast<int>(roundHalfEvenInt(*px)) : -1;
    }
    return -1;
}

int Node::measured(int MeasuredSize::*field) const {
    if (state_ && state_->measured) return (*state_->measured).*field;
    // Nothing measured yet: the document is asked for a measurement and the caller gets 0 for now.
    // After setMeasuredSize the stored sizes answer instead.
    if (doc_) doc_->noteMeasure(*this);
    return 0;
}

int Node::offsetWidth() const {
    int px = sizeFromStyle("width");
    // A width of 0 is a proper answer; only a negative one, which includes the -1 for no usable
    // style, falls back to measuring.
    return px >= 0 ? px : measured(&MeasuredSize::offsetWidth);
}

int Node::offsetHeight() const {
    int px = sizeFromStyle("height");
    return px >= 0 ? px : measured(&MeasuredSize::offsetHeight);
}

int Node::clientWidth() const {
    int px = sizeFromStyle("width");
    return px >= 0 ? px : measured(&MeasuredSize::clientWidth);
}

int Node::clientHeight() const {
    int px = sizeFromStyle("height");
    return px >= 0 ? px : measured(&MeasuredSize::clientHeight);
}

void Node::setMeasuredSize(const MeasuredSize& size) { state().measured = size; }

NodePtr Node::offsetParent() const {
    if (!isElement() || !connected_ || is("body") || is("html")) return nullptr;
    // Without a position in the styles this is "static", the default that currentStyle supplies.
    const std::string own = currentStyle("position");
    if (own == "fixed") return nullptr;
    const bool positioned = own != "static";
    for (NodePtr p = parentElement(); p; p = p->parentElement()) {
        if (p->is("body") || p->currentStyle("position") != "static") return p;
        // Cells and tables count only for an element that is itself static; a positioned one goes
        // on to a positioned ancestor or the body.
        if (!positioned && (p->is("td") || p->is("th") || p->is("table"))) return p;
    }
    return nullptr;
}

int Node::offsetFromStyle(std::string_view property, int MeasuredSize::*field) const {
    if (!isElement() || is("body") || is("html")) return 0;
    const std::string position = currentStyle("position");
    // Only these positions take the offset from the style; others are measured, as is a value not
    // readable as pixels. A negative offset is kept here, unlike a negative size.
    if (position == "absolute" || position == "fixed") {
        const std::string v = currentStyle(property);
        if (auto px = cssPixels(v)) return static_cast<int>(roundHalfEvenInt(*px));
    }
    return measured(field);
}

int Node::offsetLeft() const { return offsetFromStyle("left", &MeasuredSize::offsetLeft); }
int Node::offsetTop() const { return offsetFromStyle("top", &MeasuredSize::offsetTop); }

}  // namespace corvane::dom
