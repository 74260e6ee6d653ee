/*
 * Implements worksheet arithmetic: sums and products, directional and multiple-based rounding,
 * powers, roots and division. Handlers take their arguments as an array with a count and return
 * either a number or an error value, while an argument that cannot be converted leaves by an
 * exception, so the formulas below work on plain doubles. Results go through a finishing step such
 * as normalizedResult or positiveZero before they reach a cell. The handlers keep no state between
 * calls, and registerMathFunctions binds them to their function names.
 */
#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

Value sum(const Value* args, std::uint64_t count, FunctionContext&) {
    double total = 0;
    for (const double x : aggregateNumbersOrThrow(args, count)) total += x;
    // In binary, 0.1 + 0.2 adds up to 0.30000000000000004; finishing the total once, after the
    // loop, gives 0.3 without rounding the partial sums.
    return normalizedResult(total);
}

Value sumOfSquares(const Value* args, std::uint64_t count, FunctionContext&) {
    double total = 0;
    for (const double x : aggregateNumbersOrThrow(args, count)) total += x * x;
    return normalizedResult(total);
}

Value product(const Value* args, std::uint64_t count, FunctionContext&) {
    // Gathered before omitted arguments are looked for, so an error in a later argument wins over
    // the 0 that an omitted one produces.
    const std::vector<double> numbers = aggregateNumbersOrThrow(args, count);
    // Without this the loop would return its starting 1 for a range of blanks, where the result
    // has to be 0.
    if (numbers.empty()) return 0.0;
    // An argument left empty stands for a factor of 0.
    for (std::uint64_t i = 0; i < count; ++i) {
        if (std::holds_alternative<Omitted>(args[i])) return 0.0;
    }
    double result = 1;
    for (const double x : numbers) result *= x;
    return normalizedResult(result);
}

// One argument of sumOfProducts seen as a grid, so that a range and a single value can be
// multiplied alike. Exactly one of the two pointers is set by matrixOf; both borrow from the
// argument array, which must outlive the Matrix.
struct Matrix {
    std::uint64_t rows = 1;
    std::uint64_t cols = 1;
    const Range* range = nullptr;
    const Value* scalar = nullptr;

    // The factor at shared position k. Text, booleans and blanks count as 0 and are not converted,
    // which is why a lone TRUE gives 0. A single value ignores k.
    double numberAt(std::uint64_t k) const {
        const Value& cell = range ? range->storage->at(k) : *scalar;
        const double* x = std::get_if<double>(&cell);
        return x ? *x : 0.0;
    }
    // Measures the work of visiting this factor; a single value costs one position.
    std::uint64_t stored() const { return range ? range->storedCount() : 1; }
};

Matrix matrixOf(const Value& value) {
    if (const auto* range = std::get_if<Range>(&value)) return {range->rows, range->cols, range, nullptr};
    return {1, 1, nullptr, &value};
}

// The size as the formula wrote it, which can exceed the stored block that rows and cols describe.
// Comparing both sizes rejects ranges that differ in writing but happen to store equally large
// blocks.
std::pair<std::uint64_t, std::uint64_t> writtenShape(const Value& value) {
    const auto* range = std::get_if<Range>(&value);
    return range ? std::pair{range->writtenRows, range->writtenCols} : std::pair<std::uint64_t, std::uint64_t>{1, 1};
}

// Multiplies the factors position by position and adds the terms: {1;2;3} with {4;5;6} gives 4 +
// 10 + 18 = 32. Equal cell counts are not enough, since a 2 by 1 column and a 1 by 2 row have
// different shapes and give the value error.
Value sumOfProducts(const Value* args, std::uint64_t count, FunctionContext&) {
    // Errors are looked for before shapes are compared, so an error cell wins over a size
    // mismatch.
    if (const auto error = firstError(args, count)) return *error;
    if (count == 0) return 0.0;
    std::vector<Matrix> matrices;
    matrices.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        matrices.push_back(matrixOf(args[i]));
        if (matrices.back().rows != matrices[0].rows || matrices.back().cols != matrices[0].cols ||
            writtenShape(args[i]) != writtenShape(args[0])) {
            return ErrorCode::Value;
        }
    }
    if (matrices[0].rows * matrices[0].cols == 0) return 0.0;
    double total = 0;
    const auto addTerm = [&](std::uint64_t k) {
        double term = 1;
        for (const Matrix& m : matrices) term *= m.numberAt(k);
        total += term;
    };
    // A term is zero wherever any factor is blank, so the factor storing
    // the fewest cells decides which positions are visited.
    const Matrix& driver = *std::min_element(matrices.begin(), matrices.end(),
                                             [](const Matrix& a, const Matrix& b) { return a.stored() < b.stored(); });
    // Only the cells the driver stores are visited, so a sparse column costs its filled cells and
    // not its full height.
    if (driver.range) {
        driver.range->forEachStored([&](std::uint64_t k, const Value&) { addTerm(k); });
    } else {
        // A driver without a range is a single value, so by the shape check all factors are 1 by 1
        // and position 0 is the only one.
        addTerm(0);
    }
    return normalizedResult(total);
}

Value roundNumber(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    const double digits = numberArgument(args, count, 1);
    return positiveZero(roundToDigits(number, digits));
}

enum class Direction { Up, Down, TowardZero };

// Scales to the digits, rounds the scaled value in the direction and scales back.
Value roundInDirection(const Value* args, std::uint64_t count, Direction direction) {
    // The number is converted before the digits, so when both arguments are bad the error of the
    // first is reported.
    const double number = numberArgument(args, count, 0);
    const double digits = numberArgument(args, count, 1);
    const double scale = std::pow(10.0, std::trunc(digits));
    // Very negative digits, such as -400, underflow the scale to 0; returning here avoids dividing
    // by it at the end.
    if (scale == 0) return 0.0;
    // When the scale or the scaled number overflows, as with 400 digits, there is nothing to round
    // at that precision and the number itself is the result, apart from a negative zero.
    if (!std::isfinite(scale) || !std::isfinite(number * scale)) return positiveZero(number);
    // Noise must go before ceil or floor sees it: 0.07 * 100 is 7.000000000000001 in binary, and
    // rounding that up would give 8 instead of 7.
    const double scaled = normalizeTo15Digits(number * scale);
    double whole = 0;
    switch (direction) {
        // Rounds the magnitude and puts the sign back, so up means away from zero: -3.2 becomes
        // 3.2, then 4, then -4.
        case Direction::Up: whole = std::copysign(std::ceil(std::fabs(scaled)), scaled); break;
        case Direction::Down: whole = std::copysign(std::floor(std::fabs(scaled)), scaled); break;
        case Direction::TowardZero: whole = std::trunc(scaled); break;
    }
    return normalizedResult(whole / scale);
}

Value roundUp(const Value* args, std::uint64_t count, FunctionContext&) {
    return roundInDirection(args, count, Direction::Up);
}

Value roundDown(const Value* args, std::uint64_t count, FunctionContext&) {
    return roundInDirection(args, count, Direction::Down);
}

Value truncate(const Value* args, std::uint64_t count, FunctionContext&) {
    return roundInDirection(args, count, Direction::TowardZero);
}

// Rounds to the nearest multiple, halves away from zero: 7.5 by 5 is 1.5 steps, which become 2 and
// give 10.
Value roundToMultiple(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    const double multiple = numberArgument(args, count, 1);
    if (multiple == 0) return 0.0;
    // Number and multiple must share a sign, except that a number of 0 goes with either.
    if (number != 0 && (number < 0) != (multiple < 0)) return ErrorCode::Num;
    const double quotient = normalizeTo15Digits(number / multiple);
    // With -5 and -2 the quotient is 2.5, the steps are 3 and the result is -6, its sign coming
    // from the multiple.
    const double steps = std::floor(std::fabs(quotient) + 0.5);
    const double sign = quotient == 0 ? quotient : (quotient > 0 ? 1.0 : -1.0);
    return normalizedResult(steps * sign * multiple);
}

Value integerPart(const Value* args, std::uint64_t count, FunctionContext&) {
    // Floors towards minus infinity, so -2.5 gives -3 where truncate gives -2.
    return positiveZero(std::floor(numberArgument(args, count, 0)));
}

Value absolute(const Value* args, std::uint64_t count, FunctionContext&) {
    return positiveZero(std::fabs(numberArgument(args, count, 0)));
}

Value sign(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    return number > 0 ? 1.0 : (number < 0 ? -1.0 : 0.0);
}

Value power(const Value* args, std::uint64_t count, FunctionContext&) {
    const double base = numberArgument(args, count, 0);
    const double exponent = numberArgument(args, count, 1);
    // Both zero-base cases must be caught before std::pow, which returns 1 for 0 to the power 0
    // and so would hide the first.
    if (base == 0 && exponent == 0) return ErrorCode::Num;
    if (base == 0 && exponent < 0) return ErrorCode::Div0;
    const double result = std::pow(base, exponent);
    // Catches overflow, as in 10 to the 400, and the NaN of a negative base with a fractional
    // exponent, as in -8 to the 1/3.
    if (!std::isfinite(result)) return ErrorCode::Num;
    return positiveZero(result);
}

Value squareRoot(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    if (number < 0) return ErrorCode::Num;
    return positiveZero(std::sqrt(number));
}

Value modulo(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    const double divisor = numberArgument(args, count, 1);
    if (divisor == 0) return ErrorCode::Div0;
    // Because the quotient is floored, the remainder takes the divisor's sign: -7 by 2 floors -3.5
    // to -4 and gives 1, while 7 by -2 gives -1.
    return normalizedResult(number - std::floor(number / divisor) * divisor);
}

Value quotient(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    const double divisor = numberArgument(args, count, 1);
    if (divisor == 0) return ErrorCode::Div0;
    // Truncates, unlike modulo, so -7 by 2 is -3; positiveZero covers small negative quotients
    // such as -1 by 2.
    return positiveZero(std::trunc(number / divisor));
}

}  // namespace

void registerMathFunctions(FunctionRegistry& registry) {
    registry.registerFunction("SUM", 1, -1, sum);
    registry.registerFunction("PRODUCT", 1, -1, product);
    registry.registerFunction("SUMSQ", 1, -1, sumOfSquares);
    registry.registerFunction("SUMPRODUCT", 1, -1, sumOfProducts);
    registry.registerFunction("ROUND", 2, 2, roundNumber);
    registry.registerFunction("ROUNDUP", 2, 2, roundUp);
    registry.registerFunction("ROUNDDOWN", 2, 2, roundDown);
    registry.registerFunction("MROUND", 2, 2, roundToMultiple);
    registry.registerFunction("INT", 1, 1, integerPart);
    registry.registerFunction("TRUNC", 1, 2, truncate);
    registry.registerFunction("ABS", 1, 1, absolute);
    registry.registerFunction("SIGN", 1, 1, sign);
    registry.registerFunction("POWER", 2, 2, power);
    registry.registerFunction("SQRT", 1, 1, squareRoot);
    registry.registerFunction("MOD", 2, 2, modulo);
    registry.registerFunction("QUOTIENT", 2, 2, quotient);
}

}  // namespace lumicel::formula
