// The Jet functions as the program's SQL calls them.
#include <cmath>

#include "platform/dao/tests/dao_test_support.h"

namespace dao {
namespace {

using testing::scalar;

// Gives each test a fresh database with a table S of three groups: eight numbers, a single number,
// and a lone Null. The last two reach StDev's Null result by different ways, one value being too
// few and no value being counted.
class JetFunctions : public ::testing::Test {
protected:
    void SetUp() override {
        db = createDatabase(dir.file("f.db"));
        db->Execute("CREATE TABLE S (G LONG, X DOUBLE, T TEXT(10))");
        // These eight values have mean 5 and squared deviations summing to 32, so their sample
        // deviation is the square root of 32/7.
        for (double x : {2.0, 4.0, 4.0, 4.0, 5.0, 5.0, 7.0, 9.0}) db->Execute("INSERT INTO S (G, X) VALUES (1, ?)", {x});
        db->Execute("INSERT INTO S (G, X) VALUES (2, 3)");
        db->Execute("INSERT INTO S (G, X) VALUES (3, NULL)");
    }
    // Declared before db, so db is destroyed first, while the directory object still exists.
    testing::TempDir dir;
    DatabasePtr db;
};

struct Case {
    const char* expr;
    Variant expected;  // Null: the result is Null
};

// Checks the kind of result before its value, so a number returned as text fails. ASSERT leaves
// only this helper, and the caller's loop goes on with the next case.
void expectValue(const Variant& got, const Variant& want, const std::string& what) {
    if (want.isNull()) {
        EXPECT_TRUE(got.isNull()) << what << " gave " << (got.isNull() ? "Null" : got.toText());
    } else if (want.isText()) {
        ASSERT_TRUE(got.isText()) << what;
        EXPECT_EQ(got.toText(), want.toText()) << what;
    } else {
        ASSERT_TRUE(got.isNumeric()) << what;
        // The tolerance is for results such as the square root of 32/7, which need not match to
        // the last bit.
        EXPECT_NEAR(got.toDouble(), want.toDouble(), 1e-9) << what;
    }
}

// Ties show the two rounding rules side by side: CLng(2.5) gives 2, half to even, while
// Format(2.5, '0') gives 3, half away from zero. The accented names check that lengths and
// positions count characters, not bytes.
TEST_F(JetFunctions, GiveJetResults) {
    const Case cases[] = {
        {"IIf(3 > 2, 'y', 'n')", "y"},
        {"iif(Null, 'y', 'n')", "n"},
        {"CLng(2.5)", 2},
        {"CLng(3.5)", 4},
        {"CLng(-2.5)", -2},
        {"CLng('7.5')", 8},
        {"CInt(0.5)", 0},
        {"CInt(1.5)", 2},
        {"CDbl('2.25')", 2.25},
        {"Int(-2.5)", -3},
        {"Int(2.7)", 2},
        {"Fix(-2.5)", -2},
        {"Fix(2.7)", 2},
        {"Int(Null)", corvane::Null},
        {"Len('abc')", 3},
        {"Len('Müller')", 6},
        {"Len(Null)", corvane::Null},
        {"LCase('AbC É')", "abc é"},
        {"UCase('abc é')", "ABC É"},
        {"LCase$(LEFT$('Smith', 1))", "s"},
        {"Left('Smith', 2)", "Sm"},
        {"Left('Sm', 5)", "Sm"},
        {"Right('Smith', 3)", "ith"},
        {"Right('Müller', 5)", "üller"},
        {"Mid('Baseball', 5)", "ball"},
        {"Mid('Baseball', 2, 3)", "ase"},
        {"Mid('Baseball', 20, 3)", ""},
        {"InStr('Baseball', 'ball')", 5},
        {"InStr('Baseball', 'BALL')", 5},
        {"InStr('Baseball', 'x')", 0},
        {"InStr(3, 'abcabc', 'a')", 4},
        {"InStr(9, 'abc', 'a')", 0},
        {"InStr('abc', '')", 1},
        {"InStr(Null, 'a')", corvane::Null},
        {"Val('12abc')", 12},
        {"Val(' 1 2 3')", 123},
        {"Val('-3.5e1x')", -35},
        {"Val('&H1F')", 31},
        {"Val('x1')", 0},
        {"Nz(Null)", 0},
        {"Nz(Null, 'none')", "none"},
        {"Nz(5, 0)", 5},
        {"Format(2.5, '0')", "3"},
        {"Format(-2.5, '0')", "-3"},
        {"Format(0.125, '0.00')", "0.13"},
        {"Format(3.14159, '0.0')", "3.1"},
        {"Format(2, '0.000')", "2.000"},
        {"Format(0.3456, '.000')", ".346"},
        {"Format(1.5, '.000')", "1.500"},
        {"Format(1234567.4, '#,##0')", "1,234,567"},
        {"Format(999.5, '#,##0')", "1,000"},
        {"Format(-0.001, '0.00')", "0.00"},
        {"Format('2024-03-07', 'yyyy-mm-dd')", "2024-03-07"},
        {"Format('2024-03-07', 'mm/dd/yyyy')", "03/07/2024"},
        {"Format(DateSerial(2024, 2, 30), 'mm/dd/yyyy')", "03/01/2024"},
        {"Format(Null, '0')", corvane::Null},
        {"DateSerial(2024, 1, 15)", "2024-01-15"},
        {"DateSerial(2024, 13, 1)", "2025-01-01"},
        {"DateSerial(2024, 3, 0)", "2024-02-29"},
        {"DateSerial(99, 1, 1)", "1999-01-01"},
        {"(SELECT StDev(X) FROM S WHERE G = 1)", std::sqrt(32.0 / 7.0)},
        {"(SELECT StDev(X) FROM S WHERE G = 2)", corvane::Null},
        {"(SELECT StDev(X) FROM S WHERE G = 3)", corvane::Null},
        {"clng(1.5) + CLNG(1.5)", 4},
    };
    // The expression doubles as the failure label, so a failing row can be told from the others.
    for (const auto& c : cases) expectValue(scalar(*db, std::string("SELECT ") + c.expr), c.expected, c.expr);
}

// Compares error numbers and not message texts, so a description can be reworded without touching
// these rows. 3000000000 is beyond 32 bits and 40000 beyond 16, which takes CLng and CInt past
// their ranges.
TEST_F(JetFunctions, RaiseJetErrors) {
    const struct {
        const char* expr;
        int number;
    } cases[] = {
        {"CLng(Null)", corvane::err::kInvalidUseOfNull},
        {"CLng('abc')", corvane::err::kTypeMismatch},
        {"CLng(3000000000)", corvane::err::kOverflow},
        {"CInt(40000)", corvane::err::kOverflow},
        {"Val(Null)", corvane::err::kInvalidUseOfNull},
        {"Left('abc', -1)", corvane::err::kInvalidProcedureCall},
        {"Mid('abc', 0)", corvane::err::kInvalidProcedureCall},
        {"Format(1, '0%')", corvane::err::kInvalidProcedureCall},
    };
    // The query runs inside the lambda, so the error arises under errorNumber's control and not in
    // the loop.
    for (const auto& c : cases)
        EXPECT_EQ(testing::errorNumber([&] { scalar(*db, std::string("SELECT ") + c.expr); }), c.number) << c.expr;
}

TEST_F(JetFunctions, StDevGroupsAndSkipsNull) {
    // Nesting StDev inside Format checks that the aggregate's result can feed a scalar function.
    // ORDER BY G fixes which row is read first.
    auto rs = db->OpenRecordset("SELECT G, StDev(X) AS SD, Format(StDev(X), '0.000') AS F FROM S GROUP BY G ORDER BY G",
                                dbOpenSnapshot);
    ASSERT_FALSE(rs->IsEOF());
    // The square root of 32/7 is about 2.13809, which three decimals show as 2.138.
    EXPECT_EQ(rs->get("F").toText(), "2.138");
    rs->MoveNext();
    // Group 2 has a single value, too few for a sample deviation.
    EXPECT_TRUE(rs->get("SD").isNull());
}

// Names ordered as a reader files them: an accented letter beside its plain
// one, case and accents deciding only between otherwise equal names.
TEST_F(JetFunctions, NamesCollateAsReadersFileThem) {
    db->Execute("CREATE TABLE N (LastName TEXT(30))");
    // Inserted out of order, so the result cannot come from insertion order. The accented letters
    // are written as UTF-8 bytes, independent of the source encoding. A hex escape runs on through
    // further hex digits, so a name continuing with a letter from a to f would need its literal
    // split there.
    for (const char* name : {"Zeta", "\xC3\x81lvarez", "Alves", "alvarez", "Avila", "\xC3\x81vila", "Alvarez",
                             "\xC3\x98ster", "Olund", "Oster", "\xC5\xA0imek", "Simms", "Sims", "Al"})
        db->Execute("INSERT INTO N VALUES (?)", {name});
    // NAMES must match the text of kNameCollation, the name the collation is registered under.
    auto rs = db->OpenRecordset("SELECT LastName FROM N ORDER BY LastName COLLATE NAMES", dbOpenSnapshot);
    std::vector<std::string> order;
    for (const Variant& v : testing::column(*rs)) order.push_back(v.toText());
    // "alvarez", "Alvarez", "Álvarez" shows that an accent outweighs case, and "Alves" after them
    // that a letter outweighs both. "Šimek" precedes "Simms" because e comes before m once the
    // accent is set aside.
    EXPECT_EQ(order, (std::vector<std::string>{"Al", "alvarez", "Alvarez", "\xC3\x81lvarez", "Alves", "Avila",
                                               "\xC3\x81vila", "Olund", "Oster", "\xC3\x98ster", "\xC5\xA0imek",
                                               "Simms", "Sims", "Zeta"}));
}

}  // namespace
}  // namespace dao
