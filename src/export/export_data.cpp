/*
 * Builds a table of players in memory and writes it as a spreadsheet, an HTML page, an SQLite
 * database or comma-separated text. One column list drives the SELECT lists, the order of the
 * cells and the headings, which keeps them aligned. buildPlayerExportTable reads the current
 * players and then, if wanted, the archived seasons, and passes each record through exportRow for
 * the derived cells. writeExport checks the target, has one writer fill a temporary file beside
 * it, and renames that file over the target once no error was reported.
 */
#include "export/export_data.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "core/app_title.h"
#include "core/history_files.h"
#include "core/paths.h"
#include "core/world_info.h"
#include "historical/historical_db.h"
#include "platform/base/text.h"
#include "platform/dao/dao.h"
#include "records/code_texts.h"
#include "records/formatting.h"
#include "records/html_escape.h"
#include "records/lookups.h"

namespace corvane::exports {
namespace {

namespace fs = std::filesystem;
using corvane::Variant;

// Indexed by the numeric value of ExportFormat, so the order must follow that enum: Csv is 3 and
// takes the fourth entry.
constexpr ExportFormatInfo kFormats[] = {
    {"Spreadsheet", ".xlsx"}, {"HTML", ".html"}, {"SQLite Database", ".sqlite"}, {"Comma-Separated Text", ".csv"}};

// Columns of the table, with what a current-season row reads from Player,
// ScoutEvals and TeamPlayer, and what an archived row reads from
// PlayerAccum ("" for none: Null). The dialog's table has no level and
// drops the club id once the club's name is filled.
// Both tables keep it; only the add-in's reads and keeps it; both read it,
// only the add-in's keeps it.
enum class Kept { Both, AddInOnly, Read };
// The pointers are borrowed, so the strings behind them must live as long as the column list.
struct Column {
    const char* name;
    const char* current;
    const char* past;
    Kept kept = Kept::Both;
};
const std::vector<Column>& exportColumns() {
    // Built on the first call and kept for the life of the program. Positions matter: exportRow
    // writes the year into cell 0, and isRating finds the ratings by counting back from the end,
    // so new columns belong between those two groups.
    static const std::vector<Column> columns = [] {
        std::vector<Column> c = {{"YearNum", "", ""},
                                 {"PlayerID", "Player.PlayerID", "PlayerID"},
                                 {"PlayLevel", "Player.PlayLevel", "PlayLevel", Kept::AddInOnly},
                                 {"LastName", "Player.LastName", "LastName"},
                                 {"FirstName", "Player.FirstName", "FirstName"},
                                 {"TeamID", "TeamPlayer.TeamID", "TeamID", Kept::Read},
                                 {"TeamName", "", ""},
                                 {"Bats", "Player.Bats", "Bats"},
                                 {"BatsTran", "", ""},
                                 {"Throws", "Player.Throws", "Throws"},
                                 {"ThrowsTran", "", ""}};
        for (const char* same :
             {"Age", "Category", "ER", "Wins", "Losses", "CG", "SHO", "OutsPitched", "RBI", "PrimaryPos", "SecondaryPos",
              "PitcherClass", "ContractSalary", "ContractYears", "ContractYearsRemaining", "InjuryLevel",
              "InjurySeverity", "InjuryID", "SB", "CS", "SAC", "R", "G", "GS", "Saves", "BlownSaves", "Holds", "B_AB",
              "B_PA", "B_Hits", "B_BB", "B_K", "B_Avg", "B_Slug", "B_OPS", "B_OBP", "B_2b", "B_3B", "B_HR", "P_K",
              "P_BB", "P_Era", "P_R", "P_AB_Against", "P_BF", "P_Avg_Against", "P_Hits", "P_HR", "P_RunSupport",
              "P_Appearances", "Disabled", "E", "Assists", "PO", "FPCT"})
            c.push_back({same, same, same});
        // These have no archived source, so their cells stay empty in the rows of past seasons.
        for (const char* current :
             {"College", "HittingStreak", "P_WP", "P_HBP", "PB", "B_HBP", "P_DP", "B_DP", "B_DP_Hit", "GasP_Starter",
              "GasP_Reliever", "GasP_Closer", "Gas1B", "Gas2B", "Gas3B", "GasSS", "GasLF", "GasCF", "GasRF", "GasC",
              "GasDH"})
            c.push_back({current, current, ""});
        // Each pair gives the column's name, which is also its field in ScoutEvals, and the field
        // of PlayerAccum that holds the archived value.
        const std::pair<const char*, const char*> ratings[] = {
            {"Contact", "ContactRating"}, {"Eye", "EyeRating"},         {"Power", "PowerRating"},
            {"Speed", "Speed"},           {"Arm", "Arm"},               {"Hands", "Hands"},
            {"Range", "Range"},           {"Velocity", "VelocityRating"}, {"Control", "ControlRating"},
            {"Stuff", "StuffRating"},     {"HoldRunner", "HoldRating"}, {"Endurance", "EnduranceRating"},
            {"FuturePotential", "ImprovementSeed"}};
        // The names' storage of the constant table, filled once with it.
        static std::vector<std::string> scouted;
        // The columns keep c_str() pointers into these strings. Without the reserve, a growing
        // vector would move the strings and leave earlier pointers dangling.
        scouted.reserve(std::size(ratings));
        for (const auto& [name, past] : ratings) {
            scouted.push_back(std::string("ScoutEvals.") + name);
            c.push_back({name, scouted.back().c_str(), past});
        }
        // Must stay last: isRating leaves out the final column and takes the 13 before it.
        c.push_back({"IP", "", ""});
        return c;
    }();
    return columns;
}

// Together with isReal this picks the column type in the SQLite export; a name in neither set
// becomes LONG, so a new text or fractional column has to be added to one of them.
bool isText(const std::string& column) {
    static const std::set<std::string> text = {"LastName", "FirstName", "TeamName", "BatsTran", "ThrowsTran", "College"};
    return text.count(column) > 0;
}
bool isReal(const std::string& column) {
    static const std::set<std::string> real = {"B_Avg", "B_Slug", "B_OPS", "B_OBP", "P_Era", "P_Avg_Against", "FPCT", "IP"};
    return real.count(column) > 0;
}
// True for the 13 ratings that stand before the final IP column. With the present 101 columns
// these are indexes 87 to 99. The sums are on the index side because subtracting from an unsigned
// size could wrap.
bool isRating(std::size_t index) {
    const auto& columns = exportColumns();
    return index + 14 >= columns.size() && index + 1 < columns.size();
}

// Whether a kind's query reads the column, and whether its table keeps it.
bool isRead(const Column& c, ExportTableKind kind) {
    return kind == ExportTableKind::AddIn || c.kept != Kept::AddInOnly;
}
// Decides both the headings and the cells that exportRow hands back, so the two have equal length.
// TeamID is read for the dialog as well, because the club's name is looked up from it, but is
// dropped here.
bool isKept(const Column& c, ExportTableKind kind) { return kind == ExportTableKind::AddIn || c.kept == Kept::Both; }

// Gives each source the column's own name as alias, so exportRow can fetch by one name from either
// query: Contact comes from "ScoutEvals.Contact AS Contact" or from "ContactRating AS Contact".
// Columns without a source are skipped and must be filled by exportRow or stay empty.
std::string selectList(bool current, ExportTableKind kind) {
    std::string list;
    for (const auto& c : exportColumns()) {
        const char* source = current ? c.current : c.past;
        if (!*source || !isRead(c, kind)) continue;
        if (!list.empty()) list += ", ";
        list += source;
        list += " AS ";
        list += c.name;
    }
    return list;
}

// One row of a query in the table's column order, after the row pass.
std::vector<Variant> exportRow(const dao::Recordset& rs, std::int32_t year, bool current, ExportTableKind kind) {
    const auto& columns = exportColumns();
    // The row has a cell for each column, also for those this kind drops, so that indexes match
    // exportColumns() until the last step.
    std::vector<Variant> row(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const char* source = current ? columns[i].current : columns[i].past;
        // The same test as in selectList: a field that was not selected must not be asked for.
        if (*source && isRead(columns[i], kind)) row[i] = rs.get(columns[i].name);
    }
    row[0] = Variant(year);
    auto at = [&](const char* name) -> Variant& {
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (std::strcmp(columns[i].name, name) == 0) return row[i];
        // A name missing from the column list raises an error instead of touching some other cell.
        throw corvane::Error(5, std::string("no export column ") + name);
    };
    // A current player without a club has a Null TeamID from the LEFT JOIN; he counts as team 0
    // and gets an empty club name without a lookup.
    const std::int32_t team = at("TeamID").toLongOrZero();
    at("TeamName") = Variant(team > 0 ? records::team_getTeamNameByID(team) : std::string());
    at("BatsTran") = Variant(records::getHandLetter(at("Bats").toLongOrZero()));
    at("ThrowsTran") = Variant(records::getHandLetter(at("Throws").toLongOrZero()));
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (isRating(i)) row[i] = Variant(records::toRatingsScale(row[i]));
    const std::int32_t outs = at("OutsPitched").toLongOrZero();
    at("IP") = Variant(outs > 0 ? records::outsToInnings(outs) : 0.0);
    // Cells are dropped only now, after the lookups above have used them.
    std::vector<Variant> kept;
    kept.reserve(row.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (isKept(columns[i], kind)) kept.push_back(std::move(row[i]));
    return kept;
}

// The text form shared by the CSV and HTML writers; Null and empty values give an empty string.
// Fifteen significant digits hide binary rounding and trailing zeros: 200.1 prints as 200.1, where
// 17 digits would print 200.09999999999999, and 0.0 prints as 0.
std::string cellText(const Variant& v) {
    if (v.isNull() || v.isEmpty()) return {};
    if (v.isText()) return v.toText();
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.15g", v.toDouble());
    return buffer;
}

// RFC 4180: CRLF between records; a field with a comma, a quote or a line
// break is quoted, its quotes doubled.
std::string csvField(const std::string& text) {
    // Plain fields pass unchanged. O"Neil, Jr becomes "O""Neil, Jr" with its outer quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// Write failures are not reported here: they stay in the stream's state, which writeExport tests
// after flushing. The line ends are written out in full, so the stream has to be opened in binary
// mode.
void writeCsv(const ExportTable& table, std::ofstream& out) {
    auto line = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) out << (i ? "," : "") << csvField(fields[i]);
        out << "\r\n";
    };
    line(table.columns);
    std::vector<std::string> fields;
    for (const auto& row : table.rows) {
        fields.clear();
        for (const auto& v : row) fields.push_back(cellText(v));
        line(fields);
    }
}

// The title, the headings and the cells all pass through escapeHtml, since names may hold
// characters such as < or &. As with the CSV writer, the caller checks the stream for failure.
void writeHtml(const ExportTable& table, std::ofstream& out, const std::string& title) {
    out << "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" << records::escapeHtml(title)
        << "</title>\n</head>\n<body>\n<table border=\"1\">\n<thead><tr>";
    for (const auto& c : table.columns) out << "<th>" << records::escapeHtml(c) << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    for (const auto& row : table.rows) {
        out << "<tr>";
        for (const auto& v : row) out << "<td>" << records::escapeHtml(cellText(v)) << "</td>";
        out << "</tr>\n";
    }
    out << "</tbody>\n</table>\n</body>\n</html>\n";
}

// The table definition follows the headings, for example [LastName] TEXT(255), [B_Avg] DOUBLE,
// [Age] LONG. Errors leave as exceptions, which writeExport turns into its message.
void writeSqlite(const ExportTable& table, const std::string& path) {
    auto db = dao::createDatabase(path);
    std::string create = "CREATE TABLE CorvaneData (";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        const auto& c = table.columns[i];
        create += (i ? ", [" : "[") + c + "] " + (isText(c) ? "TEXT(255)" : isReal(c) ? "DOUBLE" : "LONG");
    }
    db->Execute(create + ")");
    // One transaction around all the rows spares a commit for each of them.
    db->BeginTrans();
    for (const auto& row : table.rows) db->insertRows("CorvaneData", table.columns, row);
    db->CommitTrans();
    // Closed before returning, because writeExport renames the file next.
    db->Close();
}

// A sheet name as the format allows: 31 characters without []:*?/\.
std::string sheetName(const std::string& title) {
    std::string name;
    for (char c : title)
        if (!std::strchr("[]:*?/\\", c)) name += c;
    // Cut at a character's start, not inside one.
    if (name.size() > 31) {
        // The limit is applied to bytes of UTF-8. If a two-byte character fills bytes 30 and 31,
        // byte 31 is a continuation byte, so the cut moves back to 30 and the whole character is
        // left out.
        std::size_t cut = 31;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name;
}

// Returns an empty string on success, otherwise the text of the error.
std::string writeXlsx(const ExportTable& table, const std::string& path, const std::string& title) {
    lxw_workbook* book = workbook_new(path.c_str());
    if (!book) return "the spreadsheet could not be made";
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(title).c_str());
    if (!sheet) {
        // Closing also frees the workbook, so it is needed on this path too.
        workbook_close(book);
        return "the sheet could not be made";
    }
    for (std::size_t c = 0; c < table.columns.size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.columns[c].c_str(), nullptr);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        // Sheet row 0 holds the headings, so table row 0 lands in sheet row 1.
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) {
            const Variant& v = table.rows[r][c];
            const auto col = static_cast<lxw_col_t>(c);
            // Left blank rather than written as 0 or as empty text; the column index still
            // advances.
            if (v.isNull() || v.isEmpty()) continue;
            if (!v.isText()) worksheet_write_number(sheet, row, col, v.toDouble(), nullptr);
            else worksheet_write_string(sheet, row, col, v.toText().c_str(), nullptr);
        }
    }
    // The library assembles and writes the file in this call, so disk errors show up here. The
    // workbook must not be used afterwards.
    const lxw_error error = workbook_close(book);
    return error == LXW_NO_ERROR ? std::string() : lxw_strerror(error);
}

}  // namespace

const ExportFormatInfo& exportFormatInfo(ExportFormat format) { return kFormats[static_cast<int>(format)]; }

ExportTable buildPlayerExportTable(ExportTableKind kind, bool pastSeasons,
                                   const std::function<void(const std::string&)>& say) {
    auto& world = core::worldInfo();
    ExportTable table;
    for (const auto& c : exportColumns())
        if (isKept(c, kind)) table.columns.push_back(c.name);
    // A session without a scout of its own falls back to scout 1.
    const std::int32_t scout = core::session().userScoutID != 0 ? core::session().userScoutID : 1;
    const std::int32_t year = world.getLong(core::winCurrentYear);
    // The inner join leaves out players this scout has no row for; the left join keeps players
    // without a club.
    auto rs = core::openAssocRecordset(
        "SELECT " + selectList(true, kind) +
            " FROM (Player INNER JOIN ScoutEvals ON Player.PlayerID = ScoutEvals.PlayerID) LEFT JOIN TeamPlayer ON "
            "Player.PlayerID = TeamPlayer.PlayerID WHERE ScoutEvals.ScoutID = " + std::to_string(scout) +
            " ORDER BY Player.PlayerID",
        dao::dbOpenSnapshot, dao::dbForwardOnly);
    for (; !rs->IsEOF(); rs->MoveNext()) table.rows.push_back(exportRow(*rs, year, true, kind));
    rs->Close();
    if (pastSeasons && world.getLong(core::winNumSeasonsCompleted) > 0) {
        // The callback may be empty, and calling an empty std::function throws.
        if (say) say("Processing Historical Data, Please Wait...");
        const std::int32_t start = world.getLong(core::winStartYear);
        auto past = core::openAssocRecordset(
            "SELECT YearNumber, " + selectList(false, kind) + " FROM PlayerAccum ORDER BY YearNumber, PlayerID",
            dao::dbOpenSnapshot, dao::dbForwardOnly);
        // YearNumber counts seasons from 1: with a start year of 1998, season 1 is 1998 and season
        // 3 is 2000.
        for (; !past->IsEOF(); past->MoveNext())
            table.rows.push_back(exportRow(*past, start + past->get("YearNumber").toLongOrZero() - 1, false, kind));
        past->Close();
    }
    return table;
}

std::string writeExport(const ExportTable& table, ExportFormat format, const std::string& path,
                        const std::string& sheetTitle) {
    const fs::path target(path);
    // Names are compared in lower case, so a different spelling of the historical database's name
    // is refused too. The refusals come before the first step that changes the disk.
    if (corvane::lowerAscii(target.filename().string()) == corvane::lowerAscii(corvane::historical::getHistoricalDbFileName()) ||
        core::isHomeAssociationFile(path))
        return "Invalid file name.  File name selected is a " + core::appTitle() + " Database";
    if (core::isHomeSettingsFile(path))
        return "Invalid file name.  File name selected is a " + core::appTitle() + " settings file";
    std::error_code ec;
    // A bare file name has no parent path and means the current folder.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) return "There is no folder " + records::escapeHtml(folder.string()) + ".";
    if (fs::is_directory(target, ec)) return records::escapeHtml(path) + " is a folder.";
    // The temporary file shares the target's folder so that the rename stays within one file
    // system. For kept.csv it is .kept.csv.part.
    const fs::path temp = folder / ("." + target.filename().string() + ".part");
    // Removes what an interrupted export may have left under this name.
    fs::remove(temp, ec);
    std::string error;
    try {
        if (format == ExportFormat::Spreadsheet) {
            error = writeXlsx(table, temp.string(), sheetTitle);
        } else if (format == ExportFormat::Sqlite) {
            writeSqlite(table, temp.string());
        } else {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            if (!out) error = std::strerror(errno);
            else if (format == ExportFormat::Csv) writeCsv(table, out);
            else writeHtml(table, out, sheetTitle);
            if (error.empty()) {
                // Buffered data may fail only when it reaches the disk, so the stream is flushed
                // before its state is tested, and tested again after closing.
                out.flush();
                if (!out) error = "the disk refused the data (is it full?)";
                out.close();
                if (error.empty() && out.fail()) error = "the file could not be closed";
            }
        }
    } catch (const std::exception& e) {
        // Turned into a message so that the cleanup below runs for exceptions as well.
        error = e.what();
    }
    if (error.empty()) {
        fs::rename(temp, target, ec);
        if (ec) error = ec.message();
    }
    if (!error.empty()) {
        // Also reached when the rename fails. The result of the removal is ignored, so the message
        // keeps the first error.
        fs::remove(temp, ec);
        return "Error Exporting Data.  Error = " + records::escapeHtml(error);
    }
    return {};
}

}  // namespace corvane::exports
