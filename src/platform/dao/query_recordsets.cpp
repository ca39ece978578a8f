// Recordsets over the rows of a query: dynasets (a key set of one table's
// rows, read fresh and written back by rowid), snapshots (a copy) and
// forward-only cursors (the statement itself).
#include <algorithm>

#include "platform/dao/internal.h"

namespace dao::detail {

// Registers the recordset with the connection, which can then reach it through connectionClosed.
// The matching detach comes from Close or from the destructor.
RecordsetImpl::RecordsetImpl(std::shared_ptr<Conn> c, int type) : conn_(std::move(c)), type_(type) {
    conn_->attach(this);
}

// A recordset that Close or connectionClosed has shut is not detached a second time.
// releaseStatements is not called here: in a base destructor a virtual call no longer reaches the
// derived class, so a derived class that must hand a statement back does it in its own destructor.
RecordsetImpl::~RecordsetImpl() {
    if (open_) conn_->detach(this);
}

// A second Close does nothing. The statements go back first, while the recordset is still attached
// to its connection.
void RecordsetImpl::Close() {
    if (!open_) return;
    releaseStatements();
    open_ = false;
    conn_->detach(this);
}

// Called from the connection's side, so unlike Close it does not detach. Clearing open_ also keeps
// the destructor from detaching later.
void RecordsetImpl::connectionClosed() {
    releaseStatements();
    open_ = false;
}

void RecordsetImpl::closedError() { raise(errnum::kNoDatabase, "Object invalid or no longer set."); }

// The open check comes first, so a closed recordset reports that it is closed rather than that the
// operation is unsupported.
void RecordsetImpl::notSupported(const char* what) const {
    checkOpen();
    raise(errnum::kNotSupported, std::string("Operation is not supported for this type of object: ") + what + ".");
}

// Names and kinds of a statement's visible columns, as SQLite names and
// declares them.
struct ResultColumns {
    std::vector<std::string> names;
    // Kept as text only so that sameAs can tell whether a changed schema has altered the declared
    // types.
    std::vector<std::string> decls;  // "" for none
    std::vector<Kind> kinds;
    // When two columns share a name, the first one added keeps it; the other can be reached by
    // ordinal only.
    NameIndex byName;

    int count() const { return static_cast<int>(names.size()); }
    int ordinal(std::string_view n) const { return byName.find(n); }
    // Hands the ordinal back so that a call can stand directly inside an index expression.
    int check(int ordinal) const {
        if (ordinal < 0 || ordinal >= count()) raise(errnum::kObjectNotFound, "Item not found in this collection.");
        return ordinal;
    }
    // The statement names and declares its columns as these were read.
    bool sameAs(sqlite3_stmt* st, int visible) const {
        // Columns past the visible ones, such as an added rowid, are not compared.
        if (count() != visible) return false;
        for (int i = 0; i < visible; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const char* n = sqlite3_column_name(st, i);
            const char* d = sqlite3_column_decltype(st, i);
            // A null from SQLite counts as an empty string, just as resultColumns stores it;
            // otherwise an expression column, which has no declared type, would compare as changed
            // on every lookup.
            if (names[k] != (n ? n : "") || decls[k] != (d ? d : "")) return false;
        }
        return true;
    }
};

namespace {

// The columns of a lease's statement: those its text's recordsets read
// last while SQLite still reports them alike (a schema change may alter
// them), else read anew.
std::shared_ptr<const ResultColumns> resultColumns(const Lease& lease, int visible) {
    sqlite3_stmt* st = lease.get();
    CachedStatement* entry = lease.entry();
    // Recordsets share one description through the shared_ptr. When the entry gets a new one after
    // a schema change, those still open keep the one they were opened with.
    if (entry && entry->columns && entry->columns->sameAs(st, visible)) return entry->columns;
    auto cols = std::make_shared<ResultColumns>();
    for (int i = 0; i < visible; ++i) {
        const char* n = sqlite3_column_name(st, i);
        const char* d = sqlite3_column_decltype(st, i);
        cols->names.emplace_back(n ? n : "");
        cols->decls.emplace_back(d ? d : "");
        cols->kinds.push_back(kindOfDecl(d));
        cols->byName.add(cols->names.back(), i);
    }
    if (entry) entry->columns = cols;
    return cols;
}

[[noreturn]] void readOnlyError() { raise(errnum::kNotUpdatable, "Cannot update. Database or object is read-only."); }

// The fields of a query's rows; no index to seek on.
class QueryRecordset : public RecordsetImpl {
public:
    using RecordsetImpl::RecordsetImpl;
    void setIndex(std::string_view) override { notSupported("Index"); }
    std::string index() const override { return {}; }
    void Seek(std::string_view, const std::vector<Variant>&) override { notSupported("Seek"); }
    int fieldCount() const override { return cols().count(); }
    const std::string& fieldName(int ordinal) const override { return cols().names[static_cast<std::size_t>(cols().check(ordinal))]; }
    int fieldOrdinal(std::string_view name) const override { return cols().ordinal(name); }

protected:
    const ResultColumns& cols() const { return *cols_; }
    // Null until the derived constructor sets it; cols() dereferences it without a check, so it
    // must be set before the first use of cols().
    std::shared_ptr<const ResultColumns> cols_;
};

// What every read-only kind of query recordset refuses.
class ReadOnlyRecordset : public QueryRecordset {
public:
    using QueryRecordset::QueryRecordset;
    void setValue(int, const Variant&) override { writeRefused(); }
    void AddNew() override { writeRefused(); }
    void Edit() override { writeRefused(); }
    void Update() override { writeRefused(); }
    void CancelUpdate() override { writeRefused(); }
    void Delete() override { writeRefused(); }
    // Nothing can be written through these recordsets, so there is no last modified row to name.
    Bookmark LastModified() const override {
        checkOpen();
        raiseNoCurrent();
    }

protected:
    void writeRefused() const {
        checkOpen();
        readOnlyError();
    }
};

// ---- forward-only ---------------------------------------------------------------

class ForwardOnlyRecordset final : public ReadOnlyRecordset {
public:
    // The statement itself is the cursor: its current row is the recordset's current row, and no
    // values are copied ahead. It is run up to the first row here, so an open recordset either
    // stands on a row or is at its end.
    ForwardOnlyRecordset(std::shared_ptr<Conn> c, Prepared&& p, const Args& args)
        : ReadOnlyRecordset(c, dbOpenForwardOnly), lease_(*c, std::move(p)) {
        cols_ = resultColumns(lease_, lease_.shape().visible);
        // Stepped row by row long after the caller's values may be gone.
        bindParams(lease_.get(), lease_.shape(), args, true);
        if (lease_.shape().sql.hasTop) top_ = TopLimit(lease_.shape(), topRows(*c, lease_.shape(), args));
        step();
    }
    bool IsEOF() const override {
        checkOpen();
        return eof_;
    }
    // The first row is fetched on opening, so there is no position before it; this holds only for
    // an empty result.
    bool IsBOF() const override {
        checkOpen();
        return eof_ && rows_ == 0;
    }
    bool NoMatch() const override { return false; }
    // Counts the rows reached so far, not the size of the result: 1 after opening a query of five
    // rows, 3 after two calls of MoveNext.
    std::int64_t RecordCount() override {
        checkOpen();
        return rows_;
    }
    // The statement cannot go back. The call is therefore accepted only where it changes nothing:
    // on the first row, or on an empty result. With one row read and passed, eof_ is set and rows_
    // is 1, so it is refused.
    void MoveFirst() override {
        checkOpen();
        if (rows_ > 1 || (eof_ && rows_ > 0)) notSupported("MoveFirst after moving");
    }
    void MoveLast() override { notSupported("MoveLast"); }
    void MoveNext() override {
        checkOpen();
        if (eof_) raiseNoCurrent();
        step();
    }
    void MovePrevious() override { notSupported("MovePrevious"); }
    Variant getValue(int ordinal) const override {
        checkOpen();
        cols().check(ordinal);
        // At the end the statement has already been given back, so this test must come before the
        // lease is read.
        if (eof_) raiseNoCurrent();
        return columnVariant(lease_.get(), ordinal, cols().kinds[static_cast<std::size_t>(ordinal)]);
    }
    void getValues(int first, int count, Variant* out) const override {
        checkOpen();
        // An empty range returns before the ordinals are checked: first + count - 1 would
        // otherwise name a column before the range.
        if (count <= 0) return;
        cols().check(first);
        // The range has no gaps, so checking both ends covers it: first 2 and count 3 check
        // ordinals 2 and 4.
        cols().check(first + count - 1);
        if (eof_) raiseNoCurrent();
        sqlite3_stmt* st = lease_.get();
        for (int k = 0; k < count; ++k) {
            // One Cell serves for every column and row; its value is turned into a Variant before
            // the next load overwrites it.
            cell_.load(st, first + k);
            out[k] = cellVariant(cell_, cols().kinds[static_cast<std::size_t>(first + k)]);
        }
    }
    Bookmark bookmark() const override { notSupported("Bookmark"); }
    void setBookmark(Bookmark) override { notSupported("Bookmark"); }

private:
    void releaseStatements() override {
        // Set along with giving the statement back, so that getValue and getValues raise instead
        // of reading a statement this recordset no longer holds.
        eof_ = true;
        lease_.giveBack();
    }
    void step() {
        sqlite3_stmt* st = lease_.get();
        int rc = sqlite3_step(st);
        // The TOP limit is asked only about a real row. A row it turns down ends the recordset
        // just as the end of the data does.
        if (rc == SQLITE_ROW && top_.accept(st)) {
            ++rows_;
            return;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // The error is built before the release, because it is read from the statement that
            // the release hands back.
            Error e = stepError(st);
            releaseStatements();
            throw e;
        }
        // The statement goes back as soon as the rows run out, not only when the recordset is
        // closed.
        releaseStatements();
    }

    Lease lease_;
    TopLimit top_;
    bool eof_ = false;
    std::int64_t rows_ = 0;
    mutable Cell cell_;
};

// ---- snapshot ---------------------------------------------------------------------

class SnapshotRecordset final : public ReadOnlyRecordset {
public:
    // Copies the whole result on opening. The lease is local, so the statement is free again when
    // the constructor ends and later changes to the tables do not show. The type is a parameter
    // because a dynaset whose rows cannot be keyed is served by this class too and still reports
    // itself as a dynaset.
    SnapshotRecordset(std::shared_ptr<Conn> c, Prepared&& p, const Args& args, int type)
        : ReadOnlyRecordset(c, type) {
        Lease lease(*c, std::move(p));
        sqlite3_stmt* st = lease.get();
        const QueryShape& shape = lease.shape();
        cols_ = resultColumns(lease, shape.visible);
        bindParams(st, shape, args);
        TopLimit top;
        if (shape.sql.hasTop) top = TopLimit(shape, topRows(*c, shape, args));
        const int n = cols().count();
        int rc;
        // Values are stored row after row with no row headers; getValue finds them by arithmetic
        // alone, so each row must add exactly n entries.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW && top.accept(st)) {
            for (int i = 0; i < n; ++i) cells_.push_back(store(st, i));
            ++rows_;
        }
        // SQLITE_ROW here means that the TOP limit stopped the loop with a row still pending,
        // which is a normal end.
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) raiseStep(st);
        CORVANE_ASSERT(cells_.size() == static_cast<std::size_t>(rows_) * static_cast<std::size_t>(n),
                       std::to_string(cells_.size()) + " values copied of " + std::to_string(rows_) + " rows of " +
                           std::to_string(n));
        pos_ = 0;
        // The first row counts as visited on opening, as the recordset already stands on it.
        visited_ = rows_ > 0 ? 1 : 0;
    }
    bool IsEOF() const override {
        checkOpen();
        return rows_ == 0 || pos_ >= rows_;
    }
    bool IsBOF() const override {
        checkOpen();
        // The row count is tested as well, because an empty copy opens with pos_ at 0, which alone
        // would not read as BOF.
        return rows_ == 0 || pos_ < 0;
    }
    bool NoMatch() const override { return false; }
    // The highest row visited so far, counted from 1. With ten rows it is 1 after opening, 10
    // after MoveLast, and still 10 after going back with MoveFirst.
    std::int64_t RecordCount() override {
        checkOpen();
        return visited_;
    }
    void MoveFirst() override { moveTo(0); }
    // On an empty copy this gives -1, which moveTo accepts; IsBOF and IsEOF both stay true.
    void MoveLast() override { moveTo(rows_ - 1); }
    void MoveNext() override {
        checkOpen();
        // One step past the last row is allowed and leads to EOF; a further one raises.
        // MovePrevious mirrors this at -1.
        if (pos_ >= rows_) raiseNoCurrent();
        moveTo(pos_ + 1);
    }
    void MovePrevious() override {
        checkOpen();
        if (pos_ < 0) raiseNoCurrent();
        moveTo(pos_ - 1);
    }
    Variant getValue(int ordinal) const override {
        checkOpen();
        cols().check(ordinal);
        if (pos_ < 0 || pos_ >= rows_) raiseNoCurrent();
        // With three columns, ordinal 1 of row 2 is entry 2 * 3 + 1 = 7.
        const Stored& s = cells_[static_cast<std::size_t>(pos_ * cols().count() + ordinal)];
        Cell c;
        // For a null only the type is set; no member of the union is read.
        c.type = s.type;
        if (s.type == SQLITE_INTEGER) c.i = s.i;
        if (s.type == SQLITE_FLOAT) c.d = s.d;
        if (s.type == SQLITE_TEXT || s.type == SQLITE_BLOB) {
            CORVANE_ASSERT(s.off + s.len <= arena_.size(), "a copied text beyond the copy's bytes");
            c.s.assign(arena_, s.off, s.len);
        }
        return cellVariant(c, cols().kinds[static_cast<std::size_t>(ordinal)]);
    }
    Bookmark bookmark() const override {
        checkOpen();
        if (pos_ < 0 || pos_ >= rows_) raiseNoCurrent();
        // A bookmark is the row's index in the copy, so it means nothing to another recordset.
        return pos_;
    }
    void setBookmark(Bookmark b) override {
        checkOpen();
        // Checked before moving, since moveTo would silently clamp a bad value to one of the ends.
        if (b < 0 || b >= rows_) raise(errnum::kInvalidBookmark, "Not a valid bookmark.");
        moveTo(b);
    }

private:
    // One value of the copy; the storage class tells which member holds it.
    // Small, as a snapshot of a wide or long result holds one per value.
    struct Stored {
        int type;
        std::uint32_t len;  // of a text or blob (SQLite's bound is below 2^31)
        union {
            std::int64_t i;
            double d;
            std::size_t off;  // into the arena
        };
    };
    static_assert(sizeof(Stored) == 16);
    Stored store(sqlite3_stmt* st, int col) {
        // Clears the union through its first member, so a null is stored as zero with no length.
        Stored s{sqlite3_column_type(st, col), 0, {0}};
        if (s.type == SQLITE_INTEGER) s.i = sqlite3_column_int64(st, col);
        if (s.type == SQLITE_FLOAT) s.d = sqlite3_column_double(st, col);
        if (s.type == SQLITE_TEXT || s.type == SQLITE_BLOB) {
            // The value is fetched before its length: for text, sqlite3_column_text may convert
            // the value, and the byte count must be that of the converted form.
            const void* p = s.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(st, col))
                                                  : sqlite3_column_blob(st, col);
            s.len = static_cast<std::uint32_t>(sqlite3_column_bytes(st, col));
            // An offset rather than a pointer, because the arena moves when it grows. Storing
            // "abc" and then "de" gives offsets 0 and 3 in "abcde".
            s.off = arena_.size();
            // SQLite returns a null pointer for an empty blob. It keeps its type with length 0 and
            // so stays distinct from a null.
            if (p) arena_.append(static_cast<const char*>(p), s.len);
        }
        return s;
    }
    void moveTo(std::int64_t k) {
        checkOpen();
        // The position runs from -1, before the first row, to rows_, after the last.
        pos_ = std::clamp<std::int64_t>(k, -1, rows_);
        if (pos_ >= 0 && pos_ < rows_) visited_ = std::max(visited_, pos_ + 1);
    }
    // The constructor's lease has already returned the statement, so closing has nothing to
    // release.
    void releaseStatements() override {}

    std::vector<Stored> cells_;
    std::string arena_;
    std::int64_t rows_ = 0;
    std::int64_t pos_ = 0;
    std::int64_t visited_ = 0;
};

// ---- dynaset over one table -----------------------------------------------------

class KeysetRecordset final : public QueryRecordset {
public:
    // Only the rowids are collected here; a row's values are read when it is visited. Which rows
    // belong is therefore fixed on opening, apart from those added through this recordset, while
    // their values stay current. The shape is taken from p before the lease empties it, and t_
    // must be declared ahead of stampNow_ and writer_, which are initialised from it.
    KeysetRecordset(std::shared_ptr<Conn> c, Prepared&& p, const Args& args, bool readOnly)
        : QueryRecordset(c, dbOpenDynaset),
          shape_(p.shape),
          t_(c->requireTable(p.shape->sql.table)),
          stampNow_(*c, t_->name),
          writer_(t_, {}),
          readOnly_(readOnly) {
        Lease lease(*c, std::move(p));
        sqlite3_stmt* st = lease.get();
        // The key set is read from the hidden rowid column the layer added.
        CORVANE_ASSERT(shape_->rowidColumn >= shape_->visible && shape_->rowidColumn < sqlite3_column_count(st),
                       "a dynaset's rowid at column " + std::to_string(shape_->rowidColumn) + " of " +
                           std::to_string(sqlite3_column_count(st)));
        cols_ = resultColumns(lease, shape_->visible);
        std::vector<int> target;
        for (int i = 0; i < cols().count(); ++i) {
            const char* table = sqlite3_column_table_name(st, i);
            const char* origin = sqlite3_column_origin_name(st, i);
            // Maps a result column to the table column it comes from, so "SELECT a AS b" writes to
            // a. An expression has no origin and gets -1.
            target.push_back(table && origin && equalsNoCase(table, t_->name) ? t_->ordinal(origin) : -1);
        }
        // Replaces the writer made without columns in the initialiser list; the mapping could not
        // be known before the statement was at hand.
        writer_ = RowWriter(t_, target);
        cells_.resize(static_cast<std::size_t>(cols().count()));
        bindParams(st, *shape_, args);
        // A row is read again with the same select list, and so with the
        // values of the parameters in it: kept for as long as the rows.
        const int count = sqlite3_bind_parameter_count(st);
        for (int k = 1; k <= count; ++k) {
            const Variant* v = paramValue(*shape_, args, k);
            // Parameter k is kept at params_[k - 1]; one without a value is kept as Null so that
            // the numbering has no gaps.
            params_.push_back(v ? *v : Variant(corvane::Null));
        }
        TopLimit top;
        if (shape_->sql.hasTop) top = TopLimit(*shape_, topRows(*c, *shape_, args));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW && top.accept(st))
            keys_.push_back(sqlite3_column_int64(st, shape_->rowidColumn));
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) raiseStep(st);
        lease.giveBack();
        pos_ = 0;
        // The first row counts as visited although it has not been read: loaded_ is still false,
        // so the first read of a value fetches it.
        visited_ = keys_.empty() ? 0 : 1;
    }
    ~KeysetRecordset() override {
        // The base destructor cannot reach releaseStatements of this class, so the pooled
        // statement is returned here. Once closed, it has already gone back.
        if (open_) conn_->giveBack(std::move(refetchSql_), std::move(refetch_));
    }

    bool IsEOF() const override {
        checkOpen();
        return keys_.empty() || pos_ >= size();
    }
    bool IsBOF() const override {
        checkOpen();
        return keys_.empty() || pos_ < 0;
    }
    bool NoMatch() const override { return false; }
    std::int64_t RecordCount() override {
        checkOpen();
        return visited_;
    }
    // The direction tells moveTo where to look on when the wanted row has been deleted: forward
    // from the first row, backward from the last.
    void MoveFirst() override { moveTo(0, 1); }
    void MoveLast() override { moveTo(size() - 1, -1); }
    void MoveNext() override {
        checkOpen();
        if (pos_ >= size()) raiseNoCurrent();
        moveTo(pos_ + 1, 1);
    }
    void MovePrevious() override {
        checkOpen();
        if (pos_ < 0) raiseNoCurrent();
        moveTo(pos_ - 1, -1);
    }
    // Reading a value may have to fetch the row, which changes the cells and the stamp; hence the
    // cast.
    Variant getValue(int ordinal) const override { return const_cast<KeysetRecordset*>(this)->valueAt(ordinal); }
    void setValue(int ordinal, const Variant& v) override {
        checkOpen();
        checkWritable();
        writer_.set(cols().check(ordinal), v);
    }
    void AddNew() override {
        checkOpen();
        checkWritable();
        // The position does not move, so after Update or CancelUpdate the row that was current
        // before is current again.
        writer_.start(RowWriter::Mode::Add);
    }
    void Edit() override {
        checkOpen();
        checkWritable();
        conn_->seeOtherWriters();  // the edit starts from the row as it is
        // Raises when there is no row to edit, before the writer is started. It must follow the
        // look for other writers, as it reads the row again only when the table's stamp has
        // changed.
        current();
        writer_.start(RowWriter::Mode::Edit);
    }
    void Update() override {
        checkOpen();
        switch (writer_.mode()) {
            case RowWriter::Mode::None:
                raise(errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
            case RowWriter::Mode::Add:
                lastModified_ = writer_.insert(*conn_);
                // The new row goes to the end of the key set without becoming current. It can be
                // reached by moving there or by using LastModified as a bookmark, and RecordCount
                // grows only once it is visited.
                keys_.push_back(lastModified_);
                break;
            case RowWriter::Mode::Edit:
                // Edit began on the current row; a move since cancelled it.
                CORVANE_ASSERT(pos_ >= 0 && pos_ < size(), "an edit of row " + std::to_string(pos_) + " of " +
                                                              std::to_string(size()));
                lastModified_ = keys_[static_cast<std::size_t>(pos_)];
                writer_.update(*conn_, lastModified_);
                break;
        }
        // Reached only when the write has not raised.
        hasLast_ = true;
    }
    void CancelUpdate() override {
        checkOpen();
        if (writer_.mode() == RowWriter::Mode::None)
            raise(errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
        writer_.cancel();
    }
    void Delete() override {
        checkOpen();
        checkWritable();
        writer_.cancel();
        // Also makes sure the row still exists, so that deleting a row someone else has removed
        // raises instead of passing unnoticed.
        current();
        // Prepared at the first Delete and kept for later ones; only the rowid is bound anew.
        if (!delete_) delete_ = conn_->prepare("DELETE FROM " + quoteIdent(t_->name) + " WHERE rowid = ?1");
        sqlite3_bind_int64(delete_.get(), 1, keys_[static_cast<std::size_t>(pos_)]);
        if (sqlite3_step(delete_.get()) != SQLITE_DONE) raiseStep(delete_.get());
        sqlite3_reset(delete_.get());
        // The key stays in keys_ and the position stays put, so a following MoveNext reaches the
        // next row. Until a move, reads raise; later moves pass the key over because its row is no
        // longer found.
        gone_ = true;
    }
    Bookmark bookmark() const override {
        checkOpen();
        if (pos_ < 0 || pos_ >= size() || gone_) raiseNoCurrent();
        // The bookmark is the rowid, not the position as in a snapshot, so it stays right when
        // keys are appended.
        return keys_[static_cast<std::size_t>(pos_)];
    }
    void setBookmark(Bookmark b) override {
        checkOpen();
        writer_.cancel();
        auto it = std::find(keys_.begin(), keys_.end(), b);
        if (it == keys_.end()) raise(errnum::kInvalidBookmark, "Not a valid bookmark.");
        std::int64_t k = it - keys_.begin();
        // The position changes only after the row has been found. If it is missing, pos_ is as
        // before and loaded_ is false, so the next read fetches the old row again.
        if (!fetchRow(*it)) raise(errnum::kRecordDeleted, "Record is deleted.");
        pos_ = k;
        gone_ = false;
        visited_ = std::max(visited_, k + 1);
    }
    Bookmark LastModified() const override {
        checkOpen();
        if (!hasLast_) raiseNoCurrent();
        return lastModified_;
    }

private:
    std::int64_t size() const { return static_cast<std::int64_t>(keys_.size()); }
    void checkWritable() const {
        if (readOnly_) readOnlyError();
    }
    void releaseStatements() override {
        // The statement goes back together with its text, under which fetchRow asks for it.
        conn_->giveBack(std::move(refetchSql_), std::move(refetch_));
        delete_.reset();
        writer_.releaseStatements();
    }
    // Reads one row by its rowid into cells_ and returns false when the row no longer exists. It
    // leaves pos_ alone; moving is up to the caller.
    bool fetchRow(std::int64_t rowid) {
        if (!refetch_) {
            const auto& s = shape_->sql;
            std::string list = s.text.substr(s.selectListBegin, s.selectListEnd - s.selectListBegin);
            // The list comes first in both texts: its parameters keep their
            // numbers, and the rowid follows all of them.
            refetchSql_ = "SELECT " + list + " FROM " + s.fromSpan + " WHERE rowid = ?" +
                          std::to_string(params_.size() + 1);
            refetch_ = conn_->preparePooled(refetchSql_);
            // Bound once: sqlite3_reset keeps bindings, so later fetches change only the rowid.
            for (std::size_t k = 0; k < params_.size(); ++k)
                bindValue(refetch_.get(), static_cast<int>(k) + 1, params_[k]);
        }
        sqlite3_stmt* st = refetch_.get();
        // With two parameters in params_, numbered 1 and 2, the rowid is parameter 3.
        sqlite3_bind_int64(st, static_cast<int>(params_.size()) + 1, rowid);
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            CORVANE_ASSERT(cells_.size() == static_cast<std::size_t>(cols().count()) &&
                               sqlite3_column_count(st) >= cols().count(),
                           "a row read again with " + std::to_string(sqlite3_column_count(st)) + " columns");
            for (int i = 0; i < cols().count(); ++i) cells_[static_cast<std::size_t>(i)].load(st, i);
            // Only after the cells are loaded, as the reset makes the statement's column values
            // invalid.
            sqlite3_reset(st);
            loaded_ = true;
            // Remembers the state of the table that these cells belong to; current() trusts them
            // for as long as the stamp is equal.
            stamp_ = stampNow_.now();
            return true;
        }
        if (rc != SQLITE_DONE) raiseStep(st);
        sqlite3_reset(st);
        loaded_ = false;
        return false;
    }
    // Rows deleted meanwhile are passed over.
    void moveTo(std::int64_t k, int dir) {
        checkOpen();
        writer_.cancel();
        gone_ = false;
        // With keys 10, 11 and 12, where 11 has been deleted, MoveNext from index 0 finds nothing
        // at index 1 and stops at index 2.
        for (; k >= 0 && k < size(); k += dir) {
            if (fetchRow(keys_[static_cast<std::size_t>(k)])) {
                pos_ = k;
                visited_ = std::max(visited_, k + 1);
                return;
            }
        }
        // Ran off one end without finding a row: the recordset is then at BOF or EOF, depending on
        // the direction.
        pos_ = k < 0 ? -1 : size();
        loaded_ = false;
    }
    void current() {
        if (pos_ < 0 || pos_ >= size() || gone_) raiseNoCurrent();
        // Fetches only when nothing is loaded or the table has changed since, so reading several
        // columns of an unchanged row costs one fetch.
        if ((!loaded_ || stamp_ != stampNow_.now()) && !fetchRow(keys_[static_cast<std::size_t>(pos_)]))
            raise(errnum::kRecordDeleted, "Record is deleted.");
    }
    Variant valueAt(int ordinal) {
        checkOpen();
        cols().check(ordinal);
        if (writer_.mode() != RowWriter::Mode::None) {
            // A pending value hides the stored one. During AddNew an untouched column shows its
            // default and no current row is needed; during Edit it falls through to the row
            // itself.
            if (writer_.isDirty(ordinal)) return writer_.value(ordinal);
            if (writer_.mode() == RowWriter::Mode::Add) return writer_.defaultValue(ordinal);
        }
        current();
        return cellVariant(cells_[static_cast<std::size_t>(ordinal)], cols().kinds[static_cast<std::size_t>(ordinal)]);
    }

    std::shared_ptr<const QueryShape> shape_;
    std::shared_ptr<const TableInfo> t_;
    TableStamp stampNow_;
    RowWriter writer_;
    std::vector<Variant> params_;  // by number, bound to the refetch as long as it lives
    bool readOnly_;
    std::vector<std::int64_t> keys_;
    std::int64_t pos_ = 0;
    std::int64_t visited_ = 0;
    std::vector<Cell> cells_;
    bool loaded_ = false;
    // Set by this recordset's own Delete. A row deleted elsewhere is noticed only when it is
    // fetched.
    bool gone_ = false;
    std::uint64_t stamp_ = 0;
    std::string refetchSql_;
    Stmt refetch_, delete_;
    std::int64_t lastModified_ = 0;
    // A separate flag, since 0 is a possible rowid and cannot stand for "none".
    bool hasLast_ = false;
};

}  // namespace

RecordsetPtr openQueryRecordset(std::shared_ptr<Conn> c, std::string_view sql, int type, bool readOnly,
                                const Args& args) {
    const auto names = args.names();
    Prepared p = c->acquire(sql, type == dbOpenDynaset ? Purpose::Keyset : Purpose::Rows,
                            args.named ? &names : nullptr);
    // Both tests are needed: INSERT with RETURNING has columns but writes, while BEGIN counts as
    // read-only but has no columns.
    if (!sqlite3_stmt_readonly(p.stmt.get()) || sqlite3_column_count(p.stmt.get()) == 0) {
        // No lease owns the statement yet, so it has to be handed back before the error leaves the
        // function.
        c->release(std::move(p));
        raise(errnum::kInvalidOperation, "Invalid operation: not a query (in: " + std::string(sql) + ")");
    }
    switch (type) {
        case dbOpenForwardOnly: return std::make_shared<ForwardOnlyRecordset>(c, std::move(p), args);
        case dbOpenSnapshot: return std::make_shared<SnapshotRecordset>(c, std::move(p), args, dbOpenSnapshot);
        case dbOpenDynaset:
            // Without a rowid column or a known table there is nothing to key the rows by. Such a
            // dynaset becomes a copy that refuses writes, whatever readOnly says.
            if (p.shape->rowidColumn >= 0 && c->table(p.shape->sql.table))
                return std::make_shared<KeysetRecordset>(c, std::move(p), args, readOnly);
            return std::make_shared<SnapshotRecordset>(c, std::move(p), args, dbOpenDynaset);
        default:
            c->release(std::move(p));
            raise(errnum::kInvalidArgument, "Invalid argument: recordset type " + std::to_string(type) + ".");
    }
}

}  // namespace dao::detail
