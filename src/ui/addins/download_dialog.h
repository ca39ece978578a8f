// "Download Add-Ins" and "Download Expansion Packs": the catalogue of the
// settings' address listed, the selected entry's details, and its
// installation, checked file by file before anything is written; files the
// catalogue gives no SHA-256 for only after the user's Yes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "addins/downloads.h"
#include "ui/addins/window_view.h"

namespace corvane::addins {

// "Screen shot": an entry's screen shot, checked as a picture and shown as
// one.
class frmAddinScreenshot : public CWindowView {
public:
    void init(const CatalogueEntry& entry, const DownloadSource& source);

    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    std::string Caption() override { return "Screen shot"; }
    std::int32_t InitialHeight() override { return 9945; }
    std::int32_t InitialWidth() override { return 14055; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

private:
    CatalogueEntry entry_;
    DownloadSource source_;
};

class CDownloadDialog : public CWindowView {
public:
    explicit CDownloadDialog(DownloadKind kind);
    // Fetches the catalogue; false when the dialog is not to be shown (said
    // through the message service).
    bool init();
    const std::vector<CatalogueEntry>& entries() const { return entries_; }

    std::string DocName() override;
    void DocumentComplete(const std::shared_ptr<dom::Document>& doc) override;
    std::string Caption() override;
    std::int32_t InitialHeight() override { return 6690; }
    std::int32_t InitialWidth() override { return 9690; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return true; }

private:
    void onEvent(dom::Event& e);
    void select(int number);
    void install();
    void showScreenshot();
    void set(const char* id, const std::string& text);

    DownloadKind kind_;
    DownloadSource source_;
    std::vector<CatalogueEntry> entries_;
    int selected_ = 0;
    bool held_ = false;
};

}  // namespace corvane::addins
