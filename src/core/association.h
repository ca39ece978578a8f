// Opening and closing the one association: the file becomes the open
// association database with its persistent recordsets, caches, World record,
// login state and engine settings; closing undoes it in reverse. Also the
// small operations on association files that do not open them as the
// current one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/association_close.h"
#include "core/questions.h"
#include "platform/base/variant.h"

namespace dao {
class Database;
}

namespace corvane::core {

// Makes the file the open association; true when it is open and loaded.
// loginTeamID 0 means none; exclusive opens the file exclusively. The
// upgrade of an older file puts its questions to owner.
bool openAssociation(const std::string& fileName, bool commissionerIfNoLogin, std::int32_t loginTeamID,
                     bool exclusive, corvane::core::Answerer& owner = corvane::core::defaultAnswers());
// Opens the file again as maintenance does after working on it: shared,
// without a login.
void reopenAssociation(const std::string& fileName);

// Why the file cannot be opened as an association, in a few words ("made by
// a newer version of Corvane (...)", "damaged: its World table is missing");
// empty when nothing stands in the way.
std::string associationDefect(const std::string& fileName);
// The defect of a file no database can read.
inline constexpr const char* kDamagedOrNoDatabase = "damaged, or no database";
// The association's name and, in dateText, its current date in the short
// date form; empty (dateText untouched) when World has no row.
std::string readAssociationHeader(const std::string& fileName, std::string& dateText);
// Executes the statement on the current association file through a handle
// of its own.
void executeOnAssociationFile(const std::string& statement);
// Whether the database has a table of that name, ignoring case.
bool tableExists(std::string_view tableName, dao::Database& db);

// Executes an action statement on the open association database; raises
// error 3420 when none is open.
void assocExecute(std::string_view sql, const std::vector<corvane::Variant>& params = {});

// The schema version this program works on: of the files it makes, and the
// one it opens (an older file is upgraded to it).
inline constexpr std::int32_t kSchemaVersion = 374;
// The oldest schema version the upgrade of league file maintenance reaches
// back to; a file older than it is refused with this text and title.
inline constexpr std::int32_t kOldestUpgradableVersion = 302;
std::string olderFileRefusalText();
std::string olderFileRefusalTitle();
// The product's editions as messages name them: 1 and 2 the earlier ones,
// 3 the current one.
std::string editionName(int which);

// The connect string of every password-protected file of the program.
std::string sharedConnectString();

// The engine settings file an association names (World.XMLFile), as a path
// that may be read and written: the standard file (empty) for a name of the
// standard file or one found nowhere; else the file of that name in the
// program's xml folder or, failing that, in the association's own folder.
std::string associationEngineSettingsPath(const std::string& xmlFile, const std::string& associationFile);

}  // namespace corvane::core
