// The title menu (page 19): menu cards with their descriptions on hover,
// the welcome line naming the quick-load association, and the commands.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ui/framework/page_handler.h"
#include "ui/framework/ui_timer.h"

namespace corvane::ui {

// How long the welcome line waits after the pointer has left a card.
inline constexpr int kWelcomeDelayMs = 250;

// The windows of the title menu's other commands. A card or link whose
// entry is empty is taken off the page: the menu offers only what it can open.
struct TitleMenuServices {
    std::function<void()> showOptions;            // card "options"
    std::function<void()> showManual;             // card "help"
    std::function<void()> showAbout;              // card "about"
    std::function<void()> checkForExpansionPacks;  // "CheckForExpansionPacks"
};
TitleMenuServices& titleMenuServices();

class CMainGameMenuHTMLHandler : public IGenericHTMLHandler {
public:
    std::string GetHTMLDocument() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    bool unload() override;
    // True: the association just opened stays open (a new association
    // handed over while there is no home page).
    void setArgs(const corvane::Variant& args) override { keepAssociation_ = !args.isEmpty() && args.toBool(); }
    void QueryUnload(bool& bCancel) override { bCancel = false; }
    bool ShowWindowIcons() override { return true; }

    bool hovering() const { return hovering_; }
    const std::string& quickLoadName() const { return quickLoadName_; }
    const CTimer* timer() const { return moTimer_.get(); }

private:
    void writeWelcome();
    void removeUnservedCommands();
    void onEvent(dom::Event& e);
    void mouseOver(const dom::NodePtr& el);
    void mouseOut(const dom::NodePtr& el);
    void click(const dom::NodePtr& el);
    // The load command after the busy message: the load dialog, then the file it chose.
    void loadChosenAssociation();
    void onTimer();
    void stopTimer();
    void setHtml(const char* id, const std::string& html);

    std::shared_ptr<dom::Document> moDoc_;
    std::unique_ptr<CTimer> moTimer_;
    std::string quickLoadName_;
    std::string quickLoadPath_;
    bool hovering_ = false;
    bool keepAssociation_ = false;
    int listening_ = 0;
};

// The title menu as page 19 of the page host.
class CPageHost;
void registerTitleMenu(CPageHost& host);

}  // namespace corvane::ui
