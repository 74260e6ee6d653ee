#pragma once

// Packages for the XLSX reader tests: a minimal workbook around the parts a
// test gives, built with the foundations' ZIP builder.

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "io/package/zip_builder.h"
#include "io/xlsx/read/xlsx_reader.h"

namespace lumicel::io::xlsx::testsupport {

inline constexpr std::string_view kContentTypesXml =
    R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/></Types>)";

inline std::string sheetXml(std::string_view inside) {
    return R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
           R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
           std::string(inside) + "</worksheet>";
}

inline std::string rowsXml(std::string_view rows) { return sheetXml("<sheetData>" + std::string(rows) + "</sheetData>"); }

// A workbook whose sheets are named in order and whose worksheet parts are
// xl/worksheets/sheetN.xml; `workbookInside` goes after the sheet list.
inline std::vector<zip::PackageEntry> workbookParts(const std::vector<std::pair<std::string, std::string>>& sheets,
                                                    std::string_view workbookInside = "") {
    std::string list, rels;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        list += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                "Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    std::vector<zip::PackageEntry> parts = {
        {"[Content_Types].xml", std::string(kContentTypesXml)},
        {"xl/workbook.xml",
         R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
         R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)" +
             list + "</sheets>" + std::string(workbookInside) + "</workbook>"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)" + rels +
             "</Relationships>"}};
    for (std::size_t i = 0; i < sheets.size(); ++i)
        parts.emplace_back("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", sheets[i].second);
    return parts;
}

// Level 0 stores the entries, so a test can change bytes after their CRC was taken.
inline std::string package(const std::vector<zip::PackageEntry>& parts, int level = 6) {
    zip::ArchiveBuilder builder;
    for (const auto& [name, text] : parts) builder.addEntry(name, text.data(), text.size(), level);
    return builder.finish().value_or(std::string());
}

inline ImportResult importParts(const std::vector<zip::PackageEntry>& parts, XlsxReadOptions options = {}) {
    return readXlsxBytes(package(parts), options);
}

}  // namespace lumicel::io::xlsx::testsupport
