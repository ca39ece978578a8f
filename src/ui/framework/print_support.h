// Printing a page on paper through the browser's print. The browser lays
// the page out for paper with the print style sheet (behaviours.css): the
// body's background picture, the DIVs' borders and scroll frames and the
// roll-over button images are left off, and every image when asked; a DIV
// with two or more filters (a translucent panel) loses them, with
// everything inside it. The page itself is not changed, so nothing needs
// to be put back after the print.
#pragma once

#include <memory>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

class CPrintSupport {
public:
    // Asks the browser showing the document to print it; with bHideImages
    // no image goes on paper. Nothing happens headless.
    void printDialog(const std::shared_ptr<dom::Document>& doc, bool bHideImages);

    // The request sent: {"op":"print","hideImages":..,"nofilter":[nid, ...]},
    // the node ids of the outermost DIVs that lose their filters.
    static std::string printRequest(const dom::Document& doc, bool bHideImages);
};

}  // namespace corvane::ui
