// The work copy of a template a new association is made from: opened for
// the options, then named, given its human team and its player pool.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dao/dao.h"

namespace corvane::creation {

// The template marks, description and pool options of an association file.
void writeMiscData(dao::Database& db, const std::string& key, std::int32_t longValue, const std::string& memo = {});

// The work copy opened outside the association, every club computer-owned.
dao::DatabasePtr openTemplateWork(const std::string& path);

// The work copy made the new association's, in one transaction: named, the
// club the user takes (0: none) human-owned, and with a new pool its
// players' tables emptied for the initial draft; a template saved before its
// initial draft starts with that draft too.
void finishTemplateWork(dao::Database& work, const std::string& name, std::int32_t teamID, bool newPool);

}  // namespace corvane::creation
