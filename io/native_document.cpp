/*
 * Converts workbooks to and from the native JSON document. Text and blocks are parsed by
 * readNativeText, checked by validateDocument and turned into a model by buildWorkbook, which
 * joins each sheet's JSON with the parts that were read aside. Writing starts from documentObject,
 * with the sheets either as JSON or written one after another as text. Members the workbook does
 * not know travel in its `extra`, so they survive reading and writing again.
 */
#include "io/native_document.h"

#include <array>
#include <cmath>
#include <memory>

#include "io/native_members.h"
#include "io/native_sheet.h"
#include "io/native_text.h"
#include "io/text/import_sheet.h"

namespace lumicel::io {
namespace {

// Sizes the key list and the reservation in documentObject, so it has to follow the number of
// members written there.
constexpr std::size_t kWrittenMembers = 10;

// The same keys documentObject writes. A key listed here is not kept in `extra`: "app", for one,
// is dropped on reading and written anew.
constexpr std::array<std::string_view, kWrittenMembers> kKnownKeys{
    "version", "app", "locale", "name", "createdAt", "modifiedAt", "sheets", "charts", "definedNames", "activeSheetId"};

bool isKnownKey(std::string_view key) {
    for (std::string_view known : kKnownKeys)
        if (key == known) return true;
    return false;
}

using WorkbookResult = std::variant<model::Workbook, std::string>;

WorkbookResult failure(std::string message) { return WorkbookResult(std::in_place_index<1>, std::move(message)); }

// 1 and 2.0 pass; 1.5, infinities and NaN do not.
bool isWholeFiniteNumber(const core::Json& value) {
    if (!value.isNumber()) return false;
    const double number = value.asNumber(0);
    return std::isfinite(number) && std::trunc(number) == number;
}

using SheetsReadAside = std::vector<SheetReadAside>;

// `readAside` holds what was read aside for the elements of "sheets", if any.
void readSheets(model::Workbook& workbook, const core::Json& sheets, SheetsReadAside& readAside) {
    const core::Json::Array& elements = sheets.asArray();
    workbook.reserveSheets(workbook.ownedSheets.size() + elements.size());
    // A pass of its own, so that every string id in the document is noted before the first sheet
    // is adopted.
    for (const core::Json& element : elements)
        if (const core::Json& id = element.get("id"); id.isString()) workbook.noteSheetId(id.asString());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        auto sheet = std::make_unique<model::Sheet>(sheetFromJson(elements[i]));
        // The list may be shorter than the sheets, and is empty when the workbook comes from JSON.
        // Each part that was read aside replaces what sheetFromJson made of the element; a part
        // that is not set leaves it alone.
        if (i < readAside.size()) {
            if (readAside[i].cells) sheet->cells = std::move(*readAside[i].cells);
            if (readAside[i].styles) sheet->styles = std::move(*readAside[i].styles);
            if (readAside[i].hiddenRows) sheet->hiddenRows = std::move(*readAside[i].hiddenRows);
            if (readAside[i].hiddenCols) sheet->hiddenCols = std::move(*readAside[i].hiddenCols);
        }
        workbook.adoptSheet(std::move(sheet));
    }
}

// The members the workbook does not know move from the document into it:
// they may be large, and the document is dropped after.
WorkbookResult buildWorkbook(core::Json& document, SheetsReadAside& readAside) {
    // A missing version, or one that is not a number, passes here; only a number above 1 is
    // refused.
    if (const core::Json& version = document.get("version"); version.isNumber() && version.asNumber(0) > 1)
        return failure(std::string(kNewerVersionMessage));

    model::Workbook workbook(stringOr(document.get("name"), "Libro1.xlsx"));
    workbook.locale = stringOr(document.get("locale"), "es-ES");
    // A missing or empty date leaves the one the new workbook already has.
    if (const core::Json& created = document.get("createdAt"); created.isString() && !created.asString().empty())
        workbook.createdAt = created.asString();
    const core::Json& modified = document.get("modifiedAt");
    // Falls back to createdAt, which must therefore be settled first.
    workbook.modifiedAt = modified.isString() && !modified.asString().empty() ? modified.asString() : workbook.createdAt;
    workbook.charts = arrayOrEmpty(document.get("charts"));
    workbook.definedNames = objectOrEmpty(document.get("definedNames"));

    // Comes before the active sheet is chosen, because the fallback there takes the id of the
    // first sheet.
    readSheets(workbook, document.get("sheets"), readAside);

    if (const core::Json& active = document.get("activeSheetId"); active.isString())
        workbook.activeSheetId = active.asString();
    else if (!workbook.ownedSheets.empty())
        workbook.activeSheetId = workbook.ownedSheets.front()->id;

    core::Json::Members& extra = workbook.extra.makeObject();
    for (core::Json::Member& member : document.makeObject())
        if (!isKnownKey(member.first)) extra.emplace_back(member.first, std::move(member.second));

    // Sent once the fields, sheets and extra members are in place, and before the workbook is
    // moved into the result.
    workbook.bus->emitWorkbookLoaded();
    return WorkbookResult(std::in_place_index<0>, std::move(workbook));
}

// The document with `sheets` as its member "sheets".
core::Json documentObject(const model::Workbook& workbook, core::Json sheets) {
    core::Json document(core::Json::Type::Object);
    core::Json::Members& members = document.makeObject();
    // Room for the known and the extra members together, so the list does not have to grow.
    members.reserve(kWrittenMembers + workbook.extra.size());

    // The highest version buildWorkbook accepts.
    members.emplace_back("version", core::Json(1));
    members.emplace_back("app", core::Json("lumicel-excel"));
    members.emplace_back("locale", core::Json(workbook.locale));
    members.emplace_back("name", core::Json(workbook.name));
    members.emplace_back("createdAt", core::Json(workbook.createdAt));
    members.emplace_back("modifiedAt", core::Json(workbook.modifiedAt));
    members.emplace_back("sheets", std::move(sheets));
    members.emplace_back("charts", arrayOrEmpty(workbook.charts));
    members.emplace_back("definedNames", objectOrEmpty(workbook.definedNames));
    members.emplace_back("activeSheetId", workbook.activeSheetId ? core::Json(*workbook.activeSheetId) : core::Json());

    // Merged after the known members, which keep their places at the front of the document.
    mergeMissingMembers(document, workbook.extra);
    return document;
}

void writeSheets(std::string& out, const model::Workbook& workbook, int indent, int depth, const TextDrain& drain) {
    ContainerText text(out, indent, depth, '[', ']');
    for (const auto& sheet : workbook.ownedSheets) {
        text.next();
        writeSheetText(out, *sheet, indent, text.itemDepth(), drain);
        // Called after each sheet, so a drain gets its chance before the next sheet's text is
        // added to `out`.
        drain.between(out);
    }
    text.finish();
}

void writeDocument(std::string& out, const model::Workbook& workbook, int indent, const TextDrain& drain) {
    // The empty array only holds the place of "sheets" among the members; the callback writes the
    // real text there.
    const core::Json document = documentObject(workbook, core::Json(core::Json::Type::Array));
    writeObjectWith(out, document, indent, 0, "sheets", [&](std::string& text, int depth) {
        writeSheets(text, workbook, indent, depth, drain);
    });
}

}  // namespace

// Holds the JSON of all sheets at once, unlike the text writers below, which go sheet by sheet.
core::Json workbookToJson(const model::Workbook& workbook) {
    core::Json sheets(core::Json::Type::Array);
    core::Json::Array& elements = sheets.makeArray();
    elements.reserve(workbook.ownedSheets.size());
    for (const auto& sheet : workbook.ownedSheets) elements.push_back(sheetToJson(*sheet));
    return documentObject(workbook, std::move(sheets));
}

// Written sheet by sheet: the Json of a million cells would cost more than their text.
std::string workbookToText(const model::Workbook& workbook, int indent) {
    std::string out;
    // The drain has no block taker here, so the whole text gathers in `out`.
    writeDocument(out, workbook, indent, TextDrain());
    return out;
}

void writeWorkbookText(const model::Workbook& workbook, int indent,
                       const std::function<void(std::string_view)>& takeBlock) {
    std::string out;
    const TextDrain drain(takeBlock);
    writeDocument(out, workbook, indent, drain);
    // Without this last call, text still waiting in `out` would be lost when the function returns.
    drain.finish(out);
}

// Gives the message for the first problem found, or nothing when the document passes. A missing
// version is accepted, but one that is present must be a whole number.
std::optional<std::string> validateDocument(const core::Json& document) {
    if (!document.isObject()) return "El libro no es un objeto JSON";
    if (const core::Json* version = document.find("version"); version && !isWholeFiniteNumber(*version))
        return "Falta \"version\" numérica";
    const core::Json& sheets = document.get("sheets");
    if (!sheets.isArray() || sheets.size() == 0) return "\"sheets\" debe ser un array no vacío";
    // The index goes along so that validateSheet knows which sheet it is checking.
    for (std::size_t index = 0; index < sheets.size(); ++index)
        if (std::optional<std::string> message = validateSheet(sheets.at(index), index)) return message;
    return std::nullopt;
}

namespace {

// Shared end of both text readers. A parse failure is passed on as it is, and validation comes
// before anything is built. `warnings` may be null, in which case the notice about cut texts is
// dropped. `read` is taken by value because buildWorkbook moves parts out of it.
WorkbookResult workbookFromRead(std::variant<NativeText, std::string> read, std::vector<std::string>* warnings) {
    if (auto* message = std::get_if<std::string>(&read)) return failure(std::move(*message));
    NativeText& native = std::get<NativeText>(read);
    if (std::optional<std::string> message = validateDocument(native.document)) return failure(std::move(*message));
    if (native.textsCut && warnings) warnings->emplace_back(kCutTextsWarning);
    return buildWorkbook(native.document, native.sheets);
}

}  // namespace

// The cells and styles are read straight into the sheets' model: the Json
// of a million cells or styles would cost several times their model.
std::variant<model::Workbook, std::string> workbookFromText(std::string_view text,
                                                            std::vector<std::string>* warnings) {
    return workbookFromRead(readNativeText(text), warnings);
}

std::variant<model::Workbook, std::string> workbookFromBlocks(core::JsonBlocks blocks,
                                                              std::vector<std::string>* warnings) {
    return workbookFromRead(readNativeText(std::move(blocks)), warnings);
}

std::variant<model::Workbook, std::string> workbookFromJson(const core::Json& document) {
    SheetsReadAside none;
    // buildWorkbook moves members out of its document, so it works on a copy and the caller's
    // stays whole. validateDocument is not called on this path; that is left to the caller.
    core::Json own = document;
    return buildWorkbook(own, none);
}

}  // namespace lumicel::io
