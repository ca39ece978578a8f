/*
 * Writes one team's four contact fields in a single parameterised UPDATE; the values follow the
 * question marks' order, with the team's ID last.
 */
#include "online/owner_contact.h"

#include "core/assoc_data.h"
#include "platform/dao/dao.h"

namespace corvane::online {

void saveOwnerContact(std::int32_t teamID, const OwnerContact& contact) {
    core::assocDatabase().Execute("UPDATE Team SET OwnerName = ?, eMail = ?, OtherInfo = ?, WebSite = ? WHERE TeamID = ?",
                                  {contact.name, contact.email, contact.otherInfo, contact.webSite, teamID});
}

}  // namespace corvane::online
