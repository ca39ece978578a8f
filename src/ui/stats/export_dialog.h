// "Export Data": the player export table written to a file of the user's
// choice in one of four formats, then opened with the desktop's program for
// it, or its place told where there is no desktop.
#pragma once

#include <memory>
#include <string>

#include "ui/framework/generic_window.h"

namespace corvane::ui {

class CExportDialog : public IGenericHostCallBack {
public:
    // Shows the dialog modally; returns once it has closed.
    void show();

    std::string Caption() override { return "Export Data"; }
    std::string DocName() override;
    std::int32_t InitialWidth() override { return 573 * kTwipsPerPixel; }
    std::int32_t InitialHeight() override { return 288 * kTwipsPerPixel; }
    bool ShowTitleBar() override { return true; }
    bool AllowESC() override { return true; }
    bool showX() override { return true; }
    void DocumentComplete(const std::shared_ptr<dom::Document>& oDoc) override;
    void closeDown() override;

private:
    void onEvent(dom::Event& e);
    void runExport();
    void restoreForm();
    void busyLook(const std::string& text);

    std::shared_ptr<CGenericHTMLWindow> window_;
    std::shared_ptr<dom::Document> moDoc_;
    int listening_ = 0;
    bool running_ = false;
};

}  // namespace corvane::ui
