/*
 * Shared helpers of the pool operations: access to the two databases, small query and rounding
 * functions, and reading of the engine settings. Databases and settings are fetched from the
 * session at each call, so no function here keeps a handle of its own. Settings can be read
 * leniently through settingsNode and settingsNumber, or gathered in RequiredSettings, which
 * reports nothing until check() is called.
 */
#include "league/pool_internal.h"

#include "core/app_context.h"
#include "core/locale_number.h"
#include "core/random2.h"
#include "platform/base/error.h"
#include "platform/base/rounding.h"
#include "platform/dao/dao.h"
#include "platform/xml/document.h"
#include "sim/model/fixed_point.h"

namespace corvane::league::pool {

dao::Database& database() {
    auto& db = core::session().assocDb;
    if (!db || !db->isOpen()) throw dao::Error(dao::errnum::kNoDatabase, "Object invalid or no longer set.");
    return *db;
}

dao::Database& referenceTables() {
    const auto& db = core::session().tablesDb;
    if (!db) throw corvane::Error(corvane::err::kInvalidProcedureCall, "The reference database tables.dat is not open.");
    return *db;
}

std::int64_t countRows(dao::Recordset& rs) {
    // An empty recordset stands at both ends at once and has no last row to move to.
    if (rs.IsEOF() && rs.IsBOF()) return 0;
    // DAO counts only the rows visited so far, so the count is complete only after the move to the
    // end. The caller's position is lost: the cursor is left on the first row.
    rs.MoveLast();
    const std::int64_t n = rs.RecordCount();
    rs.MoveFirst();
    return n;
}

std::int32_t randomInt(std::int32_t lowest, std::int32_t highest) {
    return core::randomSource().randomInt(lowest, highest);
}

// 0.03125, halfway between two steps, becomes 0.0312.
double fourPlaces(double x) { return sim::Fixed4::fromReal(x).toReal(); }

corvane::Variant scalar(const std::string& sql, const std::vector<corvane::Variant>& params) {
    auto rs = database().OpenRecordset(sql, dao::dbOpenSnapshot, 0, params);
    // The value is taken out before the recordset closes; further rows and columns are ignored.
    corvane::Variant v = rs->IsEOF() ? corvane::Variant() : rs->getValue(0);
    rs->Close();
    return v;
}

// Empty and zero-length text count as 0, so a caller wanting another default must test for them
// first, as DistributionSettings::number does. Whatever is neither numeric nor parseable text ends
// in the type mismatch.
double settingsNumber(const corvane::Variant& value, std::string_view setting) {
    if (value.isEmpty()) return 0;
    if (value.isNumeric()) return value.toDouble();
    if (value.isText()) {
        if (value.textPtr()->empty()) return 0;
        if (auto d = core::parseLocaleNumber(*value.textPtr())) return *d;
    }
    throw corvane::Error(corvane::err::kTypeMismatch,
                         "Type mismatch: engine setting " + std::string(setting) + " is not a number");
}

std::unique_ptr<core::CXMLRangeTable> rangeTable(const std::string& tag) {
    auto t = std::make_unique<core::CXMLRangeTable>();
    t->init(tag, core::settings().engineSettings.get());
    return t;
}

corvane::xml::Node settingsNode(const std::string& xpath) {
    const auto& doc = core::settings().engineSettings;
    return doc ? doc->selectSingleNode(xpath) : corvane::xml::Node();
}

// An absent node and one without text count alike as missing.
void RequiredSettings::node(const std::string& xpath) {
    const auto n = settingsNode(xpath);
    if (!n || n.text().empty()) missing_.push_back(xpath);
}

void RequiredSettings::attribute(const std::string& xpath, std::string_view name) {
    const auto n = settingsNode(xpath);
    const auto text = n ? n.attribute(name) : std::nullopt;
    if (!text || text->empty()) missing_.push_back(xpath + "@" + std::string(name));
}

void RequiredSettings::table(const core::CXMLRangeTable& t) {
    if (t.Count() == 0) missing_.push_back(t.Tag());
}

// Throws once for everything collected, for example "//A, //B@age_roll", and returns quietly when
// nothing is missing. The list is not cleared.
void RequiredSettings::check() const {
    if (missing_.empty()) return;
    std::string list;
    for (const auto& m : missing_) list += (list.empty() ? "" : ", ") + m;
    throw corvane::Error(corvane::err::kInvalidProcedureCall, "The engine settings lack required settings: " + list);
}

}  // namespace corvane::league::pool
