// The box score of one played major-league game: heading, line score, both
// clubs' batting and pitching tables and the game notes, in a modal pop-up.
// The same fill renders a post-season game's box score into a page that is
// never shown, and the game's post-season history row keeps that page's
// body (capture mode).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/view_targets.h"
#include "ui/widgets/popup_view.h"

namespace corvane::ui {

// Fills a box score page (the "box prototype" template) with the game's
// stored box score. False when the game has no major-league box: the page
// then keeps its "NoData" block.
bool fillBoxScorePage(dom::Document& doc, std::int32_t gameID);

// The filled page's body as markup, rendered off screen.
std::string renderBoxScoreHTML(std::int32_t gameID);

class CBoxScoreView : public CHistoryPopup, public records::IBoxScoreView {
public:

    // Modal: returns once the window has closed. In capture mode no window
    // opens: the page is filled off screen and BoxHTML holds its body.
    void showBoxScore(std::int32_t gameID, core::CWorldInfo* worldInfo, bool captureOnly) override;
    const std::string& BoxHTML() const { return captured_; }

    // IGenericHostCallBack
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Box Score"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool AllowESC() override { return true; }

    const std::shared_ptr<dom::Document>& document() const { return moDoc_; }

private:
    void onEvent(dom::Event& e) override;

    std::int32_t gameID_ = 0;
    bool filling_ = false;
    std::string captured_;
};

// Makes the box score and game log views the ones every opener shows, and
// the box score renderer the one post-season games are kept with.
void registerHistoryViews();

}  // namespace corvane::ui
