/*
 * Gathers the distinct texts of an export and writes them as the shared-strings part, chunk by
 * chunk. The position that add returns is the text's place in the written part, so the table's
 * order must not change in between.
 */
#include "io/xlsx/xlsx_shared_strings_writer.h"

#include <algorithm>

#include "io/package/xml_escape.h"
#include "io/xlsx/xlsx_chunked_part_writer.h"

namespace lumicel::io::xlsx {
namespace {

// About as many cells' worth of text as a worksheet chunk.
constexpr std::size_t kTextsPerChunk = 16384;

}  // namespace

std::size_t SharedStringTable::add(std::string_view text) {
    // Counts repeats too: adding "a", "b", "a" returns 0, 1, 0 and leaves count 3 with two texts.
    ++count;
    if (auto found = index.find(text); found != index.end()) return found->second;
    const std::size_t position = texts.size();
    // The key views the stored copy, since the caller's text may not last.
    index.emplace(texts.emplace_back(text), position);
    return position;
}

PartProducer sharedStringsProducer(std::shared_ptr<const SharedStringTable> table) {
    const std::size_t count = chunksFor(table->texts.size(), kTextsPerChunk);
    return ChunkedPartWriter(count, [table = std::move(table), count](std::size_t index, std::string& out) {
        if (index == 0) {
            out += kXmlDeclaration;
            out += "<sst xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" count=\"" + std::to_string(table->count) +
                   "\" uniqueCount=\"" + std::to_string(table->texts.size()) + "\">";
        }
        // With 20,000 texts, chunk 0 writes 0 to 16,383 and chunk 1 writes 16,384 to 19,999.
        const std::size_t end = std::min(table->texts.size(), (index + 1) * kTextsPerChunk);
        for (std::size_t next = index * kTextsPerChunk; next < end; ++next) {
            const std::string& text = table->texts[next];
            out += xml::needsSpacePreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            out += escapeCellText(text);
            out += "</t></si>";
        }
        if (index + 1 == count) out += "</sst>";
    });
}

}  // namespace lumicel::io::xlsx
