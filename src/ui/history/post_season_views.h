// The post-season results of one year (every stored post-season game with
// its series, score and a link to its stored box score) and the stored box
// score view, which shows a post-season game's box score as it was kept
// when the game ended.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/widgets/popup_view.h"

namespace corvane::ui {

// The list of the year's games as the results page shows it.
std::string buildPostSeasonResults(std::int32_t year);

class CPostDetailHTMLHandler : public CHistoryPopup {
public:
    // Modal: returns once the window has closed.
    void showYear(std::int32_t year);

    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Post Season Results"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool showX() override { return true; }

private:
    void onEvent(dom::Event& e) override;

    std::int32_t year_ = 0;
};

class CBoxStaticHTMLView : public CHistoryPopup {
public:
    // gameID is the post-season history row's ID. Modal.
    void init(std::int32_t gameID);

    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "Box Score"; }
    std::int32_t InitialHeight() override;
    std::int32_t InitialWidth() override;
    bool AllowESC() override { return true; }

private:
    void onEvent(dom::Event& e) override;

    std::int32_t gameID_ = 0;
    std::string stored_;
};

}  // namespace corvane::ui
