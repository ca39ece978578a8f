// Closing the open association, below its open: the fatal exit's copy and
// the compaction close the file without reaching the open.
#pragma once

namespace corvane::core {

// Ends the open association: closes its file (nothing when none is open)
// and drops its state (association_state.h). The current association file
// stays set.
void closeAssociation();
// Closes the file only, for maintenance that reopens the same association
// (compaction, backup): its state stays.
void closeAssociationFile();

}  // namespace corvane::core
