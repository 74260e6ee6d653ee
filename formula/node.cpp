/*
 * Builds the nodes of a formula tree, manages the heap block that holds a node's children, and
 * reads trees back as literal values or lists of references. The make functions for operators and
 * calls move finished operands in and then compute height, so trees grow from the leaves up.
 * wrapIn and becomeBinary turn a node into its own operand in place and leave height to the
 * caller. Text, references and array rows sit behind one payload pointer, which keeps the node
 * small.
 */
#include "formula/node.h"

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>
#include <utility>

namespace lumicel::formula {

namespace {

// Indexed by the numeric value of BinaryOp, so the order must follow the enum. A new operator also
// needs a case in binaryOpFromText.
constexpr std::array<std::string_view, 12> kBinaryOpTexts{
    "=", "<>", "<", "<=", ">", ">=", "&", "+", "-", "*", "/", "^",
};

// Indexed by the numeric value of NodeKind, so the order must follow the enum.
constexpr std::array<std::string_view, 13> kNodeKindNames{
    "Number", "String", "Boolean", "Error", "CellRef", "RangeRef", "Name",
    "Binary", "Unary", "Percent", "Call", "ArrayLit", "Empty",
};

Node withKind(NodeKind kind) {
    Node node;
    node.kind = kind;
    return node;
}

}  // namespace

static_assert(sizeof(Node) == 32, "a node stays four words: trees are kept per distinct formula");

// Frees its own children, then takes over the other block and leaves the other list empty. Without
// the self check, clear would destroy the very block being moved.
NodeChildren& NodeChildren::operator=(NodeChildren&& other) noexcept {
    if (this != &other) {
        clear();
        block = std::exchange(other.block, nullptr);
    }
    return *this;
}

const Node& NodeChildren::at(std::size_t index) const {
    if (index >= size()) throw std::out_of_range("NodeChildren::at");
    return items()[index];
}

// Header and children share one allocation, with the first node right behind the header. Growing
// moves the children to a new block, so pointers and references to them become invalid. A count
// within the present capacity changes nothing.
void NodeChildren::reserve(std::size_t count) {
    if (count <= (block ? block->capacity : 0)) return;
    auto* grown = static_cast<Block*>(::operator new(sizeof(Block) + count * sizeof(Node)));
    grown->size = static_cast<std::uint32_t>(size());
    grown->capacity = static_cast<std::uint32_t>(count);
    Node* moved = reinterpret_cast<Node*>(grown + 1);
    for (Node& child : *this) new (moved++) Node(std::move(child));
    // Must follow the moves: it destroys the emptied nodes and frees the old block.
    clear();
    block = grown;
}

// Capacity starts at 2 and doubles when full: 2, 4, 8. The size goes up only once the new node is
// constructed, so clear never destroys raw memory.
Node& NodeChildren::emplace_back() {
    const std::size_t count = size();
    if (!block || count == block->capacity) reserve(std::max<std::size_t>(2, count * 2));
    Node* added = new (items() + count) Node();
    ++block->size;
    return *added;
}

// The argument must not be a child of this same list: growing would free it before it is moved.
void NodeChildren::push_back(Node&& node) { emplace_back() = std::move(node); }

// The nodes were constructed by hand in raw memory, so their destructors have to be run before the
// block is released.
void NodeChildren::clear() {
    if (!block) return;
    for (Node& child : *this) child.~Node();
    ::operator delete(block);
    block = nullptr;
}

Node Node::makeNumber(double value) {
    Node node = withKind(NodeKind::Number);
    node.number = value;
    return node;
}

Node Node::makeString(std::string value) {
    Node node = withKind(NodeKind::String);
    node.payload = std::make_unique<Payload>(std::move(value));
    return node;
}

Node Node::makeBoolean(bool value) {
    Node node = withKind(NodeKind::Boolean);
    node.boolean = value;
    return node;
}

Node Node::makeError(ErrorCode code) {
    Node node = withKind(NodeKind::Error);
    node.errorCode = code;
    return node;
}

Node Node::makeCellRef(CellRefInfo info) {
    Node node = withKind(NodeKind::CellRef);
    node.payload = std::make_unique<Payload>(std::move(info));
    return node;
}

Node Node::makeRangeRef(RangeRefInfo info) {
    Node node = withKind(NodeKind::RangeRef);
    node.payload = std::make_unique<Payload>(std::move(info));
    return node;
}

Node Node::makeName(std::string name) {
    Node node = withKind(NodeKind::Name);
    node.payload = std::make_unique<Payload>(std::move(name));
    return node;
}

Node Node::makeEmpty() { return Node(); }

Node Node::makeArray(ArrayRows rows) {
    Node node = withKind(NodeKind::ArrayLit);
    node.payload = std::make_unique<Payload>(std::move(rows));
    return node;
}

// Gives a shared empty T when there is no payload or it holds another type, so text() on a number
// node is an empty string and not an error. String, name and call nodes all hold a std::string, so
// only kind tells them apart.
template <typename T>
const T& Node::payloadOr() const {
    static const T none;
    const T* held = payload ? std::get_if<T>(payload.get()) : nullptr;
    return held ? *held : none;
}

const std::string& Node::text() const { return payloadOr<std::string>(); }
const CellRefInfo& Node::cell() const { return payloadOr<CellRefInfo>(); }
const RangeRefInfo& Node::range() const { return payloadOr<RangeRefInfo>(); }
const ArrayRows& Node::arrayRows() const { return payloadOr<ArrayRows>(); }

Node Node::makeUnary(UnaryOp op, Node operand) {
    Node node = std::move(operand);
    node.wrapIn(NodeKind::Unary, op);
    node.height = node.heightFromChildren();
    return node;
}

Node Node::makePercent(Node operand) {
    Node node = std::move(operand);
    // The kind alone marks a percentage; Plus just fills the parameter.
    node.wrapIn(NodeKind::Percent, UnaryOp::Plus);
    node.height = node.heightFromChildren();
    return node;
}

Node Node::makeBinary(BinaryOp op, Node left, Node right) {
    Node node = std::move(left);
    node.becomeBinary(op);
    // becomeBinary left an empty node in this slot. Height is computed after it is filled, or a
    // taller right side would not count.
    node.children[1] = std::move(right);
    node.height = node.heightFromChildren();
    return node;
}

Node Node::makeCall(std::string name, std::vector<Node> arguments) {
    Node node;
    node.becomeCall(std::move(name));
    node.children.reserve(arguments.size());
    for (Node& argument : arguments) node.children.push_back(std::move(argument));
    node.height = node.heightFromChildren();
    return node;
}

// Moves this node into a separate list first, since it cannot live inside its own children. The
// reset then drops what is left of the old state before the new kind is set. The second operand
// stays empty for the caller to fill.
void Node::becomeBinary(BinaryOp op) {
    NodeChildren operands;
    operands.reserve(2);
    operands.push_back(std::move(*this));
    operands.emplace_back();
    *this = Node();
    kind = NodeKind::Binary;
    binaryOp = op;
    children = std::move(operands);
}

// Sets only kind and payload: children and height are left for the caller.
void Node::becomeCall(std::string name) {
    kind = NodeKind::Call;
    payload = std::make_unique<Payload>(std::move(name));
}

void Node::wrapIn(NodeKind newKind, UnaryOp op) {
    NodeChildren operand;
    operand.reserve(1);
    operand.push_back(std::move(*this));
    *this = Node();
    kind = newKind;
    unaryOp = op;
    children = std::move(operand);
}

// One more than the tallest child: children of heights 1 and 3 give 4, and a call without
// arguments gives 1. It reads the stored heights of the children and does not descend, so those
// must be right already.
std::int32_t Node::heightFromChildren() const {
    std::int32_t tallest = 0;
    for (const Node& child : children) tallest = std::max<std::int32_t>(tallest, child.height);
    return tallest + 1;
}

std::string_view nodeKindName(NodeKind kind) {
    const auto index = static_cast<std::size_t>(kind);
    return index < kNodeKindNames.size() ? kNodeKindNames[index] : "Empty";
}

// A value outside the enum gives "+" instead of reading past the table.
std::string_view binaryOpText(BinaryOp op) {
    const auto index = static_cast<std::size_t>(op);
    return index < kBinaryOpTexts.size() ? kBinaryOpTexts[index] : "+";
}

std::optional<BinaryOp> binaryOpFromText(std::string_view text) {
    // Called on every operator token: decided by length and characters, not a table walk.
    if (text.size() == 1) {
        switch (text[0]) {
            case '=': return BinaryOp::Equal;
            case '<': return BinaryOp::Less;
            case '>': return BinaryOp::Greater;
            case '&': return BinaryOp::Concat;
            case '+': return BinaryOp::Add;
            case '-': return BinaryOp::Subtract;
            case '*': return BinaryOp::Multiply;
            case '/': return BinaryOp::Divide;
            case '^': return BinaryOp::Power;
            default: return std::nullopt;
        }
    }
    if (text == "<>") return BinaryOp::NotEqual;
    if (text == "<=") return BinaryOp::LessEqual;
    if (text == ">=") return BinaryOp::GreaterEqual;
    return std::nullopt;
}

// Kinds that are not literals give Blank, the same as an empty node, so a caller that must tell
// them apart checks kind first.
Value literalValue(const Node& node) {
    switch (node.kind) {
        case NodeKind::Number: return node.number;
        case NodeKind::String: return node.text();
        case NodeKind::Boolean: return node.boolean;
        case NodeKind::Error: return node.errorCode;
        default: return Blank{};
    }
}

char literalTypeLetter(const Node& node) {
    switch (node.kind) {
        case NodeKind::String: return 's';
        case NodeKind::Boolean: return 'b';
        case NodeKind::Error: return 'e';
        default: return 'n';
    }
}

// Lists cell and range nodes from left to right, duplicates included. The pointers lead into the
// tree and hold only while it stays in place. An explicit stack keeps deep formulas from using up
// the call stack.
std::vector<const Node*> referenceNodes(const Node& root) {
    std::vector<const Node*> result;
    // Kept from call to call: registering a sheet walks every distinct formula.
    thread_local std::vector<const Node*> stack;
    stack.assign(1, &root);
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        switch (node->kind) {
            case NodeKind::CellRef:
            case NodeKind::RangeRef: result.push_back(node); break;
            case NodeKind::Binary:
            case NodeKind::Unary:
            case NodeKind::Percent:
            case NodeKind::Call:
                // Pushed in reverse so that the leftmost child is popped first: A1+B2*C3 gives A1,
                // B2, C3.
                for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
                    stack.push_back(&*child);
                }
                break;
            // Names end here too: references inside their definitions are not followed.
            default: break;
        }
    }
    return result;
}

// A single cell becomes a range whose two corners are equal: row 3, column 2 gives 3, 2, 3, 2. The
// order is that of referenceNodes, and repeated references are not merged.
std::vector<RangeReference> collectReferences(const Node& root) {
    std::vector<RangeReference> result;
    for (const Node* node : referenceNodes(root)) {
        if (node->kind == NodeKind::CellRef) {
            const CellRefInfo& cell = node->cell();
            result.push_back({cell.sheet, cell.row, cell.column, cell.row, cell.column});
        } else {
            const RangeRefInfo& range = node->range();
            result.push_back({range.sheet, range.firstRow, range.firstColumn, range.lastRow, range.lastColumn});
        }
    }
    return result;
}

}  // namespace lumicel::formula
