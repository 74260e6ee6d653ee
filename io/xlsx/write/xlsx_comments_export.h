#pragma once

// A sheet's notes as the comments part and the legacy VML drawing that
// places their boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.h"
#include "io/xlsx/write/xlsx_export_types.h"

namespace lumicel::io::xlsx {

struct NoteEntry {
    std::int32_t row = 0;
    std::int32_t col = 0;
    const core::Json* note = nullptr;
};

// The members that name a cell and hold an object, in member order; of
// several members naming one cell only the first.
std::vector<NoteEntry> noteEntries(const core::Json& comments);

// The parts are produced piece by piece from `comments`, which must outlive
// the producers. Sets `*repliesFolded` when a reply is folded into a note's
// text.
PartProducer commentsPartProducer(const core::Json& comments, bool* repliesFolded);
// The item's author, "Lumicel" when it has none.
std::string commentAuthor(const core::Json& item);
PartProducer noteDrawingProducer(const core::Json& comments, int number);

}  // namespace lumicel::io::xlsx
