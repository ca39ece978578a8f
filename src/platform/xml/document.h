// XML documents with XPath: the settings files of the program. A Document
// owns its tree; a Node is a light handle into it that keeps the tree alive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
struct xml_attribute_struct;
}  // namespace pugi

namespace corvane::xml {

struct DocumentData;

// What a load accepts. Settings files are small; a larger or deeper one is
// damaged or hostile (its indented write-back grows with the square of the
// depth).
inline constexpr std::size_t kMaxBytes = std::size_t{16} << 20;
inline constexpr std::size_t kMaxDepth = 256;

// An element or an attribute of a document, or none.
class Node {
public:
    Node() = default;

    explicit operator bool() const { return node_ != nullptr || attr_ != nullptr; }
    bool isElement() const;
    bool isAttribute() const { return attr_ != nullptr; }
    bool operator==(const Node& o) const { return node_ == o.node_ && attr_ == o.attr_; }

    std::string name() const;
    // Text content: the concatenated text of all descendants, without the
    // white space at either end (an attribute: its value).
    std::string text() const;
    // Replaces the children by one text node (an attribute: sets its value).
    void setText(std::string_view value);

    // Attributes are found by exact name.
    bool hasAttribute(std::string_view name) const;
    std::optional<std::string> attribute(std::string_view name) const;
    // Sets the attribute, adding it when missing.
    void setAttribute(std::string_view name, std::string_view value);

    // Child elements in document order.
    std::vector<Node> children() const;
    // Appends a new, empty child element of that name and returns it.
    Node appendChild(std::string_view name);

    // XPath relative to this node; an invalid expression raises corvane::Error.
    Node selectSingleNode(const std::string& xpath) const;
    std::vector<Node> selectNodes(const std::string& xpath) const;

    // The element's markup, unformatted.
    std::string outerXml() const;

    // Names this node among the nodes of every document loaded in the run
    // (a reload makes new nodes); empty for none. Cheap, unlike outerXml.
    std::string identity() const;

private:
    friend class Document;
    friend struct DocumentData;
    Node(std::shared_ptr<DocumentData> doc, pugi::xml_node_struct* n, pugi::xml_attribute_struct* a)
        : doc_(std::move(doc)), node_(n), attr_(a) {}

    std::shared_ptr<DocumentData> doc_;
    pugi::xml_node_struct* node_ = nullptr;
    pugi::xml_attribute_struct* attr_ = nullptr;
};

// Why a load failed: the parser's reason, the 1-based line and column of the
// error (0 when it has no position) and the source text of that line (of a
// long line, the part around the error).
struct LoadResult {
    bool ok = false;
    std::string reason;
    int line = 0;
    int column = 0;
    std::string sourceLine;
    explicit operator bool() const { return ok; }
};

class Document {
public:
    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Each load replaces the tree; nodes of the old tree stay valid (they
    // keep the old tree) but no longer belong to this document. A text of
    // more than kMaxBytes or nesting elements deeper than kMaxDepth is
    // refused (a file that large is not read).
    LoadResult loadFile(const std::string& path);
    LoadResult loadString(std::string_view text);

    // Writes the document (indented, UTF-8) through a temporary file and a
    // rename; false when the file cannot be written, or when a load would
    // refuse what it writes (larger than kMaxBytes, deeper than kMaxDepth),
    // the file there left as it was.
    bool saveFile(const std::string& path) const;
    std::string toString() const;

    bool hasRoot() const;
    // The tree and how often it was changed through a node: what was read
    // from the document still holds while both stay.
    std::pair<std::uint64_t, std::uint64_t> revision() const;
    Node documentElement() const;
    Node selectSingleNode(const std::string& xpath) const;
    std::vector<Node> selectNodes(const std::string& xpath) const;

    // The concatenated text of every text node, not the markup.
    std::string textContent() const;

private:
    std::shared_ptr<DocumentData> data_;
};

}  // namespace corvane::xml
