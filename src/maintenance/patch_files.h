// Patch files: XML documents of SQL statements that repair the open
// association. The first DESCRIPTION element is shown before anything is
// done; every STATEMENTS element, at any depth and in document order, is one
// statement.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace modPatch {

// The message boxes' title: the application title and " Repair Utility".
std::string repairUtilityTitle();

// Checks, asks and applies the patch to the open association; true when its
// statements were run. setStatus receives the status label's text. All the
// statements are one change: one that fails leaves the file as it was. The
// association as it was is kept beside it as "<file>.backup"; a statement
// that would reach past its rows (a setting, another file, the schema) makes
// the patch invalid.
bool applyPatchFile(const std::function<void(const std::string&)>& setStatus, const std::string& fileName);

}  // namespace modPatch
