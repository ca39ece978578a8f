// Small helpers of the roster library (private to it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/variant.h"

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::roster::detail {

dao::Database& db();
// A read-only snapshot of the SQL with its ? values bound.
std::shared_ptr<dao::Recordset> query(std::string_view sql, const std::vector<corvane::Variant>& params = {});
void exec(std::string_view sql, const std::vector<corvane::Variant>& params = {});
// The first column of the first row; Empty when there is none.
corvane::Variant scalar(std::string_view sql, const std::vector<corvane::Variant>& params = {});

std::int32_t worldLong(int field);
bool worldBool(int field);
// A column of the team's Team row; 0 when there is none.
std::int32_t teamLong(std::int32_t teamID, const std::string& column);

// ORDER BY's order of two values: NULL first, then as SQL compares them;
// two texts under NOCASE when asked.
int orderOf(const corvane::Variant& a, const corvane::Variant& b, bool nocase = false);

}  // namespace corvane::roster::detail
