// Values between SQLite and the layer: errors, cells, binding, conversions,
// the TOP limit and the edit buffer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/rounding.h"
#include "platform/dao/internal.h"
#include "platform/dao/jet_functions.h"

namespace dao::detail {

// Carries values both ways between SQLite and the layer: SQLite failures become numbered Errors,
// result columns become Variants, and Variants become bound parameters or typed cells. Reading
// goes through a column's Kind, which decides the Variant a stored value turns into; writing goes
// through coerceInto, which fits a value to its column before it is buffered. RowWriter collects
// one row's cells between start and insert or update, and keeps a statement for each set of fields
// written. TopLimit counts the rows of a sorted result and lets ties with the last one through.
// Failures leave as exceptions, so an edit is closed only after its write succeeded.
void raise(int number, const std::string& description) { throw Error(number, description); }

void raiseNoCurrent() { raise(errnum::kNoCurrentRecord, "No current record."); }

namespace {

bool contains(const char* msg, const char* part) { return std::strstr(msg, part) != nullptr; }

// Goes from the most specific sign to the least: a number carried in the message itself, then the
// extended result code, then the primary code, and for a plain SQLITE_ERROR the wording of the
// message.
int numberFor(int ext, const char* msg) {
    if (int n = errorNumberOf(msg)) return n;
    switch (ext) {
        case SQLITE_CONSTRAINT_UNIQUE:
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_ROWID: return errnum::kDuplicateKey;
        case SQLITE_CONSTRAINT_NOTNULL: return errnum::kNullNotAllowed;
        case SQLITE_MISMATCH: return errnum::kTypeMismatch;
        case SQLITE_FULL: return errnum::kDiskFull;
        default: break;
    }
    // The low byte of an extended code is its primary code. A failed CHECK, for example, is 275,
    // and 275 & 0xff is 19, SQLITE_CONSTRAINT, so it becomes a validation error, while the unique
    // and not-null cases have already returned above.
    switch (ext & 0xff) {
        case SQLITE_CONSTRAINT: return errnum::kValidationRule;
        case SQLITE_READONLY: return errnum::kNotUpdatable;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return errnum::kLocked;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return errnum::kNotADatabase;
        case SQLITE_CANTOPEN: return errnum::kCannotOpen;
        case SQLITE_IOERR: return errnum::kDiskError;
        case SQLITE_ERROR:
            // SQLite gives all of these the same code, so only the English text of the message
            // tells them apart.
            if (contains(msg, "no such table")) return errnum::kTableNotFound;
            // SQLite takes an unknown name in a query for a column; here it is reported as a
            // parameter that was given no value.
            if (contains(msg, "no such column")) return errnum::kTooFewParameters;
            if (contains(msg, "no such function")) return errnum::kUndefinedFunction;
            if (contains(msg, "no such index")) return errnum::kIndexNotFound;
            if (contains(msg, "already exists")) return errnum::kTableExists;
            if (contains(msg, "syntax error") || contains(msg, "incomplete input") ||
                contains(msg, "unrecognized token"))
                return errnum::kSyntax;
            return errnum::kGeneric;
        default: return errnum::kGeneric;
    }
}

// SQLite's own text; a full disk or a failed write says so in words, with
// the file it could not write.
std::string describe(sqlite3* db, int number, const char* msg) {
    if (number != errnum::kDiskFull && number != errnum::kDiskError) return msg;
    // The name is null or empty for a database without a file, such as one in memory.
    const char* file = sqlite3_db_filename(db, "main");
    const std::string which = file && *file ? "the file '" + std::string(file) + "'" : "a temporary database";
    return (number == errnum::kDiskFull ? "The disk is full: " + which + " could not be written ("
                                        : "The disk failed: " + which + " could not be read or written (") +
           msg + ")";
}

}  // namespace

// Reads the connection's latest error, so it must be called before another SQLite call on that
// connection replaces it. An empty sql leaves out the "(in: ...)" part.
void raiseSqlite(sqlite3* db, std::string_view sql) {
    const char* msg = sqlite3_errmsg(db);
    int number = numberFor(sqlite3_extended_errcode(db), msg);
    std::string text = describe(db, number, msg);
    if (!sql.empty()) text += " (in: " + std::string(sql) + ")";
    raise(number, text);
}

// Returns the error instead of throwing it, for callers that must do something first; raiseStep
// throws it at once.
Error stepError(sqlite3_stmt* st) {
    sqlite3* db = sqlite3_db_handle(st);
    const char* msg = sqlite3_errmsg(db);
    int number = numberFor(sqlite3_extended_errcode(db), msg);
    std::string text = describe(db, number, msg);
    text += " (in: " + std::string(sqlite3_sql(st)) + ")";
    // The reset comes last: the message and the SQL have been copied into text by then, and the
    // statement is left ready to be bound and run again.
    sqlite3_reset(st);
    return Error(number, text);
}

void raiseStep(sqlite3_stmt* st) { throw stepError(st); }

Kind kindOf(FieldType t) {
    switch (t) {
        case FieldType::Boolean: return Kind::Bool;
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::Counter: return Kind::Int;
        case FieldType::Currency:
        case FieldType::Single:
        case FieldType::Double: return Kind::Real;
        case FieldType::Date:
        case FieldType::Text:
        case FieldType::Memo: return Kind::Text;
        case FieldType::LongBinary: return Kind::Blob;
    }
    // Reached only by a type that the switch doesn't list; its values keep the type they were
    // stored with.
    return Kind::Dynamic;
}

// Splits a declared type into its word and its size: "TEXT (50)" gives the word "TEXT", once the
// blank before the parenthesis is dropped, and the size 50. A result column that is an expression
// has no declaration (null), and that or a word jetType doesn't know gives Dynamic.
Kind kindOfDecl(const char* decl) {
    if (!decl || !*decl) return Kind::Dynamic;
    std::string_view d(decl);
    std::size_t paren = d.find('(');
    std::string_view word = d.substr(0, paren);
    while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
    int size = 0;
    // atoi stops at the first character that is no digit, so the closing parenthesis does no harm;
    // without a parenthesis the size stays 0.
    if (paren != std::string_view::npos) size = std::atoi(decl + paren + 1);
    TypeSpelling sp;
    if (!jetType(word, size, sp)) return Kind::Dynamic;
    return kindOf(sp.type);
}

// Copies the value out, so the cell stays valid after the statement moves to another row. Only the
// member that fits the type is set, and the others keep what an earlier load left there, so type
// must be looked at first. For NULL nothing but type changes.
void Cell::load(sqlite3_stmt* st, int col) {
    // One call into the statement; the value functions are cheaper.
    sqlite3_value* v = sqlite3_column_value(st, col);
    type = sqlite3_value_type(v);
    switch (type) {
        case SQLITE_INTEGER: i = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: d = sqlite3_value_double(v); break;
        case SQLITE_TEXT: {
            // The text is fetched before its length, because fetching may convert the encoding and
            // so change the number of bytes.
            const unsigned char* p = sqlite3_value_text(v);
            s.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_value_bytes(v)));
            break;
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_value_blob(v);
            std::size_t n = static_cast<std::size_t>(sqlite3_value_bytes(v));
            // SQLite returns a null pointer for a blob of no bytes, which must not reach assign.
            s.assign(p ? static_cast<const char*>(p) : "", n);
            break;
        }
        default: break;
    }
}

namespace {

// Any whole number but 0 is true for a Bool column, so both -1 and 1 read as True. In a Real
// column a stored 12 comes back as the double 12.0, so the column's values keep one type.
Variant fromInteger(std::int64_t i, Kind k) {
    if (k == Kind::Bool) return Variant(i != 0);
    if (k == Kind::Real) return Variant(static_cast<double>(i));
    return Variant(static_cast<long long>(i));
}

// Only Bool changes the value. A fraction found in an Int column comes back as the double it is,
// not rounded.
Variant fromDouble(double d, Kind k) {
    if (k == Kind::Bool) return Variant(d != 0.0);
    return Variant(d);
}

// Either sign of binary data is enough: a blob in a Text column stays bytes, and text in a Blob
// column is handed out as bytes.
Variant fromBytes(const char* p, std::size_t n, int type, Kind k) {
    if (type == SQLITE_BLOB || k == Kind::Blob) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(p);
        return Variant(corvane::Bytes(b, b + n));
    }
    return Variant(std::string(p, n));
}

}  // namespace

// The same mapping as columnVariant, but from a copied cell, so no statement has to stand on the
// row.
Variant cellVariant(const Cell& c, Kind k) {
    switch (c.type) {
        case SQLITE_INTEGER: return fromInteger(c.i, k);
        case SQLITE_FLOAT: return fromDouble(c.d, k);
        case SQLITE_TEXT:
        case SQLITE_BLOB: return fromBytes(c.s.data(), c.s.size(), c.type, k);
        default: return Variant(corvane::Null);
    }
}

Variant columnVariant(sqlite3_stmt* st, int col, Kind k) {
    // The type is asked for before the value is fetched, since it is no longer defined once a
    // fetch has converted the value.
    int type = sqlite3_column_type(st, col);
    switch (type) {
        case SQLITE_INTEGER: return fromInteger(sqlite3_column_int64(st, col), k);
        case SQLITE_FLOAT: return fromDouble(sqlite3_column_double(st, col), k);
        case SQLITE_TEXT: {
            const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
            return fromBytes(p, static_cast<std::size_t>(sqlite3_column_bytes(st, col)), type, k);
        }
        case SQLITE_BLOB: {
            const void* p = sqlite3_column_blob(st, col);
            std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(st, col));
            return fromBytes(p ? static_cast<const char*>(p) : "", n, type, k);
        }
        default: return Variant(corvane::Null);
    }
}

// Compares a saved key with a column of the statement's current row, for TopLimit's ties. Numbers
// match across storage types (2 equals 2.0), a number never equals a text or blob, and two NULLs
// are equal, unlike in SQL.
bool sameKey(const Cell& a, sqlite3_stmt* st, int col) {
    int t = sqlite3_column_type(st, col);
    bool an = a.type == SQLITE_INTEGER || a.type == SQLITE_FLOAT;
    bool bn = t == SQLITE_INTEGER || t == SQLITE_FLOAT;
    if (an || bn) {
        if (!(an && bn)) return false;
        // Two integers are compared as such, because a double cannot tell all of them apart beyond
        // 2^53.
        if (a.type == SQLITE_INTEGER && t == SQLITE_INTEGER) return a.i == sqlite3_column_int64(st, col);
        double x = a.type == SQLITE_INTEGER ? static_cast<double>(a.i) : a.d;
        return x == sqlite3_column_double(st, col);
    }
    if (a.type != t) return false;
    if (t == SQLITE_NULL) return true;
    const void* p = t == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, col)) : sqlite3_column_blob(st, col);
    std::size_t n = static_cast<std::size_t>(sqlite3_column_bytes(st, col));
    if (n != a.s.size()) return false;
    // Two empty values are equal, and returning here keeps a null blob pointer away from memcmp.
    if (n == 0) return true;
    // Texts match without regard to ASCII case, so "Smith" ties with "SMITH"; other letters must
    // match byte for byte.
    if (t == SQLITE_TEXT) return sqlite3_strnicmp(a.s.data(), static_cast<const char*>(p), static_cast<int>(n)) == 0;
    return std::memcmp(a.s.data(), p, n) == 0;
}

// Without copy SQLite keeps only a pointer to the text or bytes, so v must live unchanged until
// the statement has run or the parameter is bound anew.
void bindValue(sqlite3_stmt* st, int index, const Variant& v, bool copy) {
    auto life = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    switch (v.type()) {
        case corvane::VarType::Empty:
        case corvane::VarType::Null: sqlite3_bind_null(st, index); break;
        // True is stored as -1, as coerceInto does it, so a comparison with a stored Boolean
        // matches.
        case corvane::VarType::Boolean: sqlite3_bind_int(st, index, v.toBool() ? -1 : 0); break;
        case corvane::VarType::Long: sqlite3_bind_int64(st, index, v.toInt64()); break;
        case corvane::VarType::Double: sqlite3_bind_double(st, index, v.toDouble()); break;
        case corvane::VarType::Text: {
            const std::string* s = v.textPtr();
            sqlite3_bind_text(st, index, s->data(), static_cast<int>(s->size()), life);
            break;
        }
        case corvane::VarType::Bytes: {
            const auto& b = v.bytes();
            // A null pointer would bind NULL, so empty bytes get a pointer to an empty string and
            // stay a blob of length 0.
            sqlite3_bind_blob(st, index, b.empty() ? "" : static_cast<const void*>(b.data()), static_cast<int>(b.size()),
                              life);
            break;
        }
        case corvane::VarType::Object: raise(errnum::kTypeMismatch, "Data type mismatch in criteria expression.");
    }
}

void bindCell(sqlite3_stmt* st, int index, const Cell& c, bool copy) {
    // A copy when the cell may be overwritten by the row the statement finds.
    auto life = copy ? SQLITE_TRANSIENT : SQLITE_STATIC;
    switch (c.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(st, index, c.i); break;
        case SQLITE_FLOAT: sqlite3_bind_double(st, index, c.d); break;
        case SQLITE_TEXT: sqlite3_bind_text(st, index, c.s.data(), static_cast<int>(c.s.size()), life); break;
        case SQLITE_BLOB: sqlite3_bind_blob(st, index, c.s.data(), static_cast<int>(c.s.size()), life); break;
        default: sqlite3_bind_null(st, index); break;
    }
}

std::vector<std::string> Args::names() const {
    std::vector<std::string> r;
    // Positional arguments have no names, so the list is then empty.
    if (named)
        for (const auto& [n, v] : *named) r.push_back(n);
    return r;
}

// k counts from 1, like SQLite's parameters. Named arguments take precedence over positional ones
// and are looked up by the query's own parameter name, without regard to case; if several given
// names match, the last one wins. A null result means that no value was given.
const Variant* paramValue(const QueryShape& shape, const Args& args, int k) {
    const auto i = static_cast<std::size_t>(k - 1);
    if (args.named) {
        if (i >= shape.sql.params.size()) return nullptr;
        const Variant* v = nullptr;
        for (const auto& [n, value] : *args.named)
            if (equalsNoCase(n, shape.sql.params[i])) v = &value;
        return v;
    }
    return args.positional && i < args.positional->size() ? &(*args.positional)[i] : nullptr;
}

void bindParams(sqlite3_stmt* st, const QueryShape& shape, const Args& args, bool copy) {
    // The highest parameter number in the statement, which may be more than the names the query's
    // shape knows.
    const int wanted = sqlite3_bind_parameter_count(st);
    if (args.named) {
        int missing = 0;
        for (std::size_t k = 0; k < shape.sql.params.size(); ++k) {
            const Variant* v = paramValue(shape, args, static_cast<int>(k) + 1);
            if (v) bindValue(st, static_cast<int>(k) + 1, *v, copy);
            else ++missing;
        }
        // The second test catches a statement that wants more parameters than the shape has names
        // for. Nothing need be missing by name then, so the message says at least 1.
        if (missing > 0 || wanted > static_cast<int>(shape.sql.params.size()))
            raise(errnum::kTooFewParameters, "Too few parameters. Expected " +
                                               std::to_string(std::max<int>(missing, 1)) + ". (in: " + shape.sql.text + ")");
        return;
    }
    const int given = args.positional ? static_cast<int>(args.positional->size()) : 0;
    // With 3 parameters wanted and 1 value given the message expects 2 more. Values beyond the
    // wanted ones are ignored.
    if (given < wanted)
        raise(errnum::kTooFewParameters,
              "Too few parameters. Expected " + std::to_string(wanted - given) + ". (in: " + shape.sql.text + ")");
    for (int k = 0; k < wanted; ++k) bindValue(st, k + 1, (*args.positional)[static_cast<std::size_t>(k)], copy);
}

TopLimit::TopLimit(const QueryShape& shape, std::int64_t rows)
    : active_(true), limit_(rows), keys_(shape.topKeys), last_(shape.topKeys.size()) {}

// Called once for each row in sorted order; false means that the row is past the limit. With a
// limit of 3 and keys 9, 8, 7, 7, 5, the first three rows are counted in, the fourth ties with the
// saved 7 and is accepted, and the fifth is refused. The caller must stop at the first false,
// because ties are only checked against the saved keys.
bool TopLimit::accept(sqlite3_stmt* st) {
    if (!active_) return true;
    if (count_ < limit_) {
        // Only the row that fills the limit has its keys saved, as it alone decides which later
        // rows tie. They are copied, since the statement moves on.
        if (++count_ == limit_)
            for (std::size_t k = 0; k < keys_.size(); ++k) {
                // The ORDER BY keys are result columns, hidden ones included.
                CORVANE_ASSERT(keys_[k] >= 0 && keys_[k] < sqlite3_column_count(st),
                               "TOP key at column " + std::to_string(keys_[k]));
                last_[k].load(st, keys_[k]);
            }
        return true;
    }
    // Without keys there is nothing to tie on, so the limit is exact. A limit of 0 never saved any
    // keys, so there is nothing to compare with.
    if (keys_.empty() || limit_ == 0) return false;
    for (std::size_t k = 0; k < keys_.size(); ++k)
        if (!sameKey(last_[k], st, keys_[k])) return false;
    return true;
}

std::int64_t topRows(Conn& c, const QueryShape& shape, const Args& args) {
    const auto& p = shape.sql;
    if (!p.topPercent) return static_cast<std::int64_t>(std::ceil(p.topN));
    // A percentage needs the full number of rows first, which costs a count; a plain TOP doesn't.
    std::int64_t total = c.countRows(shape, args);
    // A part of a row counts as a whole one: 25 percent of 10 rows is 2.5 and gives 3. The small
    // subtraction keeps a product that rounding left just above a whole number from gaining a row,
    // so 5 percent of 200 gives 10. No rows give 0.
    return static_cast<std::int64_t>(std::ceil(static_cast<double>(total) * p.topN / 100.0 - 1e-9));
}

// Sets lo and hi only when it returns true. Integer is the 16-bit type here; the wider types have
// no range of their own.
bool narrowRange(FieldType t, std::int64_t& lo, std::int64_t& hi) {
    switch (t) {
        case FieldType::Byte: lo = 0, hi = 255; return true;
        case FieldType::Integer: lo = -32768, hi = 32767; return true;
        default: return false;
    }
}

// True for Long and Counter, whose whole numbers can go into the cell without coerceInto;
// RowWriter's constructor picks its fast fields by this.
bool takesWholeAsIs(const ColumnInfo& c) {
    std::int64_t lo, hi;
    return c.kind == Kind::Int && !narrowRange(c.type, lo, hi);  // narrow ones are range-checked
}

void raiseOverflow(std::string_view field, std::string_view sql) {
    std::string text = "Numeric field overflow";
    if (!field.empty()) text += " (" + std::string(field) + ")";
    text += ".";
    if (!sql.empty()) text += " (in: " + std::string(sql) + ")";
    raise(errnum::kConversion, text);
}

namespace {

// Both ends are allowed: a Byte field takes 0 and 255, and 256 raises the overflow with the
// field's name.
void checkRange(const ColumnInfo& c, std::int64_t i) {
    std::int64_t lo, hi;
    if (narrowRange(c.type, lo, hi) && (i < lo || i > hi)) raiseOverflow(c.name);
}

// A whole amount as the program shows money ("1,250,000", "-$950",
// "1.250.000 \u20ac"): a text stored into a numeric field converts as the
// number it shows, so a grid sorts a money column by its amounts.
bool shownWholeNumber(std::string_view s, double& out) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Any byte of a non-ASCII character counts as part of a symbol, so the three bytes of a euro
    // sign are stripped one after another.
    auto isSymbol = [](char c) { return c == '$' || static_cast<unsigned char>(c) >= 0x80; };
    auto trimBlanks = [](std::string_view& t) {
        while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
        while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    };
    trimBlanks(s);
    // The minus sign must come before the symbol: "-$950" is read as -950, but "$-950" keeps its
    // minus sign after the symbol is gone and fails for want of a leading digit.
    const bool negative = !s.empty() && s.front() == '-';
    if (negative) s.remove_prefix(1);
    bool symbol = false;
    while (!s.empty() && isSymbol(s.front())) s.remove_prefix(1), symbol = true;
    while (!s.empty() && isSymbol(s.back())) s.remove_suffix(1), symbol = true;
    trimBlanks(s);
    std::size_t at = 0;
    while (at < s.size() && isDigit(s[at])) ++at;
    // The first group may have one to three digits if others follow, so "1250,000" is refused,
    // while "$1250" has no groups and passes.
    if (at == 0 || (at > 3 && at < s.size())) return false;
    std::string digits(s.substr(0, at));
    std::string_view separator;
    while (at < s.size()) {
        std::size_t length = 1;
        // A no-break space and its narrow form take two and three bytes in UTF-8, so the
        // separator's length has to be found before it can be compared.
        for (std::string_view candidate : {std::string_view("\xC2\xA0"), std::string_view("\xE2\x80\xAF")})
            if (s.substr(at, candidate.size()) == candidate) length = candidate.size();
        const std::string_view here = s.substr(at, length);
        if (!(here == "," || here == "." || here == " " || length > 1)) return false;
        // One number keeps to one separator: "1,250.000" is refused, because its point could as
        // well start decimals.
        if (!separator.empty() && here != separator) return false;
        separator = here;
        at += length;
        // Each separator must be followed by three digits, so "1.50" is not taken for a whole
        // number. For "1,250,000" the groups "250" and "000" are appended to "1", and the result
        // is 1250000.
        for (int k = 0; k < 3; ++k, ++at)
            if (at >= s.size() || !isDigit(s[at])) return false;
        digits.append(s.substr(at - 3, 3));
    }
    // Plain digits without a symbol or separator are left to the ordinary conversion, which
    // numberFor tries first.
    if (separator.empty() && !symbol) return false;
    out = std::stod(digits) * (negative ? -1 : 1);
    return true;
}

// The number a value converts to in a numeric field.
double numberFor(const Variant& v) {
    try {
        // The ordinary conversion goes first, so a text it understands keeps that meaning; only
        // what it refuses is tried as a shown amount, and if that fails too the first exception
        // goes on.
        return v.toDouble();
    } catch (const corvane::Error&) {
        double shown;
        if (v.type() == corvane::VarType::Text && shownWholeNumber(*v.textPtr(), shown)) return shown;
        throw;
    }
}

}  // namespace

// Fits a value to its column and leaves it in dst in the form it is bound in. dst may be partly
// changed when this throws, so a caller must not count it as set until it returns.
void coerceInto(Cell& dst, const ColumnInfo& c, const Variant& v) {
    using VT = corvane::VarType;
    const VT t = v.type();
    // NULL fits every column here; whether the table allows it is left to SQLite when the row is
    // written.
    if (t == VT::Null || t == VT::Empty) {
        dst.type = SQLITE_NULL;
        return;
    }
    if (t == VT::Object) raise(errnum::kConversion, "Data type conversion error.");
    try {
        switch (c.kind) {
            case Kind::Bool:
                dst.type = SQLITE_INTEGER;
                dst.i = v.toBool() ? -1 : 0;
                return;
            case Kind::Int: {
                std::int64_t i;
                if (t == VT::Long) {
                    i = v.toInt64();
                } else if (t == VT::Boolean) {
                    i = v.toBool() ? -1 : 0;
                } else {
                    double d = numberFor(v);
                    // The bound lies just below 2^63 (about 9.22e18), so the cast below cannot
                    // leave the range of a 64-bit integer; NaN and infinities are refused here
                    // too.
                    if (!std::isfinite(d) || std::fabs(d) > 9.2e18) raiseOverflow(c.name);
                    // A half goes to the even neighbour: 2.5 is stored as 2 and 3.5 as 4. The
                    // range check comes after the rounding, so 255.4 still fits a Byte field.
                    i = static_cast<std::int64_t>(corvane::roundHalfEven(d));
                }
                checkRange(c, i);
                dst.type = SQLITE_INTEGER;
                dst.i = i;
                return;
            }
            case Kind::Real:
                dst.type = SQLITE_FLOAT;
                dst.d = numberFor(v);
                // Currency keeps four decimals.
                if (c.type == FieldType::Currency) dst.d = corvane::roundHalfEven(dst.d * 10000.0) / 10000.0;
                return;
            case Kind::Text:
                dst.type = SQLITE_TEXT;
                if (t == VT::Text) dst.s.assign(*v.textPtr());
                else dst.s = v.toText();
                return;
            case Kind::Blob:
                dst.type = SQLITE_BLOB;
                if (t == VT::Bytes) dst.s.assign(v.bytes().begin(), v.bytes().end());
                else dst.s = v.toText();
                return;
            // A column without a known kind keeps the value's own type, with only Boolean turned
            // into -1 or 0.
            case Kind::Dynamic:
                switch (t) {
                    case VT::Boolean: dst.type = SQLITE_INTEGER; dst.i = v.toBool() ? -1 : 0; return;
                    case VT::Long: dst.type = SQLITE_INTEGER; dst.i = v.toInt64(); return;
                    case VT::Double: dst.type = SQLITE_FLOAT; dst.d = v.toDouble(); return;
                    case VT::Bytes: dst.type = SQLITE_BLOB; dst.s.assign(v.bytes().begin(), v.bytes().end()); return;
                    default: dst.type = SQLITE_TEXT; dst.s = v.toText(); return;
                }
        }
    } catch (const Error&) {
        // An overflow raised above keeps its own text with the field's name; only failures of the
        // base conversions are turned into the general conversion error below.
        throw;
    } catch (const corvane::Error&) {
        raise(errnum::kConversion, "Data type conversion error.");
    }
}

// ---- RowWriter ------------------------------------------------------------------

RowWriter::RowWriter(std::shared_ptr<const TableInfo> table, std::vector<int> target)
    : t_(std::move(table)),
      target_(std::move(target)),
      fast_(target_.size(), Fast::Other),
      buf_(target_.size()),
      dirty_(target_.size(), '\0'),
      order_(target_.size()) {
    for (std::size_t f = 0; f < target_.size(); ++f) {
        // A negative target marks a field that no column can be written through; setOther refuses
        // it.
        if (target_[f] < 0) continue;
        CORVANE_ASSERT(static_cast<std::size_t>(target_[f]) < t_->cols.size(),
                       "field " + std::to_string(f) + " written to column " + std::to_string(target_[f]) + " of " + t_->name);
        const ColumnInfo& c = t_->cols[static_cast<std::size_t>(target_[f])];
        if (takesWholeAsIs(c)) fast_[f] = Fast::Int;
        else if (c.kind == Kind::Text) fast_[f] = Fast::Text;
    }
}

// Opens an edit, or closes it with Mode::None. The cells are not cleared, only their marks, so a
// cell counts only while its field is marked dirty.
void RowWriter::start(Mode m) {
    // The count of the last write outlives the closing of its edit and is reset only when a new
    // one starts.
    if (m != Mode::None) writtenCount_ = 0;
    if (mode_ == Mode::None && m == Mode::None) return;
    mode_ = m;
    dirty_.assign(target_.size(), '\0');
    dirtyCount_ = 0;
}

void RowWriter::setOther(std::size_t field, const Variant& v) {
    // The edit's state is checked before the field, so without an open edit even a read-only field
    // reports the missing edit.
    if (mode_ == Mode::None) notEditing();
    const int col = target_[field];
    if (col < 0) notUpdatable();
    Cell& c = buf_[field];
    if (fast_[field] == Fast::Text && v.isText()) {
        c.type = SQLITE_TEXT;
        c.s.assign(*v.textPtr());
    } else {
        coerceInto(c, t_->cols[static_cast<std::size_t>(col)], v);
    }
    // Marked only after the conversion succeeded, so a refused value doesn't add its field to the
    // write.
    markDirty(field);
}

// Gives back the value as converted for the column, not as it was passed in: 2.5 set into a Long
// field reads as 2. The field must have been set in this edit.
Variant RowWriter::value(int field) const {
    int col = target_[static_cast<std::size_t>(field)];
    CORVANE_ASSERT(col >= 0 && dirty_[static_cast<std::size_t>(field)], "the edit's value of field " +
                                                                             std::to_string(field) + ", never set");
    return cellVariant(buf_[static_cast<std::size_t>(field)], t_->cols[static_cast<std::size_t>(col)].kind);
}

Variant RowWriter::defaultValue(int field) const {
    int col = target_[static_cast<std::size_t>(field)];
    return col < 0 ? Variant(corvane::Null) : t_->cols[static_cast<std::size_t>(col)].defaultValue;
}

void RowWriter::notEditing() { raise(errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit."); }

void RowWriter::notUpdatable() { raise(errnum::kFieldNotUpdatable, "Field cannot be updated."); }

void RowWriter::bindDirty(sqlite3_stmt* st) {
    // Parameters are numbered by field, not by the order of setting: with fields 2 and 0 set, they
    // are bound to ?3 and ?1, as statement() wrote them.
    for (int k = 0; k < dirtyCount_; ++k) {
        const int f = order_[static_cast<std::size_t>(k)];
        const Cell& c = buf_[static_cast<std::size_t>(f)];
        // The values stay in the buffer until the statement has run.
        switch (c.type) {
            case SQLITE_INTEGER: sqlite3_bind_int64(st, f + 1, c.i); break;
            case SQLITE_FLOAT: sqlite3_bind_double(st, f + 1, c.d); break;
            default: bindCell(st, f + 1, c, false); break;
        }
    }
}

// Finds or builds the statement for the set of dirty fields, looking first in the short recent
// list and then in the map. Rows filled the same way thus reuse one statement without building its
// SQL again.
RowWriter::Written& RowWriter::statement(Conn& c, bool insert) {
    const int w = insert ? 0 : 1;
    // A new generation means that the kept statement pointers may no longer be used, so all of
    // them are dropped before the lookup.
    if (stmtsGen_ != c.sharedStatementsGeneration()) {
        releaseStatements();
        stmtsGen_ = c.sharedStatementsGeneration();
    }
    auto& recent = recent_[w];
    for (std::size_t i = 0; i < kRecent && recent[i].first; ++i)
        if (*recent[i].first == dirty_) {
            // Moves the entry found to the front and shifts those before it back by one, so the
            // pattern used last is tested first.
            std::rotate(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(i),
                        recent.begin() + static_cast<std::ptrdiff_t>(i) + 1);
            return *recent[0].second;
        }
    auto it = stmts_[w].find(dirty_);
    if (it == stmts_[w].end()) {
        std::string table = quoteIdent(t_->name), sql;
        std::string cols, vals;
        Written written;
        std::vector<const char*> names;
        for (std::size_t f = 0; f < target_.size(); ++f) {
            if (!dirty_[f]) continue;
            // A field that cannot be written is refused before it is marked.
            CORVANE_ASSERT(target_[f] >= 0, "field " + std::to_string(f) + " of " + t_->name + " set without a column");
            const ColumnInfo& col = t_->cols[static_cast<std::size_t>(target_[f])];
            const std::string name = quoteIdent(col.name);
            // The number comes from the field, so a statement may have gaps. With three fields and
            // the first and third set, an update uses ?1 and ?3, and ?4 for the rowid.
            const std::string q = "?" + std::to_string(f + 1);
            if (insert) {
                cols += (cols.empty() ? "" : ", ") + name;
                vals += (vals.empty() ? "" : ", ") + q;
                written.added.cids.push_back(target_[f]);
                // Points into the table's description, which t_ keeps alive.
                written.added.names.push_back(col.name.c_str());
            } else {
                cols += (cols.empty() ? "" : ", ") + name + " = " + q;
                written.row.cids.push_back(target_[f]);
                names.push_back(col.name.c_str());
            }
            written.fields.push_back(static_cast<int>(f));
        }
        CORVANE_ASSERT(written.fields.size() == static_cast<std::size_t>(dirtyCount_),
                       std::to_string(written.fields.size()) + " fields marked of " + std::to_string(dirtyCount_) + " set");
        if (insert)
            sql = cols.empty() ? "INSERT INTO " + table + " DEFAULT VALUES"
                               : "INSERT INTO " + table + " (" + cols + ") VALUES (" + vals + ")";
        else
            sql = "UPDATE " + table + " SET " + cols + " WHERE rowid = ?" + std::to_string(target_.size() + 1);
        written.st = c.sharedStatement(sql);
        if (insert) written.insertFrame = c.sharedInsertFrame(sql, t_->name, written.added.cids, written.added.names);
        else written.frame = c.sharedRowFrame(sql, t_->name, written.row.cids, names);
        it = stmts_[w].emplace(dirty_, std::move(written)).first;
    }
    // The oldest entry comes to the front and is overwritten; its statement stays in the map and
    // can still be found there.
    std::rotate(recent.begin(), recent.end() - 1, recent.end());
    recent[0] = {&it->first, &it->second};
    return it->second;
}

// Returns false when a cell doesn't suit the frame or the connection leaves the row to the
// statement; insert() then runs the statement instead. A real failure raises.
bool RowWriter::writeAppended(Conn& c, Written& w) {
    Conn::AppendRows& row = w.added;
    row.resize(w.fields.size());
    // w.fields and the frame's columns were filled side by side in statement(), so position k
    // means the same column in both.
    for (std::size_t k = 0; k < w.fields.size(); ++k)
        if (!row.set(k, buf_[static_cast<std::size_t>(w.fields[k])])) return false;
    const int rc = c.insertAppend(t_->name, row, 1, w.insertFrame);
    if (rc == Conn::kRowsByStatement) return false;
    if (rc != SQLITE_OK) raiseSqlite(c.db(), sqlite3_sql(w.st));
    return true;
}

std::int64_t RowWriter::insert(Conn& c) {
    c.requireWriter();
    Written& w = statement(c, true);
    Conn::Trusted trusted(c);
    // The statement adds what the frame leaves to it.
    if (!w.insertFrame || !writeAppended(c, w)) {
        sqlite3_stmt* st = w.st;
        bindDirty(st);
        // On a failure the exception leaves before start(Mode::None), so the edit stays open with
        // its values and can be corrected or tried again.
        if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
        sqlite3_reset(st);
    }
    start(Mode::None);
    return sqlite3_last_insert_rowid(c.db());
}

// True only when exactly one row was reported; any other answer makes update() run the statement.
bool RowWriter::writeInPlace(Conn& c, Written& w, std::int64_t rowid) {
    Conn::InPlaceRows& row = w.row;
    row.clear();
    for (const int f : w.fields)
        if (!row.add(buf_[static_cast<std::size_t>(f)])) return false;
    row.rowids.assign(1, rowid);
    CORVANE_ASSERT(row.cids.size() == w.fields.size(), t_->name + ": " + std::to_string(w.fields.size()) +
                                                           " fields written in place to " + std::to_string(row.cids.size()) +
                                                           " columns");
    std::int64_t written = 0;
    return c.updateInPlace(t_->name, row, 0, written, sqlite3_sql(w.st), w.frame) == 1;
}

void RowWriter::update(Conn& c, std::int64_t rowid) {
    c.requireWriter();
    writtenCount_ = 0;
    // With nothing set there is no SET list to write, so the edit is closed without touching the
    // table, and writtenCount_ stays 0.
    if (dirtyCount_ == 0) {
        start(Mode::None);
        return;
    }
    Written& w = statement(c, false);
    // The columns set, in the order of the fields.
    Conn::WritingColumns columns(c, t_->name, w.row.cids);
    Conn::Trusted trusted(c);
    // The statement writes what the frame leaves to it.
    if (!w.frame || !writeInPlace(c, w, rowid)) {
        sqlite3_stmt* st = w.st;
        bindDirty(st);
        // The rowid takes the number after the last field, whether or not all the fields are set,
        // which matches the WHERE clause built in statement().
        sqlite3_bind_int64(st, static_cast<int>(target_.size()) + 1, rowid);
        if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
        sqlite3_reset(st);
    }
    // Taken before start() clears dirtyCount_, and only once the write has succeeded.
    writtenCount_ = dirtyCount_;
    start(Mode::None);
}

// Both go together, because recent_ points at keys and entries inside stmts_. A Written obtained
// from statement() must not be used after this.
void RowWriter::releaseStatements() {
    for (auto& m : stmts_) m.clear();
    for (auto& r : recent_) r.fill({nullptr, nullptr});
}

}  // namespace dao::detail
