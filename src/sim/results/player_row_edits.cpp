// A game's edits of the Player rows, written once per row.
#include "sim/results/player_row_edits.h"

#include <string>
#include <utility>

#include "core/app_context.h"
#include "core/assoc_cache.h"
#include "core/assoc_data.h"
#include "sim/results/pitching_line_rows.h"

namespace corvane::sim {

namespace {

// Gathers column edits of Player rows in memory and writes them later through one shared base
// cursor. Seek picks a row, Edit opens it, setValue puts each value on both the cursor and edit_,
// and Update moves edit_ into the row's entry in rows_ without writing. A held row reaches the
// table through write(), or sooner when one of its held columns is read. current_ is the caller's
// row and baseAt_ the cursor's; they may differ until positionBase brings them together.
// beginPlayerRowEdits opens a batch, and endPlayerRowEdits or abandonPlayerRowEdits closes it.
constexpr const char* kEditsKey = "PlayerRowEdits";

// Weak, because the association cache owns the object: resetting this pointer closes the batch but
// keeps the cursor, the row storage and the learned column list for the next one.
std::weak_ptr<PlayerRowEdits>& active() {
    struct Active {
        std::weak_ptr<PlayerRowEdits> edits;
    };
    return corvane::core::perContext<Active>().edits;
}

}  // namespace

PlayerRowEdits::PlayerRowEdits(std::shared_ptr<dao::Recordset> base)
    : base_(std::move(base)), fields_(base_->fieldCount()) {
    edit_.at.assign(static_cast<std::size_t>(fields_), -1);
    everSetMark_.assign(static_cast<std::size_t>(fields_), 0);
}

void PlayerRowEdits::unsupported() {
    throw dao::Error(dao::errnum::kNotSupported, "Operation is not supported for this type of object.");
}

// Setting columns 7, 3, 7 leaves two entries, 7 with its last value and then 3, so at[7] is 0 and
// at[3] is 1.
void PlayerRowEdits::Values::put(int ordinal, corvane::Variant v) {
    std::int16_t& i = at[static_cast<std::size_t>(ordinal)];
    if (i >= 0) {
        set[static_cast<std::size_t>(i)].second = std::move(v);
        return;
    }
    i = static_cast<std::int16_t>(set.size());
    set.emplace_back(ordinal, std::move(v));
}

void PlayerRowEdits::Values::clear() {
    // Only the places in use are reset, so the cost follows the columns set and not the table's
    // width. This must run before set is emptied.
    for (const auto& e : set) at[static_cast<std::size_t>(e.first)] = -1;
    set.clear();
}

// A miss is remembered too, as found_ equal to rowCount_. Whoever adds a row or resets rowCount_
// must therefore also set foundId_, or a remembered miss could point at another player's row.
PlayerRowEdits::Row* PlayerRowEdits::pending(std::int64_t id) {
    if (id != foundId_ || id == 0) {
        // A club's few dozen rows: a search beats a map.
        found_ = 0;
        while (found_ < rowCount_ && rows_[found_].id != id) ++found_;
        foundId_ = id;
    }
    return found_ < rowCount_ ? &rows_[found_] : nullptr;
}

void PlayerRowEdits::positionBase() {
    if (baseAt_ == current_) return;
    base_->Seek("=", corvane::Variant(current_));
    if (base_->NoMatch()) {
        baseAt_ = 0;
        throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record (Player " + std::to_string(current_) + ").");
    }
    baseAt_ = current_;
    // The cursor may have left the row to write another one while this edit was open; the edit is
    // opened again and its values replayed from edit_.
    if (editing_) {
        base_->Edit();
        for (const auto& [o, v] : edit_.set) base_->setValue(o, v);
    }
}

void PlayerRowEdits::writeRow(Row& row) {
    if (row.values.set.empty()) return;
    // The cursor can hold one edit at a time. Cancelling loses nothing, since edit_ still has the
    // open edit's values.
    if (editing_ && baseAt_ == current_) base_->CancelUpdate();
    baseAt_ = 0;
    base_->Seek("=", corvane::Variant(row.id));
    if (base_->NoMatch()) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record (Player " + std::to_string(row.id) + ").");
    base_->Edit();
    if (row.lines > 1 && !setStoredColumns(row.values)) {
        base_->CancelUpdate();
        base_->Edit();
    }
    for (const auto& [o, v] : row.values.set) base_->setValue(o, v);
    base_->Update();
    baseAt_ = row.id;
    // The entry keeps its place and id with no values, so a later edit of the same player reuses
    // it and a second write skips it.
    row.values.clear();
    row.lines = 0;
    // The open edit goes on on top of what is written now.
    if (editing_ && baseAt_ == current_) {
        base_->Edit();
        for (const auto& [o, v] : edit_.set) base_->setValue(o, v);
    }
}

// With columns 4, 9 and 12 set so far and a row holding only 9, columns 4 and 12 are the padding.
// everSet_ outlives write() and discard(), so the list only grows.
bool PlayerRowEdits::setStoredColumns(const Values& values) {
    padding_.clear();
    for (const int o : everSet_)
        if (!values.has(o)) padding_.push_back(o);
    return detail::setAsShown(*base_, padding_);
}

void PlayerRowEdits::write() {
    for (std::size_t k = 0; k < rowCount_; ++k) writeRow(rows_[k]);
    rowCount_ = 0;
    foundId_ = 0;
}

void PlayerRowEdits::writeBeforeReading(std::int64_t id, std::initializer_list<int> ordinals) {
    const Row* r = pending(id);
    if (!r) return;
    for (const int o : ordinals) {
        if (isField(o) && r->values.has(o)) {
            // One held column is enough to write the whole batch, not just this player's row.
            write();
            return;
        }
    }
}

void PlayerRowEdits::writeCurrentAsCombined() {
    if (Row* r = pending(current_); r && r->lines < 2) r->lines = 2;
}

void PlayerRowEdits::discard() {
    if (editing_ && baseAt_ == current_ && base_->isOpen()) base_->CancelUpdate();
    for (std::size_t k = 0; k < rowCount_; ++k) {
        rows_[k].values.clear();
        rows_[k].lines = 0;
    }
    rowCount_ = 0;
    foundId_ = 0;
    edit_.clear();
    editing_ = false;
    current_ = baseAt_ = 0;
}

void PlayerRowEdits::setIndex(std::string_view name) {
    if (name != base_->index()) unsupported();
}

void PlayerRowEdits::SeekKeys(std::string_view comparison, const corvane::Variant* keys, std::size_t count) {
    // A seek ends an open edit unsaved, as on a cursor.
    if (editing_ && baseAt_ == current_) base_->CancelUpdate();
    editing_ = false;
    edit_.clear();
    if (comparison != "=" || count != 1) unsupported();
    const std::int64_t id = keys[0].toInt64();
    // Both must match: after another row was written, current_ can still be this id while the
    // cursor stands elsewhere.
    if (current_ == id && baseAt_ == id) {
        noMatch_ = false;
        return;
    }
    base_->SeekKeys(comparison, keys, count);
    noMatch_ = base_->NoMatch();
    // The bookmark serves as the player id here: positionBase later seeks the primary key with it.
    current_ = baseAt_ = noMatch_ ? 0 : base_->bookmark();
}

void PlayerRowEdits::readyToRead(int ordinal) {
    if (current_ == 0) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    if (isField(ordinal) && !(editing_ && edit_.has(ordinal))) {
        // An earlier edit's value is read as stored: written first.
        if (Row* r = pending(current_); r && r->values.has(ordinal)) writeRow(*r);
    }
    positionBase();
}

// Although const, a read can write the row's held edits to the table and move the base cursor.
corvane::Variant PlayerRowEdits::getValue(int ordinal) const {
    auto& self = *const_cast<PlayerRowEdits*>(this);
    self.readyToRead(ordinal);
    return base_->getValue(ordinal);
}

std::int32_t PlayerRowEdits::getLongOrZero(int ordinal) const {
    auto& self = *const_cast<PlayerRowEdits*>(this);
    self.readyToRead(ordinal);
    return base_->getLongOrZero(ordinal);
}

void PlayerRowEdits::setValue(int ordinal, const corvane::Variant& v) {
    if (!editing_) throw dao::Error(dao::errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    positionBase();
    // The cursor checks and converts the value as it will when written.
    base_->setValue(ordinal, v);
    edit_.put(ordinal, v);
}

void PlayerRowEdits::Edit() {
    if (current_ == 0) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    if (editing_) return;
    // Must come before editing_ is set, or positionBase could open the edit itself and replay the
    // previous edit's values.
    positionBase();
    base_->Edit();
    editing_ = true;
    edit_.clear();
}

void PlayerRowEdits::Update() {
    if (!editing_) throw dao::Error(dao::errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    // Nothing is saved here; the cursor's copy is dropped and the values wait in rows_.
    if (baseAt_ == current_) base_->CancelUpdate();
    editing_ = false;
    if (!edit_.set.empty()) {
        Row* r = pending(current_);
        if (!r) {
            if (rowCount_ == rows_.size()) {
                rows_.emplace_back();
                rows_.back().values.at.assign(static_cast<std::size_t>(fields_), -1);
            }
            found_ = rowCount_++;
            foundId_ = current_;
            r = &rows_[found_];
            r->id = current_;
        }
        for (const auto& e : edit_.set) {
            const auto o = static_cast<std::size_t>(e.first);
            if (!everSetMark_[o]) {
                everSetMark_[o] = 1;
                everSet_.push_back(e.first);
            }
        }
        // A lone column, such as Rest after a batting line, does not count: lines stays 1 and the
        // row is written without padding.
        if (edit_.set.size() > 1) ++r->lines;
        // The row's first edit becomes its values as they stand (the order
        // first set is the same); a later one is laid over them.
        if (r->values.set.empty()) {
            // The swap hands edit_ the row's empty values, whose place table is already full size
            // and all -1.
            std::swap(r->values, edit_);
        } else {
            for (auto& [o, v] : edit_.set) r->values.put(o, std::move(v));
        }
    }
    edit_.clear();
    lastModified_ = current_;
}

void PlayerRowEdits::CancelUpdate() {
    if (!editing_) throw dao::Error(dao::errnum::kUpdateWithoutEdit, "Update or CancelUpdate without AddNew or Edit.");
    if (baseAt_ == current_) base_->CancelUpdate();
    editing_ = false;
    edit_.clear();
}

dao::Bookmark PlayerRowEdits::bookmark() const {
    if (current_ == 0) throw dao::Error(dao::errnum::kNoCurrentRecord, "No current record.");
    return current_;
}

std::shared_ptr<PlayerRowEdits> activePlayerRowEdits() { return active().lock(); }

void beginPlayerRowEdits() {
    auto& g = core::session();
    if (!g.assocCache) core::createAssocCache();
    auto edits = g.assocCache->getObjectAs<PlayerRowEdits>(kEditsKey);
    if (!edits) {
        auto base = core::openAssocRecordset("Player", dao::dbOpenTable, 0);
        base->setIndex("PrimaryKey");
        edits = std::make_shared<PlayerRowEdits>(std::move(base));
        g.assocCache->addObject(kEditsKey, edits);
    }
    edits->discard();
    active() = edits;
}

void endPlayerRowEdits() {
    auto edits = active().lock();
    // Closed before writing, so the batch does not stay active if a write throws.
    active().reset();
    if (edits) edits->write();
}

void abandonPlayerRowEdits() {
    auto edits = active().lock();
    active().reset();
    if (edits) edits->discard();
}

// The pointer is borrowed from the cached object, and lending it drops any edits still held.
dao::Recordset* writtenPlayerRows() {
    if (active().lock()) return nullptr;
    auto& cache = core::session().assocCache;
    if (!cache) return nullptr;
    const auto edits = cache->getObjectAs<PlayerRowEdits>(kEditsKey);
    if (!edits || !edits->isOpen()) return nullptr;
    return &edits->lendBase();
}

}  // namespace corvane::sim
