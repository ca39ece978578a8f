// The per-user settings store: text values under (application, section,
// key), kept in a small file. Names compare ignoring case and keep the case
// they were first written with.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace corvane::os {

class SettingsStore {
public:
    // The store in file; tests and runs with their own home folder pass their own.
    explicit SettingsStore(std::filesystem::path file) : file_(std::move(file)) {}

    // $XDG_CONFIG_HOME/corvane/settings.conf, else ~/.config/corvane/settings.conf.
    static std::filesystem::path userFile();

    const std::filesystem::path& file() const { return file_; }

    // The value, or nothing when it was never set (or the file cannot be read).
    std::optional<std::string> get(const std::string& application, const std::string& section,
                                   const std::string& key) const;

    // Writes the value at once (atomically), creating the file and its folder.
    void set(const std::string& application, const std::string& section, const std::string& key,
             const std::string& value);

private:
    std::filesystem::path file_;
};

}  // namespace corvane::os
