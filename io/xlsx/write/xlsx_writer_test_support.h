#pragma once

// Workbooks for the writer's tests and the external check every written
// package must pass: unzip's CRC test and xmllint on each XML part.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "io/native_document.h"
#include "io/package/zip_part_order.h"
#include "io/test_files.h"
#include "io/xlsx/read/xlsx_reader.h"
#include "io/xlsx/write/xlsx_writer.h"

namespace lumicel::io::testsupport {

// The native document text read as a workbook.
inline model::Workbook workbookFromNative(const std::string& text) {
    auto read = workbookFromText(text);
    if (read.index() != 0) {
        ADD_FAILURE() << std::get<1>(read);
        return model::Workbook("Libro1.xlsx");
    }
    return std::move(std::get<0>(read));
}

inline core::Json parseJson(std::string_view text) {
    auto parsed = core::Json::parse(text);
    EXPECT_EQ(parsed.index(), 0u) << text;
    return parsed.index() == 0 ? std::get<0>(parsed) : core::Json();
}

inline XlsxExportOptions fixedTimeOptions() {
    XlsxExportOptions options;
    options.modifiedAt = "2025-01-02T03:04:05Z";
    return options;
}

// A part's name and whole text.
using PackagePart = std::pair<std::string, std::string>;

inline std::string producedText(const xlsx::PartProducer& produce) {
    std::string text;
    while (produce(text)) {
    }
    return text;
}

// Every part with its whole text, in package order.
inline std::vector<PackagePart> packageParts(const model::Workbook& workbook,
                                                   std::vector<std::string>* warnings = nullptr) {
    auto package = xlsx::writeXlsxPackage(workbook, warnings, fixedTimeOptions());
    EXPECT_EQ(package.index(), 0u);
    if (package.index() != 0) return {};
    std::vector<xlsx::PackageEntry>& entries = std::get<0>(package);
    std::stable_sort(entries.begin(), entries.end(), [](const xlsx::PackageEntry& a, const xlsx::PackageEntry& b) {
        return zip::partRank(a.name) < zip::partRank(b.name);
    });
    std::vector<PackagePart> parts;
    for (xlsx::PackageEntry& entry : entries) {
        parts.emplace_back(entry.name, entry.produce ? producedText(entry.produce) : std::move(entry.text));
    }
    return parts;
}

inline std::string partText(const std::vector<PackagePart>& parts, std::string_view name) {
    for (const auto& [partName, text] : parts) {
        if (partName == name) return text;
    }
    ADD_FAILURE() << "no part " << name;
    return {};
}

// The workbook written as a package and read back; a failure on either side
// fails the test and gives an empty workbook.
inline model::Workbook writtenAndReadBack(const model::Workbook& workbook) {
    auto bytes = writeXlsx(workbook, nullptr, fixedTimeOptions());
    if (bytes.index() != 0) {
        ADD_FAILURE() << std::get<1>(bytes);
        return model::Workbook("Libro1.xlsx");
    }
    const std::vector<uint8_t>& data = std::get<0>(bytes);
    auto read = readXlsxBytes(std::string(data.begin(), data.end()), {});
    if (read.index() != 0) {
        ADD_FAILURE() << std::get<1>(read);
        return model::Workbook("Libro1.xlsx");
    }
    return std::move(std::get<0>(read).workbook);
}

inline int run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// Writes the package and checks it with the stock tools.
inline void expectValidPackage(const model::Workbook& workbook) {
    auto bytes = writeXlsx(workbook, nullptr, fixedTimeOptions());
    ASSERT_EQ(bytes.index(), 0u) << std::get<1>(bytes);
    const std::vector<uint8_t>& data = std::get<0>(bytes);
    ScratchDir dir;
    const auto file = dir.write("libro.xlsx", std::string(data.begin(), data.end()));
    EXPECT_EQ(run("unzip -t '" + file.string() + "'"), 0);
    for (const auto& [name, text] : packageParts(workbook)) {
        const auto part = dir.write("part.xml", text);
        if (name.ends_with(".xml") || name.ends_with(".rels") || name.ends_with(".vml")) {
            EXPECT_EQ(run("xmllint --noout '" + part.string() + "'"), 0) << name;
        }
        std::string pattern;
        for (char c : name) {
            if (c == '[' || c == ']') pattern += '\\';
            pattern += c;
        }
        EXPECT_EQ(run("unzip -p '" + file.string() + "' '" + pattern + "' | cmp -s - '" + part.string() + "'"), 0)
            << name;
    }
}

}  // namespace lumicel::io::testsupport
