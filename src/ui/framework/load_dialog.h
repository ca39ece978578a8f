// The load dialog: picks an association file from the home folder's kva
// folder, or any through the open dialog, and deletes one on request. It
// opens nothing: the caller reads selectedFile once it has closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dom/document.h"

namespace corvane::ui {

class CUiSession;

inline constexpr const char* kLoadDialogCaption = "Load an Association";
inline constexpr const char* kDeleteAssociationQuestion =
    "Are you sure you want to delete this association?<BR><BR>WARNING!  This operation cannot be undone!";
// 9,555 by 3,480 twips.
inline constexpr int kLoadDialogWidth = 637;
inline constexpr int kLoadDialogHeight = 232;

// The association Quick Load opens, as the user settings name it: kept
// relative to the home folder; a full path only when it lies in a folder
// this game may use (the home, or one the user added), never the original
// of a home copied elsewhere. Empty when none.
std::string lastAssociationFile();

class frmSimpleLoad {
public:
    explicit frmSimpleLoad(CUiSession& session) : session_(session) {}

    // Shows the dialog modally; returns when it has closed. A page that
    // does not load raises.
    void show();
    // The chosen association's full path; empty when cancelled or closed.
    const std::string& selectedFile() const { return selectedFile_; }

    // The dialog's document while it is up (tests drive it).
    const std::shared_ptr<dom::Document>& document() const { return doc_; }

private:
    void load();
    void fillList();
    void onEvent(dom::Event& e);
    void ok();
    void browse();
    void deleteSelected();
    void close() { closed_ = true; }
    std::string selectedPath() const;

    CUiSession& session_;
    std::shared_ptr<dom::Document> doc_;
    std::string selectedFile_;
    // One full path per list entry, by the entry's index.
    std::vector<std::string> paths_;
    bool closed_ = false;
};

}  // namespace corvane::ui
