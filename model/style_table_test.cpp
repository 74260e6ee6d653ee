/*
 * Pins down how the style table turns partial styles into ids and back. The first tests fix the
 * pieces the table rests on: the text of the default style, the canonical key and the merge. The
 * later ones take a table through interning, deriving, building from a list, copying, moving and
 * reading from several threads. Where results are compared as dump(-1) text, the order of members
 * counts as well as their values.
 */
#include "model/style_table.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace lumicel::model {
namespace {

using core::Json;

Json parse(std::string_view text) { return std::get<Json>(Json::parse(text)); }

TEST(DefaultStyle, HasTheDocumentedMembersInOrder) {
    EXPECT_EQ(defaultStyle().dump(-1),
              R"({"numFmt":"General","font":{"bold":false,"italic":false,"underline":false,"strike":false,)"
              R"("color":"#000000","name":"Aptos","size":11},"fill":{"type":"none","color":null},)"
              R"("border":{"top":null,"bottom":null,"left":null,"right":null,"diagonal":null},)"
              R"("align":{"h":"general","v":"bottom","wrap":false,"shrink":false,"indent":0,"rotate":0}})");
}

TEST(CanonicalKey, SortsMembersAtEveryDepth) {
    EXPECT_EQ(canonicalStyleKey(defaultStyle()),
              R"({"align":{"h":"general","indent":0,"rotate":0,"shrink":false,"v":"bottom","wrap":false},)"
              R"("border":{"bottom":null,"diagonal":null,"left":null,"right":null,"top":null},)"
              R"("fill":{"color":null,"type":"none"},)"
              R"("font":{"bold":false,"color":"#000000","italic":false,"name":"Aptos","size":11,"strike":false,)"
              R"("underline":false},"numFmt":"General"})");
    // Capital B (0x42) sorts before lower-case a (0x61). Array elements keep their order; only the
    // members of the object inside the array are sorted.
    EXPECT_EQ(canonicalStyleKey(parse(R"({"b":[{"z":1,"a":11.5}],"B":{},"a":[]})")),
              R"({"B":{},"a":[],"b":[{"a":11.5,"z":1}]})");
    // By UTF-16 units: U+FF21 (one unit, 0xFF21) sorts after U+1F600 (surrogates from 0xD83D).
    EXPECT_EQ(canonicalStyleKey(parse(R"({"\uFF21":1,"\uD83D\uDE00":2,"a":3})")),
              "{\"a\":3,\"\U0001F600\":2,\"\uFF21\":1}");
    // Starting from a non-empty string shows that the key is appended to what is there and not
    // written over it.
    std::string out = "x";
    appendCanonicalStyleKey(out, Json("q\""));
    EXPECT_EQ(out, R"(x"q\"")");
}

TEST(MergeStyle, MergesObjectsAndReplacesEverythingElse) {
    // An object can replace a number, and an array replaces an object whole, so x and y do not
    // survive in the second case.
    EXPECT_EQ(mergeStyle(parse(R"({"a":5})"), parse(R"({"a":{"b":1}})")), parse(R"({"a":{"b":1}})"));
    EXPECT_EQ(mergeStyle(parse(R"({"a":{"x":1,"y":2}})"), parse(R"({"a":[1]})")), parse(R"({"a":[1]})"));
    EXPECT_EQ(mergeStyle(parse(R"({"k":1})"), parse(R"({"x":{"y":1}})")).dump(-1), R"({"k":1,"x":{"y":1}})");
    // A null in the patch is stored as a value and does not remove the member; y also keeps its
    // place before the new z.
    EXPECT_EQ(mergeStyle(parse(R"({"a":{"x":1,"y":2},"b":3})"), parse(R"({"a":{"y":null,"z":4}})")).dump(-1),
              R"({"a":{"x":1,"y":null,"z":4},"b":3})");
    // A patch that is not an object leaves an object base as it was. When neither side is an
    // object the result is an empty object, and a null base counts as empty.
    EXPECT_EQ(mergeStyle(parse(R"({"a":1})"), Json(3)), parse(R"({"a":1})"));
    EXPECT_EQ(mergeStyle(Json(3), Json("x")), Json(Json::Type::Object));
    EXPECT_EQ(mergeStyle(Json(), parse(R"({"a":1})")), parse(R"({"a":1})"));
}

TEST(StyleTable, NewTableHoldsOnlyTheDefaultStyle) {
    StyleTable table;
    EXPECT_EQ(table.size(), 1u);
    for (std::size_t id : {0u, 1u, 1000u}) EXPECT_EQ(table.style(id), defaultStyle());
    EXPECT_EQ(table.toJson().size(), 1u);
    // None of these changes anything in the default style, so each must give id 0 without growing
    // the table. Size 11.0 has to produce the same key as the default's 11.
    for (const Json& style : {Json(Json::Type::Object), Json(), Json(3), defaultStyle(), parse(R"({"font":{"size":11.0}})")}) {
        EXPECT_EQ(table.intern(style), 0u);
    }
    EXPECT_EQ(table.size(), 1u);
}

// A table of the default style alone holds nothing until a style is added;
// its copies, an empty builder's table and a moved-from table behave alike.
TEST(StyleTable, DefaultOnlyTablesGrowIndependently) {
    const Json bold = parse(R"({"font":{"bold":true}})");
    StyleTable original;
    // Copied while the original still has no stored entry; growing the copy must not show up in
    // the original.
    StyleTable copy = original;
    EXPECT_EQ(copy.intern(bold), 1u);
    EXPECT_EQ(original.size(), 1u);
    EXPECT_EQ(original.intern(Json(Json::Type::Object)), 0u);

    StyleTable built = StyleListBuilder().finish();
    // The loop below goes on using copy after this move. Moving empties its patchEnds, which
    // size() reads as a table of one default style.
    StyleTable taken = std::move(copy);
    for (StyleTable* table : {&built, &copy}) {
        EXPECT_EQ(table->size(), 1u);
        EXPECT_EQ(table->toJson(), StyleTable().toJson());
        // The first style added must get id 1, so the implicit default has to take position 0
        // before it.
        EXPECT_EQ(table->derive(0, bold), 1u);
        EXPECT_EQ(table->intern(Json()), 0u);
    }
    EXPECT_EQ(taken.intern(bold), 1u);
}

TEST(StyleTable, InternsCompletedStylesOnce) {
    StyleTable table;
    EXPECT_EQ(table.intern(parse(R"({"font":{"bold":true}})")), 1u);
    // Italic is already false in the default, so spelling it out makes no new style.
    EXPECT_EQ(table.intern(parse(R"({"font":{"italic":false,"bold":true}})")), 1u);
    Json expected = defaultStyle();
    expected.find("font")->set("bold", Json(true));
    EXPECT_EQ(table.style(1).dump(-1), expected.dump(-1));

    // Null replaces the default fill object whole, which makes a style of its own with the next
    // id, 2.
    std::size_t noFill = table.intern(parse(R"({"fill":null})"));
    EXPECT_EQ(noFill, 2u);
    EXPECT_TRUE(table.style(noFill).get("fill").isNull());
    std::size_t numFmt = table.intern(parse(R"({"numFmt":"0,00"})"));
    EXPECT_EQ(table.style(numFmt).get("numFmt").asString(), "0,00");
    // The text "11" is not the number 11, so this differs from the default.
    EXPECT_NE(table.intern(parse(R"({"font":{"size":"11"}})")), 0u);

    // The default's five members fill positions 0 to 4. Unknown ones follow in the order of the
    // patch, although the canonical key sorts them.
    std::size_t extra = table.intern(parse(R"({"zeta":1,"alpha":2})"));
    const auto& members = table.style(extra).asObject();
    ASSERT_EQ(members.size(), 7u);
    EXPECT_EQ(members[5].first, "zeta");
    EXPECT_EQ(members[6].first, "alpha");
}

TEST(StyleTable, DerivesFromAnEntryOrFromTheDefault) {
    StyleTable table;
    Json bold = parse(R"({"font":{"bold":true}})");
    std::size_t derived = table.derive(0, bold);
    EXPECT_EQ(derived, table.intern(bold));
    std::size_t italicBold = table.derive(derived, parse(R"({"font":{"italic":true}})"));
    EXPECT_TRUE(table.style(italicBold).get("font").get("bold").asBool(false));
    EXPECT_TRUE(table.style(italicBold).get("font").get("italic").asBool(false));
    // The table has three entries by now, so id 7 falls back to entry 0, and the default made bold
    // is the style already derived.
    EXPECT_EQ(table.derive(7, bold), derived);
}

TEST(StyleTable, BuildsFromAListKeepingPositions) {
    StyleTable fromEmpty{Json::Array{}};
    EXPECT_EQ(fromEmpty.toJson(), StyleTable().toJson());

    // Entry 0 of a listed table need not be the default style. Here the default is not in the
    // list, so interning an empty object appends it as id 1.
    StyleTable custom{parse(R"([{"numFmt":"0,00"}])").asArray()};
    EXPECT_EQ(custom.style(0).get("numFmt").asString(), "0,00");
    EXPECT_EQ(custom.intern(Json(Json::Type::Object)), 1u);

    // Equal entries keep their own positions when a list is loaded, but interning gives the lowest
    // matching id. The 5 is no object, so entry 2 is the plain default.
    StyleTable duplicates{parse(R"([{"font":{"bold":true}}, {"font":{"bold":true}}, 5])").asArray()};
    EXPECT_EQ(duplicates.size(), 3u);
    EXPECT_EQ(duplicates.intern(parse(R"({"font":{"bold":true}})")), 0u);
    EXPECT_EQ(duplicates.style(2), defaultStyle());
    EXPECT_EQ(duplicates.intern(Json()), 2u);
}

TEST(StyleTable, EntriesReadBackAsTheirMergeOverTheDefault) {
    // The entries cover escaped text, nested arrays, a repeated member and two forms of the
    // default. Expected values come from mergeStyle on the same parsed entry, so the test does not
    // itself say which repeated font counts.
    const Json list = parse(R"([{"font":{"size":10.25,"name":"Dej\u00e1 \"Sans\""}},)"
                            R"({"border":{"top":{"style":"thin","color":"#FF0000"}},"extra":[1,[2,{}]]},)"
                            R"({"font":{"bold":true},"font":{"italic":true}},null,{}])");
    StyleTable table{list.asArray()};
    // Taken before any entry is read, so this copy has to complete its entries from the copied
    // patches.
    const StyleTable unreadCopy = table;
    ASSERT_EQ(table.size(), list.size());
    for (std::size_t id = 0; id < list.size(); ++id) {
        const std::string expected = mergeStyle(defaultStyle(), list.at(id)).dump(-1);
        EXPECT_EQ(table.style(id).dump(-1), expected) << id;
        EXPECT_EQ(unreadCopy.toJson().at(id).dump(-1), expected) << id;
    }
    StyleTable readCopy;
    // This copy is taken after every entry was read. The source is then replaced, so whatever the
    // copy returns must be its own.
    readCopy = table;
    table = StyleTable();
    EXPECT_EQ(readCopy.style(1).get("border").get("top").get("color").asString(), "#FF0000");
    EXPECT_EQ(readCopy.toJson(), unreadCopy.toJson());
    // Entries 3 (null) and 4 (an empty object) are both the default; the lower id wins.
    EXPECT_EQ(readCopy.intern(Json()), 3u);
    EXPECT_EQ(readCopy.intern(parse(R"({"font":{"size":10.25,"name":"Dej\u00e1 \"Sans\"","bold":false}})")), 0u);
}

TEST(StyleTable, EntriesReadOnManyThreadsAtOnceAreCompletedOnce) {
    Json list(Json::Type::Array);
    // Each format has a different number of zeros, from none to 63, so no two entries are equal.
    for (int i = 0; i < 64; ++i) list.push(parse(R"({"numFmt":"0.)" + std::string(static_cast<std::size_t>(i), '0') + "\"}"));
    const StyleTable table{list.asArray()};
    // Each thread fills its own vector, which leaves the table as the only thing they share.
    std::vector<std::vector<const Json*>> seen(4);
    std::vector<std::thread> threads;
    for (auto& entries : seen) {
        threads.emplace_back([&table, &entries] {
            for (std::size_t id = 0; id < table.size(); ++id) entries.push_back(&table.style(id));
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (std::size_t id = 0; id < table.size(); ++id) {
        EXPECT_EQ(seen[0][id]->get("numFmt").asString(), list.at(id).get("numFmt").asString()) << id;
        // Pointers are compared, not values: a thread that loses the race to complete an entry
        // must still return the object that was kept.
        for (const auto& entries : seen) EXPECT_EQ(entries[id], seen[0][id]) << id;
    }
}

}  // namespace
}  // namespace lumicel::model
