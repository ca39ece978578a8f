// Page 14, the notable performances: the single-game batting and pitching
// feats of the association's major-league box scores, highest game first,
// each line linking the player, his club and the game's box score. What
// counts as a feat is set by the thresholds of user.xml's HIGHLIGHTS.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/base/string_builder.h"
#include "ui/widgets/menu_page.h"

namespace corvane::core {
struct Date;
}

namespace corvane::ui {

class CPageHost;

inline constexpr int kPageHighlights = 14;
inline constexpr const char* kNoNews = "(No News to Display)";

// The thresholds of a feat, from user.xml (defaults where absent), each
// rounded to a whole number, halves to the even neighbour.
struct BatterThresholds {
    std::int32_t hits = 4, hr = 3, rbi = 5, sb = 3, doubles = 3, triples = 2, runs = 3;
};
struct PitcherThresholds {
    std::int32_t hits = 2, k = 10;
};
BatterThresholds readBatterThresholds();
PitcherThresholds readPitcherThresholds();

class CHighlightsHTMLHandler : public CMenuPageHandler {
public:
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;

    std::string ActiveOption() override { return "Highlights"; }
    int NumCustomItems() override { return 1; }
    void getCustomItemAttributes(int lIndex, std::string& sCaption, std::string& sAttribs) override;
    void customItemClick(const dom::NodePtr& element) override;

    // The two panes (OPerformances, PPerformances) of the document.
    void buildBatterHighlights();
    void buildPitcherHighlights();

protected:
    void onClick(const dom::NodePtr& el) override;

private:
    void appendHighlightRow(corvane::CString& sb, const corvane::core::Date& gameDate, std::int32_t playerID,
                            const std::string& position, std::int32_t teamID, std::int32_t scoutID,
                            std::int32_t opponentID, std::int32_t gameID, const std::string& feat);
};

// Registers page 14.
void registerHighlightsPage(CPageHost& host);

}  // namespace corvane::ui
