/*
 * Evaluates the normal distribution, its inverse and Student's t-test. The inverse starts from a
 * rational approximation and refines it once against std::erfc. The t-test collects both samples
 * with their gaps, reduces them to counts, means and variances, forms t and its degrees of freedom
 * for the chosen type, and gets the probability from an incomplete beta function evaluated as a
 * continued fraction. The public functions end in finishedResult, so a result that is not finite
 * becomes an error value.
 */
#include "formula/functions/normal_distribution.h"

#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "formula/argument_conversion.h"
#include "formula/functions/function_arguments.h"
#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

constexpr double kSqrtTwoPi = 2.5066282746310002;
constexpr double kSqrtTwo = 1.4142135623730951;

// Acklam's rational approximation of the inverse normal distribution.
constexpr std::array<double, 6> kA{-3.969683028665376e+01, 2.209460984245205e+02, -2.759285104469687e+02,
                                   1.383577518672690e+02,  -3.066479806614716e+01, 2.506628277459239e+00};
constexpr std::array<double, 5> kB{-5.447609879822406e+01, 1.615858368580409e+02, -1.556989798598866e+02,
                                   6.680131188771972e+01, -1.328068155288572e+01};
constexpr std::array<double, 6> kC{-7.784894002430293e-03, -3.223964580411365e-01, -2.400758277161838e+00,
                                   -2.549732539343734e+00, 4.374664141464968e+00,  2.938163982698783e+00};
constexpr std::array<double, 4> kD{7.784695709041462e-03, 3.224671290700398e-01, 2.445134137142996e+00,
                                   3.754408661907416e+00};
// Between the two breaks the central fraction in kA and kB applies; outside them tailFraction
// does. They lie symmetrically around 0.5.
constexpr double kLowBreak = 0.02425;
constexpr double kHighBreak = 0.97575;

// Serves both tails: the caller passes the square root of -2 ln of the tail probability and
// negates the result for the upper tail.
double tailFraction(double q) {
    return (((((kC[0] * q + kC[1]) * q + kC[2]) * q + kC[3]) * q + kC[4]) * q + kC[5]) /
           ((((kD[0] * q + kD[1]) * q + kD[2]) * q + kD[3]) * q + 1);
}

// Needs p strictly between 0 and 1, which normInv checks, since the logarithms are infinite at the
// ends.
double inverseNormal(double p) {
    double x;
    if (p < kLowBreak) {
        x = tailFraction(std::sqrt(-2 * std::log(p)));
    } else if (p <= kHighBreak) {
        const double q = p - 0.5;
        const double r = q * q;
        x = (((((kA[0] * r + kA[1]) * r + kA[2]) * r + kA[3]) * r + kA[4]) * r + kA[5]) * q /
            (((((kB[0] * r + kB[1]) * r + kB[2]) * r + kB[3]) * r + kB[4]) * r + 1);
    } else {
        // log1p(-p) takes the logarithm of 1 - p without first rounding that difference.
        x = -tailFraction(std::sqrt(-2 * std::log1p(-p)));
    }
    // One Halley step.
    const double e = p <= 0.5 ? 0.5 * std::erfc(x / -kSqrtTwo) - p : (1 - p) - 0.5 * std::erfc(x / kSqrtTwo);
    // Here e is the error in probability at x, taken from the smaller tail to keep its digits.
    // Dividing it by the normal density gives the Newton step u, which the denominator below
    // corrects for curvature.
    const double u = e * kSqrtTwoPi * std::exp(0.5 * x * x);
    return x - u / (0.5 * x * u + 1);
}

// Keeps a place for cells without a number, so that the paired test can still match the samples by
// position.
struct SampleEntry {
    double value = 0;
    bool present = false;
};

std::optional<ErrorCode> collectSample(const Value& arg, std::vector<SampleEntry>& entries) {
    const bool isRange = std::holds_alternative<Range>(arg);
    for (const Value& element : flattenValues(arg)) {
        if (const auto* error = std::get_if<ErrorCode>(&element)) return *error;
        if (const auto* x = std::get_if<double>(&element)) {
            entries.push_back({*x, true});
        } else if (isRange || std::holds_alternative<Blank>(element) || std::holds_alternative<Omitted>(element)) {
            // In a range, text and booleans are gaps just as blanks are; given directly, they are
            // converted below and may throw.
            entries.push_back({0, false});
        } else {
            entries.push_back({toNumberOrThrow(element), true});
        }
    }
    return std::nullopt;
}

// Keeps the denominators of the continued fraction away from zero, where the next division would
// become infinite.
double betaFloor(double x) { return std::fabs(x) < 1e-300 ? 1e-300 : x; }

// Lentz's method: each round applies an even and an odd term, updating d and c and multiplying
// their product into h.
double betaContinuedFraction(double a, double b, double x) {
    double d = 1 / betaFloor(1 - (a + b) * x / (a + 1));
    double c = 1;
    double h = d;
    for (int m = 1; m <= 1000; ++m) {
        const double even = m * (b - m) * x / ((a - 1 + 2 * m) * (a + 2 * m));
        d = 1 / betaFloor(1 + even * d);
        c = betaFloor(1 + even / c);
        h *= d * c;
        const double odd = -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 1 + 2 * m));
        d = 1 / betaFloor(1 + odd * d);
        c = betaFloor(1 + odd / c);
        const double delta = d * c;
        h *= delta;
        // Doubles next to 1 differ from it by more than 1e-16, so the loop stops early only when
        // the factor is exactly 1; otherwise it ends after 1000 rounds with the value reached.
        if (std::fabs(delta - 1) < 1e-16) return h;
    }
    return h;
}

// Two-tailed probability of the t statistic with df degrees of freedom.
double twoTailedProbability(double t, double df) {
    // The probability is the incomplete beta function at x with a = df / 2 and b = 1 / 2. A t of 0
    // gives x = 1 and probability 1, and a huge t drives x to 0; both ends return early because a
    // logarithm below would be infinite.
    const double x = df / (t * t + df);
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double a = df / 2;
    const double b = 0.5;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges quickly only for x below this bound; above it, the symmetric form
    // with a and b swapped is used. With t = 1 and df = 1, x is 0.5, the bound is 0.5, and the
    // second form gives 0.5.
    if (x < (a + 1) / (a + b + 2)) return front * betaContinuedFraction(a, b, x) / a;
    return 1 - front * betaContinuedFraction(b, a, 1 - x) / b;
}

struct Moments {
    double n = 0;
    double mean = 0;
    double variance = 0;
};

// Sample moments, dividing by n - 1. Below two values the variance stays 0, so callers test n
// before using it.
Moments momentsOf(const std::vector<double>& values) {
    Moments m;
    m.n = static_cast<double>(values.size());
    if (values.empty()) return m;
    for (const double v : values) m.mean += v;
    m.mean /= m.n;
    if (values.size() < 2) return m;
    for (const double v : values) m.variance += (v - m.mean) * (v - m.mean);
    m.variance /= m.n - 1;
    return m;
}

std::vector<double> presentValues(const std::vector<SampleEntry>& entries) {
    std::vector<double> values;
    for (const SampleEntry& e : entries) {
        if (e.present) values.push_back(e.value);
    }
    return values;
}

}  // namespace

Value finishedResult(double x) {
    if (!std::isfinite(x)) return ErrorCode::Num;
    return positiveZero(normalizeTo15Digits(x));
}

Value normDist(const Value* args, std::uint64_t count, FunctionContext&) {
    const double x = numberArgument(args, count, 0);
    const double mean = numberArgument(args, count, 1);
    const double sd = numberArgument(args, count, 2);
    const bool cumulative = toBooleanOrThrow(argumentAt(args, count, 3));
    // Checked after all four arguments are converted, so a conversion error wins over this one.
    if (sd <= 0) return ErrorCode::Num;
    const double z = (x - mean) / sd;
    // With z = 0 erfc is 1 and the result 0.5; using erfc of the negated z keeps precision in the
    // far lower tail.
    if (cumulative) return finishedResult(0.5 * std::erfc(z / -kSqrtTwo));
    return finishedResult(std::exp(-0.5 * z * z) / kSqrtTwoPi / sd);
}

Value normInv(const Value* args, std::uint64_t count, FunctionContext&) {
    const double p = numberArgument(args, count, 0);
    const double mean = numberArgument(args, count, 1);
    const double sd = numberArgument(args, count, 2);
    if (p <= 0 || p >= 1 || sd <= 0) return ErrorCode::Num;
    return finishedResult(mean + inverseNormal(p) * sd);
}

// Errors in the samples are reported before tails and type are read, the first sample before the
// second.
Value tTest(const Value* args, std::uint64_t count, FunctionContext&) {
    std::vector<SampleEntry> first;
    std::vector<SampleEntry> second;
    if (const auto error = collectSample(argumentAt(args, count, 0), first)) return *error;
    if (const auto error = collectSample(argumentAt(args, count, 1), second)) return *error;
    const double tails = truncated(numberArgument(args, count, 2));
    const double type = truncated(numberArgument(args, count, 3));
    if (tails != 1 && tails != 2) return ErrorCode::Num;
    if (type < 1 || type > 3) return ErrorCode::Num;
    double t = 0;
    double df = 0;
    if (type == 1) {
        // The sizes include gaps, since pairing goes by position.
        if (first.size() != second.size()) return ErrorCode::NA;
        if (first.empty()) return ErrorCode::Div0;
        std::vector<double> differences;
        for (std::size_t i = 0; i < first.size(); ++i) {
            // A gap on either side drops the pair: {3, 5, 8} against {1, blank, 4} leaves the
            // differences 2 and 4, with mean 3 and variance 2, so t = 3 and df = 1.
            if (first[i].present && second[i].present) differences.push_back(first[i].value - second[i].value);
        }
        const Moments m = momentsOf(differences);
        if (m.n < 2 || m.variance == 0) return ErrorCode::Div0;
        t = m.mean / std::sqrt(m.variance / m.n);
        df = m.n - 1;
    } else {
        const Moments m1 = momentsOf(presentValues(first));
        const Moments m2 = momentsOf(presentValues(second));
        if (m1.n < 2 || m2.n < 2) return ErrorCode::Div0;
        if (type == 3) {
            const double w = m1.variance / m1.n + m2.variance / m2.n;
            if (w == 0) return ErrorCode::Div0;
            t = (m1.mean - m2.mean) / std::sqrt(w);
            const double q1 = m1.variance / m1.n;
            const double q2 = m2.variance / m2.n;
            // Unequal variances give a degree of freedom that need not be whole. Two samples of 5
            // with variance 4 have w = 1.6 and reach 2.56 / 0.32 = 8, the same as the pooled
            // formula.
            df = w * w / (q1 * q1 / (m1.n - 1) + q2 * q2 / (m2.n - 1));
        } else {
            // Pools both variances, weighted by their degrees of freedom, into one standard error
            // for the difference of means.
            const double s = std::sqrt(((m2.n - 1) * m2.variance + (m1.n - 1) * m1.variance) / (m1.n + m2.n - 2) *
                                       (1 / m1.n + 1 / m2.n));
            if (s == 0) return ErrorCode::Div0;
            t = (m1.mean - m2.mean) / s;
            df = m1.n + m2.n - 2;
        }
    }
    const double p = twoTailedProbability(t, df);
    // One tail is half of two whatever the sign of t, as only its square entered the probability.
    return finishedResult(tails == 1 ? 0.5 * p : p);
}

}  // namespace lumicel::formula
