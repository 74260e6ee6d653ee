// Editing of a workbook's sheet list: insert, rename, move, delete,
// duplicate, hide and show. Each operation checks everything first, changes
// the workbook only when every check passes, then announces "sheets:changed".

#include "model/workbook.h"

#include "core/unicode.h"
#include "model/sheet_name.h"
#include "model/table_name_use.h"

#include <algorithm>
#include <stdexcept>

namespace lumicel::model {

using core::Json;

namespace {

std::string noSuchSheet(std::string_view id) { return "No existe la hoja con id \"" + std::string(id) + "\""; }

const char* const kNeedsOneSheet = "Un libro debe contener al menos una hoja";
const char* const kNeedsOneVisibleSheet = "Un libro debe contener al menos una hoja de cálculo visible.";

// The sign is tested before the cast, because a negative number cast to size_t would become huge
// and land at the end. With four sheets, -3 gives 0 and 100 gives 4.
std::size_t clampPosition(std::int64_t position, std::size_t count) {
    if (position <= 0) return 0;
    return std::min(static_cast<std::size_t>(position), count);
}

bool isVisible(const Sheet& sheet) { return sheet.state == SheetVisibility::Visible; }

// "Ventas (2)" and "Ventas (17)" number the base "Ventas".
std::string_view withoutCopyNumber(std::string_view name) {
    // Four bytes is the length of the shortest suffix, " (2)". The characters compared are ASCII,
    // so the cut cannot split a multi-byte UTF-8 character.
    if (name.size() < 4 || name.back() != ')') return name;
    std::size_t digitsStart = name.size() - 1;
    while (digitsStart > 0 && name[digitsStart - 1] >= '0' && name[digitsStart - 1] <= '9') --digitsStart;
    // In "Ventas (17)" the closing parenthesis is at 10 and digitsStart stops at 8, so there are 2
    // digits, and the first 6 bytes, "Ventas", are kept.
    const std::size_t digits = name.size() - 1 - digitsStart;
    // digitsStart must be at least 2 for the two look-backs on the next line.
    if (digits == 0 || digitsStart < 2) return name;
    if (name[digitsStart - 1] != '(' || name[digitsStart - 2] != ' ') return name;
    return name.substr(0, digitsStart - 2);
}

}  // namespace

// Takes ownership at once, so a sheet refused for its name or id is destroyed with the parameter.
// The returned pointer is still owned by the workbook.
std::variant<Sheet*, std::string> Workbook::insertSheet(std::unique_ptr<Sheet> sheet,
                                                        std::optional<std::int64_t> position) {
    if (!sheet) throw std::invalid_argument("Workbook::insertSheet: null sheet");
    auto checked = validateSheetName(sheet->name, "");
    if (checked.index() == 1) return std::move(std::get<1>(checked));
    if (indexOfSheet(sheet->id)) return "Id de hoja duplicado: " + sheet->id;

    const std::size_t at = position ? clampPosition(*position, ownedSheets.size()) : ownedSheets.size();
    // The checked name replaces the given one, since validation may have altered it, for example
    // by trimming.
    sheet->name = std::move(std::get<0>(checked));
    // Records the id so that nextSheetId does not hand it out again: after "s9" comes "s10".
    noteSheetId(sheet->id);
    Sheet* inserted = insertSheetAt(std::move(sheet), at);
    if (!activeSheetId) activeSheetId = inserted->id;
    if (bus) bus->emitSheetsChanged();
    return inserted;
}

std::optional<std::string> Workbook::renameSheet(std::string_view id, std::string_view newName) {
    Sheet* sheet = sheetById(id);
    if (sheet == nullptr) return noSuchSheet(id);
    // Passing the sheet's own id keeps its present name from counting as taken, so "A" can become
    // "a".
    auto checked = validateSheetName(newName, sheet->id);
    if (checked.index() == 1) return std::move(std::get<1>(checked));
    sheet->name = std::move(std::get<0>(checked));
    forgetSheetPositions();
    if (bus) bus->emitSheetsChanged();
    return std::nullopt;
}

std::optional<std::string> Workbook::moveSheet(std::string_view id, std::int64_t newPosition) {
    const auto index = indexOfSheet(id);
    if (!index) return noSuchSheet(id);
    std::unique_ptr<Sheet> sheet = std::move(ownedSheets[*index]);
    ownedSheets.erase(ownedSheets.begin() + static_cast<std::ptrdiff_t>(*index));
    forgetSheetPositions();
    // The position is clamped after removal, so it is the index the sheet ends up at. Moving A to
    // 1 in A, B, C gives B, A, C.
    const std::size_t at = clampPosition(newPosition, ownedSheets.size());
    ownedSheets.insert(ownedSheets.begin() + static_cast<std::ptrdiff_t>(at), std::move(sheet));
    if (bus) bus->emitSheetsChanged();
    return std::nullopt;
}

// On success the caller receives ownership of the removed sheet.
std::variant<std::unique_ptr<Sheet>, std::string> Workbook::deleteSheet(std::string_view id) {
    const auto index = indexOfSheet(id);
    if (!index) return noSuchSheet(id);
    // Tested before visibility, so a workbook's only sheet gives this message even when it is also
    // the only visible one.
    if (ownedSheets.size() < 2) return std::string(kNeedsOneSheet);
    if (isVisible(*ownedSheets[*index]) && visibleSheetCount() <= 1) return std::string(kNeedsOneVisibleSheet);

    // Read before the erase, because an unset activeSheetId also resolves to a sheet, the first,
    // and that may be the one removed.
    const Sheet* active = activeSheet();
    const std::size_t removedAt = *index;
    std::unique_ptr<Sheet> removed = std::move(ownedSheets[removedAt]);
    ownedSheets.erase(ownedSheets.begin() + static_cast<std::ptrdiff_t>(removedAt));
    forgetSheetPositions();
    // The sheet can outlive its place in the workbook, so it is detached and its later changes are
    // announced nowhere.
    removed->bus = nullptr;

    if (removed.get() == active) {
        // The nearest visible sheet, looking first at the one that took the
        // removed sheet's place, then alternately before and after it.
        const std::size_t remaining = ownedSheets.size();
        const Sheet* chosen = nullptr;
        const auto visibleAt = [this, remaining](std::size_t position) -> const Sheet* {
            if (position >= remaining || !isVisible(*ownedSheets[position])) return nullptr;
            return ownedSheets[position].get();
        };
        // Deleting position 1 of three leaves two sheets: d = 0 tries 1 and then 0, and d = 1
        // tries 2, which is past the end. The test on removedAt keeps the unsigned subtraction
        // from wrapping.
        for (std::size_t d = 0; d < remaining && chosen == nullptr; ++d) {
            chosen = visibleAt(removedAt + d);
            if (chosen == nullptr && removedAt >= d + 1) chosen = visibleAt(removedAt - 1 - d);
        }
        // Reached only when no remaining sheet is visible. At least one sheet remains, so
        // remaining - 1 does not wrap.
        if (chosen == nullptr) chosen = ownedSheets[std::min(removedAt, remaining - 1)].get();
        activeSheetId = chosen->id;
    }
    if (bus) bus->emitSheetsChanged();
    return removed;
}

// The copy goes directly after its source and the active sheet stays as it is.
std::variant<Sheet*, std::string> Workbook::duplicateSheet(std::string_view id) {
    const auto index = indexOfSheet(id);
    if (!index) return noSuchSheet(id);
    const Sheet& source = *ownedSheets[*index];
    auto copy = std::make_unique<Sheet>(source);
    copy->id = nextSheetId();
    copy->name = uniqueSheetName(source.name);
    // Must run before the insertion: the table names in use are collected from the workbook, which
    // does not yet include the copy.
    renameCopiedTables(*copy);
    Sheet* inserted = insertSheetAt(std::move(copy), *index + 1);
    if (bus) bus->emitSheetsChanged();
    return inserted;
}

std::optional<std::string> Workbook::setSheetState(std::string_view id, SheetVisibility state) {
    Sheet* sheet = sheetById(id);
    if (sheet == nullptr) return noSuchSheet(id);
    if (sheet->state == state) return std::nullopt;
    // The state is known to differ here, so a visible sheet is one about to be hidden.
    if (isVisible(*sheet) && visibleSheetCount() < 2) return std::string(kNeedsOneVisibleSheet);

    const Sheet* active = activeSheet();
    sheet->state = state;
    // Takes the first visible sheet from the front, not the nearest as deleteSheet does. If none
    // is visible, as when an active hidden sheet becomes very hidden, activeSheetId stays.
    if (state != SheetVisibility::Visible && sheet == active) {
        const auto firstVisible = std::find_if(ownedSheets.begin(), ownedSheets.end(),
                                               [](const std::unique_ptr<Sheet>& s) { return isVisible(*s); });
        if (firstVisible != ownedSheets.end()) activeSheetId = (*firstVisible)->id;
    }
    if (bus) bus->emitSheetsChanged();
    return std::nullopt;
}

// An existing number is dropped first, so a copy of "Ventas (2)" counts on from "Ventas" instead
// of becoming "Ventas (2) (2)".
std::string Workbook::uniqueSheetName(std::string_view baseName) const {
    const std::u32string base = core::utf8ToUtf32(withoutCopyNumber(baseName));
    return numberedSheetName(base, 2, [this](const std::string& key) { return isSheetNameTaken(key, ""); }).first;
}

void Workbook::renameCopiedTables(Sheet& copy) {
    if (!copy.tables.isArray() || copy.tables.size() == 0) return;
    TableNameUse use = collectTableNameUse(*this);
    std::uint64_t counted = use.tableCount;
    for (Json& element : copy.tables.makeArray()) {
        if (!element.isObject()) continue;
        // Counting advances only for objects. If 6 is taken the first table gets 7, and the claim
        // below keeps the second, which also starts at 7, from getting it again.
        const std::uint64_t number = use.firstFreeFrom(++counted);
        element.set("id", Json(tableIdFor(number)));
        element.set("name", Json(tableNameFor(number)));
        use.claim(number);
    }
}

}  // namespace lumicel::model
