// The keeper of the association's MiscData table (facts about the file
// itself, one row a key: the marks and options of association templates).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/table_keepers.h"
#include "platform/base/variant.h"

namespace dao {
class Recordset;
}

namespace corvane::maintenance {

// Known keys.
inline constexpr const char* kTemplateDatabaseKey = "mdTemplateDatabase";
inline constexpr const char* kTemplateDescriptionKey = "mdTemplateDatabaseDescription";
inline constexpr const char* kNeedPlayersKey = "mdNeedPlayers";
inline constexpr const char* kForceUseExistingKey = "mbForceUseExisting";

class CMiscDataManager : public core::IKeepsTablesOpen {
public:
    void closeTables() override;
    void openTables() override;
    Variant UniqueID() const override { return Variant(std::string("CMiscDataManager")); }

    // 1: whether the file is a template (or was started from one); 2: the
    // template's description, "" when there is none; any other: Empty.
    // The key text is not consulted.
    Variant getUniqueData(std::int32_t lFld, const std::string& sUniqueKey);

private:
    std::shared_ptr<dao::Recordset> table_;
};

// The registered keeper; made and registered when none is.
CMiscDataManager& miscDataManager();

}  // namespace corvane::maintenance
