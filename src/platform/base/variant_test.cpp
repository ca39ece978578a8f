#include "platform/base/variant.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"
#include "platform/base/rounding.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using corvane::Variant;

TEST(Variant, ConversionsFollowClassicRules) {
    EXPECT_EQ(Variant(2.5).toLong(), 2);
    EXPECT_EQ(Variant(3.5).toLong(), 4);
    EXPECT_EQ(Variant(-2.5).toLong(), -2);
    EXPECT_EQ(Variant(" 42 ").toLong(), 42);
    EXPECT_EQ(Variant().toLong(), 0);
    EXPECT_EQ(Variant(true).toLong(), -1);
    EXPECT_TRUE(Variant("TRUE").toBool());
    EXPECT_FALSE(Variant("false").toBool());
    EXPECT_TRUE(Variant("-1").toBool());
    EXPECT_FALSE(Variant("0").toBool());
    EXPECT_EQ(Variant(1.25).toText(), "1.25");
    EXPECT_EQ(Variant(7.0).toText(), "7");
}

TEST(Variant, NullAndMismatchRaiseNumberedErrors) {
    try {
        (void)Variant(corvane::Null).toLong();
        FAIL();
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kInvalidUseOfNull);
    }
    EXPECT_THROW((void)Variant("abc").toDouble(), corvane::Error);
    EXPECT_THROW((void)Variant(corvane::Null).toText(), corvane::Error);
    EXPECT_THROW((void)Variant(3.0e10).toLong(), corvane::Error);

    // Texts a file may hold that are no decimal numbers: never a number or a flag.
    for (const char* text : {"NaN", "nan", "inf", "-Infinity", "0x10", "1e", "--1", "1,5", "1 2"}) {
        SCOPED_TRACE(text);
        try {
            (void)Variant(text).toBool();
            FAIL();
        } catch (const corvane::Error& e) {
            EXPECT_EQ(e.number(), corvane::err::kTypeMismatch);
        }
        EXPECT_THROW((void)Variant(text).toDouble(), corvane::Error);
    }
    try {
        (void)Variant("1e999").toDouble();
        FAIL();
    } catch (const corvane::Error& e) {
        EXPECT_EQ(e.number(), corvane::err::kOverflow);
    }
    EXPECT_DOUBLE_EQ(Variant("-1.5e2").toDouble(), -150.0);
    EXPECT_DOUBLE_EQ(Variant("+.5").toDouble(), 0.5);
}

TEST(Variant, LooseEquality) {
    EXPECT_EQ(Variant(3), Variant(3.0));
    EXPECT_EQ(Variant(true), Variant(-1));
    EXPECT_EQ(Variant("CInjury"), Variant("CInjury"));
    EXPECT_FALSE(Variant("CMilestones") == Variant("CMileStones"));
    EXPECT_FALSE(Variant(corvane::Null) == Variant(corvane::Null));
    EXPECT_EQ(Variant(), Variant());
    EXPECT_EQ(Variant(), Variant(0));
}

// Halves go to the even neighbour over the whole range of doubles, sign kept.
TEST(Rounding, HalfEvenEverywhere) {
    const double big = 0x1p51 + 0.5;  // past the fast path: still rounded
    struct Case {
        double in, out;
    } cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},       {3.5, 4},        {-0.5, -0.0},
                 {-1.5, -2}, {-2.5, -2}, {2.4999, 2},    {-2.5001, -3},   {1e17, 1e17},
                 {big, 0x1p51}, {-big, -0x1p51}, {0x1p51 + 1.5, 0x1p51 + 2}, {1234567.5, 1234568}};
    for (const auto& c : cases) {
        EXPECT_EQ(corvane::roundHalfEven(c.in), c.out) << c.in;
        EXPECT_EQ(std::signbit(corvane::roundHalfEven(c.in)), std::signbit(c.out)) << c.in;
    }
    EXPECT_TRUE(std::isnan(corvane::roundHalfEven(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(corvane::roundHalfEven(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

// The whole-number forms give what converting the rounded double gives, also
// past the fast path, past 32 and 64 bits and for what is no number.
TEST(Rounding, WholeFormsMatchTheRoundedDouble) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.5,          1.5,          2.5,          -0.5,         -1.5,        -2.5,
                             2.4999,       -2.5001,      -0.3,         0x1p51 + 0.5, -0x1p51 - 0.5, 0x1p52 + 1,
                             2147483646.5, 2147483647.5, -2147483648.5, -2147483649.5, 0x1p62,   0x1p63,
                             -0x1p63,      1e300,        -1e300,       inf,          -inf,        nan};
    for (const double x : values) {
        const double r = corvane::roundHalfEven(x);
        const bool fits64 = std::fabs(r) < 0x1p63 || r == -0x1p63;
        const bool fits32 = r >= -0x1p31 && r < 0x1p31;
        if (fits64) {
            EXPECT_EQ(corvane::roundHalfEvenInt(x), static_cast<std::int64_t>(r)) << x;
            EXPECT_EQ(corvane::whole(x), static_cast<std::int32_t>(static_cast<std::int64_t>(r))) << x;
        }
        if (fits32) {
            EXPECT_EQ(corvane::roundHalfEvenInt32(x), static_cast<std::int32_t>(r)) << x;
        }
#if defined(__x86_64__)
        // Beyond the width the conversion's indefinite value, as before.
        if (!fits64) {
            EXPECT_EQ(corvane::roundHalfEvenInt(x), INT64_MIN) << x;
        }
        if (!fits32) {
            EXPECT_EQ(corvane::roundHalfEvenInt32(x), INT32_MIN) << x;
        }
#endif
    }
}

namespace {

// One value of every kind (two texts: short and past the small-string size).
struct Holder : corvane::Object {
    Variant inner;
};
std::vector<Variant> everyKind(const std::shared_ptr<corvane::Object>& object) {
    return {Variant(),     Variant(corvane::Null), Variant(true),  Variant(false),
            Variant(-7),   Variant(2.5),           Variant("ab"),  Variant(std::string(40, 'x')),
            Variant(corvane::Bytes{1, 2, 3}),      Variant(object)};
}
// The same kind and value; Null only by kind, objects by identity.
bool same(const Variant& a, const Variant& b) {
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case corvane::VarType::Empty:
        case corvane::VarType::Null: return true;
        case corvane::VarType::Boolean: return *a.boolPtr() == *b.boolPtr();
        case corvane::VarType::Long: return *a.longPtr() == *b.longPtr();
        case corvane::VarType::Double: return *a.doublePtr() == *b.doublePtr();
        case corvane::VarType::Text: return *a.textPtr() == *b.textPtr();
        case corvane::VarType::Bytes: return a.bytes() == b.bytes();
        case corvane::VarType::Object: return a.object() == b.object();
    }
    return false;
}

}  // namespace

// Every way of copying and assigning, from every kind into every kind,
// keeps the value; the source of a copy is unchanged, one assigned to
// itself too.
TEST(Variant, CopiesAndAssignmentsKeepTheValueFromAndToEveryKind) {
    const auto object = std::make_shared<Holder>();
    const std::vector<Variant> values = everyKind(object);
    for (std::size_t i = 0; i < values.size(); ++i) {
        for (std::size_t j = 0; j < values.size(); ++j) {
            SCOPED_TRACE(std::to_string(i) + " <- " + std::to_string(j));
            const Variant& from = values[j];
            Variant copied(from);
            EXPECT_TRUE(same(copied, from));
            Variant target = values[i];
            target = from;
            EXPECT_TRUE(same(target, from));
            EXPECT_TRUE(same(from, everyKind(object)[j]));
            Variant moved = values[i];
            Variant source = from;
            moved = std::move(source);
            EXPECT_TRUE(same(moved, from));
            Variant built(std::move(copied));
            EXPECT_TRUE(same(built, from));
        }
        Variant self = values[i];
        const Variant& alias = self;
        self = alias;
        EXPECT_TRUE(same(self, values[i]));
        self = std::move(self);
        EXPECT_TRUE(same(self, values[i]));
        Variant cleared = values[i];
        cleared.assignLong(9);
        EXPECT_EQ(*cleared.longPtr(), 9);
        for (const std::string& text : {std::string("cd"), std::string(50, 'z')}) {
            Variant written = values[i];
            written.assignText(text);
            EXPECT_TRUE(same(written, Variant(text))) << text.size();
        }
        Variant own = values[i];
        if (const std::string* held = own.textPtr()) {
            own.assignText(std::string_view(*held).substr(1));
            EXPECT_EQ(*own.textPtr(), values[i].textPtr()->substr(1));
        }
    }
    EXPECT_EQ(object.use_count(), 2);  // the list's own copy only
}

// A value assigned from a cell of the object it holds alone: the object
// goes with the old value, the cell's value must not.
TEST(Variant, AnAssignmentFromInsideTheHeldObjectKeepsTheValue) {
    enum Way { kCopy, kMove, kText };
    for (const Way way : {kCopy, kMove, kText}) {
        auto holder = std::make_shared<Holder>();
        holder->inner = std::string(40, 'y');
        Variant v(std::shared_ptr<corvane::Object>(std::move(holder)));
        auto& inner = std::dynamic_pointer_cast<Holder>(v.object())->inner;
        if (way == kMove) v = std::move(inner);
        else if (way == kCopy) v = inner;
        else v.assignText(*inner.textPtr());
        ASSERT_TRUE(v.isText()) << way;
        EXPECT_EQ(*v.textPtr(), std::string(40, 'y')) << way;
    }
}
