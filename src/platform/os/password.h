// Passwords that are only checked are kept as salted hashes, never as they
// were typed: libsodium's crypto_pwhash (Argon2id, a random salt in the
// stored text). Hashes of the earlier PBKDF2 form still verify.
#pragma once

#include <string>
#include <string_view>

namespace corvane::os {

// "$argon2id$..."; a new salt every call.
std::string hashPassword(std::string_view password);
// Whether the password gives the stored hash; false for a text that is no
// hash of this form.
bool verifyPassword(std::string_view password, std::string_view stored);

}  // namespace corvane::os
