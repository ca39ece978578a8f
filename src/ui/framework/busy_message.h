// The busy message: a box laid over the page with a main and a minor line,
// the wait cursor, and the busy flag that the rest of the user interface
// reads to refuse clicks and closing while long work runs. One variant for
// the main window's page (keeps the flag), one for a pop-up's document.
#pragma once

#include <memory>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

// Appends the busy box at the end of the body unless the document has one.
void insertBusyBox(corvane::dom::Document& doc);
// On the main window's page; show False only sets the flag and the cursor.
void showBusyMessage(bool show, const std::string& text, bool minor = false, bool hideSelectBoxes = false);
void hideBusyMessage(bool full = true);
// On a pop-up's document, only while a window other than the main one is
// up; the main line, or nothing.
corvane::dom::NodePtr showBusyMessageIn(corvane::dom::Document& doc, const std::string& text);
void hideBusyMessageIn(corvane::dom::Document* doc);
// A window over the main page covers its busy box: the box is hidden while
// windows are up (it would stand empty around them, its lines under the
// window) and comes back as the last one closes, unless the work it told of
// has ended meanwhile.
void coverBusyBox(bool covered);
// Hides (or shows again) every selection box of the document.
void showSelectElements(bool hide, corvane::dom::Document& doc);

// The main line of the main window's busy box replaced where the box
// stands, repainted without yielding (a write is under way).
void replaceBusyText(const std::string& text);

// The busy texts and the wait cursor of the work below the pages
// (core::showBusyText, hideBusyText and setWaitCursor, the minor
// leagues' progress) go to the main window's page.
void installBusyText();

}  // namespace corvane::ui
