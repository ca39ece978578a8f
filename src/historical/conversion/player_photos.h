// The photos of an association's active players, assigned anew from the
// photo folders: a real player's by his historical names.
#pragma once

#include <cstdint>

#include "core/questions.h"

namespace corvane::historical {

// Every active player's photo found is imported and assigned, in one
// transaction; the number assigned. `owner` answers the historical
// database's questions.
std::int32_t assignPlayerPhotos(corvane::core::Answerer& owner);

}  // namespace corvane::historical
