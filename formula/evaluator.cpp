/*
 * Computes a formula's value by walking its tree, asking the FunctionContext for cells, ranges,
 * names and the function registry. A call takes the longest path: its traits are looked up, the
 * context may answer it outright, and otherwise the arguments are evaluated, clipped ranges are
 * padded to one extent and the registry invokes the handler. Errors travel as ordinary values and
 * end an operator chain early. Nesting is counted per thread, so evaluations started from within
 * another one share its limit. evaluateFormula finally reduces the root's value for storing.
 */
#include "formula/evaluator.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "formula/call_traits.h"
#include "formula/function_registry.h"
#include "formula/operators.h"
#include "formula/range_padding.h"

namespace lumicel::formula {

thread_local std::int32_t evaluationDepth = 0;

namespace {

// SHEET and SHEETS read a reference's sheet, never the value of its cell.
constexpr std::array<std::string_view, 24> kReferenceFunctions{
    "AND", "AREAS", "CELL", "COLUMN", "CONCAT", "ESFORMULA", "FORMULATEXT", "FORMULATEXTO",
    "GCD", "ISFORMULA", "LCM", "OFFSET", "OR", "PRODUCT", "ROW", "SHEET", "SHEETS", "SUBTOTAL",
    "SUM", "SUMIF", "SUMIFS", "SUMSQ", "TEXTJOIN", "XOR"};

// Counts one running evaluation for as long as it lives, so the count drops again on every return
// and also when an exception passes through.
class DepthGuard {
public:
    DepthGuard() { ++evaluationDepth; }
    ~DepthGuard() { --evaluationDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// A reference written without a sheet gives an empty view; otherwise the view points into the
// caller's text, which must outlive it.
std::string_view sheetOf(const core::OptionalText& sheet) { return sheet ? std::string_view(*sheet) : ""; }

bool isRangeValue(const Value& v) { return std::holds_alternative<Range>(v); }

// Marks the context's reads as dynamic while INDIRECT or OFFSET runs.
class DynamicReads {
public:
    DynamicReads(FunctionContext& context, bool dynamic) : context(dynamic ? &context : nullptr) {
        // A counter and not a flag: when an INDIRECT runs inside an OFFSET, the end of the inner
        // one must not unmark the reads of the outer one.
        if (this->context) ++this->context->dynamicReads;
    }
    ~DynamicReads() {
        if (context) --context->dynamicReads;
    }
    DynamicReads(const DynamicReads&) = delete;
    DynamicReads& operator=(const DynamicReads&) = delete;

private:
    FunctionContext* context;
};

// Reads the context's answers as a 1x1 range whenever a handler asks for a
// single cell, so OFFSET and INDIRECT hand back references.
class ReferenceKeepingContext : public FunctionContext {
public:
    explicit ReferenceKeepingContext(FunctionContext* inner) : inner(inner) {}

    std::optional<model::CellAddress> currentCell() const override { return inner->currentCell(); }
    std::string currentSheetName() const override { return inner->currentSheetName(); }
    std::vector<std::string> sheetNames() const override { return inner->sheetNames(); }
    Value cellValue(std::string_view sheet, std::int32_t row, std::int32_t col) const override {
        // Only an address on the sheet can become a range. Any other, such as row 0, goes to the
        // inner cellValue, which decides the answer.
        if (row >= 1 && row <= model::kMaxRows && col >= 1 && col <= model::kMaxColumns) {
            return inner->rangeValue(sheet, RangeArea{{row, col, row, col}, false, false});
        }
        return inner->cellValue(sheet, row, col);
    }
    Value rangeValue(std::string_view sheet, const RangeArea& area) const override {
        return inner->rangeValue(sheet, area);
    }
    std::optional<std::string> cellFormula(std::string_view sheet, std::int32_t row,
                                           std::int32_t col) const override {
        return inner->cellFormula(sheet, row, col);
    }
    bool isRowHidden(std::string_view sheet, std::int32_t row) const override {
        return inner->isRowHidden(sheet, row);
    }
    std::optional<Value> evaluateName(std::string_view name) override { return inner->evaluateName(name); }
    const FunctionRegistry& functions() const override { return inner->functions(); }
    std::function<core::LocalTime()> clock() const override { return inner->clock(); }
    double random() override { return inner->random(); }
    std::optional<NameDefinition> resolveName(std::string_view name) const override {
        return inner->resolveName(name);
    }

private:
    FunctionContext* inner;
};

// The evaluated arguments of one call, in order; a few fit on the stack,
// where only those added are ever built.
class Arguments {
public:
    // The announced count picks the storage for good: four arguments stay on the stack, five go to
    // the heap. No more than count may be added, since the stack storage has no check of its own.
    explicit Arguments(std::size_t count) : onHeap(count > kFew) {
        if (onHeap) many.reserve(count);
    }
    // Destroys only the values built so far, which matters when evaluating a later argument
    // throws. With heap storage fewCount stays 0 and the vector cleans up by itself.
    ~Arguments() { std::destroy_n(few(), fewCount); }
    Arguments(const Arguments&) = delete;
    Arguments& operator=(const Arguments&) = delete;

    void add(Value&& value) {
        if (onHeap) {
            many.push_back(std::move(value));
        } else {
            std::construct_at(few() + fewCount, std::move(value));
            ++fewCount;
        }
    }
    Value* data() { return onHeap ? many.data() : few(); }

private:
    static constexpr std::size_t kFew = 4;
    Value* few() { return std::launder(reinterpret_cast<Value*>(storage)); }

    bool onHeap;
    std::size_t fewCount = 0;
    alignas(Value) unsigned char storage[kFew * sizeof(Value)];
    std::vector<Value> many;
};

// Chains of binary operators this long keep their operators on the stack.
constexpr std::size_t kShortChain = 16;

class Evaluator {
public:
    Evaluator(FunctionContext& context, ReferenceShift shift) : context(context), shift(shift) {}

    Value evaluate(const Node& node) {
        // Tested before the guard counts this node: with 255 evaluations running this one becomes
        // the 256th and proceeds, with 256 running it gives #VALUE!.
        if (evaluationDepth >= kMaxEvaluationDepth) return ErrorCode::Value;
        DepthGuard guard;
        switch (node.kind) {
            case NodeKind::Number: return node.number;
            case NodeKind::String: return node.text();
            case NodeKind::Boolean: return node.boolean;
            case NodeKind::Error: return node.errorCode;
            case NodeKind::CellRef: {
                const ShiftedCell cell = shiftedCell(node.cell(), shift);
                return context.cellValue(sheetOf(node.cell().sheet), cell.row, cell.col);
            }
            case NodeKind::RangeRef:
                return context.rangeValue(sheetOf(node.range().sheet), areaOf(node.range()));
            case NodeKind::Name: {
                auto value = context.evaluateName(node.text());
                if (!value) return ErrorCode::Name;
                return std::move(*value);
            }
            case NodeKind::Binary: return binaryChain(node);
            case NodeKind::Unary: return unary(node);
            case NodeKind::Percent: return percent(node);
            case NodeKind::Call: return call(node);
            case NodeKind::ArrayLit: return arrayLiteral(node);
            case NodeKind::Empty: return Omitted{};
        }
        return ErrorCode::Value;
    }

private:
    RangeArea areaOf(const RangeRefInfo& range) const {
        return RangeArea{shiftedRange(range, shift), range.wholeColumns, range.wholeRows};
    }

    Value singleCellRange(std::string_view sheet, std::int32_t row, std::int32_t col) {
        return context.rangeValue(sheet, RangeArea{{row, col, row, col}, false, false});
    }

    // A cell reference, or a name standing for one cell, as a 1x1 range.
    std::optional<Value> asCellReference(const Node& node) {
        if (node.kind == NodeKind::CellRef) {
            const ShiftedCell cell = shiftedCell(node.cell(), shift);
            return singleCellRange(sheetOf(node.cell().sheet), cell.row, cell.col);
        }
        if (node.kind != NodeKind::Name) return std::nullopt;
        const auto definition = context.resolveName(node.text());
        if (!definition || definition->kind != NameDefinitionKind::Reference) return std::nullopt;
        const model::CellRange& r = definition->range;
        // A name for B2 passes as a 1x1 range; one for B2:B3 is left to ordinary evaluation, which
        // goes through evaluateName.
        if (r.row1 != r.row2 || r.col1 != r.col2) return std::nullopt;
        return singleCellRange(sheetOf(definition->sheet), r.row1, r.col1);
    }

    // Tries to keep the argument a reference before falling back to its value. Both attempts
    // decline before evaluating any part of the node, so nothing is evaluated twice.
    Value referenceTreated(const Node& node) {
        if (auto reference = asCellReference(node)) return std::move(*reference);
        if (auto value = referenceArgument(node)) return std::move(*value);
        return evaluate(node);
    }

    Value unary(const Node& node) {
        if (node.children.size() != 1) return ErrorCode::Value;
        Value operand = evaluate(node.children[0]);
        if (std::holds_alternative<ErrorCode>(operand)) return operand;
        if (isRangeValue(operand)) return ErrorCode::Value;
        // Plus returns its operand before any conversion, so +"x" stays the text x, whereas minus
        // needs a number.
        if (node.unaryOp == UnaryOp::Plus) return operand;
        const auto number = operandToNumber(operand);
        if (const auto* e = std::get_if<ErrorCode>(&number)) return *e;
        const double d = std::get<double>(number);
        // Negating zero would give -0, so zero is returned as plain 0.
        return d == 0 ? 0.0 : -d;
    }

    Value percent(const Node& node) {
        if (node.children.size() != 1) return ErrorCode::Value;
        Value operand = evaluate(node.children[0]);
        if (std::holds_alternative<ErrorCode>(operand)) return operand;
        if (isRangeValue(operand)) return ErrorCode::Value;
        const auto number = operandToNumber(operand);
        if (const auto* e = std::get_if<ErrorCode>(&number)) return *e;
        return std::get<double>(number) / 100;
    }

    // Evaluates a chain such as 1-2-3, whose tree is (1-2)-3, in a loop instead of recursing down
    // its left side, so a chain of thousands of operators costs one level of nesting. The
    // operators are stored root first and applied from the end: the accumulated value goes from 1
    // to -1 and then to -4. Right operands still recurse through evaluate.
    Value binaryChain(const Node& root) {
        // Most chains are short: their operators stay on the stack.
        std::array<const Node*, kShortChain> few;
        std::vector<const Node*> many;
        std::size_t length = 0;
        const Node* node = &root;
        for (; node->kind == NodeKind::Binary; node = &node->children[0], ++length) {
            // Checked while counting, before the loop steps to children[0]; the later passes rely
            // on both children being there.
            if (node->children.size() != 2) return ErrorCode::Value;
        }
        const Node** operators = few.data();
        if (length > few.size()) {
            many.resize(length);
            operators = many.data();
        }
        node = &root;
        for (std::size_t i = 0; i < length; ++i, node = &node->children[0]) operators[i] = node;
        Value accumulated = evaluate(*node);
        while (length > 0) {
            // Returning here leaves the remaining right operands unevaluated, so the leftmost
            // error wins and no further cells are read for them.
            if (std::holds_alternative<ErrorCode>(accumulated)) return accumulated;
            const Node* op = operators[--length];
            const Value right = evaluate(op->children[1]);
            accumulated = applyBinaryOperator(op->binaryOp, accumulated, right);
        }
        return accumulated;
    }

    Value call(const Node& node) {
        const FunctionRegistry& registry = context.functions();
        const CallTraits traits = callTraits(registry, node.text());
        if (!traits.spec) return ErrorCode::Name;
        // Asked before any argument is evaluated, since the gain lies in not reading the range.
        // Without an answer the call proceeds in the ordinary way.
        if (auto aggregate = columnAggregate(node, traits)) return std::move(*aggregate);
        const std::size_t count = node.children.size();
        Arguments args(count);
        // COUNTIF over a column from a fixed row: its criterion first, so
        // the context may answer without the range being read.
        if (traits.countIf && count == 2 && node.children[0].kind == NodeKind::RangeRef) {
            Value criterion = evaluate(node.children[1]);
            const RangeRefInfo& range = node.children[0].range();
            if (auto counted = context.columnCriterionCount(sheetOf(range.sheet), areaOf(range), criterion)) {
                return std::move(*counted);
            }
            // The context gave no count, so the range is read after all. It is added before the
            // criterion, which restores the written order the handler expects, and the criterion
            // is not evaluated a second time.
            args.add(evaluate(node.children[0]));
            args.add(std::move(criterion));
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                args.add(traits.passesReference(i) ? referenceTreated(node.children[i]) : evaluate(node.children[i]));
            }
        }
        // Needs every argument in place, because extents are compared across them and args[i] must
        // belong to children[i].
        padWholeReferences(node, args.data());
        // Set up only now, so that the handler's own reads are marked as dynamic and not those
        // made while evaluating its arguments.
        const DynamicReads dynamic(context, traits.dynamic);
        return registry.invoke(*traits.spec, args.data(), count, context);
    }

    // SUM, COUNT, AVERAGE, MAX or MIN of one range, when the context knows it.
    std::optional<Value> columnAggregate(const Node& node, const CallTraits& traits) {
        if (!traits.aggregate || node.children.size() != 1 || node.children[0].kind != NodeKind::RangeRef) {
            return std::nullopt;
        }
        const RangeRefInfo& range = node.children[0].range();
        return context.columnAggregate(*traits.aggregate, sheetOf(range.sheet), areaOf(range));
    }

    // Whole columns (rows), and references reaching the sheet's edge, of
    // different sheets are clipped to different used ranges; the arguments
    // see them at one common extent.
    static void padWholeReferences(const Node& node, Value* args) {
        // Whole columns are clipped in their rows and whole rows in their columns, hence the
        // crossed pairing of flag and axis.
        constexpr std::array<std::pair<bool RangeRefInfo::*, PadAxis>, 2> kAxes = {{
            {&RangeRefInfo::wholeColumns, PadAxis::Rows},
            {&RangeRefInfo::wholeRows, PadAxis::Columns},
        }};
        for (const auto& [wholeAlong, axis] : kAxes) {
            // Gives the extent of an argument that takes part in the padding, and nothing for the
            // others: those not written as a range, those that did not evaluate to one, and ranges
            // with fixed bounds that were not clipped. A range written with 100 rows but holding
            // 40 takes part with 40.
            const auto extentAt = [&, wholeAlong = wholeAlong, axis = axis](std::size_t i) -> std::optional<std::uint64_t> {
                const Node& child = node.children[i];
                const auto* range = std::get_if<Range>(&args[i]);
                if (child.kind != NodeKind::RangeRef || !range) return std::nullopt;
                const bool clipped =
                    axis == PadAxis::Rows ? range->writtenRows > range->rows : range->writtenCols > range->cols;
                if (!(child.range().*wholeAlong) && !clipped) return std::nullopt;
                return axis == PadAxis::Rows ? range->rows : range->cols;
            };
            // Usually every such range has the same extent: nothing to pad.
            std::optional<std::uint64_t> common;
            bool differ = false;
            for (std::size_t i = 0; i < node.children.size() && !differ; ++i) {
                const auto extent = extentAt(i);
                if (!extent) continue;
                // Comparing with the previous extent is enough, as the loop ends at the first
                // difference and all earlier ones were equal.
                differ = common && *common != *extent;
                common = extent;
            }
            if (!differ) continue;
            std::vector<Value*> whole;
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                // Pointers into the arguments let the padding change them in place. With extents
                // of 10 and 25 rows both ranges are handed over, and the larger extent sets the
                // size.
                if (extentAt(i)) whole.push_back(&args[i]);
            }
            padToLargestExtent(whole, axis);
        }
    }

    // Runs an INDIRECT or OFFSET call that stands as an argument so that its result stays a
    // reference instead of becoming the cell's value. It bypasses evaluate for this node and
    // therefore repeats the depth check and the guard.
    std::optional<Value> referenceArgument(const Node& node) {
        if (node.kind != NodeKind::Call) return std::nullopt;
        const FunctionRegistry& registry = context.functions();
        const CallTraits traits = callTraits(registry, node.text());
        if (!traits.spec || !traits.dynamic) return std::nullopt;
        if (evaluationDepth >= kMaxEvaluationDepth) return Value{ErrorCode::Value};
        DepthGuard guard;
        const std::size_t count = node.children.size();
        Arguments args(count);
        for (std::size_t i = 0; i < count; ++i) {
            // OFFSET starts from the position of its first argument, so that one must stay a
            // reference too; an OFFSET inside an OFFSET comes back here through referenceTreated.
            args.add(traits.offset && i == 0 ? referenceTreated(node.children[i]) : evaluate(node.children[i]));
        }
        ReferenceKeepingContext keeping(&context);
        // Marks the real context, not the wrapper, because the wrapper forwards its reads there.
        const DynamicReads dynamic(context, true);
        return registry.invoke(*traits.spec, args.data(), count, keeping);
    }

    static Value arrayLiteral(const Node& node) {
        const std::uint64_t rows = node.arrayRows().size();
        std::uint64_t cols = 0;
        for (const auto& row : node.arrayRows()) cols = std::max<std::uint64_t>(cols, row.size());
        // Sized for the widest row; a shorter row leaves default values at its end. Rows of two
        // and one items give 2x2 cells, the lone item at index 2 and index 3 untouched.
        std::vector<Value> cells(rows * cols);
        for (std::uint64_t r = 0; r < rows; ++r) {
            const auto& row = node.arrayRows()[r];
            for (std::uint64_t c = 0; c < row.size(); ++c) {
                cells[r * cols + c] = isRangeValue(row[c]) ? Value{ErrorCode::Value} : row[c];
            }
        }
        return makeArrayValue(rows, cols, std::move(cells));
    }

    FunctionContext& context;
    // Moves only the references written in this tree; names are handed to the context without it.
    ReferenceShift shift;
};

Value unwrapSingleCell(Value value) {
    if (const auto* range = std::get_if<Range>(&value)) {
        if (range->isOneCell()) return range->at(0, 0);
    }
    return value;
}

}  // namespace

// Returns the value unreduced: a one-cell range stays a range.
Value evaluateNode(const Node& node, FunctionContext& context) { return Evaluator(context, {}).evaluate(node); }

Value evaluateFormula(const Node& root, FunctionContext& context) { return evaluateFormula(root, context, {}); }

Value evaluateFormula(const Node& root, FunctionContext& context, ReferenceShift shift) {
    Value value = unwrapSingleCell(Evaluator(context, shift).evaluate(root));
    // Comes after the unwrapping, so a -0 inside a one-cell range is caught as well; -0 compares
    // equal to 0.
    if (const auto* d = std::get_if<double>(&value); d && *d == 0) return 0.0;
    return value;
}

bool takesReferenceArguments(std::string_view name) {
    // Matches the exact spelling, so the name must come in capitals as listed; a linear search
    // leaves the list free of any order.
    return std::find(kReferenceFunctions.begin(), kReferenceFunctions.end(), name) != kReferenceFunctions.end();
}

}  // namespace lumicel::formula
