// The locale of the user's environment for one category; the program's own
// C locale stays as it is, so numbers in files keep their fixed form.
#pragma once

#include <clocale>
#include <locale.h>

namespace corvane::core {

class UserLocale {
public:
    UserLocale(int mask, const char* name) : loc_(::newlocale(mask, name, nullptr)) {
        if (!loc_) loc_ = ::newlocale(mask, "C", nullptr);
    }
    ~UserLocale() {
        if (loc_) ::freelocale(loc_);
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;
    locale_t get() const { return loc_; }

private:
    locale_t loc_;
};

}  // namespace corvane::core
