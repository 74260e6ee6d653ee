#pragma once

// Where each row or column of a sheet starts and ends, as the grid and print
// layouts place cells, and the conversions between the sheet's size units,
// points and pixels.

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumicel::model {

// Positions along one axis of a sheet (rows or columns). Sizes are kept as
// per-index differences from the default, grouped in blocks of 4096 indices,
// with lazily rebuilt prefix sums over the blocks so that lookups stay fast
// on a million-row axis.
class AxisMetrics {
public:
    AxisMetrics(int count, double defaultSize);

    double rawSize(int index) const;
    double size(int index) const;
    bool isHidden(int index) const;

    // These refresh the cached prefix sums, hence not const.
    double total();
    double start(int index);
    double end(int index);
    int indexAt(double position);
    std::pair<int, int> visibleRange(int margin, double offset, double extent);

    void setSize(int index, double size);
    void hide(int index);
    void show(int index);

    bool hasOverridesIn(int first, int last) const;
    void checkIndex(int index) const;
    void rebuildPrefix();

private:
    double blockStart(int block) const;
    void updateBlock(int index);
    double defaultRun(int indices) const;
    int indexInRun(int first, double offset, int last) const;

    int count;
    double defaultSize;
    int blockCount;
    std::unordered_map<int, double> sizes;
    std::unordered_set<int> hidden;
    std::vector<double> blockDelta;
    std::vector<double> prefix;
    bool dirty = false;
    std::unordered_map<int, std::map<int, double>> blockDeltas;
};

// Spreadsheet size units and pixels; results are 0 for arguments not above 0.
double columnWidthToPixels(double width);
double pixelsToColumnWidth(double pixels);
double pointsToPixels(double points);
double pixelsToPoints(double pixels);

// Column widths as files store them: in widths of the default font's widest
// digit, the 5 pixels of cell padding included.
inline constexpr double kDigitWidthPixels = 7;
// A stored width to the whole pixels it was written from, saturated to int;
// 0 for widths not above 0.
int storedWidthToPixels(double width);
// Pixels to a stored width of whole 1/256 digits, cut down so that
// storedWidthToPixels gives the pixels back; 0 for pixels not above 0.
double pixelsToStoredWidth(double pixels);
// Points to whole pixels, half away from zero and saturated to int, as row
// heights read from files are kept.
int pointsToWholePixels(double points);

}  // namespace lumicel::model
