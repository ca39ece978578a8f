/*
 * Wraps the operating-system layer for callers that still write backslash paths and expect a plain
 * answer: the file tests turn the slashes and give a fixed result when the layer throws
 * corvane::Error. A settings lookup splits the sub-key path into a key, then reads the value
 * through it. The debug export replaces one page on disk and hands it to an opener.
 */
#include "core/win_api.h"

#include "core/notices.h"
#include "core/app_title.h"
#include "core/paths.h"
#include "platform/base/error.h"
#include "platform/os/file_lock.h"
#include "platform/os/files.h"
#include "platform/os/process.h"
#include "platform/os/settings_store.h"

namespace corvane::core {
namespace {

// Paths may be written the classic way, with backslashes.
std::string slashes(std::string path) {
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

}  // namespace

std::int32_t countFiles(const std::string& folder, const std::string& pattern) {
    try {
        return corvane::os::countFiles(slashes(folder), pattern);
    } catch (const corvane::Error&) {
        // A failed listing gives the same 0 as a folder without matches.
        return 0;
    }
}

bool fileExists(const std::string& path) {
    try {
        return corvane::os::findFirstMatch(slashes(path)).has_value();
    } catch (const corvane::Error&) {
        return false;
    }
}

bool isFileLocked(const std::string& path) {
    try {
        return corvane::os::isFileLocked(slashes(path));
    } catch (const corvane::Error&) {
        // An error counts as locked, so a caller waiting for false does not go ahead on a file
        // that could not be tested.
        return true;
    }
}

std::int32_t readRegistryValue(const RegistryKey& key, const std::string& valueName, corvane::Variant& value) {
    if (!key.store) return kStatusNotFound;
    const auto text = key.store->get(key.application, key.section, valueName);
    if (!text) return kStatusNotFound;
    // Reached only on success; with kStatusNotFound the caller's variable keeps what it held.
    value = *text;
    return kStatusOk;
}

corvane::Variant getRegistryValue(const corvane::os::SettingsStore& root, const std::string& subKeyPath,
                                  const std::string& valueName) {
    const std::string path = slashes(subKeyPath);
    const auto cut = path.find('/');
    // Only the first separator splits: "Corvane\Data\X" gives application "Corvane" and section
    // "Data/X". Without a separator the section stays empty.
    RegistryKey key{&root, path.substr(0, cut), cut == std::string::npos ? std::string() : path.substr(cut + 1)};
    if (key.application.empty()) return {};
    corvane::Variant value;
    if (readRegistryValue(key, valueName, value) != kStatusOk) return {};
    return value;
}

std::int64_t copyScreenToBitmap(std::int64_t /*sourceDC*/, std::int32_t /*width*/, std::int32_t /*height*/) {
    return 0;
}

}  // namespace corvane::core

namespace corvane::core {

void exportDebugHTML(const std::string& bodyOuterHtml, const std::string& opener) {
    const std::string path = homePath("\\html\\debugexport.html");
    try {
        // Deleting first shows whether the old page can be replaced. Failures after this step are
        // not caught here and reach the caller.
        corvane::os::deleteFile(path);
    } catch (const corvane::Error&) {
        corvane::core::leaveNotice("Unable to export to browser.  File: " + path + " may be in use.");
        return;
    }
    const std::string title = appTitle();
    const std::string page = "<HTML><head><STYLE>@import URL(\"fonts.css\");@import URL(\"corvane.css\");H1{font-size:150%};H2{font-size:120%};"
                             "</style><title>" +
                             title + " Debug Export File</title></head>" + bodyOuterHtml + "</HTML>\n";
    corvane::os::createFolders(homePath("\\html"));
    corvane::os::writeTextFile(path, page);
    corvane::os::openDocument(path, opener);
}

}  // namespace corvane::core
