// The one way the program asks the user for a file: sets up a dialog
// control (common_dialog.h), shows it and reads the result.
#pragma once

#include <string>

namespace corvane::ui {

class CCommonDialog;

inline constexpr const char* kNotAValidType = "This file is not a valid type.";

class CFileDialog {
public:
    // Written by the caller before a call; kept until changed.
    std::string DialogTitle;
    // Pairs of description and pattern: " Patch Files (*.PAT)|*.PAT".
    std::string Filter;
    // Without the dot; read only by showOpen when it checks the extension.
    std::string DefaultExt;

    // The chosen file's full path; "" when cancelled or refused (another
    // extension while checking it, after a warning).
    std::string showOpen(CCommonDialog& dialog, const std::string& initialFolder, bool checkExtension);
    // The chosen full path, "" when cancelled or failed; the name fills the
    // name box, the title is the argument's.
    std::string showSave(CCommonDialog& dialog, const std::string& fileName, const std::string& title);
};

}  // namespace corvane::ui
