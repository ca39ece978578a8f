// libcurl's process-wide set-up, made once before the first transfer of
// either kind (downloads, the FTP client) and undone at exit.
#pragma once

#include <curl/curl.h>

namespace corvane::net::detail {

inline void ensureCurl() {
    struct Global {
        Global() { curl_global_init(CURL_GLOBAL_DEFAULT); }
        ~Global() { curl_global_cleanup(); }
    };
    // The process's own: the library's global set-up is one per process.
    static Global global;
}

}  // namespace corvane::net::detail
