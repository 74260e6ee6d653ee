/*
 * Splits an annuity payment into interest and principal, and values cash flows on arbitrary dates
 * or finds the rate at which they balance. The payment handlers read their arguments into one
 * PaymentArgs, compute the level payment and hand it to interestPart. The dated handlers both fill
 * a CashFlows; xirr then tries Newton steps and falls back on a scan. Results leave through
 * finishedResult, while a failed number conversion leaves as an exception.
 */
#include <cmath>
#include <optional>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/function_registry.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/normal_distribution.h"
#include "formula/functions/registrars.h"

namespace lumicel::formula {

namespace {

struct PaymentArgs {
    double rate = 0;
    double per = 0;
    double nper = 0;
    double pv = 0;
    double fv = 0;
    double type = 0;
    bool valid = false;
};

PaymentArgs readPaymentArgs(const Value* args, std::uint64_t count) {
    PaymentArgs p;
    p.rate = numberArgument(args, count, 0);
    p.per = numberArgument(args, count, 1);
    p.nper = numberArgument(args, count, 2);
    p.pv = numberArgument(args, count, 3);
    p.fv = numberArgumentOr(args, count, 4, 0);
    // Any nonzero type becomes 1, since interestPart tests for exactly 0 and 1; a type of 5
    // therefore acts as 1.
    p.type = numberArgumentOr(args, count, 5, 0) != 0 ? 1 : 0;
    // A fractional period such as 2.5 of 3 is accepted. The range also keeps nper at 1 or more, so
    // the zero-rate division in periodicPayment has no zero divisor.
    p.valid = !(p.per < 1 || p.per > p.nper);
    return p;
}

// (1 + r)^k - 1, accurate for small rates.
double growth(double r, double k) { return r > -1 ? std::expm1(k * std::log1p(r)) : std::pow(1 + r, k) - 1; }

double periodicPayment(const PaymentArgs& p) {
    const double r = p.rate;
    if (r == 0) return -(p.fv + p.pv) / p.nper;
    // For a rate of 0.1, 3 periods and a present value of 1000 this is -(1000 * 1.331) * 0.1 /
    // 0.331, about -402.11.
    return -(p.fv + p.pv * std::pow(1 + r, p.nper)) * r / (growth(r, p.nper) * (1 + r * p.type));
}

// The interest of payment number per; equal to 0 at a zero rate, but its
// balance is still formed so that an overflow shows.
double interestPart(const PaymentArgs& p, double pmt) {
    const double r = p.rate;
    if (p.type == 1 && p.per == 1 && r != 0) return 0;
    double balance;
    if (p.type == 0) {
        // Earlier payments, grown to the start of period per, are netted against the grown present
        // value. In period 1 nothing is paid yet, so 1000 at 0.1 gives a balance of -1000 and
        // interest of -100.
        const double paid = r != 0 ? pmt * growth(r, p.per - 1) / r : (p.per - 1) * pmt;
        balance = -(paid + std::pow(1 + r, p.per - 1) * p.pv);
    } else {
        // With payments at period starts, payment per covers the interest of the period before it.
        // The per - 2 earlier payments have grown, while number per - 1 opened that period and
        // counts ungrown as the separate pmt.
        const double paid = r != 0 ? (1 + r) * pmt * growth(r, p.per - 2) / r : (p.per - 2) * pmt;
        balance = -(paid + std::pow(1 + r, p.per - 2) * p.pv) - pmt;
    }
    return balance * r;
}

Value ipmt(const Value* args, std::uint64_t count, FunctionContext&) {
    const PaymentArgs p = readPaymentArgs(args, count);
    if (!p.valid) return ErrorCode::Num;
    return finishedResult(interestPart(p, periodicPayment(p)));
}

Value ppmt(const Value* args, std::uint64_t count, FunctionContext&) {
    const PaymentArgs p = readPaymentArgs(args, count);
    if (!p.valid) return ErrorCode::Num;
    const double pmt = periodicPayment(p);
    if (p.rate == 0) return finishedResult(pmt);
    return finishedResult(pmt - interestPart(p, pmt));
}

struct CashFlows {
    std::vector<double> values;
    // Holds truncated dates first, then years of 365 days from the first flow.
    std::vector<double> times;
};

// Errors in the values win over errors in the dates, and both over a length mismatch. flows must
// arrive empty because entries are appended, and after an error it may hold raw dates.
std::optional<ErrorCode> collectCashFlows(const Value& valuesArg, const Value& datesArg, CashFlows& flows) {
    const std::vector<Value> values = flattenValues(valuesArg);
    const std::vector<Value> dates = flattenValues(datesArg);
    if (const auto error = firstError(values.data(), values.size())) return error;
    if (const auto error = firstError(dates.data(), dates.size())) return error;
    if (values.size() != dates.size()) return ErrorCode::Num;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto* value = std::get_if<double>(&values[i]);
        const auto* date = std::get_if<double>(&dates[i]);
        if (!value || !date) return ErrorCode::Value;
        if (*date < 0 || *date >= 2958466) return ErrorCode::Num;
        flows.values.push_back(*value);
        flows.times.push_back(std::trunc(*date));
    }
    if (flows.values.empty()) return ErrorCode::Num;
    // Copied before the loop, which turns the first time into 0. Later dates may come in any order
    // but not before this one; 45474 after 45292 becomes 182 / 365, about 0.499.
    const double first = flows.times.front();
    for (double& time : flows.times) {
        if (time < first) return ErrorCode::Num;
        time = (time - first) / 365;
    }
    return std::nullopt;
}

double presentValue(const CashFlows& flows, double rate) {
    double sum = 0;
    for (std::size_t i = 0; i < flows.values.size(); ++i) sum += flows.values[i] / std::pow(1 + rate, flows.times[i]);
    return sum;
}

double presentValueSlope(const CashFlows& flows, double rate) {
    double sum = 0;
    for (std::size_t i = 0; i < flows.values.size(); ++i) {
        sum -= flows.times[i] * flows.values[i] / std::pow(1 + rate, flows.times[i] + 1);
    }
    return sum;
}

Value xnpv(const Value* args, std::uint64_t count, FunctionContext&) {
    const double rate = numberArgument(args, count, 0);
    CashFlows flows;
    if (const auto error = collectCashFlows(argumentAt(args, count, 1), argumentAt(args, count, 2), flows)) {
        return *error;
    }
    if (rate <= -1) return ErrorCode::Num;
    return finishedResult(presentValue(flows, rate));
}

std::optional<double> newtonRate(const CashFlows& flows, double guess) {
    double r = guess;
    for (int i = 0; i < 100; ++i) {
        const double f = presentValue(flows, r);
        const double slope = presentValueSlope(flows, r);
        if (slope == 0 || !std::isfinite(f) || !std::isfinite(slope)) return std::nullopt;
        double next = r - f / slope;
        // A step past -1 is replaced by the midpoint of r and -1, which keeps 1 + r positive; from
        // 0.1 it goes to -0.45.
        if (next <= -1) next = (r - 1) / 2;
        if (!std::isfinite(next)) return std::nullopt;
        const double tolerance = std::fabs(r) > 1 ? std::fabs(r) * 1e-12 : 1e-12;
        if (std::fabs(next - r) <= tolerance) return next;
        r = next;
    }
    return std::nullopt;
}

// A grid from just above -1 for a sign change, then bisection.
std::optional<double> scannedRate(const CashFlows& flows) {
    double lo = -0.999999;
    double fLo = presentValue(flows, lo);
    for (int i = 1; i <= 2000; ++i) {
        // Computed from i rather than summed, so rounding does not build up; the grid runs from
        // -0.949999 to 99.000001.
        double hi = i * 0.05 - 0.999999;
        const double fHi = presentValue(flows, hi);
        if (!std::isfinite(fHi) || !std::isfinite(fLo) || fLo * fHi > 0) {
            lo = hi;
            fLo = fHi;
            continue;
        }
        double mid = (lo + hi) / 2;
        for (int step = 0; step < 200; ++step) {
            const double fMid = presentValue(flows, mid);
            // At large rates neighbouring doubles lie more than 1e-15 apart, so the width test may
            // not be reached and the step limit ends the loop.
            if (fMid == 0 || hi - lo < 1e-15) return mid;
            if (fLo * fMid < 0) {
                hi = mid;
            } else {
                lo = mid;
                fLo = fMid;
            }
            mid = (lo + hi) / 2;
        }
        return mid;
    }
    return std::nullopt;
}

Value xirr(const Value* args, std::uint64_t count, FunctionContext&) {
    CashFlows flows;
    if (const auto error = collectCashFlows(argumentAt(args, count, 0), argumentAt(args, count, 1), flows)) {
        return *error;
    }
    const double guess = numberArgumentOr(args, count, 2, 0.1);
    bool positive = false;
    bool negative = false;
    for (const double v : flows.values) {
        positive = positive || v > 0;
        negative = negative || v < 0;
    }
    // Flows of one sign cannot sum to 0 at any rate above -1, and Newton needs a start above -1.
    if (!positive || !negative || guess <= -1) return ErrorCode::Num;
    if (const auto rate = newtonRate(flows, guess)) return finishedResult(*rate);
    // The scan ignores the guess, so it can still find a rate when Newton strays from a poor one.
    if (const auto rate = scannedRate(flows)) return finishedResult(*rate);
    return ErrorCode::Num;
}

}  // namespace

// The counts follow what the handlers read: ipmt has four plain arguments and two with fallbacks,
// hence 4 and 6.
void registerExtraFunctions(FunctionRegistry& registry) {
    registry.registerFunction("NORM.DIST", 4, 4, normDist);
    registry.registerFunction("NORM.INV", 3, 3, normInv);
    registry.registerFunction("T.TEST", 4, 4, tTest);
    registry.registerFunction("IPMT", 4, 6, ipmt);
    registry.registerFunction("PPMT", 4, 6, ppmt);
    registry.registerFunction("XNPV", 3, 3, xnpv);
    registry.registerFunction("XIRR", 2, 3, xirr);
}

}  // namespace lumicel::formula
