/*
 * Pins down how Value, a variant of numbers, text, lists and maps, converts, compares and copies.
 * Tables and short checks cover conversions that have no exact answer, such as text that is no
 * number, values beyond int and access as the wrong kind. The container tests edit or assign
 * nested values and then look at both sides, to show that copies share nothing.
 */
#include "engine/Value.h"

#include <gtest/gtest.h>  // test framework

#include <limits>  // int range edges

using eng::Value;
using eng::ValueMap;
using eng::ValueVector;

TEST(Value, ConvertsBetweenNumbersStringsAndBools) {
  struct Case {
    Value value;
    int asInt;
    float asFloat;
    bool asBool;
    const char* asString;
  };
  // Fractions are cut towards zero, so -2.75 gives -2. Text counts as true when it is "true" or a
  // number other than zero, yet "true" read as a number is still 0.
  const Case cases[] = {
      {Value(42), 42, 42.f, true, "42"},
      {Value(-2.75f), -2, -2.75f, true, "-2.75"},
      {Value(0.1), 0, 0.1f, true, "0.1"},
      {Value(true), 1, 1.f, true, "true"},
      {Value(false), 0, 0.f, false, "false"},
      {Value("12"), 12, 12.f, true, "12"},
      {Value("1.5"), 1, 1.5f, true, "1.5"},
      {Value("true"), 0, 0.f, true, "true"},
      {Value("0"), 0, 0.f, false, "0"},
      {Value("slime"), 0, 0.f, false, "slime"},
      {Value(""), 0, 0.f, false, ""},
      {Value(), 0, 0.f, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.getDescription());
    EXPECT_EQ(c.value.asInt(), c.asInt);
    EXPECT_FLOAT_EQ(c.value.asFloat(), c.asFloat);
    EXPECT_EQ(c.value.asBool(), c.asBool);
    EXPECT_EQ(c.value.asString(), c.asString);
  }
}

TEST(Value, OutOfRangeNumbersClampInsteadOfOverflowing) {
  // Converting a floating-point value outside int's range is undefined in C++, so the limits must
  // be applied before the cast.
  EXPECT_EQ(Value(1e20).asInt(), std::numeric_limits<int>::max());
  EXPECT_EQ(Value(-1e20f).asInt(), std::numeric_limits<int>::min());
  EXPECT_EQ(Value("nan").asInt(), 0);
  // Clamps to 0, where a plain conversion would wrap round to a huge number.
  EXPECT_EQ(Value(-3).asUnsignedInt(), 0u);
}

TEST(Value, ReportsTypeAndNull) {
  EXPECT_TRUE(Value().isNull());
  EXPECT_TRUE(Value::Null.isNull());
  // The literal's type picks the stored type: 1, 1.f and 1.0 are int, float and double.
  EXPECT_EQ(Value(1).getType(), Value::Type::INT);
  EXPECT_EQ(Value(1.f).getType(), Value::Type::FLOAT);
  EXPECT_EQ(Value(1.0).getType(), Value::Type::DOUBLE);
  EXPECT_EQ(Value(std::string("a")).getType(), Value::Type::STRING);
  EXPECT_EQ(Value(ValueVector{}).getType(), Value::Type::VECTOR);
  EXPECT_EQ(Value(ValueMap{}).getType(), Value::Type::MAP);
}

TEST(Value, ListsAndMapsCopyDeeplyAndCompareByContents) {
  ValueMap inner{{"hp", Value(10)}, {"name", Value("rat")}};
  Value original(ValueVector{Value(inner), Value(2.5f)});
  Value copy = original;
  // The edit is two levels down, so a copy that duplicated only the outer list would change the
  // original's hp too.
  copy.asValueVector()[0].asValueMap()["hp"] = 99;
  EXPECT_EQ(original.asValueVector()[0].asValueMap().at("hp").asInt(), 10);
  EXPECT_NE(original, copy);
  copy.asValueVector()[0].asValueMap()["hp"] = 10;
  EXPECT_EQ(original, copy);
  EXPECT_EQ(Value(2), Value(2.0f));  // numbers compare by value across types
  // Text and numbers are unequal even where the text would convert to the same number.
  EXPECT_NE(Value(2), Value("2"));
}

TEST(Value, AssigningAPartOfItselfIsSafe) {
  Value tree(ValueMap{{"child", Value(ValueMap{{"leaf", Value(7)}})}});
  // Clearing the target before the source has been copied out would destroy the child being
  // assigned. The move below has the same hazard, as its source is an element of the list it
  // replaces.
  tree = tree.asValueMap().at("child");  // the source lives inside the target
  EXPECT_EQ(tree.asValueMap().at("leaf").asInt(), 7);
  Value list(ValueVector{Value(ValueVector{Value(1), Value(2)})});
  list = std::move(list.asValueVector()[0]);
  ASSERT_EQ(list.asValueVector().size(), 2u);
  EXPECT_EQ(list.asValueVector()[1].asInt(), 2);
}

TEST(Value, WrongKindAccessGivesEmptyContainers) {
  // Being const, it goes through the const accessors, which must hand back an empty container and
  // leave the number alone.
  const Value number(3);
  EXPECT_TRUE(number.asValueMap().empty());
  EXPECT_TRUE(number.asValueVector().empty());
}
