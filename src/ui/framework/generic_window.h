// Pop-up page windows: a view supplies the page, caption, size, position
// and flags; the window loads the page, shows it above the main page (as a
// modal loop unless the view says otherwise), hands the document to the
// view, and calls the view back when it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/dom/document.h"

namespace corvane::ui {

class CUiSession;
class CPageBehaviors2;

// Twips of a pixel.
inline constexpr int kTwipsPerPixel = 15;
// The size of a window whose view answers 0.
inline constexpr std::int32_t kDefaultWindowHeightTwips = 8940;
inline constexpr std::int32_t kDefaultWindowWidthTwips = 11670;
inline constexpr int kKeyEscape = 27;

// Every pop-up view. The defaults are what nearly every view answers.
class IGenericHostCallBack {
public:
    virtual ~IGenericHostCallBack() = default;
    // The window has closed: drop the document's listeners and the window,
    // and report the result.
    virtual void closeDown() = 0;
    virtual bool ForceUnloadNow() { return false; }
    virtual bool OKToUnload() { return true; }
    virtual std::string DocName() = 0;
    virtual void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) = 0;
    virtual std::string Caption() { return {}; }
    virtual std::int32_t InitialHeight() { return 0; }
    virtual std::int32_t InitialWidth() { return 0; }
    virtual bool OverridePageBehaviors() { return false; }
    virtual bool Modal() { return true; }
    virtual bool AllowReSize() { return false; }
    virtual bool ShowTitleBar() { return false; }
    virtual bool ShowMenu() { return false; }
    virtual std::int32_t Opacity() { return 0; }
    // Pixels; a place is used only when x + y is not 0.
    virtual void GetInitialXY(std::int32_t& /*x*/, std::int32_t& /*y*/) {}
    virtual bool FadeFX() { return true; }
    virtual void dismiss(const dom::NodePtr& /*oel*/) {}
    virtual bool showX() { return false; }
    virtual bool AllowESC() { return false; }
    // A window that only waits for its answer (a message, a question) closes
    // while the program is busy: the busy work is what waits for it. Others
    // stay until the work is done.
    virtual bool AnswerableWhileBusy() { return false; }
    virtual bool showWindowMenu() { return false; }
};

// How a window appears: the resizable host fades in to opaque when its view
// asks for the fade, or stands translucent at the view's opacity (1-255)
// without it; the reduced-effects setting leaves it opaque and at once. The
// fixed hosts always appear opaque and at once.
struct WindowEffect {
    int alpha = 255;
    bool fadeIn = false;
};
WindowEffect windowEffect(bool resizable, bool fadeFX, std::int32_t opacity, bool skipFX);

// Set while a window whose close box closes it is open (help, release notes).
bool& closeBoxAllowed();

class CGenericHTMLWindow : public std::enable_shared_from_this<CGenericHTMLWindow> {
public:
    enum class HostForm {
        Resizable,   // sizeable with a close box
        FixedClose,  // fixed size with a close box
        FixedNoX,    // fixed size, no close box
    };

    explicit CGenericHTMLWindow(CUiSession& session);
    ~CGenericHTMLWindow();

    // Opens the window; returns once it has closed when the view is modal,
    // at once otherwise. A page that does not load raises to the caller.
    void init(IGenericHostCallBack& view);
    // An unload request: refused when the view says no, and while the
    // program is busy with work begun since the window opened, unless the
    // view is answerable then.
    void closeWindow();
    // The title bar's text, for a view that shows another record in place.
    void setCaption(const std::string& caption);

    bool isOpen() const { return doc_ != nullptr; }
    HostForm hostForm() const { return form_; }
    const std::shared_ptr<dom::Document>& document() const { return doc_; }
    // The page behaviours of the window's page; none when the view overrides them.
    CPageBehaviors2* pageBehaviors() const { return behaviors_.get(); }

private:
    void onDocumentComplete();
    void releaseWindow();

    CUiSession& session_;
    IGenericHostCallBack* view_ = nullptr;
    HostForm form_ = HostForm::FixedNoX;
    std::shared_ptr<dom::Document> doc_;
    std::shared_ptr<CPageBehaviors2> behaviors_;
    int listening_ = 0;
    bool shown_ = false;
    bool busyAtOpen_ = false;
};

}  // namespace corvane::ui
