/*
 * Writes the template flag and its description into the file's MiscData in one transaction,
 * committed only after both steps, so the two change together.
 */
#include "creation/template_mark.h"

#include "creation/template_work.h"
#include "platform/dao/dao.h"

namespace corvane::creation {

void markTemplate(const std::filesystem::path& file, const std::string& description) {
    auto db = dao::openDatabase(file.string());
    {
        dao::Transaction t(*db);
        writeMiscData(*db, "mdTemplateDatabase", 1);
        if (!description.empty()) {
            std::string text = description;
            for (char& c : text) {
                if (c == '"') c = '\'';
            }
            writeMiscData(*db, "mdTemplateDatabaseDescription", 0, text);
        } else {
            // Without this, a copy made from another template would keep that one's description.
            db->Execute("DELETE FROM MiscData WHERE UniqueKey = 'mdTemplateDatabaseDescription'");
        }
        t.commit();
    }
    db->Close();
}

}  // namespace corvane::creation
