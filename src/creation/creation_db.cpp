#include "creation/creation_db.h"

#include "core/globals.h"
#include "platform/dao/dao.h"

namespace corvane::creation::db {

dao::Database& assoc() {
    auto& db = modGlobals::g().assocDb;
    if (!db || !db->isOpen()) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    return *db;
}

std::int32_t scalarLong(std::string_view sql, const std::vector<corvane::Variant>& params) {
    ScopedClose rs(assoc().OpenRecordset(sql, dao::dbOpenSnapshot, dao::dbForwardOnly, params));
    return rs->IsEOF() ? 0 : rs->getValue(0).toLongOrZero();
}

ScopedClose::~ScopedClose() {
    try {
        if (rs_ && rs_->isOpen()) rs_->Close();
    } catch (...) {
        // Closing only releases the statement; nothing to report.
    }
}

Transaction::Transaction() : db_(assoc()) { db_.BeginTrans(); }

Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.Rollback();
    } catch (...) {
        // The error that ended the work is the one to report.
    }
}

void Transaction::commit() {
    db_.CommitTrans();
    done_ = true;
}

}  // namespace corvane::creation::db
