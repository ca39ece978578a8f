// The extension interface of add-ins and expansion packs, as far as the core
// services hand databases over to it. The registered extensions are kept in
// corvane::core::addInExtensions().registeredExtensions, in registration order; an entry may
// be empty.
#pragma once

#include <memory>
#include <string>

namespace dao {
class Database;
}

namespace corvane::core {

class IExPackExtension {
public:
    virtual ~IExPackExtension() = default;
    // Receives the work database and the full path of its file; the database
    // the extension leaves in `db` becomes the work database.
    virtual void setWorkDatabase(std::shared_ptr<dao::Database>& db, const std::string& name) = 0;
    // Receives the association database and its file name (empty both when
    // the association closes); the database the extension leaves in `db`
    // becomes the association database.
    virtual void setLeagueDatabase(std::shared_ptr<dao::Database>& /*db*/, const std::string& /*name*/) {}
};

}  // namespace corvane::core
