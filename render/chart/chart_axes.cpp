/*
 * Computes the shared chart geometry with functions that keep no state. Values pass through
 * seriesValueRange and niceScale into an AxisScale, which axisTicks expands into tick values and
 * valueToY or valueToX maps into the rectangle from chartPlotArea. Category centres, bar slots and
 * label steps depend on counts and sizes alone. Much of the code deals with NaN, infinite, empty
 * or equal input before it can reach a division or an integer cast.
 */
#include "render/chart/chart_axes.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"
#include "core/unicode.h"

namespace lumicel::render {
namespace {

// NaN and sizes below the minimum become the minimum.
double atLeast(double value, double minimum) {
    // NaN fails the comparison and so gives the minimum; std::max(value, minimum) would return the
    // NaN.
    return value >= minimum ? value : minimum;
}

// Maps min to 0 and max to 1 without clamping, so values off the scale land outside the plot. A
// flat scale returns the plain offset instead of dividing by 0.
double scaleFraction(const AxisScale& scale, double value) {
    const double span = scale.max - scale.min;
    const double offset = value - scale.min;
    return span == 0 || std::isnan(span) ? offset : offset / span;
}

std::int64_t labelStep(std::size_t count, double room) {
    // Capped before the cast, because converting a double beyond the integer's range is undefined.
    // NaN fails the test and counts as room for one label.
    const auto perLabel = room >= 1 ? static_cast<std::uint64_t>(std::min(room, 1e18)) : std::uint64_t{1};
    // Division rounded up: 30 labels with room for 5 give (30 + 4) / 5 = 6.
    const std::uint64_t step = (static_cast<std::uint64_t>(count) + perLabel - 1) / perLabel;
    return static_cast<std::int64_t>(std::max<std::uint64_t>(step, 1));
}

}  // namespace

double AxisScale::valueToY(const PlotRect& plot, double value) const {
    return plot.y + plot.height - plot.height * scaleFraction(*this, value);
}

double AxisScale::valueToX(const PlotRect& plot, double value) const {
    return plot.x + plot.width * scaleFraction(*this, value);
}

double AxisScale::baseline() const {
    // NaN is tested first because std::max would pass it through.
    const double fromZero = std::isnan(min) ? 0 : std::max(min, 0.0);
    return std::min(fromZero, max);
}

double BarSlots::offset(std::size_t category, std::size_t series) const {
    // Half of the slot's gap comes before the group, which centres the bars in their slot.
    return (slot - group) * 0.5 + slot * static_cast<double>(category) + bar * static_cast<double>(series);
}

ValueRange seriesValueRange(std::span<const std::vector<ChartValue>> series) {
    ValueRange range;
    for (const std::vector<ChartValue>& values : series) {
        for (const ChartValue& v : values) {
            // An infinite bound would be read as 0 by niceScale, and the real extreme on that side
            // would be lost.
            if (!v.present() || !std::isfinite(v.value)) continue;
            if (!range.found) {
                // The first value sets both ends, so the initial zeros never count as data.
                range = {v.value, v.value, true};
            } else {
                range.min = std::min(range.min, v.value);
                range.max = std::max(range.max, v.value);
            }
        }
    }
    return range;
}

AxisScale seriesScale(std::span<const std::vector<ChartValue>> series, std::int32_t tickCount) {
    const ValueRange range = seriesValueRange(series);
    return range.found ? niceScale(tickCount, true, range.min, range.max) : niceScale(tickCount, true, 0, 1);
}

PlotRect chartPlotArea(const PlotAreaOptions& options, double width, double height) {
    const double top = options.hasTitle ? 32 : 10;
    // The first legend row takes 26 and each further one 14, so 3 rows take 54.
    double bottom = options.hasLegend ? (std::max(options.legendRows, 1) - 1) * 14.0 + 26 : 8;
    if (options.xLabels) bottom += 18;
    const double left = options.yLabels ? 46 : 10;
    constexpr double right = 12;
    return {left, top, atLeast(width - left - right, 10), atLeast(height - top - bottom, 10)};
}

double niceTickStep(double rawStep) {
    // The largest power of ten not above rawStep, so the ratio runs from 1 up to 10. For 42 that
    // is 10 and 4.2, which gives 50.
    const double power = std::pow(10.0, std::floor(std::log10(rawStep)));
    const double ratio = rawStep / power;
    if (ratio <= 1) return power;
    if (ratio <= 2) return 2 * power;
    if (ratio <= 5) return 5 * power;
    return 10 * power;
}

std::int32_t tickDecimals(double step) {
    if (!std::isfinite(step) || step <= 0) return 0;
    return std::max(0, 1 - static_cast<std::int32_t>(std::floor(std::log10(step))));
}

double roundToStepDecimals(double value, double step) {
    if (!std::isfinite(value)) return value;
    // Formatting and parsing back yields the double nearest to the short decimal. Beyond 15
    // decimals small values collapse to 0.
    return core::stringToNumber(core::numberToFixed(value, std::min(tickDecimals(step), 15)));
}

AxisScale niceScale(std::int32_t tickCount, bool includeZero, double low, double high) {
    const AxisScale unknown;
    double lo = std::isfinite(low) ? low : 0;
    double hi = std::isfinite(high) ? high : 0;
    double min = 0;
    double max = 0;
    if (lo > hi && !includeZero) {
        min = hi;
        max = lo;
    } else {
        // Replacing a non-finite bound by 0 can reverse the order: 5 to infinity becomes 5 to 0,
        // then 0 to 5.
        if (lo > hi) std::swap(lo, hi);
        if (includeZero && lo > 0) {
            lo = 0;
        } else if (includeZero && hi < 0) {
            hi = 0;
        }
        // Equal bounds have no span, so the scale is stretched to 0 even without includeZero: -3
        // becomes -3 to 0.
        if (lo == hi) {
            if (lo == 0) return unknown;
            min = std::min(lo, 0.0);
            max = std::max(lo, 0.0);
        } else {
            min = lo;
            max = hi;
        }
    }

    // A subnormal span underflows the step to 0 and a huge one overflows it;
    // either would put NaN or infinite geometry on the page.
    const double span = max - min;
    if (!std::isfinite(span)) return unknown;
    // n ticks enclose n - 1 intervals, and at least 2 ticks keep the divisor above 0. For 0 to 47
    // and 10 ticks, 47 / 9 = 5.2 becomes 10.
    const double step = niceTickStep(span / (std::max(tickCount, 2) - 1));
    if (!std::isfinite(step) || !(step > 0)) return unknown;
    // Both ends move outwards to multiples of the step: -12 to 30 by 5 becomes -15 to 30.
    AxisScale scale{roundToStepDecimals(std::floor(min / step) * step, step),
                    roundToStepDecimals(std::ceil(max / step) * step, step), step};
    if (!std::isfinite(scale.min) || !std::isfinite(scale.max)) return unknown;
    return scale;
}

std::vector<double> axisTicks(const AxisScale& scale) {
    std::vector<double> ticks;
    if (!(scale.step > 0) || !std::isfinite(scale.min) || !std::isfinite(scale.max) || scale.min > scale.max) {
        return ticks;
    }
    // Rounds to the nearest index, so a quotient just under a whole number still keeps the top
    // tick.
    const double lastIndex = std::floor(0.5 + (scale.max - scale.min) / scale.step);
    for (double k = 0; k <= lastIndex && ticks.size() < kMaxAxisTicks; ++k) {
        // Multiplying from min keeps rounding errors from adding up over the ticks.
        ticks.push_back(roundToStepDecimals(scale.min + k * scale.step, scale.step));
    }
    return ticks;
}

double categoryCenterX(std::size_t count, const PlotRect& plot, std::size_t index) {
    // No categories count as one, which puts index 0 at the middle of the plot.
    const auto n = static_cast<double>(std::max<std::size_t>(count, 1));
    return plot.x + plot.width * (static_cast<double>(index) + 0.5) / n;
}

double categoryCenterY(std::size_t count, const PlotRect& plot, std::size_t index) {
    const auto n = static_cast<double>(std::max<std::size_t>(count, 1));
    return plot.y + plot.height * (static_cast<double>(index) + 0.5) / n;
}

BarSlots barSlots(std::int32_t categories, std::int32_t series, double extent, double gapRatio) {
    BarSlots slots;
    slots.slot = extent / std::max(categories, 1);
    slots.group = (1 - gapRatio) * slots.slot;
    slots.bar = slots.group / std::max(series, 1);
    return slots;
}

std::int64_t xLabelStep(std::size_t count, const PlotRect& plot) {
    return labelStep(count, std::floor(plot.width / 56));
}

std::int64_t yLabelStep(std::size_t count, const PlotRect& plot) {
    return labelStep(count, std::floor(plot.height * 0.0625));
}

double estimateLabelWidth(std::string_view text) {
    return static_cast<double>(core::utf8ToUtf16(text).size()) * 11 * 0.58;
}

double boundedCoordinate(double value) {
    // std::clamp would hand NaN back unchanged.
    if (std::isnan(value)) return 0;
    return std::clamp(value, -kChartCoordinateBound, kChartCoordinateBound);
}

}  // namespace lumicel::render
