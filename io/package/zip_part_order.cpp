/*
 * Turns a part name into a sort key and lists the names a package is expected to have, both from
 * one table of fixed parts. A name is first compared with the table, then tried as a numbered
 * worksheet, and otherwise gets the last rank. The names are listed in rising rank order.
 */
#include "io/package/zip_part_order.h"

#include <array>

namespace lumicel::io::zip {
namespace {

// The index of a part is its rank, so moving an entry changes the order of the archive, and adding
// one shifts the worksheet ranks.
constexpr std::array<std::string_view, 9> kFixedParts = {
    "[Content_Types].xml", "_rels/.rels",   "docProps/core.xml",    "docProps/app.xml",    "xl/workbook.xml",
    "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/sharedStrings.xml", "xl/theme/theme1.xml",
};
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";
constexpr std::string_view kWorksheetPrefix = "xl/worksheets/sheet";
constexpr std::string_view kXmlSuffix = ".xml";
constexpr std::uint64_t kFixedPartCount = kFixedParts.size();
// Beyond this a further digit could overflow 64 bits.
constexpr std::uint64_t kLargestBeforeDigit = 922337203685477580ULL;

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

}  // namespace

std::uint64_t partRank(std::string_view name) {
    const std::size_t start = name.find_first_not_of('/');
    name = start == std::string_view::npos ? std::string_view() : name.substr(start);
    for (std::uint64_t rank = 0; rank < kFixedPartCount; ++rank)
        if (equalsIgnoringAsciiCase(name, kFixedParts[rank])) return rank;
    // At least one digit must stand between prefix and suffix: "xl/worksheets/sheet.xml" has
    // exactly 19 + 4 characters and is unranked. The check also keeps the substr lengths below
    // from wrapping.
    if (name.size() <= kWorksheetPrefix.size() + kXmlSuffix.size()) return kUnrankedPart;
    if (!equalsIgnoringAsciiCase(name.substr(0, kWorksheetPrefix.size()), kWorksheetPrefix) ||
        !equalsIgnoringAsciiCase(name.substr(name.size() - kXmlSuffix.size()), kXmlSuffix))
        return kUnrankedPart;
    const std::string_view digits =
        name.substr(kWorksheetPrefix.size(), name.size() - kWorksheetPrefix.size() - kXmlSuffix.size());
    std::uint64_t number = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return kUnrankedPart;
        if (i > 0 && number > kLargestBeforeDigit) return kUnrankedPart;
        number = number * 10 + static_cast<std::uint64_t>(digits[i] - '0');
    }
    // Worksheet 0 takes rank 9, just after the fixed parts, and sheet 1 takes 10. Leading zeros do
    // not count, so sheet007 and sheet7 share rank 16.
    return number + kFixedPartCount;
}

std::vector<std::string> expectedPartNames(unsigned sheetCount, bool withSharedStrings) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(sheetCount) + kFixedPartCount);
    // Without shared strings the list has eight fixed names, so two sheets give ten.
    for (std::string_view part : kFixedParts)
        if (withSharedStrings || part != kSharedStringsPart) names.emplace_back(part);
    for (unsigned sheet = 1; sheet <= sheetCount; ++sheet)
        names.push_back(std::string(kWorksheetPrefix) + std::to_string(sheet) + std::string(kXmlSuffix));
    return names;
}

}  // namespace lumicel::io::zip
