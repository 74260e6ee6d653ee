/*
 * Reads a package part and parses it into a tree under fixed depth and caller-given node limits;
 * text that is missing or holds a DOCTYPE gives back an unparsed part.
 */
#include "io/xlsx/xlsx_part_tree.h"

namespace lumicel::io::xlsx {

xml::ParseOptions partOptions(std::uint64_t maxNodes) {
    xml::ParseOptions options;
    options.maxDepth = kPartMaxDepth;
    options.keepBlankText = true;
    options.maxNodes = maxNodes;
    return options;
}

ParsedPart readPart(zip::Archive& archive, std::string_view name, std::uint64_t maxNodes) {
    ParsedPart part;
    const auto text = archive.readText(name);
    if (!text || text->find("<!DOCTYPE") != std::string::npos) return part;
    part.parsed = xml::parse(*text, partOptions(maxNodes));
    return part;
}

}  // namespace lumicel::io::xlsx
