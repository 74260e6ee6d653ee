/*
 * Parses package parts into element trees under one set of limits and tidies part paths.
 * `readPart` fetches a part's text from the archive and hands it to `parsePartText`; a failure at
 * either step shows as a null root, and no warning is raised here.
 */
#include "io/xlsx/read/xlsx_part_tree.h"

#include <algorithm>

namespace lumicel::io::xlsx {

xml::ParseOptions partOptions(std::uint64_t maxNodes) {
    xml::ParseOptions options;
    options.maxDepth = kPartMaxDepth;
    options.keepBlankText = true;
    options.maxNodes = maxNodes;
    options.refuseOtherEncodings = true;
    return options;
}

std::string collapseDotSegments(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    std::size_t start = 0;
    // With `<=`, a path ending in a slash still gets its empty last segment.
    // "xl/worksheets/../theme/a.xml" grows to "xl/worksheets/", falls back to "xl/" and ends as
    // "xl/theme/a.xml".
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        const bool last = slash == path.size();
        if (segment == ".." && !last) {
            // Takes away the last segment with its slash; `out` ends in a slash whenever it is not empty.
            const std::size_t cut = out.size() < 2 ? std::string::npos : out.rfind('/', out.size() - 2);
            out.erase(cut == std::string::npos ? 0 : cut + 1);
        } else if (segment != "." || last) {
            out.append(segment);
            if (!last) out.push_back('/');
        }
        start = slash + 1;
    }
    return out;
}

ParsedPart readPart(zip::Archive& archive, std::string_view name, std::uint64_t maxNodes) {
    const auto text = archive.readText(name);
    return text ? parsePartText(*text, maxNodes) : ParsedPart();
}

ParsedPart parsePartText(std::string_view text, std::uint64_t maxNodes) {
    ParsedPart part;
    // The marker rejects the part wherever it stands in the raw text, even inside a comment.
    if (text.find("<!DOCTYPE") != std::string_view::npos) return part;
    part.parsed = xml::parse(text, partOptions(maxNodes));
    return part;
}

}  // namespace lumicel::io::xlsx
