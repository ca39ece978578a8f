// The results ticker of the news network: the league's current date and
// every game of the latest day with completed games.
#pragma once

#include <string>

namespace corvane::records {

// HTML; empty when no game has been completed.
std::string buildNewsTicker();

}  // namespace corvane::records
