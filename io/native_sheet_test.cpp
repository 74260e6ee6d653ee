/*
 * Checks how a sheet object is read, written and streamed, along with the small member helpers
 * underneath. Most tests parse a literal, read it into a model sheet, and compare either fields or
 * the compact text of what is written back. Json keeps its members in order, so the text
 * comparisons pin the order of keys as well as the values. The expected keys are listed here apart
 * from the writer, so adding, dropping or moving a key there must be matched here.
 */
#include "io/native_sheet.h"

#include <gtest/gtest.h>

#include "io/native_members.h"

namespace lumicel::io {
namespace {

core::Json parseJson(std::string_view text) {
    auto parsed = core::Json::parse(text);
    // The streamed message is evaluated only when the check fails, so std::get<1> does not throw
    // after a good parse. A failed parse then yields null and the test runs on to its other
    // checks.
    EXPECT_EQ(parsed.index(), 0u) << std::get<1>(parsed);
    return parsed.index() == 0 ? std::get<0>(parsed) : core::Json();
}

model::Sheet readSheet(std::string_view text) { return sheetFromJson(parseJson(text)); }

// Keys come in stored order, not sorted, so that comparisons also cover the order.
std::vector<std::string> keysOf(const core::Json& object) {
    std::vector<std::string> keys;
    for (const auto& member : object.asObject()) keys.push_back(member.first);
    return keys;
}

const std::vector<std::string> kSheetKeys = {
    "id",         "name",      "tabColor",  "state",  "activeCell", "selections", "freeze", "zoom",
    "gridlines",  "defaults",  "colWidths", "rowHeights", "hiddenCols", "hiddenRows", "merged", "cells",
    "styles", "conditionalFormatting", "dataValidations", "pageSetup", "tables", "autofilters", "definedNames",
    "comments"};

TEST(NativeSheet, MinimalObjectReadsAsDefaultsAndWritesAllKeys) {
    // Holds just the three members validateSheet asks for; every other value checked below is a
    // default.
    const model::Sheet sheet = readSheet(R"({"id": "s1", "name": "Datos", "cells": {}})");
    EXPECT_EQ(sheet.id, "s1");
    EXPECT_EQ(sheet.name, "Datos");
    EXPECT_EQ(sheet.state, model::SheetVisibility::Visible);
    EXPECT_FALSE(sheet.tabColor);
    EXPECT_EQ(sheet.activeCell, "A1");
    EXPECT_EQ(sheet.selections, std::vector<std::string>{"A1"});
    EXPECT_EQ(sheet.freezeRows, 0);
    EXPECT_EQ(sheet.zoom, 1.0);
    EXPECT_TRUE(sheet.gridlines);
    EXPECT_EQ(sheet.defaultColWidth, 64);
    EXPECT_EQ(sheet.defaultRowHeight, 20);
    EXPECT_TRUE(sheet.cells.empty());
    // The one style is the default style, which the table has without any "styles" member.
    EXPECT_EQ(sheet.styles.size(), 1u);
    EXPECT_TRUE(sheet.pageSetup.isNull());
    EXPECT_TRUE(sheet.autofilter.isNull());
    EXPECT_EQ(sheet.bus, nullptr);

    const core::Json written = sheetToJson(sheet);
    EXPECT_EQ(keysOf(written), kSheetKeys);
    // Comparing the whole text pins what the field checks miss: absent values go out as null,
    // empty lists and maps are still written, and a zoom of 1.0 appears as 1.
    EXPECT_EQ(written.dump(-1),
              R"({"id":"s1","name":"Datos","tabColor":null,"state":"visible","activeCell":"A1","selections":["A1"],)"
              R"("freeze":{"rows":0,"cols":0},"zoom":1,"gridlines":true,"defaults":{"colWidth":64,"rowHeight":20},)"
              R"("colWidths":{},"rowHeights":{},"hiddenCols":[],"hiddenRows":[],"merged":[],"cells":{},"styles":[)" +
                  model::defaultStyle().dump(-1) +
                  R"(],"conditionalFormatting":[],"dataValidations":[],"pageSetup":null,"tables":[],)"
                  R"("autofilters":[],"definedNames":{},"comments":{}})");
}

TEST(NativeSheet, NotAnObjectGivesTheDefaultSheet) {
    // A number has no members, so each lookup finds nothing and takes its fallback; "id" has none
    // and stays empty.
    const model::Sheet sheet = sheetFromJson(core::Json(5));
    EXPECT_EQ(sheet.name, "Hoja1");
    EXPECT_TRUE(sheet.id.empty());
}

TEST(NativeSheet, MistypedMembersFallBack) {
    // Each value is wrong in its own way: numbers as text are not converted, 0 is not taken as
    // false, and "Hidden" differs from the known name by its capital. Members are judged one by
    // one, so the good rowHeight of 30 survives beside the bad colWidth.
    const model::Sheet sheet = readSheet(
        R"({"id": 7, "name": "", "zoom": "1.5", "gridlines": 0, "freeze": {"rows": 2.5, "cols": -2.5},)"
        R"( "state": "Hidden", "tabColor": 5, "activeCell": null, "selections": [1, null],)"
        R"( "defaults": {"colWidth": "80", "rowHeight": 30}, "merged": ["A1:B2", 3, "zz"]})");
    EXPECT_EQ(sheet.id, "");
    // An empty string is still a string, so the fallback name is not used.
    EXPECT_EQ(sheet.name, "");
    EXPECT_EQ(sheet.zoom, 1.0);
    EXPECT_TRUE(sheet.gridlines);
    EXPECT_EQ(sheet.freezeRows, 3);
    EXPECT_EQ(sheet.freezeCols, -3);
    EXPECT_EQ(sheet.state, model::SheetVisibility::Visible);
    EXPECT_FALSE(sheet.tabColor);
    EXPECT_EQ(sheet.activeCell, "A1");
    // Neither 1 nor null is a string, so the list reads as empty and the default selection stands.
    EXPECT_EQ(sheet.selections, std::vector<std::string>{"A1"});
    EXPECT_EQ(sheet.defaultColWidth, 64);
    EXPECT_EQ(sheet.defaultRowHeight, 30);
    // Merged ranges are filtered by type alone: 3 goes, while "zz" stays although it is no range.
    EXPECT_EQ(sheet.merged.items(), (std::vector<std::string>{"A1:B2", "zz"}));
    EXPECT_TRUE(sheetToJson(sheet).get("tabColor").isNull());

    const model::Sheet veryHidden = readSheet(R"({"state": "veryHidden", "tabColor": "#FF0000", "zoom": 2.5})");
    EXPECT_EQ(veryHidden.state, model::SheetVisibility::VeryHidden);
    EXPECT_EQ(veryHidden.tabColor, "#FF0000");
    EXPECT_EQ(veryHidden.zoom, 2.5);
}

TEST(NativeSheet, IndexSetsKeepWholeNumbersFromOne) {
    // Text counts when it is a plain number, so "5" and "9e0" give 5 and 9, but a leading space or
    // plus sign rules out " 7" and "+8". Fractions, values below 1 and 2147483648, one past the
    // largest 32-bit int, are dropped, and the second 3 merges with the first.
    const model::Sheet sheet = readSheet(R"({"hiddenRows": [3, "5", 2.5, 0, -1, "x", " 7", 3, "+8", "9e0", 2147483648]})");
    EXPECT_EQ(sheet.hiddenRows, (std::set<int32_t>{3, 5, 9}));
    EXPECT_EQ(indexSetToJson({3, 5}).dump(-1), "[3,5]");
    EXPECT_TRUE(indexSetFromJson(core::Json("3")).empty());
}

TEST(NativeSheet, SizeMapsKeepNumbersInMapOrder) {
    // Unlike in the index sets, a number given as text is dropped here, which removes "A". Keys
    // are not checked, so "foo" stays, and "B" before "AA" shows that the order is not
    // alphabetical.
    const model::Sheet sheet = readSheet(R"({"colWidths": {"B": 80, "A": "90", "AA": 10, "foo": 5}})");
    EXPECT_EQ(sheetToJson(sheet).get("colWidths").dump(-1), R"({"B":80,"AA":10,"foo":5})");
    EXPECT_TRUE(sizeMapFromJson(core::Json::Type::Array).empty());
}

TEST(NativeSheet, CellsByAddress) {
    // Six members leave three cells: "zz" and "A0" are no addresses, and "$B$2" and "B2" name the
    // same cell, where the later one wins.
    const model::Sheet sheet = readSheet(
        R"({"cells": {"A1": {"t": "n", "v": 1}, "zz": {"v": 2}, "$B$2": {"t": "s", "v": "x"},)"
        R"( "B2": {"t": "s", "v": "later"}, "XFD1048576": {"s": 3}, "A0": {"v": 1}}})");
    ASSERT_EQ(sheet.cells.size(), 3u);
    EXPECT_EQ(std::get<model::Text>(sheet.findCell(2, 2)->value), "later");
    const core::Json cells = sheetToJson(sheet).get("cells");
    EXPECT_EQ(keysOf(cells), (std::vector<std::string>{"A1", "B2", "XFD1048576"}));
    // A cell that was given only a style is written with all four members, the absent ones as
    // null.
    EXPECT_EQ(cells.get("XFD1048576").dump(-1), R"({"t":null,"v":null,"f":null,"s":3})");
    EXPECT_TRUE(readSheet(R"({"cells": [{"v": 1}]})").cells.empty());
}

// Cells stored out of order, or after an erase, are written in key order,
// both as a tree and as streamed text.
TEST(NativeSheet, CellsAreWrittenInKeyOrderWhateverOrderTheyCameIn) {
    // Each case is checked three ways: the keys of the tree, the keys of the streamed text, and
    // the equality of both as compact text.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> stored;  // (row, column)
        bool eraseFirst;
        std::vector<std::string> keys;
    };
    // The expected keys show that the row decides before the column: (9,1), (4,2), (4,1), (1,3)
    // become C1, A4, B4, A9.
    const Case cases[] = {
        {"in order", {{1, 1}, {1, 2}, {3, 1}}, false, {"A1", "B1", "A3"}},
        {"rows backwards", {{9, 1}, {4, 2}, {4, 1}, {1, 3}}, false, {"C1", "A4", "B4", "A9"}},
        {"in order after an erase", {{1, 1}, {2, 1}, {2, 2}, {5, 5}}, true, {"A2", "B2", "E5"}},
    };
    for (const Case& c : cases) {
        model::Sheet sheet("s1", "Hoja1");
        // The value encodes the place, so row 4, column 2 holds 402; no two cells of a case are
        // alike, and a value under the wrong address in one of the two outputs would show.
        for (const auto& [row, col] : c.stored) sheet.setCell(row, col, model::Cell::makeNumber(row * 100 + col, 0));
        // In the third case this removes A1 and leaves A2, B2 and E5.
        if (c.eraseFirst) sheet.cells.erase(model::CellKey{c.stored.front().first, c.stored.front().second});
        EXPECT_EQ(keysOf(sheetToJson(sheet).get("cells")), c.keys) << c.name;
        std::string text;
        writeSheetText(text, sheet, -1, 0);
        EXPECT_EQ(keysOf(parseJson(text).get("cells")), c.keys) << c.name;
        EXPECT_EQ(parseJson(text).get("cells").dump(-1), sheetToJson(sheet).get("cells").dump(-1)) << c.name;
    }
}

TEST(NativeSheet, AutofilterFromEitherKey) {
    // The empty list gives way to the older key. The corners come in reverse, from row 10, column
    // 3 to row 1, column 1, and are put in order before they become text.
    const model::Sheet older =
        readSheet(R"({"autofilters": [], "autofilter": {"range": {"r1": 10, "c1": 3, "r2": 1, "c2": 1}}})");
    EXPECT_EQ(older.autofilter.get("range").asString(), "A1:C10");
    const core::Json written = sheetToJson(older);
    EXPECT_EQ(written.get("autofilters").dump(-1), R"([{"range":"A1:C10"}])");
    // The older key is read but not written: the filter now lives in "autofilters" alone.
    EXPECT_EQ(written.find("autofilter"), nullptr);

    // Only the first filter is kept; "D4" is not carried anywhere.
    const model::Sheet first = readSheet(R"({"autofilters": [{"range": "B2:C3"}, {"range": "D4"}]})");
    EXPECT_EQ(first.autofilter.dump(-1), R"({"range":"B2:C3"})");

    // Row 0 lies outside the grid and 1.5 is no row at all; in both cases the corners stay as the
    // object that was read.
    const model::Sheet outside =
        readSheet(R"({"autofilter": {"range": {"r1": 0, "c1": 1, "r2": 2, "c2": 2}}})");
    EXPECT_TRUE(outside.autofilter.get("range").isObject());
    const model::Sheet fraction =
        readSheet(R"({"autofilter": {"range": {"r1": 1.5, "c1": 1, "r2": 2, "c2": 2}}})");
    EXPECT_TRUE(fraction.autofilter.get("range").isObject());
    EXPECT_EQ(readSheet(R"({"autofilter": 3})").autofilter.dump(-1), "3");
}

TEST(NativeSheet, PageSetupKeptOnlyWhenTruthy) {
    // Each piece of Json text is spliced in as the member's value, and the streamed label names
    // the one that failed.
    for (const char* falsy : {"false", "0", "\"\"", "null"})
        EXPECT_TRUE(readSheet(std::string(R"({"pageSetup": )") + falsy + "}").pageSetup.isNull()) << falsy;
    // Empty arrays count as a setup, although empty strings do not.
    for (const char* kept : {"true", "2", "\"A4\"", "[]", "{\"paperSize\": \"A4\"}"})
        EXPECT_EQ(readSheet(std::string(R"({"pageSetup": )") + kept + "}").pageSetup, parseJson(kept)) << kept;
}

TEST(NativeSheet, StylesRebuildTheTable) {
    EXPECT_EQ(readSheet(R"({"styles": []})").styles.size(), 1u);
    // The two entries make a table of exactly two, so the list replaces the default style instead
    // of following it. Entry 1 is the bold one that the cell points to.
    const model::Sheet sheet = readSheet(
        R"({"styles": [{}, {"font": {"bold": true}}], "cells": {"A1": {"t": "n", "v": 1, "s": 1}}})");
    EXPECT_EQ(sheet.styles.size(), 2u);
    EXPECT_TRUE(sheet.styles.style(1).get("font").get("bold").asBool(false));
    EXPECT_EQ(sheet.findCell(1, 1)->style, 1);
}

TEST(NativeSheet, UnknownMembersGoLastInOrder) {
    // "Name" is unknown because case matters. "comments" has the wrong type here but is a known
    // key, so it must not turn up among the extras.
    const model::Sheet sheet = readSheet(R"({"zeta": 1, "id": "s1", "alpha": [2], "Name": "x", "comments": []})");
    EXPECT_EQ(sheet.extra.dump(-1), R"({"zeta":1,"alpha":[2],"Name":"x"})");
    std::vector<std::string> keys = keysOf(sheetToJson(sheet));
    std::vector<std::string> expected = kSheetKeys;
    expected.insert(expected.end(), {"zeta", "alpha", "Name"});
    EXPECT_EQ(keys, expected);
}

TEST(NativeSheet, RoundTripKeepsEveryMember) {
    // The text can match exactly only because the literal is already in written form: keys in the
    // writer's order, cells in row order with all their members, the default style spelled out and
    // the unknown member last. The height of row 9 stands before that of row 10, which sorting as
    // text would swap. The cells use a raw string with its own delimiter because a formula ending
    // in a bracket and a quote would close a plain one.
    const core::Json original = parseJson(
        R"({"id":"s4","name":"Ventas","tabColor":"#00FF00","state":"hidden","activeCell":"C3",)"
        R"("selections":["C3","A1:B2"],"freeze":{"rows":1,"cols":2},"zoom":1.25,"gridlines":false,)"
        R"("defaults":{"colWidth":70,"rowHeight":18},"colWidths":{"C":100},"rowHeights":{"9":30,"10":31},)"
        R"("hiddenCols":[2],"hiddenRows":[4,6],"merged":["A1:B2"],)"
        R"j("cells":{"A1":{"t":"s","v":"Total","f":null,"s":0},"B1":{"t":"n","v":3.5,"f":"=SUMA(C1:C2)","s":0},)j"
        R"("A2":{"t":"b","v":true,"f":null,"s":0},"B2":{"t":"e","v":"#DIV/0!","f":"=1/0","s":0},)"
        R"("C2":{"t":"d","v":45000,"f":null,"s":0}},)"
        R"("styles":[)" + model::defaultStyle().dump(-1) + R"(],)"
        R"("conditionalFormatting":[{"type":"cellIs"}],"dataValidations":[{"sqref":"A1"}],)"
        R"("pageSetup":{"orientation":"landscape"},"tables":[{"name":"T1"}],"autofilters":[{"range":"A1:B5"}],)"
        R"("definedNames":{"tasa":"=0,2"},"comments":{"A1":{"text":"hola"}},"extraMember":{"k":[1,2]}})");
    const core::Json written = sheetToJson(sheetFromJson(original));
    EXPECT_EQ(written.dump(-1), original.dump(-1));
}

TEST(NativeMembers, MergeMissingMembersKeepsPresentOnes) {
    core::Json target = parseJson(R"({"a": 1, "b": 2})");
    // "a" and "b" keep their values, "c" and "d" are appended in source order, and a null member
    // counts as present.
    mergeMissingMembers(target, parseJson(R"({"b": 3, "c": 4, "a": 5, "d": null})"));
    EXPECT_EQ(target.dump(-1), R"({"a":1,"b":2,"c":4,"d":null})");
    // Merging from something that is not an object changes nothing, so the four members remain.
    mergeMissingMembers(target, core::Json(1));
    EXPECT_EQ(target.size(), 4u);
}

TEST(NativeMembers, SmallReaders) {
    EXPECT_EQ(stringOr(core::Json(""), "x"), "");
    EXPECT_EQ(stringOr(core::Json(1), "x"), "x");
    EXPECT_EQ(arrayOrEmpty(core::Json(core::Json::Type::Object)).dump(-1), "[]");
    EXPECT_EQ(stringListFromJson(parseJson(R"(["a", 1, "b"])")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(stringListToJson({"x", "y"}).dump(-1), R"(["x","y"])");
    // A range has at most two parts, and one given by corners needs all four numbers; here "c2" is
    // absent.
    EXPECT_FALSE(rangeFromJson(parseJson(R"({"range": "A1:B2:C3"})")));
    EXPECT_FALSE(rangeFromJson(parseJson(R"({"range": {"r1": 1, "c1": 1, "r2": 2}})")));
    // Whole columns are accepted and reach down to the last row, 1048576.
    const auto whole = rangeFromJson(parseJson(R"({"range": "A:C"})"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->row2, 1048576);
    // Rows and columns are ordered separately: rows 5 and 1 become 1 to 5, columns 4 and 2 become
    // 2 to 4.
    const auto corners = rangeFromJson(parseJson(R"({"range": {"r1": 5, "c1": 4, "r2": 1, "c2": 2}})"));
    ASSERT_TRUE(corners);
    EXPECT_EQ(*corners, (model::CellRange{1, 2, 5, 4}));
}

}  // namespace
}  // namespace lumicel::io
