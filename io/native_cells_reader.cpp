#include "io/native_cells_reader.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "io/text/import_sheet.h"
#include "model/a1_syntax.h"
#include "model/cell.h"
#include "model/cell_address.h"

namespace lumicel::io {
namespace {

std::string plainSpelling(const model::CellAddress& address) {
    std::string plain = model::columnLetters(address.col);
    plain += std::to_string(address.row);
    return plain;
}

// The parsed object keeps one member per distinct key, at the key's first
// position, holding the key's last value; its members are then stored in
// order. So a cell takes a member's value when the key is new for that cell
// or is the key that holds the cell now. Only cells named by a spelling
// other than the plain "B2" need their keys remembered.
class CellSpellings {
public:
    bool takes(std::string_view key, const model::CellAddress& address, const model::CellMap& cells) {
        const model::CellKey cell{address.row, address.col};
        if (!spellings_.empty()) {
            if (auto found = spellings_.find(cell); found != spellings_.end()) return takesAmong(found->second, key);
        }
        if (!address.absRow && !address.absCol && key == plainSpelling(address)) return true;
        std::vector<std::string>& seen = spellings_[cell];
        if (cells.contains(cell)) seen.push_back(plainSpelling(address));
        seen.emplace_back(key);
        return true;
    }

private:
    // `seen` in order of first appearance; its last key holds the cell.
    static bool takesAmong(std::vector<std::string>& seen, std::string_view key) {
        for (const std::string& earlier : seen)
            if (earlier == key) return earlier == seen.back();
        seen.emplace_back(key);
        return true;
    }

    std::unordered_map<model::CellKey, std::vector<std::string>, model::CellKeyHash> spellings_;
};

}  // namespace

bool readCellMembers(core::JsonReader& reader, model::CellMap& cells, bool& cut, std::size_t most, bool& tooMany) {
    // Sized once for all members, so that the table is not rebuilt as it
    // grows; an empty object (as in a sheet of nothing) allocates nothing.
    if (const std::size_t members = std::min(reader.countMembers(), most); members > 0)
        cells.reserve(cells.size() + members);
    CellSpellings spellings;
    // One value reused for every cell keeps its member list allocated.
    core::Json value;
    std::size_t members = 0;
    return reader.readMembers([&](std::string_view key) {
        if (++members > most) {
            tooMany = true;
            return false;
        }
        // A key that cannot be an address is passed over without the message a parse would make of it.
        if (key.empty() || !model::a1::isAsciiDigit(key.back())) return reader.skipValue();
        const auto parsed = model::parseCellAddressChecked(key);
        const auto* address = std::get_if<model::CellAddress>(&parsed);
        if (!address || !spellings.takes(key, *address, cells)) return reader.skipValue();
        if (!reader.readValue(value)) return false;
        model::Cell cell = model::cellFromJson(value);
        if (const auto* text = std::get_if<model::Text>(&cell.value))
            if (std::optional<std::string> shorter = cutToCellText(*text)) {
                cell.value = model::Text(*shorter);
                cut = true;
            }
        cells.insert_or_assign(model::CellKey{address->row, address->col}, std::move(cell));
        return true;
    });
}

}  // namespace lumicel::io
