// The page cache of the open databases, sized by the free physical memory.
#pragma once

#include <cstdint>
#include <optional>

namespace corvane::core {

// The database engine's buffer size in kilobytes for the free physical
// memory; nothing when the engine's default stays.
std::optional<std::int32_t> daoBufferSizeFor(std::uint64_t availablePhysicalBytes);
void setDaoBufferSizeByMemory();

}  // namespace corvane::core
