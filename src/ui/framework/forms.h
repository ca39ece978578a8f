// Windows and forms as the window helpers see them: something that can be
// moved out of sight and brought to the front, and a form with a frame,
// a caption and a tag. The pages implement them (in the browser, a window
// is a layer of the page); the open forms are listed in load order, the
// main window first.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::ui {

// A window or a control.
class IPlaceable {
public:
    virtual ~IPlaceable() = default;
    // Twips from the top of its container.
    virtual void setTop(std::int32_t twips) = 0;
    // 0 brings it to the front, 1 sends it to the back.
    virtual void ZOrder(int position) = 0;
};

// Window style bits of a form's frame.
namespace windowStyle {
inline constexpr std::int32_t WS_SYSMENU = 0x00080000;
inline constexpr std::int32_t WS_MAXIMIZEBOX = 0x00010000;
inline constexpr std::int32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::int32_t WS_CAPTION = 0x00C00000;
}  // namespace windowStyle

class IForm : public IPlaceable {
public:
    // "ALWAYS_OPEN" keeps a form open when the pop-ups are closed.
    virtual std::string Tag() const { return {}; }
    // The form's own unload work; the list entry is removed by unloadForm.
    virtual void Unload() = 0;

    virtual std::int64_t hWnd() const { return 0; }

    // The frame (applySmallScreenFormStyle).
    virtual std::string Caption() const { return caption_; }
    virtual void setCaption(const std::string& text) { caption_ = text; }
    virtual bool ControlBox() const { return false; }
    virtual bool MaxButton() const { return false; }
    virtual bool MinButton() const { return false; }
    virtual std::int32_t windowStyleBits() const { return style_; }
    virtual void setWindowStyleBits(std::int32_t bits) { style_ = bits; }
    // Re-applies the frame at the same place after a style change.
    virtual void frameChanged() {}
    virtual void moveToTopLeft() {}
    virtual void Refresh() {}

    // Place and size in twips (centerForm).
    virtual std::int32_t Left() const { return left_; }
    virtual std::int32_t TopTwips() const { return top_; }
    virtual std::int32_t Width() const { return width_; }
    virtual std::int32_t Height() const { return height_; }
    virtual void Move(std::int32_t left, std::int32_t top) {
        left_ = left;
        top_ = top;
    }

    void setTop(std::int32_t twips) override { top_ = twips; }
    void ZOrder(int /*position*/) override {}

protected:
    std::string caption_;
    std::int32_t style_ = 0;
    std::int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

}  // namespace corvane::ui

namespace corvane::ui {

// The open forms, in load order.
std::vector<std::shared_ptr<corvane::ui::IForm>>& openForms();
void loadForm(const std::shared_ptr<corvane::ui::IForm>& form);
// Runs the form's unload work and removes it from the list.
void unloadForm(const std::shared_ptr<corvane::ui::IForm>& form);

// The dialog's vertical centre sits this much above the screen's.
inline constexpr std::int32_t kCenterFormLift = 350;

// Places the dialog in the middle of the screen, lifted by 350 twips.
void centerForm(corvane::ui::IForm& form, std::int32_t screenWidthTwips, std::int32_t screenHeightTwips);
void centerForm(corvane::ui::IForm& form);

}  // namespace corvane::ui
