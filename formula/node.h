#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/optional_text.h"
#include "formula/value.h"

// The immutable tree of a parsed formula.
namespace lumicel::formula {

enum class NodeKind : std::uint8_t {
    Number, String, Boolean, Error, CellRef, RangeRef, Name,
    Binary, Unary, Percent, Call, ArrayLit, Empty,
};

enum class BinaryOp : std::uint8_t {
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
    Concat, Add, Subtract, Multiply, Divide, Power,
};

enum class UnaryOp : std::uint8_t { Plus, Minus };

// The sheet name is held in a pointer's size: nearly every reference has none.
struct CellRefInfo {
    core::OptionalText sheet;
    std::int32_t row = 1;
    std::int32_t column = 1;
    bool rowAbsolute = false;
    bool columnAbsolute = false;
};

// Made by the parser with first <= last on both axes.
struct RangeRefInfo {
    core::OptionalText sheet;
    std::int32_t firstRow = 1;
    std::int32_t firstColumn = 1;
    std::int32_t lastRow = 1;
    std::int32_t lastColumn = 1;
    bool firstRowAbsolute = false;
    bool firstColumnAbsolute = false;
    bool lastRowAbsolute = false;
    bool lastColumnAbsolute = false;
    bool wholeColumns = false;
    bool wholeRows = false;
};

struct RangeReference {
    core::OptionalText sheet;
    std::int32_t firstRow = 1;
    std::int32_t firstColumn = 1;
    std::int32_t lastRow = 1;
    std::int32_t lastColumn = 1;
};

using ArrayRows = std::vector<std::vector<Value>>;

struct Node;

// The children of a node in one allocation headed by their count and room:
// a node carries a single pointer, and an operator's two operands cost one
// block without a vector's spare fields.
class NodeChildren {
public:
    NodeChildren() = default;
    NodeChildren(NodeChildren&& other) noexcept : block(std::exchange(other.block, nullptr)) {}
    NodeChildren& operator=(NodeChildren&& other) noexcept;
    NodeChildren(const NodeChildren&) = delete;
    NodeChildren& operator=(const NodeChildren&) = delete;
    ~NodeChildren() { clear(); }

    std::size_t size() const { return block ? block->size : 0; }
    bool empty() const { return size() == 0; }
    Node* begin() { return items(); }
    const Node* begin() const { return items(); }
    Node* end();
    const Node* end() const;
    std::reverse_iterator<Node*> rbegin() { return std::reverse_iterator<Node*>(end()); }
    std::reverse_iterator<const Node*> rbegin() const { return std::reverse_iterator<const Node*>(end()); }
    std::reverse_iterator<Node*> rend() { return std::reverse_iterator<Node*>(begin()); }
    std::reverse_iterator<const Node*> rend() const { return std::reverse_iterator<const Node*>(begin()); }
    Node& operator[](std::size_t index);
    const Node& operator[](std::size_t index) const;
    const Node& at(std::size_t index) const;
    Node& front() { return (*this)[0]; }
    const Node& front() const { return (*this)[0]; }
    Node& back() { return (*this)[size() - 1]; }
    const Node& back() const { return (*this)[size() - 1]; }

    void reserve(std::size_t count);
    // A blank node at the end.
    Node& emplace_back();
    void push_back(Node&& node);
    void clear();

private:
    struct Block {
        std::uint32_t size;
        std::uint32_t capacity;
    };
    static_assert(sizeof(Block) == 8, "the children after the head stay aligned");

    Node* items() const { return block ? reinterpret_cast<Node*>(block + 1) : nullptr; }

    Block* block = nullptr;
};

// One node type for every kind; `kind` says which fields carry meaning.
// Children are held by value; `height` counts the nodes on the longest path
// down to a leaf. Kept small: a sheet may hold many thousands of distinct
// formulas, each its own tree, so what only some kinds carry (a text, a
// reference, an array's rows) sits behind one pointer, absent for numbers,
// booleans, errors and operators.
struct Node {
    NodeKind kind = NodeKind::Empty;
    bool boolean = false;
    ErrorCode errorCode = ErrorCode::Value;
    BinaryOp binaryOp = BinaryOp::Add;
    UnaryOp unaryOp = UnaryOp::Plus;
    std::int16_t height = 1;  // the parser refuses trees above 1024
    double number = 0;
    NodeChildren children;

    Node() = default;
    Node(Node&&) noexcept = default;
    Node& operator=(Node&&) noexcept = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    static Node makeNumber(double value);
    static Node makeString(std::string value);
    static Node makeBoolean(bool value);
    static Node makeError(ErrorCode code);
    static Node makeCellRef(CellRefInfo info);
    static Node makeRangeRef(RangeRefInfo info);
    static Node makeName(std::string name);
    static Node makeEmpty();
    static Node makeArray(ArrayRows rows);
    static Node makeUnary(UnaryOp op, Node operand);
    static Node makePercent(Node operand);
    static Node makeBinary(BinaryOp op, Node left, Node right);
    static Node makeCall(std::string name, std::vector<Node> arguments);

    // In-place building for the parser: the current content becomes the first
    // (for wrapIn the only) child; `height` is left for the caller to set.
    void becomeBinary(BinaryOp op);
    void wrapIn(NodeKind newKind, UnaryOp op);
    // Makes the node a call of that function; its children stay.
    void becomeCall(std::string name);

    // 1 + the largest child height (a negative child height counts as 0).
    std::int32_t heightFromChildren() const;

    // The string literal, the name of a Name node or the function of a Call
    // (English, upper case); empty for every other kind.
    const std::string& text() const;
    // The reference of a CellRef or RangeRef node; defaults for every other kind.
    const CellRefInfo& cell() const;
    const RangeRefInfo& range() const;
    // The rows of an array literal; empty for every other kind.
    const ArrayRows& arrayRows() const;

private:
    using Payload = std::variant<std::string, CellRefInfo, RangeRefInfo, ArrayRows>;
    template <typename T>
    const T& payloadOr() const;

    std::unique_ptr<Payload> payload;
};

inline Node* NodeChildren::end() { return items() + size(); }
inline const Node* NodeChildren::end() const { return items() + size(); }
inline Node& NodeChildren::operator[](std::size_t index) { return items()[index]; }
inline const Node& NodeChildren::operator[](std::size_t index) const { return items()[index]; }

std::string_view nodeKindName(NodeKind kind);
std::string_view binaryOpText(BinaryOp op);
std::optional<BinaryOp> binaryOpFromText(std::string_view text);

// The value of a literal node; blank for every other kind.
Value literalValue(const Node& node);
// "s", "b", "e" for text, boolean and error literals, "n" otherwise.
char literalTypeLetter(const Node& node);

// The cell and range reference nodes in written order, without expanding names.
std::vector<const Node*> referenceNodes(const Node& root);
// Every cell and range reference in written order, without expanding names.
std::vector<RangeReference> collectReferences(const Node& root);

}  // namespace lumicel::formula
