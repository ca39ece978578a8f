// The pre-game lineups: before the first pitch of a watched game, the
// conditions at the park, both starting lineups coloured by condition, the
// starting pitchers and the clubs' records; when the user manages the game,
// a button opens the lineup card for his club. Modal; OK or Enter closes it.
#pragma once

#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::sim {
class CGameSimulator;
}

namespace corvane::ui {

class CPreGameLineupsHTML : public IGenericHostCallBack {
public:
    CPreGameLineupsHTML();
    ~CPreGameLineupsHTML() override;

    // Returns once the pop-up has closed.
    void init(corvane::sim::CGameSimulator& oSim, bool bManageGame);

    void closeDown() override;
    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    std::string Caption() override { return "PreGame"; }
    std::int32_t InitialHeight() override { return 595 * kTwipsPerPixel; }
    std::int32_t InitialWidth() override { return 673 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }

    void buildPage();
    const std::shared_ptr<dom::Document>& document() const { return moDoc; }

private:
    void moDoc_onclick(dom::Event& e);

    corvane::sim::CGameSimulator* moSim = nullptr;
    bool mbManageGame = false;
    std::shared_ptr<CGenericHTMLWindow> moWindow;
    std::shared_ptr<dom::Document> moDoc;
    int listening_ = 0;
};

}  // namespace corvane::ui
