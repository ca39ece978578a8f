// Builds one of the program's database files from its sources: the SQL files
// of a folder (schema, run in file-name order) and one CSV file per table
// (rows; the header line names the columns; an empty field is Null).
//
//   corvane_mkdb <source folder> <database file>
//
// The file is built under a temporary name and renamed into place, so a
// failed build leaves no half-made file behind.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace fs = std::filesystem;

namespace {

// Stored in the Version table by build. The tests expect the same number in each built database,
// so the two change together.
constexpr int kSchemaVersion = 374;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits SQL text into statements at semicolons outside quotes and comments;
// comments are dropped.
std::vector<std::string> splitStatements(std::string_view text) {
    std::vector<std::string> out;
    std::string cur;
    auto flush = [&] {
        // A piece of white space only, as after the last semicolon of a file, yields no statement.
        auto first = cur.find_first_not_of(" \t\r\n");
        if (first != std::string::npos) {
            auto last = cur.find_last_not_of(" \t\r\n");
            out.push_back(cur.substr(first, last - first + 1));
        }
        cur.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A quoted run is copied whole, so 'a;b' stays in one statement and a -- inside it starts
        // no comment. A bracketed name ends at its first ].
        if (c == '\'' || c == '"' || c == '[') {
            char close = c == '[' ? ']' : c;
            size_t j = i + 1;
            while (j < text.size()) {
                if (text[j] == close) {
                    if (close != ']' && j + 1 < text.size() && text[j + 1] == close) {
                        j += 2;  // doubled quote inside a literal
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // j stands on the closing quote, so the length takes it in. Without a closing quote j
            // equals text.size(); substr shortens the length to what is left and the loop ends.
            cur.append(text.substr(i, j - i + 1));
            i = j;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] == '-') {
            while (i < text.size() && text[i] != '\n') ++i;
            // The skip stops on the line end, which the loop's ++i then passes over. The newline
            // added here keeps the words on either side of the comment apart.
            cur += '\n';
        } else if (c == ';') {
            flush();
        } else {
            cur += c;
        }
    }
    flush();
    return out;
}

// RFC 4180 records: fields separated by commas, optionally in double quotes
// (a doubled quote inside stands for one; quoted fields may span lines).
// `quoted` tells an empty quoted field ("") apart from an empty one.
struct CsvField {
    std::string text;
    bool quoted = false;
};
using CsvRecord = std::vector<CsvField>;

std::vector<CsvRecord> parseCsv(std::string_view text, const std::string& fileName) {
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<CsvRecord> records;
    CsvRecord record;
    CsvField field;
    bool inQuotes = false;
    // True once the current field has a character or an opening quote. A quote opens a quoted
    // field only before that, so a"b keeps its quote as text.
    bool fieldStarted = false;
    auto endField = [&] {
        record.push_back(std::move(field));
        field = {};
        fieldStarted = false;
    };
    auto endRecord = [&] {
        endField();
        // A blank line gives one empty unquoted field and is dropped, while a line holding just ""
        // is kept. The clear below makes the moved-from record usable again.
        if (!(record.size() == 1 && record[0].text.empty() && !record[0].quoted)) records.push_back(std::move(record));
        record.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inQuotes) {
            if (c == '"') {
                // The first quote of a pair adds one to the text and the second is skipped: "He
                // said ""hi""" reads as He said "hi". A single one ends the quoted part.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.text += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.text += c;
            }
        } else if (c == '"' && !fieldStarted) {
            inQuotes = true;
            field.quoted = true;
            fieldStarted = true;
        } else if (c == ',') {
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
        } else {
            field.text += c;
            fieldStarted = true;
        }
    }
    if (inQuotes) throw std::runtime_error(fileName + ": unterminated quoted field");
    // Closes a last record that has no line end. After a final newline both tests are false, so no
    // extra record appears; a file ending in "a," still gets its second, empty field.
    if (fieldStarted || !record.empty()) endRecord();
    return records;
}

using corvane::equalsNoCase;

// The value of a CSV field for a column of the given type: numbers and
// flags as numbers (True is -1), everything else as text.
dao::Variant fieldValue(const CsvField& f, dao::FieldType type, const std::string& where) {
    if (f.text.empty() && !f.quoted) return corvane::Null;
    switch (type) {
        case dao::FieldType::Boolean:
            // Any other text falls through to the number cases, so a flag written as -1 or 0 is
            // taken as well.
            if (equalsNoCase(f.text, "true") || equalsNoCase(f.text, "yes")) return -1;
            if (equalsNoCase(f.text, "false") || equalsNoCase(f.text, "no")) return 0;
            [[fallthrough]];
        case dao::FieldType::Byte:
        case dao::FieldType::Integer:
        case dao::FieldType::Long:
        case dao::FieldType::Counter:
        case dao::FieldType::Currency:
        case dao::FieldType::Single:
        case dao::FieldType::Double: {
            dao::Variant v(f.text);
            try {
                if (type == dao::FieldType::Single || type == dao::FieldType::Double ||
                    type == dao::FieldType::Currency) {
                    return v.toDouble();
                }
                return static_cast<long long>(v.toInt64());
            } catch (const corvane::Error&) {
                throw std::runtime_error(where + ": \"" + f.text + "\" is not a number");
            }
        }
        default:
            return f.text;
    }
}

// Loads a CSV file into the table named by its stem: Items.csv goes into Items, which the schema
// must have made. Columns missing from the header are left out of the INSERT and take the table's
// defaults.
void importCsv(dao::Database& db, const fs::path& file) {
    const std::string table = file.stem().string();
    auto records = parseCsv(readAll(file), file.filename().string());
    if (records.empty()) return;
    const dao::TableDef def = db.tableDef(table);
    const CsvRecord& header = records.front();
    std::vector<dao::FieldType> types;
    std::string columns, marks;
    for (const auto& h : header) {
        auto it = std::find_if(def.fields.begin(), def.fields.end(),
                               [&](const dao::FieldInfo& f) { return equalsNoCase(f.name, h.text); });
        if (it == def.fields.end()) {
            throw std::runtime_error(file.filename().string() + ": table " + table + " has no column " + h.text);
        }
        types.push_back(it->type);
        if (!columns.empty()) {
            columns += ", ";
            marks += ", ";
        }
        columns += "[" + it->name + "]";
        marks += "?";
    }
    const std::string sql = "INSERT INTO [" + table + "] (" + columns + ") VALUES (" + marks + ")";
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        const std::string where = file.filename().string() + " line " + std::to_string(r + 1);
        // Short rows are not padded, so a trailing empty field still needs its comma. The check
        // also keeps types[c] in range below.
        if (rec.size() != header.size()) {
            throw std::runtime_error(where + ": " + std::to_string(rec.size()) + " fields, the header has " +
                                     std::to_string(header.size()));
        }
        std::vector<dao::Variant> values;
        for (size_t c = 0; c < rec.size(); ++c) values.push_back(fieldValue(rec[c], types[c], where));
        db.Execute(sql, values);
    }
}

std::vector<fs::path> filesWithExtension(const fs::path& folder, std::string_view ext) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file() && equalsNoCase(entry.path().extension().string(), ext)) {
            out.push_back(entry.path());
        }
    }
    // Directory order is unspecified. Names compare as text, so 10_x.sql runs before 2_x.sql.
    std::sort(out.begin(), out.end());
    return out;
}

// Errors land in ec and are dropped: build also calls this from its catch block, where a second
// throw would replace the error being reported.
void removeDatabaseFiles(const fs::path& file) {
    std::error_code ec;
    fs::remove(file, ec);
    for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(fs::path(file.string() + suffix), ec);
}

// Runs the schema files, imports the CSV rows in one transaction, then gives the finished file the
// target's name. A failure before the rename leaves an existing target file in place.
void build(const fs::path& sources, const fs::path& target) {
    if (!fs::is_directory(sources)) throw std::runtime_error("no source folder " + sources.string());
    // Lies beside the target, so the rename stays within one folder.
    const fs::path temp = fs::path(target.string() + ".building");
    removeDatabaseFiles(temp);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    try {
        {
            dao::DatabasePtr db = dao::createDatabase(temp.string());
            for (const auto& sqlFile : filesWithExtension(sources, ".sql")) {
                for (const auto& statement : splitStatements(readAll(sqlFile))) {
                    try {
                        db->Execute(statement);
                    } catch (const corvane::Error& e) {
                        throw std::runtime_error(sqlFile.filename().string() + ": " + e.description() +
                                                 "\n  in: " + statement);
                    }
                }
            }
            // A schema may bring its own Version table; the statements below need one either way.
            if (!db->tableExists("Version")) db->Execute("CREATE TABLE Version (VersionNumber LONG)");
            // importCsv finds its columns through tableDef, so the definitions are read again once
            // the schema has run.
            db->refreshTableDefs();
            // One transaction spans all rows and the version, which spares a commit for each row.
            db->BeginTrans();
            for (const auto& csv : filesWithExtension(sources, ".csv")) importCsv(*db, csv);
            // The schema or a Version.csv may have put rows here; clearing them leaves a single
            // version row.
            db->Execute("DELETE FROM Version");
            db->Execute("INSERT INTO Version (VersionNumber) VALUES (?)", {kSchemaVersion});
            db->CommitTrans();
            dao::applyJetRules(*db);
            // Shipped files are opened read-only: a rollback journal needs no
            // -shm/-wal files beside them in the install folder.
            db->Execute("PRAGMA journal_mode = DELETE");
            // Closed before the file is renamed, because SQLite finds a journal by the name under
            // which the database was opened.
            db->Close();
        }
        // Journal files left beside an old target must not be applied to the new one.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) fs::remove(fs::path(target.string() + suffix));
        // On POSIX systems this replaces an existing target in one step.
        fs::rename(temp, target);
    } catch (...) {
        removeDatabaseFiles(temp);
        throw;
    }
}

}  // namespace

// Exits with 0 when the file was built, 1 when the build failed and 2 on a wrong argument count.
// The tests' runMaker takes only 0 as success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: corvane_mkdb <source folder> <database file>\n";
        return 2;
    }
    try {
        build(argv[1], argv[2]);
    } catch (const corvane::Error& e) {
        std::cerr << "corvane_mkdb: " << argv[2] << ": error " << e.number() << ": " << e.description() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "corvane_mkdb: " << argv[2] << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
