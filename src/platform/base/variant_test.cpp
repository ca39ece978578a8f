#include "platform/base/variant.h"

#include <gtest/gtest.h>

#include "platform/base/error.h"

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
