// The stored play-by-play of one finished game in a modal pop-up: the line
// score (its inning cells jump to the innings of the log), the park and the
// weather, the pre-game part of the log and the play-by-play.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/view_targets.h"
#include "ui/widgets/popup_view.h"

namespace corvane::ui {

// Fills a game log page with the game's stored log; false when the game has
// none (the page then shows its NoLogData block).
bool fillGameLogPage(dom::Document& doc, std::int32_t gameID);

class CGameLogView : public CHistoryPopup, public records::IGameLogView {
public:
    // Modal: returns once the window has closed.
    void showGameLog(std::int32_t gameID) override;

    // IGenericHostCallBack
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Game Log"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool AllowESC() override { return true; }

private:
    void onEvent(dom::Event& e) override;

    std::int32_t gameID_ = 0;
};

}  // namespace corvane::ui
