#include "ui/framework/generic_window.h"

#include <utility>

#include "core/app_context.h"
#include "core/user_settings.h"
#include "platform/base/invariants.h"
#include "ui/framework/busy_message.h"
#include "ui/framework/main_window_paint.h"
#include "ui/framework/page_behaviors.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {
namespace {

constexpr int kStageWidth = 1024;
constexpr int kStageHeight = 768;

// uiBusy for the length of a view's DocumentComplete; what it was before
// (a run that opened the window) comes back after.
class BusyWhile {
public:
    BusyWhile() : was_(std::exchange(core::uiState().uiBusy, true)) {}
    ~BusyWhile() { core::uiState().uiBusy = was_; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

private:
    bool was_;
};

}  // namespace

WindowEffect windowEffect(bool resizable, bool fadeFX, std::int32_t opacity, bool skipFX) {
    WindowEffect effect;
    if (!resizable || skipFX) return effect;
    if (fadeFX) effect.fadeIn = true;
    else if (opacity > 0 && opacity < 255) effect.alpha = opacity;
    return effect;
}

bool& closeBoxAllowed() {
    struct Allowed {
        bool allowed = false;
    };
    return core::perContext<Allowed>().allowed;
}

CGenericHTMLWindow::CGenericHTMLWindow(CUiSession& session) : session_(session) {}

CGenericHTMLWindow::~CGenericHTMLWindow() {
    if (listening_) session_.stopListening(listening_);
    if (doc_) session_.closeWindow(*doc_);
}

void CGenericHTMLWindow::init(IGenericHostCallBack& view) {
    view_ = &view;
    if (view.AllowReSize()) {
        form_ = HostForm::Resizable;
    } else {
        form_ = view.showX() ? HostForm::FixedClose : HostForm::FixedNoX;
    }
    core::uiState().homePageShown = false;
    doc_ = dom::Document::loadFile(view.DocName(), session_.newDocumentId("window"));
    // Before the window counts: only the first window above the main page
    // dims it and covers its busy box.
    if (session_.openWindowCount() == 0) coverBusyBox(true);
    if (!core::simulation().unattendedAutoPlay) dimMainWindow(true, 1);
    const auto self = shared_from_this();  // a view may drop its window in closeDown
    busyAtOpen_ = core::uiState().uiBusy;
    onDocumentComplete();
    if (doc_ && view_ && view_->Modal()) session_.runModal([this] { return !doc_; });
}

void CGenericHTMLWindow::onDocumentComplete() {
    IGenericHostCallBack& view = *view_;
    if (!view.OverridePageBehaviors()) {
        behaviors_ = std::make_shared<CPageBehaviors2>();
        behaviors_->init(doc_, nullptr);
    }
    const std::int32_t height = view.InitialHeight() ? view.InitialHeight() : kDefaultWindowHeightTwips;
    const std::int32_t width = view.InitialWidth() ? view.InitialWidth() : kDefaultWindowWidthTwips;
    WindowPlace place;
    place.w = width / kTwipsPerPixel;
    place.h = height / kTwipsPerPixel;
    place.x = (kStageWidth - place.w) / 2;
    place.y = (kStageHeight - place.h) / 2;
    std::int32_t x = 0;
    std::int32_t y = 0;
    view.GetInitialXY(x, y);
    if (x + y != 0) {
        place.x = x;
        place.y = y;
    }
    place.title = view.Caption();
    place.modal = view.Modal();
    const WindowEffect effect =
        windowEffect(form_ == HostForm::Resizable, view.FadeFX(), view.Opacity(), core::skipFXSetting());
    place.alpha = effect.alpha;
    place.fadeIn = effect.fadeIn;
    // Esc closes where the view allows it.
    listening_ = session_.listen(*doc_, [this](dom::Event& e) {
        if (e.type == "keyup" && e.keyCode == kKeyEscape && view_ && view_->AllowESC()) closeWindow();
    });
    session_.openWindow(doc_, place);
    // First activation: the view fills its page, busy meanwhile; what the
    // user sends the window while it fills runs once it is filled.
    const std::string docId = doc_->id();
    {
        struct Held {
            CUiSession& session;
            const std::string& id;
            ~Held() { session.releaseInput(id); }
        } held{session_, docId};
        session_.holdInput(docId);
        BusyWhile busy;
        view.DocumentComplete(doc_);
    }
    if (form_ == HostForm::FixedNoX && view_ && view_->ForceUnloadNow()) closeWindow();
}

void CGenericHTMLWindow::closeWindow() {
    if (!doc_ || !view_) return;
    // Busy with work that began before the window opened (the run that
    // opened it) holds it no more than it did when it opened.
    const bool busy = core::uiState().uiBusy && !busyAtOpen_ && !view_->AnswerableWhileBusy();
    if (!closeBoxAllowed() && (!view_->OKToUnload() || busy)) return;
    if (!view_->OKToUnload()) return;
    releaseWindow();
}

void CGenericHTMLWindow::setCaption(const std::string& caption) {
    if (doc_) session_.setWindowTitle(*doc_, caption);
}

void CGenericHTMLWindow::releaseWindow() {
    CORVANE_ASSERT(doc_, "a window released that is not open");
    if (listening_) session_.stopListening(std::exchange(listening_, 0));
    const auto doc = std::move(doc_);
    // While this window still counts: only the last one closed undims.
    dimMainWindow(false, 1);
    if (auto behaviors = std::move(behaviors_)) {
        behaviors->closeDown();
        // Its own click may be closing the window.
        session_.deferRelease(std::move(behaviors));
    }
    session_.closeWindow(*doc);
    if (session_.openWindowCount() == 0) coverBusyBox(false);
    if (auto* view = std::exchange(view_, nullptr)) view->closeDown();
}

}  // namespace corvane::ui
