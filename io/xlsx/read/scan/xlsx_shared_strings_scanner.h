#pragma once

// The items of the shared strings, scanned from the inflated bytes without
// expat: each "si" as expat's reader takes it, handed on whole. On anything
// else it declines, and the part is read again by expat from its start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/xlsx/read/scan/xlsx_markup_lexer.h"
#include "io/xlsx/read/scan/xlsx_rich_text_scanner.h"
#include "io/xlsx/read/xlsx_shared_string_pool.h"
#include "io/xlsx/read/scan/xlsx_unit_scanner.h"

namespace lumicel::io::xlsx {

// Whole items read apart from the part, each as the pool keeps it.
struct ItemChunk {
    SharedStringPool strings;
    bool cut = false;  // a text was cut, while read or to a cell's most
    bool formatted = false;  // an item has a run with formatting of its own
    std::uint64_t nodes = 0;

    void clear() {
        strings.clear();
        cut = false;
        formatted = false;
        nodes = 0;
    }
};

class SharedStringsScanner : public UnitScanner {
public:
    // Given each item's text, whether it was cut while read and whether a run of it has
    // formatting of its own; false ends the scan (Abort).
    using TakeItem = std::function<bool(std::string& text, bool cut, bool formatted)>;
    // Given each chunk of items, in order; false leaves it and what follows to `TakeItem`.
    using TakeChunk = std::function<bool(ItemChunk& chunk)>;

    SharedStringsScanner(const markup::Namespaces& namespaces, TakeItem takeItem)
        : namespaces_(namespaces), items_(namespaces), takeItem_(std::move(takeItem)) {}

    // Runs of at least two chunks of `chunkBytes` are then cut into chunks of
    // whole items, read on every core and handed to `takeChunk` in their order.
    void readInChunks(std::size_t chunkBytes, TakeChunk takeChunk);

private:
    struct Chunked {
        std::size_t chunkBytes;
        TakeChunk take;
        std::vector<ItemChunk> buffers;  // keeping their room from run to run
    };

    Scanned scanUnits(std::string_view bytes) override;
    // The bytes from the start read in chunks and taken: as far as the first chunk not taken.
    std::size_t readChunks(std::string_view bytes);
    // The items of `bytes` one after another, each handed to `take`, their nodes counted.
    Scanned scanItems(std::string_view bytes, RichTextScanner& items, std::string& text, std::uint64_t& nodes,
                      const TakeItem& take) const;

    const markup::Namespaces& namespaces_;
    RichTextScanner items_;
    TakeItem takeItem_;
    std::string text_;
    std::optional<Chunked> chunked_;
};

}  // namespace lumicel::io::xlsx
