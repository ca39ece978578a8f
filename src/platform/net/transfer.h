// Fetching a file by its address (http, https or ftp; nothing else is
// followed, redirects included), all in memory with a size cap, and the
// SHA-256 that checks what arrived. One place for every download of the
// program. An https address is always a verified connection: the server's
// certificate and host name are checked, and it never redirects to
// anything but https.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/variant.h"

namespace corvane::net {

struct TransferOptions {
    // An account for the address's server (FTP); empty: anonymous.
    std::string user;
    std::string password;
    long connectTimeoutSeconds = 20;
    long timeoutSeconds = 300;
    // A larger answer fails rather than filling memory.
    std::uint64_t maxBytes = 256u * 1024u * 1024u;
    // A PEM file of the certificate authorities an https server is checked
    // against, in place of the system's; empty: the system's.
    std::string certificateAuthorities;
};

struct TransferResult {
    bool ok = false;
    corvane::Bytes data;
    // Why it failed, in words; the password never appears in it.
    std::string error;
};

// A whole answer or a failure: an HTTP status of 400 or more, a transfer cut
// off before its announced length, or a server that cannot be reached fails.
TransferResult download(const std::string& url, const TransferOptions& options = {});

// Whether the address is fetched over a verified secure connection (https).
bool isVerifiedAddress(const std::string& url);

// Lower-case hexadecimal SHA-256 of the bytes.
std::string sha256Hex(const corvane::Bytes& data);

}  // namespace corvane::net
