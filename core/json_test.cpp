/*
 * Checks how a Json value behaves in memory: how it is built, read, edited, compared, copied and
 * moved. The tests build values directly instead of parsing text, then read them back through the
 * typed readers, and use dump(-1) to compare contents or label failures. Two rules run through the
 * file: a read with the wrong type gives a fallback or a shared empty value and leaves the value
 * alone, while an edit such as set or push converts the value to the container it needs. The later
 * tests cover ownership, including assignments whose source lies inside the target.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumicel::core {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Keys come back in stored order, so comparing the result checks position as well as presence. A
// value that is not an object gives an empty list.
std::vector<std::string> keysOf(const Json& value) {
    std::vector<std::string> keys;
    for (const auto& member : value.asObject()) {
        keys.push_back(member.first);
    }
    return keys;
}

TEST(JsonValue, ConstructorsSelectTheType) {
    struct Case {
        Json value;
        Json::Type type;
    };
    const std::string text = "abc";
    // A string literal converts to bool more readily than to std::string, so the "literal" row
    // catches an overload set that would quietly turn text into a Bool.
    const std::vector<Case> cases = {
        {Json(), Json::Type::Null},
        {Json(true), Json::Type::Bool},
        {Json(2.5), Json::Type::Number},
        {Json(7), Json::Type::Number},
        {Json(std::int64_t{7}), Json::Type::Number},
        {Json(text), Json::Type::String},
        {Json(std::string("x")), Json::Type::String},
        {Json(std::string_view("x")), Json::Type::String},
        {Json("literal"), Json::Type::String},
        {Json(Json::Type::Array), Json::Type::Array},
        {Json(Json::Type::Object), Json::Type::Object},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << c.value.dump(-1);
    }
    EXPECT_EQ(Json("literal").asString(), "literal");
    EXPECT_EQ(Json(7).asNumber(0), 7.0);
}

TEST(JsonValue, EmptyValuesOfEachType) {
    // The fallback is the opposite of the expected answer. Getting false although true was passed
    // shows that the stored empty value was read. The number below works the same way with 5
    // against 0.
    EXPECT_FALSE(Json(Json::Type::Bool).asBool(true));
    EXPECT_EQ(Json(Json::Type::Number).asNumber(5), 0.0);
    EXPECT_TRUE(Json(Json::Type::String).isString());
    EXPECT_EQ(Json(Json::Type::String).asString("fallback"), "");
    EXPECT_EQ(Json(Json::Type::Array).size(), 0u);
    EXPECT_EQ(Json(Json::Type::Object).size(), 0u);
}

TEST(JsonValue, TypeTestsMatchOnlyTheirType) {
    const Json values[] = {Json(), Json(false), Json(1), Json("s"), Json(Json::Type::Array),
                           Json(Json::Type::Object)};
    for (const Json& v : values) {
        // Each test adds 0 or 1, so a sum of 1 means exactly one of the six says yes.
        const int matches = v.isNull() + v.isBool() + v.isNumber() + v.isString() + v.isArray() + v.isObject();
        EXPECT_EQ(matches, 1);
    }
    EXPECT_TRUE(values[0].isNull());
    EXPECT_TRUE(values[5].isObject());
}

TEST(JsonValue, AsIntRoundsHalfAwayAndClamps) {
    struct Case {
        Json value;
        int expected;
    };
    // Halves round away from zero, and results beyond the int range stop at its ends: 1e10 gives
    // 2147483647. 2147483646.6 rounds up to the limit itself. NaN has no nearest integer, so it
    // takes the fallback 42, just as values of another type do.
    const std::vector<Case> cases = {
        {Json(2.5), 3},
        {Json(-2.5), -3},
        {Json(0.49), 0},
        {Json(1e10), 2147483647},
        {Json(kInf), 2147483647},
        {Json(2147483646.6), 2147483647},
        {Json(-1e300), -2147483648},
        {Json(-kInf), -2147483648},
        {Json(kNaN), 42},
        {Json(true), 42},
        {Json("7"), 42},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.asInt(42), c.expected) << c.value.dump(-1);
    }
}

TEST(JsonValue, AsInt64ClampsFromNinePointTwoTimesTenToTheEighteenth) {
    struct Case {
        double number;
        std::int64_t expected;
    };
    // Clamping starts below the real limit: 9.2e18 would still fit in 64 bits, yet it reads as the
    // maximum, while 9.1e18 passes through exactly. 4503599627370497 is 2^52 + 1, where doubles
    // are 1 apart. Rounding by adding 0.5 and truncating would give 4503599627370498 there, so
    // this row guards the rounding method.
    const std::vector<Case> cases = {
        {9.21e18, std::numeric_limits<std::int64_t>::max()},
        {9.2e18, std::numeric_limits<std::int64_t>::max()},
        {-9.2e18, std::numeric_limits<std::int64_t>::min()},
        {-kInf, std::numeric_limits<std::int64_t>::min()},
        {9.1e18, 9100000000000000000},
        {-3.5, -4},
        {4503599627370497.0, 4503599627370497},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Json(c.number).asInt64(-1), c.expected) << c.number;
    }
    EXPECT_EQ(Json(kNaN).asInt64(-1), -1);
    EXPECT_EQ(Json("9").asInt64(-1), -1);
}

TEST(JsonValue, ReadsDoNotConvertBetweenTypes) {
    EXPECT_EQ(Json(true).asNumber(-1), -1.0);
    // Reading the number 1 as a Bool echoes whichever fallback is passed, which shows that the
    // number takes no part in the answer.
    EXPECT_TRUE(Json(1).asBool(true));
    EXPECT_FALSE(Json(1).asBool(false));
    EXPECT_TRUE(Json(true).asBool(false));
    EXPECT_EQ(Json(3).asString(), "");
    EXPECT_EQ(Json().asString("fallback"), "fallback");
    EXPECT_EQ(Json("text").asString("fallback"), "text");
    // size() counts elements or members, so text has size 0 whatever its length.
    EXPECT_EQ(Json("text").size(), 0u);
    EXPECT_TRUE(Json("text").asArray().empty());
    EXPECT_TRUE(Json(Json::Type::Array).asObject().empty());
}

TEST(JsonValue, MissesReturnTheSharedEmptyValues) {
    Json array(Json::Type::Array);
    array.push(Json(1));
    Json object = Json::object({makeMember("a", Json(1))});

    // The address is kept because the checks below compare identity, not just content. Every miss
    // here, by index or by key and on either container, must refer to the same Null object.
    const Json& pastEnd = array.at(1);
    EXPECT_TRUE(pastEnd.isNull());
    EXPECT_EQ(&object.at(0), &pastEnd);
    EXPECT_EQ(&object.get("missing"), &pastEnd);
    EXPECT_EQ(&array.get("a"), &pastEnd);
    // Both Json values are temporaries, so a reference into either would die with it. Equal
    // addresses show that the mismatched reads refer to one shared string instead.
    EXPECT_EQ(&Json(1).asString(), &Json(true).asString());
    EXPECT_EQ(&Json(1).asArray(), &object.asArray());
    EXPECT_EQ(&Json(1).asObject(), &array.asObject());
    EXPECT_EQ(array.at(0).asNumber(0), 1.0);
}

TEST(JsonValue, FindGivesAccessToTheFirstMatch) {
    Json object = Json::object({makeMember("a", Json(1)), makeMember("A", Json(2))});
    // find returns a pointer into the object, so an assignment through it changes the stored
    // member. Here "a" and "A" are separate keys.
    ASSERT_NE(object.find("a"), nullptr);
    EXPECT_EQ(object.find("a")->asNumber(0), 1.0);
    EXPECT_EQ(object.get("A").asNumber(0), 2.0);
    EXPECT_EQ(object.find("b"), nullptr);
    // A lookup on a non-object returns nullptr, even when the text equals the key.
    EXPECT_EQ(Json("a").find("a"), nullptr);

    *object.find("a") = Json("changed");
    EXPECT_EQ(object.get("a").asString(), "changed");

    // Duplicates can only come from direct edits; lookups see the first one.
    object.makeObject().emplace_back("a", Json("second"));
    EXPECT_EQ(object.get("a").asString(), "changed");
}

TEST(JsonValue, EmptyKeyIsAValidKey) {
    Json object;
    // The value starts as Null, and set turns it into an object before adding the member.
    object.set("", Json(5));
    EXPECT_EQ(object.get("").asNumber(0), 5.0);
    EXPECT_EQ(object.size(), 1u);
}

TEST(JsonValue, EditingConvertsOtherTypes) {
    Json number(4);
    // The conversion drops the old number, so asNumber afterwards gives its fallback instead of 4.
    number.set("k", Json("v"));
    EXPECT_TRUE(number.isObject());
    EXPECT_EQ(number.size(), 1u);
    EXPECT_EQ(number.asNumber(-1), -1.0);

    Json text("gone");
    text.push(Json(1));
    EXPECT_TRUE(text.isArray());
    EXPECT_EQ(text.size(), 1u);
    EXPECT_EQ(text.asString("none"), "none");

    Json array(Json::Type::Array);
    array.push(Json(1));
    // makeArray on a value that is already an array keeps its elements, which is why the size
    // reaches 2. makeObject below changes the type and discards both.
    array.makeArray().push_back(Json(2));
    EXPECT_EQ(array.size(), 2u);
    array.makeObject();
    EXPECT_TRUE(array.isObject());
    EXPECT_EQ(array.size(), 0u);
}

TEST(JsonValue, EditingReturnsTheStoredValue) {
    Json object;
    // Each call acts on what the previous one returned: set gives the stored array, push gives the
    // stored "x", and makeObject converts that element. The list itself stays an array.
    object.set("list", Json(Json::Type::Array)).push(Json("x")).makeObject();
    EXPECT_TRUE(object.get("list").at(0).isObject());

    // Setting an existing key also returns the stored value, so writing 4 through the reference
    // replaces the 3 inside the object.
    Json& replaced = object.set("list", Json(3));
    replaced = Json(4);
    EXPECT_EQ(object.get("list").asNumber(0), 4.0);
}

TEST(JsonValue, SetReplacesInPlaceAndAppendsNewKeys) {
    Json object = Json::object({makeMember("a", Json(1)), makeMember("b", Json(2))});
    object.set("a", Json(3));
    object.set("c", Json(4));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(object.get("a").asNumber(0), 3.0);
}

TEST(JsonValue, ObjectBuilderKeepsFirstPositionAndLastValue) {
    const std::string copied = "copied";
    std::string moved = "moved";
    // The second "a" overwrites the value of the first without moving it: "a" stays at index 0 and
    // ends as 3.
    const Json object = Json::object({
        makeMember("a", Json(1)),
        makeMember("b", copied),
        makeMember("a", Json(3)),
        makeMember("c", std::move(moved)),
        makeMember("d", std::string_view("view")),
        makeMember("e", "literal"),
    });
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(object.get("a").asNumber(0), 3.0);
    EXPECT_EQ(object.get("b").asString(), "copied");
    EXPECT_EQ(object.get("c").asString(), "moved");
    EXPECT_EQ(object.get("d").asString(), "view");
    EXPECT_EQ(object.get("e").asString(), "literal");
}

TEST(JsonValue, EraseRemovesOneMemberAndKeepsOrder) {
    Json object = Json::object({makeMember("a", Json(1)), makeMember("b", Json(2)), makeMember("c", Json(3))});
    EXPECT_TRUE(object.erase("b"));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"a", "c"}));
    // Erasing a key that is gone reports false and leaves the other members as they were.
    EXPECT_FALSE(object.erase("b"));
    EXPECT_EQ(keysOf(object), (std::vector<std::string>{"a", "c"}));

    Json number(1);
    // Unlike set, erase does not convert a non-object: it returns false and the number stays a
    // number.
    EXPECT_FALSE(number.erase("a"));
    EXPECT_TRUE(number.isNumber());
}

TEST(JsonValue, KeysAreCaseSensitiveBytes) {
    Json object;
    object.set("Key", Json(1));
    object.set("key", Json(2));
    // The hex escape ends before y because y is not a hex digit, so the key holds the two UTF-8
    // bytes C3 A9 between k and y.
    object.set("k\xC3\xA9y", Json(3));
    EXPECT_EQ(object.size(), 3u);
    EXPECT_EQ(object.find("KEY"), nullptr);
}

TEST(JsonValue, Equality) {
    struct Case {
        Json left;
        Json right;
        bool equal;
    };
    Json arrayAB(Json::Type::Array);
    arrayAB.push(Json("a"));
    arrayAB.push(Json("b"));
    Json arrayBA(Json::Type::Array);
    arrayBA.push(Json("b"));
    arrayBA.push(Json("a"));
    // Member order does not matter for objects, but element order does for arrays. An object that
    // is a subset of the other is unequal, NaN differs even from itself, and a trailing zero byte
    // counts as part of the text.
    const std::vector<Case> cases = {
        {Json::object({makeMember("a", Json(1)), makeMember("b", Json(2))}),
         Json::object({makeMember("b", Json(2)), makeMember("a", Json(1))}), true},
        {Json::object({makeMember("a", Json(1))}), Json::object({makeMember("a", Json(2))}), false},
        {Json::object({makeMember("a", Json(1))}), Json::object({makeMember("b", Json(1))}), false},
        {Json::object({makeMember("a", Json(1))}),
         Json::object({makeMember("a", Json(1)), makeMember("b", Json(1))}), false},
        {arrayAB, arrayAB, true},
        {arrayAB, arrayBA, false},
        {Json(kNaN), Json(kNaN), false},
        {Json(0.0), Json(-0.0), true},
        {Json(), Json(), true},
        {Json(), Json(""), false},
        {Json(1), Json(true), false},
        {Json(true), Json(true), true},
        {Json(true), Json(false), false},
        {Json("ab"), Json("ab"), true},
        {Json("ab"), Json(std::string("ab\0", 3)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.left.dump(-1) << " vs " << c.right.dump(-1);
        // The swapped comparison catches a check that looks only at the left side's members, such
        // as {a} against {a, b}.
        EXPECT_EQ(c.right == c.left, c.equal) << c.right.dump(-1) << " vs " << c.left.dump(-1);
    }
}

TEST(JsonValue, CopiesAreDeep) {
    Json original = Json::object({makeMember("list", Json(Json::Type::Array))});
    original.find("list")->push(Json(1));
    Json copy = original;
    copy.find("list")->push(Json(2));
    EXPECT_EQ(original.get("list").size(), 1u);
    EXPECT_EQ(copy.get("list").size(), 2u);

    Json assigned;
    assigned = original;
    EXPECT_EQ(assigned, original);
    // The const reference selects copy assignment with the same object on both sides. The contents
    // must survive it.
    const Json& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned, original);
}

TEST(JsonValue, MovingLeavesAnEmptyValueOfTheSameType) {
    Json text("abc");
    Json takenText(std::move(text));
    // A moved-from Json keeps its type and becomes empty. Callers may rely on this, which is more
    // than the valid but unspecified state that library types usually promise.
    EXPECT_TRUE(text.isString());
    EXPECT_EQ(text.asString(), "");
    EXPECT_EQ(takenText.asString(), "abc");

    Json object = Json::object({makeMember("a", Json(1))});
    Json takenObject;
    takenObject = std::move(object);
    EXPECT_TRUE(object.isObject());
    EXPECT_EQ(object.size(), 0u);
    EXPECT_EQ(takenObject.size(), 1u);

    Json array(Json::Type::Array);
    array.push(Json(1));
    Json takenArray(std::move(array));
    EXPECT_TRUE(array.isArray());
    EXPECT_EQ(array.size(), 0u);

    Json number(2.5);
    // Numbers and Bools have nothing to hand over, so the source keeps its value after a move.
    Json takenNumber(std::move(number));
    EXPECT_EQ(number.asNumber(0), 2.5);
    Json flag(true);
    Json takenFlag;
    takenFlag = std::move(flag);
    EXPECT_TRUE(flag.asBool(false));
    EXPECT_TRUE(takenFlag.asBool(false));
}

// One value of each type, containers holding something, so that assigning one
// over another must release the old contents and build the new ones.
std::vector<Json> oneOfEachType() {
    Json array(Json::Type::Array);
    // push returns the new element, so the second call works on the text and converts it. The
    // result is the nested array [[1]].
    array.push(Json("element")).push(Json(1));
    // Forty characters exceed the inline buffer of common std::string implementations, so these
    // strings own heap memory that an assignment has to release.
    return {Json(), Json(true), Json(-2.5), Json(std::string(40, 'x')), array,
            Json::object({makeMember("a", Json(std::string(40, 'y'))), makeMember("b", array)})};
}

TEST(JsonValue, AssigningAcrossTypesReplacesTheContents) {
    const std::vector<Json> samples = oneOfEachType();
    for (const Json& target : samples) {
        for (const Json& source : samples) {
            // Starting from a fresh copy of the target for each of the 36 pairs keeps the samples
            // unchanged for later rounds.
            Json copied = target;
            copied = source;
            EXPECT_EQ(copied.type(), source.type());
            EXPECT_EQ(copied.dump(-1), source.dump(-1));

            Json moved = target;
            Json movedSource = source;
            moved = std::move(movedSource);
            EXPECT_EQ(moved.type(), source.type());
            EXPECT_EQ(moved.dump(-1), source.dump(-1));
            EXPECT_EQ(movedSource.type(), source.type());
        }
    }
}

TEST(JsonValue, MovingAValueIntoItselfKeepsIt) {
    for (const Json& sample : oneOfEachType()) {
        Json value = sample;
        Json& alias = value;
        // Both sides are the same object, so releasing the target before taking the source would
        // lose the contents.
        value = std::move(alias);
        EXPECT_EQ(value.dump(-1), sample.dump(-1));
    }
}

TEST(JsonValue, AssigningAPartOfTheValueToItself) {
    Json nested = Json::object({makeMember("inner", Json::object({makeMember("x", Json(1))}))});
    // The source lives inside the target. Assignment has to secure the inner object before it
    // destroys the outer one, or it would read freed memory.
    nested = nested.get("inner");
    EXPECT_EQ(nested, Json::object({makeMember("x", Json(1))}));

    Json array(Json::Type::Array);
    array.push(Json(Json::Type::Array)).push(Json("deep"));
    // The same hazard with a move: the element being taken belongs to the array that is
    // overwritten.
    array = std::move(array.makeArray()[0]);
    EXPECT_EQ(array.size(), 1u);
    EXPECT_EQ(array.at(0).asString(), "deep");

    Json object = Json::object({makeMember("a", Json("text"))});
    // The moved text sits in the member storage that adding "b" may reallocate, so it must be
    // taken out before the object grows.
    object.set("b", std::move(*object.find("a")));
    EXPECT_EQ(object.get("b").asString(), "text");

    Json text("key");
    // The key refers to the very string that the conversion to an object discards, so set needs
    // its own copy of the key first.
    text.set(text.asString(), Json(1));
    EXPECT_EQ(keysOf(text), (std::vector<std::string>{"key"}));
}

} // namespace
} // namespace lumicel::core
