// A game's edits of one club's Player rows, written once per row: the
// pitching lines, the hitting lines and the condition each edit a player's
// row in turn, and the row is written when the last of them is done
// instead of after each (one UPDATE of a wide row instead of up to three,
// and no re-read in between).
//
// While an edit is open the real cursor holds it, so the edit reads back
// its own values as the cursor gives them. A value of an earlier edit that
// is not written yet is never read from memory: the row is written first
// and read again, as if each edit had been written when it ended. Code
// that reads Player rows by other means (queries, other cursors) must
// come after write().
//
// A row that holds two lines' edits (a pitcher who batted) combines two
// varying column sets, and each combination is a statement to prepare and
// keep; such a row is written with every column the edits have set so far,
// those it did not change as stored, so that a few statements serve all.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "platform/dao/dao.h"

namespace corvane::sim {

class PlayerRowEdits : public dao::Recordset {
public:
    // base: a table cursor on Player, indexed by PrimaryKey, used by no one
    // else while the edits are open.
    explicit PlayerRowEdits(std::shared_ptr<dao::Recordset> base);

    // Writes every row with edits not written yet.
    void write();
    // Writes them only when the row's edits hold one of the columns (by
    // ordinal) that another reader is about to read of it: the others read
    // as stored as they would once written.
    void writeBeforeReading(std::int64_t id, std::initializer_list<int> ordinals);
    // The current row, when held, is written as a row of two lines: a rare
    // edit added to a line would make a column set of its own.
    void writeCurrentAsCombined();
    // Forgets what is not written (after an error the transaction is rolled
    // back anyway).
    void discard();
    // The base cursor, for a reader once the edits are written: where it is
    // afterwards is not known, and nothing is held.
    dao::Recordset& lendBase() {
        discard();
        return *base_;
    }

    int type() const override { return base_->type(); }
    bool isOpen() const override { return base_->isOpen(); }
    void Close() override { discard(); }
    bool IsEOF() const override { return current_ == 0; }
    bool IsBOF() const override { return current_ == 0; }
    bool NoMatch() const override { return noMatch_; }
    std::int64_t RecordCount() override { return base_->RecordCount(); }
    void MoveFirst() override { unsupported(); }
    void MoveLast() override { unsupported(); }
    void MoveNext() override { unsupported(); }
    void MovePrevious() override { unsupported(); }
    void setIndex(std::string_view name) override;
    std::string index() const override { return base_->index(); }
    using dao::Recordset::Seek;
    void Seek(std::string_view comparison, const std::vector<corvane::Variant>& keys) override {
        SeekKeys(comparison, keys.data(), keys.size());
    }
    void SeekKeys(std::string_view comparison, const corvane::Variant* keys, std::size_t count) override;
    int fieldCount() const override { return base_->fieldCount(); }
    const std::string& fieldName(int ordinal) const override { return base_->fieldName(ordinal); }
    int fieldOrdinal(std::string_view name) const override { return base_->fieldOrdinal(name); }
    corvane::Variant getValue(int ordinal) const override;
    std::int32_t getLongOrZero(int ordinal) const override;
    void setValue(int ordinal, const corvane::Variant& v) override;
    void AddNew() override { unsupported(); }
    void Edit() override;
    void Update() override;
    void CancelUpdate() override;
    void Delete() override { unsupported(); }
    dao::Bookmark bookmark() const override;
    void setBookmark(dao::Bookmark) override { unsupported(); }
    dao::Bookmark LastModified() const override { return lastModified_; }

private:
    // The last value of each column set, in the order first set, with the
    // place of each by ordinal (a row's edits read and set a few dozen of
    // its many columns again and again).
    struct Values {
        std::vector<std::pair<int, corvane::Variant>> set;
        std::vector<std::int16_t> at;  // by ordinal: the index in `set`, -1: not set
        bool has(int ordinal) const { return at[static_cast<std::size_t>(ordinal)] >= 0; }
        void put(int ordinal, corvane::Variant v);
        void clear();
    };
    struct Row {
        std::int64_t id = 0;
        Values values;  // not written yet
        int lines = 0;  // the edits of more than one column put in values
    };
    [[noreturn]] static void unsupported();
    bool isField(int ordinal) const { return ordinal >= 0 && ordinal < fields_; }
    Row* pending(std::int64_t id);
    // The base cursor on the current row (open for the edit when one is).
    void positionBase();
    void writeRow(Row& row);
    // Sets on the base cursor, in edit on the row, every column set so far
    // that the row's values do not hold, as stored; false (and nothing set)
    // when a stored value would not be written back as it is.
    bool setStoredColumns(const Values& values);
    // Brings the cursor to the current row as stored for a read of the field.
    void readyToRead(int ordinal);

    std::shared_ptr<dao::Recordset> base_;
    int fields_;
    // The first rowCount_ rows, in the order first edited (the others keep
    // their room for the next game).
    std::vector<Row> rows_;
    std::size_t rowCount_ = 0;
    // The last row looked for (reads ask for the current row again and
    // again): its id, 0 for none, and its index, rowCount_ or more: none.
    std::int64_t foundId_ = 0;
    std::size_t found_ = 0;
    std::int64_t current_ = 0;  // 0: no current row
    std::int64_t baseAt_ = 0;   // the row the base cursor is on, 0: unknown
    bool noMatch_ = false;
    bool editing_ = false;
    Values edit_;  // the open edit's values
    std::vector<int> everSet_;       // every column any row's edits have set, in the order first set
    std::vector<char> everSetMark_;  // by ordinal
    std::vector<int> padding_;       // the columns setStoredColumns sets
    dao::Bookmark lastModified_ = 0;
};

// The edits of the club's rows the game writers share while a game's
// results are written (none outside that).
std::shared_ptr<PlayerRowEdits> activePlayerRowEdits();
// Opens the edits for the next writers (on a Player cursor of their own,
// kept with the association); a batch left by an error is dropped.
void beginPlayerRowEdits();
// Writes the edits and closes them.
void endPlayerRowEdits();
// Drops the edits without writing them (an error is on its way out).
void abandonPlayerRowEdits();
// The Player cursor the edits wrote through, for reads of the rows once
// they are written: it holds them as written. Null while edits are open or
// before any; the next edits start from wherever the reader left it.
dao::Recordset* writtenPlayerRows();

}  // namespace corvane::sim
