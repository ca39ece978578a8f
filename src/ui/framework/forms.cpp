#include "ui/framework/forms.h"

#include <algorithm>

#include "core/screen_info.h"
#include "ui/framework/framework_state.h"
#include "ui/framework/generic_window.h"

namespace corvane::ui {

using corvane::ui::IForm;

std::vector<std::shared_ptr<IForm>>& openForms() { return corvane::ui::framework().openForms; }

void loadForm(const std::shared_ptr<IForm>& form) {
    auto& forms = openForms();
    if (form && std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
}

void unloadForm(const std::shared_ptr<IForm>& form) {
    if (!form) return;
    // The list keeps the form alive while it runs its unload work.
    std::shared_ptr<IForm> keep = form;
    keep->Unload();
    auto& forms = openForms();
    forms.erase(std::remove(forms.begin(), forms.end(), keep), forms.end());
}

void centerForm(IForm& form, std::int32_t screenWidthTwips, std::int32_t screenHeightTwips) {
    form.Move((screenWidthTwips - form.Width()) / 2, (screenHeightTwips - kCenterFormLift - form.Height()) / 2);
}

void centerForm(IForm& form) {
    using corvane::ui::kTwipsPerPixel;
    centerForm(form, corvane::core::kStageWidth * kTwipsPerPixel, corvane::core::kStageHeight * kTwipsPerPixel);
}

}  // namespace corvane::ui
