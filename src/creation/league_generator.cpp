#include "creation/league_generator.h"

namespace corvane::creation {
}  // namespace corvane::creation
