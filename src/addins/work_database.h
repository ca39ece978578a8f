// The work database an add-in run reads: a file of its own in the add-in
// folder with the players and the tables the add-in's flags ask for, made
// for the run and removed after it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::addins {

// Builds the work database an add-in run reads, with the tables its flags
// ask for, telling `say` of each step; the path, or "" with the reason in
// `problem`.
std::string buildAddInWorkDatabase(std::int32_t flags, std::string& problem,
                                   const std::function<void(const std::string&)>& say = {});

// Removes a work database with its journals; one that cannot go is left
// for the next run.
void removeWorkDatabase(const std::string& path);

// Removes the work databases that runs of ended processes left.
void removeWorkDatabasesOfEndedRuns();

}  // namespace corvane::addins
