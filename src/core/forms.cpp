#include "core/forms.h"

#include <algorithm>

#include "core/globals.h"

namespace modGlobals {

using corvane::core::IForm;

std::vector<std::shared_ptr<IForm>>& openForms() { return g().openForms; }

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

}  // namespace modGlobals
