// The season recap page (page 13): the user's record and the owner's
// approval rating, the champion and the final standings, and the step
// that completes the season (the rollover, the almanac, the next state)
// with its progress in the busy box.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/progress_info.h"
#include "ui/framework/page_handler.h"

namespace corvane::ui {

inline constexpr int kPageEndOfSeason = 13;

class CEndOfSeasonReCap : public IGenericHTMLHandler, public corvane::core::IProgessInfo {
public:
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    void setArgs(const corvane::Variant& /*args*/) override {}
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool ShowPlayerTeamNameCaption() override { return true; }

    void statusMessage(std::string& text) override;

private:
    void onEvent(dom::Event& e);
    bool completeSeason();
    void setHtml(const char* id, const std::string& html);

    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
};

class CPageHost;
void registerSeasonRecap(CPageHost& host);

}  // namespace corvane::ui
