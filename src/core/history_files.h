// The paths of an association's companions: the history databases (the base
// file with the extension "kvx" and its numbered successors "<base>_1",
// "<base>_2", ...; the newest is written to) and the almanac folder.
#pragma once

#include <cstdint>
#include <string>

namespace modGlobals {

// Numbered history files run from 1 to this.
inline constexpr std::int32_t kMaxHistoryFiles = 99;

// The base history path of an association file: only its extension is
// changed (to ".kvx"); folders and letter case stay as they are.
std::string historyBasePath(const std::string& associationFile);

// The almanac folder of the open association: the home folder's
// kva/almanacs/ + the file's name in lower case, without ".kva", blanks as "_".
std::string almanacFolder();
// The newest history file of the current association: the last of the
// unbroken run <base>_1, <base>_2, ... on disk, else the base itself.
std::string currentHistoryFilePath();
// n = 0: the base path; otherwise numbered file n when it exists, else "".
std::string historyFilePath(std::int32_t n);
// The highest n (99 down to 1) whose numbered file exists; 0 when none does.
std::int32_t lastHistoryFileIndex();

}  // namespace modGlobals
