#pragma once

// A package read twice, its cells scanned and by expat alone, for the tests
// and the fuzz target that hold the scanner to expat's results.

#include <algorithm>
#include <string>
#include <string_view>
#include <variant>

#include "io/native_document.h"
#include "io/xlsx/xlsx_reader.h"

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
};

// Empty when both roads agree; else where they part, with a little of each.
inline std::string roadsDiffer(const Roads& roads) {
    const auto [scanned, expat] = std::mismatch(roads.scanned.begin(), roads.scanned.end(), roads.expat.begin(),
                                                roads.expat.end());
    if (scanned == roads.scanned.end() && expat == roads.expat.end()) return {};
    const std::size_t at = static_cast<std::size_t>(scanned - roads.scanned.begin());
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at " + std::to_string(at) + "\nscanned: " + roads.scanned.substr(from, 160) +
           "\nexpat:   " + roads.expat.substr(from, 160);
}

inline Roads readBothRoads(std::string_view package, XlsxReadOptions options = {}) {
    options.scanCells = true;
    Roads roads;
    roads.scanned = importedText(readXlsxBytes(package, options));
    options.scanCells = false;
    roads.expat = importedText(readXlsxBytes(package, options));
    return roads;
}

}  // namespace lumicel::io::xlsx::testsupport
