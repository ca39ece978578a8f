// The change journal: what changed since the browser's copy was last brought
// up to date, and the few operations that bring it up to date again.
//
// The journal notes which elements changed (attributes, style properties,
// control states) and, for each element whose child list changed, the child
// list the browser has. flush() compares each such list with the current one
// (removals, insertions, replacements, the same children in a new order), drops what markup sent in the same
// message already contains, and replaces the content of an element in one
// operation where that costs no more than the operations below it. Elements
// restyled alike (a sort's recoloured rows) share one style operation.
#include <algorithm>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "platform/base/invariants.h"
#include "platform/dom/internal.h"
#include "platform/dom/json.h"

namespace corvane::dom {

namespace {

// Replacing an element's content is chosen where its markup is at most this
// many bytes longer than the two or more operations it replaces.
constexpr std::size_t kMergeSlackBytes = 256;

enum class OpKind { Remove, Outer, Html, Text, Insert, Attr, RmAttr, Style, Value, Checked, Scroll, Select, Focus, Order };

int phaseOf(OpKind k) {
    switch (k) {
        case OpKind::Remove: return 0;
        case OpKind::Outer:
        case OpKind::Html:
        case OpKind::Text:
        case OpKind::Insert:
        case OpKind::Order: return 1;
        case OpKind::Select:
        case OpKind::Focus: return 3;
        default: return 2;
    }
}

struct Op {
    Op(OpKind k, Node* a, bool c) : kind(k), anchor(a), content(c) {}
    OpKind kind;
    Node* anchor;  // the element whose subtree the operation changes
    bool content;  // it changes the anchor's content (else the anchor itself)
    int id = 0;
    int before = 0;             // insert: 0 for the end
    std::vector<Node*> nodes;   // insert, outer: the new nodes; order: the children in their new order
    std::string name;           // attr, style
    std::string value;          // attr, style, text, value, markup once serialized
    bool flag = false;          // checked
    int top = 0, left = 0;      // scroll
    std::string json;
    bool dropped = false;
};

bool isBlankText(const Node& n) {
    if (n.nodeType() == NodeType::Comment) return true;
    if (!n.isText()) return false;
    return n.data().find_first_not_of(" \t\r\n\f") == std::string::npos;
}

std::string opJson(Op& op) {
    std::string j = "{\"op\":";
    auto field = [&](const char* k, std::string_view v) {
        j += ",\"";
        j += k;
        j += "\":";
        appendJsonString(j, v);
    };
    auto num = [&](const char* k, int v) {
        j += ",\"";
        j += k;
        j += "\":";
        j += std::to_string(v);
    };
    static const char* const kNames[] = {"remove", "outer",   "html",    "text",   "insert", "attr",  "rmattr",
                                         "style",  "value",   "checked", "scroll", "select", "focus",  "order"};
    j += '"';
    j += kNames[static_cast<int>(op.kind)];
    j += '"';
    switch (op.kind) {
        case OpKind::Insert:
            num("parent", op.id);
            if (op.before) num("before", op.before);
            else j += ",\"before\":null";
            field("html", op.value);
            break;
        case OpKind::Outer:
        case OpKind::Html:
            num("id", op.id);
            field("html", op.value);
            break;
        case OpKind::Text:
            num("id", op.id);
            field("text", op.value);
            break;
        case OpKind::Attr:
            num("id", op.id);
            field("name", op.name);
            field("value", op.value);
            break;
        case OpKind::RmAttr:
            num("id", op.id);
            field("name", op.name);
            break;
        case OpKind::Style:
            num("id", op.id);
            field("prop", op.name);
            field("value", op.value);
            break;
        case OpKind::Value:
            num("id", op.id);
            field("value", op.value);
            break;
        case OpKind::Checked:
            num("id", op.id);
            j += op.flag ? ",\"value\":true" : ",\"value\":false";
            break;
        case OpKind::Scroll:
            num("id", op.id);
            num("top", op.top);
            num("left", op.left);
            break;
        case OpKind::Order:
            num("id", op.id);
            j += ",\"kids\":[";
            for (std::size_t k = 0; k < op.nodes.size(); ++k) {
                if (k) j += ',';
                j += std::to_string(op.nodes[k]->nid());
            }
            j += ']';
            break;
        default: num("id", op.id);
    }
    j += '}';
    return j;
}

// Replacing such an element's content would take the user's focus and
// typing away, so the merge leaves it to its own operations.
bool holdsControl(Node& n) {
    bool found = false;
    for (Node* c = n.firstChild().get(); c && !found; c = c->nextSibling().get())
        forEachElement(*c, [&](Node& e) {
            found = found || e.is("input") || e.is("select") || e.is("textarea") || e.is("iframe");
        });
    return found;
}

Op contentOp(OpKind kind, Node& container) {
    Op op(kind, &container, true);
    op.id = container.nid();
    return op;
}

}  // namespace

class Journal {
public:
    explicit Journal(Document& doc) : doc_(doc) {}
    std::string build();

private:
    void diff(Node& container, const std::vector<NodePtr>& oldChildren);
    bool covered(const Node* anchor) const;
    void merge();
    static void addStyleRun(std::vector<Op*>& run, const std::function<void(const std::string&)>& add);

    Document& doc_;
    std::vector<Op> ops_;
    std::unordered_set<const Node*> replaced_;  // content sent whole
    std::unordered_set<const Node*> inserted_;  // sent whole
};

void Journal::diff(Node& c, const std::vector<NodePtr>& oldList) {
    std::vector<Node*> oldKids, newKids;
    for (auto& n : oldList) oldKids.push_back(n.get());
    for (Node* n = c.firstChild().get(); n; n = n->nextSibling().get()) newKids.push_back(n);
    if (oldKids == newKids) return;

    auto whole = [&] {
        if (newKids.empty() || (newKids.size() == 1 && newKids[0]->isText())) {
            Op op = contentOp(OpKind::Text, c);
            if (!newKids.empty()) op.value = newKids[0]->data();
            ops_.push_back(std::move(op));
        } else {
            ops_.push_back(contentOp(OpKind::Html, c));
        }
        replaced_.insert(&c);
    };
    if (newKids.empty() || (newKids.size() == 1 && newKids[0]->isText())) return whole();

    std::unordered_set<Node*> oldSet(oldKids.begin(), oldKids.end()), newSet(newKids.begin(), newKids.end());
    std::vector<Node*> keptOld, keptNew;
    for (Node* n : oldKids)
        if (newSet.count(n)) keptOld.push_back(n);
    for (Node* n : newKids)
        if (oldSet.count(n)) keptNew.push_back(n);
    if (keptOld != keptNew) {
        // The same elements in another order (a sorted table's rows): the
        // browser moves the ones it has. Any other move is sent whole.
        const bool sameElements = keptOld.size() == oldKids.size() && keptNew.size() == newKids.size() &&
                                  std::all_of(newKids.begin(), newKids.end(), [](Node* n) { return n->isElement(); });
        if (!sameElements) return whole();
        Op op = contentOp(OpKind::Order, c);
        op.nodes = std::move(newKids);
        ops_.push_back(std::move(op));
        return;
    }

    // The lists fall into segments: what lies between two kept children.
    struct Segment {
        std::vector<Node*> removed, added;
        std::size_t oldEnd;  // where the kept child after it stands in the old list
        bool outer = false;
    };
    std::vector<Segment> segments;
    std::unordered_set<const Node*> outerTargets;
    for (std::size_t i = 0, j = 0;;) {
        Segment seg;
        while (i < oldKids.size() && !newSet.count(oldKids[i])) seg.removed.push_back(oldKids[i++]);
        while (j < newKids.size() && !oldSet.count(newKids[j])) seg.added.push_back(newKids[j++]);
        seg.oldEnd = i;
        for (Node* r : seg.removed)
            // A text the browser has cannot be named to remove it.
            if (!r->isElement()) return whole();
        // One element replaced where it stood; an element moved elsewhere in
        // the document is removed first instead, so that its id is never twice.
        seg.outer = !seg.added.empty() && seg.removed.size() == 1 && !seg.removed[0]->connected();
        if (seg.outer) outerTargets.insert(seg.removed[0]);
        segments.push_back(std::move(seg));
        if (j >= newKids.size()) break;
        ++i;
        ++j;
    }

    std::vector<Op> local;
    std::vector<const Node*> localInserted;
    for (auto& seg : segments) {
        localInserted.insert(localInserted.end(), seg.added.begin(), seg.added.end());
        if (seg.outer) {
            Op op(OpKind::Outer, &c, true);
            op.id = seg.removed[0]->nid();
            op.nodes = seg.added;
            local.push_back(std::move(op));
            continue;
        }
        for (Node* r : seg.removed) {
            Op op(OpKind::Remove, &c, true);
            op.id = r->nid();
            local.push_back(std::move(op));
        }
        if (seg.added.empty()) continue;
        // Before the next element the browser still has at that point: a kept
        // one, or one that a later replacement has not yet replaced; blank
        // texts are passed over (the browser cannot name them).
        int before = 0;
        for (std::size_t k = seg.oldEnd; k < oldKids.size() && !before; ++k) {
            Node* n = oldKids[k];
            if (newSet.count(n)) {
                if (isBlankText(*n)) continue;
                if (!n->isElement()) return whole();
                before = n->nid();
            } else if (outerTargets.count(n)) {
                before = n->nid();
            }
        }
        Op op = contentOp(OpKind::Insert, c);
        op.before = before;
        op.nodes = seg.added;
        local.push_back(std::move(op));
    }
    for (auto& op : local) ops_.push_back(std::move(op));
    inserted_.insert(localInserted.begin(), localInserted.end());
}

bool Journal::covered(const Node* anchor) const {
    if (inserted_.empty() && replaced_.empty()) return false;
    if (inserted_.count(anchor)) return true;
    for (const Node* p = anchor->parentNode(); p; p = p->parentNode())
        if (replaced_.count(p) || inserted_.count(p)) return true;
    return false;
}

void Journal::merge() {
    struct Agg {
        int count = 0;
        std::size_t bytes = 0;
        bool deeper = false;  // a child holds all the same operations
    };
    std::unordered_map<Node*, Agg> agg;
    Node* body = doc_.body().get();
    if (!body) return;
    for (auto& op : ops_) {
        // Only content changes are worth a replacement: an element restyled
        // where it stands (a hover) is never sent again, as that would drop
        // the click being pressed on it.
        if (op.dropped || !op.content) continue;
        for (Node* p = op.anchor; p && p->isElement(); p = p->parentNode()) {
            agg[p].count += 1;
            agg[p].bytes += op.json.size();
            if (p == body) break;
        }
    }
    // Of an element and its child that hold the same operations, the child's
    // content is the smaller one to send.
    for (auto& [n, a] : agg) {
        auto p = agg.find(n->parentNode());
        if (n != body && p != agg.end() && p->second.count == a.count) p->second.deeper = true;
    }
    std::vector<std::pair<int, Node*>> candidates;
    for (auto& [n, a] : agg) {
        if (a.count < 2 || a.deeper || !body->contains(n)) continue;
        int depth = 0;
        for (Node* p = n; p != body; p = p->parentNode()) ++depth;
        candidates.emplace_back(depth, n);
    }
    std::sort(candidates.begin(), candidates.end(),
              [](auto& a, auto& b) { return a.first != b.first ? a.first < b.first : a.second->nid() < b.second->nid(); });
    std::vector<Node*> merged;
    for (auto& [depth, n] : candidates) {
        if (std::any_of(merged.begin(), merged.end(), [&](Node* m) { return m->contains(n); })) continue;
        SerializeOptions o;
        o.withNids = true;
        o.limit = agg[n].bytes + kMergeSlackBytes;
        std::string html;
        serializeChildren(*n, html, o);
        if (html.size() > o.limit || holdsControl(*n)) continue;
        merged.push_back(n);
        for (auto& op : ops_) {
            if (op.dropped || phaseOf(op.kind) == 3) continue;
            bool inside = op.content ? n->contains(op.anchor) : op.anchor != n && n->contains(op.anchor);
            if (inside) op.dropped = true;
        }
        Op op = contentOp(OpKind::Html, *n);
        op.value = std::move(html);
        op.json = opJson(op);
        ops_.push_back(std::move(op));
    }
}

std::string Journal::build() {
    auto usable = [&](const Node& n) { return n.isElement() && n.connected() && n.ownerDocument() == &doc_; };
    for (auto& rec : doc_.dirty_)
        if (rec.content && usable(*rec.node)) diff(*rec.node, rec.oldChildren);
    for (auto& rec : doc_.dirty_) {
        Node& n = *rec.node;
        if (!usable(n)) continue;
        for (auto& name : rec.attrs) {
            auto v = n.getAttribute(name);
            Op op(v ? OpKind::Attr : OpKind::RmAttr, &n, false);
            op.id = n.nid();
            op.name = name;
            if (v) op.value = *v;
            ops_.push_back(std::move(op));
        }
        for (auto& name : rec.styles) {
            // The browser shows a filter through opacity and its own filter.
            std::vector<std::string> props{name};
            if (name == "filter") props.push_back("opacity");
            for (auto& prop : props) {
                Op op(OpKind::Style, &n, false);
                op.id = n.nid();
                op.name = prop;
                op.value = clientStyleValue(n, prop);
                ops_.push_back(std::move(op));
            }
        }
        if (rec.value) {
            Op op(OpKind::Value, &n, false);
            op.id = n.nid();
            op.value = n.value();
            ops_.push_back(std::move(op));
        }
        if (rec.checked) {
            Op op(OpKind::Checked, &n, false);
            op.id = n.nid();
            op.flag = n.checked();
            ops_.push_back(std::move(op));
        }
        if (rec.scroll) {
            Op op(OpKind::Scroll, &n, false);
            op.id = n.nid();
            op.top = n.scrollTop();
            op.left = n.scrollLeft();
            ops_.push_back(std::move(op));
        }
    }
    for (auto& op : ops_) {
        if (covered(op.anchor)) {
            op.dropped = true;
            continue;
        }
        if (op.kind == OpKind::Html) {
            SerializeOptions o;
            o.withNids = true;
            serializeChildren(*op.anchor, op.value, o);
        } else if (op.kind == OpKind::Insert || op.kind == OpKind::Outer) {
            std::string html;
            SerializeOptions o;
            o.withNids = true;
            for (Node* n : op.nodes) serializeNode(*n, html, o);
            op.value = std::move(html);
        }
        // A style's text is made only if it goes alone (addStyleRun).
        if (op.kind != OpKind::Style) op.json = opJson(op);
    }
    merge();

    // Commands last, on elements the browser has by then; one focus at most.
    int lastFocus = -1;
    for (std::size_t k = 0; k < doc_.commands_.size(); ++k)
        if (doc_.commands_[k].second && usable(*doc_.commands_[k].first)) lastFocus = static_cast<int>(k);
    std::unordered_set<const Node*> selected;
    for (std::size_t k = 0; k < doc_.commands_.size(); ++k) {
        auto& [node, focus] = doc_.commands_[k];
        if (!usable(*node) || (focus && static_cast<int>(k) != lastFocus)) continue;
        if (!focus && !selected.insert(node.get()).second) continue;
        Op op(focus ? OpKind::Focus : OpKind::Select, node.get(), false);
        op.id = node->nid();
        op.json = opJson(op);
        ops_.push_back(std::move(op));
    }

    std::string msg = "{\"doc\":";
    appendJsonString(msg, doc_.id_);
    msg += ",\"ops\":[";
    bool any = false;
    auto add = [&](const std::string& json) {
        if (any) msg += ',';
        msg += json;
        any = true;
    };
    std::vector<Op*> run;
    for (int phase = 0; phase < 4; ++phase) {
        for (auto& op : ops_) {
            if (op.dropped || phaseOf(op.kind) != phase) continue;
            if (op.kind == OpKind::Style) {
                run.push_back(&op);
                continue;
            }
            // A control's state or a scroll may depend on the styles before it.
            if (op.kind == OpKind::Value || op.kind == OpKind::Checked || op.kind == OpKind::Scroll)
                addStyleRun(run, add);
            add(op.json);
        }
        addStyleRun(run, add);
    }
    msg += "]}";
    return any ? msg : std::string();
}

// A run of style operations, as few as they can be: the elements that take
// the same properties with the same values (a sort's recoloured rows and
// cells) go in one operation. An element's own properties keep their order;
// the order between elements does not matter, each styles only itself.
void Journal::addStyleRun(std::vector<Op*>& run, const std::function<void(const std::string&)>& add) {
    struct Group {
        std::vector<Op*> first;  // the first element's operations
        std::vector<int> ids;
    };
    std::vector<Group> groups;
    std::unordered_map<std::string, std::size_t> bySignature;
    for (std::size_t k = 0; k < run.size();) {
        std::size_t end = k + 1;
        while (end < run.size() && run[end]->anchor == run[k]->anchor) ++end;
        std::string signature;
        for (std::size_t i = k; i < end; ++i) {
            signature += run[i]->name;
            signature += '\0';
            signature += run[i]->value;
            signature += '\0';
        }
        auto [at, fresh] = bySignature.try_emplace(std::move(signature), groups.size());
        if (fresh) groups.push_back({std::vector<Op*>(run.begin() + static_cast<std::ptrdiff_t>(k),
                                                            run.begin() + static_cast<std::ptrdiff_t>(end)),
                                     {}});
        groups[at->second].ids.push_back(run[k]->id);
        k = end;
    }
    for (const Group& g : groups) {
        if (g.ids.size() == 1) {
            for (Op* op : g.first) add(opJson(*op));
            continue;
        }
        std::string j = "{\"op\":\"styles\",\"props\":[";
        for (std::size_t i = 0; i < g.first.size(); ++i) {
            if (i) j += ',';
            j += '[';
            appendJsonString(j, g.first[i]->name);
            j += ',';
            appendJsonString(j, g.first[i]->value);
            j += ']';
        }
        j += "],\"ids\":[";
        for (std::size_t i = 0; i < g.ids.size(); ++i) {
            if (i) j += ',';
            j += std::to_string(g.ids[i]);
        }
        j += "]}";
        add(j);
    }
    run.clear();
}

// --- journal hooks ---------------------------------------------------------

Document::DirtyRecord* Document::record(Node& node) {
    if (!journaling_ || applyingClient_ || clientChanges_ > 0 || node.nodeType() == NodeType::Document) return nullptr;
    if (node.dirtySlot_ >= 0) {
        // A slot left from another document or an earlier journal would note another node's change.
        const auto slot = static_cast<std::size_t>(node.dirtySlot_);
        CORVANE_ASSERT(slot < dirty_.size() && dirty_[slot].node.get() == &node,
                       "journal slot " + std::to_string(slot) + " of another node");
        return &dirty_[slot];
    }
    node.dirtySlot_ = static_cast<int>(dirty_.size());
    dirty_.emplace_back();
    dirty_.back().node = node.shared_from_this();
    return &dirty_.back();
}

void Document::noteContent(Node& node) {
    DirtyRecord* r = record(node);
    if (!r || r->content) return;
    r->content = true;
    r->oldChildren = node.childNodes();
}

void Document::noteAttr(Node& node, std::string_view lowerName) {
    DirtyRecord* r = record(node);
    if (r && std::find(r->attrs.begin(), r->attrs.end(), lowerName) == r->attrs.end())
        r->attrs.emplace_back(lowerName);
}

void Document::noteStyle(Node& node, const std::string& cssName) {
    DirtyRecord* r = record(node);
    if (r && std::find(r->styles.begin(), r->styles.end(), cssName) == r->styles.end()) r->styles.push_back(cssName);
}

void Document::noteValue(Node& node) {
    if (DirtyRecord* r = record(node)) r->value = true;
}

void Document::noteChecked(Node& node) {
    if (DirtyRecord* r = record(node)) r->checked = true;
}

void Document::noteScroll(Node& node) {
    if (DirtyRecord* r = record(node)) r->scroll = true;
}

void Document::noteCommand(Node& node, bool focus) {
    if (journaling_ && !applyingClient_ && clientChanges_ == 0) commands_.emplace_back(node.shared_from_this(), focus);
}

void Document::clearJournal() {
    for (auto& rec : dirty_)
        if (rec.node->doc_ == this) rec.node->dirtySlot_ = -1;
    dirty_.clear();
    commands_.clear();
}

std::optional<std::string> Document::flush() {
    if (!journaling_ || holds_ > 0) return std::nullopt;
    if (dirty_.empty() && commands_.empty()) return std::nullopt;
    std::string msg = Journal(*this).build();
    clearJournal();
    if (msg.empty()) return std::nullopt;
    return msg;
}

Snapshot Document::snapshot() {
    clearJournal();
    journaling_ = true;
    Snapshot s;
    s.docId = id_;
    s.html = serialize(true);
    if (NodePtr b = body()) {
        SerializeOptions o;
        o.withNids = true;
        serializeNode(*b, s.body, o);
    }
    return s;
}

}  // namespace corvane::dom
