/*
 * Implements the logical connectives and the functions that choose one of their arguments.
 * Arguments arrive already evaluated, so choosing a branch means returning its value and ignoring
 * the others, errors included. AND, OR and XOR share connect, which scans the arguments into a
 * LogicalScan and draws the answer from it at the end. IFERROR and IFNA share fallbackOnError, and
 * the choosing functions pass their result through chosen so that an empty slot becomes 0.
 */
#include <optional>
#include <variant>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"
#include "formula/operators.h"

namespace lumicel::formula {

namespace {

// A chosen argument as a result: an empty argument slot gives 0.
Value chosen(const Value& value) {
    if (std::holds_alternative<Omitted>(value)) return 0.0;
    return value;
}

// Gathers what the three connectives need in one pass: anyFalse settles AND, trueCount settles OR
// and XOR, and seen tells a scan without logical values from one that met only false ones.
struct LogicalScan {
    bool seen = false;
    bool anyFalse = false;
    std::uint64_t trueCount = 0;

    void note(bool value) {
        seen = true;
        if (value) {
            ++trueCount;
        } else {
            anyFalse = true;
        }
    }
};

enum class Connective { And, Or, Xor };

Value connect(const Value* args, std::uint64_t count, Connective connective) {
    if (count == 0) return ErrorCode::Value;
    LogicalScan scan;
    // Empty slots count as false, so Y(VERDADERO;) is false and O(;) is false instead of #VALUE!.
    // One note is enough, since another false would change nothing in the scan. The main loop has
    // no branch for Omitted and passes over them.
    for (std::uint64_t i = 0; i < count; ++i) {
        if (std::holds_alternative<Omitted>(args[i])) {
            scan.note(false);
            break;
        }
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const Value& arg = args[i];
        if (const auto* x = std::get_if<double>(&arg)) {
            scan.note(*x != 0);
        } else if (const auto* flag = std::get_if<bool>(&arg)) {
            scan.note(*flag);
        } else if (std::holds_alternative<std::string>(arg)) {
            // Text written as an argument must read as a boolean, or its error becomes the result.
            // Text inside a range is ignored further down.
            const auto truth = toBoolean(arg);
            if (const auto* error = std::get_if<ErrorCode>(&truth)) return *error;
            scan.note(std::get<bool>(truth));
        } else if (const auto* error = std::get_if<ErrorCode>(&arg)) {
            // The first error from the left is the result, even when an earlier argument seems to
            // settle the answer: O(VERDADERO;1/0) gives #DIV/0!.
            return *error;
        } else if (const auto* range = std::get_if<Range>(&arg)) {
            // The callback cannot return from connect, so it leaves the error here and stops the
            // walk by returning false. Text and blank cells match no branch and add nothing to the
            // scan.
            std::optional<ErrorCode> error;
            range->forEachStored([&](std::uint64_t, const Value& cell) {
                if (const auto* number = std::get_if<double>(&cell)) {
                    scan.note(*number != 0);
                } else if (const auto* cellFlag = std::get_if<bool>(&cell)) {
                    scan.note(*cellFlag);
                } else if (const auto* cellError = std::get_if<ErrorCode>(&cell)) {
                    error = *cellError;
                }
                return !error;
            });
            if (error) return *error;
        }
    }
    // Reached without a value when the arguments are ranges with nothing but text and blanks.
    if (!scan.seen) return ErrorCode::Value;
    // With three true values trueCount is 3, so OR and XOR are both true; with two, XOR is false.
    switch (connective) {
        case Connective::And: return !scan.anyFalse;
        case Connective::Or: return scan.trueCount > 0;
        case Connective::Xor: return scan.trueCount % 2 == 1;
    }
    // The cases above cover each enumerator; this return keeps a result on every path.
    return ErrorCode::Value;
}

Value allTrue(const Value* args, std::uint64_t count, FunctionContext&) {
    return connect(args, count, Connective::And);
}

Value anyTrue(const Value* args, std::uint64_t count, FunctionContext&) {
    return connect(args, count, Connective::Or);
}

Value oddTrue(const Value* args, std::uint64_t count, FunctionContext&) {
    return connect(args, count, Connective::Xor);
}

Value negation(const Value* args, std::uint64_t count, FunctionContext&) {
    // An omitted argument reads as false, so NO() is true, while a range of several cells gives
    // #VALUE!.
    const auto truth = toBoolean(argumentAt(args, count, 0));
    if (const auto* error = std::get_if<ErrorCode>(&truth)) return *error;
    return !std::get<bool>(truth);
}

Value ifFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto truth = toBoolean(argumentAt(args, count, 0));
    if (const auto* error = std::get_if<ErrorCode>(&truth)) return *error;
    const bool condition = std::get<bool>(truth);
    // The position of the answer in args: 1 when true, 2 when false. If the call is too short to
    // have that slot, the condition itself is returned, so SI(FALSO;1) is false. A slot that is
    // present but empty gives 0 instead.
    const std::uint64_t answer = condition ? 1 : 2;
    if (answer < count) return chosen(args[answer]);
    return condition;
}

Value ifs(const Value* args, std::uint64_t count, FunctionContext&) {
    // The pairing is checked before any condition, so an odd count gives #VALUE! even if an
    // earlier condition is true.
    if (count < 2 || count % 2 != 0) return ErrorCode::Value;
    for (std::uint64_t i = 0; i < count; i += 2) {
        const auto truth = toBoolean(args[i]);
        if (const auto* error = std::get_if<ErrorCode>(&truth)) return *error;
        // Conditions after the first true one are not read, so an error among them has no effect;
        // an error before it is returned.
        if (std::get<bool>(truth)) return chosen(args[i + 1]);
    }
    return ErrorCode::NA;
}

Value switchFunction(const Value* args, std::uint64_t count, FunctionContext&) {
    if (count <= 2) return ErrorCode::Value;
    const auto expression = toScalar(args[0]);
    // There are two checks because the conversion itself can fail, as for a range of several
    // cells, or succeed with a scalar that is an error.
    if (const auto* error = std::get_if<ErrorCode>(&expression)) return *error;
    const Value& subject = std::get<Value>(expression);
    if (const auto* error = std::get_if<ErrorCode>(&subject)) return *error;
    // After the subject come pairs of candidate and result, and an even count leaves one argument
    // over as the default. Four arguments make (4 - 1) / 2 = 1 pair, and args[3] is the default.
    const std::uint64_t pairs = (count - 1) / 2;
    for (std::uint64_t p = 0; p < pairs; ++p) {
        const auto candidate = toScalar(args[1 + 2 * p]);
        if (const auto* error = std::get_if<ErrorCode>(&candidate)) return *error;
        const Value& value = std::get<Value>(candidate);
        if (const auto* error = std::get_if<ErrorCode>(&value)) return *error;
        // Comparison follows the equals operator: "X" matches "x", but 1 does not match VERDADERO.
        // The first match ends the loop, so errors in later candidates are not seen.
        if (compareValues(subject, value) == 0) return chosen(args[2 + 2 * p]);
    }
    if (count % 2 == 0) return chosen(args[count - 1]);
    return ErrorCode::NA;
}

// IFERROR (every error) and IFNA (#N/A only) share their rules.
Value fallbackOnError(const Value* args, std::uint64_t count, bool onlyNotAvailable) {
    if (count == 0) return 0.0;
    Value value = args[0];
    if (std::holds_alternative<Range>(value)) {
        auto scalar = toScalar(value);
        // A range of several cells has no scalar value. IFNA reports #VALUE! at once, while
        // IFERROR treats it as an error to be replaced by the fallback.
        if (std::holds_alternative<ErrorCode>(scalar)) {
            if (onlyNotAvailable) return ErrorCode::Value;
            value = ErrorCode::Value;
        } else {
            value = std::move(std::get<Value>(scalar));
        }
    }
    const auto* error = std::get_if<ErrorCode>(&value);
    // An error that IFNA does not handle leaves here unchanged, and an omitted value becomes 0.
    if (!error || (onlyNotAvailable && *error != ErrorCode::NA)) return chosen(value);
    // An absent fallback gives an empty text, but an empty slot, as in SI.ERROR(1/0;), gives 0.
    if (count == 1) return std::string();
    return chosen(args[1]);
}

Value ifError(const Value* args, std::uint64_t count, FunctionContext&) {
    return fallbackOnError(args, count, false);
}

Value ifNotAvailable(const Value* args, std::uint64_t count, FunctionContext&) {
    return fallbackOnError(args, count, true);
}

Value trueConstant(const Value*, std::uint64_t, FunctionContext&) { return true; }

Value falseConstant(const Value*, std::uint64_t, FunctionContext&) { return false; }

}  // namespace

// An upper limit of -1 leaves the number of arguments open.
void registerLogicalFunctions(FunctionRegistry& registry) {
    registry.registerFunction("IF", 1, 3, ifFunction);
    registry.registerFunction("AND", 1, -1, allTrue);
    registry.registerFunction("OR", 1, -1, anyTrue);
    registry.registerFunction("XOR", 1, -1, oddTrue);
    registry.registerFunction("NOT", 1, 1, negation);
    registry.registerFunction("IFERROR", 2, 2, ifError);
    registry.registerFunction("IFNA", 2, 2, ifNotAvailable);
    registry.registerFunction("IFS", 2, -1, ifs);
    registry.registerFunction("SWITCH", 3, -1, switchFunction);
    registry.registerFunction("TRUE", 0, 0, trueConstant);
    registry.registerFunction("FALSE", 0, 0, falseConstant);
}

}  // namespace lumicel::formula
