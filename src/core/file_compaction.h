// Compacting the open association file behind a safety copy. Below the
// association's open: the open asks for it (an upgrade's request, the repair
// of a World row that does not read), and the reopen is handed in.
#pragma once

#include <functional>
#include <string>

namespace dao {
void compactDatabase(const std::string& src, const std::string& dst);
}

namespace corvane::core {

enum class CompactMode {
    Normal,          // skipped in fast simulation mode
    EvenInFastMode,  // the repair of an unreadable file
};

// Opens the compacted file again as the open association.
using AssociationReopen = std::function<void(const std::string& fileName)>;
// Copies src into dst compacted (tests give one that fails).
using Compaction = void (*)(const std::string& src, const std::string& dst);

// Compacts the open association file; reopens it with `reopen` unless
// skipReopen. The file is replaced in one atomic step, so it stays complete
// whenever the program ends; a failed compaction puts the safety copy back
// and warns the user. True when the association was opened again.
bool compactAssociationFile(bool showBusyMessage, bool skipReopen, CompactMode mode, const AssociationReopen& reopen,
                            Compaction compact = &dao::compactDatabase);

// Opens the file exclusively with the old password. The layer keeps files
// unencrypted, so the password itself lives in the connect string only and
// nothing is rewritten; an unreadable file raises the layer's error.
void changeDatabasePassword(const std::string& path, const std::string& oldPassword,
                            const std::string& newPassword);

}  // namespace corvane::core
