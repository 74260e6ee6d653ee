/*
 * Pins the filter lists, the cleaning of names and the names proposed on saving, mostly as tables
 * of input and expected result. The filter tests also tie the labels to the rows of the format
 * table, so a changed label or order there shows up here. Everything runs on strings in memory,
 * and the paths need not exist.
 */
#include "io/file_names.h"

#include <gtest/gtest.h>

namespace lumicel::io {
namespace {

TEST(FileFilters, ListsAndJoinedPatterns) {
    const auto open = openFilters();
    ASSERT_EQ(open.size(), 5u);
    EXPECT_EQ(open[3].label, "Texto delimitado (*.csv, *.tsv)");
    EXPECT_EQ(joinFilterPatterns(open.data(), open.size()), "*.lumicel;*.json;*.xlsx;*.csv;*.tsv;*.xml");
    const auto saveAs = saveAsFilters();
    EXPECT_EQ(joinFilterPatterns(saveAs.data(), saveAs.size()), "*.lumicel;*.xlsx;*.json");
    // Covers empty pieces at the start, in the middle and at the end, and a pattern repeated in a
    // second filter.
    const std::vector<FileFilter> messy = {{"a", ";*.a;;*.b;"}, {"b", "*.b;*.c"}};
    EXPECT_EQ(joinFilterPatterns(messy.data(), messy.size()), "*.a;*.b;*.c");
    // With a count of zero the pointer is never read, so null is allowed.
    EXPECT_EQ(joinFilterPatterns(nullptr, 0), "");
}

TEST(FileFilters, ExportEntriesFromTheRegistry) {
    const auto all = exportFilters(FormatId::Unknown);
    // The rows are indexed below, so a wrong count has to stop the test.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].label, "Libro de Excel (*.xlsx)");
    EXPECT_EQ(all[1].label, "Datos XML (*.xml)");
    EXPECT_EQ(all[2].label, "Libro de Lumicel en JSON (*.json)");
    EXPECT_EQ(all[2].pattern, "*.json");
    const auto csv = exportFilters(FormatId::Csv);
    ASSERT_EQ(csv.size(), 1u);
    EXPECT_EQ(csv[0].label, "Texto delimitado por comas (*.csv)");
    EXPECT_EQ(csv[0].pattern, "*.csv");
    // Both formats have a row in the table but are not offered as exports, so asking for them
    // gives no entry rather than the full list.
    EXPECT_TRUE(exportFilters(FormatId::Tsv).empty());
    EXPECT_TRUE(exportFilters(FormatId::Native).empty());
}

TEST(SanitizeFileName, SafeNames) {
    // Control characters are removed, not replaced, so the tab in "tab\tbed" leaves no gap. The
    // directory names are checked after trimming, which is why " .. " also becomes the default,
    // while "..." is an ordinary name and stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Informe: 2024/03", "Informe_ 2024_03"},
        {"a\\b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"},
        {"   ", "Libro.xlsx"},
        {"\x01\x02\x7f", "Libro.xlsx"},
        {"", "Libro.xlsx"},
        {"  tab\tbed  ", "tabbed"},
        {".", "Libro.xlsx"},
        {"..", "Libro.xlsx"},
        {" .. ", "Libro.xlsx"},
        {"...", "..."},
        {".oculto", ".oculto"},
        {"Año ñ", "Año ñ"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(sanitizeFileName(text), expected) << text;
}

TEST(SanitizeFileName, KeepsAtMost120Characters) {
    const std::string ascii(130, 'a');
    EXPECT_EQ(sanitizeFileName(ascii), std::string(120, 'a'));
    std::string mixed = "ñ" + std::string(129, 'b');
    // "ñ" takes two bytes but counts as one character, leaving room for 119 more.
    EXPECT_EQ(sanitizeFileName(mixed), "ñ" + std::string(119, 'b'));
    std::string exactly;
    for (int i = 0; i < 120; ++i) exactly += "€";
    // These 120 characters take 360 bytes, which shows that the limit is not in bytes.
    EXPECT_EQ(sanitizeFileName(exactly), exactly);
    // A sequence cut short at the end counts by its first byte and is kept.
    const std::string truncated = std::string(119, 'c') + "\xE2\x82";
    EXPECT_EQ(sanitizeFileName(truncated), truncated);
}

TEST(WithExtension, SwitchesOrKeeps) {
    // Directories survive only when the extension already matches, as the two "datos/" rows show.
    // The new extension may come with or without its dot. An empty one matches a name without a
    // dot, but "con.ext" loses its own and keeps the dot.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {"informe.XLSX", ".xlsx", "informe.XLSX"},
        {"datos/informe.csv", ".xlsx", "informe.xlsx"},
        {"datos/informe.xlsx", ".xlsx", "datos/informe.xlsx"},
        {"", ".lumicel", "Libro.lumicel"},
        {".xlsx", ".lumicel", "Libro.lumicel"},
        {"informe.", ".xlsx", "informe.xlsx"},
        {"a\\b\\c.json", "XLSX", "c.XLSX"},
        {"sin", "", "sin"},
        {"con.ext", "", "con."},
        {"a.b.c", ".c", "a.b.c"},
    };
    for (const auto& [name, extension, expected] : cases)
        EXPECT_EQ(withExtension(name, extension), expected) << name << " " << extension;
}

TEST(SuggestFileName, SafeNameWithTheFormatsExtension) {
    EXPECT_EQ(suggestFileName("Libro1.xlsx", FormatId::Native), "Libro1.lumicel");
    EXPECT_EQ(suggestFileName("Ventas: Q1", FormatId::Xlsx), "Ventas_ Q1.xlsx");
    // Unknown has no extension to add, so the cleaned text comes back alone.
    EXPECT_EQ(suggestFileName("Ventas: Q1", FormatId::Unknown), "Ventas_ Q1");
    // The cleaning turns ".." into "Libro.xlsx" first, and the extension is then switched.
    EXPECT_EQ(suggestFileName("..", FormatId::Csv), "Libro.csv");
}

TEST(SaveNames, FromTheDocumentPath) {
    const model::Workbook workbook("Cuentas: 2024");
    // The columns are the path, the proposed name and whether saving must ask for a new one.
    // "notas.txt" has no known format and is treated like the .csv and .xml rows. The empty path
    // takes the workbook's name, with its colon replaced.
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"/datos/datos.csv", "datos.xlsx", true},
        {"libro.lumicel", "libro.lumicel", false},
        {"dir/libro.JSON", "libro.JSON", false},
        {"dir/libro.xlsx", "libro.xlsx", false},
        {"notas.txt", "notas.xlsx", true},
        {"datos.xml", "datos.xlsx", true},
        {"", "Cuentas_ 2024.lumicel", true},
    };
    for (const auto& [path, name, saveAs] : cases) {
        EXPECT_EQ(suggestSaveName(path, workbook), name) << path;
        EXPECT_EQ(needsSaveAs(path), saveAs) << path;
    }
}

}  // namespace
}  // namespace lumicel::io
