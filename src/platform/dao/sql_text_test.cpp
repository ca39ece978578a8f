/*
 * Runs the SQL rewriter and its helpers on short statements and compares the text, flags and names
 * that come back. The tests pass in text alone and open no connection, so they pin the exact
 * output, not whether SQLite accepts it. Most go through tables of cases and print the input on
 * failure, which tells which row broke. Where later checks index a vector or rely on an earlier
 * answer, an ASSERT ends the test first; elsewhere EXPECT lets the remaining cases run.
 */
#include "platform/dao/sql_text.h"

#include <gtest/gtest.h>

namespace dao::detail {
namespace {

struct RewriteCase {
    const char* in;
    const char* out;
};

// The comparison is exact, blanks included. Dropping DISTINCTROW leaves the blanks on both sides
// of it, hence the two spaces in "SELECT  a", while TOP 10 goes together with one of its blanks.
// The SELECT of an INSERT takes a LIMIT although it stands in no parentheses, since no cursor
// reads its rows.
TEST(SqlText, RewritesJetSpellings) {
    const RewriteCase cases[] = {
        // True/False become -1/0, not inside strings, names or after a dot.
        {"SELECT * FROM P WHERE Retired = True AND Hurt = false",
         "SELECT * FROM P WHERE Retired = -1 AND Hurt = 0"},
        {"SELECT 'True', [True], \"False\", t.True FROM t", "SELECT 'True', [True], \"False\", t.True FROM t"},
        // Left and Right as functions; LEFT JOIN stays.
        {"SELECT LEFT (a, 1), Right(b,2) FROM a LEFT JOIN b ON a.x = b.x",
         "SELECT left$ (a, 1), right$(b,2) FROM a LEFT JOIN b ON a.x = b.x"},
        // TOP of the outer query is the cursor's; of a subquery a LIMIT.
        {"SELECT TOP 10 (GamesID), X FROM Games ORDER BY GamesID DESC", "SELECT (GamesID), X FROM Games ORDER BY GamesID DESC"},
        {"SELECT * FROM T WHERE ID IN (SELECT TOP 2 ID FROM U ORDER BY V)",
         "SELECT * FROM T WHERE ID IN (SELECT ID FROM U ORDER BY V LIMIT 2)"},
        {"INSERT INTO A SELECT TOP 3 * FROM B ORDER BY C", "INSERT INTO A SELECT * FROM B ORDER BY C LIMIT 3"},
        {"SELECT DISTINCTROW a FROM t", "SELECT  a FROM t"},
    };
    for (const auto& c : cases) EXPECT_EQ(planSql(c.in).text, c.out) << c.in;
}

// A counter's stored type already holds PRIMARY KEY, so the written "primary key unique" is
// dropped and only its blanks remain before the comma. A long primary key becomes INTEGER, not
// LONG, because SQLite makes a column an alias of the rowid only under that exact type name.
// SQLite index names are shared by the whole database, so K on T becomes T__K; a name that already
// has its table's prefix is not prefixed again.
TEST(SqlText, TranslatesJetDdl) {
    const RewriteCase cases[] = {
        {"CREATE TABLE KVSNStories(KVSNStoriesID counter primary key unique, KVSNID Long, HeaderText TEXT(255), "
         "StoryDetail MEMO)",
         "CREATE TABLE KVSNStories(KVSNStoriesID INTEGER PRIMARY KEY AUTOINCREMENT  , KVSNID LONG, HeaderText "
         "TEXT(255) COLLATE NOCASE, StoryDetail LONGTEXT COLLATE NOCASE)"},
        {"CREATE TABLE Photos (Path STRING(255), InUse YesNo, Amt double, Cost Currency, B LongBinary, S Short)",
         "CREATE TABLE Photos (Path TEXT(255) COLLATE NOCASE, InUse BOOLEAN, Amt DOUBLE, Cost CURRENCY, B LONGBLOB, S SHORT)"},
        {"CREATE TABLE InflationHistory (YearID long primary key unique, Amt double)",
         "CREATE TABLE InflationHistory (YearID INTEGER primary key , Amt DOUBLE)"},
        // The conventions' own spellings stay as written.
        {"CREATE TABLE P (PlayerID INTEGER PRIMARY KEY AUTOINCREMENT, N TEXT(30) COLLATE NOCASE, M LONGTEXT)",
         "CREATE TABLE P (PlayerID INTEGER PRIMARY KEY AUTOINCREMENT, N TEXT(30) COLLATE NOCASE, M LONGTEXT COLLATE NOCASE)"},
        {"CREATE INDEX PrimaryKey ON TeamNeeds (TeamID, Posit)", "CREATE INDEX \"TeamNeeds__PrimaryKey\" ON TeamNeeds (TeamID, Posit)"},
        {"CREATE INDEX \"P__Name\" ON P (N)", "CREATE INDEX \"P__Name\" ON P (N)"},
        {"CREATE INDEX K ON T (A) WITH PRIMARY", "CREATE UNIQUE INDEX \"T__K\" ON T (A)"},
        {"DROP INDEX K ON T", "DROP INDEX \"T__K\""},
        {"ALTER TABLE Team ADD COLUMN GMStateLastChanged DateTime", "ALTER TABLE Team ADD COLUMN GMStateLastChanged DATETIME"},
        {"ALTER TABLE T ADD Flag YesNo", "ALTER TABLE T ADD COLUMN Flag BOOLEAN"},
        {"ALTER TABLE T ADD CONSTRAINT PrimaryKey PRIMARY KEY (A, B)", "CREATE UNIQUE INDEX \"T__PrimaryKey\" ON \"T\"(A, B)"},
    };
    for (const auto& c : cases) {
        SqlPlan p = planSql(c.in);
        // SqlPlan starts out as Action, so this fails for a statement that was rewritten correctly
        // but never classified.
        EXPECT_EQ(p.kind, SqlKind::Ddl) << c.in;
        EXPECT_EQ(p.text, c.out) << c.in;
    }
    // Tested apart from the table because the result is a kind and two names for the layer to
    // rebuild with, not a statement to compare.
    SqlPlan add = planSql("ALTER TABLE FASigningGoalPlayers ADD COLUMN Sequence Counter");
    EXPECT_EQ(add.kind, SqlKind::AddCounter);
    EXPECT_EQ(add.counterTable, "FASigningGoalPlayers");
    EXPECT_EQ(add.counterColumn, "Sequence");
}

TEST(SqlText, FindsTopOrderAndOneTable) {
    SqlPlan p = planSql("SELECT TOP 25 PERCENT p.ID AS PID, Value FROM Player AS p WHERE x = 1 ORDER BY 2 DESC, Name, p.Age + 1");
    EXPECT_TRUE(p.hasTop);
    EXPECT_TRUE(p.topPercent);
    EXPECT_EQ(p.topN, 25);
    // The lines below index up to order[2], which would read past the end of a shorter vector.
    ASSERT_EQ(p.order.size(), 3u);
    // Each term fills the field that suits its form: "2 DESC" gives ordinal 2, the bare Name gives
    // a name, and "p.Age + 1" is neither, so it is kept as an expression.
    EXPECT_EQ(p.order[0].ordinal, 2);
    EXPECT_EQ(p.order[1].name, "Name");
    EXPECT_EQ(p.order[2].expr, "p.Age + 1");
    EXPECT_TRUE(p.singleTable);
    EXPECT_EQ(p.table, "Player");
    // Both offsets count in the rewritten text, where TOP 25 PERCENT is already gone, and not in
    // the input. The span keeps the blank at each end. Had the begin offset stayed npos, substr
    // would throw.
    EXPECT_EQ(p.text.substr(p.selectListBegin, p.selectListEnd - p.selectListBegin), " p.ID AS PID, Value ");

    // What cannot be written back by rowid.
    for (const char* sql : {"SELECT a FROM t JOIN u ON t.x = u.x", "SELECT a FROM t, u", "SELECT COUNT(*) FROM t",
                            "SELECT DISTINCT a FROM t", "SELECT a FROM t GROUP BY a", "SELECT a FROM t UNION SELECT b FROM u",
                            "SELECT a FROM (SELECT a FROM t)"})
        EXPECT_FALSE(planSql(sql).singleTable) << sql;
}

TEST(SqlText, NumbersStoredQueryParameters) {
    std::vector<std::string> given{"Team"};
    // Year is declared by the statement and Team comes from the caller. [Year] and :Year share ?1,
    // [team] matches Team without regard to case and becomes ?2, and [Other], known to neither,
    // stays a bracketed identifier. The leading blank in the result is what followed the
    // PARAMETERS clause's semicolon.
    SqlPlan p = planSql("PARAMETERS [Year] Long; SELECT * FROM T WHERE Y = [Year] AND TeamID = [team] AND Z = :Year AND [Other] = 1",
                        &given);
    EXPECT_EQ(p.text, " SELECT * FROM T WHERE Y = ?1 AND TeamID = ?2 AND Z = ?1 AND [Other] = 1");
    ASSERT_EQ(p.params.size(), 2u);
    EXPECT_EQ(p.params[0], "Year");
    // The spelling is the statement's, not the caller's "Team", so matching these names to given
    // values has to ignore case.
    EXPECT_EQ(p.params[1], "team");
}

TEST(SqlText, MapsTypeWords) {
    // A size of 0 means none was given: String then becomes TEXT(255), while Text with 50 keeps
    // its length. The names shift between the two sides: the word Short yields FieldType::Integer,
    // and the word Integer yields FieldType::Long.
    struct {
        const char* word;
        int size;
        FieldType type;
        const char* stored;
    } cases[] = {
        {"YesNo", 0, FieldType::Boolean, "BOOLEAN"},    {"bit", 0, FieldType::Boolean, "BOOLEAN"},
        {"Byte", 0, FieldType::Byte, "BYTE"},          {"Short", 0, FieldType::Integer, "SHORT"},
        {"Integer", 0, FieldType::Long, "LONG"},       {"Counter", 0, FieldType::Counter, "INTEGER PRIMARY KEY AUTOINCREMENT"},
        {"Real", 0, FieldType::Single, "SINGLE"},      {"Float", 0, FieldType::Double, "DOUBLE"},
        {"Date", 0, FieldType::Date, "DATETIME"},      {"Text", 50, FieldType::Text, "TEXT(50)"},
        {"String", 0, FieldType::Text, "TEXT(255)"},   {"Memo", 0, FieldType::Memo, "LONGTEXT"},
        {"OLEObject", 0, FieldType::LongBinary, "LONGBLOB"},
    };
    for (const auto& c : cases) {
        // Made anew for each word, so a field that jetType left unset shows its default and not
        // the previous word's value.
        TypeSpelling sp;
        ASSERT_TRUE(jetType(c.word, c.size, sp)) << c.word;
        EXPECT_EQ(sp.type, c.type) << c.word;
        EXPECT_EQ(sp.stored, c.stored) << c.word;
    }
    TypeSpelling sp;
    EXPECT_FALSE(jetType("Hyperlink", 0, sp));
}

// The shortcut must never call a name alone a statement: checked against the
// tokens, on names with comments and quotes and on statements.
TEST(SqlText, TellsTwoTokensOnlyWhereThereAreTwo) {
    const char* cases[] = {"Player", "  Player  ", "Player -- note", "Player/* note */", "Player\t\n",
                           "[Career Totals]", "\"Team\" ", "SELECT * FROM Player", "Player x", "Player;",
                           "Team.Name", "  SELECT\tTeamID FROM Team", "Player -", "Player /", "x1$ y", "", " "};
    for (const char* sql : cases) {
        int significant = 0;
        // Each comparison adds 0 or 1. "Player -- note" counts 1, as its blank and comment are
        // skipped; "Player;" counts 2, as punctuation is a token too.
        for (const auto& t : tokenize(sql)) significant += t.kind != Tok::Space && t.kind != Tok::Comment;
        // Checked in one direction only: a true answer needs two tokens, but a false one is
        // allowed for any text.
        if (opensWithTwoTokens(sql)) {
            EXPECT_GE(significant, 2) << sql;
        }
    }
    // The loop would also pass if the function always returned false, so these fix some answers
    // outright. "[Player] x" has two tokens but opens with a quoted name instead of a word, and is
    // therefore false.
    EXPECT_TRUE(opensWithTwoTokens("SELECT * FROM Player"));
    EXPECT_TRUE(opensWithTwoTokens(" Player;"));
    EXPECT_FALSE(opensWithTwoTokens("Player -- note"));
    EXPECT_FALSE(opensWithTwoTokens("[Player] x"));
}

// Only a DELETE with no condition, whatever its spelling, names its table.
TEST(SqlText, FindsDeletesOfEveryRow) {
    // A null name means the statement must be refused. That includes main.Player, which has no
    // condition either but is not a single plain name. Accepted names come back unquoted and in
    // the statement's own case, as "player" shows.
    const std::pair<const char*, const char*> cases[] = {
        {"DELETE FROM Player", "Player"},
        {"  delete from player ; ", "player"},
        {"DELETE FROM [Career Totals]", "Career Totals"},
        {"DELETE /* all */ FROM \"Team\"", "Team"},
        {"DELETE FROM Player WHERE PlayerID = 1", nullptr},
        {"DELETE FROM Player WHERE PlayerID = ?", nullptr},
        {"DELETE FROM main.Player", nullptr},
        {"DELETE * FROM Player", nullptr},
        {"DELETE FROM Player; DELETE FROM Team", nullptr},
        {"DELETE FROM", nullptr},
        {"DELETED FROM Player", nullptr},
        {"UPDATE Player SET Salary = 0", nullptr},
        {"WITH x AS (SELECT 1) DELETE FROM Player", nullptr},
    };
    for (const auto& [sql, name] : cases) {
        std::string table;
        EXPECT_EQ(deletesEveryRow(sql, table), name != nullptr) << sql;
        // Comparing a string with a null pointer is undefined, so the name is checked only where
        // one is expected; what a refused statement leaves in the string is not pinned.
        if (name) {
            EXPECT_EQ(table, name) << sql;
        }
    }
}

}  // namespace
}  // namespace dao::detail
