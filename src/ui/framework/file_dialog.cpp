/*
 * Fills in the properties of a dialog control, shows it and turns the outcome into a path or an
 * empty string. Both calls set CancelError, so a cancel arrives as an exception and cannot be
 * mistaken for a choice. What they leave unset, such as the initial folder in a save, stays from
 * the control's earlier use.
 */
#include "ui/framework/file_dialog.h"

#include <exception>

#include "ui/framework/msgbox.h"
#include "platform/base/error.h"
#include "ui/framework/common_dialog.h"

namespace corvane::ui {
namespace {

constexpr std::int32_t kOpenFlags = cdlOFNFileMustExist | cdlOFNHideReadOnly | cdlOFNOverwritePrompt;  // 4102
// Without the must-exist flag a save can name a new file.
constexpr std::int32_t kSaveFlags = cdlOFNHideReadOnly | cdlOFNOverwritePrompt;                         // 6

}  // namespace

std::string CFileDialog::showOpen(CCommonDialog& dialog, const std::string& initialFolder, bool checkExtension) {
    // Errors of the control other than the cancel do not stop the call.
    try {
        dialog.Flags = kOpenFlags;
        dialog.DialogTitle = DialogTitle;
        dialog.Filter = Filter;
        // An open starts with the first type again; showSave keeps the last one chosen.
        dialog.FilterIndex = 1;
        dialog.CancelError = true;
        // Cleared so that a swallowed error below returns an empty string.
        dialog.Filename.clear();
        if (checkExtension) dialog.defaultExt = DefaultExt;
        if (!initialFolder.empty()) dialog.InitDir = initialFolder;
        dialog.ShowOpen();
    } catch (const corvane::Error& e) {
        if (e.number() == cdlCancel) return {};
    } catch (const std::exception&) {
    }
    // With the default KVA, choosing notes.txt ends here: a warning and an empty result.
    if (checkExtension && (dialog.Flags & cdlOFNExtensionDifferent)) {
        ui::msgBox(kNotAValidType, vbExclamation, core::appTitle());
        return {};
    }
    return dialog.Filename;
}

std::string CFileDialog::showSave(CCommonDialog& dialog, const std::string& fileName, const std::string& title) {
    try {
        dialog.CancelError = true;
        dialog.DialogTitle = title;
        dialog.Flags = kSaveFlags;
        dialog.Filter = Filter;
        dialog.Filename = fileName;
        dialog.ShowSave();
    } catch (const std::exception&) {
        // Filename still holds the name offered, so it must not be returned here.
        return {};
    }
    return dialog.Filename;
}

}  // namespace corvane::ui
