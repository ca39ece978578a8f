// An owner's contact details in a multiplayer association: his name, e-mail,
// other ways of contact and web site, kept in his team's row.
#pragma once

#include <cstdint>
#include <string>

namespace corvane::online {

struct OwnerContact {
    std::string name;
    std::string email;
    std::string otherInfo;
    std::string webSite;
};

// Written at once into the team's row.
void saveOwnerContact(std::int32_t teamID, const OwnerContact& contact);

}  // namespace corvane::online
