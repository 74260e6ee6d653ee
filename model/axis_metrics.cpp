/*
 * Keeps the sizes of a long run of 1-based indices as one default plus sparse exceptions, and
 * converts between index and pixel position. An exception is stored as its difference from the
 * default, grouped in blocks of 4096, with a sum per block and running sums over the blocks.
 * Changes pass through updateBlock, which corrects the block's sum and sets a dirty flag; the
 * running sums are rebuilt only when a position is next asked for. A lookup then needs those sums
 * and the exceptions of a single block.
 */
#include "model/axis_metrics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace lumicel::model {

namespace {

constexpr int kBlockShift = 12;
constexpr int kBlockSize = 1 << kBlockShift;

int blockOf(int index) { return (index - 1) >> kBlockShift; }

// From 2^52 upwards every double is a whole number.
constexpr double kWholeFrom = 4503599627370496.0;

double roundHalfUp(double v) {
    if (std::fabs(v) >= kWholeFrom) return v;
    const double f = std::floor(v);
    // Comparing the fraction avoids adding 0.5 to `v` itself, which can round up to a whole number
    // for a value just below a half. A negative half goes up: -2.5 gives -2.
    return v - f >= 0.5 ? f + 1 : f;
}

double roundHalfUp2(double v) { return roundHalfUp(v * 100) / 100; }

}  // namespace

AxisMetrics::AxisMetrics(int count, double defaultSize) : count(count), defaultSize(defaultSize) {
    if (count <= 0) {
        throw std::invalid_argument("AxisMetrics: invalid count (" + std::to_string(count) + ")");
    }
    // Written as a negation so that NaN is refused as well; infinity is accepted.
    if (!(defaultSize > 0)) throw std::invalid_argument("AxisMetrics: invalid defaultSize");
    blockCount = ((count - 1) >> kBlockShift) + 1;
    blockDelta.assign(static_cast<std::size_t>(blockCount), 0.0);
    // One entry more than there are blocks: entry b holds the differences of the blocks before b,
    // and the last one those of the whole axis.
    prefix.assign(static_cast<std::size_t>(blockCount) + 1, 0.0);
}

double AxisMetrics::rawSize(int index) const {
    const auto it = sizes.find(index);
    return it == sizes.end() ? defaultSize : it->second;
}

double AxisMetrics::size(int index) const { return isHidden(index) ? 0.0 : rawSize(index); }

bool AxisMetrics::isHidden(int index) const { return hidden.count(index) != 0; }

void AxisMetrics::checkIndex(int index) const {
    if (index < 1 || index > count) {
        throw std::out_of_range("AxisMetrics: index out of range: " + std::to_string(index) +
                                " (1.." + std::to_string(count) + ")");
    }
}

void AxisMetrics::rebuildPrefix() {
    if (!dirty) return;
    prefix[0] = 0;
    double running = 0;
    for (int b = 0; b < blockCount; ++b) {
        running += blockDelta[static_cast<std::size_t>(b)];
        prefix[static_cast<std::size_t>(b) + 1] = running;
    }
    dirty = false;
}

double AxisMetrics::total() {
    rebuildPrefix();
    return static_cast<double>(count) * defaultSize + prefix[static_cast<std::size_t>(blockCount)];
}

// Extent of a run of default-sized indices; an empty run is 0 even when the
// default size is infinite.
double AxisMetrics::defaultRun(int indices) const {
    return indices == 0 ? 0.0 : static_cast<double>(indices) * defaultSize;
}

// Reads `prefix` as it stands, so a rebuild must have come first; indexAt gets it through total().
double AxisMetrics::blockStart(int block) const {
    return defaultRun(block) * kBlockSize + prefix[static_cast<std::size_t>(block)];
}

double AxisMetrics::start(int index) {
    if (index < 2) return 0;
    if (index > count) return total();
    rebuildPrefix();
    const int block = blockOf(index);
    // Starts from the blocks before this one and adds the differences of smaller indices in its
    // own block. With a default of 20 and index 3 set to 50, index 5 starts at 4 * 20 + 30 = 110.
    double s = prefix[static_cast<std::size_t>(block)];
    if (const auto it = blockDeltas.find(block); it != blockDeltas.end()) {
        for (const auto& [k, delta] : it->second) {
            if (k >= index) break;
            s += delta;
        }
    }
    return static_cast<double>(index - 1) * defaultSize + s;
}

double AxisMetrics::end(int index) { return start(index) + size(index); }

// The index that lies `offset` into a default-sized run beginning at `first`,
// never beyond `last`.
int AxisMetrics::indexInRun(int first, double offset, int last) const {
    const double steps = std::floor(offset / defaultSize);
    if (!(steps > 0)) return std::min(first, last);
    if (steps >= static_cast<double>(last - first)) return last;
    return first + static_cast<int>(steps);
}

int AxisMetrics::indexAt(double position) {
    if (!(position > 0)) return 1;
    if (position >= total()) return count;

    // Finds the last block starting at or before the position, so blocks of no extent that share a
    // start are passed over.
    int lo = 0;
    int hi = blockCount - 1;
    int found = 0;
    while (lo <= hi) {
        const int mid = lo + ((hi - lo) >> 1);
        if (position >= blockStart(mid)) {
            found = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }

    int e = found * kBlockSize + 1;
    const int last = std::min(count, e + kBlockSize - 1);
    double r = position - blockStart(found);
    if (const auto it = blockDeltas.find(found); it != blockDeltas.end()) {
        // Alternates between the default-sized gap before an exception and the exception itself.
        // With a default of 20 and index 3 hidden, position 45 leaves 5 after the gap of 40, index
        // 3 covers none of it, and the search goes on from 4, which is the answer.
        for (const auto& [k, delta] : it->second) {
            const double gap = defaultRun(k - e);
            if (gap > r) return indexInRun(e, r, last);
            r -= gap;
            const double extent = size(k);
            if (extent > r) return k;
            r -= extent;
            e = k + 1;
        }
    }
    if (e > last) return std::min(count, e);
    return indexInRun(e, r, last);
}

std::pair<int, int> AxisMetrics::visibleRange(int margin, double offset, double extent) {
    if (!(offset > 0)) offset = 0;
    if (!(extent > 0)) extent = 0;
    const double windowEnd = offset + extent;
    const int first = indexAt(offset);
    int last = indexAt(windowEnd);
    // The window's end is exclusive: with 20 px entries and a window from 0 to 40, indexAt(40)
    // gives 3, which starts at 40 and is dropped.
    if (first < last && !(start(last) < windowEnd)) --last;
    const long long low = static_cast<long long>(first) - margin;
    const long long high = static_cast<long long>(last) + margin;
    return {low <= 0 ? 1 : static_cast<int>(std::min<long long>(low, count)),
            high > count ? count : static_cast<int>(std::max<long long>(high, 1))};
}

void AxisMetrics::setSize(int index, double newSize) {
    checkIndex(index);
    if (!(newSize > 0)) newSize = 0;
    if (newSize != defaultSize) {
        sizes[index] = newSize;
    } else {
        sizes.erase(index);
    }
    updateBlock(index);
}

void AxisMetrics::hide(int index) {
    checkIndex(index);
    hidden.insert(index);
    updateBlock(index);
}

void AxisMetrics::show(int index) {
    checkIndex(index);
    hidden.erase(index);
    updateBlock(index);
}

// Must run after `sizes` or `hidden` has changed: the new difference is read from them, the old
// one from what the block still stores.
void AxisMetrics::updateBlock(int index) {
    const int block = blockOf(index);
    auto it = blockDeltas.find(block);
    double oldDelta = 0;
    if (it != blockDeltas.end()) {
        if (const auto found = it->second.find(index); found != it->second.end()) oldDelta = found->second;
    }
    const double newDelta = size(index) - defaultSize;
    if (oldDelta == newDelta) return;

    if (newDelta != 0) {
        if (it == blockDeltas.end()) it = blockDeltas.emplace(block, std::map<int, double>{}).first;
        it->second[index] = newDelta;
    } else if (it != blockDeltas.end()) {
        it->second.erase(index);
        if (it->second.empty()) {
            blockDeltas.erase(it);
            it = blockDeltas.end();
        }
    }

    double& sum = blockDelta[static_cast<std::size_t>(block)];
    if (it == blockDeltas.end()) {
        // An emptied block is set to exactly 0, which drops rounding residue from earlier
        // additions.
        sum = 0;
    } else {
        sum = (newDelta - oldDelta) + sum;
        // An infinite delta poisons the running sum; start the block afresh.
        if (!std::isfinite(sum)) {
            sum = 0;
            for (const auto& entry : it->second) sum += entry.second;
        }
    }
    dirty = true;
}

// Looks at stored differences, so a hidden index counts as an override and a visible one set to
// the default size does not.
bool AxisMetrics::hasOverridesIn(int first, int last) const {
    first = std::max(first, 1);
    last = std::min(last, count);
    if (last < first) return false;
    for (int block = blockOf(first); block <= blockOf(last); ++block) {
        const auto it = blockDeltas.find(block);
        if (it == blockDeltas.end()) continue;
        const auto candidate = it->second.lower_bound(first);
        if (candidate != it->second.end() && candidate->first <= last) return true;
    }
    return false;
}

double columnWidthToPixels(double width) {
    if (!(width > 0)) return 0;
    // A width of 8.43 gives 5 + 59.01, rounded to 64 px. Below 1 the scale is 12 px per unit,
    // which meets the other formula at 12 px for a width of 1.
    return roundHalfUp(width < 1 ? 12 * width : 5 + width * 7);
}

double pixelsToColumnWidth(double pixels) {
    if (!(pixels > 0)) return 0;
    return roundHalfUp2(pixels < 12 ? pixels / 12 : (pixels - 5) / 7);
}

double pointsToPixels(double points) {
    if (!(points > 0)) return 0;
    return roundHalfUp(points / 0.75);
}

double pixelsToPoints(double pixels) {
    if (!(pixels > 0)) return 0;
    return roundHalfUp2(pixels * 0.75);
}

namespace {

// A whole number of pixels, saturated to int; 0 when not finite.
int saturatedPixels(double whole) {
    // Converting a double outside the range of int is undefined, hence the bounds before the cast.
    if (!std::isfinite(whole)) return 0;
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

}  // namespace

int storedWidthToPixels(double width) {
    if (!(width > 0)) return 0;
    // The bias of half a digit in 1/256 units makes the truncation land on
    // the pixel the writer meant.
    const double bias = std::floor(128 / kDigitWidthPixels);
    return saturatedPixels(std::floor((width * 256 + bias) / 256 * kDigitWidthPixels));
}

double pixelsToStoredWidth(double pixels) {
    if (!std::isfinite(pixels) || !(pixels > 0)) return 0;
    const double units = std::floor(pixels * 256 / kDigitWidthPixels);
    // For huge inputs the product can become infinite; the plain quotient is then used without
    // cutting to 1/256 units.
    return std::isfinite(units) ? units / 256 : pixels / kDigitWidthPixels;
}

// Negative points keep their sign here, unlike in pointsToPixels, and halves round away from zero.
int pointsToWholePixels(double points) { return saturatedPixels(std::round(points / 0.75)); }

}  // namespace lumicel::model
