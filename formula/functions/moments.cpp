/*
 * Computes mean and variance in two passes, the mean first. Callers must check the count
 * beforehand: an empty list, or a sample of one, divides 0 by 0.
 */
#include "formula/functions/moments.h"

namespace lumicel::formula {

double meanOf(const std::vector<double>& numbers) {
    double total = 0;
    for (const double x : numbers) total += x;
    return total / static_cast<double>(numbers.size());
}

double varianceOf(const std::vector<double>& numbers, bool sample) {
    const double mean = meanOf(numbers);
    double squares = 0;
    for (const double x : numbers) squares += (x - mean) * (x - mean);
    const double n = static_cast<double>(numbers.size());
    return squares / (sample ? n - 1 : n);
}

}  // namespace lumicel::formula
