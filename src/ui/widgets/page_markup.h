// Table cells written as markup by the text builders that fill a row
// (the trade sentence), for lists that are built as text and set at once.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/html_escape.h"
#include "records/view_targets.h"

namespace corvane::ui {

using records::escapeHtml;
using records::IPageElement;
using records::IPageTableRow;

// A style attribute as the page's document writes one: " style=\"FONT-SIZE: 9pt; COLOR: x\"".
class StyleText {
public:
    void set(std::string_view property, std::string_view value) {
        if (value.empty()) return;
        if (!text_.empty()) text_ += "; ";
        for (char c : property) text_ += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        text_ += ": ";
        text_ += value;
    }
    std::string attribute() const {
        return text_.empty() ? std::string() : " style=\"" + escapeHtml(text_) + "\"";
    }

private:
    std::string text_;
};

// A cell of the list written as markup, for the trade sentence.
class CellText : public IPageElement {
public:
    std::optional<std::string> getAttribute(std::string_view) const override { return std::nullopt; }
    void setStyle(std::string_view property, std::string_view value) override { style_.set(cssName(property), value); }
    std::string innerHTML() const override { return html_; }
    void setInnerHTML(std::string_view html) override { html_ = std::string(html); }
    void setInnerText(std::string_view text) override { html_ = escapeHtml(text); }
    std::string markup() const { return "<TD" + style_.attribute() + ">" + html_ + "</TD>"; }

private:
    // "fontWeight" as the style sheet spells it: "font-weight".
    static std::string cssName(std::string_view property) {
        std::string out;
        for (char c : property) {
            if (c >= 'A' && c <= 'Z') {
                out += '-';
                out += static_cast<char>(c - 'A' + 'a');
            } else {
                out += c;
            }
        }
        return out;
    }
    StyleText style_;
    std::string html_;
};

// The cells the trade sentence appends to a row, kept to be written out.
class RowText : public IPageTableRow {
public:
    std::optional<std::string> getAttribute(std::string_view) const override { return std::nullopt; }
    void setStyle(std::string_view, std::string_view) override {}
    std::string innerHTML() const override { return markup(); }
    void setInnerHTML(std::string_view) override {}
    void setInnerText(std::string_view) override {}
    std::shared_ptr<IPageElement> insertCell() override {
        cells_.push_back(std::make_shared<CellText>());
        return cells_.back();
    }
    std::string markup() const {
        std::string out;
        for (const auto& cell : cells_) out += cell->markup();
        return out;
    }

private:
    std::vector<std::shared_ptr<CellText>> cells_;
};

}  // namespace corvane::ui
