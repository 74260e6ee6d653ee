#include "io/xlsx/xlsx_shared_strings_writer.h"

#include "io/package/xml_escape.h"
#include "io/xlsx/xlsx_export_types.h"

namespace lumicel::io::xlsx {

std::size_t SharedStringTable::add(std::string_view text) {
    ++count;
    if (auto found = index.find(text); found != index.end()) return found->second;
    const std::size_t position = texts.size();
    index.emplace(texts.emplace_back(text), position);
    return position;
}

std::string writeSharedStrings(const SharedStringTable& table) {
    std::string out(kXmlDeclaration);
    out += "<sst xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" count=\"" + std::to_string(table.count) +
           "\" uniqueCount=\"" + std::to_string(table.texts.size()) + "\">";
    for (const std::string& text : table.texts) {
        out += xml::needsSpacePreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
        out += escapeCellText(text);
        out += "</t></si>";
    }
    out += "</sst>";
    return out;
}

}  // namespace lumicel::io::xlsx
