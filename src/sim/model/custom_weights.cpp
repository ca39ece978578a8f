/*
 * Reads, deletes and rewrites the association's custom weight rows in CustomSettings. The readers
 * answer "nothing stored" when no association is open, while the two writers dereference the open
 * association and so need one. Rows are looked up and added through the persistent recordset, but
 * removed by SQL.
 */
#include "sim/model/custom_weights.h"

#include <string>

#include "core/assoc_data.h"
#include "core/association.h"
#include "core/app_context.h"
#include "platform/base/variant.h"
#include "platform/dao/dao.h"

namespace corvane::sim {
namespace {

using corvane::Variant;

std::shared_ptr<dao::Recordset> settings() { return core::persistentRecordset(corvane::core::kRsCustomSettings); }

}  // namespace

bool customWeightsInForce() {
    if (!core::session().assocDb) return false;
    const auto rs = settings();
    if (!rs) return false;
    rs->Seek("=", Variant(std::string(kUseCustomSettings)));
    return !rs->NoMatch();
}

std::optional<std::int32_t> storedCustomWeight(const char* name) {
    if (!core::session().assocDb) return std::nullopt;
    const auto rs = settings();
    if (!rs) return std::nullopt;
    rs->Seek("=", Variant(std::string(name)));
    if (rs->NoMatch()) return std::nullopt;
    const std::string text = rs->get("SettingsValue").isNull() ? std::string() : rs->get("SettingsValue").toText();
    // The cap of three characters keeps std::stoi from overflowing, and the digit test refuses
    // signs, blanks and decimals. So "050" reads as 50, "+5" and "1000" give nothing, and "0"
    // passes here but fails the range test below.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const std::int32_t v = std::stoi(text);
    if (v < kCustomWeightMin || v > kCustomWeightMax) return std::nullopt;
    return v;
}

void deleteCustomSettings() {
    dao::Transaction remove(*core::session().assocDb);
    core::assocExecute("DELETE FROM CustomSettings WHERE SettingsName = ?", {Variant(std::string(kUseCustomSettings))});
    for (const char* name : kCustomWeightNames) {
        core::assocExecute("DELETE FROM CustomSettings WHERE SettingsName = ?", {Variant(std::string(name))});
    }
    remove.commit();
}

void writeCustomWeights(const CustomWeights& weights) {
    dao::Transaction write(*core::session().assocDb);
    // Runs its own transaction inside this one. Clearing first makes the rows added below replace
    // the old set instead of joining it.
    deleteCustomSettings();
    const auto rs = settings();
    auto add = [&](const char* name, const std::string& value) {
        rs->AddNew();
        rs->set("SettingsName", Variant(std::string(name)));
        rs->set("SettingsValue", Variant(value));
        rs->Update();
    };
    add(kUseCustomSettings, "-1");
    for (int i = 0; i < kCustomWeightCount; ++i) add(kCustomWeightNames[i], std::to_string(weights[i]));
    write.commit();
}

}  // namespace corvane::sim
