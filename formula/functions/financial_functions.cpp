/*
 * Solves the annuity equation present * (1 + r)^n + pmt * (1 + r * type) * ((1 + r)^n - 1) / r +
 * future = 0 for one of its terms, and values evenly spaced cash flows. The annuity handlers
 * convert their arguments in order, where a bad one throws, and treat a zero rate apart because
 * the equation divides by r. Both rate searches take Newton steps with a numerical slope;
 * internalRate adds bisection when they fail. No state is kept between calls.
 */
#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

// Every result: #NUM! when not finite, else 15 digits and +0.
Value finished(double x) {
    // Handlers let overflow run through their formulas and rely on this test; FV with 1E308
    // periods at 0.1 arrives here as infinity.
    if (!std::isfinite(x)) return ErrorCode::Num;
    return normalizedResult(x);
}

// The type is the fifth argument, and any nonzero value counts as 1, so 2 gives the same payment
// as 1.
double annuityType(const Value* args, std::uint64_t count) {
    return numberArgumentOr(args, count, 4, 0) != 0 ? 1.0 : 0.0;
}

// (1 + r)^n - 1, accurate near a rate of 0.
double growthTerm(double rate, double periods) {
    // 1 + 1e-12 keeps only about four digits of the rate, so the direct power would lose the rest.
    // log1p needs a rate above -1, which leaves the power for lower ones.
    if (rate > -1) return std::expm1(periods * std::log1p(rate));
    return std::pow(1 + rate, periods) - 1;
}

// The three required annuity arguments, converted in order.
struct RequiredArguments {
    // Callers unpack these by position under other names, such as rate, pmt, present in
    // periodCount, so swapping two fields would swap inputs without a compile error.
    double first;
    double second;
    double third;
};

RequiredArguments requiredArguments(const Value* args, std::uint64_t count) {
    // The first bad argument decides the error: a rate of "x" followed by 1/0 reports #VALUE!.
    const double first = numberArgument(args, count, 0);
    const double second = numberArgument(args, count, 1);
    const double third = numberArgument(args, count, 2);
    return {first, second, third};
}

Value payment(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto [rate, periods, present] = requiredArguments(args, count);
    const double future = numberArgumentOr(args, count, 3, 0);
    const double type = annuityType(args, count);
    // Needed for both formulas below: one divides by periods, and in the other growthTerm is 0 for
    // no periods.
    if (periods == 0) return ErrorCode::Div0;
    if (rate == 0) return finished(-(present + future) / periods);
    const double compound = std::pow(1 + rate, periods);
    return finished(-(future + present * compound) * rate / ((type * rate + 1) * growthTerm(rate, periods)));
}

Value presentValue(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto [rate, periods, pmt] = requiredArguments(args, count);
    const double future = numberArgumentOr(args, count, 3, 0);
    const double type = annuityType(args, count);
    if (rate == 0) return finished(-(future + periods * pmt));
    const double compound = std::pow(1 + rate, periods);
    // A rate of -1 over five periods gives 0^5 = 0, and a long term at a negative rate can
    // underflow to 0; both would be divisors below.
    if (compound == 0) return ErrorCode::Num;
    return finished(-(future + (type * rate + 1) * pmt * growthTerm(rate, periods) / rate) / compound);
}

Value futureValue(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto [rate, periods, pmt] = requiredArguments(args, count);
    const double present = numberArgumentOr(args, count, 3, 0);
    const double type = annuityType(args, count);
    if (rate == 0) return finished(-(present + periods * pmt));
    const double compound = std::pow(1 + rate, periods);
    return finished(-((type * rate + 1) * pmt * growthTerm(rate, periods) / rate + present * compound));
}

Value periodCount(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto [rate, pmt, present] = requiredArguments(args, count);
    const double future = numberArgumentOr(args, count, 3, 0);
    const double type = annuityType(args, count);
    if (rate == 0) {
        if (pmt == 0) return ErrorCode::Div0;
        return finished(-(present + future) / pmt);
    }
    if (rate <= -1) return ErrorCode::Num;
    const double a = (type * rate + 1) * pmt / rate;
    // The equation becomes l * (1 + r)^n = a - future, so n exists only for a positive ratio. At
    // 0.1 a payment of -100 on 1000 just covers the interest: a is -1000 and l is 0.
    const double l = present + a;
    if (l == 0 || (a - future) / l <= 0) return ErrorCode::Num;
    // The ratio (a - future) / l equals 1 - (present + future) / l, which suits log1p. For 0.01,
    // -100 and 1000 this is log1p(0.1111) / log1p(0.01), about 10.59.
    return finished(std::log1p(-(present + future) / l) / std::log1p(rate));
}

struct AnnuityTerms {
    double periods;
    double pmt;
    double present;
    double future;
    double type;

    // The cash-flow balance at a rate; 0 at the rate sought.
    double balance(double rate) const {
        // Here growthTerm / rate would be 0 / 0; its limit is periods.
        if (rate == 0) return pmt * periods + present + future;
        const double compound = std::pow(1 + rate, periods);
        return present * compound + pmt * (1 + rate * type) * growthTerm(rate, periods) / rate + future;
    }
};

// The step of the numerical slope: relative to x, never below 1e-7.
double stepWidth(double x) { return std::fmax(std::fabs(x) * 1e-6, 1e-7); }

Value interestRate(const Value* args, std::uint64_t count, FunctionContext&) {
    const auto [periods, pmt, present] = requiredArguments(args, count);
    const double future = numberArgumentOr(args, count, 3, 0);
    const double type = annuityType(args, count);
    const double guess = numberArgumentOr(args, count, 5, 0.1);
    const AnnuityTerms terms{periods, pmt, present, future, type};
    // The search stops close to a root, not on it, so a rate within 1e-9 of 0 is returned as
    // exactly 0.
    const auto accept = [](double x) { return finished(std::fabs(x) < 1e-9 ? 0.0 : x); };
    double x = guess;
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double t = terms.balance(x);
        if (std::fabs(t) < 1e-10) return accept(x);
        const double h = stepWidth(x);
        const double slope = (terms.balance(x + h) - t) / h;
        if (slope == 0 || !std::isfinite(slope)) break;
        const double next = x - t / slope;
        if (next <= -1) {
            // From an x above -1 this is halfway to -1, so 1 + x stays positive; 0.1 moves to
            // -0.45.
            x = (x - 1) / 2;
        } else if (std::fabs(next - x) < 1e-10) {
            return accept(next);
        } else {
            x = next;
        }
    }
    // Reached on a flat or non-finite slope or after 100 rounds. A NaN x fails the comparison and
    // ends in #NUM!.
    if (std::fabs(terms.balance(x)) < 1e-6) return accept(x);
    return ErrorCode::Num;
}

Value netPresentValue(const Value* args, std::uint64_t count, FunctionContext&) {
    const double r = numberArgument(args, count, 0);
    if (r == -1) return ErrorCode::Div0;
    double period = 0;
    double sum = 0;
    const auto discount = [&](double x) {
        // Advanced first, so even the first flow is discounted: 100 at 0.1 gives 90.91.
        period += 1;
        sum += x / std::pow(1 + r, period);
    };
    for (std::uint64_t i = 1; i < count; ++i) {
        const Value& arg = args[i];
        if (const auto* x = std::get_if<double>(&arg)) {
            discount(*x);
        } else if (const auto* flag = std::get_if<bool>(&arg)) {
            discount(*flag ? 1.0 : 0.0);
        } else if (const auto* text = std::get_if<std::string>(&arg)) {
            const auto number = parseNumber(*text);
            if (!number) return ErrorCode::Value;
            discount(*number);
        } else if (std::holds_alternative<Omitted>(arg)) {
            // An omitted flow still uses up its period: with 0.1, an omitted flow and 100 the sum
            // is 100 / 1.21, about 82.64.
            period += 1;
        } else if (const auto* error = std::get_if<ErrorCode>(&arg)) {
            return *error;
        } else if (const auto* range = std::get_if<Range>(&arg)) {
            for (const Value& cell : range->cells()) {
                if (const auto* cellError = std::get_if<ErrorCode>(&cell)) return *cellError;
                // Blank, text and boolean cells neither add to the sum nor take a period, so later
                // flows move up.
                if (const auto* x = std::get_if<double>(&cell)) discount(*x);
            }
        }
    }
    return finished(sum);
}

// The present value of the flows at a rate, the first flow undiscounted.
double flowsValue(const std::vector<double>& flows, double rate) {
    double sum = 0;
    for (std::size_t k = 0; k < flows.size(); ++k) sum += flows[k] / std::pow(1 + rate, static_cast<double>(k));
    return sum;
}

// Unlike in interestRate, a step to -1 or below gives up instead of being pulled back, and the
// caller turns to bisectionRoot.
std::optional<double> newtonRoot(const std::vector<double>& flows, double x) {
    for (int iteration = 0; iteration < 100; ++iteration) {
        const double t = flowsValue(flows, x);
        if (std::fabs(t) < 1e-10) return x;
        const double h = stepWidth(x);
        double sum = 0;
        for (std::size_t k = 0; k < flows.size(); ++k) {
            sum += flows[k] / std::pow((x + h) + 1, static_cast<double>(k));
        }
        const double slope = (sum - t) / h;
        if (slope == 0 || !std::isfinite(slope)) return std::nullopt;
        const double next = x - t / slope;
        if (next <= -1 || !std::isfinite(next)) return std::nullopt;
        if (std::fabs(next - x) < 1e-12) return next;
        x = next;
    }
    return std::nullopt;
}

std::optional<double> bisectionRoot(const std::vector<double>& flows) {
    double low = -0.999999999;
    double lowValue = flowsValue(flows, low);
    double high = 10;
    // A NaN product brackets nothing, so it scans like a positive one.
    const bool bracketsAll = lowValue * flowsValue(flows, high) <= 0;
    if (!bracketsAll) {
        bool bracketed = false;
        // Equal signs at the ends can hide a pair of roots, so points 0.05 apart from -0.99 to
        // about 9.96 are tried for the first sign change.
        high = -0.99;
        for (int step = 0; step < 220 && !bracketed; ++step) {
            const double s = flowsValue(flows, high);
            if (std::isfinite(s) && lowValue * s <= 0) {
                bracketed = true;
            } else {
                low = high;
                lowValue = s;
                high += 0.05;
            }
        }
        if (!bracketed) return std::nullopt;
    }
    // Keeps a sign change between low and high, with lowValue matching low; a bracket 11 wide
    // needs about 43 halvings to pass the width test.
    for (int iteration = 0; iteration < 200; ++iteration) {
        const double middle = (low + high) / 2;
        const double s = flowsValue(flows, middle);
        if (std::fabs(s) < 1e-10 || (high - low) / 2 < 1e-12) return middle;
        if (lowValue * s <= 0) {
            high = middle;
        } else {
            low = middle;
            lowValue = s;
        }
    }
    return std::nullopt;
}

Value internalRate(const Value* args, std::uint64_t count, FunctionContext&) {
    if (count == 0) return ErrorCode::Num;
    std::vector<double> flows;
    if (const auto* x = std::get_if<double>(&args[0])) {
        flows.push_back(*x);
    } else if (const auto* error = std::get_if<ErrorCode>(&args[0])) {
        return *error;
    } else if (const auto* range = std::get_if<Range>(&args[0])) {
        for (const Value& cell : range->cells()) {
            if (const auto* cellError = std::get_if<ErrorCode>(&cell)) return *cellError;
            if (const auto* flow = std::get_if<double>(&cell)) flows.push_back(*flow);
        }
    }
    bool positive = false;
    bool negative = false;
    for (const double flow : flows) {
        positive = positive || flow > 0;
        negative = negative || flow < 0;
    }
    if (flows.size() < 2 || !positive || !negative) return ErrorCode::Num;
    // Read only after the flows pass, so a bad guess is not reported when they hold a single sign.
    const double guess = numberArgumentOr(args, count, 1, 0.1);
    std::optional<double> root = newtonRoot(flows, guess);
    if (!root) root = bisectionRoot(flows);
    if (!root) return ErrorCode::Num;
    return finished(*root);
}

}  // namespace

// The registered counts do not shield the handlers: the tests evaluate PMT with no arguments and
// with six, so a handler must cope with either.
void registerFinancialFunctions(FunctionRegistry& registry) {
    registry.registerFunction("PMT", 3, 5, payment);
    registry.registerFunction("PV", 3, 5, presentValue);
    registry.registerFunction("FV", 3, 5, futureValue);
    registry.registerFunction("RATE", 3, 6, interestRate);
    registry.registerFunction("NPER", 3, 5, periodCount);
    registry.registerFunction("NPV", 1, -1, netPresentValue);
    registry.registerFunction("IRR", 1, 2, internalRate);
}

}  // namespace lumicel::formula
