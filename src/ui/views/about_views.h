// The release information (readme.html, shown once after the first page
// while the user settings ask for it), the about pop-up of the home page
// (about.html with the build number) and the about dialog of the title
// menu (the credits and the schedule-data notice).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "ui/framework/generic_window.h"
#include "ui/framework/html_dialog.h"
#include "ui/widgets/help_view.h"

namespace corvane::ui {

// The version of this release, as the about pop-up shows it.
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 2;
inline constexpr int kVersionRevision = 0;
// "(Internal Build number: 1.2.0)".
std::string internalBuildText();

class CReadMeView : public CInfoPageView {
public:
    CReadMeView() : CInfoPageView("readme.html") {}
    void showReadMe() { open(); }

    std::string Caption() override;
    std::int32_t InitialHeight() override { return 9605; }
    std::int32_t InitialWidth() override { return 11020; }
    bool AllowReSize() override { return true; }
    bool AllowESC() override { return true; }

private:
    void clicked(dom::Event& e) override;
};

class CAboutHTMLHandler : public CInfoPageView {
public:
    CAboutHTMLHandler() : CInfoPageView("about.html") {}
    void showAbout() { open(); }

    std::string Caption() override;
    std::int32_t InitialHeight() override { return 7100; }
    std::int32_t InitialWidth() override { return 7000; }
    bool showX() override { return true; }

private:
    void filled() override;
    void clicked(dom::Event& e) override;
};

// The about dialog: no close box; OK or Escape closes it.
class frmAbout : public CHtmlDialog {
public:
    std::string Caption() override;
    std::string DocName() override;
    std::int32_t InitialHeight() override { return 7440; }
    std::int32_t InitialWidth() override { return 9585; }
    bool ShowTitleBar() override { return true; }

protected:
    void load() override;
    void onEvent(dom::Event& e) override;
};

// Whether the user settings ask for the release information; when they do
// (and no unattended run is on), shows it and records that it was shown.
void showReadMeOnce();

// The title menu's help and about cards, the first page's release
// information.
void registerInformationViews();

}  // namespace corvane::ui
