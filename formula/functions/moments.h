#pragma once

#include <vector>

// Means and variances as the statistical functions and SUBTOTAL compute
// them: sums added in list order, deviations taken after the mean is known.
namespace lumicel::formula {

double meanOf(const std::vector<double>& numbers);
// Sum of squared deviations divided by n - 1 (sample) or n; needs at least
// two numbers for a sample and one otherwise.
double varianceOf(const std::vector<double>& numbers, bool sample);

}  // namespace lumicel::formula
