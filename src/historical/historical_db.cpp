/*
 * Turns the databank's CSV files into the historical database and keeps the season tables derived
 * from them up to date. makeHistoricalDatabase reads each file into a CsvFile, checks its header,
 * loads it as a table, then has rebuildDerivedTables sum the stints into season rows. All of that
 * happens in a temporary file beside the target, which takes the target's name only at the end. A
 * finished database is opened through HistoricalConnection, which first runs
 * checkHistoricalDatabase and rebuilds the derived tables if they are missing or old. Faults in
 * the CSV files are thrown as DatabankError with the file named, and most with the line.
 */
#include "historical/historical_db.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <deque>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/base/invariants.h"

namespace corvane::historical {

namespace fs = std::filesystem;

namespace {

// The error number of a folder that is not the databank (a bad file format).
constexpr int kBadDatabank = 3274;

// A year is a count within the seasons the databank can hold.
enum class Kind { Text, Count, Year };

// The databank's first season; the last one may be the present.
constexpr long long kFirstYear = 1871;
// Both bounds are inclusive: 1871 and 2100 pass, 1870 and 2101 are refused by loadTable.
constexpr long long kLastYear = 2100;

// The name is matched to the header without regard to case; the kind decides how strictly
// loadTable checks the values.
struct ColumnSpec {
    const char* name;
    Kind kind;
};

// One CSV file of the release and the table it becomes. Every column of the
// file is kept; the listed ones must be there and of their kind.
struct TableLayout {
    const char* file;
    const char* table;
    // Only the column itself must be there: an empty field in it is accepted and stored as Null.
    // Text columns stay text even when every value is made of digits.
    std::vector<ColumnSpec> required;
};

// Every column that the SQL further down reads from these tables is listed as required, so a
// release of another layout is refused with the column's name instead of failing inside a query. A
// new column used in that SQL belongs here too.
const std::vector<TableLayout>& tableSpecs() {
    using K = Kind;
    static const std::vector<TableLayout> layouts = {
        {"People.csv", "Master",
         {{"playerID", K::Text}, {"birthYear", K::Count}, {"nameFirst", K::Text}, {"nameLast", K::Text},
          {"weight", K::Count}, {"height", K::Count}, {"bats", K::Text}, {"throws", K::Text}}},
        {"Batting.csv", "Batting",
         {{"playerID", K::Text}, {"yearID", K::Year}, {"stint", K::Count}, {"teamID", K::Text}, {"G", K::Count},
          {"AB", K::Count}, {"H", K::Count}, {"2B", K::Count}, {"3B", K::Count}, {"HR", K::Count},
          {"BB", K::Count}, {"SO", K::Count}, {"SH", K::Count}, {"SF", K::Count}, {"IBB", K::Count},
          {"HBP", K::Count}, {"GIDP", K::Count}, {"SB", K::Count}, {"CS", K::Count}}},
        {"Pitching.csv", "Pitching",
         {{"playerID", K::Text}, {"yearID", K::Year}, {"stint", K::Count}, {"teamID", K::Text}, {"G", K::Count},
          {"W", K::Count}, {"L", K::Count}, {"GS", K::Count}, {"CG", K::Count}, {"SV", K::Count},
          {"IPouts", K::Count}, {"H", K::Count}, {"ER", K::Count}, {"HR", K::Count}, {"BB", K::Count},
          {"SO", K::Count}}},
        {"Fielding.csv", "Fielding",
         {{"playerID", K::Text}, {"yearID", K::Year}, {"stint", K::Count}, {"teamID", K::Text}, {"POS", K::Text},
          {"G", K::Count}, {"PO", K::Count}, {"A", K::Count}, {"E", K::Count}}},
        {"Appearances.csv", "Appearances",
         {{"yearID", K::Year}, {"teamID", K::Text}, {"playerID", K::Text}, {"G_lf", K::Count},
          {"G_cf", K::Count}, {"G_rf", K::Count}}},
        {"Teams.csv", "Teams",
         {{"yearID", K::Year}, {"lgID", K::Text}, {"teamID", K::Text}, {"franchID", K::Text},
          {"divID", K::Text}, {"G", K::Count}, {"W", K::Count}, {"L", K::Count}, {"CG", K::Count},
          {"name", K::Text}, {"teamIDretro", K::Text}}},
    };
    return layouts;
}

// SQL column names ignore case as well, so IPouts in the header and IPOuts in a query are one
// column. The cast matters because std::tolower is undefined for negative char values.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True for an empty text too, so callers test for emptiness themselves.
bool isDigits(std::string_view v) {
    return std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number that a column of whole numbers can hold; none for an empty field.
std::optional<long long> wholeValue(std::string_view v) {
    long long x = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), x);
    // The end pointer must reach the end of the field, or "12x" would pass as 12. A number too big
    // for long long gives an error code and so also no value.
    if (v.empty() || ec != std::errc() || p != v.data() + v.size()) return std::nullopt;
    return x;
}

bool isWhole(std::string_view v) {
    // An empty field says nothing about a column's type, since it becomes Null, so it must not
    // stop the column from being whole numbers.
    if (v.empty()) return true;
    // One minus sign is allowed: "-5" is whole, while "-" and "--5" are not.
    if (v.front() == '-') v.remove_prefix(1);
    return !v.empty() && isDigits(v) && wholeValue(v).has_value();
}

bool isNumber(std::string_view v) {
    if (v.empty()) return true;
    double d = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    // As with whole numbers, the entire field must be consumed: "3.5" is a number, "3.5x" makes
    // the column text.
    return ec == std::errc() && p == v.data() + v.size();
}

// A CSV file read whole: its header and rows of fields. Quoted fields may
// hold commas and doubled quotes.
struct CsvFile {
    // The rows are views into this text and into unquoted, not copies, so they can be used only
    // while this object lives and neither is changed.
    std::string text;
    std::vector<std::string> header;
    std::vector<std::vector<std::string_view>> rows;
    // Runs parallel to rows: lines[r] belongs to rows[r]. The two differ in step from a plain
    // count because blank lines are skipped and quoted fields may span lines.
    std::vector<std::size_t> lines;  // the line each row starts on
    // A deque, because push_back leaves its existing elements where they are. A growing vector
    // would move the strings and break the views already stored in rows.
    std::deque<std::string> unquoted;  // fields whose doubled quotes were undone
};

[[noreturn]] void refuse(const std::string& message) { throw DatabankError(message); }

// Scans the text once, character by character, one outer turn per row and one inner turn per
// field. On return every row has exactly as many fields as the header; anything else has been
// refused with its line.
CsvFile readCsv(const fs::path& file) {
    CsvFile csv;
    const std::string name = file.filename().string();
    std::ifstream in(file, std::ios::binary);
    if (!in) refuse("The databank file " + name + " cannot be read.");
    std::ostringstream all;
    all << in.rdbuf();
    csv.text = std::move(all).str();
    const std::string_view t = csv.text;
    if (t.empty()) refuse("The databank file " + name + " is empty.");
    // Without this check, a file cut inside its last field could still have the right number of
    // fields: a final 2024 cut to 20 would load as 20.
    if (t.back() != '\n') refuse("The databank file " + name + " is truncated: its last line is cut off.");

    // A file saved as UTF-8 with its byte-order mark: the mark is no part of the first name.
    std::size_t pos = t.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    std::size_t line = 1;
    std::vector<std::string_view> fields;
    while (pos < t.size()) {
        fields.clear();
        // Messages about a row name the line it starts on, as line itself moves on when a quoted
        // field holds a line break.
        const std::size_t lineStart = line;
        for (;;) {
            if (pos < t.size() && t[pos] == '"') {
                const std::size_t start = ++pos;
                bool doubled = false;
                for (;;) {
                    if (pos >= t.size())
                        refuse("The databank file " + name + " is truncated: a quoted field opened on line " +
                               std::to_string(lineStart) + " is not closed.");
                    if (t[pos] == '"') {
                        // Two quotes in a row are one quote within the field; a single one closes
                        // it. They are only noted here, so that fields without them can stay plain
                        // views of the text.
                        if (pos + 1 < t.size() && t[pos + 1] == '"') {
                            doubled = true;
                            pos += 2;
                            continue;
                        }
                        break;
                    }
                    if (t[pos] == '\n') ++line;
                    ++pos;
                }
                std::string_view f = t.substr(start, pos - start);
                ++pos;  // closing quote
                if (doubled) {
                    std::string u;
                    // Copies the first quote of each pair and steps over the second: Joe ""Ace""
                    // Smith becomes Joe "Ace" Smith. Every quote in f is one of a pair, since a
                    // single one would have ended the field.
                    for (std::size_t i = 0; i < f.size(); ++i) {
                        u += f[i];
                        if (f[i] == '"') ++i;
                    }
                    csv.unquoted.push_back(std::move(u));
                    f = csv.unquoted.back();
                }
                fields.push_back(f);
            } else {
                // An unquoted field runs to the next comma or line end, and a quote in its middle
                // is kept as an ordinary character. Two commas in a row give an empty field.
                std::size_t end = pos;
                while (end < t.size() && t[end] != ',' && t[end] != '\n' && t[end] != '\r') ++end;
                fields.push_back(t.substr(pos, end - pos));
                pos = end;
            }
            // Lines may end in CR LF as well as LF; the CR belongs to no field.
            if (pos < t.size() && t[pos] == '\r') ++pos;
            if (pos < t.size() && t[pos] == ',') {
                // Going round again after a comma reads one more field even at the line's end, so
                // "a," gives two fields, the second empty, and the width check still holds.
                ++pos;
                continue;
            }
            if (pos < t.size() && t[pos] != '\n')
                refuse("The databank file " + name + " has a stray character on line " + std::to_string(line) + ".");
            ++pos;
            ++line;
            break;
        }
        // The first row is the header, copied into strings of its own. If the first line is blank,
        // the header is one empty name, which checkHeader refuses.
        if (csv.header.empty()) {
            for (auto f : fields) csv.header.emplace_back(f);
            continue;
        }
        if (fields.size() == 1 && fields[0].empty()) continue;  // blank line
        if (fields.size() != csv.header.size()) {
            refuse("The databank file " + name + " has " + std::to_string(fields.size()) + " fields on line " +
                   std::to_string(lineStart) + " where its header has " + std::to_string(csv.header.size()) +
                   (fields.size() < csv.header.size() ? " (the file is truncated or of another layout)."
                                                      : " (the file is of another layout)."));
        }
        csv.rows.push_back(fields);
        csv.lines.push_back(lineStart);
    }
    return csv;
}

// A header name as it may go into a message: no control characters, not too long.
std::string printableName(std::string_view name) {
    // At most 40 bytes are shown, and each control character becomes a question mark, so a binary
    // file taken for a CSV cannot garble the message.
    std::string out;
    for (char c : name.substr(0, 40)) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    return out;
}

// Names such as 2B and 3B start with a digit and need the brackets in SQL. The name must not hold
// a bracket itself; checkHeader sees to that for header names.
std::string bracket(std::string_view name) { return "[" + std::string(name) + "]"; }

// Writes one CSV file as a table: required columns of their kind, the others
// as whole numbers, reals or texts by what they hold.
void loadTable(dao::Database& db, const TableLayout& layout, const CsvFile& csv) {
    // Works in two passes: the first settles a type for each column from all of its values, the
    // second inserts the rows. The header must have passed checkHeader, because its names go
    // straight into the SQL.
    const std::size_t n = csv.header.size();
    std::vector<std::string> types(n);
    for (std::size_t c = 0; c < n; ++c) {
        const ColumnSpec* req = nullptr;
        for (const auto& r : layout.required)
            if (sameName(r.name, csv.header[c])) req = &r;
        if (req && req->kind != Kind::Text) {
            // Made outside the row loop because fault may point into this string until the message
            // is built.
            const std::string outsideYears =
                "a year outside " + std::to_string(kFirstYear) + " to " + std::to_string(kLastYear);
            for (std::size_t r = 0; r < csv.rows.size(); ++r) {
                const std::string_view v = csv.rows[r][c];
                if (v.empty()) continue;
                const char* fault = nullptr;
                // A run of digits too long even for long long becomes -1 here, so the next test
                // reports it as too large together with values over 2147483647. A negative such as
                // -5 fails isDigits and is reported as not a count.
                const long long x = isDigits(v) ? wholeValue(v).value_or(-1) : -1;
                if (!isDigits(v)) {
                    fault = "a value that is not a count";
                } else if (x < 0 || x > std::numeric_limits<std::int32_t>::max()) {
                    fault = "a count too large";
                } else if (req->kind == Kind::Year && (x < kFirstYear || x > kLastYear)) {
                    fault = outsideYears.c_str();
                }
                if (fault)
                    refuse("The databank file " + std::string(layout.file) + " has " + fault + " in column " +
                           csv.header[c] + " on line " + std::to_string(csv.lines[r]) + ": \"" +
                           std::string(v.substr(0, 40)) + "\".");
            }
            types[c] = "LONG";
        } else if (req) {
            types[c] = "TEXT(255)";
        } else if (std::all_of(csv.rows.begin(), csv.rows.end(), [&](const auto& row) { return isWhole(row[c]); })) {
            // An unlisted column takes the narrowest type that fits all its values. One bad value
            // widens the whole column, and a column with no values at all becomes LONG.
            types[c] = "LONG";
        } else if (std::all_of(csv.rows.begin(), csv.rows.end(), [&](const auto& row) { return isNumber(row[c]); })) {
            types[c] = "DOUBLE";
        } else {
            types[c] = "TEXT(255)";
        }
    }
    std::string create = "CREATE TABLE " + bracket(layout.table) + " (";
    std::string insert = "INSERT INTO " + bracket(layout.table) + " VALUES (";
    for (std::size_t c = 0; c < n; ++c) {
        // The insert names no columns, so its parameters follow the header's order, the same order
        // in which the table's columns are created here.
        create += (c ? ", " : "") + bracket(csv.header[c]) + " " + types[c];
        insert += c ? ", ?" : "?";
    }
    db.Execute(create + ")");
    insert += ")";
    std::vector<Variant> params(n);
    for (const auto& row : csv.rows) {
        // The reader refused a row of another width.
        CORVANE_ASSERT(row.size() == n, std::string(layout.file) + ": a row of " + std::to_string(row.size()) +
                                            " fields under " + std::to_string(n) + " names");
        for (std::size_t c = 0; c < n; ++c) {
            const std::string_view v = row[c];
            if (v.empty()) {
                // Null, not 0: an unrecorded statistic stays unknown, and SUM passes over it in
                // the season totals.
                params[c] = Variant(corvane::NullValue{});
            } else if (types[c] == "LONG") {
                // Every value was checked when the column was typed.
                const auto whole = wholeValue(v);
                CORVANE_ASSERT(whole.has_value(), std::string(layout.file) + ": \"" + std::string(v.substr(0, 40)) +
                                                      "\" typed as a whole number");
                params[c] = Variant(*whole);
            } else if (types[c] == "DOUBLE") {
                double x = 0;
                std::from_chars(v.data(), v.data() + v.size(), x);
                params[c] = Variant(x);
            } else {
                params[c] = Variant(v);
            }
        }
        db.Execute(insert, params);
    }
}

// Columns the player record reads that the current release no longer has;
// kept empty so that readers find them.
void addMissingColumns(dao::Database& db, const TableLayout& layout, const CsvFile& csv) {
    // Called after loadTable, since the table must exist, and because the insert there gives
    // values for the file's own columns only.
    if (std::string_view(layout.table) != "Master") return;
    for (const char* column : {"nameNick", "college"}) {
        if (std::none_of(csv.header.begin(), csv.header.end(), [&](const std::string& h) { return sameName(h, column); }))
            db.Execute("ALTER TABLE Master ADD COLUMN " + bracket(column) + " TEXT(255)");
    }
}

void checkHeader(const TableLayout& layout, const CsvFile& csv) {
    const std::string file = layout.file;
    for (std::size_t c = 0; c < csv.header.size(); ++c) {
        const std::string& h = csv.header[c];
        const std::string where = " in column " + std::to_string(c + 1) + " on line 1";
        // Brackets would end the quoting that bracket() puts around the name. Control characters
        // would spoil both the SQL and the messages.
        const bool usable = !h.empty() && std::none_of(h.begin(), h.end(), [](char ch) {
            return ch == '[' || ch == ']' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
        });
        if (!usable)
            refuse("The databank file " + file + " has a column name that cannot be used" + where + ": \"" +
                   printableName(h) + "\".");
        // Compared without case, as hr and HR would clash as columns of one table. Only earlier
        // columns are looked at, so the message names the second occurrence and points back to the
        // first.
        for (std::size_t d = 0; d < c; ++d) {
            if (sameName(csv.header[d], h))
                refuse("The databank file " + file + " names the column " + h + " twice" + where + " (first in column " +
                       std::to_string(d + 1) + ").");
        }
    }
    for (const auto& r : layout.required) {
        if (std::none_of(csv.header.begin(), csv.header.end(), [&](const std::string& h) { return sameName(h, r.name); }))
            refuse("The databank file " + std::string(layout.file) + " lacks the column " + r.name + ".");
    }
}

// Removes the temporary file unless the build got through.
class TempFile {
public:
    // Only takes charge of the path; it creates nothing. From here on the file is deleted when the
    // object goes out of scope, unless keep() was called.
    explicit TempFile(fs::path p) : path_(std::move(p)) {}
    ~TempFile() {
        std::error_code ec;
        if (!kept_) {
            // The database's side files go with it. Errors are dropped: a file may well not exist,
            // and a destructor that runs while an exception is passing must not throw another.
            fs::remove(path_, ec);
            fs::remove(path_.string() + "-wal", ec);
            fs::remove(path_.string() + "-shm", ec);
            fs::remove(path_.string() + "-journal", ec);
        }
    }
    const fs::path& path() const { return path_; }
    void keep() { kept_ = true; }

private:
    fs::path path_;
    bool kept_ = false;
};

bool queryExists(dao::Database& db, std::string_view name) {
    // A database that was never analysed may have no stored queries, and selecting from a missing
    // table would be an error rather than an empty result.
    if (!db.tableExists("MSysQueries")) return false;
    auto rs = db.OpenRecordset("SELECT Name FROM MSysQueries WHERE Name = ?", dao::dbOpenSnapshot, 0,
                               {Variant(name)});
    return !rs->IsEOF();
}

}  // namespace

DatabankError::DatabankError(const std::string& message) : corvane::Error(kBadDatabank, message) {}

std::string getHistoricalDbFileName() { return "lahmankv.mdb"; }

// Both derived tables without a version, with a lower version or without ToastModifiers mean
// Upgrade. A missing table, or current tables without the CorvaneFlag query, means FirstAnalysis.
// The two lead to the same rebuild and differ only in the message.
PrepareNeed checkHistoricalDatabase(dao::Database& db) {
    const bool marker = queryExists(db, "CorvaneFlag");
    bool outdated = false;
    const bool tables = db.tableExists("tbCorvaneBatters") && db.tableExists("tbCorvanePitchers");
    bool version = false;
    if (tables) {
        version = db.tableExists("tbCorvaneVersion");
        if (!version) {
            outdated = true;
        } else {
            auto rs = db.OpenRecordset("SELECT Version FROM tbCorvaneVersion", dao::dbOpenSnapshot);
            // Only a lower version counts as outdated; a file with a higher one is accepted as it
            // is.
            outdated = rs->IsEOF() || rs->get("Version").toLong() < kDerivedVersion;
        }
        // A file made before the era table of starter stamina was derived.
        if (!db.tableExists("ToastModifiers")) outdated = true;
    }
    if (tables && version && marker && !outdated) return PrepareNeed::None;
    return outdated ? PrepareNeed::Upgrade : PrepareNeed::FirstAnalysis;
}

std::string prepareMessage(PrepareNeed need) {
    switch (need) {
    case PrepareNeed::Upgrade:
        return "Corvane needs to upgrade the integrated Lahman database support.  This process may take several "
               "minutes.";
    case PrepareNeed::FirstAnalysis:
        return "Corvane has detected the Lahman database.  The database must be analyzed before continuing.  This "
               "one-time process may take several minutes.";
    case PrepareNeed::None:
        break;
    }
    return {};
}

bool derivedTablesCurrent(dao::Database& db) { return checkHistoricalDatabase(db) == PrepareNeed::None; }

// Can be run again on a database that has these tables: whatever it makes is dropped first,
// replaced, or created only if absent. The drops and the refill share one transaction, committed
// at the very end. It needs Batting, Pitching, Teams and Master to be loaded.
void rebuildDerivedTables(dao::Database& db) {
    dao::Transaction tx(db);
    for (const char* table : {"tbCorvaneBatters", "tbCorvanePitchers", "tbCorvaneVersion"}) {
        if (db.tableExists(table)) db.Execute(std::string("DROP TABLE ") + table);
    }
    // Master itself is not dropped, so its index from an earlier rebuild must go before it is
    // created again below.
    db.Execute("DROP INDEX IF EXISTS Master__kvPlayerID");
    if (!db.tableExists("MSysQueries")) db.Execute("CREATE TABLE MSysQueries (Name TEXT(64) PRIMARY KEY, SQL LONGTEXT)");

    // Each player's first team of a season is the team of his smallest stint
    // that season; every stint of the season joins that one row, so a player
    // traded in mid-season has one row with his season totals.
    const std::string battingTeam =
        "SELECT b.yearID, b.playerID, b.teamID FROM Batting AS b WHERE b.stint = "
        "(SELECT MIN(s.stint) FROM Batting AS s WHERE s.playerID = b.playerID AND s.yearID = b.yearID)";
    // Looks at the stints in Pitching alone. A player who pitched only in his second stint gets
    // that team here, though his batting row may carry the first one.
    const std::string pitchingTeam =
        "SELECT p.yearID, p.playerID, p.teamID FROM Pitching AS p WHERE p.stint = "
        "(SELECT MIN(s.stint) FROM Pitching AS s WHERE s.playerID = p.playerID AND s.yearID = p.yearID)";
    // A player with 200 at-bats in stint 1 and 150 in stint 2 gets one row of 350 under the first
    // team. The HAVING clause drops seasons without an at-bat, including those where every AB is
    // empty, as a Null sum fails the comparison.
    const std::string batters =
        "SELECT b.playerID AS PlayerID, t.teamID AS TeamID, b.yearID AS YearID, SUM(b.G) AS srcG, "
        "SUM(b.AB) AS srcAB, SUM(b.H) AS srcH, SUM(b.[2B]) AS src2B, SUM(b.[3B]) AS src3B, SUM(b.HR) AS srcHR, "
        "SUM(b.BB) AS srcBB, SUM(b.SO) AS srcSO, SUM(b.SH) AS srcSH, SUM(b.SF) AS srcSF, SUM(b.IBB) AS srcIBB, "
        "SUM(b.HBP) AS srcHBP, SUM(b.GIDP) AS srcGIDP, SUM(b.SB) AS srcSB, SUM(b.CS) AS srcCS "
        "FROM Batting AS b INNER JOIN CorvaneBattingTeam AS t ON b.playerID = t.playerID AND b.yearID = t.yearID "
        "GROUP BY b.playerID, b.yearID, t.teamID HAVING SUM(b.AB) >= 1";
    // Built the same way from outs pitched, so a pitcher who retired no batter all season has no
    // row.
    const std::string pitchers =
        "SELECT p.playerID AS PlayerID, t.teamID AS TeamID, p.yearID AS YearID, SUM(p.G) AS srcG, SUM(p.W) AS srcW, "
        "SUM(p.L) AS srcL, SUM(p.GS) AS srcGS, SUM(p.CG) AS srcCG, SUM(p.SV) AS srcSV, SUM(p.IPouts) AS srcIPOuts, "
        "SUM(p.H) AS srcH, SUM(p.ER) AS srcER, SUM(p.HR) AS srcHR, SUM(p.BB) AS srcBB, SUM(p.SO) AS srcSO "
        "FROM Pitching AS p INNER JOIN CorvanePitchingTeam AS t ON p.playerID = t.playerID AND p.yearID = t.yearID "
        "GROUP BY p.playerID, p.yearID, t.teamID HAVING SUM(p.IPouts) >= 1";
    // CorvaneFlag serves only as the marker that checkHistoricalDatabase looks for; its SQL is not
    // run here. The last two queries read from the two team queries by name.
    const std::pair<const char*, std::string> queries[] = {{"CorvaneFlag", "SELECT * FROM Batting"},
                                                           {"CorvaneBattingTeam", battingTeam},
                                                           {"CorvanePitchingTeam", pitchingTeam},
                                                           {"CorvaneBatters", batters},
                                                           {"CorvanePitchers", pitchers}};
    for (const auto& [name, sql] : queries) {
        // Delete and insert together replace a query stored earlier, whose name as primary key
        // would otherwise refuse the new row.
        db.Execute("DELETE FROM MSysQueries WHERE Name = ?", {Variant(name)});
        db.Execute("INSERT INTO MSysQueries (Name, SQL) VALUES (?, ?)", {Variant(name), Variant(sql)});
    }

    // Filled below by SELECT * without column names, so the columns must stand in the same order
    // as in the batters query. The pitchers' table follows the same rule.
    db.Execute(
        "CREATE TABLE tbCorvaneBatters (PlayerID TEXT(255), TeamID TEXT(255), YearID LONG, srcG LONG, srcAB LONG, "
        "srcH LONG, src2B LONG, src3B LONG, srcHR LONG, srcBB LONG, srcSO LONG, srcSH LONG, srcSF LONG, srcIBB LONG, "
        "srcHBP LONG, srcGIDP LONG, srcSB LONG, srcCS LONG)");
    db.Execute(
        "CREATE TABLE tbCorvanePitchers (PlayerID TEXT(255), TeamID TEXT(255), YearID LONG, srcG LONG, srcW LONG, "
        "srcL LONG, srcGS LONG, srcCG LONG, srcSV LONG, srcIPOuts LONG, srcH LONG, srcER LONG, srcHR LONG, "
        "srcBB LONG, srcSO LONG)");
    // The first-stint look-up needs the stints of a player's season at hand.
    db.Execute("CREATE INDEX IF NOT EXISTS Batting__PlayerYear ON Batting (playerID, yearID, stint)");
    db.Execute("CREATE INDEX IF NOT EXISTS Pitching__PlayerYear ON Pitching (playerID, yearID, stint)");
    // The team queries are opened first: a statement brings in one level of
    // stored queries at a time.
    db.OpenRecordset("SELECT COUNT(*) FROM CorvaneBattingTeam WHERE 0 = 1", dao::dbOpenSnapshot);
    // The condition is never true, so no team rows are counted; what matters is that the query is
    // opened.
    db.OpenRecordset("SELECT COUNT(*) FROM CorvanePitchingTeam WHERE 0 = 1", dao::dbOpenSnapshot);
    db.Execute("INSERT INTO tbCorvaneBatters SELECT * FROM CorvaneBatters");
    db.Execute("INSERT INTO tbCorvanePitchers SELECT * FROM CorvanePitchers");
    for (const char* table : {"tbCorvaneBatters", "tbCorvanePitchers"}) {
        const std::string t = table;
        // A row without a team gets the fixed name free, so that readers never meet a Null or
        // empty TeamID.
        db.Execute("UPDATE " + t + " SET TeamID = 'free' WHERE TeamID IS NULL OR TeamID = ''");
        // Made without UNIQUE: that a player has one row per season comes from the grouping and
        // the first-stint join, not from this index.
        db.Execute("CREATE INDEX PrimaryKey ON " + t + " (PlayerID, TeamID, YearID)");
        db.Execute("CREATE INDEX PlayerID ON " + t + " (PlayerID)");
    }
    db.Execute("CREATE INDEX kvPlayerID ON Master (playerID)");
    // The starters' extra share of their pitch count by season, from the
    // season's complete games per team-game: -0.33, plus 6.7 times the rate
    // above 0.145, never below the floor. The floor is -0.2, less 0.3 an
    // inning by which the season's starts went under 5.65 innings or more
    // 0.25 an inning by which they went over (a pitcher's relief outing
    // counted at 0.3 of one of his starts), as
    // tools/data/make_era_usage_tables.py derives it for the reference
    // database.
    if (db.tableExists("ToastModifiers")) db.Execute("DROP TABLE ToastModifiers");
    // One row for each season in Teams with games played, whether or not Pitching has starts for
    // it.
    db.Execute("CREATE TABLE ToastModifiers (YearID LONG, ToastMod DOUBLE)");
    // A pitcher with 195 outs in 20 games, 10 of them starts, counts 195 * 10 / (10 + 0.3 * 10) =
    // 150 outs, or 5 innings a start. If that were the season's average, low would be -0.2 + 0.3 *
    // (5 - 5.65) = -0.395. With a complete-game rate of 0.1, high stays at -0.33 and wins; at 0.25
    // it is 0.3735. A season without starts has no s row and takes -0.2. The factors 1.0 keep the
    // divisions in reals.
    db.Execute(
        "INSERT INTO ToastModifiers (YearID, ToastMod) SELECT yearID, ROUND(IIf(high > low, high, low), 4) FROM "
        "(SELECT c.yearID AS yearID, -0.33 + 6.7 * IIf(c.rate > 0.145, c.rate - 0.145, 0) AS high, "
        "IIf(s.ip IS NULL, -0.2, -0.2 + IIf(s.ip > 5.65, 0.25, 0.3) * (s.ip - 5.65)) AS low FROM "
        "(SELECT yearID, 1.0 * SUM(CG) / SUM(G) AS rate FROM Teams GROUP BY yearID HAVING SUM(G) > 0) AS c "
        "LEFT JOIN (SELECT yearID, SUM(IIf(GS > 0, 1.0 * IPouts * GS / (GS + 0.3 * (G - GS)), 0)) / 3.0 / SUM(GS) "
        "AS ip FROM Pitching GROUP BY yearID HAVING SUM(GS) > 0) AS s ON c.yearID = s.yearID)");
    db.Execute("CREATE TABLE tbCorvaneVersion (Version LONG)");
    // When the derived tables or their SQL change, kDerivedVersion must be raised, or databases
    // already made will pass the check and keep their old rows.
    db.Execute("INSERT INTO tbCorvaneVersion (Version) VALUES (?)", {Variant(kDerivedVersion)});
    tx.commit();
}

void prepareHistoricalDatabase(dao::Database& db, const std::function<void(const std::string&)>& tell) {
    const PrepareNeed need = checkHistoricalDatabase(db);
    if (need == PrepareNeed::None) return;
    // Told before the rebuild starts, so the user sees the message during the wait. An empty
    // function is allowed.
    if (tell) tell(prepareMessage(need));
    rebuildDerivedTables(db);
}

int maxYearOf(dao::Database& db) {
    auto rs = db.OpenRecordset("SELECT MAX(YearID) AS Y FROM tbCorvaneBatters", dao::dbOpenSnapshot);
    // MAX over an empty table still returns a row, holding Null, so both cases are tested; either
    // gives 0.
    return rs->IsEOF() || rs->get("Y").isNull() ? 0 : rs->get("Y").toLong();
}

// Gives the years newest first: with data to 2024 and earliestYear 2022 the result is 2024, 2023,
// 2022. An earliestYear of 0 means from the first season there is. Years are counted down from the
// last one, not read one by one.
std::vector<int> historicalSeasons(dao::Database& db, int earliestYear) {
    auto rs = db.OpenRecordset("SELECT MIN(yearID) AS Lo, MAX(yearID) AS Hi FROM Batting WHERE yearID >= ? AND yearID > 0",
                               dao::dbOpenSnapshot, 0, {Variant(earliestYear)});
    const int lo = rs->get("Lo").isNull() ? 0 : rs->get("Lo").toLong();
    const int hi = rs->get("Hi").isNull() ? 0 : rs->get("Hi").toLong();
    const int first = earliestYear == 0 ? lo : earliestYear;
    std::vector<int> seasons;
    // With no matching season hi is 0 and the list stays empty; without that test the loop could
    // run from 0 downwards.
    for (int y = hi; hi > 0 && y >= first; --y) seasons.push_back(y);
    return seasons;
}

dao::DatabasePtr HistoricalConnection::open(const fs::path& file, const std::function<void(const std::string&)>& tell) {
    // Once open, the same connection is returned whatever file is named; close() must come first
    // to change to another.
    if (db_) return db_;
    std::error_code ec;
    // A missing file is no error: the caller gets a null pointer and must test for it.
    if (!fs::is_regular_file(file, ec)) return nullptr;
    auto db = dao::openDatabase(file.string());
    prepareHistoricalDatabase(*db, tell);
    // Stored only after the preparation succeeded, so if that throws, the next call opens and
    // checks the file afresh.
    db_ = db;
    return db_;
}

void HistoricalConnection::close() {
    // Closes the database for everyone who shares the pointer, not just for this object.
    if (db_ && db_->isOpen()) db_->Close();
    db_.reset();
}

// The target is not touched until the final rename, so a build that fails on the way leaves an
// earlier database there as it was.
void makeHistoricalDatabase(const fs::path& databank, const fs::path& target, const Progress& progress) {
    auto report = [&](const std::string& step, double done) {
        if (progress) progress(step, done);
    };
    std::error_code ec;
    if (!fs::is_directory(databank, ec)) refuse("The databank folder " + databank.string() + " does not exist.");
    // Every file is checked before anything is written.
    const auto& layouts = tableSpecs();
    for (const auto& layout : layouts) {
        if (fs::is_regular_file(databank / layout.file, ec)) continue;
        // The release's archive keeps its tables in a subfolder.
        const bool inCore = fs::is_regular_file(databank / "core" / layout.file, ec);
        // The look into the core folder only improves the message; the tables are not read from
        // there.
        refuse("The databank folder " + databank.string() + " lacks the file " + layout.file +
               (inCore ? " (its tables are in " + (databank / "core").string() + ")." : "."));
    }

    fs::create_directories(target.parent_path(), ec);
    // A build killed part-way left its temporary file: removed once its
    // process is gone.
    const std::string prefix = "." + target.filename().string() + ".part-";
    for (const auto& e : fs::directory_iterator(target.parent_path(), ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // For .lahmankv.mdb.part-4242-wal atoi stops at the dash and gives 4242, so side files are
        // judged by the same process as their database.
        const int pid = std::atoi(name.c_str() + prefix.size());
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH means it is gone;
        // any other error, such as lacking permission, leaves the file alone. A number of 0 or
        // less must not reach kill, which would take it for a process group. Our own number can
        // only be a leftover, as this build has not made its file yet. The TempFile object ends at
        // once, and its destructor does the deleting.
        if (pid <= 0 || pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)) TempFile leftover(e.path());
    }
    // In the target's own folder, since a rename cannot cross file systems. The process number
    // keeps two programs building at once from writing to one file.
    TempFile temp(target.parent_path() / (prefix + std::to_string(::getpid())));
    {
        auto db = dao::createDatabase(temp.path().string());
        {
            // Has its own block so that it has ended before rebuildDerivedTables begins a
            // transaction on the same database.
            dao::Transaction tx(*db);
            // The six files share 0.8 of the progress, about 0.133 each; the season tables start
            // at 0.85.
            const double share = 0.8 / static_cast<double>(layouts.size());
            double done = 0;
            for (const auto& layout : layouts) {
                report(std::string("Reading ") + layout.file, done);
                const CsvFile csv = readCsv(databank / layout.file);
                // Must come before loadTable, which puts the header names into SQL and relies on
                // each being unique.
                checkHeader(layout, csv);
                loadTable(*db, layout, csv);
                addMissingColumns(*db, layout, csv);
                done += share;
                report(std::string("Read ") + layout.file + " (" + std::to_string(csv.rows.size()) + " rows)", done);
            }
            // The outfield split by spot, from the appearances.
            db->Execute(
                "CREATE TABLE FIELDINGOF (PlayerID TEXT(255), YearID LONG, TeamID TEXT(255), GLF LONG, GCF LONG, "
                "GRF LONG)");
            // Matched by position: G_lf, G_cf and G_rf must stay in the order of GLF, GCF and GRF
            // above.
            db->Execute("INSERT INTO FIELDINGOF SELECT playerID, yearID, teamID, G_lf, G_cf, G_rf FROM Appearances");
            db->Execute("CREATE INDEX PlayerID ON FIELDINGOF (PlayerID)");
            db->Execute("CREATE INDEX PlayerYear ON Fielding (playerID, yearID)");
            tx.commit();
        }
        report("Preparing the season tables", 0.85);
        rebuildDerivedTables(*db);
        // Closed before the rename, so that the file is complete and no longer in use when it
        // takes its final name.
        db->Close();
    }
    fs::rename(temp.path(), target, ec);
    // Not the databank's fault: a plain path error (75).
    if (ec) throw corvane::Error(75, "The historical database cannot be written to " + target.string() + ": " + ec.message() + ".");
    // Only after the rename has succeeded: if it fails, the exception leaves temp unkept and the
    // temporary file is removed.
    temp.keep();
    report("Done", 1.0);
}

}  // namespace corvane::historical
