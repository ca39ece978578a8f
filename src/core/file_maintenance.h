// Keeping the association file healthy and recoverable: compaction behind a
// safety copy (file_compaction.h), backups (alternating slots in unattended
// play) and the restore of the user's backup. Each works on the closed file
// and reopens the association.
#pragma once

#include <optional>
#include <string>

#include "core/file_compaction.h"

namespace corvane::core {

// Compacts the open association file; reopens it unless skipReopen. The file
// is replaced in one atomic step, so it stays complete whenever the program
// ends; a failed compaction puts the safety copy back and warns the user.
// True when the association was opened again (and its settings loaded).
bool compactAssociation(bool showBusyMessage, bool skipReopen, CompactMode mode = CompactMode::Normal,
                        Compaction compact = &dao::compactDatabase);

// Copies the association file and its history files to their backups and
// reopens the association. In development mode nothing is done unless forced.
void backupAssociation(bool showDoneMessage, bool force);

// When the user's backup was made (for the question before it is put
// back); none when there is no backup.
std::optional<std::string> backupCreatedTime();
// Puts the user's backup back (the page has asked); true when it was restored.
bool restoreAssociationBackup(bool showMessages);

// The suffix of the next backup's files (advances the slot counter).
std::string nextBackupSuffix();

}  // namespace corvane::core
