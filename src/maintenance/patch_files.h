// Patch files: XML documents of SQL statements that repair the open
// association. The first DESCRIPTION element is shown before anything is
// done; every STATEMENTS element, at any depth and in document order, is one
// statement.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/questions.h"

namespace corvane::maintenance {

// The message boxes' title: the application title and " Repair Utility".
std::string repairUtilityTitle();

// How a patch file ended.
enum class PatchVerdict { Declined, Unreadable, Invalid, Failed, Applied };

struct PatchOutcome {
    PatchVerdict verdict = PatchVerdict::Declined;
    // What the page tells the user; empty when the user declined.
    std::string message;
    bool applied() const { return verdict == PatchVerdict::Applied; }
};

// Checks the patch, asks owner whether to go on with its description before
// anything is done, and applies it to the open association. setStatus
// receives the status label's text. All the statements are one change: one
// that fails leaves the file as it was. The association as it was is kept
// beside it as "<file>.backup"; a statement that would reach past its rows
// (a setting, another file, the schema) makes the patch invalid.
PatchOutcome applyPatchFile(const std::function<void(const std::string&)>& setStatus, const std::string& fileName,
                            corvane::core::Answerer& owner);

}  // namespace corvane::maintenance
