// Small helpers of the front office (private to it).
#pragma once

#include <string>

namespace corvane::frontoffice {

// The league's current date as stored; empty without a league calendar.
std::string todayIso();

}  // namespace corvane::frontoffice
