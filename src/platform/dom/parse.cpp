// Parsing with gumbo, as a browser parses (the HTML5 rules).
#include <gumbo.h>

#include <memory>

#include "platform/base/text.h"
#include "platform/dom/internal.h"

namespace corvane::dom {

namespace {

// Owns the parse tree together with the options it was made with, because gumbo_destroy_output
// frees the tree through the deallocator in those options.
struct GumboResult {
    GumboOptions options;
    GumboOutput* output;
    ~GumboResult() { gumbo_destroy_output(&options, output); }
};

// A context of GUMBO_TAG_LAST parses a whole document, any other tag a fragment inside such an
// element. The tree's original_tag and original_name point into html, so the caller must keep that
// text alive until conversion is done.
std::unique_ptr<GumboResult> runGumbo(std::string_view html, GumboTag context, GumboNamespaceEnum ns) {
    auto r = std::make_unique<GumboResult>();
    r->options = kGumboDefaultOptions;
    r->options.max_errors = 0;  // the errors are of no use here and cost time
    r->options.fragment_context = context;
    r->options.fragment_namespace = ns;
    r->output = gumbo_parse_with_options(&r->options, html.data(), html.size());
    return r;
}

std::string elementName(const GumboElement& e) {
    if (e.tag_namespace == GUMBO_NAMESPACE_HTML) {
        if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
        // Tags the parser does not know have only their source text, which still holds brackets
        // and attributes; the call trims this copy to the bare name, so My-Widget becomes
        // "my-widget".
        GumboStringPiece t = e.original_tag;
        gumbo_tag_from_original_text(&t);
        return lowerAscii(std::string_view(t.data, t.length));
    }
    GumboStringPiece t = e.original_tag;
    gumbo_tag_from_original_text(&t);
    if (e.tag_namespace == GUMBO_NAMESPACE_SVG) {
        // SVG names are case-sensitive: "lineargradient" in any case comes back as
        // "linearGradient". Names without a special spelling give null and fall through to lower
        // case.
        if (const char* fixed = gumbo_normalize_svg_tagname(&t)) return fixed;
    }
    // An element without source text still has its tag number to take the name from.
    if (t.length == 0 && e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    return lowerAscii(std::string_view(t.data, t.length));
}

NodePtr convertOne(Document& doc, const GumboNode& g) {
    switch (g.type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            return TreeAccess::newText(doc, g.v.text.text, NodeType::Text);
        case GUMBO_NODE_COMMENT:
            return TreeAccess::newText(doc, g.v.text.text, NodeType::Comment);
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: break;
        // Null tells convertChildren to skip the node.
        default: return nullptr;
    }
    const GumboElement& e = g.v.element;
    Namespace ns = e.tag_namespace == GUMBO_NAMESPACE_SVG      ? Namespace::Svg
                   : e.tag_namespace == GUMBO_NAMESPACE_MATHML ? Namespace::MathMl
                                                               : Namespace::Html;
    NodePtr n = TreeAccess::newElement(doc, ns, elementName(e));
    auto& attrs = TreeAccess::attrs(*n);
    attrs.reserve(e.attributes.length);
    for (unsigned i = 0; i < e.attributes.length; ++i) {
        const auto* a = static_cast<const GumboAttribute*>(e.attributes.data[i]);
        std::string_view name = a->name;
        // Node ids are the document's own: never taken from markup.
        if (name == "data-nid") continue;
        if (name == "style") {
            // Style goes into the element's style state and not into attrs, which keeps
            // attributes() free of it.
            for (auto& [k, v] : parseDeclarations(a->value))
                TreeAccess::assignStyle(TreeAccess::state(*n).style, std::move(k), std::move(v));
            continue;
        }
        std::string_view original(a->original_name.data, a->original_name.length);
        // The parser lower-cases HTML attribute names, so onClick is restored from the source.
        // Foreign elements keep the parser's name, which has the case SVG needs, such as viewBox.
        bool keepCase = ns == Namespace::Html && equalsNoCase(original, name);
        attrs.push_back({std::string(keepCase ? original : name), a->value});
    }
    return n;
}

// Converts the children of g under parent, depth first without recursion.
void convertChildren(Document& doc, const GumboVector& children, Node& parent) {
    struct Frame {
        const GumboVector* kids;
        unsigned next;
        Node* parent;
    };
    // Each frame remembers the next child to convert, so deeply nested markup grows this vector
    // and not the call stack.
    std::vector<Frame> stack{{&children, 0, &parent}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.next == f.kids->length) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the child's frame is pushed, so the parent resumes at the
        // following sibling.
        const auto* g = static_cast<const GumboNode*>(f.kids->data[f.next++]);
        NodePtr n = convertOne(doc, *g);
        if (!n) continue;
        // The raw pointer stays valid after the move because the parent now owns the node.
        Node* raw = n.get();
        TreeAccess::link(*f.parent, std::move(n), nullptr);
        // The type test comes first since v is a union and text nodes have no children vector. The
        // push may reallocate the stack and invalidate f, so it must stay the last step.
        if (raw->isElement() && g->v.element.children.length > 0)
            stack.push_back({&g->v.element.children, 0, raw});
    }
}

}  // namespace

void parseDocumentInto(Document& doc, Node& documentNode, std::string_view html) {
    auto r = runGumbo(html, GUMBO_TAG_LAST, GUMBO_NAMESPACE_HTML);
    TreeAccess::setDoctype(doc, r->output->document->v.document.has_doctype);
    convertChildren(doc, r->output->document->v.document.children, documentNode);
}

std::vector<NodePtr> Document::parseFragment(std::string_view html, const Node& context) {
    GumboTag tag = GUMBO_TAG_BODY;
    GumboNamespaceEnum ns = GUMBO_NAMESPACE_HTML;
    // The context decides what markup survives: cells parsed for a TR stay cells, while in a BODY
    // their tags would be dropped. A context that is not an element counts as BODY.
    if (context.isElement()) {
        if (context.ns() == Namespace::Svg) {
            tag = GUMBO_TAG_SVG;
            ns = GUMBO_NAMESPACE_SVG;
        } else if (context.ns() == Namespace::MathMl) {
            tag = GUMBO_TAG_MATH;
            ns = GUMBO_NAMESPACE_MATHML;
        } else {
            GumboTag t = gumbo_tag_enum(context.localName().c_str());
            // Elements the parser does not know take their content as a DIV does.
            tag = t == GUMBO_TAG_UNKNOWN ? GUMBO_TAG_DIV : t;
        }
    }
    auto r = runGumbo(html, tag, ns);
    // The fragment's nodes are the children of the parser's root element.
    NodePtr holder = Node::make(NodeType::Document, nullptr);
    // The holder is only a temporary parent; the nodes themselves are created for this document.
    convertChildren(*this, r->output->root->v.element.children, *holder);
    // Unlinking the first child each time keeps document order and leaves the nodes without a
    // parent, ready to insert.
    std::vector<NodePtr> nodes;
    while (NodePtr c = holder->firstChild()) nodes.push_back(TreeAccess::unlink(*c));
    return nodes;
}

}  // namespace corvane::dom
