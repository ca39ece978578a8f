// Private to the pool operations of the association builder: the state they
// keep on a generator, the association database and reading
// the engine settings they need.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/range_table.h"
#include "core/simulator.h"
#include "league/player_pool.h"
#include "platform/base/variant.h"
#include "platform/xml/document.h"

namespace dao {
class Database;
class Recordset;
}  // namespace dao

namespace corvane::league {

namespace pool {
// The age-keyed influence tables of generation.
inline constexpr int kInfluenceTables = 14;
}  // namespace pool

// The lotteries, range tables and recordsets of the pool operations.
struct CPlayerPool::PoolState {
    // Made once per generator, from the settings in force then.
    std::unique_ptr<core::CSimulator> colleges;
    std::unique_ptr<core::CXMLRangeTable> ageAdjust;
    std::unique_ptr<core::CXMLRangeTable> veteranStatus;
    // Rebuilt by every generatePlayers (slot 0 unused).
    std::array<std::unique_ptr<core::CXMLRangeTable>, pool::kInfluenceTables + 1> influence;
    std::shared_ptr<dao::Recordset> nicknames;
    std::int64_t nicknameCount = 0;
    // Salary scale tables by name, as AGE_ADJUST names them.
    std::map<std::string, std::unique_ptr<core::CXMLRangeTable>> salaryScales;
};

namespace pool {

// Scrub levels (Player.SpareField2).
inline constexpr std::int32_t kRegular = 0;
inline constexpr std::int32_t kScrub = 1;
inline constexpr std::int32_t kSuperScrub = 2;

// The association database; raises the database's error when none is open.
dao::Database& database();
// The reference database tables.dat; raises an error when it is not open.
dao::Database& referenceTables();
// The rows of a recordset, counted in full: it moves to the last row and
// back to the first.
std::int64_t countRows(dao::Recordset& rs);

// Uniform whole number from the program's random source.
std::int32_t randomInt(std::int32_t lowest, std::int32_t highest);
// Four decimal places, halves to the even neighbour.
double fourPlaces(double x);

// The first value of a one-row query; Empty when it gives no row.
corvane::Variant scalar(const std::string& sql, const std::vector<corvane::Variant>& params = {});

// A number of the engine settings as written there (the program's decimal
// separator); 0 for Empty, and a text that is no number raises an error
// naming the setting.
double settingsNumber(const corvane::Variant& value, std::string_view setting);

std::unique_ptr<core::CXMLRangeTable> rangeTable(const std::string& tag);
// The first node of the engine settings the XPath selects; none without a
// document.
corvane::xml::Node settingsNode(const std::string& xpath);

// Collects the required engine settings an operation finds missing and
// raises one error naming them all.
class RequiredSettings {
public:
    // The text of the node ("//TAG" or a path).
    void node(const std::string& xpath);
    // An attribute of the node.
    void attribute(const std::string& xpath, std::string_view name);
    // A range table with at least one node.
    void table(const core::CXMLRangeTable& t);
    void missing(std::string name) { missing_.push_back(std::move(name)); }
    void check() const;

private:
    std::vector<std::string> missing_;
};

}  // namespace pool
}  // namespace corvane::league
