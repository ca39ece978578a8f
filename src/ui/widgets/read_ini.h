// Reads one key of one section of an INI file, and tells the user when it
// cannot.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::ui {

// The component error base plus 1514, shown as -2147219990.
inline constexpr std::int32_t kIniFileError = static_cast<std::int32_t>(0x800405EAu);
// The reader's buffer: 255 characters with the terminating NUL.
inline constexpr std::size_t kIniBufferSize = 255;

class CReadINI {
public:
    void setSection(std::string section) { section_ = std::move(section); }
    void setKey(std::string key) { key_ = std::move(key); }
    void setININame(std::string file) { file_ = std::move(file); }

    // The value, blanks around it removed; Empty, after a message box, when
    // the file, section or key is missing or the value is empty.
    corvane::Variant ReadINISettings();

private:
    std::string section_, key_, file_;
};

}  // namespace corvane::ui
