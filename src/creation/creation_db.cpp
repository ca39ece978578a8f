#include "creation/creation_db.h"

#include "platform/dao/dao.h"

namespace corvane::creation::db {

ScopedClose::~ScopedClose() {
    try {
        if (rs_ && rs_->isOpen()) rs_->Close();
    } catch (...) {
        // Closing only releases the statement; nothing to report.
    }
}

}  // namespace corvane::creation::db
