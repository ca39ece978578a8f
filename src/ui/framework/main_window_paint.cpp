/*
 * Carries repaints, dimming and screenshots to the UI session of the running context. Dimming
 * compares the session's count of open windows with the caller's base count and acts at one exact
 * number; the suppress flag, kept per context, stops it before it looks. A screenshot settles on a
 * path, has the browser draw the stage, writes the picture and turns an exception on the way into
 * a message for the user.
 */
#include "ui/framework/main_window_paint.h"

#include <chrono>
#include <cstddef>
#include <filesystem>

#include "core/app_context.h"
#include "ui/framework/message_service.h"
#include "core/paths.h"
#include "core/app_loop.h"
#include "platform/base/error.h"
#include "platform/os/files.h"
#include "ui/framework/ui_session.h"

namespace corvane::ui {

void refreshBrowser(bool yield) {
    corvane::ui::uiSession().flush();
    if (yield) corvane::core::pumpMessages();
}

void dimMainWindow(bool dim, int baseFormCount) {
    if (suppressDimming()) return;
    auto& session = corvane::ui::uiSession();
    // The main window and every window above it.
    const std::size_t forms = session.openWindowCount() + 1;
    // With baseFormCount 2, dimming acts at one open window (1 + 1 = 2) and undimming at two (2 +
    // 1 = 3); at other counts the call changes nothing.
    const int expected = dim ? baseFormCount : baseFormCount + 1;
    // The check for less than 1 comes before the cast, which would turn a negative count into a
    // huge unsigned one.
    if (expected < 1 || forms != static_cast<std::size_t>(expected)) return;
    session.setDimmed(dim);
}

namespace {

constexpr int kStageWidth = 1024;
constexpr int kUserShotHeight = 768;
constexpr int kCaptureHeight = 1024;
// A browser draws the stage in well under a second; past this it is gone.
constexpr std::chrono::seconds kCaptureTimeout{10};

std::string firstFreeScreenShot(const std::filesystem::path& folder) {
    // Stops at the first gap: with shots 1 and 3 on disk the result is number 2.
    for (long long n = 1;; ++n) {
        const auto file = folder / ("screen_shot_" + std::to_string(n) + ".bmp");
        if (!corvane::os::exists(file)) return file.string();
    }
}

}  // namespace

void saveScreenShot(const std::string& givenPath, bool userShot, long long /*sourceDC*/) {
    try {
        std::string path = givenPath;
        const std::filesystem::path shots = corvane::core::homePath("\\screen_shots");
        if (userShot) {
            corvane::os::createFolders(shots);
        } else if (path.empty()) {
            path = corvane::core::homePath("\\html\\images\\screen_buffer.bmp");
            corvane::os::createFolders(std::filesystem::path(path).parent_path());
        }
        // Only a user's shot can still lack a path here, since the branch above gave the capture
        // its own.
        if (path.empty()) path = firstFreeScreenShot(shots);
        auto shot = corvane::ui::uiSession().captureStage(kStageWidth, userShot ? kUserShotHeight : kCaptureHeight,
                                                          kCaptureTimeout);
        // Thrown so that a failed capture ends in the same message as a failed write, with no file
        // touched.
        if (shot.picture.empty()) throw corvane::Error(corvane::err::kDeviceIo, shot.error);
        corvane::os::writeFileAtomic(path, corvane::Bytes(shot.picture.begin(), shot.picture.end()));
        if (userShot) corvane::ui::common().inform("Screen shot saved to file: " + path);
    } catch (const std::exception& e) {
        corvane::ui::common().inform(std::string("Unable to save screen shot.  Error: ") + e.what());
    }
}

bool& suppressDimming() {
    struct Suppressed {
        bool suppressed = false;
    };
    return corvane::core::perContext<Suppressed>().suppressed;
}

}  // namespace corvane::ui
