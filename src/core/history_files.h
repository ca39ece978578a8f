// The paths of an association's companions: the history databases (the base
// file with the extension "kvx" and its numbered successors "<base>_1",
// "<base>_2", ...; the newest is written to) and the almanac folder.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::core {

// Numbered history files run from 1 to this.
inline constexpr std::int32_t kMaxHistoryFiles = 99;
// The empty history companion in the program folder that starts every file.
inline constexpr const char* kHistoryTemplateFile = "history.dat";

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

// True when path names one of the association file's own files, whether it
// exists yet or not: the file, its history files (any number), the backups,
// safety and work copies of either, and their journals.
bool isAssociationOwnFile(const std::string& path, const std::string& associationFile);
// The same for the open association and for every association in the home
// folder's association folder.
bool isHomeAssociationFile(const std::string& path);

// Makes sure the newest history file exists (a copy of the template) and,
// when it has grown past the limit (corvane::core::settings().historyFileMaxBytes), starts the
// next numbered file from the template. Opens no database, moves no row.
// Errors (no template, a copy that fails) reach the caller; past file 99
// no reader would see a new file, so that is an error too.
void rollOverHistoryFile();

}  // namespace corvane::core
