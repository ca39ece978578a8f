// The player export table (one row per player the user's scout has
// evaluated with his current season, then every archived season line) and
// its writers: a spreadsheet, an HTML page, an SQLite database or
// comma-separated text. A file is written beside its target under another
// name and renamed over it only when whole.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace corvane::exports {

enum class ExportFormat { Spreadsheet = 0, Html = 1, Sqlite = 2, Csv = 3 };

struct ExportFormatInfo {
    const char* description;
    const char* extension;  // with its dot
};
const ExportFormatInfo& exportFormatInfo(ExportFormat format);
inline constexpr int kExportFormats = 4;

struct ExportTable {
    std::vector<std::string> columns;
    std::vector<std::vector<corvane::Variant>> rows;
};

// The export dialog's table, or the add-in work database's: that one
// carries each row's level and club id, and adds the past seasons only when
// the add-in asks for them (say tells of the step).
enum class ExportTableKind { Dialog, AddIn };
// Read from the open association; past seasons are added when one is completed.
ExportTable buildPlayerExportTable(ExportTableKind kind = ExportTableKind::Dialog, bool pastSeasons = true,
                                   const std::function<void(const std::string&)>& say = {});

// Writes the table to path; "" when written, else the message for the
// user. An existing file is replaced only by a whole new one; a target that
// is the open association or the historical database is refused untouched.
std::string writeExport(const ExportTable& table, ExportFormat format, const std::string& path,
                        const std::string& sheetTitle);

}  // namespace corvane::exports
