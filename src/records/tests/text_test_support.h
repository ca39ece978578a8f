// Test support for the text builders: page elements, windows and views that
// record what they were asked to do.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/assoc_data.h"
#include "platform/dao/dao.h"
#include "records/view_targets.h"

namespace corvane::test {

// Attribute names are matched ignoring case, as the page's DOM does.
inline std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

class FakeElement : public records::IPageElement {
public:
    FakeElement() = default;
    explicit FakeElement(std::vector<std::pair<std::string, std::string>> attributes) {
        for (auto& [k, v] : attributes) attributes_[lowerAscii(k)] = v;
    }
    std::optional<std::string> getAttribute(std::string_view name) const override {
        auto it = attributes_.find(lowerAscii(name));
        if (it == attributes_.end()) return std::nullopt;
        return it->second;
    }
    void setStyle(std::string_view property, std::string_view value) override {
        style[std::string(property)] = std::string(value);
    }
    std::string innerHTML() const override { return html; }
    void setInnerHTML(std::string_view h) override { html = std::string(h); }
    void setInnerText(std::string_view t) override {
        text = std::string(t);
        html = text;
    }

    std::map<std::string, std::string> style;
    std::string html;
    std::string text;

private:
    std::map<std::string, std::string> attributes_;
};

class FakeRow : public records::IPageTableRow {
public:
    std::optional<std::string> getAttribute(std::string_view) const override { return std::nullopt; }
    void setStyle(std::string_view, std::string_view) override {}
    std::string innerHTML() const override { return {}; }
    void setInnerHTML(std::string_view) override {}
    void setInnerText(std::string_view) override {}
    std::shared_ptr<records::IPageElement> insertCell() override {
        cells.push_back(std::make_shared<FakeElement>());
        return cells.back();
    }
    std::vector<std::shared_ptr<FakeElement>> cells;
};

// The injury object: seeks the persistent Player recordset as the real one
// does and answers with what the test set.
class FakeInjury : public records::IInjuryInfo {
public:
    void initWithPlayer(std::int32_t playerID) override {
        auto rs = core::persistentRecordset(core::kRsPlayer);
        rs->Seek("=", playerID);
        if (rs->NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
        loadedPlayer = playerID;
    }
    std::int32_t getSeverity() const override { return severity; }
    bool canPlayInjured() const override { return severity < 22; }
    std::string InjuryText() const override { return injuryText; }
    std::string recoveryTimeText() const override { return recovery; }

    std::int32_t severity = 0;
    std::string injuryText;
    std::string recovery;
    std::int32_t loadedPlayer = 0;
};

// Everything the views and windows were asked, in order.
struct ViewLog {
    std::vector<std::string> calls;
    void add(std::string s) { calls.push_back(std::move(s)); }
};

}  // namespace corvane::test
