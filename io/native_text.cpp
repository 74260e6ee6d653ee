#include "io/native_text.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/grouped_count.h"
#include "core/json_reader.h"
#include "io/native_cells_reader.h"
#include "io/native_json_error.h"
#include "io/native_members.h"
#include "io/native_sheet.h"
#include "model/cell_address.h"

namespace lumicel::io {
namespace {

// What a sheet's members may hold, by what the model holds: rows and columns
// for the lists and sizes of rows and columns, the cell cap of the other
// readers for cells, and a style per cell format the formats can tell apart.
struct MemberLimit {
    std::string_view key;
    std::size_t most;  // elements of the array or members of the object
};
constexpr std::size_t kMaxSheetCells = 3000000;
constexpr std::size_t kMaxSheetStyles = 1048576;
constexpr std::array<MemberLimit, 6> kSheetLimits{{
    {"hiddenRows", model::kMaxRows},
    {"rowHeights", model::kMaxRows},
    {"hiddenCols", model::kMaxColumns},
    {"colWidths", model::kMaxColumns},
    {"cells", kMaxSheetCells},
    {"styles", kMaxSheetStyles},
}};
// Values kept as Json, in every member but the cells and styles: rules,
// names, notes, charts and members the workbook does not know.
constexpr std::size_t kMaxKeptValues = 1000000;

std::size_t sheetLimit(std::string_view key) {
    for (const MemberLimit& limit : kSheetLimits)
        if (limit.key == key) return limit.most;
    return SIZE_MAX;
}

// The reading of one document: its reader, what it built, and why it was
// refused beyond its syntax, with the member being read when it failed.
struct Reading {
    core::JsonReader& reader;
    NativeText text;
    std::size_t keptValuesLeft = kMaxKeptValues;
    std::string refusal;  // "más de N elementos"
    std::string member;   // "\"hiddenRows\" de la hoja 0"
};

bool refuse(Reading& reading, std::string reason) {
    reading.refusal = std::move(reason);
    return false;
}

// Names the member whose reading failed, unless a member inside it was named.
bool named(Reading& reading, bool read, std::string_view key, std::string_view holder) {
    if (!read && reading.member.empty()) {
        reading.member = "\"" + std::string(key) + "\"";
        reading.member += holder;
    }
    return read;
}

std::string moreThan(std::size_t most, std::string_view what) {
    return "más de " + core::groupThousands(static_cast<std::int64_t>(most)) + " " + std::string(what);
}

// The value at the cursor, counted against the values the document may keep
// as Json unless its holder has a limit of its own; with at most `most`
// elements or members, which then count only for what they hold.
bool readKept(Reading& reading, core::Json& out, std::size_t most = SIZE_MAX, bool counted = true) {
    if (counted) {
        if (reading.keptValuesLeft == 0) return refuse(reading, moreThan(kMaxKeptValues, "valores"));
        --reading.keptValuesLeft;
    }
    core::JsonReader& reader = reading.reader;
    std::size_t items = 0;
    const auto readItem = [&](core::Json& item) {
        if (++items > most) return refuse(reading, moreThan(most, "elementos"));
        return readKept(reading, item, SIZE_MAX, most == SIZE_MAX);
    };
    switch (reader.peek()) {
        case '{': return reader.readObject(out, [&](const std::string&, core::Json& value) { return readItem(value); });
        case '[': return reader.readArray(out, readItem);
        default: return reader.readValue(out);
    }
}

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
bool readStyles(Reading& reading, std::unique_ptr<model::StyleTable>& styles) {
    core::JsonReader& reader = reading.reader;
    model::StyleListBuilder builder;
    core::Json entry;
    if (!reader.readElements([&] {
            if (builder.size() == kMaxSheetStyles) return refuse(reading, moreThan(kMaxSheetStyles, "elementos"));
            if (!reader.readValue(entry)) return false;
            builder.add(entry);
            return true;
        }))
        return false;
    if (builder.size() > 0) styles = std::make_unique<model::StyleTable>(std::move(builder).finish());
    return true;
}

// The rows or columns of the list, read as they come: no Json of a million
// numbers stands beside the set.
bool readIndexSet(Reading& reading, std::size_t most, std::optional<std::set<int>>& indices) {
    indices.emplace();
    std::size_t count = 0;
    core::Json element;
    return reading.reader.readElements([&] {
        if (++count > most) return refuse(reading, moreThan(most, "elementos"));
        if (!reading.reader.readValue(element)) return false;
        if (const std::optional<int> index = indexFromJson(element)) indices->insert(*index);
        return true;
    });
}

bool readSheetMember(Reading& reading, const std::string& key, core::Json& value, SheetReadAside& aside) {
    core::JsonReader& reader = reading.reader;
    if (key == "hiddenRows" || key == "hiddenCols") {
        std::optional<std::set<int>>& indices = key == "hiddenRows" ? aside.hiddenRows : aside.hiddenCols;
        indices.reset();
        if (isDropped(kSheetMembers, key, reader.peek())) return reader.skipValue();
        value = core::Json(core::Json::Type::Array);
        return readIndexSet(reading, sheetLimit(key), indices);
    }
    if (key == "styles") aside.styles.reset();
    if (isDropped(kSheetMembers, key, reader.peek())) return reader.skipValue();
    if (key == "styles") {
        value = core::Json(core::Json::Type::Array);
        return readStyles(reading, aside.styles);
    }
    if (key != "cells") return readKept(reading, value, sheetLimit(key));
    aside.cells.reset();
    if (reader.peek() != '{') return readKept(reading, value);
    value = core::Json(core::Json::Type::Object);
    aside.cells = std::make_unique<model::CellMap>();
    bool tooMany = false;
    if (!readCellMembers(reader, *aside.cells, reading.text.textsCut, kMaxSheetCells, tooMany))
        return tooMany ? refuse(reading, moreThan(kMaxSheetCells, "elementos")) : false;
    if (aside.cells->empty()) aside.cells.reset();  // the sheet's own empty map will do
    return true;
}

// A later "cells" or "styles" member replaces an earlier one, as in the parsed object.
bool readSheet(Reading& reading, core::Json& sheet, SheetReadAside& aside) {
    if (reading.reader.peek() != '{') return readKept(reading, sheet);
    const std::string holder = " de la hoja " + std::to_string(reading.text.sheets.size());
    return reading.reader.readObject(sheet, [&](const std::string& key, core::Json& value) {
        return named(reading, readSheetMember(reading, key, value, aside), key, holder);
    });
}

// Once an element is not a sheet the document is refused: the elements after
// it are read for their syntax only, and no cells are kept, so that millions
// of bad elements cost next to nothing.
bool readSheets(Reading& reading, core::Json& sheets) {
    core::JsonReader& reader = reading.reader;
    NativeText& text = reading.text;
    core::Json::Array& elements = sheets.makeArray();
    bool allSheets = true;
    return reader.readElements([&] {
        if (!allSheets) return reader.skipValue();
        core::Json& sheet = elements.emplace_back();
        SheetReadAside aside;
        if (!readSheet(reading, sheet, aside)) return false;
        allSheets = !validateSheet(sheet, text.sheets.size());
        if (allSheets) text.sheets.push_back(std::move(aside));
        else text.sheets.clear();
        return true;
    });
}

// A document that is not an object, or whose "sheets" is not an array, is
// refused once it is read: it is only checked, so that its size costs nothing.
bool readDocumentMember(Reading& reading, const std::string& key, core::Json& value) {
    core::JsonReader& reader = reading.reader;
    if (isDropped(kDocumentMembers, key, reader.peek())) return reader.skipValue();
    if (key != "sheets") return readKept(reading, value);
    reading.text.sheets.clear();
    if (reader.peek() != '[') return reader.skipValue();
    return readSheets(reading, value);
}

bool readDocument(Reading& reading) {
    core::JsonReader& reader = reading.reader;
    if (reader.peek() != '{') return reader.skipValue();
    return reader.readObject(reading.text.document, [&](const std::string& key, core::Json& value) {
        return named(reading, readDocumentMember(reading, key, value), key, "");
    });
}

std::variant<NativeText, std::string> readWhole(core::JsonReader& reader) {
    reader.limitStringBytes(kMaxNativeStringBytes);
    reader.limitNumberBytes(kMaxNativeNumberBytes);
    Reading reading{reader, NativeText{}, kMaxKeptValues, {}, {}};
    if (!readDocument(reading) || !reader.readEnd()) {
        std::string message = reading.refusal.empty() ? nativeJsonFailure(reader.error(), reading.member)
                                                      : reading.member + " tiene " + reading.refusal;
        return std::variant<NativeText, std::string>(std::in_place_index<1>, std::move(message));
    }
    return std::variant<NativeText, std::string>(std::in_place_index<0>, std::move(reading.text));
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
