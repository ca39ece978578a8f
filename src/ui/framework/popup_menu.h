// A pop-up menu of a page: the program keeps its items and their states,
// the browser draws it where the pointer was (app/html/menus.js) and sends
// back only the item picked ("menupick" on the item) or that the menu was
// dismissed ("menuclose"). One menu shows in a document at a time; it is an
// element of the document, so a reloaded browser shows it as it stands.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dom/document.h"

namespace corvane::ui {

// The id of the menu's element in the document it shows in.
inline constexpr const char* kPopupMenuId = "PopupMenu";

class CPopupMenu {
public:
    using ClickHandler = std::function<void(int itemNumber)>;

    CPopupMenu() = default;
    ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    // A picture drawn down the left side of the menu (a URL of the html tree).
    void setSidePicture(std::string url) { sidePicture_ = std::move(url); }
    // Items show in the order added, numbered from 1; "&" marks the access
    // key of a caption, and the caption "-" with no key is a separator.
    // New items are enabled.
    int addItem(const std::string& caption, const std::string& key);
    // 0 when no item has the key (compared ignoring case).
    int itemNumberOfKey(std::string_view key) const;
    // "" for a number that is no item.
    std::string keyOfItem(int itemNumber) const;
    // The state stays until it is set again.
    void enableItem(int itemNumber, bool enabled);
    bool itemEnabled(int itemNumber) const;
    int itemCount() const { return static_cast<int>(items_.size()); }

    // Raised for a pick of an enabled item, after the menu has gone.
    void setClickHandler(ClickHandler handler) { onClick_ = std::move(handler); }

    // Shows the menu in the document with its corner at the client point
    // (the browser keeps it on the page). A menu already showing in the
    // document, this one or another, goes first.
    void show(const std::shared_ptr<dom::Document>& doc, int x, int y);
    bool showing() const;
    // Takes the menu off the page; nothing is raised.
    void close();

private:
    struct Item {
        std::string caption;
        std::string key;
        bool enabled = true;
    };
    void onEvent(const dom::Event& e);
    std::string markup(int x, int y) const;

    std::vector<Item> items_;
    std::string sidePicture_;
    ClickHandler onClick_;
    std::weak_ptr<dom::Document> doc_;
    dom::NodePtr element_;
    int listening_ = 0;
};

// A caption's "&" access key as the menu shows it: the letter underlined,
// the rest escaped ("&&" is a plain "&").
std::string menuCaptionHtml(std::string_view caption);

}  // namespace corvane::ui

namespace corvane::ui {

// The system beep: a short tone from the browser showing the document;
// counted for tests.
void beep(const corvane::dom::Document& doc);
int beepCount();

}  // namespace corvane::ui
