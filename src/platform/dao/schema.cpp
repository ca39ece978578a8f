// Table definitions read from SQLite's schema, in Jet terms.
#include <bit>
#include <cstdlib>

#include "platform/dao/internal.h"

namespace dao::detail {
namespace {

// Runs a query of the layer's own over `db`, one callback per row.
template <typename F>
void eachRow(sqlite3* db, const char* sql, std::string_view arg, F&& f) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) raiseSqlite(db, sql);
    // Owns the statement from here on, so it is finalized even when the callback or raiseStep
    // throws.
    Stmt st(raw);
    // SQLITE_STATIC means that SQLite does not copy the text: the string behind arg must stay
    // alive and unchanged until the last row, also inside the callback.
    sqlite3_bind_text(raw, 1, arg.data(), static_cast<int>(arg.size()), SQLITE_STATIC);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) f(raw);
    if (rc != SQLITE_DONE) raiseStep(raw);
}

std::string columnText(sqlite3_stmt* st, int col) {
    const unsigned char* p = sqlite3_column_text(st, col);
    // A null becomes an empty string. Callers that must tell the two apart look at the column type
    // first.
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(sqlite3_column_bytes(st, col)))
             : std::string();
}

// The value a column's DEFAULT clause gives, when it is a constant.
Variant parseDefault(sqlite3_stmt* st, int col) {
    // The column has no DEFAULT clause.
    if (sqlite3_column_type(st, col) == SQLITE_NULL) return Variant(corvane::Null);
    std::string s = columnText(st, col);
    auto tokens = tokenize(s);
    std::vector<Token> sig;
    for (const auto& t : tokens)
        if (t.kind != Tok::Space && t.kind != Tok::Comment) sig.push_back(t);
    bool negative = false;
    // The sign is a token of its own: "-5" arrives as "-" and "5".
    if (sig.size() == 2 && sig[0].kind == Tok::Punct && (sig[0].text == "-" || sig[0].text == "+")) {
        negative = sig[0].text == "-";
        sig.erase(sig.begin());
    }
    // More than one token left means an expression. Its result is Null, which loadTableInfo
    // distinguishes from a real NULL default through literalDefault.
    if (sig.size() != 1) return Variant(corvane::Null);
    const Token& t = sig[0];
    if (t.kind == Tok::Number) {
        std::string n(t.text);
        // "10" becomes an integer; "1.5" and "1e3" become doubles.
        if (n.find_first_of(".eE") == std::string::npos) {
            long long v = std::strtoll(n.c_str(), nullptr, 0);
            return Variant(negative ? -v : v);
        }
        double d = std::strtod(n.c_str(), nullptr);
        return Variant(negative ? -d : d);
    }
    if (t.kind == Tok::String) {
        std::string body;
        // Leaves out the enclosing quotes and folds a doubled quote into one: in 'it''s' the quote
        // at index 3 is copied, the one at 4 skipped, and the result is it's.
        for (std::size_t i = 1; i + 1 < t.text.size(); ++i) {
            body += t.text[i];
            if (t.text[i] == '\'' && t.text[i + 1] == '\'') ++i;
        }
        return Variant(body);
    }
    // Jet's True is -1, where SQLite's own true is 1.
    if (t.kind == Tok::Word && equalsNoCase(t.text, "true")) return Variant(-1);
    if (t.kind == Tok::Word && equalsNoCase(t.text, "false")) return Variant(0);
    return Variant(corvane::Null);
}

// SQLite's rules, in their order.
ColumnInfo::Affinity affinityOfDecl(const std::string& decl) {
    std::string up = decl;
    for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    auto has = [&](const char* part) { return up.find(part) != std::string::npos; };
    using A = ColumnInfo::Affinity;
    // The first match decides, so the order matters: "FLOATING POINT" contains INT and is Integer,
    // not Real.
    if (has("INT")) return A::Integer;
    if (has("CHAR") || has("CLOB") || has("TEXT")) return A::Text;
    // A column declared without a type also lands here, since a blank text has no character other
    // than a space.
    if (has("BLOB") || up.find_first_not_of(' ') == std::string::npos) return A::Blob;
    if (has("REAL") || has("FLOA") || has("DOUB")) return A::Real;
    return A::Numeric;
}

// The field type of a declared column type.
void typeOfDecl(const std::string& decl, ColumnInfo& c) {
    c.affinity = affinityOfDecl(decl);
    std::size_t paren = decl.find('(');
    // "VARCHAR (30)" gives the word VARCHAR and the size 30. Without a parenthesis the whole text
    // is the word and the size is 0.
    std::string word = decl.substr(0, paren);
    while (!word.empty() && word.back() == ' ') word.pop_back();
    int size = paren == std::string::npos ? 0 : std::atoi(decl.c_str() + paren + 1);
    TypeSpelling sp;
    if (jetType(word, size, sp)) {
        c.type = sp.type;
        c.kind = kindOf(sp.type);
        c.size = sp.size;
        return;
    }
    // SQLite's affinity rules for spellings of other origin.
    std::string up = decl;
    for (auto& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Reached only for spellings that jetType does not know. A blank declaration matches none of
    // the parts and becomes LongBinary.
    if (up.find("INT") != std::string::npos) c.type = FieldType::Long;
    else if (up.find("CHAR") != std::string::npos || up.find("CLOB") != std::string::npos ||
             up.find("TEXT") != std::string::npos)
        c.type = FieldType::Memo;
    else if (up.find("REAL") != std::string::npos || up.find("FLOA") != std::string::npos ||
             up.find("DOUB") != std::string::npos)
        c.type = FieldType::Double;
    else
        c.type = FieldType::LongBinary;
    c.kind = Kind::Dynamic;
}

// The size in bytes for types of fixed width; a Text field keeps its declared size, and the
// remaining types report 0.
int jetSize(const ColumnInfo& c) {
    switch (c.type) {
        case FieldType::Boolean:
        case FieldType::Byte: return 1;
        case FieldType::Integer: return 2;
        case FieldType::Long:
        case FieldType::Counter:
        case FieldType::Single: return 4;
        case FieldType::Currency:
        case FieldType::Double:
        case FieldType::Date: return 8;
        case FieldType::Text: return c.size;
        default: return 0;
    }
}

}  // namespace

std::uint64_t NameIndex::hash(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    // Letters are lowered before they are mixed in, so names that differ only in ASCII case get
    // the same hash, as the comparison without case in findSlow requires. The multiplication
    // wraps, which is well defined for unsigned numbers.
    for (const char c : s) h = (h ^ static_cast<unsigned char>(corvane::lowerAsciiChar(c))) * 1099511628211ull;
    return h;
}

// Neither looks for a duplicate nor counts the name; add does both. When the table grows, names
// are thus placed again without being counted twice.
void NameIndex::place(Slot&& s) {
    // An empty slot ends every walk: the table stays at most half full.
    CORVANE_ASSERT(2 * used_ < slots_.size() && std::has_single_bit(slots_.size()),
                   std::to_string(used_) + " names in " + std::to_string(slots_.size()) + " slots");
    // The size is a power of two, so the mask acts as a remainder: with 16 slots, hash 35 starts
    // at slot 3 and goes on to 4 when that is taken; after 15 comes 0.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = s.hash & mask;; i = (i + 1) & mask) {
        if (slots_[i].ordinal < 0) {
            slots_[i] = std::move(s);
            return;
        }
    }
}

void NameIndex::add(std::string_view name, int ordinal) {
    // -1 marks an empty slot.
    CORVANE_ASSERT(ordinal >= 0, "name " + std::string(name) + " added as ordinal " + std::to_string(ordinal));
    // The first ordinal given to a name stays, so a result with repeated column names resolves to
    // the leftmost.
    if (find(name) >= 0) return;
    // At most half full, so that a probe ends soon.
    if (2 * (used_ + 1) > slots_.size()) {
        // Sixteen slots hold eight names; the ninth doubles the table to 32. The names are placed
        // anew because the mask has changed, using the hashes kept in the slots.
        std::vector<Slot> old = std::move(slots_);
        slots_ = std::vector<Slot>(old.empty() ? 16 : 2 * old.size());
        for (Slot& s : old)
            if (s.ordinal >= 0) place(std::move(s));
    }
    place(Slot{hash(name), ordinal, std::string(name)});
    ++used_;
}

// Returns -1 for an unknown name. A hit is noted in memo_, although the method is const; a miss is
// not. Noted ordinals stay right when names are added, because add does not change an existing
// one.
int NameIndex::findSlow(std::string_view name) const {
    if (slots_.empty()) return -1;
    const std::uint64_t h = hash(name);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = h & mask; slots_[i].ordinal >= 0; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        // The hash is compared first, so that the names themselves are compared only on a likely
        // match.
        if (s.hash == h && equalsNoCase(s.name, name)) {
            if (memo_.empty()) {
                // A power of two from 4 up to twice the number of names, unless kMaxMemoSlots
                // stops it earlier: five names ask for 16.
                std::size_t n = 4;
                while (n < 2 * used_ && n < kMaxMemoSlots) n *= 2;
                memo_.resize(n);
            }
            Memo& m = memo_[memoSlot(name)];
            // The address is kept together with a copy of the text, because the same buffer may
            // hold another name next time.
            m.data = name.data();
            m.text.assign(name);
            m.ordinal = s.ordinal;
            return s.ordinal;
        }
    }
    return -1;
}

int TableInfo::ordinal(std::string_view n) const { return byName.find(n); }

// The result points into indexes, so it is good only until that list changes.
const IndexDef* TableInfo::index(std::string_view jetName) const {
    for (const auto& ix : indexes)
        if (equalsNoCase(ix.jetName, jetName)) return &ix;
    return nullptr;
}

// Returns null when there is no such table. The steps build on one another: the index part needs
// the columns, their collations and the rowid alias, and the sizes come last.
std::shared_ptr<TableInfo> loadTableInfo(sqlite3* db, std::string_view name) {
    auto t = std::make_shared<TableInfo>();
    std::string createSql;
    eachRow(db, "SELECT name, sql FROM sqlite_schema WHERE type = 'table' AND name = ?1 COLLATE NOCASE", name,
            [&](sqlite3_stmt* st) {
                // The name as the schema spells it, which may differ in case from the one asked
                // for; the lookups below use this one.
                t->name = columnText(st, 0);
                createSql = columnText(st, 1);
            });
    if (t->name.empty()) return nullptr;
    {
        auto tokens = tokenize(createSql);
        const Token* prev = nullptr;
        for (const auto& tok : tokens) {
            // Only words are looked at, so spaces, line breaks or comments between WITHOUT and
            // ROWID make no difference.
            if (tok.kind != Tok::Word) continue;
            if (prev && equalsNoCase(prev->text, "WITHOUT") && equalsNoCase(tok.text, "ROWID")) t->withoutRowid = true;
            prev = &tok;
        }
    }

    // pkCol is the last key column met, so it is meaningful only when pkCount is 1.
    int pkCount = 0, pkCol = -1;
    eachRow(db, "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)", t->name,
            [&](sqlite3_stmt* st) {
                ColumnInfo c;
                c.name = columnText(st, 0);
                typeOfDecl(columnText(st, 1), c);
                c.required = sqlite3_column_int(st, 2) != 0;
                c.defaultValue = parseDefault(st, 3);
                // True for no default, a constant or a plain NULL. It is false for something like
                // CURRENT_TIMESTAMP, for which parseDefault gives Null as well.
                c.literalDefault = sqlite3_column_type(st, 3) == SQLITE_NULL || !c.defaultValue.isNull() ||
                                   equalsNoCase(columnText(st, 3), "NULL");
                if (sqlite3_column_int(st, 4) > 0) {
                    ++pkCount;
                    pkCol = static_cast<int>(t->cols.size());
                }
                t->cols.push_back(std::move(c));
            });
    for (std::size_t i = 0; i < t->cols.size(); ++i) {
        auto& c = t->cols[i];
        t->byName.add(c.name, static_cast<int>(i));
        const char* coll = nullptr;
        if (sqlite3_table_column_metadata(db, "main", t->name.c_str(), c.name.c_str(), nullptr, &coll, nullptr,
                                          nullptr, nullptr) == SQLITE_OK &&
            coll)
            c.collation = coll;
    }

    // INTEGER PRIMARY KEY makes the column the rowid: an autonumber with
    // AUTOINCREMENT.
    if (pkCount == 1 && !t->withoutRowid) {
        const char* decl = nullptr;
        const char* coll = nullptr;
        int notNull = 0, pk = 0, autoinc = 0;
        auto& c = t->cols[static_cast<std::size_t>(pkCol)];
        // SQLite makes the column the rowid only when it is declared exactly INTEGER; an "INT
        // PRIMARY KEY" remains an ordinary column with an index of its own.
        if (sqlite3_table_column_metadata(db, "main", t->name.c_str(), c.name.c_str(), &decl, &coll, &notNull, &pk,
                                          &autoinc) == SQLITE_OK &&
            decl && equalsNoCase(decl, "INTEGER")) {
            c.rowidAlias = true;
            c.type = autoinc ? FieldType::Counter : FieldType::Long;
            c.kind = Kind::Int;
            c.required = true;
            t->rowidAlias = pkCol;
        }
    }

    struct Listed {
        std::string name, origin;
        bool unique;
    };
    std::vector<Listed> listed;
    eachRow(db, "SELECT name, \"unique\", origin, partial FROM pragma_index_list(?1) ORDER BY name", t->name,
            [&](sqlite3_stmt* st) {
                if (sqlite3_column_int(st, 3) != 0) return;  // a partial index does not hold every row
                listed.push_back({columnText(st, 0), columnText(st, 2), sqlite3_column_int(st, 1) != 0});
            });
    // In a table Orders, the index "Orders__ByDate" gets the name ByDate.
    const std::string prefix = t->name + "__";
    auto hasName = [&](std::string_view n) { return t->index(n) != nullptr; };
    // Named indexes first, so that "T__PrimaryKey" wins over the table's key.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& l : listed) {
            // The name must be longer than the prefix, so that what is left after cutting it is
            // not empty.
            bool named = l.name.size() > prefix.size() && equalsNoCase(std::string_view(l.name).substr(0, prefix.size()), prefix);
            // The first pass takes the prefixed indexes, the second the others.
            if ((pass == 0) != named) continue;
            IndexDef ix;
            ix.sqliteName = l.name;
            ix.unique = l.unique;
            bool usable = true;
            eachRow(db, "SELECT cid, coll FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno", l.name,
                    [&](sqlite3_stmt* st) {
                        int cid = sqlite3_column_int(st, 0);
                        CORVANE_ASSERT(cid < static_cast<int>(t->cols.size()),
                                       l.name + " keys column " + std::to_string(cid) + " of " + t->name);
                        // A negative number stands for the rowid or an expression, neither of
                        // which is in cols, so the whole index is left out.
                        if (cid < 0) usable = false;
                        ix.cols.push_back(cid);
                        std::string coll = columnText(st, 1);
                        // An empty collation means the column's own; a name remains only where the
                        // index orders differently from its column.
                        if (cid >= 0 && equalsNoCase(coll, t->cols[static_cast<std::size_t>(cid)].collation))
                            coll.clear();
                        ix.collations.push_back(coll);
                    });
            if (!usable || ix.cols.empty()) continue;
            if (named) ix.jetName = l.name.substr(prefix.size());
            else if (l.origin == "pk" && !hasName("PrimaryKey")) ix.jetName = "PrimaryKey";
            else ix.jetName = l.name;
            ix.primary = l.origin == "pk" || (ix.unique && equalsNoCase(ix.jetName, "PrimaryKey"));
            // An index of the rowid column alone orders as the rowid does:
            // seeking the rowid saves the second lookup.
            if (ix.cols.size() == 1 && ix.cols[0] == t->rowidAlias) ix.rowid = true;
            for (int c : ix.cols)
                if (!t->cols[static_cast<std::size_t>(c)].required && !t->cols[static_cast<std::size_t>(c)].rowidAlias)
                    ix.nullable = true;
            CORVANE_ASSERT(ix.collations.size() == ix.cols.size(), ix.sqliteName + ": a collation for each key column");
            t->indexes.push_back(std::move(ix));
        }
    }
    // SQLite lists no index for an INTEGER PRIMARY KEY, as the table itself is ordered by it. An
    // entry is made up for it and put first, unless an index already has the name.
    if (t->rowidAlias >= 0 && !hasName("PrimaryKey")) {
        IndexDef ix;
        ix.jetName = "PrimaryKey";
        ix.cols = {t->rowidAlias};
        ix.collations = {""};
        ix.unique = ix.primary = ix.rowid = true;
        t->indexes.insert(t->indexes.begin(), std::move(ix));
    }
    // Done at the end because the rowid step may have changed a column's type after its
    // declaration was read.
    for (auto& c : t->cols) c.size = jetSize(c);
    return t;
}

}  // namespace dao::detail
