// The almanac browser window: the almanac site shown inside the program,
// with back, forward and print, and the two rebuilds of the site (all of
// it, or only what has changed). The site's files are served read-only
// from the almanac folder; the window's frame shows them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "records/view_targets.h"
#include "ui/framework/html_dialog.h"

namespace corvane::almanac {
class CAlmanacGenerator;
}

namespace corvane::ui {

enum kvBrowserTypes : std::int32_t { kvbt_Almanac = 1 };

class frmWebBrowser : public CHtmlDialog, public records::IWebBrowserWindow {
public:
    frmWebBrowser();
    ~frmWebBrowser() override;

    // IWebBrowserWindow
    void init(const std::string& sInitialFile, std::int32_t lBrowserType, bool bGenerateNow) override;
    void showModal() override { show(); }

    // IGenericHostCallBack
    std::string DocName() override;
    std::string Caption() override { return caption_; }
    std::int32_t InitialHeight() override { return 10350 + 450; }
    std::int32_t InitialWidth() override { return 14715; }
    bool ShowTitleBar() override { return true; }
    bool showX() override { return true; }
    bool AllowESC() override { return !rebuilding_; }
    bool OKToUnload() override { return !rebuilding_; }
    void closeDown() override;

    // The rebuild of a click of cmdGenerate(index): 0 all, 1 only what changed.
    void cmdGenerate_Click(int index);
    // The first activation: the site is built or offered for a refresh.
    void firstActivation();
    bool rebuilding() const { return rebuilding_; }
    // The address the frame shows for a file of the almanac folder.
    static std::string siteUrl(const std::string& fullPath);

protected:
    void load() override;
    void onEvent(dom::Event& e) override;

private:
    void navigate(const std::string& fullPath, bool showCard);
    void statusMsg(const std::string& text);

    std::string sInitialFile_;
    std::int32_t lBrowserType_ = kvbt_Almanac;
    bool bGenerateNow_ = false;
    bool rebuildAll_ = false;
    bool activated_ = false;
    bool rebuilding_ = false;
    std::string caption_ = "Browser";
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Installs the window as the program's almanac browser, the almanac update
// of the season's end and of unattended play's target year, and the web
// server's read-only route to the almanac folders.
void registerAlmanacBrowser();

}  // namespace corvane::ui
