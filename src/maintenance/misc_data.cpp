/*
 * Looks up MiscData rows by key through one recordset kept open between calls; openTables must
 * come before a lookup of field 1 or 2, which throws once closeTables has dropped the recordset.
 */
#include "maintenance/misc_data.h"

#include "core/assoc_data.h"
#include "core/app_context.h"
#include "platform/dao/dao.h"

namespace corvane::maintenance {

void CMiscDataManager::closeTables() {
    if (table_ && table_->isOpen()) table_->Close();
    table_.reset();
}

void CMiscDataManager::openTables() {
    table_ = core::openAssocRecordset("MiscData", dao::dbOpenTable, 0);
    // Seek searches the current index, so getUniqueData depends on this being set.
    table_->setIndex("MiscDataUnique");
}

Variant CMiscDataManager::getUniqueData(std::int32_t lFld, const std::string& /*sUniqueKey*/) {
    if (lFld != 1 && lFld != 2) return {};
    if (!table_) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    table_->Seek("=", Variant(std::string(lFld == 1 ? kTemplateDatabaseKey : kTemplateDescriptionKey)));
    // No row gives false, as does a stored 2; NoMatch is tested first so no field is read without
    // a found row.
    if (lFld == 1) return Variant(!table_->NoMatch() && table_->get("DataValueLong").toLong() == 1);
    if (table_->NoMatch()) return Variant(std::string());
    return table_->get("DataValueMemo");
}

CMiscDataManager& miscDataManager() {
    auto keeper = std::dynamic_pointer_cast<CMiscDataManager>(core::tableKeeper(Variant(std::string("CMiscDataManager"))));
    if (!keeper) {
        keeper = std::make_shared<CMiscDataManager>();
        core::registerTableKeeper(keeper);
        // With an association already open, a new keeper needs its table at once, or the caller's
        // first lookup would throw.
        if (core::session().assocDb) keeper->openTables();
    }
    return *keeper;
}

}  // namespace corvane::maintenance
