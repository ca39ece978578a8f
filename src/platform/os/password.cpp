/*
 * Turns passwords into hash text through libsodium and checks a typed password against such text
 * or an older PBKDF2 record. verifyPassword chooses by prefix: text starting with "$argon2" goes
 * to libsodium whole, other text is cut at its '$' signs, decoded by unhex and compared with a key
 * that derive computes again. Text that does not parse gives false, while a failure in derive or
 * in starting libsodium raises an Error. The libsodium paths call ensureSodium first; the PBKDF2
 * path does without it.
 */
#include "platform/os/password.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sodium.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <vector>

#include "platform/base/error.h"

namespace corvane::os {

namespace {

constexpr std::string_view kScheme = "pbkdf2-sha256";
constexpr std::size_t kSaltBytes = 16;
constexpr std::size_t kHashBytes = 32;

bool unhex(std::string_view text, std::vector<std::uint8_t>& out) {
    if (text.size() % 2 != 0) return false;
    out.clear();
    for (std::size_t i = 0; i < text.size(); i += 2) {
        std::uint8_t byte = 0;
        // For an unsigned type from_chars accepts no sign, space or "0x" prefix, and p must get
        // past both digits: "a1" gives 161, but "0x" stops after the 0 and is refused.
        auto [p, ec] = std::from_chars(text.data() + i, text.data() + i + 2, byte, 16);
        if (ec != std::errc() || p != text.data() + i + 2) return false;
        out.push_back(byte);
    }
    return true;
}

std::array<std::uint8_t, kHashBytes> derive(std::string_view password, const std::uint8_t* salt, std::size_t saltLen,
                                            int iterations) {
    std::array<std::uint8_t, kHashBytes> key{};
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(saltLen),
                          iterations, EVP_sha256(), static_cast<int>(key.size()), key.data()) != 1) {
        throw corvane::Error(corvane::err::kInvalidProcedureCall, "The password could not be hashed.");
    }
    return key;
}

}  // namespace

void ensureSodium() {
    // The static runs sodium_init once, even when threads race here. It returns 1 if the library
    // was already started, hence >= 0. A failure is remembered, so later calls raise too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The password library could not start.");
}

std::string hashPassword(std::string_view password) {
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw corvane::Error(corvane::err::kOutOfMemory, "The password could not be hashed.");
    return out;
}

bool verifyPassword(std::string_view password, std::string_view stored) {
    if (stored.rfind("$argon2", 0) == 0) {
        ensureSodium();
        const std::string text(stored);  // the library wants it terminated
        return crypto_pwhash_str_verify(text.c_str(), password.data(), password.size()) == 0;
    }
    // Hashes written before the switch to the password library.
    auto next = [&stored](std::string_view& part) {
        // Moves the text before the next '$' into part and keeps the rest in stored, which is a
        // by-value parameter. After three cuts "pbkdf2-sha256$1000$a1b2$ff" has left "ff", the
        // hash field.
        const auto cut = stored.find('$');
        part = stored.substr(0, cut);
        stored = cut == std::string_view::npos ? std::string_view() : stored.substr(cut + 1);
        return cut != std::string_view::npos;
    };
    std::string_view scheme, iterationsText, saltText;
    if (!next(scheme) || scheme != kScheme || !next(iterationsText) || !next(saltText)) return false;
    int iterations = 0;
    auto [p, ec] = std::from_chars(iterationsText.data(), iterationsText.data() + iterationsText.size(), iterations);
    // Refuses an empty count, trailing characters, a number too large for int, and zero or less.
    if (ec != std::errc() || p != iterationsText.data() + iterationsText.size() || iterations < 1) return false;
    std::vector<std::uint8_t> salt, expected;
    if (!unhex(saltText, salt) || !unhex(stored, expected) || expected.size() != kHashBytes) return false;
    const auto key = derive(password, salt.data(), salt.size(), iterations);
    // Takes the same time wherever the bytes differ. It reads kHashBytes from both sides, so the
    // size check on expected has to come first.
    return CRYPTO_memcmp(key.data(), expected.data(), kHashBytes) == 0;
}

}  // namespace corvane::os
