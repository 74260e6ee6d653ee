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
// level 5's size, in a fraction of the time.
constexpr int kCheaperLevel = 1;

// Grown past this share of slots in use, so that probes stay short.
constexpr std::size_t kMostUsedOfEight = 6;
constexpr std::size_t kFirstSlots = 1024;

std::size_t slotOf(std::uint32_t hash, std::size_t mask) {
    // The hash's low bits, spread, pick the first slot.
    return static_cast<std::size_t>((std::uint64_t{hash} * 0x9E3779B97F4A7C15ULL) >> 32) & mask;
}

}  // namespace

std::size_t SharedStringTable::add(const model::Text& text) {
    ++uses_;
    if ((texts_.size() + 1) * 8 > slots_.size() * kMostUsedOfEight) grow();
    const std::uint32_t hash = text.hash();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(hash, mask);; at = (at + 1) & mask) {
        const std::uint64_t slot = slots_[at];
        if (slot == 0) {
            texts_.push_back(text);
            slots_[at] = (std::uint64_t{hash} << 32) | texts_.size();
            return texts_.size() - 1;
        }
        const std::size_t position = static_cast<std::uint32_t>(slot) - 1;
        if ((slot >> 32) == hash && texts_[position] == text.view()) return position;
    }
}

void SharedStringTable::grow() {
    std::vector<std::uint64_t> old = std::move(slots_);
    slots_.assign(old.empty() ? kFirstSlots : old.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (const std::uint64_t slot : old) {
        if (slot == 0) continue;
        std::size_t at = slotOf(static_cast<std::uint32_t>(slot >> 32), mask);
        while (slots_[at] != 0) at = (at + 1) & mask;
        slots_[at] = slot;
    }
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
            out += escapeCellText(text);
            out += "</t></si>";
        }
        if (index + 1 == count) out += "</sst>";
    }, kCheaperLevel);
}

}  // namespace lumicel::io::xlsx
