#include "io/native_text.h"

#include "core/json_reader.h"
#include "io/native_cells_reader.h"

namespace lumicel::io {
namespace {

// A later "cells" member replaces an earlier one, as in the parsed object.
bool readSheet(core::JsonReader& reader, core::Json& sheet, std::optional<model::CellMap>& cells) {
    if (reader.peek() != '{') return reader.readValue(sheet);
    return reader.readObject(sheet, [&](const std::string& key, core::Json& value) {
        if (key != "cells") return reader.readValue(value);
        cells.reset();
        if (reader.peek() != '{') return reader.readValue(value);
        value = core::Json(core::Json::Type::Object);
        return readCellMembers(reader, cells.emplace());
    });
}

bool readDocument(core::JsonReader& reader, NativeText& text) {
    if (reader.peek() != '{') return reader.readValue(text.document);
    return reader.readObject(text.document, [&](const std::string& key, core::Json& value) {
        if (key != "sheets") return reader.readValue(value);
        text.sheetCells.clear();
        if (reader.peek() != '[') return reader.readValue(value);
        return reader.readArray(value, [&](core::Json& sheet) {
            return readSheet(reader, sheet, text.sheetCells.emplace_back());
        });
    });
}

}  // namespace

std::variant<NativeText, std::string> readNativeText(std::string_view text) {
    core::JsonReader reader(text);
    NativeText read;
    if (!readDocument(reader, read) || !reader.readEnd())
        return std::variant<NativeText, std::string>(std::in_place_index<1>, std::move(reader.error()));
    return std::variant<NativeText, std::string>(std::in_place_index<0>, std::move(read));
}

}  // namespace lumicel::io
