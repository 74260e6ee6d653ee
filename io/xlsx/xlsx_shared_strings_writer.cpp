#include "io/xlsx/xlsx_shared_strings_writer.h"

#include "io/package/xml_escape.h"

namespace lumicel::io::xlsx {

std::size_t SharedStringTable::add(std::string_view text) {
    ++count;
    if (auto found = index.find(text); found != index.end()) return found->second;
    const std::size_t position = texts.size();
    index.emplace(texts.emplace_back(text), position);
    return position;
}

PartProducer sharedStringsProducer(std::shared_ptr<const SharedStringTable> table) {
    std::size_t next = 0;
    bool started = false;
    return [table = std::move(table), next, started](std::string& out) mutable {
        if (!started) {
            started = true;
            out += kXmlDeclaration;
            out += "<sst xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" count=\"" + std::to_string(table->count) +
                   "\" uniqueCount=\"" + std::to_string(table->texts.size()) + "\">";
        }
        const std::size_t full = out.size() + kStreamPieceBytes;
        for (; next < table->texts.size() && out.size() < full; ++next) {
            const std::string& text = table->texts[next];
            out += xml::needsSpacePreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            out += escapeCellText(text);
            out += "</t></si>";
        }
        if (next < table->texts.size()) return true;
        out += "</sst>";
        return false;
    };
}

}  // namespace lumicel::io::xlsx
