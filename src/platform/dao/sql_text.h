// Reading and rewriting the program's SQL (Jet dialect) into SQLite's: a
// tokenizer and the rewrites the layer applies before preparing a statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/text.h"
#include "platform/dao/dao.h"

namespace dao::detail {

enum class Tok { Space, Comment, Word, Quoted, String, Number, Param, Punct };

struct Token {
    Tok kind;
    std::string_view text;
};

std::vector<Token> tokenize(std::string_view sql);
// Whether the text opens with a word and another token that is no comment:
// then it is no name alone, told without tokenizing the rest.
bool opensWithTwoTokens(std::string_view sql);
// "DELETE FROM name", nothing else but a closing semicolon: sets the name.
bool deletesEveryRow(std::string_view sql, std::string& table);

using corvane::equalsNoCase;
using corvane::lowerAscii;
using corvane::upperAscii;
// The name an identifier token stands for: "x", [x] and `x` unquoted.
std::string identifierName(const Token& t);
// "name" with embedded quotes doubled: safe to paste into SQL as an identifier.
std::string quoteIdent(std::string_view name);

// One key of the ORDER BY of a TOP query.
struct OrderTerm {
    int ordinal = 0;     // ORDER BY 3 -> 3; 0 when the term is not a number
    std::string name;    // a bare identifier, unquoted; empty otherwise
    std::string expr;    // the term's text without ASC/DESC
};

enum class SqlKind { Query, Action, Ddl, AddCounter };

// What the rewrite found out about a statement.
struct SqlPlan {
    std::string text;  // SQLite text
    SqlKind kind = SqlKind::Action;
    bool dml = false;  // INSERT, UPDATE, DELETE or REPLACE, also behind a WITH clause

    // TOP n [PERCENT] of the outer query, applied by the cursor with ties.
    bool hasTop = false;
    double topN = 0;
    bool topPercent = false;
    std::vector<OrderTerm> order;  // ORDER BY of the outer query (when TOP)

    // Where extra (hidden) result columns can go: an offset into `text`
    // right after the outer select list; npos for compound selects.
    std::size_t selectListEnd = std::string::npos;
    std::size_t selectListBegin = std::string::npos;

    // Set when the outer query reads one table (no join, grouping, DISTINCT,
    // aggregate or compound): a dynaset on it can write back by rowid.
    bool singleTable = false;
    std::string table;     // its name, unquoted
    std::string fromSpan;  // the FROM clause text (table and alias)

    // Named parameters, in the order of ?1..?n in `text`.
    std::vector<std::string> params;

    // ALTER TABLE t ADD COLUMN c COUNTER: SQLite cannot add a rowid column,
    // the layer rebuilds the table.
    std::string counterTable, counterColumn;
};

// Rewrites a statement. `paramNames` are the parameters a stored query
// declares or has been given; [Name] tokens matching them and :Name tokens
// become numbered placeholders. Raises dao::Error on what cannot be
// expressed.
SqlPlan planSql(std::string_view sql, const std::vector<std::string>* paramNames = nullptr);

// `plan.text` with extra result columns after the outer select list.
std::string withHiddenColumns(const SqlPlan& plan, const std::vector<std::string>& exprs);

// The field type a declared column type names (Jet and SQLite spellings).
// Returns false for a type word the layer does not know.
struct TypeSpelling {
    FieldType type = FieldType::Long;
    int size = 0;        // text length
    std::string stored;  // the spelling written into the schema
    bool text = false;   // gets COLLATE NOCASE
};
bool jetType(std::string_view word, int size, TypeSpelling& out);

}  // namespace dao::detail
