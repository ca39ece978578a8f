// Passwords that are only checked are kept as salted hashes, never as they
// were typed: PBKDF2 with HMAC-SHA-256 over a random salt.
#pragma once

#include <string>
#include <string_view>

namespace corvane::os {

// "pbkdf2-sha256$<iterations>$<salt, hex>$<hash, hex>"; a new salt every call.
std::string hashPassword(std::string_view password);
// Whether the password gives the stored hash; false for a text that is no
// hash of this form.
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace corvane::os
