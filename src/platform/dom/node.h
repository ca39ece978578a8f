// Nodes of a server-side document: elements, texts and comments, with the
// scripting interface the pages are written against (names of attributes and
// ids ignore case, as the pages expect).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dom/style.h"

namespace corvane::dom {

class Document;
class Node;
using NodePtr = std::shared_ptr<Node>;

enum class NodeType { Element, Text, Comment, Document };
enum class Namespace : std::uint8_t { Html, Svg, MathMl };

// A list of elements read at one moment (a later change of the document
// does not change it).
class Collection {
public:
    Collection() = default;
    explicit Collection(std::vector<NodePtr> items) : items_(std::move(items)) {}

    std::size_t length() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // The element at index, or none past the end.
    NodePtr item(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    // The first element whose id or name equals the text, ignoring case.
    NodePtr namedItem(std::string_view idOrName) const;
    // The elements of the given tag name, ignoring case.
    Collection tags(std::string_view tagName) const;

    const std::vector<NodePtr>& items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<NodePtr> items_;
};

struct Attribute {
    std::string name;  // as first written
    std::string value;
};

// Sizes (and the place in its offset parent) the browser measured for an
// element without an explicit size or place.
struct MeasuredSize {
    int offsetWidth = 0;
    int offsetHeight = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    int offsetLeft = 0;
    int offsetTop = 0;
};

class Node : public std::enable_shared_from_this<Node> {
    struct Key {
        explicit Key() = default;
    };

public:
    // Nodes are made by their document (one allocation with their count).
    Node(Key, NodeType type, Document* doc);
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    NodeType nodeType() const { return type_; }
    bool isElement() const { return type_ == NodeType::Element; }
    bool isText() const { return type_ == NodeType::Text; }
    // The element's node id, stable for its life in its document; 0 for others.
    int nid() const { return nid_; }
    Document* ownerDocument() const { return doc_; }
    // Whether the node is in its document's tree.
    bool connected() const { return connected_; }

    // "DIV" for HTML elements; foreign elements keep their case ("linearGradient").
    std::string tagName() const;
    // The lower-case name of an HTML element, the name of a foreign one.
    const std::string& localName() const { return name_; }
    Namespace ns() const { return ns_; }
    // Whether this is the HTML element of that lower-case name.
    bool is(std::string_view lowerName) const { return isElement() && ns_ == Namespace::Html && name_ == lowerName; }

    // The text of a text or comment node.
    const std::string& data() const { return data_; }

    // Attributes, by name ignoring case. "style" reads and writes the style
    // text; "className" means "class".
    std::optional<std::string> getAttribute(std::string_view name) const;
    std::string attribute(std::string_view name) const { return getAttribute(name).value_or(std::string()); }
    bool hasAttribute(std::string_view name) const { return getAttribute(name).has_value(); }
    void setAttribute(std::string_view name, std::string_view value);
    bool removeAttribute(std::string_view name);
    // The attributes as written, without style.
    const std::vector<Attribute>& attributes() const { return attrs_; }

    // Typed reads: a whole number (halves to even; empty or missing is 0),
    // a truth value ("True", "False" or a number; empty or missing is false).
    // A text that is neither raises corvane::Error (type mismatch).
    std::int32_t attributeLong(std::string_view name) const;
    bool attributeBool(std::string_view name) const;

    std::string id() const { return attribute("id"); }
    void setId(std::string_view id) { setAttribute("id", id); }
    std::string className() const { return attribute("class"); }
    void setClassName(std::string_view v) { setAttribute("class", v); }
    std::string title() const { return attribute("title"); }
    void setTitle(std::string_view v) { setAttribute("title", v); }
    std::string src() const { return attribute("src"); }
    void setSrc(std::string_view v) { setAttribute("src", v); }

    // The inline style, and the runtime style above it (a property empty in
    // the runtime style leaves the inline one in force).
    Style& style();
    Style& runtimeStyle();
    // The value in force: runtime, else inline, else the default of the few
    // properties the pages read (display, visibility, position).
    std::string currentStyle(std::string_view property) const;

    // The functions of the style's filter property; setting a parameter
    // writes the filter back.
    std::vector<Filter> filters() const;
    void setFilterParam(std::string_view filterName, std::string_view param, std::string_view value);

    // Tree.
    Node* parentNode() const { return parent_; }
    NodePtr parentElement() const;
    NodePtr firstChild() const { return first_; }
    NodePtr lastChild() const;
    NodePtr nextSibling() const { return next_; }
    NodePtr previousSibling() const;
    std::vector<NodePtr> childNodes() const;
    Collection children() const;
    bool hasChildNodes() const { return first_ != nullptr; }
    // Whether other is this node or lies inside it.
    bool contains(const Node* other) const;

    // appendChild and insertBefore move a node that is elsewhere; a node of
    // another document is taken over and gets new node ids.
    NodePtr appendChild(NodePtr child) { return insertBefore(std::move(child), nullptr); }
    NodePtr insertBefore(NodePtr child, const NodePtr& before);
    NodePtr removeChild(const NodePtr& child);
    // Puts the children into this order (exactly the children, each once):
    // they stay in the document throughout, so nothing below them is
    // connected again (a sorted table's rows).
    void orderChildren(const std::vector<NodePtr>& children);
    // Takes the node out of its parent, when it has one.
    void remove();

    // Elements below this one by tag name ("*" for all), in document order.
    Collection getElementsByTagName(std::string_view tagName) const;

    // Markup. Setting parses as a browser would, in the context of the
    // element (innerHTML) or of its parent (outerHTML).
    std::string innerHTML() const;
    void setInnerHTML(std::string_view html);
    std::string outerHTML() const;
    void setOuterHTML(std::string_view html);
    // The text as rendered: blocks on their own lines ("\r\n"), cells
    // separated by tabs, white space collapsed, &nbsp; kept as U+00A0.
    std::string innerText() const;
    // Replaces the content with the text; line ends become BR elements.
    void setInnerText(std::string_view text);
    // where: "beforeBegin", "afterBegin", "beforeEnd" or "afterEnd", any case.
    void insertAdjacentHTML(std::string_view where, std::string_view html);

    // Tables: the rows of a table (head, bodies, foot in order) or of a
    // section; the cells of a row, or of a whole table row by row.
    Collection rows() const;
    Collection cells() const;
    // index -1 appends; raises corvane::Error past the end.
    NodePtr insertRow(int index = -1);
    NodePtr insertCell(int index = -1);
    void deleteRow(int index);
    int rowIndex() const;
    int cellIndex() const;

    // Form controls (INPUT, TEXTAREA, SELECT, OPTION).
    std::string value() const;
    void setValue(std::string_view value);
    bool checked() const;
    void setChecked(bool checked);
    bool disabled() const { return hasAttribute("disabled"); }
    void setDisabled(bool disabled);
    int selectedIndex() const;
    void setSelectedIndex(int index);
    Collection options() const;
    // An option's text, white space collapsed.
    std::string text() const;
    bool selected() const;  // an option's selectedness

    // Sent to the browser with the next patch.
    void focus();
    void select();

    // Scroll offsets, kept in step with the browser.
    int scrollTop() const;
    int scrollLeft() const;
    void setScrollTop(int value);
    void setScrollLeft(int value);

    // Sizes: from the explicit width and height of the style in pixels, else
    // the size the browser last measured (0 until it has).
    int offsetWidth() const;
    int offsetHeight() const;
    int clientWidth() const;
    int clientHeight() const;
    void setMeasuredSize(const MeasuredSize& size);

    // The element positions are measured from: the nearest positioned
    // ancestor (for an element not positioned itself also the nearest TD,
    // TH or TABLE), else BODY; none for BODY and HTML, for a fixed element
    // and outside the document's tree.
    NodePtr offsetParent() const;
    // The place in the offset parent: the style's left and top in pixels
    // for an absolutely (or fixed) positioned element, else what the browser last
    // measured (0 until it has); 0 for BODY and HTML.
    int offsetLeft() const;
    int offsetTop() const;

private:
    friend class Document;
    friend class Style;
    friend struct TreeAccess;
    struct ElementState;

    static NodePtr make(NodeType type, Document* doc) { return std::make_shared<Node>(Key{}, type, doc); }
    ElementState& state();
    const ElementState* stateIfAny() const { return state_.get(); }
    const Attribute* findAttr(std::string_view name) const;
    void styleChanged(bool runtime, const std::string& cssName);
    int sizeFromStyle(std::string_view property) const;
    int offsetFromStyle(std::string_view property, int MeasuredSize::*field) const;
    int measured(int MeasuredSize::*field) const;
    Document& doc() const;
    void insertNodesBefore(std::vector<NodePtr> nodes, Node* before);
    void replaceContent(std::vector<NodePtr> nodes);
    void refuseContentInVoid() const;
    void detach(Node& child);

    NodeType type_;
    Namespace ns_ = Namespace::Html;
    bool connected_ = false;
    int nid_ = 0;
    int dirtySlot_ = -1;  // the document's journal record, -1 when none
    Document* doc_;       // elements only; nullptr once the document is gone
    std::string name_;
    std::string data_;
    std::vector<Attribute> attrs_;
    Node* parent_ = nullptr;
    NodePtr first_;
    Node* last_ = nullptr;
    NodePtr next_;
    Node* prev_ = nullptr;
    std::unique_ptr<ElementState> state_;
};

}  // namespace corvane::dom
