// The open and save dialogs, drawn by the program in the browser: a chooser
// window (html/filedialog.html) that shows only the folders the program may
// show, the home folder and the folders the user added (kept in the user
// settings). Its properties, flags and error on cancel are those of a common
// dialog control; what a caller does not set keeps the value of its last use.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/dom/document.h"

namespace corvane::ui {

class CUiSession;

// Flags.
inline constexpr std::int32_t cdlOFNOverwritePrompt = 0x2;
inline constexpr std::int32_t cdlOFNHideReadOnly = 0x4;
// Set by the dialog: the chosen file's extension is not the default one.
inline constexpr std::int32_t cdlOFNExtensionDifferent = 0x400;
inline constexpr std::int32_t cdlOFNFileMustExist = 0x1000;
// The error raised on cancel while CancelError is set.
inline constexpr int cdlCancel = 32755;

// The chooser window's place on the stage.
inline constexpr int kChooserWidth = 620;
inline constexpr int kChooserHeight = 410;

class CCommonDialog {
public:
    explicit CCommonDialog(CUiSession& session) : session_(session) {}

    std::int32_t Flags = 0;
    std::string DialogTitle;
    // Pairs of description and patterns ("Text (*.TXT)|*.TXT;*.LOG|...").
    std::string Filter;
    // 1 for the first file type; the dialog writes back the one chosen.
    std::int32_t FilterIndex = 1;
    bool CancelError = false;
    // The chosen file's full path afterwards; before a save, the name box.
    std::string Filename;
    // Without the dot; appended to a name typed without an extension.
    std::string defaultExt;
    std::string InitDir;

    // The modal open or save dialog; returns when it has closed.
    void ShowOpen() { show(false); }
    void ShowSave() { show(true); }

    // The chooser's document while it is up (tests drive it).
    const std::shared_ptr<dom::Document>& document() const { return shownDoc_; }

    // The folders a dialog may show, resolved: the home folder, then the
    // added folders that exist.
    static std::vector<std::filesystem::path> allowedRoots();
    // Remembers an existing folder given by its absolute path; the reason
    // when it is refused, else empty.
    static std::string addFolder(const std::string& absolutePath, std::filesystem::path& added);
    // The path with links resolved when it lies in an allowed folder; a
    // file that does not exist yet counts by its folder. Empty otherwise.
    static std::filesystem::path resolveAllowed(const std::filesystem::path& path);

private:
    class Chooser;
    void show(bool save);

    CUiSession& session_;
    // Where the user last chose a file: the start when nothing else says.
    std::filesystem::path lastFolder_;
    std::shared_ptr<dom::Document> shownDoc_;
};

// The main window's dialog control.
CCommonDialog& commonDialog1();

}  // namespace corvane::ui
