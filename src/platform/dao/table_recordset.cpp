// Table-type recordsets: a cursor positioned by key over one table. Every
// move is a keyed lookup from the current row, so the cursor walks the live
// table (rows changed by executed SQL included) instead of a snapshot. Only
// the columns the caller has read are fetched with each row.
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/base/invariants.h"
#include "platform/dao/internal.h"

namespace dao::detail {
namespace {

enum Op : std::uint32_t { kFirst, kLast, kNextSame, kNextAfter, kPrevSame, kPrevBefore, kEq, kGe, kGt, kLe, kLt, kByRowid };
// One level of a key comparison spelt out: key columns before it equal,
// then this condition on the next column (or the rowid).
enum Level : std::uint32_t { kAfter, kBefore, kIsNull, kRowidAfter, kRowidBefore, kEqualOnly };
// Null masks are 32 bits wide.
constexpr int kMaxKeyColumns = 32;

bool backward(std::uint32_t base) {
    return base == kLast || base == kPrevSame || base == kPrevBefore || base == kLe || base == kLt;
}

std::uint32_t seekOp(std::string_view cmp) {
    if (cmp == "=") return kEq;
    if (cmp == ">=") return kGe;
    if (cmp == ">") return kGt;
    if (cmp == "<=") return kLe;
    if (cmp == "<") return kLt;
    raise(errnum::kInvalidArgument, "Invalid argument: Seek comparison '" + std::string(cmp) + "'.");
}

std::string param(int k) { return "?" + std::to_string(k); }

// Whether SQLite stores and gives back a value bound to a column of that
// affinity as it is: no conversion, and a real that is a whole number is
// kept as an integer by all but the REAL affinity (and -0.0 even by that).
bool storedAsBound(const Cell& c, ColumnInfo::Affinity a) {
    using A = ColumnInfo::Affinity;
    switch (c.type) {
        case SQLITE_NULL:
        case SQLITE_BLOB: return true;
        case SQLITE_INTEGER: return a != A::Real && a != A::Text;
        case SQLITE_FLOAT:
            if (std::isnan(c.d) || (c.d == 0 && std::signbit(c.d))) return false;
            if (a == A::Real || a == A::Blob) return true;
            return a != A::Text && std::isfinite(c.d) && c.d != std::trunc(c.d);
        case SQLITE_TEXT: return a == A::Text || a == A::Blob;
        default: return false;
    }
}

// The same value, kind and bytes (a real to the last bit).
bool sameValue(const Cell& a, const Cell& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
        case SQLITE_NULL: return true;
        case SQLITE_INTEGER: return a.i == b.i;
        case SQLITE_FLOAT: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
        default: return a.s == b.s;
    }
}

class TableRecordset final : public RecordsetImpl {
public:
    TableRecordset(std::shared_ptr<Conn> c, std::shared_ptr<const TableInfo> t, bool readOnly)
        : RecordsetImpl(std::move(c), dbOpenTable),
          t_(std::move(t)),
          stampNow_(*conn_, t_->name),
          inProj_(t_->cols.size(), 0),
          projAt_(t_->cols.size(), -1),
          cells_(t_->cols.size()),
          writer_(t_, identity(t_->cols.size())),
          readOnly_(readOnly) {
        first();
    }
    ~TableRecordset() override {
        if (open_) giveBackStatements();
    }

    bool IsEOF() const override {
        checkOpen();
        return eof_;
    }
    bool IsBOF() const override {
        checkOpen();
        return bof_;
    }
    bool NoMatch() const override {
        checkOpen();
        return noMatch_;
    }
    std::int64_t RecordCount() override;

    void MoveFirst() override {
        checkOpen();
        first();
    }
    void MoveLast() override {
        checkOpen();
        last();
    }
    void MoveNext() override { move(true); }
    void MovePrevious() override { move(false); }

    void setIndex(std::string_view name) override;
    std::string index() const override {
        checkOpen();
        return idx_ ? idx_->jetName : std::string();
    }
    void Seek(std::string_view comparison, const std::vector<Variant>& keys) override {
        SeekKeys(comparison, keys.data(), keys.size());
    }
    void SeekKeys(std::string_view comparison, const Variant* keys, std::size_t count) override;

    int fieldCount() const override { return static_cast<int>(t_->cols.size()); }
    const std::string& fieldName(int ordinal) const override { return col(checkField(ordinal)).name; }
    int fieldOrdinal(std::string_view name) const override { return t_->ordinal(name); }
    Variant getValue(int ordinal) const override {
        auto& self = *const_cast<TableRecordset*>(this);
        if (const Cell* c = self.readyCell(ordinal)) return cellVariant(*c, col(ordinal).kind);
        return self.valueAt(ordinal);
    }
    std::int32_t getLongOrZero(int ordinal) const override {
        auto& self = *const_cast<TableRecordset*>(this);
        std::int32_t n;
        if (const Cell* c = self.readyCell(ordinal); c && plainWhole(*c, col(ordinal).kind, n)) return n;
        return self.longOrZeroAt(ordinal);
    }
    void setValue(int ordinal, const Variant& v) override {
        // Only an open, writable recordset can be editing (closing cancels):
        // one test on the hot path; the slow one says what is wrong.
        if (static_cast<unsigned>(ordinal) >= cells_.size() || writer_.mode() == RowWriter::Mode::None)
            return setChecked(ordinal, v);
        writer_.set(ordinal, v);
    }
    // A stored whole number or real is read as the Variant whose set makes
    // the same cell again.
    bool keepStored(int ordinal) override {
        if (static_cast<unsigned>(ordinal) >= cells_.size() || writer_.mode() != RowWriter::Mode::Edit ||
            writer_.isDirty(ordinal))
            return false;
        const Cell* c = readyCell(ordinal);
        if (!c || !writer_.keepsAsIs(ordinal, c->type)) return false;
        writer_.set(ordinal, c->type == SQLITE_INTEGER ? Variant(static_cast<long long>(c->i)) : Variant(c->d));
        return true;
    }
    [[gnu::noinline]] void setChecked(int ordinal, const Variant& v) {
        checkOpen();
        checkWritable();
        checkField(ordinal);
        writer_.set(ordinal, v);
    }

    void AddNew() override {
        checkOpen();
        checkWritable();
        writer_.start(RowWriter::Mode::Add);
    }
    void Edit() override;
    void Update() override;
    void CancelUpdate() override {
        checkOpen();
        if (writer_.mode() == RowWriter::Mode::None)
            raise(errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
        writer_.cancel();
    }
    void Delete() override;

    Bookmark bookmark() const override {
        checkOpen();
        if (cur_ != Cur::Row) raiseNoCurrent();
        return rowid_;
    }
    void setBookmark(Bookmark b) override;
    Bookmark LastModified() const override {
        checkOpen();
        if (!hasLast_) raiseNoCurrent();
        return lastModified_;
    }

private:
    enum class Cur { None, Row, Gone };

    static std::vector<int> identity(std::size_t n) {
        std::vector<int> v(n);
        for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<int>(i);
        return v;
    }
    const ColumnInfo& col(int c) const {
        CORVANE_ASSERT(static_cast<std::size_t>(c) < t_->cols.size(), "column " + std::to_string(c) + " of " + t_->name);
        return t_->cols[static_cast<std::size_t>(c)];
    }
    int checkField(int ordinal) const {
        if (ordinal < 0 || ordinal >= fieldCount()) raise(errnum::kObjectNotFound, "Item not found in this collection.");
        return ordinal;
    }
    void checkWritable() const {
        if (readOnly_) raise(errnum::kNotUpdatable, "Cannot update. Database or object is read-only.");
    }

    void releaseStatements() override {
        takeAllCells();
        giveBackStatements();
        columnStmts_.clear();
        rowCache_.clear();
        keyCache_.clear();
        count_.reset();
        delete_.reset();
        writer_.cancel();
        writer_.releaseStatements();
    }

    std::string keyExpr(int i) const;
    std::string selectFrom() const;
    std::string orderBy(bool back) const;
    std::string buildSql(std::uint32_t op, int prefix) const;
    std::uint64_t indexNumber() const;
    sqlite3_stmt* statement(std::uint32_t op, int prefix = 0);
    sqlite3_stmt* level(bool forward, int equal, Level cond, std::uint32_t mask);
    template <typename Bind>
    bool cascade(bool forward, int p, std::uint32_t mask, bool withEqual, bool withRowid, Bind bind);
    bool fetch(sqlite3_stmt* st);
    bool reload();
    // Whether the current row is as it was read (then its stamp moves on).
    bool currentRowUnchanged() {
        if (!stampNow_.unchanged(stamp_, rowid_)) return false;
        stamp_ = stampNow_.now();
        return true;
    }
    // A column joins the projection; the statements of the old one are
    // dropped when next asked for, so that the columns first read on one
    // row cost one new projection, not one each.
    void addColumn(int c) {
        CORVANE_ASSERT(!inProj_[static_cast<std::size_t>(c)], "column " + std::to_string(c) + " projected twice");
        projAt_[static_cast<std::size_t>(c)] = static_cast<int>(proj_.size());
        proj_.push_back(c);
        inProj_[static_cast<std::size_t>(c)] = 1;
        projectionChanged_ = true;
    }
    void dropOldStatements() {
        if (!projectionChanged_) return;
        giveBackStatements();
        projectionChanged_ = false;
    }
    // The cursor reads go back to the connection, for the next recordset
    // on the table with this projection.
    void giveBackStatements() {
        for (auto* m : {&stmts_, &levels_}) {
            for (auto& [key, kept] : *m) conn_->giveBack(std::move(kept.sql), std::move(kept.st));
            m->clear();
        }
    }
    // Reads one column of the current row; false when the row is gone.
    bool fetchColumn(int c);
    bool editKeepsRow();
    std::uint32_t rowNullMask() const;
    void bindRowKeys(sqlite3_stmt* st) const;
    void first();
    void last();
    void move(bool forward);
    bool stepFromCurrent(bool forward);
    [[gnu::noinline]] Variant valueAt(int ordinal);
    // The stored cell, fetched when the row's copy lacks it; null while an
    // edit holds a value of its own or a new row's default for the field.
    [[gnu::always_inline]] inline const Cell* storedCell(int ordinal);
    // The cell a read of an open recordset answers without a statement:
    // the edit's value of a field set, else the stored one of a cursor on
    // its row with nothing written since it was read, fetched or lent.
    // Null sends the read the long way, which raises or reloads as it must.
    const Cell* readyCell(int ordinal) {
        const auto f = static_cast<std::size_t>(ordinal);
        if (f >= cells_.size() || !open_ || !conn_->isOpen()) return nullptr;
        if (writer_.isDirty(ordinal)) return &writer_.cell(ordinal);
        if (cur_ != Cur::Row || writer_.mode() == RowWriter::Mode::Add || stamp_ != stampNow_.now()) return nullptr;
        const Cell& c = cells_[f];
        return c.gen == gen_ || takeCell(ordinal) ? &c : nullptr;
    }
    // What the value's Variant answers without making it, where that is
    // plain: a stored whole number in range, of a column that is no flag,
    // as it is; NULL as 0.
    static bool plainWhole(const Cell& c, Kind k, std::int32_t& n) {
        if (c.type == SQLITE_INTEGER && k != Kind::Bool && c.i >= INT32_MIN && c.i <= INT32_MAX) {
            n = static_cast<std::int32_t>(c.i);
            return true;
        }
        n = 0;
        return c.type == SQLITE_NULL;
    }
    // The value of the edit, where storedCell has none.
    Variant editedValue(int ordinal) const {
        return writer_.isDirty(ordinal) ? writer_.value(ordinal) : writer_.defaultValue(ordinal);
    }
    [[gnu::noinline]] std::int32_t longOrZeroAt(int ordinal);

    std::shared_ptr<const TableInfo> t_;
    TableStamp stampNow_;
    const IndexDef* idx_ = nullptr;
    bool rowidOrder_ = true;  // no index, or the INTEGER PRIMARY KEY: walk by rowid
    int keyCount_ = 0;        // key columns of idx_ when not in rowid order
    std::vector<int> proj_;   // columns fetched with every row
    std::vector<char> inProj_;
    std::vector<int> projAt_;  // by column: its place in proj_, -1: none
    std::vector<Cell> cells_;
    std::uint64_t gen_ = 0;  // cells with this generation belong to the current row
    std::int64_t rowid_ = 0;
    std::uint64_t stamp_ = 0;
    Cur cur_ = Cur::None;
    bool bof_ = true, eof_ = true, noMatch_ = false;
    struct Kept {
        std::string sql;
        Stmt st;
    };
    std::unordered_map<std::uint64_t, Kept> stmts_, levels_;
    // The connection's one-column reads, by column, kept while its shared
    // statements stand: the SQL text is not built and hashed each read.
    std::vector<sqlite3_stmt*> columnStmts_;
    std::uint64_t columnStmtsGen_ = 0;
    bool projectionChanged_ = false;
    // Whether the table has triggers, as looked up in that epoch.
    std::uint64_t triggersEpoch_ = ~std::uint64_t{0};
    bool triggers_ = true;
    Stmt count_, delete_;
    RowWriter writer_;
    bool readOnly_;
    std::int64_t lastModified_ = 0;
    bool hasLast_ = false;

    // Rows found by key, with the projected cells as they were read: a key
    // seeked again while the table has had no write is answered without a
    // statement (players are seeked many times between writes).
    // A cell as kept there: no generation (the row's stamp stands for it),
    // and one number, the storage class telling which; a text or blob's
    // bytes stand in the row's own list. Sixteen bytes, so that the few
    // cells a seek reads of a cold row share cache lines; up to 2^15 rows
    // of every projected column are held.
    struct CachedRow;
    struct CachedCell {
        std::int32_t type = SQLITE_NULL;
        std::int32_t text = -1;  // its place in the row's texts, once it held one
        union {
            std::int64_t i = 0;
            double d;
        };
        inline void copyValue(const Cell& from, CachedRow& row);
        void copyTo(Cell& to, const std::vector<std::string>* texts) const {
            to.type = type;
            if (type == SQLITE_FLOAT) {
                to.d = d;
            } else {
                to.i = i;
                if (type == SQLITE_TEXT || type == SQLITE_BLOB) [[unlikely]] {
                    CORVANE_ASSERT(texts && text >= 0 && static_cast<std::size_t>(text) < texts->size(),
                                   "a kept text cell with no text held");
                    to.s.assign((*texts)[static_cast<std::size_t>(text)]);
                }
            }
        }
    };
    struct CachedRow {
        std::uint64_t stamp = 0;
        std::vector<CachedCell> cells;  // in proj_ order; a shorter projection is stale
        // Made with the row's first text: its place stays when the map moves
        // the row, so a lent row's texts are found through it.
        std::unique_ptr<std::vector<std::string>> texts;
        void holdText(std::int32_t& at, const std::string& bytes) {
            if (!texts) texts = std::make_unique<std::vector<std::string>>();
            if (at < 0) {
                at = static_cast<std::int32_t>(texts->size());
                texts->push_back(bytes);
            } else {
                (*texts)[static_cast<std::size_t>(at)].assign(bytes);
            }
        }
    };
    static constexpr std::size_t kMaxCachedRows = 1 << 15;
    FlatMap<std::int64_t, CachedRow> rowCache_;
    // The cells of this generation are those of the current row's entry in
    // rowCache_ (rowSyncedGen_), of keyBuf_'s entry (keySyncedGen_): an
    // update then mends the entry by the cells it wrote alone.
    std::uint64_t rowSyncedGen_ = 0, keySyncedGen_ = 0;
    // Mends a cached row of the current row by the cells just written, or
    // copies the whole row when the entry is not known to hold the others.
    void mendCachedRow(CachedRow& row, bool synced);
    // The first `count` projected cells of the current row into a cached row.
    void holdCurrentCells(CachedRow& row, std::size_t count);
    bool seekCached(std::int64_t rowid);
    void cacheCurrentRow();
    void takeCells(const CachedRow& row, std::int64_t rowid, std::uint64_t now);
    // A row taken from a cache lends its cells until they are read: a seek
    // reads a few of some sixty. They stay lent while gen_ is takenGen_;
    // the entry is neither moved nor changed in a lent cell meanwhile.
    const CachedCell* taken_ = nullptr;
    const std::vector<std::string>* takenTexts_ = nullptr;
    std::size_t takenCount_ = 0;
    std::uint64_t takenGen_ = ~std::uint64_t{0};
    // Copies a lent cell of the current row; false when it has none.
    bool takeCell(int c) {
        if (takenGen_ != gen_) return false;
        const int j = projAt_[static_cast<std::size_t>(c)];
        if (j < 0 || static_cast<std::size_t>(j) >= takenCount_) return false;
        Cell& cell = cells_[static_cast<std::size_t>(c)];
        taken_[j].copyTo(cell, takenTexts_);
        cell.gen = gen_;
        return true;
    }
    // Copies every cell still lent, before the entry changes or moves.
    void takeAllCells();

    // Equality seeks on an index the same way: the index, the key values
    // as bound -> the row found, or none (split lines and hints are seeked
    // once a game each while the tables stay unwritten).
    struct KeyedRow {
        bool found = false;
        std::int64_t rowid = 0;
        CachedRow row;
    };
    FlatMap<std::string, KeyedRow> keyCache_;
    std::string keyBuf_;  // the key of the seek under way
    const IndexDef* keyIdx_ = nullptr;  // the index of keyBuf_
    void keyOf(const Variant* keys, int count);
    // Whether the entry of keyBuf_ still answers that key.
    bool keyEntryHolds(const KeyedRow& k, std::uint64_t now) const;
    bool wholeKeySought() const { return static_cast<std::size_t>(keyBuf_[1]) == keyIdx_->cols.size(); }
    // True when the seek was answered from the cache; found tells how.
    bool seekKeyCached(bool& found);
    void cacheKeyResult(bool found);
    // The entry of the key that found the current row, while it answers it.
    KeyedRow* keyEntryOfRow();
    // The current row as the update just made left it, kept without
    // reading it again, with what the caches hold of it; keyed: the entry
    // of the key that found the row, when it answered that key before the
    // update and the update was the one write since.
    void keepWrittenRow(bool rowAsRead, KeyedRow* keyed);
};

inline void TableRecordset::CachedCell::copyValue(const Cell& from, CachedRow& row) {
    type = from.type;
    if (type == SQLITE_FLOAT) {
        d = from.d;
    } else {
        i = from.i;
        if (type == SQLITE_TEXT || type == SQLITE_BLOB) [[unlikely]] row.holdText(text, from.s);
    }
}

void TableRecordset::keyOf(const Variant* keys, int count) {
    // The index's number and the count are one byte each of the key.
    CORVANE_ASSERT(idx_ && indexNumber() < 256 && count > 0 && static_cast<std::size_t>(count) <= idx_->cols.size(),
                   std::to_string(count) + " key values of index " + std::to_string(indexNumber()) + " on " + t_->name);
    keyIdx_ = idx_;
    keyBuf_.clear();
    keyBuf_.push_back(static_cast<char>(indexNumber()));
    keyBuf_.push_back(static_cast<char>(count));
    for (int i = 0; i < count; ++i) {
        const Variant& v = keys[static_cast<std::size_t>(i)];
        keyBuf_.push_back(static_cast<char>(v.type()));
        std::int64_t n = 0;
        switch (v.type()) {
            case corvane::VarType::Boolean: n = v.toBool() ? -1 : 0; break;
            case corvane::VarType::Long: n = v.toInt64(); break;
            case corvane::VarType::Double: n = std::bit_cast<std::int64_t>(v.toDouble()); break;
            case corvane::VarType::Text: {
                const std::string& t = *v.textPtr();
                n = static_cast<std::int64_t>(t.size());
                keyBuf_.append(reinterpret_cast<const char*>(&n), sizeof n);
                keyBuf_.append(t);
                continue;
            }
            case corvane::VarType::Bytes: {
                const auto& b = v.bytes();
                n = static_cast<std::int64_t>(b.size());
                keyBuf_.append(reinterpret_cast<const char*>(&n), sizeof n);
                keyBuf_.append(b.begin(), b.end());
                continue;
            }
            default: break;
        }
        keyBuf_.append(reinterpret_cast<const char*>(&n), sizeof n);
    }
}

bool TableRecordset::keyEntryHolds(const KeyedRow& k, std::uint64_t now) const {
    if (k.row.stamp == now) return true;
    // A row found by the whole of a key stays the one for it while no write
    // changed it and, where rows may share the key, none can have come in
    // front; any write may make a key that found none find one, or put
    // another row of a prefix in front.
    return k.found && wholeKeySought() && stampNow_.unchanged(k.row.stamp, k.rowid) &&
           (keyIdx_->unique || stampNow_.noKeyMovedSince(k.row.stamp));
}

bool TableRecordset::seekKeyCached(bool& found) {
    KeyedRow* entry = keyCache_.find(keyBuf_);
    if (!entry) return false;
    const std::uint64_t now = stampNow_.now();
    KeyedRow& k = *entry;
    if (!keyEntryHolds(k, now)) return false;
    k.row.stamp = now;
    found = k.found;
    if (!found) return true;
    if (k.row.cells.size() != proj_.size()) return false;
    takeCells(k.row, k.rowid, now);
    keySyncedGen_ = gen_;
    return true;
}

void TableRecordset::cacheKeyResult(bool found) {
    takeAllCells();
    if (keyCache_.size() >= kMaxCachedRows) keyCache_.clear();
    if (found && !keyIdx_->unique && wholeKeySought()) stampNow_.foundByKey(rowid_);
    KeyedRow& k = keyCache_[keyBuf_];
    k.found = found;
    k.rowid = found ? rowid_ : 0;
    k.row.stamp = found ? stamp_ : stampNow_.now();
    holdCurrentCells(k.row, found ? proj_.size() : 0);
    if (found) keySyncedGen_ = gen_;
}

bool TableRecordset::seekCached(std::int64_t rowid) {
    CachedRow* entry = rowCache_.find(rowid);
    if (!entry) return false;
    const std::uint64_t now = stampNow_.now();
    CachedRow& row = *entry;
    if (row.cells.size() != proj_.size()) return false;
    const Conn::TableWrites::RowWrites* few = nullptr;
    if (!stampNow_.unchanged(row.stamp, rowid) && !(few = stampNow_.fewChanged(row.stamp, rowid))) return false;
    takeCells(row, rowid, now);
    // A row written since in a few columns: those read again alone.
    for (int k = 0; few && k < few->columns; ++k) {
        const int c = few->column[static_cast<std::size_t>(k)];
        const int j = static_cast<std::size_t>(c) < projAt_.size() ? projAt_[static_cast<std::size_t>(c)] : -1;
        if (j < 0) continue;
        if (!fetchColumn(c)) return false;
        row.cells[static_cast<std::size_t>(j)].copyValue(cells_[static_cast<std::size_t>(c)], row);
    }
    row.stamp = now;
    rowSyncedGen_ = gen_;
    return true;
}

void TableRecordset::takeCells(const CachedRow& row, std::int64_t rowid, std::uint64_t now) {
    CORVANE_ASSERT(row.cells.size() == proj_.size(), "a kept row of " + std::to_string(row.cells.size()) + " cells lent to " +
                                                         std::to_string(proj_.size()) + " columns of " + t_->name);
    rowid_ = rowid;
    takenGen_ = ++gen_;
    taken_ = row.cells.data();
    takenTexts_ = row.texts.get();
    takenCount_ = row.cells.size();
    stamp_ = now;
    cur_ = Cur::Row;
    bof_ = eof_ = false;
}

void TableRecordset::takeAllCells() {
    if (takenGen_ != gen_) return;
    takenGen_ = ~std::uint64_t{0};
    for (std::size_t j = 0; j < takenCount_; ++j) {
        Cell& c = cells_[static_cast<std::size_t>(proj_[j])];
        if (c.gen == gen_) continue;
        taken_[j].copyTo(c, takenTexts_);
        c.gen = gen_;
    }
}

void TableRecordset::cacheCurrentRow() {
    takeAllCells();
    if (rowCache_.size() >= kMaxCachedRows) rowCache_.clear();
    stampNow_.readByColumns();
    CachedRow& row = rowCache_[rowid_];
    row.stamp = stamp_;
    holdCurrentCells(row, proj_.size());
    rowSyncedGen_ = gen_;
}

std::string TableRecordset::keyExpr(int i) const {
    const auto k = static_cast<std::size_t>(i);
    CORVANE_ASSERT(idx_ && k < idx_->cols.size() && k < idx_->collations.size(), "key column " + std::to_string(i));
    std::string e = quoteIdent(col(idx_->cols[k]).name);
    if (!idx_->collations[k].empty()) e += " COLLATE " + idx_->collations[k];
    return e;
}

std::string TableRecordset::selectFrom() const {
    std::string sql = "SELECT rowid";
    for (int c : proj_) sql += ", " + quoteIdent(col(c).name);
    return sql + " FROM " + quoteIdent(t_->name);
}

std::string TableRecordset::orderBy(bool back) const {
    std::string order;
    for (int i = 0; i < keyCount_; ++i) order += keyExpr(i) + (back ? " DESC, " : ", ");
    return " ORDER BY " + order + (back ? "rowid DESC" : "rowid");
}

// Statements over rows without Null in the keys compared: row values, which
// SQLite seeks as one range.
std::string TableRecordset::buildSql(std::uint32_t op, int p) const {
    const bool back = backward(op);
    std::string sql = selectFrom(), where;
    if (rowidOrder_) {
        switch (op) {
            case kNextSame:
            case kNextAfter: where = "rowid > ?1"; break;
            case kPrevSame:
            case kPrevBefore: where = "rowid < ?1"; break;
            case kEq:
            case kByRowid: where = "rowid = ?1"; break;
            case kGe: where = "rowid >= ?1"; break;
            case kGt: where = "rowid > ?1"; break;
            case kLe: where = "rowid <= ?1"; break;
            case kLt: where = "rowid < ?1"; break;
            default: break;
        }
        if (!where.empty()) sql += " WHERE " + where;
        if (op == kEq || op == kByRowid) return sql;
        return sql + (back ? " ORDER BY rowid DESC" : " ORDER BY rowid") + " LIMIT 1";
    }
    if (op == kByRowid) return sql + " WHERE rowid = ?1";
    const int m = keyCount_;
    auto eqs = [&](int n) {
        std::string e;
        for (int i = 0; i < n; ++i) e += (i ? " AND " : "") + keyExpr(i) + " = " + param(i + 1);
        return e;
    };
    auto rowValue = [&](int n, const char* opText) {
        if (n == 1) return keyExpr(0) + " " + opText + " ?1";
        std::string l, r;
        for (int i = 0; i < n; ++i) {
            l += (i ? ", " : "") + keyExpr(i);
            r += (i ? ", " : "") + param(i + 1);
        }
        return "(" + l + ") " + opText + " (" + r + ")";
    };
    switch (op) {
        case kNextSame: where = eqs(m) + " AND rowid > " + param(m + 1); break;
        case kPrevSame: where = eqs(m) + " AND rowid < " + param(m + 1); break;
        case kNextAfter: where = rowValue(m, ">"); break;
        case kPrevBefore: where = rowValue(m, "<"); break;
        case kEq: where = eqs(p); break;
        case kGe: where = rowValue(p, ">="); break;
        case kGt: where = rowValue(p, ">"); break;
        case kLe: where = rowValue(p, "<="); break;
        case kLt: where = rowValue(p, "<"); break;
        default: break;
    }
    sql += " INDEXED BY " + quoteIdent(idx_->sqliteName);
    if (!where.empty()) sql += " WHERE " + where;
    return sql + orderBy(back) + " LIMIT 1";
}

// The number of the current index, 0 for none: the statements of every
// index stay prepared while the caller switches between them.
std::uint64_t TableRecordset::indexNumber() const {
    CORVANE_ASSERT(!idx_ || (idx_ >= t_->indexes.data() && idx_ < t_->indexes.data() + t_->indexes.size()),
                   "the current index is not one of " + t_->name);
    return idx_ ? static_cast<std::uint64_t>(idx_ - t_->indexes.data()) + 1 : 0;
}

sqlite3_stmt* TableRecordset::statement(std::uint32_t op, int prefix) {
    dropOldStatements();
    // The statement's key packs the three: each must stay in its bits.
    CORVANE_ASSERT(op < 256 && prefix >= 0 && prefix < 256 && indexNumber() < (std::uint64_t{1} << 48),
                   "statement key of op " + std::to_string(op) + ", prefix " + std::to_string(prefix));
    const std::uint64_t key = op | (static_cast<std::uint64_t>(prefix) << 8) | (indexNumber() << 16);
    auto it = stmts_.find(key);
    if (it != stmts_.end()) return it->second.st.get();
    std::string sql = buildSql(op, prefix);
    Stmt st = conn_->preparePooled(sql);
    return stmts_.emplace(key, Kept{std::move(sql), std::move(st)}).first->second.st.get();
}

// Keys are sorted with Null first, which a row value cannot compare: the
// comparison goes level by level, each level an index seek.
sqlite3_stmt* TableRecordset::level(bool forward, int equal, Level cond, std::uint32_t mask) {
    dropOldStatements();
    CORVANE_ASSERT(idx_ && equal >= 0 && equal <= keyCount_ && keyCount_ <= kMaxKeyColumns && indexNumber() < 65536,
                   "level of " + std::to_string(equal) + " equal keys of " + std::to_string(keyCount_));
    const std::uint64_t key = static_cast<std::uint64_t>(forward) | (static_cast<std::uint64_t>(equal) << 1) |
                              (static_cast<std::uint64_t>(cond) << 8) | (static_cast<std::uint64_t>(mask) << 16) |
                              (indexNumber() << 48);
    auto it = levels_.find(key);
    if (it != levels_.end()) return it->second.st.get();
    auto isNull = [&](int i) { return ((mask >> i) & 1u) != 0; };
    std::string where;
    for (int i = 0; i < equal; ++i)
        where += (i ? " AND " : "") + keyExpr(i) + (isNull(i) ? " IS NULL" : " = " + param(i + 1));
    std::string c;
    switch (cond) {
        case kAfter: c = keyExpr(equal) + (isNull(equal) ? " IS NOT NULL" : " > " + param(equal + 1)); break;
        case kBefore: c = keyExpr(equal) + " < " + param(equal + 1); break;
        case kIsNull: c = keyExpr(equal) + " IS NULL"; break;
        case kRowidAfter: c = "rowid > " + param(keyCount_ + 1); break;
        case kRowidBefore: c = "rowid < " + param(keyCount_ + 1); break;
        case kEqualOnly: break;
    }
    if (!c.empty()) where += (where.empty() ? "" : " AND ") + c;
    std::string sql = selectFrom() + " INDEXED BY " + quoteIdent(idx_->sqliteName);
    if (!where.empty()) sql += " WHERE " + where;
    sql += orderBy(!forward) + " LIMIT 1";
    Stmt st = conn_->preparePooled(sql);
    return levels_.emplace(key, Kept{std::move(sql), std::move(st)}).first->second.st.get();
}

// The first row after (forward) or the last row before the key values
// bound by `bind` (?1..?p, the rowid as ?m+1), optionally equal ones too.
template <typename Bind>
bool TableRecordset::cascade(bool forward, int p, std::uint32_t mask, bool withEqual, bool withRowid, Bind bind) {
    CORVANE_ASSERT(p >= 1 && p <= keyCount_, std::to_string(p) + " keys compared of " + std::to_string(keyCount_));
    auto run = [&](int equal, Level cond) {
        sqlite3_stmt* st = level(forward, equal, cond, mask);
        bind(st);
        return fetch(st);
    };
    if (withRowid && run(keyCount_, forward ? kRowidAfter : kRowidBefore)) return true;
    if (withEqual && run(p, kEqualOnly)) return true;
    for (int j = p - 1; j >= 0; --j) {
        const bool null = ((mask >> j) & 1u) != 0;
        if (forward) {
            if (run(j, kAfter)) return true;
        } else if (!null) {
            if (run(j, kBefore) || run(j, kIsNull)) return true;
        }
    }
    return false;
}

bool TableRecordset::fetch(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        rowid_ = sqlite3_column_int64(st, 0);
        ++gen_;
        for (std::size_t j = 0; j < proj_.size(); ++j) {
            Cell& c = cells_[static_cast<std::size_t>(proj_[j])];
            c.load(st, static_cast<int>(j) + 1);
            c.gen = gen_;
        }
        sqlite3_reset(st);
        stamp_ = stampNow_.now();
        cur_ = Cur::Row;
        bof_ = eof_ = false;
        return true;
    }
    if (rc != SQLITE_DONE) raiseStep(st);
    sqlite3_reset(st);
    return false;
}

bool TableRecordset::fetchColumn(int c) {
    CORVANE_ASSERT(static_cast<std::size_t>(c) < cells_.size(), "column " + std::to_string(c) + " of " + t_->name);
    // Shared by the connection: each cursor asks once a column, and the
    // cursors on a table are many (one per club for the players).
    if (columnStmtsGen_ != conn_->sharedStatementsGeneration() || columnStmts_.empty()) {
        columnStmts_.assign(t_->cols.size(), nullptr);
        columnStmtsGen_ = conn_->sharedStatementsGeneration();
    }
    sqlite3_stmt*& st = columnStmts_[static_cast<std::size_t>(c)];
    if (!st)
        st = conn_->sharedStatement("SELECT " + quoteIdent(col(c).name) + " FROM " + quoteIdent(t_->name) +
                                    " WHERE rowid = ?1");
    sqlite3_bind_int64(st, 1, rowid_);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        Cell& cell = cells_[static_cast<std::size_t>(c)];
        cell.load(st, 0);
        cell.gen = gen_;
        sqlite3_reset(st);
        return true;
    }
    if (rc != SQLITE_DONE) raiseStep(st);
    sqlite3_reset(st);
    cur_ = Cur::Gone;
    return false;
}

// Reads the current row again; false (and no current row) when it is gone.
bool TableRecordset::reload() {
    sqlite3_stmt* st = statement(kByRowid);
    sqlite3_bind_int64(st, 1, rowid_);
    if (fetch(st)) return true;
    cur_ = Cur::Gone;
    return false;
}

std::uint32_t TableRecordset::rowNullMask() const {
    std::uint32_t mask = 0;
    for (int i = 0; i < keyCount_; ++i)
        if (cells_[static_cast<std::size_t>(idx_->cols[static_cast<std::size_t>(i)])].type == SQLITE_NULL)
            mask |= 1u << i;
    return mask;
}

void TableRecordset::bindRowKeys(sqlite3_stmt* st) const {
    for (int i = 0; i < keyCount_; ++i)
        bindCell(st, i + 1, cells_[static_cast<std::size_t>(idx_->cols[static_cast<std::size_t>(i)])]);
    if (sqlite3_bind_parameter_count(st) > keyCount_) sqlite3_bind_int64(st, keyCount_ + 1, rowid_);
}

void TableRecordset::first() {
    writer_.cancel();
    conn_->seeOtherWriters();
    if (fetch(statement(kFirst))) return;
    cur_ = Cur::None;
    bof_ = eof_ = true;
}

void TableRecordset::last() {
    writer_.cancel();
    conn_->seeOtherWriters();
    if (fetch(statement(kLast))) return;
    cur_ = Cur::None;
    bof_ = eof_ = true;
}

bool TableRecordset::stepFromCurrent(bool forward) {
    if (rowidOrder_) {
        sqlite3_stmt* st = statement(forward ? kNextAfter : kPrevBefore);
        sqlite3_bind_int64(st, 1, rowid_);
        return fetch(st);
    }
    for (int i = 0; i < keyCount_; ++i) {
        const int c = idx_->cols[static_cast<std::size_t>(i)];
        if (cells_[static_cast<std::size_t>(c)].gen != gen_ && !takeCell(c)) raiseNoCurrent();
    }
    const std::uint32_t mask = rowNullMask();
    auto bind = [this](sqlite3_stmt* st) { bindRowKeys(st); };
    // Going forward from a key without Null, rows with Null are behind; going
    // back they may be just before, unless the index cannot hold Null.
    if (mask == 0 && (forward || !idx_->nullable)) {
        // Rows with the same key come in rowid order; then the next key.
        if (!idx_->unique) {
            sqlite3_stmt* st = statement(forward ? kNextSame : kPrevSame);
            bind(st);
            if (fetch(st)) return true;
        }
        sqlite3_stmt* st = statement(forward ? kNextAfter : kPrevBefore);
        bind(st);
        return fetch(st);
    }
    return cascade(forward, keyCount_, mask, false, !idx_->unique || mask != 0, bind);
}

void TableRecordset::move(bool forward) {
    checkOpen();
    writer_.cancel();
    if (cur_ == Cur::None) {
        if (forward && bof_ && !eof_) return first();
        if (!forward && eof_ && !bof_) return last();
        raiseNoCurrent();
    }
    // The row may have changed (or gone) since it was read: walk from its
    // present key.
    conn_->seeOtherWriters();
    if (cur_ == Cur::Row && !currentRowUnchanged()) reload();
    if (stepFromCurrent(forward)) return;
    cur_ = Cur::None;
    eof_ = forward;
    bof_ = !forward;
}

void TableRecordset::setIndex(std::string_view name) {
    checkOpen();
    writer_.cancel();
    if (name.empty()) {
        idx_ = nullptr;
        rowidOrder_ = true;
        keyCount_ = 0;
        return;
    }
    const IndexDef* ix = t_->index(name);
    if (!ix) raise(errnum::kIndexNotFound, "'" + std::string(name) + "' is not an index in this table.");
    if (ix->cols.size() > static_cast<std::size_t>(kMaxKeyColumns))
        raise(errnum::kInvalidArgument, "Index '" + std::string(name) + "' has too many fields.");
    idx_ = ix;
    rowidOrder_ = ix->rowid;
    keyCount_ = rowidOrder_ ? 0 : static_cast<int>(ix->cols.size());
    bool added = false;
    if (!rowidOrder_)
        for (int c : ix->cols)
            if (!inProj_[static_cast<std::size_t>(c)]) {
                addColumn(c);
                added = true;
            }
    if (added && cur_ == Cur::Row) reload();
}

void TableRecordset::SeekKeys(std::string_view comparison, const Variant* keys, std::size_t count) {
    checkOpen();
    writer_.cancel();
    if (!idx_) raise(errnum::kNoCurrentIndex, "Operation invalid without a current index.");
    const std::uint32_t op = seekOp(comparison);
    conn_->seeOtherWriters();  // before the caches answer
    const int p = static_cast<int>(count);
    const int most = rowidOrder_ ? 1 : keyCount_;
    if (p == 0 || p > most) raise(errnum::kInvalidArgument, "Invalid argument: Seek takes 1 to " + std::to_string(most) + " key values.");
    std::uint32_t mask = 0;
    for (int i = 0; i < p; ++i)
        if (keys[static_cast<std::size_t>(i)].isNull() || keys[static_cast<std::size_t>(i)].isEmpty()) mask |= 1u << i;
    auto bindKeys = [&](sqlite3_stmt* st) {
        for (int i = 0; i < p; ++i) bindValue(st, i + 1, keys[static_cast<std::size_t>(i)]);
    };
    bool found = false;
    const bool up = op == kEq || op == kGe || op == kGt;
    if (rowidOrder_) {
        const bool byKey = mask == 0 && op == kEq && keys[0].type() == corvane::VarType::Long;
        if (byKey && seekCached(keys[0].toInt64())) {
            found = true;
        } else if (mask == 0) {
            sqlite3_stmt* st = statement(op);
            bindKeys(st);
            found = fetch(st);
            if (found && byKey) cacheCurrentRow();
        }
    } else if (mask == 0 && op == kEq) {
        keyOf(keys, p);
        if (!seekKeyCached(found)) {
            sqlite3_stmt* st = statement(op, p);
            bindKeys(st);
            found = fetch(st);
            cacheKeyResult(found);
        }
    } else if (mask == 0 && (up || !idx_->nullable)) {
        sqlite3_stmt* st = statement(op, p);
        bindKeys(st);
        found = fetch(st);
    } else if (op == kEq) {
        sqlite3_stmt* st = level(true, p, kEqualOnly, mask);
        bindKeys(st);
        found = fetch(st);
    } else {
        found = cascade(up, p, mask, op == kGe || op == kLe, false, bindKeys);
    }
    CORVANE_ASSERT(!found || cur_ == Cur::Row, "a seek found a row it does not stand on");
    noMatch_ = !found;
    if (!found) {
        cur_ = Cur::None;
        bof_ = eof_ = false;
    }
}

inline const Cell* TableRecordset::storedCell(int ordinal) {
    if (writer_.mode() != RowWriter::Mode::None &&
        (writer_.isDirty(ordinal) || writer_.mode() == RowWriter::Mode::Add)) {
        return nullptr;
    }
    if (cur_ != Cur::Row) raiseNoCurrent();
    if (!currentRowUnchanged() && !reload()) raise(errnum::kRecordDeleted, "Record is deleted.");
    const Cell& c = cells_[static_cast<std::size_t>(ordinal)];
    if (c.gen != gen_ && !takeCell(ordinal)) {
        addColumn(ordinal);
        if (!fetchColumn(ordinal)) raise(errnum::kRecordDeleted, "Record is deleted.");
    }
    return &c;
}

Variant TableRecordset::valueAt(int ordinal) {
    checkOpen();
    checkField(ordinal);
    if (const Cell* c = storedCell(ordinal)) return cellVariant(*c, col(ordinal).kind);
    return editedValue(ordinal);
}

std::int32_t TableRecordset::longOrZeroAt(int ordinal) {
    checkOpen();
    checkField(ordinal);
    const Cell* c = storedCell(ordinal);
    if (!c) return editedValue(ordinal).toLongOrZero();
    const Kind k = col(ordinal).kind;
    std::int32_t n;
    return plainWhole(*c, k, n) ? n : cellVariant(*c, k).toLongOrZero();
}

std::int64_t TableRecordset::RecordCount() {
    checkOpen();
    if (!count_) count_ = conn_->prepare("SELECT count(*) FROM " + quoteIdent(t_->name));
    sqlite3_stmt* st = count_.get();
    if (sqlite3_step(st) != SQLITE_ROW) raiseStep(st);
    std::int64_t n = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return n;
}

void TableRecordset::Edit() {
    checkOpen();
    checkWritable();
    if (cur_ != Cur::Row) raiseNoCurrent();
    conn_->seeOtherWriters();  // the edit starts from the row as it is
    if (!currentRowUnchanged() && !reload()) raise(errnum::kRecordDeleted, "Record is deleted.");
    writer_.start(RowWriter::Mode::Edit);
}

void TableRecordset::Update() {
    checkOpen();
    switch (writer_.mode()) {
        case RowWriter::Mode::None: raise(errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
        case RowWriter::Mode::Add: lastModified_ = writer_.insert(*conn_); break;
        case RowWriter::Mode::Edit: {
            const bool rowAsRead = cur_ == Cur::Row && stampNow_.unchanged(stamp_, rowid_);
            if (rowAsRead && editKeepsRow()) {
                writer_.cancel();
                lastModified_ = rowid_;
                break;
            }
            KeyedRow* keyed = rowAsRead ? keyEntryOfRow() : nullptr;
            const std::uint64_t before = stampNow_.now();
            writer_.update(*conn_, rowid_);
            lastModified_ = rowid_;
            // Only when the update was the one write to the table since.
            if (stampNow_.now() != before + 1) keyed = nullptr;
            keepWrittenRow(rowAsRead, keyed);
            break;
        }
    }
    hasLast_ = true;
}

// Whether every field set holds the very value it would be bound to: then
// the edit leaves the row as it is and no statement runs. A wide row is
// rebuilt whole by any UPDATE, a rewrite of its own values included; the
// row's watches and the cursors' caches have nothing to learn from it. Not
// with a trigger on the table: the statement would fire it. A field not
// read yet is read for this row alone, and only when the others are all
// unchanged.
bool TableRecordset::editKeepsRow() {
    if (triggersEpoch_ != conn_->epoch()) {
        triggers_ = conn_->hasTriggers(t_->name);
        triggersEpoch_ = conn_->epoch();
    }
    if (triggers_) return false;
    const int n = writer_.setCount();
    bool unread = false;
    for (int k = 0; k < n; ++k) {
        const int f = writer_.writtenField(k);
        const Cell& now = cells_[static_cast<std::size_t>(f)];
        if (now.gen != gen_ && !takeCell(f)) {
            unread = true;
        } else if (!sameValue(now, writer_.cell(f))) {
            return false;
        }
    }
    for (int k = 0; unread && k < n; ++k) {
        const int f = writer_.writtenField(k);
        if (cells_[static_cast<std::size_t>(f)].gen == gen_) continue;
        if (!fetchColumn(f) || !sameValue(cells_[static_cast<std::size_t>(f)], writer_.cell(f))) return false;
    }
    return true;
}

TableRecordset::KeyedRow* TableRecordset::keyEntryOfRow() {
    if (!keyIdx_ || keyBuf_.empty()) return nullptr;
    KeyedRow* entry = keyCache_.find(keyBuf_);
    if (!entry || !entry->found || entry->rowid != rowid_ || !keyEntryHolds(*entry, stampNow_.now())) return nullptr;
    return entry;
}

void TableRecordset::mendCachedRow(CachedRow& row, bool synced) {
    row.stamp = stamp_;
    if (synced && row.cells.size() == proj_.size()) {
        for (int k = 0; k < writer_.writtenCount(); ++k) {
            const int f = writer_.writtenField(k);
            const int j = projAt_[static_cast<std::size_t>(f)];
            CORVANE_ASSERT(j < static_cast<int>(row.cells.size()), "written field " + std::to_string(f) + " beyond the row");
            if (j >= 0) row.cells[static_cast<std::size_t>(j)].copyValue(cells_[static_cast<std::size_t>(f)], row);
        }
        return;
    }
    holdCurrentCells(row, proj_.size());
}

void TableRecordset::holdCurrentCells(CachedRow& row, std::size_t count) {
    CORVANE_ASSERT(count <= proj_.size(), std::to_string(count) + " of " + std::to_string(proj_.size()) + " columns kept");
    takeAllCells();
    row.cells.resize(count);
    for (std::size_t j = 0; j < count; ++j) row.cells[j].copyValue(cells_[static_cast<std::size_t>(proj_[j])], row);
}

void TableRecordset::keepWrittenRow(bool rowAsRead, KeyedRow* keyed) {
    const int n = writer_.writtenCount();
    if (!rowAsRead || n == 0) return;
    for (int k = 0; k < n; ++k) {
        const ColumnInfo& c = col(writer_.writtenField(k));
        if (c.rowidAlias || !storedAsBound(writer_.cell(writer_.writtenField(k)), c.affinity)) return;
    }
    // The update changed only the columns it wrote; the other cells of the
    // projection stand.
    for (int k = 0; k < n; ++k) {
        const int f = writer_.writtenField(k);
        Cell& cell = cells_[static_cast<std::size_t>(f)];
        if (cell.gen == gen_ || takeCell(f)) cell.copyValue(writer_.cell(f));
    }
    stamp_ = stampNow_.now();
    if (CachedRow* cached = rowidOrder_ ? rowCache_.find(rowid_) : nullptr) {
        mendCachedRow(*cached, rowSyncedGen_ == gen_);
        rowSyncedGen_ = gen_;
    }
    // The key's entry no longer holds the cells unless mended here.
    const bool keySynced = keySyncedGen_ == gen_;
    keySyncedGen_ = 0;
    // The entry of the key that found the row, while the key columns are
    // not among those written.
    if (!keyed) return;
    CORVANE_ASSERT(keyIdx_ != nullptr, "a key's entry without its index");
    for (int k = 0; k < n; ++k)
        if (std::find(keyIdx_->cols.begin(), keyIdx_->cols.end(), writer_.writtenField(k)) != keyIdx_->cols.end()) return;
    mendCachedRow(keyed->row, keySynced);
    keySyncedGen_ = gen_;
}

void TableRecordset::Delete() {
    checkOpen();
    checkWritable();
    conn_->requireWriter();
    writer_.cancel();
    if (cur_ != Cur::Row) raiseNoCurrent();
    if (!delete_) delete_ = conn_->prepare("DELETE FROM " + quoteIdent(t_->name) + " WHERE rowid = ?1");
    sqlite3_stmt* st = delete_.get();
    sqlite3_bind_int64(st, 1, rowid_);
    if (sqlite3_step(st) != SQLITE_DONE) raiseStep(st);
    sqlite3_reset(st);
    cur_ = Cur::Gone;
}

void TableRecordset::setBookmark(Bookmark b) {
    checkOpen();
    writer_.cancel();
    sqlite3_stmt* st = statement(kByRowid);
    sqlite3_bind_int64(st, 1, b);
    if (!fetch(st)) raise(errnum::kInvalidBookmark, "Not a valid bookmark.");
}

}  // namespace

RecordsetPtr openTableRecordset(std::shared_ptr<Conn> c, std::shared_ptr<const TableInfo> t, bool readOnly) {
    if (t->withoutRowid) raise(errnum::kInvalidOperation, "Invalid operation: '" + t->name + "' has no row ids.");
    return std::make_shared<TableRecordset>(std::move(c), std::move(t), readOnly);
}

}  // namespace dao::detail
