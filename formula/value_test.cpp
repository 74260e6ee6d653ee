/*
 * Pins down how formula values behave: error texts and their parsing, text lengths, the blocks of
 * cells held by a Range, equality, and the conversion of a result into a cell's computed value.
 * Blocks come in dense, sparse and packed forms, and many tests build the same cells in two forms
 * and demand the same reads, visits and comparisons. cells() gives the dense form of any block,
 * building it on first use for the other two, so several tests also check when that copy comes
 * into being and that it is kept.
 */
#include "formula/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include "formula/error_signal.h"
#include "formula/packed_block_test_support.h"

namespace lumicel::formula {
namespace {

// Circular has its own text but type number 0. A code outside the named ones, here 9, must still
// give a text, that of Value, and type number 0.
TEST(ErrorCodes, TextsAndTypeNumbers) {
    struct Case {
        ErrorCode code;
        std::string_view english;
        std::string_view spanish;
        int typeNumber;
    };
    const Case cases[] = {
        {ErrorCode::Null, "#NULL!", "#¡NULO!", 1},       {ErrorCode::Div0, "#DIV/0!", "#¡DIV/0!", 2},
        {ErrorCode::Value, "#VALUE!", "#¡VALOR!", 3},    {ErrorCode::Ref, "#REF!", "#¡REF!", 4},
        {ErrorCode::Name, "#NAME?", "#¿NOMBRE?", 5},     {ErrorCode::Num, "#NUM!", "#¡NUM!", 6},
        {ErrorCode::NA, "#N/A", "#N/D", 7},              {ErrorCode::Circular, "#¡CIRCULAR!", "#¡CIRCULAR!", 0},
        {static_cast<ErrorCode>(9), "#VALUE!", "#¡VALOR!", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorText(c.code), c.english);
        EXPECT_EQ(errorTextEs(c.code), c.spanish);
        EXPECT_EQ(errorTypeNumber(c.code), c.typeNumber) << c.english;
    }
}

// The literal must fill the whole text: a space on either side, a missing "!" or a trailing "x"
// refuses it. Letter case is ignored and both languages are accepted, but the Spanish form needs
// its opening mark, so "#valor!" fails where "#¡VALOR!" passes.
TEST(ErrorCodes, ParseWholeLiteral) {
    struct Case {
        std::string_view text;
        std::optional<ErrorCode> code;
    };
    const Case cases[] = {
        {"#n/a", ErrorCode::NA},          {"#¡circular!", ErrorCode::Circular},
        {"#¡VALOR!", ErrorCode::Value},   {"#valor!", std::nullopt},
        {"#N/A ", std::nullopt},          {" #N/A", std::nullopt},
        {"", std::nullopt},               {"#N/D", ErrorCode::NA},
        {"#¿nombre?", ErrorCode::Name},   {"#null!", ErrorCode::Null},
        {"#REF", std::nullopt},           {"#DIV/0!x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseErrorCode(c.text), c.code) << c.text;
}

// The length is in bytes of the text as written, not in characters. The dotless i takes two bytes,
// so "#dıv/0!" has 7 characters and a length of 8. In the table a length of 0 stands for no match,
// and `code` is then not looked at.
TEST(ErrorCodes, MatchPrefixCountsBytes) {
    struct Case {
        std::string_view text;
        ErrorCode code;
        std::size_t length;
    };
    const Case cases[] = {
        {"#DIV/0!x", ErrorCode::Div0, 7},
        {"#d\xC4\xB1v/0!", ErrorCode::Div0, 8},      // dotless i
        {"#NUM!+1", ErrorCode::Num, 5},
        {"#¡c\xC4\xB1rcular!", ErrorCode::Circular, 13},
        {"#DIV", ErrorCode::Div0, 0},
    };
    for (const Case& c : cases) {
        const auto match = matchErrorLiteral(c.text);
        if (c.length == 0) {
            EXPECT_FALSE(match) << c.text;
        } else {
            ASSERT_TRUE(match) << c.text;
            EXPECT_EQ(match->first, c.code);
            EXPECT_EQ(match->second, c.length);
        }
    }
}

// A character beyond the basic plane takes a surrogate pair, so "a😀b" counts 1 + 2 + 1 = 4. Bytes
// that are not valid UTF-8 count one unit each, and a value that is not a text has length 0.
TEST(Utf16Length, CountsCodeUnits) {
    EXPECT_EQ(utf16Length("ñ"), 1u);
    EXPECT_EQ(utf16Length("😀"), 2u);
    EXPECT_EQ(utf16Length("a😀b"), 4u);
    EXPECT_EQ(utf16Length("\xFF\xFE"), 2u);
    EXPECT_EQ(utf16Length(""), 0u);
    EXPECT_EQ(valueTextLength(Value(std::string("a😀"))), 3u);
    EXPECT_EQ(valueTextLength(Value(12.0)), 0u);
}

TEST(RangeValues, ConstructionChecksTheCellCount) {
    EXPECT_THROW(makeArrayValue(2, 2, std::vector<Value>(3)), std::invalid_argument);
    // With no rows there are no cells to supply, yet the column count is kept as given.
    const Range empty = makeArrayValue(0, 5, {});
    EXPECT_EQ(empty.rows, 0u);
    EXPECT_EQ(empty.cols, 5u);
    EXPECT_TRUE(empty.cells().empty());
    // 2^32 x 2^32 wraps to 0 in 64 bits; it must not pass as an empty block.
    EXPECT_THROW(makeArrayValue(1ull << 32, 1ull << 32, {}), std::invalid_argument);
    // The product wraps to 2^64 - 2 here, so this covers an overflow that does not land on 0.
    EXPECT_THROW(makeArrayValue(std::numeric_limits<std::uint64_t>::max(), 2, {}), std::invalid_argument);
}

// A range cannot sit inside a cell of another range: construction puts the Value error in its
// place and leaves the neighbouring cells alone.
TEST(RangeValues, NestedRangesBecomeValueErrors) {
    std::vector<Value> cells{Value(1.0), Value(makeArrayValue(1, 1, {Value(2.0)}))};
    const Range range = makeRangeValue(1, 2, std::move(cells), std::string("Hoja1"), 3, 4);
    EXPECT_EQ(range.at(0, 1), Value(ErrorCode::Value));
    EXPECT_EQ(range.at(0, 0), Value(1.0));
    EXPECT_EQ(range.sheet, "Hoja1");
    EXPECT_EQ(range.originRow, 3);
    EXPECT_EQ(range.originCol, 4);
}

// Row and column are checked separately. In this 2x3 block (0, 3) would be offset 3, an existing
// cell, if only the flat offset were tested.
TEST(RangeValues, AtOutsideThrows) {
    const Range range = makeArrayValue(2, 3, std::vector<Value>(6));
    EXPECT_NO_THROW(range.at(1, 2));
    EXPECT_THROW(range.at(2, 0), std::out_of_range);
    EXPECT_THROW(range.at(0, 3), std::out_of_range);
    const Range none;
    EXPECT_THROW(none.at(0, 0), std::out_of_range);
    EXPECT_TRUE(none.cells().empty());
    // Ranges without storage return the same empty vector, so cells() can give a reference even
    // when there is nothing to refer to.
    EXPECT_EQ(&none.cells(), &Range().cells());
}

// The offset is row * cols + col: (1, 0) reads offset 2, the third value, and (0, 1) the second.
TEST(RangeValues, RowMajorOrder) {
    const Range range = makeArrayValue(2, 2, {Value(1.0), Value(2.0), Value(3.0), Value(4.0)});
    EXPECT_EQ(range.at(1, 0), Value(3.0));
    EXPECT_EQ(range.at(0, 1), Value(2.0));
}

// Equality takes in the origin, the sheet, the shape and the cells, with letter case counting in
// texts. The 2x1 block holds the same cells as the 1x2 one and still differs.
TEST(RangeValues, Equality) {
    const auto cells = [] { return std::vector<Value>{Value(1.0), Value(std::string("abc"))}; };
    const Range a = makeRangeValue(1, 2, cells(), std::nullopt, 1, 1);
    EXPECT_EQ(a, makeRangeValue(1, 2, cells(), std::nullopt, 1, 1));
    EXPECT_NE(a, makeRangeValue(1, 2, cells(), std::nullopt, 2, 1));
    EXPECT_NE(a, makeRangeValue(1, 2, cells(), std::string("Hoja1"), 1, 1));
    EXPECT_NE(a, makeRangeValue(1, 2, {Value(1.0), Value(std::string("ABC"))}, std::nullopt, 1, 1));
    EXPECT_NE(a, makeRangeValue(2, 1, cells(), std::nullopt, 1, 1));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Range withNan = makeArrayValue(1, 1, {Value(nan)});
    // NaN differs from itself, so two blocks built apart are unequal, while a copy of one block
    // equals it. A purely cell by cell comparison would fail the check on the copy.
    EXPECT_NE(withNan, makeArrayValue(1, 1, {Value(nan)}));
    const Range shared = withNan;
    EXPECT_EQ(withNan, shared);
}

// A 3x4 block storing (0,1) = 5, (2,0) = "x" and (2,3) = TRUE.
Range sparseSample() {
    // Offsets are row-major over 4 columns, so 11 is (2, 3) and 8 is (2, 0). They are passed out
    // of order on purpose, since construction must accept that and sort them out for lookups and
    // visits.
    return makeSparseRangeValue(3, 4, {{11, Value(true)}, {1, Value(5.0)}, {8, Value(std::string("x"))}},
                                std::string("Hoja1"), 2, 3);
}

// Positions without a stored cell read as blank, whereas positions beyond the block still throw,
// so a missing cell and a wrong index stay distinct.
TEST(SparseRanges, AtReadsStoredCellsAndBlanksElsewhere) {
    const Range range = sparseSample();
    struct Case {
        std::size_t row;
        std::size_t col;
        Value expected;
    };
    const Case cases[] = {
        {0, 1, Value(5.0)}, {2, 0, Value(std::string("x"))}, {2, 3, Value(true)},
        {0, 0, Value()},    {1, 2, Value()},                 {2, 2, Value()},
    };
    for (const Case& c : cases) EXPECT_EQ(range.at(c.row, c.col), c.expected) << c.row << "," << c.col;
    EXPECT_THROW(range.at(3, 0), std::out_of_range);
    EXPECT_THROW(range.at(0, 4), std::out_of_range);
    EXPECT_EQ(range.storedCount(), 3u);
    EXPECT_EQ(range.sheet, "Hoja1");
    EXPECT_EQ(range.originRow, 2);
    EXPECT_EQ(range.originCol, 3);
}

// The second call must return the same vector, because callers may hold the reference from the
// first. The copy is also reachable through `elements`.
TEST(SparseRanges, DenseFormIsBuiltOnceAndMatches) {
    const Range range = sparseSample();
    const std::vector<Value>& cells = range.cells();
    ASSERT_EQ(cells.size(), 12u);
    for (std::size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(cells[k], range.at(k / 4, k % 4)) << k;
    EXPECT_EQ(&range.cells(), &cells);
    EXPECT_EQ(range.elements.get(), &cells);
}

// The visitor may return nothing, which visits all the stored cells, or a bool, where false ends
// the walk. Returning false at once leaves only offset 1.
TEST(SparseRanges, VisitsStoredCellsInRowMajorOrder) {
    std::vector<std::uint64_t> offsets;
    sparseSample().forEachStored([&](std::uint64_t k, const Value&) { offsets.push_back(k); });
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{1, 8, 11}));

    offsets.clear();
    sparseSample().forEachStored([&](std::uint64_t k, const Value&) {
        offsets.push_back(k);
        return false;
    });
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{1}));

    // A dense block counts its blanks as stored, so all 3 default values are visited; a sparse
    // block visits only what it keeps.
    const Range dense = makeArrayValue(1, 3, std::vector<Value>(3));
    std::uint64_t visited = 0;
    dense.forEachStored([&](std::uint64_t, const Value&) { ++visited; });
    EXPECT_EQ(visited, 3u);
    EXPECT_EQ(dense.storedCount(), 3u);
}

// A 2x2 block has offsets 0 to 3, so 4 is refused, as is an offset given twice. The cell count is
// checked for overflow here too, since no list of cells exists to contradict a wrapped product.
TEST(SparseRanges, ConstructionChecks) {
    EXPECT_THROW(makeSparseRangeValue(2, 2, {{4, Value(1.0)}}, std::nullopt, 1, 1), std::invalid_argument);
    EXPECT_THROW(makeSparseRangeValue(2, 2, {{1, Value(1.0)}, {1, Value(2.0)}}, std::nullopt, 1, 1),
                 std::invalid_argument);
    EXPECT_THROW(makeSparseRangeValue(1ull << 32, 1ull << 32, {}, std::nullopt, 1, 1), std::invalid_argument);
    // The explicit blank at offset 0 is dropped, which leaves a stored count of 1, and the nested
    // range turns into the Value error as in dense blocks.
    const Range range = makeSparseRangeValue(
        1, 3, {{0, Value()}, {2, Value(makeArrayValue(1, 1, {Value(1.0)}))}}, std::nullopt, 1, 1);
    EXPECT_EQ(range.storedCount(), 1u);
    EXPECT_EQ(range.at(0, 2), Value(ErrorCode::Value));
}

// The block has 702,000,000 positions and a single stored cell, the last: 999999 * 702 + 701 =
// 701999999. Reading by position must work without the dense form, and asking for that form must
// raise the Value error instead of allocating it.
TEST(SparseRanges, HugeBlockRefusesItsDenseForm) {
    const Range range = makeSparseRangeValue(1000000, 702, {{701999999, Value(2.0)}}, std::nullopt, 1, 1);
    EXPECT_EQ(range.at(999999, 701), Value(2.0));
    EXPECT_EQ(range.at(500000, 3), Value());
    try {
        (void)range.cells();
        ADD_FAILURE() << "the dense form was built";
    } catch (const ErrorSignal& signal) {
        EXPECT_EQ(signal.code, ErrorCode::Value);
    }
}

// Both orders are compared because the operands are stored differently, and equality must not
// depend on which form stands on the left. `other` lacks two of the cells, so it must differ from
// either form.
TEST(SparseRanges, EqualToTheDenseBlockOfTheSameCells) {
    const Range sparse = sparseSample();
    const Range dense = makeRangeValue(3, 4, sparseSample().cells(), std::string("Hoja1"), 2, 3);
    EXPECT_EQ(sparse, dense);
    EXPECT_EQ(dense, sparse);
    EXPECT_EQ(sparse, sparseSample());
    const Range other = makeSparseRangeValue(3, 4, {{1, Value(5.0)}}, std::string("Hoja1"), 2, 3);
    EXPECT_NE(sparse, other);
    EXPECT_NE(other, dense);
}

// Small random shapes, up to 9 rows by 5 columns, are read through each access path. The visits
// and single reads come before cells(), so they are made while the block has not yet been asked
// for its dense copy.
TEST(PackedRanges, ReadLikeTheDenseBlockOfTheSameCells) {
    std::mt19937 random(3);
    for (int round = 0; round < 50; ++round) {
        const std::uint64_t rows = 1 + random() % 9;
        const std::uint64_t cols = 1 + random() % 5;
        const auto [packed, dense] = randomPackedBlock(random, rows, cols);
        std::vector<std::pair<std::uint64_t, Value>> visited;
        packed.forEachStored([&](std::uint64_t k, const Value& v) { visited.emplace_back(k, v); });
        std::vector<std::pair<std::uint64_t, Value>> nonBlank;
        // The dense block also visits its blanks, which the packed one skips, so they are filtered
        // out by their variant index, 0, before the two walks are compared.
        dense.forEachStored([&](std::uint64_t k, const Value& v) {
            if (v.index() != 0) nonBlank.emplace_back(k, v);
        });
        EXPECT_EQ(visited, nonBlank) << round;
        EXPECT_EQ(packed.storedCount(), nonBlank.size());
        for (std::uint64_t k = 0; k < rows * cols; ++k) {
            EXPECT_EQ(packed.at(k / cols, k % cols), dense.at(k / cols, k % cols)) << round << " at " << k;
        }
        EXPECT_EQ(packed.cells(), dense.cells());
        EXPECT_EQ(packed.elements.get(), &packed.cells());
        EXPECT_EQ(packed, dense);
        EXPECT_EQ(dense, packed);
    }
}

// Single positions of a large packed block, asked in any order, without
// its dense copy being built.
TEST(PackedRanges, ValueAtReadsOnePositionLikeTheDenseBlock) {
    std::mt19937 random(8);
    // The 24 rounds cycle through the three mixes, giving each of them 8 blocks of up to 300 rows
    // by 3 columns.
    constexpr Mostly kMostly[] = {Mostly::Mixed, Mostly::Numbers, Mostly::Others};
    for (int round = 0; round < 24; ++round) {
        const std::uint64_t rows = 1 + random() % 300;
        const std::uint64_t cols = 1 + random() % 3;
        const auto [packed, dense] = randomPackedBlock(random, rows, cols, kMostly[round % 3]);
        for (int probe = 0; probe < 400; ++probe) {
            const std::uint64_t k = random() % (rows * cols);
            EXPECT_EQ(packed.storage->valueAt(k), dense.at(k / cols, k % cols)) << round << " at " << k;
        }
        // The slot must still be empty after 400 reads; otherwise valueAt could be answering from
        // a dense copy, and the comparison above would say little about the packed form.
        EXPECT_TRUE(packed.storage->denseSlot()->empty());
    }
}

TEST(PackedRanges, VisitorCanStopTheWalk) {
    std::mt19937 random(5);
    const Range packed = randomPackedBlock(random, 6, 6).packed;
    ASSERT_GE(packed.storedCount(), 2u);
    std::uint64_t visited = 0;
    // The first call returns true and the second false, so the walk must end after two cells. The
    // seed is fixed, and the assertion before makes sure that there are two to visit.
    packed.forEachStored([&](std::uint64_t, const Value&) { return ++visited < 2; });
    EXPECT_EQ(visited, 2u);
}

// The parts must agree: one kind per cell, one number per Number cell, and one index per Other
// cell, each pointing into the list of values. Each refused case breaks one of these, such as two
// kinds for three cells, or index 1 into a list of one value.
TEST(PackedRanges, ConstructionChecks) {
    using Kind = PackedCells::Kind;
    const auto make = [](std::vector<Kind> kinds, std::size_t numbers, std::vector<std::uint32_t> others,
                         std::vector<Value> values) {
        return makePackedRangeValue(1, 3,
                                    {std::move(kinds), std::vector<double>(numbers, 1.0), std::move(others),
                                     std::move(values)},
                                    std::nullopt, 1, 1);
    };
    const std::vector<Value> one{Value(2.0)};
    EXPECT_THROW(make({Kind::Blank, Kind::Blank}, 0, {}, {}), std::invalid_argument);
    EXPECT_THROW(make({Kind::Blank, Kind::Number, Kind::Blank}, 0, {}, {}), std::invalid_argument);
    EXPECT_THROW(make({Kind::Blank, Kind::Number, Kind::Blank}, 2, {}, {}), std::invalid_argument);
    EXPECT_THROW(make({Kind::Blank, Kind::Other, Kind::Blank}, 0, {}, one), std::invalid_argument);
    EXPECT_THROW(make({Kind::Blank, Kind::Blank, Kind::Blank}, 0, {0}, one), std::invalid_argument);
    EXPECT_THROW(make({Kind::Blank, Kind::Other, Kind::Blank}, 0, {1}, one), std::invalid_argument);
    // The accepted case has a number, a blank and a nested range. Its stored count is 2 because
    // the blank is not counted, and the nested range reads as the Value error.
    const Range nested =
        make({Kind::Number, Kind::Blank, Kind::Other}, 1, {0}, {Value(makeArrayValue(1, 1, {Value(1.0)}))});
    EXPECT_EQ(nested.at(0, 2), Value(ErrorCode::Value));
    EXPECT_EQ(nested.at(0, 0), Value(1.0));
    EXPECT_EQ(nested.at(0, 1), Value());
    EXPECT_EQ(nested.storedCount(), 2u);
}

// Values of different alternatives are unequal even when they would convert to each other, as with
// 1.0 and true, or blank and omitted. The index checks fix the order of the alternatives, on which
// code testing index() for a blank depends.
TEST(Values, EqualityByAlternative) {
    EXPECT_EQ(Value(), Value(Blank{}));
    EXPECT_EQ(Value(Omitted{}), Value(Omitted{}));
    EXPECT_NE(Value(), Value(Omitted{}));
    EXPECT_EQ(Value(0.0), Value(-0.0));
    EXPECT_NE(Value(1.0), Value(true));
    EXPECT_NE(Value(std::string("a")), Value(std::string("A")));
    EXPECT_EQ(Value(ErrorCode::NA), Value(ErrorCode::NA));
    EXPECT_EQ(Value().index(), 0u);
    EXPECT_EQ(Value(Omitted{}).index(), 1u);
    EXPECT_EQ(Value(makeArrayValue(0, 0, {})).index(), 6u);
}

// Blank and omitted results become the number 0, infinity and NaN become the Num error, and a
// range becomes the Value error. Fields that the kind does not use keep their defaults, number 0
// and error Value, which is why the numeric rows also expect ErrorCode::Value.
TEST(ComputedValues, FromResults) {
    struct Case {
        Value value;
        ComputedKind kind;
        double number;
        ErrorCode error;
    };
    const Case cases[] = {
        {Value(), ComputedKind::Number, 0, ErrorCode::Value},
        {Value(Omitted{}), ComputedKind::Number, 0, ErrorCode::Value},
        {Value(2.5), ComputedKind::Number, 2.5, ErrorCode::Value},
        {Value(std::numeric_limits<double>::infinity()), ComputedKind::Error, 0, ErrorCode::Num},
        {Value(std::numeric_limits<double>::quiet_NaN()), ComputedKind::Error, 0, ErrorCode::Num},
        {Value(ErrorCode::Div0), ComputedKind::Error, 0, ErrorCode::Div0},
        {Value(makeArrayValue(1, 1, {Value(1.0)})), ComputedKind::Error, 0, ErrorCode::Value},
    };
    for (const Case& c : cases) {
        const ComputedValue computed = toComputedCellValue(c.value);
        EXPECT_EQ(computed.kind, c.kind) << c.value.index();
        EXPECT_EQ(computed.number, c.number);
        EXPECT_EQ(computed.error, c.error);
    }
    // Texts and booleans are checked apart from the table because its rows have no column for
    // their fields.
    const ComputedValue text = toComputedCellValue(Value(std::string("hola")));
    EXPECT_EQ(text.kind, ComputedKind::Text);
    EXPECT_EQ(text.text, "hola");
    const ComputedValue boolean = toComputedCellValue(Value(true));
    EXPECT_EQ(boolean.kind, ComputedKind::Boolean);
    EXPECT_TRUE(boolean.boolean);
}

}  // namespace
}  // namespace lumicel::formula
