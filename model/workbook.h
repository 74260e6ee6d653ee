#pragma once

// The in-memory document: ordered owned sheets, the event bus they publish
// on, sheet ids, sheet-name rules and the workbook-level Json data.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "core/json.h"
#include "core/text_map.h"
#include "model/event_bus.h"
#include "model/sheet.h"
#include "model/sheet_name.h"

namespace lumicel::model {

class Workbook {
public:
    explicit Workbook(std::string name);
    // "Hoja1", "Hoja2" and "Hoja3", the first one active.
    static Workbook createDefault(std::string name);

    // The bus object does not move, so sheet bus pointers and subscriptions
    // stay valid; the source is left without sheets and without a bus.
    Workbook(Workbook&& other) noexcept;
    // Disposes of this workbook's sheets and bus first.
    Workbook& operator=(Workbook&& other) noexcept;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;
    ~Workbook();

    // "s" and a number not held by any sheet; numbers are never handed out twice.
    std::string nextSheetId();
    // Raises the id counter past an id of the form "s" and digits.
    void noteSheetId(std::string_view id);

    Sheet& sheetAt(std::size_t index);
    const Sheet& sheetAt(std::size_t index) const;
    std::vector<Sheet*> sheets() const;
    std::optional<std::size_t> indexOfSheet(std::string_view id) const;
    Sheet* sheetById(std::string_view id) const;
    // The sheet of activeSheetId, else the first sheet; null without sheets.
    Sheet* activeSheet() const;
    std::size_t visibleSheetCount() const;
    // Trims the argument, not the stored names, and matches in any case.
    Sheet* sheetByName(std::string_view name) const;

    bool isSheetNameTaken(std::string_view key, std::string_view exceptSheetId) const;
    // Alternative 0 is the cleaned name, alternative 1 the message.
    std::variant<std::string, std::string> validateSheetName(std::string_view name,
                                                             std::string_view exceptSheetId) const;

    // Points the sheet at this workbook's bus; no name or id check.
    Sheet* insertSheetAt(std::unique_ptr<Sheet> sheet, std::size_t position);
    // Appends a reader's sheet, giving it a fresh id when its own is missing or taken.
    Sheet* adoptSheet(std::unique_ptr<Sheet> sheet);
    // Room for this many sheets in the list and its lookups, so that a reader
    // appending them grows neither one step at a time.
    void reserveSheets(std::size_t count);
    std::variant<Sheet*, std::string> addSheet(std::optional<std::string_view> name);
    std::optional<std::string> setActiveSheet(std::string_view id);

    // Editing of the sheet list (defined with the sheet editing operations).
    std::variant<Sheet*, std::string> insertSheet(std::unique_ptr<Sheet> sheet, std::optional<std::int64_t> position);
    std::optional<std::string> renameSheet(std::string_view id, std::string_view newName);
    std::optional<std::string> moveSheet(std::string_view id, std::int64_t newPosition);
    std::variant<std::unique_ptr<Sheet>, std::string> deleteSheet(std::string_view id);
    std::variant<Sheet*, std::string> duplicateSheet(std::string_view id);
    std::optional<std::string> setSheetState(std::string_view id, SheetVisibility state);
    std::string uniqueSheetName(std::string_view baseName) const;
    void renameCopiedTables(Sheet& copy);

    std::string name;
    std::string locale = "es-ES";
    std::string createdAt;
    std::string modifiedAt;
    core::Json charts{core::Json::Type::Array};
    core::Json definedNames{core::Json::Type::Object};
    // Top-level members of a native document its reader does not know.
    core::Json extra{core::Json::Type::Object};
    std::optional<std::string> activeSheetId;
    std::unique_ptr<EventBus> bus;
    std::vector<std::unique_ptr<Sheet>> ownedSheets;
    std::uint64_t lastSheetNumber = 0;

private:
    std::string defaultSheetName() const;
    void dispose() noexcept;
    // Called by every edit of ownedSheets other than an append, and by renames.
    void forgetSheetPositions() const noexcept;
    void indexSheetPositions() const;
    std::optional<std::size_t> recordedPosition(std::string_view id) const;
    std::optional<std::size_t> positionOfNameKey(const std::string& key) const;

    // Each sheet's position by id, built on the first lookup after an edit so
    // that finding a sheet costs no scan of the list. A list of another
    // length, or a sheet found elsewhere than recorded, rebuilds it.
    mutable core::TextMap<std::size_t> sheetPositions;
    // The same by folded name, so that a reference to another sheet costs
    // one fold and no scan; the name as recorded tells, without folding it
    // again, that the sheet there still bears it, and else rebuilds both.
    struct NamedPosition {
        std::size_t position;
        std::string name;
    };
    mutable std::unordered_map<std::string, NamedPosition> sheetNamePositions;
    mutable std::size_t indexedSheetCount = kNotIndexed;
    static constexpr std::size_t kNotIndexed = static_cast<std::size_t>(-1);
};

}  // namespace lumicel::model
