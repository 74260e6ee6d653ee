#pragma once

// A package read three times, its cells scanned on one thread, scanned in
// chunks of rows on several and read by expat alone, for the tests and the
// fuzz target that hold the scanner to expat's results.

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "io/native_document.h"
#include "io/xlsx/read/xlsx_reader.h"

namespace lumicel::io::xlsx::testsupport {

// What one road made of a package: the error, or the workbook with its warnings.
inline std::string importedText(ImportResult result) {
    if (const auto* error = std::get_if<std::string>(&result)) return "error: " + *error;
    auto& book = std::get<ImportedWorkbook>(result);
    std::string text = book.incomplete ? "incomplete\n" : "complete\n";
    for (const std::string& warning : book.warnings) text += "warning: " + warning + "\n";
    // The times of the import are the only thing two reads may differ in.
    book.workbook.createdAt.clear();
    book.workbook.modifiedAt.clear();
    return text + workbookToText(book.workbook, 0);
}

struct Roads {
    std::string scanned;
    std::string expat;
    std::string chunked;  // every run of rows cut into as many chunks as it has rows
};

// Empty when both texts agree; else where they part, with a little of each.
inline std::string textsDiffer(const std::string& one, std::string_view oneName, const std::string& other,
                               std::string_view otherName) {
    const auto [left, right] = std::mismatch(one.begin(), one.end(), other.begin(), other.end());
    if (left == one.end() && right == other.end()) return {};
    const std::size_t at = static_cast<std::size_t>(left - one.begin());
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at " + std::to_string(at) + "\n" + std::string(oneName) + ": " + one.substr(from, 160) + "\n" +
           std::string(otherName) + ": " + other.substr(from, 160);
}

// Empty when the three roads agree.
inline std::string roadsDiffer(const Roads& roads) {
    const std::string expat = textsDiffer(roads.scanned, "scanned", roads.expat, "expat  ");
    return expat.empty() ? textsDiffer(roads.chunked, "chunked", roads.scanned, "scanned") : expat;
}

inline Roads readAllRoads(std::string_view package, XlsxReadOptions options = {}) {
    options.scanCells = true;
    options.chunkBytes = 0;
    Roads roads;
    roads.scanned = importedText(readXlsxBytes(package, options));
    options.chunkBytes = 1;
    roads.chunked = importedText(readXlsxBytes(package, options));
    options.scanCells = false;
    roads.expat = importedText(readXlsxBytes(package, options));
    return roads;
}

}  // namespace lumicel::io::xlsx::testsupport
