/*
 * Formats a log line from the version, the date and a text, and appends it to a file in the home
 * folder; a separate trace function writes to stderr. writeDebugLog builds its line through
 * debugLogLine and generalDateTimeText and adds the line break itself.
 */
#include "core/debug_log.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

#include "core/assoc_data.h"
#include "core/notices.h"
#include "core/paths.h"
#include "core/user_locale.h"
#include "platform/base/text.h"

namespace corvane::core {
namespace {

constexpr const char* kDebugLog = "\\debug.txt";

}  // namespace

int versionMajor() { return CORVANE_VERSION_MAJOR; }
int versionMinor() { return CORVANE_VERSION_MINOR; }
int versionRevision() { return CORVANE_VERSION_PATCH; }

std::string debugLogLine(int major, int minor, int revision, const std::string& dateTime, const std::string& text) {
    return "v" + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision) + "  " +
           dateTime + " " + text;
}

std::string generalDateTimeText() {
    UserLocale loc(LC_TIME_MASK, "");
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char buf[128] = {};
    // Without a locale object the date falls back to strftime, which follows the global locale of
    // the process.
    if (loc.get()) {
        ::strftime_l(buf, sizeof buf, "%x %X", &local, loc.get());
    } else {
        std::strftime(buf, sizeof buf, "%x %X", &local);
    }
    return buf;
}

void writeDebugLog(const std::string& text, bool force, bool show) {
    try {
        if (!InIDE() && !force) return;
        const std::string line =
            debugLogLine(versionMajor(), versionMinor(), versionRevision(), generalDateTimeText(), text) + "\n";
        // Append mode keeps the earlier lines. A file that can't be opened only skips the write:
        // the notice below is still left.
        if (std::FILE* f = std::fopen(homePath(kDebugLog).c_str(), "ab")) {
            std::fwrite(line.data(), 1, line.size(), f);
            std::fclose(f);
        }
        if (show) corvane::core::leaveNotice("DEBUG:" + text, false);
    } catch (...) {
        // The log never stops the caller.
    }
}

void debugTrace(const std::string& text) {
    const char* on = std::getenv("CORVANE_TRACE");
    // A variable that is set but empty counts as off.
    if (on && *on) std::cerr << corvane::terminalSafe(text) << '\n';
}

}  // namespace corvane::core
