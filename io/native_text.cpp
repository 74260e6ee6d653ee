#include "io/native_text.h"

#include <array>
#include <span>
#include <string_view>

#include "core/json_reader.h"
#include "io/native_cells_reader.h"
#include "io/native_json_error.h"
#include "io/native_sheet.h"

namespace lumicel::io {
namespace {

// The first bytes of the only values the workbook takes from these members:
// any other value falls back to the member's default, as null does.
struct KeptMember {
    std::string_view key;
    std::string_view firstBytes;  // empty: never kept
};

constexpr std::string_view kNumberStart = "-0123456789";

constexpr std::array<KeptMember, 9> kDocumentMembers{{
    {"version", kNumberStart},  // anything else is refused by the check, as null is
    {"app", ""},
    {"locale", "\""},
    {"name", "\""},
    {"createdAt", "\""},
    {"modifiedAt", "\""},
    {"charts", "["},
    {"definedNames", "{"},
    {"activeSheetId", "\""},
}};

// "id", "name" and "cells" are checked by their type, and "pageSetup" and the
// autofilter kept in more than one: they are read whatever they hold.
constexpr std::array<KeptMember, 19> kSheetMembers{{
    {"tabColor", "\""},
    {"state", "\""},
    {"activeCell", "\""},
    {"selections", "["},
    {"freeze", "{"},
    {"zoom", kNumberStart},
    {"gridlines", "tf"},
    {"defaults", "{"},
    {"colWidths", "{"},
    {"rowHeights", "{"},
    {"hiddenCols", "["},
    {"hiddenRows", "["},
    {"merged", "["},
    {"styles", "["},
    {"conditionalFormatting", "["},
    {"dataValidations", "["},
    {"tables", "["},
    {"definedNames", "{"},
    {"comments", "{"},
}};

bool isDropped(std::span<const KeptMember> members, std::string_view key, char first) {
    for (const KeptMember& member : members)
        if (member.key == key) return member.firstBytes.find(first) == std::string_view::npos;
    return false;
}

// Each entry is completed into the table as it is read, so that a million
// of them never stand as Json together.
bool readStyles(core::JsonReader& reader, std::unique_ptr<model::StyleTable>& styles) {
    model::StyleListBuilder builder;
    core::Json entry;
    if (!reader.readElements([&] {
            if (!reader.readValue(entry)) return false;
            builder.add(entry);
            return true;
        }))
        return false;
    if (builder.size() > 0) styles = std::make_unique<model::StyleTable>(std::move(builder).finish());
    return true;
}

// A later "cells" or "styles" member replaces an earlier one, as in the parsed object.
bool readSheet(core::JsonReader& reader, core::Json& sheet, SheetReadAside& aside, bool& textsCut) {
    if (reader.peek() != '{') return reader.readValue(sheet);
    return reader.readObject(sheet, [&](const std::string& key, core::Json& value) {
        if (key == "styles") aside.styles.reset();
        if (isDropped(kSheetMembers, key, reader.peek())) return reader.skipValue();
        if (key == "styles") {
            value = core::Json(core::Json::Type::Array);
            return readStyles(reader, aside.styles);
        }
        if (key != "cells") return reader.readValue(value);
        aside.cells.reset();
        if (reader.peek() != '{') return reader.readValue(value);
        value = core::Json(core::Json::Type::Object);
        aside.cells = std::make_unique<model::CellMap>();
        if (!readCellMembers(reader, *aside.cells, textsCut)) return false;
        if (aside.cells->empty()) aside.cells.reset();  // the sheet's own empty map will do
        return true;
    });
}

// Once an element is not a sheet the document is refused: the elements after
// it are read for their syntax only, and no cells are kept, so that millions
// of bad elements cost next to nothing.
bool readSheets(core::JsonReader& reader, core::Json& sheets, NativeText& text) {
    core::Json::Array& elements = sheets.makeArray();
    bool allSheets = true;
    return reader.readElements([&] {
        if (!allSheets) return reader.skipValue();
        core::Json& sheet = elements.emplace_back();
        SheetReadAside aside;
        if (!readSheet(reader, sheet, aside, text.textsCut)) return false;
        allSheets = !validateSheet(sheet, text.sheets.size());
        if (allSheets) text.sheets.push_back(std::move(aside));
        else text.sheets.clear();
        return true;
    });
}

// A document that is not an object, or whose "sheets" is not an array, is
// refused once it is read: it is only checked, so that its size costs nothing.
bool readDocument(core::JsonReader& reader, NativeText& text) {
    if (reader.peek() != '{') return reader.skipValue();
    return reader.readObject(text.document, [&](const std::string& key, core::Json& value) {
        if (isDropped(kDocumentMembers, key, reader.peek())) return reader.skipValue();
        if (key != "sheets") return reader.readValue(value);
        text.sheets.clear();
        if (reader.peek() != '[') return reader.skipValue();
        return readSheets(reader, value, text);
    });
}

std::variant<NativeText, std::string> readWhole(core::JsonReader& reader) {
    reader.limitStringBytes(kMaxNativeStringBytes);
    NativeText read;
    if (!readDocument(reader, read) || !reader.readEnd())
        return std::variant<NativeText, std::string>(std::in_place_index<1>, std::move(reader.error()));
    return std::variant<NativeText, std::string>(std::in_place_index<0>, std::move(read));
}

}  // namespace

std::variant<NativeText, std::string> readNativeText(std::string_view text) {
    core::JsonReader reader(text);
    return readWhole(reader);
}

std::variant<NativeText, std::string> readNativeText(core::JsonBlocks blocks) {
    core::JsonReader reader(std::move(blocks));
    return readWhole(reader);
}

}  // namespace lumicel::io
