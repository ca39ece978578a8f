// A server-side HTML document: parsed as a browser parses it, changed through
// the scripting interface of node.h, and kept in step with the browser by a
// change journal that flush() turns into one patch message.
//
// Patch message: {"doc":"<id>","ops":[...]}, the operations applied in order:
//   {"op":"remove","id":N}
//   {"op":"outer","id":N,"html":".."}     replace element N itself
//   {"op":"html","id":N,"html":".."}      replace N's content
//   {"op":"text","id":N,"text":".."}      set N's text content
//   {"op":"insert","parent":N,"before":M|null,"html":".."}
//   {"op":"attr","id":N,"name":"..","value":".."}  {"op":"rmattr","id":N,"name":".."}
//   {"op":"style","id":N,"prop":"css-name","value":".."}  ("" removes it)
//   {"op":"value","id":N,"value":".."}  {"op":"checked","id":N,"value":true}
//   {"op":"scroll","id":N,"top":T,"left":L}  {"op":"select","id":N}  {"op":"focus","id":N}
// Markup in a message carries every element's node id as data-nid="N"; a
// select's "value" is the value of its selected option. Removals come first,
// then the markup, then attributes and states, then the commands.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dom/node.h"

namespace corvane::dom {

// What the browser reports of an event.
struct EventFields {
    std::string type;
    int button = 0;
    int keyCode = 0;  // Windows virtual-key codes
    bool shiftKey = false;
    bool ctrlKey = false;
    bool altKey = false;
    int clientX = 0;
    int clientY = 0;
};

// The event the page handlers read; srcElement is the innermost target.
struct Event : EventFields {
    NodePtr srcElement;
    std::optional<bool> returnValue;
    bool cancelBubble = false;
};

// The state of one form control as the browser reports it.
struct ControlState {
    int nid = 0;
    std::optional<std::string> value;
    std::optional<bool> checked;
    std::optional<int> selectedIndex;
    std::optional<int> scrollTop;
    std::optional<int> scrollLeft;
};

// An event as the browser reports it: the target's node id and the controls
// changed since the last event.
struct ClientEvent : EventFields {
    int target = 0;
    std::vector<ControlState> controls;
};

// The whole document for a (re)load of the browser's view.
struct Snapshot {
    std::string docId;
    std::string html;  // the document, with node ids
    std::string body;  // the BODY element's markup, with node ids
};

class Document {
public:
    // An empty page (HTML, HEAD, BODY).
    static std::shared_ptr<Document> create(std::string id = {});
    static std::shared_ptr<Document> parse(std::string_view html, std::string id = {});
    // A page file; a missing or unreadable file raises corvane::Error.
    static std::shared_ptr<Document> loadFile(const std::filesystem::path& file, std::string id = {});

    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    const std::string& id() const { return id_; }

    NodePtr documentElement() const;
    NodePtr head() const;
    NodePtr body() const;
    std::string title() const;
    void setTitle(std::string_view title);

    // Ids and names ignore case; duplicates are in document order.
    NodePtr getElementById(std::string_view id) const;
    Collection getElementsById(std::string_view id) const;
    Collection getElementsByName(std::string_view name) const;
    Collection getElementsByTagName(std::string_view tagName) const;
    // Every element in document order; with a name, the elements whose id or
    // name it is.
    Collection all() const;
    Collection all(std::string_view idOrName) const;

    // A tag name, or a start tag with attributes ("<INPUT type=radio name=x>").
    NodePtr createElement(std::string_view tag);
    NodePtr createTextNode(std::string_view text);
    // The element with that node id, connected or not; none when gone.
    NodePtr nodeById(int nid) const;

    // The markup of the whole document; withNids adds data-nid attributes
    // and the browser's equivalents of the style filters.
    std::string serialize(bool withNids = false) const;

    // The browser's side. snapshot() serializes the document for a (re)load
    // and starts the journal from that state; a document never snapshot (a
    // scratch document, loadDocument) keeps no journal.
    Snapshot snapshot();
    bool journaling() const { return journaling_; }
    // The journal as one patch message; none while updates are held or when
    // nothing changed.
    std::optional<std::string> flush();
    // A hold counter: while above 0, flush() sends nothing.
    void holdUpdates() { ++holds_; }
    void releaseUpdates() {
        if (holds_ > 0) --holds_;
    }

    // Applies what the browser reports without journaling it back.
    void applyControlState(const ControlState& state);
    // While above 0, changes are kept without being sent back: the browser
    // has already made them itself (behaviours it answers at once).
    void beginClientChanges() { ++clientChanges_; }
    void endClientChanges() {
        if (clientChanges_ > 0) --clientChanges_;
    }
    Event receiveEvent(const ClientEvent& event);
    // Elements whose size was read without a style size or a measurement;
    // the browser is asked to measure them.
    std::vector<int> takeMeasureRequests();
    // Elements with a measurement: a browser that loads the document anew
    // is asked to go on measuring them.
    std::vector<int> measuredNodes() const;

    // Parses markup as the content of context (in its document) and returns
    // the top-level nodes, detached.
    std::vector<NodePtr> parseFragment(std::string_view html, const Node& context);

private:
    friend class Node;
    friend struct TreeAccess;
    friend class Journal;
    struct DirtyRecord;
    struct NameIndex;

    explicit Document(std::string id);
    NodePtr newElement(Namespace ns, std::string name);
    NodePtr newText(std::string text, NodeType type = NodeType::Text);
    void forget(Node* element);
    void adopt(Node& root);
    void connect(Node& root);
    void disconnect(Node& root);
    // Keeps the id and name indexes in step with a connected element's attribute.
    void reindex(Node& element, std::string_view lowerName, const std::string* oldValue, const std::string* newValue);
    // The elements of a key in document order (sorted on first need).
    Collection lookUp(NameIndex& index, std::string_view key) const;

    // Journal hooks, called before the change.
    DirtyRecord* record(Node& node);
    void noteContent(Node& node);
    void noteAttr(Node& node, std::string_view lowerName);
    void noteStyle(Node& node, const std::string& cssName);
    void noteValue(Node& node);
    void noteChecked(Node& node);
    void noteScroll(Node& node);
    void noteCommand(Node& node, bool focus);
    void noteMeasure(const Node& node) const;
    void clearJournal();

    std::string id_;
    NodePtr root_;  // the document node
    std::vector<Node*> byNid_;  // by node id; empty slots once an element is gone
    std::unique_ptr<NameIndex> ids_;
    std::unique_ptr<NameIndex> names_;
    bool hasDoctype_ = false;
    bool journaling_ = false;
    bool applyingClient_ = false;  // changes reported by the browser are not journaled
    int holds_ = 0;
    int clientChanges_ = 0;
    std::vector<DirtyRecord> dirty_;
    std::vector<std::pair<NodePtr, bool>> commands_;  // (element, focus or select)
    mutable std::vector<int> measureRequests_;
};

// Changes the browser has already shown, for the scope's lifetime.
class ShownByClient {
public:
    explicit ShownByClient(Document& doc) : doc_(doc) { doc_.beginClientChanges(); }
    ~ShownByClient() { doc_.endClientChanges(); }
    ShownByClient(const ShownByClient&) = delete;
    ShownByClient& operator=(const ShownByClient&) = delete;

private:
    Document& doc_;
};

// Holds a document's updates for its lifetime.
class UpdateLock {
public:
    explicit UpdateLock(Document& doc) : doc_(doc) { doc_.holdUpdates(); }
    ~UpdateLock() { doc_.releaseUpdates(); }
    UpdateLock(const UpdateLock&) = delete;
    UpdateLock& operator=(const UpdateLock&) = delete;

private:
    Document& doc_;
};

}  // namespace corvane::dom
