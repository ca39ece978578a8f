#include "creation/template_mark.h"

#include "platform/dao/dao.h"

namespace corvane::creation {

void markTemplate(const std::filesystem::path& file, const std::string& description) {
    auto db = dao::openDatabase(file.string());
    {
        dao::Transaction t(*db);
        db->Execute("DELETE FROM MiscData WHERE UniqueKey IN ('mdTemplateDatabase', 'mdTemplateDatabaseDescription')");
        db->Execute("INSERT INTO MiscData (UniqueKey, DataValueLong) VALUES ('mdTemplateDatabase',1)");
        if (!description.empty()) {
            std::string text = description;
            for (char& c : text) {
                if (c == '"') c = '\'';
            }
            db->Execute("INSERT INTO MiscData (UniqueKey, DataValueMemo) VALUES ('mdTemplateDatabaseDescription', ?)",
                        {text});
        }
        t.commit();
    }
    db->Close();
}

}  // namespace corvane::creation
