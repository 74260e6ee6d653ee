#include "io/xlsx/write/xlsx_shared_strings_writer.h"

#include <algorithm>

#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_chunked_part_writer.h"

namespace lumicel::io::xlsx {
namespace {

// About as many cells' worth of text as a worksheet chunk.
constexpr std::size_t kTextsPerChunk = 16384;
// Each item is stored once, so distinct texts seldom repeat what is near
// them: the fastest level then leaves the part within about a percent of
// the sheets' level's size, in a fraction of the time.
constexpr int kCheaperLevel = 1;

}  // namespace

std::size_t SharedStringTable::add(const model::Text& text) {
    ++uses_;
    const auto known = index_.findOrAdd(text.view(), text.hash(), texts_.size(),
                                        [this](std::size_t position) { return texts_[position].view(); });
    if (known) return *known;
    texts_.push_back(text);
    return texts_.size() - 1;
}

PartProducer sharedStringsProducer(std::shared_ptr<const SharedStringTable> table) {
    const std::size_t count = chunksFor(table->size(), kTextsPerChunk);
    return ChunkedPartWriter(count, [table = std::move(table), count](std::size_t index, std::string& out) {
        if (index == 0) {
            out += kXmlDeclaration;
            out += "<sst xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" count=\"" + std::to_string(table->uses()) +
                   "\" uniqueCount=\"" + std::to_string(table->size()) + "\">";
        }
        const std::size_t end = std::min(table->size(), (index + 1) * kTextsPerChunk);
        for (std::size_t next = index * kTextsPerChunk; next < end; ++next) {
            const std::string_view text = table->at(next);
            out += xml::needsSpacePreserve(text) ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            appendEscapedCellText(out, text);
            out += "</t></si>";
        }
        if (index + 1 == count) out += "</sst>";
    }, kCheaperLevel);
}

}  // namespace lumicel::io::xlsx
