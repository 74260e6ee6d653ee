/*
 * Checks field typing, header detection and sheet naming through the public functions, mostly with
 * tables of input and expected result. Accepted texts are listed beside near misses, which must
 * come back as texts with their spelling unchanged. Most typing cases use ";" as the delimiter,
 * and some repeat a text with "," to show that its meaning changes. Failure messages carry the
 * input, since many cases share one assertion.
 */
#include "io/text/csv_fields.h"

#include <gtest/gtest.h>

#include "io/text/test_serials.h"
#include "io/text/import_values.h"

namespace lumicel::io {
namespace {

using testsupport::serialOf;

TEST(CsvFieldValue, DayMonthYearDates) {
    struct Case {
        const char* text;
        double serial;
        int style;
    };
    // "12/25/2024" and "05/13/2024" are valid only month-first, while "04/05/2024" fits both
    // orders and must stay day-first. "2024-05-03" is refused by the day-first reader, because
    // more than two digits open it, and gets its date from inferCellValue.
    const Case cases[] = {
        {"  3/4/2024 ", serialOf(2024, 4, 3), kImportDateStyle},
        {"3-4-2024 9:05", serialOf(2024, 4, 3, 9, 5), kImportDateTimeStyle},
        {"3/4/2024T09:05:30", serialOf(2024, 4, 3, 9, 5, 30), kImportDateTimeStyle},
        {"12/25/2024", serialOf(2024, 12, 25), kImportDateStyle},
        {"25/12/2024", serialOf(2024, 12, 25), kImportDateStyle},
        {"13/05/2024", serialOf(2024, 5, 13), kImportDateStyle},
        {"05/13/2024", serialOf(2024, 5, 13), kImportDateStyle},
        {"04/05/2024", serialOf(2024, 5, 4), kImportDateStyle},
        {"29/02/2024", serialOf(2024, 2, 29), kImportDateStyle},
        {"5.6/2024", serialOf(2024, 6, 5), kImportDateStyle},
        {"1/1/1900", 1, kImportDateStyle},
        {"2024-05-03", serialOf(2024, 5, 3), kImportDateStyle},
    };
    for (const Case& c : cases) {
        const std::optional<model::Cell> cell = csvFieldValue(c.text, ';');
        ASSERT_TRUE(cell) << c.text;
        EXPECT_EQ(cell->kind, model::CellKind::Date) << c.text;
        EXPECT_DOUBLE_EQ(std::get<double>(cell->value), c.serial) << c.text;
        EXPECT_EQ(cell->style, c.style) << c.text;
    }
    // Each text breaks one rule of the date reader, such as a day the month lacks, a two-digit
    // year, an hour without minutes or a trailing letter. None may be typed in part.
    for (const char* text : {"29/02/2023", "30/02/2024", "31/12/1899", "3/4/24", "3/4/2024 9", "3/4/2024 9:5",
                             "3/4/2024 24:00", "3/4/2024 9:05:6", "13/13/2024", "123/4/2024", "3/4/20245",
                             "3/4/2024 9:05x", "0/4/2024"}) {
        const std::optional<model::Cell> cell = csvFieldValue(text, ';');
        ASSERT_TRUE(cell) << text;
        EXPECT_EQ(cell->kind, model::CellKind::String) << text;
        // The text must survive exactly, so a refused date loses nothing.
        EXPECT_EQ(cell->value, model::CellValue(std::string(text))) << text;
    }
}

TEST(CsvFieldValue, NumbersByDelimiter) {
    struct Case {
        const char* text;
        char delimiter;
        model::CellValue value;
    };
    // The pairs to keep together are "1.234", "12,5" and "1,5E+11", each listed with ";" and with
    // ",". The long fractions check the round-trip rule: "0,30000000000000004" is the shortest
    // text of 0.1 + 0.2 and becomes a number, but the same value with an extra zero stays text, as
    // does the sixteen-digit code.
    const Case cases[] = {
        {"1.234", ';', 1234.0},
        {"1.234,5", ';', 1234.5},
        {"12,5", ';', 12.5},
        {"-0,5", ';', -0.5},
        {"-12.345.678,9", '\t', -12345678.9},
        {"1.5", ';', 1.5},
        {"1.23", ';', 1.23},
        {"1.2345", ';', 1.2345},
        {"1234.567", '|', 1234.567},
        {"1,2,3", ';', std::string("1,2,3")},
        {"01,5", ';', std::string("01,5")},
        {"1.234.5", ';', std::string("1.234.5")},
        {"1.234", ',', 1.234},
        {"12,5", ',', std::string("12,5")},
        {"true", ';', true},
        {"FALSE", ',', false},
        {"+", ';', std::string("+")},
        {"1,5E+11", ';', 1.5e11},
        {"-1,5e-7", '\t', -1.5e-7},
        {"1E+11", ';', 1e11},
        {"1,5E+", ';', std::string("1,5E+")},
        {"1,5E+11x", ';', std::string("1,5E+11x")},
        {"1,5E+11", ',', std::string("1,5E+11")},
        {"1.5e-7", ',', 1.5e-7},
        {"0,30000000000000004", ';', 0.1 + 0.2},
        {"1234567,8900000001", ';', 1234567.8900000001},
        {"0.30000000000000004", ',', 0.1 + 0.2},
        {"0,300000000000000040", ';', std::string("0,300000000000000040")},
        {"1234567890123456", ';', std::string("1234567890123456")},
        {"VERDADERO", ';', true},
        {"FALSO", ',', false},
        {"Verdadero", ';', std::string("Verdadero")},
    };
    for (const Case& c : cases) {
        const std::optional<model::Cell> cell = csvFieldValue(c.text, c.delimiter);
        ASSERT_TRUE(cell) << c.text;
        // Compared without tolerance, since a number read from text must be the very double that
        // the literal gives.
        EXPECT_EQ(cell->value, c.value) << c.text << " with " << c.delimiter;
    }
    // A field of blanks yields no cell at all, which differs from a cell holding an empty text.
    EXPECT_FALSE(csvFieldValue(" \t", ';'));
}

TEST(CsvFieldValue, PercentsTakeTheFormatTheyWereWrittenWith) {
    struct Case {
        const char* text;
        char delimiter;
        model::CellValue value;
        // Checked through the style table, because the cell itself carries only a style index.
        const char* format;  // nullptr: no percent format
    };
    // The space and the number of decimals must both show in the format: "21%" gives "0%", "21 %"
    // gives "0 %" and "-21,50%" gives "0,00%". With "," as delimiter "21,5%" is no number, so it
    // stays text.
    const Case cases[] = {
        {"21%", ';', 0.21, "0%"},
        {"21 %", ';', 0.21, "0 %"},
        {"-21,50%", ';', -0.215, "0,00%"},
        {" 21,5 % ", '\t', 0.215, "0,0 %"},
        {"21%", ',', 0.21, "0%"},
        {"21,5%", ',', std::string("21,5%"), nullptr},
        {"21 % de IVA", ';', std::string("21 % de IVA"), nullptr},
        {"21  %", ';', std::string("21  %"), nullptr},
        {"%", ';', std::string("%"), nullptr},
        {"1E+2%", ';', std::string("1E+2%"), nullptr},
        {"3/4/2024%", ';', std::string("3/4/2024%"), nullptr},
        {"x%", ';', std::string("x%"), nullptr},
    };
    for (const Case& c : cases) {
        // A new table for each case keeps styles added by earlier cases out of the lookup.
        model::StyleTable styles;
        const std::optional<model::Cell> cell = csvFieldValue(c.text, c.delimiter, &styles);
        ASSERT_TRUE(cell) << c.text;
        // Exact equality holds for the fractions too: 21.5 and 100 are exact doubles, so their
        // quotient rounds to the same double as the literal 0.215.
        EXPECT_EQ(cell->value, c.value) << c.text << " with " << c.delimiter;
        const core::Json& format = styles.style(static_cast<std::size_t>(cell->style)).get("numFmt");
        if (c.format == nullptr) {
            // A text that only resembles a percent must keep the default style 0.
            EXPECT_EQ(cell->style, 0) << c.text;
        } else {
            ASSERT_TRUE(format.isString()) << c.text;
            EXPECT_EQ(format.asString(), c.format) << c.text;
        }
    }
}

TEST(LooksLikeHeader, WordsOverData) {
    using Rows = std::vector<std::vector<std::string>>;
    EXPECT_TRUE(looksLikeHeader(Rows{{"Producto", "Precio"}, {"Mesa", "30"}}, ';'));
    // The blank header field is skipped, and so are the empty record and the blank field after it;
    // " x" alone is enough data.
    EXPECT_TRUE(looksLikeHeader(Rows{{"Producto", ""}, {}, {"", " x"}}, ';'));
    // From here on one typed field in row 1 is enough to refuse it: a number, a boolean, a percent
    // or a date.
    EXPECT_FALSE(looksLikeHeader(Rows{{"Año", "2024"}, {"x", "1"}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{{"Activo", "VERDADERO"}, {"x", "1"}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{{"IVA", "21%"}, {"x", "1"}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{{"Fecha", "1/2/2024"}, {"x", "1"}}, ';'));
    // The remaining cases lack one side: no record below, a first row that is blank or empty, only
    // blanks below, or no rows at all.
    EXPECT_FALSE(looksLikeHeader(Rows{{"Producto", "Precio"}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{{" ", ""}, {"a", "b"}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{{}, {"a", "b"}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{{"a", "b"}, {" ", ""}}, ';'));
    EXPECT_FALSE(looksLikeHeader(Rows{}, ';'));
}

TEST(SheetNameFromSource, FileNameWithoutExtension) {
    // "Datos" must appear when the name ends in a slash, is only an extension or has a blank stem.
    // Blanks around a real stem are kept, as in " b ".
    const std::pair<const char*, const char*> cases[] = {
        {"ventas.csv", "ventas"}, {"C:\\datos\\informe.2024.tsv", "informe.2024"},
        {".csv", "Datos"},        {"datos", "datos"},
        {"", "Datos"},            {"carpeta/", "Datos"},
        {"a/ b .csv", " b "},     {"  .tsv", "Datos"},
    };
    for (const auto& [name, sheet] : cases) EXPECT_EQ(sheetNameFromSource(name), sheet) << name;
}

}  // namespace
}  // namespace lumicel::io
