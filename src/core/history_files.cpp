/*
 * Works out which files belong to an association and starts new history files. The names derive
 * from the association's own: league.kva has league.kvx, then league.kvx_1, league.kvx_2 and so on
 * up to kMaxHistoryFiles. The finders take the current association from the session, while the
 * ownership checks compare a given path by name first and then by file identity. A new history
 * file is begun when the newest one has outgrown the limit in the settings.
 */
#include "core/history_files.h"

#include <filesystem>

#include "platform/base/error.h"
#include "platform/base/text.h"
#include "platform/os/files.h"

#include "core/app_context.h"
#include "core/paths.h"
#include "platform/base/invariants.h"
#include "platform/dao/dao.h"

namespace corvane::core {
namespace {

constexpr const char* kHistoryExtension = ".kvx";
constexpr const char* kAssociationExtension = ".kva";
constexpr const char* kAlmanacFolder = "\\kva\\almanacs\\";

std::string numbered(const std::string& base, std::int32_t n) { return base + "_" + std::to_string(n); }

std::string currentBase() { return historyBasePath(corvane::core::session().currentAssociationFile); }

bool endsWith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The name without one of the suffixes, when it has it.
bool stripSuffix(std::string& name, std::initializer_list<std::string_view> suffixes) {
    for (std::string_view tail : suffixes) {
        // The name has to be longer than the suffix, so it does not become empty. The first suffix
        // that fits ends the search, so one call removes one at most.
        if (endsWith(name, tail) && name.size() > tail.size()) {
            name.resize(name.size() - tail.size());
            return true;
        }
    }
    return false;
}

// In the association's folder, named as one of its files.
bool namedAsOwnFile(const std::filesystem::path& target, const std::filesystem::path& association) {
    std::error_code ec;
    // Both folders are resolved, so two spellings of one folder or a link to it compare equal. A
    // folder that cannot be resolved counts as another one.
    const auto folder = std::filesystem::weakly_canonical(association.parent_path(), ec);
    if (ec || std::filesystem::weakly_canonical(target.parent_path(), ec) != folder || ec) return false;
    const std::string file = association.filename().string();
    const std::string history = std::filesystem::path(historyBasePath(association.string())).filename().string();
    auto own = [&](const std::string& name) {
        if (name == file || name == history) return true;
        if (name.rfind(history + "_", 0) != 0) return false;
        const std::string n = name.substr(history.size() + 1);
        // One or two digits without a leading zero: league.kvx_7 and league.kvx_12 fit,
        // league.kvx_07 and league.kvx_123 do not.
        return !n.empty() && n.size() <= 2 && n.find_first_not_of("0123456789") == std::string::npos && n[0] != '0';
    };
    std::string name = target.filename().string();
    // The side file's ending is outermost and goes first: league.kva_compact-wal becomes
    // league.kva_compact, and then league.kva further down.
    stripSuffix(name, {"-wal", "-shm", "-journal"});
    // Tested before the ending "2" is tried, which would spoil the good name league.kvx_2.
    if (own(name)) return true;
    // The backups (the user's, the unattended slots, the copy kept on a fatal
    // error) and the compaction's safety, work and leftover copies.
    if (!stripSuffix(name, {".backup.bad", ".backup"})) {
        const auto slot = name.rfind(".backup_");
        // The 8 is the length of ".backup_". At least one digit must follow, and nothing but
        // digits: league.kva.backup_3 becomes league.kva.
        if (slot != std::string::npos && slot + 8 < name.size() &&
            name.find_first_not_of("0123456789", slot + 8) == std::string::npos) {
            name.resize(slot);
        } else if (!stripSuffix(name, {"_tempBackup", "_compact", "2"})) {
            return false;
        }
    }
    return own(name);
}

}  // namespace

std::string historyBasePath(const std::string& associationFile) {
    if (associationFile.empty()) return {};
    std::filesystem::path p(associationFile);
    p.replace_extension(kHistoryExtension);
    return p.string();
}

bool isAssociationOwnFile(const std::string& path, const std::string& associationFile) {
    if (path.empty() || associationFile.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path association = fs::absolute(associationFile, ec);
    const fs::path target = fs::absolute(path, ec);
    // A link leads to the file it names; a second name of an existing file is that file.
    if (namedAsOwnFile(target, association) || namedAsOwnFile(fs::weakly_canonical(target, ec), association)) return true;
    if (!fs::exists(target, ec)) return false;
    const std::string base = historyBasePath(association.string());
    // By now the name did not fit, but the file may be a hard link to one of the association's.
    // Every number is tried, so a gap does not hide a later file.
    for (std::int32_t n = 0; n <= kMaxHistoryFiles; ++n) {
        const std::string own = n == 0 ? base : numbered(base, n);
        if (fs::exists(own, ec) && fs::equivalent(target, own, ec)) return true;
    }
    return fs::exists(association, ec) && fs::equivalent(target, association, ec);
}

bool isHomeAssociationFile(const std::string& path) {
    if (isAssociationOwnFile(path, corvane::core::session().currentAssociationFile)) return true;
    if (path.empty() || corvane::core::process().homeFolder.empty()) return false;
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error code keeps the walk from throwing: a missing or unreadable folder ends the loop
    // and leaves the answer false.
    for (fs::directory_iterator it(homePath("\\kva"), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        if (corvane::lowerAscii(file.extension().string()) != kAssociationExtension) continue;
        if (isAssociationOwnFile(path, file.string())) return true;
    }
    return false;
}

std::string almanacFolder() {
    const auto& db = corvane::core::session().assocDb;
    // The open database's name goes before the file name in the session.
    const std::string full = db ? db->Name() : corvane::core::session().currentAssociationFile;
    const auto cut = full.find_last_of("\\/");
    std::string name = cut == std::string::npos ? full : full.substr(cut + 1);
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    // Removes the extension wherever it stands, after lower-casing: "My League.KVA" gives "my
    // league" here and "my_league" below.
    for (auto at = name.find(kAssociationExtension); at != std::string::npos; at = name.find(kAssociationExtension)) {
        name.erase(at, std::char_traits<char>::length(kAssociationExtension));
    }
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return homePath(kAlmanacFolder) + name;
}

std::string currentHistoryFilePath() {
    const std::string base = currentBase();
    std::string result = base;
    // Without an association the result is empty. Otherwise it starts as the base name, which is
    // returned even if that file does not exist yet.
    if (base.empty()) return result;
    for (std::int32_t n = 1; n <= kMaxHistoryFiles; ++n) {
        const std::string candidate = numbered(base, n);
        // The first gap ends the search: with numbers 1 and 3 on disk the result is number 1.
        if (!isRegularFile(candidate)) break;
        result = candidate;
    }
    return result;
}

std::string historyFilePath(std::int32_t n) {
    CORVANE_ASSERT(n >= 0 && n <= kMaxHistoryFiles, "history file " + std::to_string(n));
    const std::string base = currentBase();
    // Number 0 gives the base name without looking at the disk; for the others an empty result
    // means there is no such file.
    if (n == 0 || base.empty()) return n == 0 ? base : std::string();
    const std::string candidate = numbered(base, n);
    return isRegularFile(candidate) ? candidate : std::string();
}

std::int32_t lastHistoryFileIndex() {
    const std::string base = currentBase();
    if (base.empty()) return 0;
    // Counts down from the top, so gaps do not matter: with numbers 1 and 3 on disk this gives 3,
    // where currentHistoryFilePath stops at 1.
    for (std::int32_t n = kMaxHistoryFiles; n >= 1; --n) {
        if (isRegularFile(numbered(base, n))) return n;
    }
    return 0;
}

void rollOverHistoryFile() {
    namespace fs = std::filesystem;
    const fs::path templ = fs::path(corvane::core::process().programFolder) / kHistoryTemplateFile;
    const std::string base = currentBase();
    if (base.empty()) throw dao::Error(dao::errnum::kNoDatabase, "No association is open.");
    // The newest file exists from here on.
    const std::string newest = currentHistoryFilePath();
    // In a new association the newest name is the base itself, and its file is made from the
    // template here.
    if (!isRegularFile(newest)) corvane::os::copyFile(templ, newest);
    // A file of exactly the limit stays the newest.
    if (!isRegularFile(newest)) return;
    if (fs::file_size(newest) <= corvane::core::settings().historyFileMaxBytes) return;
    // The next number follows the newest file's extension: "kvx" or "kvx_<n>".
    const std::string extension = corvane::lowerAscii(fs::path(newest).extension().string());
    std::int32_t next = 1;
    if (extension != kHistoryExtension) {
        const auto cut = extension.find('_');
        // ".kvx" leaves next at 1; ".kvx_4" gives 4 + 1 = 5.
        next = (cut == std::string::npos ? 0 : std::stoi(extension.substr(cut + 1))) + 1;
    }
    // The searches above stop at the same limit and would not find a file with a higher number.
    if (next > kMaxHistoryFiles) {
        throw corvane::Error(corvane::err::kFileNotFound, "No further history file can be started.");
    }
    // The next file starts as a copy of the template.
    corvane::os::copyFile(templ, numbered(base, next));
}

}  // namespace corvane::core
