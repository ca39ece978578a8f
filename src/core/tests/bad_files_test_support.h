// Test support: the damaged forms of a good file that a reader of files from
// outside must refuse (empty, cut short, binary, a huge line, a huge count,
// a number past any width, another encoding, a link to an endless device),
// and the random damage the fuzz runs apply.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace corvane::test {

struct BadFile {
    std::string name;
    std::string bytes;
    // Written as a symbolic link to linkTarget in place of the bytes.
    std::string linkTarget;
};

inline std::string pseudoRandomBytes(std::size_t n, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng() & 0xFF);
    return out;
}

// Every run of digits of the text becomes a number no 64-bit field holds.
inline std::string overflowNumbers(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
            out += "99999999999999999999999";
        } else {
            out += text[i++];
        }
    }
    return out;
}

// The text as UTF-16LE with its byte-order mark (a Windows editor's "Unicode").
inline std::string utf16(const std::string& text) {
    std::string out = "\xFF\xFE";
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

// The last line that is not empty, with its line end.
inline std::string lastLine(const std::string& text) {
    std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return text;
    const std::size_t start = text.find_last_of('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1 - (start == std::string::npos ? 0 : start + 1)) +
           "\r\n";
}

// The cases of a text file, from a good one.
inline std::vector<BadFile> badTextFiles(const std::string& good) {
    std::string many = good;
    const std::string line = lastLine(good);
    while (many.size() < (6u << 20)) many += line;
    return {
        {"empty", "", ""},
        {"truncated", good.substr(0, good.size() / 2), ""},
        {"binary", pseudoRandomBytes(4096, 7), ""},
        {"huge line", good + std::string(3u << 20, 'x') + ",1,2\r\n", ""},
        {"huge count", many, ""},
        {"overflowing number", overflowNumbers(good), ""},
        {"bad encoding", utf16(good), ""},
        {"invalid UTF-8", good + "\xC3\x28\xFF\xFE,\x80\x81\r\n", ""},
        {"link to an endless device", "", "/dev/zero"},
    };
}

// The cases of a binary file: the same but the text-only ones.
inline std::vector<BadFile> badBinaryFiles(const std::string& good) {
    return {
        {"empty", "", ""},
        {"truncated", good.substr(0, good.size() / 2), ""},
        {"binary", pseudoRandomBytes(4096, 7), ""},
        {"binary behind a good start", good.substr(0, std::min<std::size_t>(good.size(), 100)) + pseudoRandomBytes(4096, 9), ""},
        {"link to an endless device", "", "/dev/zero"},
    };
}

// Writes the case as folder/name and returns the path.
inline std::string writeBadFile(const std::filesystem::path& folder, const std::string& name, const BadFile& c) {
    const auto path = folder / name;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!c.linkTarget.empty()) {
        std::filesystem::create_symlink(c.linkTarget, path);
    } else {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    }
    return path.string();
}

// One random damage of the seed: bytes flipped, cut, repeated, spliced with
// numbers past any width or foreign bytes, lines made huge.
inline std::string mutate(const std::string& seed, std::mt19937_64& rng) {
    std::string s = seed;
    const auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
    const int steps = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < steps; ++k) {
        switch (rng() % 10) {
            case 0:  // flip bytes
                for (int i = 0, n = 1 + static_cast<int>(rng() % 16); i < n && !s.empty(); ++i)
                    s[pick(s.size())] = static_cast<char>(rng() & 0xFF);
                break;
            case 1:  // cut short
                s.resize(pick(s.size() + 1));
                break;
            case 2: {  // a slice repeated many times
                const std::size_t at = pick(s.size()), len = 1 + pick(std::min<std::size_t>(64, s.size() - at + 1));
                const std::string slice = s.substr(at, len);
                std::string rep;
                for (std::size_t n = 1 + pick(20000); n > 0 && rep.size() < (4u << 20); --n) rep += slice;
                s.insert(at, rep);
                break;
            }
            case 3: {  // a number past any width, or a negative one
                static const char* const numbers[] = {"99999999999999999999", "-2147483649", "2147483648", "1e308",
                                                      "-1",  "0", "4294967296", "NaN", "-0", "1e-320"};
                s.insert(pick(s.size() + 1), numbers[rng() % std::size(numbers)]);
                break;
            }
            case 4:  // foreign bytes
                s.insert(pick(s.size() + 1), pseudoRandomBytes(1 + pick(64), rng()));
                break;
            case 5:  // a huge line
                s.insert(pick(s.size() + 1), std::string(1 + pick(2u << 20), static_cast<char>("x,;\"<0"[rng() % 6])));
                break;
            case 6: {  // a digit changed
                for (int tries = 0; tries < 32 && !s.empty(); ++tries) {
                    const std::size_t at = pick(s.size());
                    if (s[at] >= '0' && s[at] <= '9') {
                        s[at] = static_cast<char>('0' + rng() % 10);
                        break;
                    }
                }
                break;
            }
            case 7: {  // a piece removed
                const std::size_t at = pick(s.size());
                s.erase(at, pick(std::min<std::size_t>(256, s.size() - at) + 1));
                break;
            }
            case 8:  // separators and markup
                s.insert(pick(s.size() + 1), std::string(",\r\n;=#<>&\"'\0/..\\", 16).substr(pick(16)));
                break;
            default:  // a 32-bit field set to an extreme
                if (s.size() >= 4) {
                    const std::size_t at = pick(s.size() - 3);
                    static const std::uint32_t extremes[] = {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 0u, 0x10000u};
                    const std::uint32_t v = extremes[rng() % std::size(extremes)];
                    for (int b = 0; b < 4; ++b) s[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
                }
                break;
        }
    }
    return s;
}

}  // namespace corvane::test
