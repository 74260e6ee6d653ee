/*
 * Lets cells whose formulas have equal keys share one parsed tree. put and putShaped write the key
 * into scratchKey and call store, which finds the template filed under it or makes one, then has
 * share point the cell at it. A template's id ties the parts together: it gives the place in the
 * blocks and the entry in templateIds. Each template counts its cells, and when release brings the
 * count to zero the key is dropped, the template emptied and the id queued for reuse.
 */
#include "formula/formula_store.h"

#include <bit>
#include <memory>
#include <new>

#include "formula/relative_key.h"

namespace lumicel::formula {

namespace {

// The variant's index comes first, so the number 1, the text "1" and the boolean true give
// different keys; an alternative with no branch here is told by its index alone.
void appendValue(std::string& out, const Value& value) {
    out.push_back(static_cast<char>(value.index()));
    if (const auto* d = std::get_if<double>(&value)) appendKeyRaw(out, *d);
    if (const auto* t = std::get_if<std::string>(&value)) appendKeyText(out, *t);
    if (const auto* b = std::get_if<bool>(&value)) out.push_back(*b ? '1' : '0');
    if (const auto* e = std::get_if<ErrorCode>(&value)) out.push_back(static_cast<char>(*e));
}

}  // namespace

// Walks the tree in preorder with its own stack, so depth costs heap and not call stack. Each node
// writes its kind and child count before its content; without the count, trees of different
// structure could flatten to the same bytes and wrongly share a template. The key is appended to,
// so a prefix already in it stays.
void appendRelativeFormulaKey(std::string& key, const Node& tree, std::int32_t row, std::int32_t col) {
    // Kept from call to call, as every distinct formula is walked.
    thread_local std::vector<const Node*> stack;
    stack.assign(1, &tree);
    while (!stack.empty()) {
        const Node& node = *stack.back();
        stack.pop_back();
        key.push_back(static_cast<char>(node.kind));
        appendKeyCount(key, node.children.size());
        switch (node.kind) {
            case NodeKind::Number: appendKeyRaw(key, node.number); break;
            case NodeKind::String:
            case NodeKind::Name:
            case NodeKind::Call: appendKeyText(key, node.text()); break;
            case NodeKind::Boolean: key.push_back(node.boolean ? '1' : '0'); break;
            case NodeKind::Error: key.push_back(static_cast<char>(node.errorCode)); break;
            case NodeKind::Binary: key.push_back(static_cast<char>(node.binaryOp)); break;
            case NodeKind::Unary: key.push_back(static_cast<char>(node.unaryOp)); break;
            case NodeKind::CellRef: appendCellRefKey(key, node.cell(), row, col); break;
            case NodeKind::RangeRef: appendRangeRefKey(key, node.range(), row, col); break;
            case NodeKind::ArrayLit:
                // The row and column counts tell {1,2,3,4} from {1,2;3,4}, whose values are the
                // same in the same order.
                appendKeyCount(key, node.arrayRows().size());
                for (const auto& arrayRow : node.arrayRows()) {
                    appendKeyCount(key, arrayRow.size());
                    for (const Value& value : arrayRow) appendValue(key, value);
                }
                break;
            default: break;
        }
        // Pushed last to first, so the first child is popped next and operands enter the key from
        // left to right: A1-B1 and B1-A1 stay apart.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) stack.push_back(&*child);
    }
}

// The order of the walk does not matter here, since one Name anywhere settles the answer.
bool containsName(const Node& root) {
    thread_local std::vector<const Node*> stack;
    stack.assign(1, &root);
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        if (node->kind == NodeKind::Name) return true;
        for (const Node& child : node->children) stack.push_back(&child);
    }
    return false;
}

namespace {

// Keeps the two kinds of template key apart.
constexpr char kTreeKey = 't';
constexpr char kShapeKey = 's';

// Block b holds kFirstBlock << b templates: a small workbook touches little.
constexpr std::uint32_t kFirstBlockBits = 4;
constexpr std::uint32_t kFirstBlock = 1U << kFirstBlockBits;

struct BlockPlace {
    std::size_t block;
    std::size_t offset;
};

// Ids 0 to 15 fall in block 0, 16 to 47 in block 1 and 48 to 111 in block 2. For id 20, shifted is
// 2, so the block is 1 and the offset is 20 + 16 - 32 = 4.
BlockPlace blockPlace(std::uint32_t id) {
    const std::uint32_t shifted = (id >> kFirstBlockBits) + 1;
    const auto block = static_cast<std::size_t>(std::bit_width(shifted) - 1);
    return {block, id + kFirstBlock - (kFirstBlock << block)};
}

}  // namespace

FormulaTemplate& FormulaStore::put(const CellKey& key, Node tree) {
    scratchKey.assign(1, kTreeKey);
    appendRelativeFormulaKey(scratchKey, tree, key.row, key.col);
    return store(key, std::move(tree));
}

FormulaTemplate& FormulaStore::putShaped(const CellKey& key, Node tree, std::string_view shape) {
    scratchKey.assign(1, kShapeKey);
    scratchKey.append(shape);
    return store(key, std::move(tree));
}

// Expects the full key, prefix included, in scratchKey. When the key is already filed, the tree
// passed in is dropped and the existing template keeps its tree and anchor; the hash is computed
// once for both the lookup and the insertion.
FormulaTemplate& FormulaStore::store(const CellKey& key, Node tree) {
    const std::uint32_t hash = TextIdIndex::hashOf(scratchKey);
    std::uint32_t id = templateIds.find(scratchKey, hash);
    if (id == TextIdIndex::kNone) {
        id = newTemplateId();
        templateIds.insert(scratchKey, hash, id);
        FormulaTemplate& made = templateAt(id);
        // The tree must reach its lasting place first: referenceNodes collects pointers to nodes
        // inside it.
        made.tree = std::move(tree);
        made.anchorRow = key.row;
        made.anchorCol = key.col;
        made.references = referenceNodes(made.tree);
        made.usesNames = containsName(made.tree);
        made.id = id;
    }
    FormulaTemplate& shared = templateAt(id);
    share(key, shared);
    return shared;
}

// The id must have been handed out by newTemplateId. Growing templateBlocks moves only the block
// pointers, so references to templates survive it.
FormulaTemplate& FormulaStore::templateAt(std::uint32_t id) {
    const BlockPlace place = blockPlace(id);
    return templateBlocks[place.block][place.offset];
}

std::uint32_t FormulaStore::newTemplateId() {
    // A freed place still holds a constructed template, which release has reset to its defaults,
    // so it needs no building here.
    if (!freedTemplates.empty()) {
        const std::uint32_t id = freedTemplates.back();
        freedTemplates.pop_back();
        return id;
    }
    const std::uint32_t id = templatesMade;
    const BlockPlace place = blockPlace(id);
    // Fresh ids rise by one, so the block is either present or exactly the next to add. It is raw
    // memory; each template is constructed when its id is first given out.
    if (place.block == templateBlocks.size()) {
        templateBlocks.push_back(std::allocator<FormulaTemplate>().allocate(std::size_t{kFirstBlock} << place.block));
    }
    new (&templateBlocks[place.block][place.offset]) FormulaTemplate();
    ++templatesMade;
    return id;
}

FormulaStore::~FormulaStore() {
    // Freed templates are reset but not destroyed, so every id below templatesMade has exactly one
    // object to destroy, whether in use or not.
    for (std::uint32_t id = 0; id < templatesMade; ++id) templateAt(id).~FormulaTemplate();
    for (std::size_t block = 0; block < templateBlocks.size(); ++block) {
        std::allocator<FormulaTemplate>().deallocate(templateBlocks[block], std::size_t{kFirstBlock} << block);
    }
}

// Finds only templates filed by putShaped; those from put carry the other prefix, even for the
// same formula.
FormulaTemplate* FormulaStore::findShape(std::string_view shape) {
    scratchKey.assign(1, kShapeKey);
    scratchKey.append(shape);
    const std::uint32_t id = templateIds.find(scratchKey);
    return id == TextIdIndex::kNone ? nullptr : &templateAt(id);
}

// Compares against the key held in templateIds, which spares building a prefixed copy. The
// template must still be filed.
bool FormulaStore::hasShape(const FormulaTemplate& shared, std::string_view shape) const {
    const std::string_view key = templateIds.textOf(shared.id);
    return key.size() == shape.size() + 1 && key[0] == kShapeKey && key.substr(1) == shape;
}

void FormulaStore::share(const CellKey& key, FormulaTemplate& shared) {
    ++shared.users;  // before the previous formula goes, which may be this one
    // Sharing the same template again takes a lone user from 1 to 2 and back to 1; in the other
    // order it would reach 0 and be freed while the cell still points at it.
    if (FormulaTemplate* previous = sheetFor(key.sheetId).set(key.row, key.col, &shared)) release(previous);
}

std::optional<CachedFormula> FormulaStore::find(const CellKey& key) const {
    const SheetFormulas* sheet = sheetOf(key.sheetId);
    if (!sheet) return std::nullopt;
    const FormulaTemplate* shared = sheet->find(key.row, key.col);
    if (!shared) return std::nullopt;
    return CachedFormula{&shared->tree, shared->shiftAt(key.row, key.col)};
}

// The count is unsigned, so cells must not exceed the template's users.
void FormulaStore::release(FormulaTemplate* shared, std::size_t cells) {
    shared->users -= cells;
    if (shared->users > 0) return;
    // Read before the reset below, which sets the template's own id back to 0.
    const std::uint32_t id = shared->id;
    templateIds.erase(id);
    *shared = FormulaTemplate{};
    freedTemplates.push_back(id);
}

// Lowers the counts only: the sheet still holds its pointers afterwards, so both callers drop the
// sheet right away.
void FormulaStore::releaseAll(const SheetFormulas& sheet) {
    sheet.forEachRun([this](FormulaTemplate* shared, std::size_t cells) { release(shared, cells); });
}

void FormulaStore::erase(const CellKey& key) {
    SheetFormulas* sheet = sheetOf(key.sheetId);
    if (!sheet) return;
    if (FormulaTemplate* shared = sheet->erase(key.row, key.col)) release(shared);
}

void FormulaStore::eraseSheet(std::string_view sheetId) {
    const auto sheet = sheets.find(sheetId);
    if (sheet == sheets.end()) return;
    releaseAll(sheet->second);
    // It may point at the entry about to be erased, and sheetOf would then read a dead one.
    lastSheet = nullptr;
    sheets.erase(sheet);
}

void FormulaStore::eraseSheetsIf(const std::function<bool(std::string_view sheetId)>& condition) {
    lastSheet = nullptr;
    std::erase_if(sheets, [&](const auto& entry) {
        if (!condition(entry.first)) return false;
        releaseAll(entry.second);
        return true;
    });
}

std::size_t FormulaStore::size() const {
    std::size_t total = 0;
    for (const auto& [id, sheet] : sheets) total += sheet.size();
    return total;
}

FormulaStore::SheetFormulas* FormulaStore::sheetOf(std::string_view id) {
    // Cells of one sheet come one after another, while indexing and recalculating alike.
    if (lastSheet && lastSheet->first == id) return &lastSheet->second;
    // A miss leaves lastSheet as it was, so asking for an unknown sheet does not lose the
    // remembered one.
    const auto sheet = sheets.find(id);
    if (sheet == sheets.end()) return nullptr;
    lastSheet = &*sheet;
    return &sheet->second;
}

const FormulaStore::SheetFormulas* FormulaStore::sheetOf(std::string_view id) const {
    // Even a const lookup may update lastSheet.
    return const_cast<FormulaStore*>(this)->sheetOf(id);
}

FormulaStore::SheetFormulas& FormulaStore::sheetFor(std::string_view id) {
    if (SheetFormulas* sheet = sheetOf(id)) return *sheet;
    return sheets.try_emplace(std::string(id)).first->second;
}

}  // namespace lumicel::formula
