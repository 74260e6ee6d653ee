#include "formula/formula_store.h"

#include <cstring>
#include <vector>

namespace lumicel::formula {

namespace {

template <typename T>
void appendRaw(std::string& out, const T& value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void appendText(std::string& out, std::string_view text) {
    appendRaw(out, static_cast<std::uint32_t>(text.size()));
    out.append(text);
}

void appendSheet(std::string& out, const std::optional<std::string>& sheet) {
    out.push_back(sheet ? '1' : '0');
    if (sheet) appendText(out, *sheet);
}

// An absolute coordinate as written, a relative one as its offset.
void appendCoordinate(std::string& out, std::int32_t value, bool absolute, std::int32_t origin) {
    out.push_back(absolute ? '$' : '~');
    appendRaw(out, absolute ? value : value - origin);
}

void appendValue(std::string& out, const Value& value) {
    out.push_back(static_cast<char>(value.index()));
    if (const auto* d = std::get_if<double>(&value)) appendRaw(out, *d);
    if (const auto* t = std::get_if<std::string>(&value)) appendText(out, *t);
    if (const auto* b = std::get_if<bool>(&value)) out.push_back(*b ? '1' : '0');
    if (const auto* e = std::get_if<ErrorCode>(&value)) out.push_back(static_cast<char>(*e));
}

}  // namespace

std::string relativeFormulaKey(const Node& tree, std::int32_t row, std::int32_t col) {
    std::string key;
    std::vector<const Node*> stack{&tree};
    while (!stack.empty()) {
        const Node& node = *stack.back();
        stack.pop_back();
        key.push_back(static_cast<char>(node.kind));
        appendRaw(key, static_cast<std::uint32_t>(node.children.size()));
        switch (node.kind) {
            case NodeKind::Number: appendRaw(key, node.number); break;
            case NodeKind::String:
            case NodeKind::Name:
            case NodeKind::Call: appendText(key, node.text); break;
            case NodeKind::Boolean: key.push_back(node.boolean ? '1' : '0'); break;
            case NodeKind::Error: key.push_back(static_cast<char>(node.errorCode)); break;
            case NodeKind::Binary: key.push_back(static_cast<char>(node.binaryOp)); break;
            case NodeKind::Unary: key.push_back(static_cast<char>(node.unaryOp)); break;
            case NodeKind::CellRef:
                appendSheet(key, node.cell.sheet);
                appendCoordinate(key, node.cell.row, node.cell.rowAbsolute, row);
                appendCoordinate(key, node.cell.column, node.cell.columnAbsolute, col);
                break;
            case NodeKind::RangeRef: {
                const RangeRefInfo& r = node.range;
                appendSheet(key, r.sheet);
                key.push_back(r.wholeColumns ? 'c' : '-');
                key.push_back(r.wholeRows ? 'r' : '-');
                // Whole columns span every row wherever they stand, whole rows every column.
                appendCoordinate(key, r.firstRow, r.firstRowAbsolute || r.wholeColumns, row);
                appendCoordinate(key, r.firstColumn, r.firstColumnAbsolute || r.wholeRows, col);
                appendCoordinate(key, r.lastRow, r.lastRowAbsolute || r.wholeColumns, row);
                appendCoordinate(key, r.lastColumn, r.lastColumnAbsolute || r.wholeRows, col);
                break;
            }
            case NodeKind::ArrayLit:
                appendRaw(key, static_cast<std::uint32_t>(node.arrayRows.size()));
                for (const auto& arrayRow : node.arrayRows) {
                    appendRaw(key, static_cast<std::uint32_t>(arrayRow.size()));
                    for (const Value& value : arrayRow) appendValue(key, value);
                }
                break;
            default: break;
        }
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) stack.push_back(&*child);
    }
    return key;
}

void FormulaStore::put(const CellKey& key, Node tree) {
    erase(key);
    std::string relative = relativeFormulaKey(tree, key.row, key.col);
    auto [it, inserted] = templates.try_emplace(std::move(relative));
    Template& shared = it->second;
    if (inserted) {
        shared.tree = std::move(tree);
        shared.anchorRow = key.row;
        shared.anchorCol = key.col;
        shared.key = &it->first;
    }
    ++shared.users;
    cells.emplace(key, &shared);
}

std::optional<CachedFormula> FormulaStore::find(const CellKey& key) const {
    const auto it = cells.find(key);
    if (it == cells.end()) return std::nullopt;
    const Template& shared = *it->second;
    return CachedFormula{&shared.tree, {key.row - shared.anchorRow, key.col - shared.anchorCol}};
}

void FormulaStore::release(Template* shared) {
    if (--shared->users > 0) return;
    const std::string key = *shared->key;  // the erase must not read the key it destroys
    templates.erase(key);
}

void FormulaStore::erase(const CellKey& key) {
    const auto it = cells.find(key);
    if (it == cells.end()) return;
    release(it->second);
    cells.erase(it);
}

void FormulaStore::eraseIf(const std::function<bool(const CellKey&)>& condition) {
    for (auto it = cells.begin(); it != cells.end();) {
        if (condition(it->first)) {
            release(it->second);
            it = cells.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lumicel::formula
