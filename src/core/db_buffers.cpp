#include "core/db_buffers.h"

#include <string>

#include "core/app_context.h"
#include "platform/base/error.h"
#include "platform/dao/dao.h"
#include "platform/os/system_info.h"

namespace corvane::core {
namespace {

// The database buffers grow only when more than this much memory is free.
constexpr std::uint64_t kBufferMemoryThreshold = 128'000'000;
constexpr std::int32_t kLargeBufferKb = 0x8000;
constexpr std::int64_t kSqlitePageBytes = 4096;

}  // namespace

std::optional<std::int32_t> daoBufferSizeFor(std::uint64_t availablePhysicalBytes) {
    if (availablePhysicalBytes > kBufferMemoryThreshold) return kLargeBufferKb;
    return std::nullopt;
}

void setDaoBufferSizeByMemory() {
    const auto kb = daoBufferSizeFor(corvane::os::memoryStatus().availablePhysical);
    if (!kb) return;
    // The page cache of each open connection, only ever raised (the layer
    // may start larger). A database an add-in handed over may not know the
    // setting, and keeps its own.
    auto& G = corvane::core::session();
    for (const auto* db : {&G.tablesDb, &G.customDb, &G.assocDb, &G.workDb}) {
        if (!*db) continue;
        try {
            auto rs = (*db)->OpenRecordset("SELECT cache_size FROM pragma_cache_size()", dao::dbOpenSnapshot);
            const auto current = static_cast<std::int64_t>(rs->IsEOF() ? 0 : rs->getValue(0).toDouble());
            rs->Close();
            // Negative values are kilobytes, positive ones pages.
            if (current < 0 && -current >= *kb) continue;
            if (current > 0 && current * kSqlitePageBytes / 1024 >= *kb) continue;
            (*db)->Execute("PRAGMA cache_size = -" + std::to_string(*kb));
        } catch (const corvane::Error&) {
        }
    }
}

}  // namespace corvane::core
