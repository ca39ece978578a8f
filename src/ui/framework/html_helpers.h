// The small helpers every page, pop-up and dialog uses on its document:
// typed reads of element attributes, where a click landed, pixel to twip
// sizes, template paths, lines drawn over a page, saving a document, the
// browser's version, and the injury report of the team page and the
// association injuries page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/invariants.h"
#include "platform/base/variant.h"
#include "platform/dom/document.h"

namespace corvane::ui {

// How an element attribute's text is read.
enum ElementAttrKind : int {
    attrText = 1,
    attrLong = 2,     // a whole number, halves to even; empty is 0
    attrBoolean = 3,  // "True", "False" or a number; empty is False
};

// The attribute (name in any case) by kind; a missing attribute reads as
// empty text. No element, or another kind: an empty value. A text that is
// no number (kind 2) or no truth value (kind 3) raises corvane::Error.
corvane::Variant getElementAttribute(const corvane::dom::NodePtr& element, std::string_view name, int kind);
// Clicking the element dismisses its pop-up (QZDismiss).
bool isDismissElement(const corvane::dom::NodePtr& element);

// Whether the element or one of its ancestors below BODY has the id (or
// the tag name), ignoring case. BODY itself is never tested.
bool hasAncestorWithId(std::string_view id, const corvane::dom::NodePtr& element);
bool hasAncestorWithTag(std::string_view tagName, const corvane::dom::NodePtr& element);
// The click landed in a MODALCANCEL element.
bool isModalCancelClick(const corvane::dom::NodePtr& element);

// The page template of number 2 (the box prototype) and 5 (the report
// container) in the program folder; empty for any other number.
std::string templatePath(int number);
// count times "&nbsp;".
std::string repeatNbsp(int count);
// Takes the hover underline off every element of the body marked
// QZMouseOver=1; elements whose mark is no number are passed by.
void clearHoverUnderlines(corvane::dom::Document& doc);

// Window sizes are twips, page sizes pixels (15 twips each).
std::int32_t pixelsToTwipsX(std::int32_t pixels);
std::int32_t pixelsToTwipsY(std::int32_t pixels);

// Appends a VML line at the end of the container; the browser draws it as
// an SVG line in the same place (client.js). Coordinates are pixels.
void insertVMLLine(corvane::dom::Node& container, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, const corvane::Variant& strokeColour, const std::string& strokeWeight);

// Writes the document's markup as it stands to the file; the document keeps
// its own name. Raises corvane::Error when the file cannot be written.
void saveDocumentToFile(const corvane::dom::Document& doc, const std::string& path);

// The major version of the browser the program is shown in; 0 while none
// is connected (headless runs included).
int browserMajorVersion();
// Where the version comes from: the web server of the browser front end.
void setBrowserVersionSource(std::function<int()> source);

// The injured and disabled players of the team (0: of the association) as
// HTML tables under their titles; empty when there are none.
std::string buildInjuryReport(std::int32_t teamID);

}  // namespace corvane::ui

namespace corvane::ui {

// A command whose window is built elsewhere: its element's id and the
// service that opens the window. The page has the element only while the
// service is set.
struct ServedCommand {
    const char* id;
    const std::function<void()>* service;
};
// An element of the page's own file that its handler fills. The page is
// loaded and holds it (checked: a miss would leave the page short without a
// word); null where either is missing and checks are off. `doc` is the
// handler's document (pointer or shared pointer).
template <class DocPtr>
dom::NodePtr pageElement(const DocPtr& doc, std::string_view id) {
    CORVANE_ASSERT(doc, "page element " + std::string(id) + " asked before the page is loaded");
    dom::NodePtr el = doc ? doc->getElementById(id) : nullptr;
    CORVANE_ASSERT(el, "the page " + doc->id() + " has no element " + std::string(id));
    return el;
}

// Takes the element of each command whose service is empty off the document.
void removeUnservedCommands(dom::Document& doc, const std::vector<ServedCommand>& commands);
// The service of the command with that id (any case); null when none has it.
const std::function<void()>* servedCommand(std::string_view id, const std::vector<ServedCommand>& commands);

}  // namespace corvane::ui
