// Hands the import windows to the pages that open them.
#pragma once

namespace corvane::historical {

// The home page's real-schedule offer and the players pages' import of
// real players.
void registerImportWindows();

}  // namespace corvane::historical
