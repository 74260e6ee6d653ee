/*
 * Worksheet handlers for divisors, multiples, random numbers, exponentials, logarithms and
 * trigonometry. Arguments are first converted to doubles, then checked against the domain of the
 * function, and a value outside it comes back as an error code rather than as NaN or infinity. The
 * handlers keep no state of their own; random draws come from the context.
 * registerScientificFunctions ties each handler to its formula name.
 */
#include <cmath>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_context.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

// Beyond 2^53 doubles no longer hold every integer.
constexpr double kLargestExactInteger = 9007199254740992.0;

// Euclid's algorithm on whole numbers held in doubles: 12 and 18 go through (18, 12) and (12, 6)
// to 6. b must not be 0, because fmod would give NaN, which compares unequal to 0 and keeps the
// loop running. a may be 0; the result is then b.
double greatestCommonDivisor(double a, double b) {
    double remainder = std::fmod(a, b);
    while (remainder != 0) {
        a = b;
        b = remainder;
        remainder = std::fmod(a, b);
    }
    return b;
}

// Folds the numbers into a running divisor that starts at 0, so the first non-zero number becomes
// the divisor and a list of zeros gives 0. The sign is tested before truncation, so -0.5 is #NUM!
// and not 0.
Value gcdOf(const Value* args, std::uint64_t count, FunctionContext&) {
    double result = 0;
    for (double v : collectNumbersOrThrow(args, count)) {
        if (v < 0) return ErrorCode::Num;
        v = std::trunc(v);
        // NaN too: Euclid's loop would never end on it.
        if (!(v <= kLargestExactInteger)) return ErrorCode::Num;
        // Zeros are skipped because greatestCommonDivisor cannot take 0 as its second argument.
        if (v != 0) result = greatestCommonDivisor(result, v);
    }
    return positiveZero(result);
}

Value lcmOf(const Value* args, std::uint64_t count, FunctionContext&) {
    const std::vector<double> numbers = collectNumbersOrThrow(args, count);
    // Negatives are looked for in a pass of their own, since the zero shortcut below would
    // otherwise hide a later one: LCM(0;-1) is #NUM!.
    for (const double v : numbers) {
        if (v < 0) return ErrorCode::Num;
    }
    double result = 1;
    for (const double number : numbers) {
        const double v = std::trunc(number);
        // A zero settles the result at once, so an infinite number is an error before it but is
        // not looked at after it.
        if (v == 0) return 0.0;
        // An infinite or NaN factor has no multiple below 2^53, and Euclid would never end on it.
        if (!std::isfinite(v)) return ErrorCode::Num;
        // Dividing before multiplying keeps the intermediate value small and exact: for 4 and 6
        // this is 4 / 2 * 6 = 12. A finite v above 2^53 needs no check of its own, as the product
        // is at least v.
        result = result / greatestCommonDivisor(result, v) * v;
        if (result > kLargestExactInteger) return ErrorCode::Num;
    }
    return result;
}

Value randomNumber(const Value*, std::uint64_t, FunctionContext& context) { return context.random(); }

Value randBetween(const Value* args, std::uint64_t count, FunctionContext& context) {
    const double low = std::ceil(numberArgument(args, count, 0));
    const double high = std::floor(numberArgument(args, count, 1));
    if (low > high) return ErrorCode::Num;
    const double result = std::floor((high - low + 1) * context.random()) + low;
    // The span of two finite bounds can overflow, as from -1E308 to 1E308.
    if (!std::isfinite(result)) return ErrorCode::Num;
    return positiveZero(result);
}

Value pi(const Value*, std::uint64_t, FunctionContext&) { return 3.141592653589793; }

// The result of a one-number function, #NUM! when it is not finite.
Value finiteOrNum(double x) {
    // EXP(710) overflows and ends here, while EXP(-1000) underflows to an ordinary 0.
    if (!std::isfinite(x)) return ErrorCode::Num;
    return positiveZero(x);
}

Value exponential(const Value* args, std::uint64_t count, FunctionContext&) {
    return finiteOrNum(std::exp(numberArgument(args, count, 0)));
}

Value naturalLog(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    if (number <= 0) return ErrorCode::Num;
    return finiteOrNum(std::log(number));
}

Value logarithm(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    const double base = numberArgumentOr(args, count, 1, 10);
    if (number <= 0 || base <= 0) return ErrorCode::Num;
    // The logarithm of 1 is 0, so this base would divide by zero. The domain check comes first,
    // which makes LOG(0;1) #NUM! and not #DIV/0!.
    if (base == 1) return ErrorCode::Div0;
    const double result = std::log(number) / std::log(base);
    if (!std::isfinite(result)) return ErrorCode::Num;
    return normalizedResult(result);
}

Value decimalLog(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    if (number <= 0) return ErrorCode::Num;
    return normalizedResult(std::log10(number));
}

Value sine(const Value* args, std::uint64_t count, FunctionContext&) {
    return finiteOrNum(std::sin(numberArgument(args, count, 0)));
}

Value cosine(const Value* args, std::uint64_t count, FunctionContext&) {
    return finiteOrNum(std::cos(numberArgument(args, count, 0)));
}

Value tangent(const Value* args, std::uint64_t count, FunctionContext&) {
    return finiteOrNum(std::tan(numberArgument(args, count, 0)));
}

Value arcSine(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    if (number < -1 || number > 1) return ErrorCode::Num;
    return positiveZero(std::asin(number));
}

Value arcCosine(const Value* args, std::uint64_t count, FunctionContext&) {
    const double number = numberArgument(args, count, 0);
    if (number < -1 || number > 1) return ErrorCode::Num;
    return positiveZero(std::acos(number));
}

Value arcTangent(const Value* args, std::uint64_t count, FunctionContext&) {
    return finiteOrNum(std::atan(numberArgument(args, count, 0)));
}

// The formula takes x before y, the reverse of std::atan2, hence the swapped call: ATAN2(0;-1) is
// -pi/2. The origin has no angle and is refused here, because std::atan2 would answer 0 or pi
// depending on the signs of the zeros.
Value arcTangent2(const Value* args, std::uint64_t count, FunctionContext&) {
    const double x = numberArgument(args, count, 0);
    const double y = numberArgument(args, count, 1);
    if (x == 0 && y == 0) return ErrorCode::Div0;
    return positiveZero(std::atan2(y, x));
}

}  // namespace

void registerScientificFunctions(FunctionRegistry& registry) {
    registry.registerFunction("GCD", 1, -1, gcdOf);
    registry.registerFunction("LCM", 1, -1, lcmOf);
    // The trailing true marks the function as volatile.
    registry.registerFunction("RAND", 0, 0, randomNumber, true);
    registry.registerFunction("RANDBETWEEN", 2, 2, randBetween, true);
    registry.registerFunction("PI", 0, 0, pi);
    registry.registerFunction("EXP", 1, 1, exponential);
    registry.registerFunction("LN", 1, 1, naturalLog);
    registry.registerFunction("LOG", 1, 2, logarithm);
    registry.registerFunction("LOG10", 1, 1, decimalLog);
    registry.registerFunction("SIN", 1, 1, sine);
    registry.registerFunction("COS", 1, 1, cosine);
    registry.registerFunction("TAN", 1, 1, tangent);
    registry.registerFunction("ASIN", 1, 1, arcSine);
    registry.registerFunction("ACOS", 1, 1, arcCosine);
    registry.registerFunction("ATAN", 1, 1, arcTangent);
    registry.registerFunction("ATAN2", 2, 2, arcTangent2);
}

}  // namespace lumicel::formula
