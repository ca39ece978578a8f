// The steps of the schema upgrade ladder as data: for every target version
// the schema changes, the data changes and the calls, in the order they run.
// The driver runs them; a test's file maker undoes the schema changes to
// make a file of an older version.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace corvane::maintenance {

enum class StepOpKind {
    AddColumn,    // table, name, definition
    DropColumn,   // table, name, definition the column had (for the undo)
    CreateTable,  // name, statement
    CreateIndex,  // table, name, statement
    DropIndex,    // table, name, statement that made it (for the undo)
    Execute,      // statement changing rows
    Call,         // work of its own
};

struct StepOp {
    StepOpKind kind;
    std::string table;
    std::string name;
    std::string text;
    std::function<void()> work;

    // The statement the driver executes for a schema change or a data change.
    std::string statement() const;
    // The statement that takes a schema change back; empty when none does.
    std::string undoStatement() const;
};

struct UpgradeStep {
    std::int32_t version = 0;
    std::vector<StepOp> ops;
    // The step switches the run to skip-on-failure and commits part way.
    bool movesMinorStats = false;
};

// The step of a target version; a step without operations for the versions
// that only get their stamp.
const UpgradeStep& upgradeStep(std::int32_t version);

// The columns that kept the minor-league statistics in Player and
// PlayerAccum up to version 362, with their types, in dropping order.
struct MinorColumn {
    const char* name;
    const char* type;
};
const std::vector<MinorColumn>& minorStatColumns();

}  // namespace corvane::maintenance
