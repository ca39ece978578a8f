/*
 * Runs one blocking libcurl transfer per call and collects the body in memory, then offers the
 * digest to check it with. libcurl hands each chunk to the write callback, which appends to the
 * result through a Sink on the caller's stack and stops the transfer at the cap. No state is kept
 * here between calls. A result carries either the whole data with ok set, or an error text and no
 * data.
 */
#include "platform/net/transfer.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <memory>

#include "platform/base/invariants.h"
#include "platform/base/text.h"
#include "platform/net/curl_global.h"

namespace corvane::net {

namespace {

// Borrows the result's byte buffer, so it must not outlive the download call. The overflow flag
// lets that call tell a reached cap from other write failures.
struct Sink {
    corvane::Bytes* data;
    std::uint64_t cap;
    bool overflow = false;
};

std::size_t write(char* ptr, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the buffer stays within the cap: with a cap of 10 and 8 bytes
    // held, a chunk of 4 is refused whole, while a chunk of 2 still fits. Returning fewer bytes
    // than offered makes libcurl abort the transfer.
    if (sink->data->size() + n > sink->cap) {
        sink->overflow = true;
        return 0;
    }
    sink->data->insert(sink->data->end(), ptr, ptr + n);
    return n;
}

}  // namespace

TransferResult download(const std::string& url, const TransferOptions& options) {
    detail::ensureCurl();
    TransferResult result;
    // The deleter frees the handle on every way out of the function.
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        result.error = "no transfer could be set up";
        return result;
    }
    CURL* c = curl.get();
    Sink sink{&result.data, options.maxBytes};
    char message[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    // A verified connection stays one.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, isVerifiedAddress(url) ? "https" : "http,https,ftp");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.certificateAuthorities.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, options.certificateAuthorities.c_str());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    // Without this an HTTP error page would arrive as if it were the requested file.
    curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which is unsuited to programs with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
    // Limits the whole transfer, connecting included, not just a pause in it.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, options.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
    // Logins come from the options alone, not from a .netrc file in the user's home.
    curl_easy_setopt(c, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_IGNORED));
    if (!options.user.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, options.user.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, options.password.c_str());
    }
    const CURLcode code = curl_easy_perform(c);
    // Tested before the code, because a refused chunk also makes libcurl report a write error,
    // which would hide the real reason.
    if (sink.overflow) {
        result.error = "the file is larger than " + std::to_string(options.maxBytes) + " bytes";
    } else if (code != CURLE_OK) {
        // libcurl does not fill the buffer for every failure, so the general text for the code
        // stands in.
        result.error = message[0] ? message : curl_easy_strerror(code);
    } else {
        // The sink refuses what would pass the cap.
        CORVANE_ASSERT(result.data.size() <= options.maxBytes, std::to_string(result.data.size()) +
                                                                    " bytes downloaded past a cap of " +
                                                                    std::to_string(options.maxBytes));
        result.ok = true;
        return result;
    }
    // Drops the part that did arrive, so a failed result cannot pass for a short file.
    result.data.clear();
    return result;
}

bool isVerifiedAddress(const std::string& url) {
    return corvane::startsWithNoCase(url, "https://");
}

std::string sha256Hex(const corvane::Bytes& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    CORVANE_ASSERT(length == 32, "a SHA-256 digest of " + std::to_string(length) + " bytes");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half of the byte goes first: 0xA7 gives index 10, "a", then 7, making "a7"; 32
        // bytes become 64 characters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

}  // namespace corvane::net
