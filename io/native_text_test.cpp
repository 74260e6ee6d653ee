#include "io/native_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/native_document.h"
#include "io/native_json_error.h"

namespace lumicel::io {
namespace {

using Result = std::variant<model::Workbook, std::string>;

// The reader that builds the whole document as Json first.
Result readThroughJson(std::string_view text) {
    auto parsed = core::Json::parse(text);
    if (auto* message = std::get_if<std::string>(&parsed))
        return Result(std::in_place_index<1>, nativeJsonFailure(*message));
    const core::Json& document = std::get<core::Json>(parsed);
    if (std::optional<std::string> message = validateDocument(document))
        return Result(std::in_place_index<1>, std::move(*message));
    return workbookFromJson(document);
}

// The written document, and each sheet's cells in the order they were stored.
std::string describe(Result& result) {
    if (auto* message = std::get_if<std::string>(&result)) return "error: " + *message;
    model::Workbook& workbook = std::get<model::Workbook>(result);
    // A document without timestamps is stamped with the time of reading.
    workbook.createdAt = workbook.modifiedAt = "t";
    std::string text = workbookToText(workbook, -1);
    for (const auto& sheet : workbook.ownedSheets) {
        text += "\norder:";
        for (const auto& [key, cell] : sheet->cells) text += " " + std::to_string(key.row) + "," + std::to_string(key.col);
    }
    return text;
}

void expectSameReading(const std::string& text) {
    Result direct = workbookFromText(text);
    Result throughJson = readThroughJson(text);
    EXPECT_EQ(describe(direct), describe(throughJson)) << text;
}

class DocumentMaker {
public:
    explicit DocumentMaker(unsigned seed) : random_(seed) {}

    std::string document() {
        std::string text = "{";
        const int members = pick(1, 4);
        for (int i = 0; i < members; ++i) {
            if (i > 0) text += ",";
            const int kind = pick(0, 5);
            if (kind == 0) text += R"("version":)" + std::string(pick(0, 3) == 0 ? "2" : "1");
            else if (kind == 1) text += R"("name":"x","createdAt":"c")";
            else if (kind == 2) text += R"("extra)" + std::to_string(pick(0, 2)) + "\":" + value(2);
            else text += R"("sheets":)" + sheets();
        }
        return text + "}";
    }

    // Inserts, deletes, replaces or cuts at random places.
    std::string mutated(std::string text) {
        static const std::string kBytes = "{}[],:\"\\ 0a-.e$\x80";
        const int edits = pick(1, 3);
        for (int i = 0; i < edits && !text.empty(); ++i) {
            const auto at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1));
            const char byte = kBytes[static_cast<std::size_t>(pick(0, static_cast<int>(kBytes.size()) - 1))];
            switch (pick(0, 3)) {
                case 0: text.insert(at, 1, byte); break;
                case 1: text.erase(at, 1); break;
                case 2: text[at] = byte; break;
                default: text.resize(at); break;
            }
        }
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string sheets() {
        if (pick(0, 6) == 0) return pick(0, 1) ? "[]" : "{}";
        std::string text = "[";
        const int count = pick(1, 3);
        for (int i = 0; i < count; ++i) text += (i ? "," : "") + (pick(0, 8) == 0 ? value(1) : sheet(i));
        return text + "]";
    }

    std::string sheet(int index) {
        std::string text = R"({"id":"s)" + std::to_string(index + 1) + R"(","name":"Hoja")";
        const int members = pick(1, 3);
        for (int i = 0; i < members; ++i) {
            switch (pick(0, 6)) {
                case 0: text += R"(,"cells":)" + value(1); break;
                case 1: text += R"(,"zoom":2,"colWidths":{"A":9})"; break;
                case 2: text += R"(,"styles":)" + styles(); break;
                default: text += R"(,"cells":)" + cells(); break;
            }
        }
        return text + "}";
    }

    std::string cells() {
        // Plain, absolute, lower-case and zero-padded spellings of few cells,
        // invalid keys and an escaped spelling, so that keys repeat and alias.
        static const std::vector<std::string> kKeys = {"A1",  "B2",  "$A$1", "A$1", "$B2", "a1",  "A01",
                                                       "zz",  "A0",  "C3",   "B2",  "A1",  "A\\u0031", ""};
        std::string text = "{";
        const int count = pick(0, 24);
        for (int i = 0; i < count; ++i) {
            text += i ? "," : "";
            text += "\"" + kKeys[static_cast<std::size_t>(pick(0, static_cast<int>(kKeys.size()) - 1))] + "\":" + cell();
        }
        return text + "}";
    }

    std::string styles() {
        if (pick(0, 4) == 0) return value(1);
        static const std::vector<std::string> kEntries = {
            "{}", "null", "5", R"({"font":{"bold":true}})", R"({"font":{"size":11}})", R"({"font":{"size":11.0,"bold":true}})",
            R"({"fill":{"type":"solid","color":"#FF0000"},"x":[1,{"b":2,"a":1}]})", R"({"font":{"bold":true},"font":{"italic":true}})"};
        std::string text = "[";
        const int count = pick(0, 4);
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + kEntries[static_cast<std::size_t>(pick(0, static_cast<int>(kEntries.size()) - 1))];
        return text + "]";
    }

    std::string cell() {
        if (pick(0, 7) == 0) return value(2);
        static const std::vector<std::string> kMembers = {
            R"("t":"n")", R"("t":"s")", R"("t":"q")", R"("t":null)", R"("t":3)", R"("v":1.5)", R"("v":"texto")",
            R"("v":true)", R"("v":[1])", R"("f":"=A1+1")", R"("f":7)", R"("s":2)", R"("s":-1)", R"("x":{"y":[]})"};
        std::string text = "{";
        const int count = pick(0, 5);
        for (int i = 0; i < count; ++i)
            text += (i ? "," : "") + kMembers[static_cast<std::size_t>(pick(0, static_cast<int>(kMembers.size()) - 1))];
        return text + "}";
    }

    std::string value(int depth) {
        switch (depth > 0 ? pick(0, 6) : pick(0, 3)) {
            case 0: return "null";
            case 1: return "-2.5e1";
            case 2: return R"("x\n")";
            case 3: return "false";
            case 4: return "[" + value(depth - 1) + "," + value(depth - 1) + "]";
            default: return R"({"k":)" + value(depth - 1) + R"(,"k":)" + value(depth - 1) + "}";
        }
    }

    std::mt19937 random_;
};

TEST(NativeText, ReadsGeneratedDocumentsLikeTheJsonPath) {
    DocumentMaker maker(20240601);
    for (int i = 0; i < 1500; ++i) {
        const std::string text = maker.document();
        expectSameReading(text);
        for (int j = 0; j < 4; ++j) expectSameReading(maker.mutated(text));
    }
}

TEST(NativeText, RepeatedAndAliasedCellKeys) {
    const std::vector<std::string> cells = {
        R"({"A1":{"v":1},"B1":{"v":2},"$A$1":{"v":3},"A1":{"v":4}})",
        R"({"$A$1":{"v":1},"A1":{"v":2},"$A$1":{"v":3}})",
        R"({"A$1":{"v":1},"$A1":{"v":2},"A$1":{"v":3},"$A1":{"v":4},"A1":{"v":5},"A$1":{"v":6}})",
        R"({"B2":{"v":1},"B2":{"v":2,"v":3},"zz":{"v":9},"zz":{"v":8}})",
        R"({"A1":{"v":1}},"cells":{"B1":{"v":2}})",
        R"({"A1":{"v":1}},"cells":[])",
        R"([],"cells":{"A1":{"v":1}})",
    };
    for (const std::string& object : cells)
        expectSameReading(R"({"sheets":[{"id":"s1","name":"a","cells":)" + object + "}]}");
    expectSameReading(R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":{"v":1}}}],)"
                      R"("sheets":[{"id":"s2","name":"b","cells":{"B1":{"v":2}}},{"id":"s3","name":"c","cells":{}}]})");
    expectSameReading(R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":{"v":1}}}],"sheets":3})");
}

TEST(NativeText, LargeObjectsUseTheKeyIndexAlike) {
    std::string cells = "{";
    for (int i = 0; i < 40; ++i) cells += (i ? "," : "") + ("\"A" + std::to_string(i % 25 + 1) + "\":{\"v\":" + std::to_string(i) + "}");
    cells += ",\"$A$3\":{\"v\":99}}";
    std::string sheet = R"({"id":"s1","name":"a","cells":)" + cells;
    for (int i = 0; i < 30; ++i) sheet += ",\"u" + std::to_string(i % 20) + "\":" + std::to_string(i);
    expectSameReading(R"({"sheets":[)" + sheet + "}]}");
}

TEST(NativeText, NestingLimitInsideACell) {
    // The cell value sits at depth 4: document, "sheets", sheet, "cells".
    for (int levels : {507, 508, 509, 510}) {
        const std::string value = std::string(static_cast<std::size_t>(levels), '[') +
                                  std::string(static_cast<std::size_t>(levels), ']');
        expectSameReading(R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":{"v":)" + value + "}}}]}");
        expectSameReading(R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":)" + value + "}}]}");
    }
}

TEST(NativeText, CellsAreReadAsideAndLeaveAnEmptyObject) {
    auto read = readNativeText(
        R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":{"v":1},"B$2":{}}},{"id":"s2","name":"b","cells":[]}]})");
    ASSERT_EQ(read.index(), 0u);
    const NativeText& text = std::get<NativeText>(read);
    EXPECT_EQ(text.document.dump(-1),
              R"({"sheets":[{"id":"s1","name":"a","cells":{}},{"id":"s2","name":"b","cells":[]}]})");
    ASSERT_EQ(text.sheets.size(), 2u);
    ASSERT_TRUE(text.sheets[0].cells);
    EXPECT_EQ(text.sheets[0].cells->size(), 2u);
    EXPECT_FALSE(text.sheets[1].cells);
}

TEST(NativeText, StylesAreReadAsideAndLeaveAnEmptyArray) {
    auto read = readNativeText(R"({"sheets":[{"id":"s1","name":"a","cells":{},"styles":[{},{"font":{"bold":true}},{}]},)"
                               R"({"id":"s2","name":"b","cells":{},"styles":[]},{"id":"s3","name":"c","cells":{},"styles":7}]})");
    ASSERT_EQ(read.index(), 0u);
    const NativeText& text = std::get<NativeText>(read);
    // Styles that are no array are not kept: skipped, they read as null.
    EXPECT_EQ(text.document.dump(-1), R"({"sheets":[{"id":"s1","name":"a","cells":{},"styles":[]},)"
                                      R"({"id":"s2","name":"b","cells":{},"styles":[]},{"id":"s3","name":"c","cells":{},"styles":null}]})");
    ASSERT_EQ(text.sheets.size(), 3u);
    ASSERT_TRUE(text.sheets[0].styles);
    EXPECT_EQ(text.sheets[0].styles->size(), 3u);
    EXPECT_TRUE(text.sheets[0].styles->style(1).get("font").get("bold").asBool(false));
    EXPECT_FALSE(text.sheets[1].styles);
    EXPECT_FALSE(text.sheets[2].styles);
    expectSameReading(R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":{"s":1}},"styles":[{},{"font":{"bold":true}}],)"
                      R"("styles":[{"numFmt":"0"}]}]})");
}

// The document is refused from the first element that is not a sheet: no
// cells are kept and no element after it, yet the rest of the text is still
// read for its syntax.
TEST(NativeText, CellsAreDroppedFromTheFirstElementThatIsNotASheet) {
    for (const std::string_view bad : {"3", "{}", R"({"id":"s2","cells":{"A1":{}}})"}) {
        const std::string document =
            R"({"sheets":[{"id":"s1","name":"a","cells":{"A1":{"v":1}}},)" + std::string(bad) +
            R"(,{"id":"s3","name":"c","cells":{"B2":{}}}]})";
        auto read = readNativeText(document);
        ASSERT_EQ(read.index(), 0u) << bad;
        EXPECT_TRUE(std::get<NativeText>(read).sheets.empty()) << bad;
        EXPECT_EQ(std::get<NativeText>(read).document.get("sheets").size(), 2u) << bad;
        EXPECT_EQ(readNativeText(document + ",").index(), 1u) << bad;
    }
}

// A later "sheets" member replaces an earlier one, and so does its verdict.
TEST(NativeText, ALaterSheetsMemberIsJudgedAfresh) {
    auto read = readNativeText(R"({"sheets":[{}],"sheets":[{"id":"s1","name":"a","cells":{"A1":{}}}]})");
    ASSERT_EQ(read.index(), 0u);
    const NativeText& text = std::get<NativeText>(read);
    ASSERT_EQ(text.sheets.size(), 1u);
    ASSERT_TRUE(text.sheets[0].cells);
    EXPECT_EQ(text.sheets[0].cells->size(), 1u);
}

}  // namespace
}  // namespace lumicel::io
