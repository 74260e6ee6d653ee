/*
 * Maps an icon set's name to a family, gives each index its colour and place in the cell, and
 * draws the icon from vector paths. Shapes are written in a square of 16 by 16 units, which
 * drawIcon stretches onto the box with a single transform. iconFamilyCount sets the valid indices
 * for both colour and drawing, so a new family must be added there before it shows at all. Index 0
 * is the top of a set: the arrow points up and all rating bars are lit.
 */
#include "render/grid/grid_icons.h"
#include "render/juce_named_colours.h"

#include <algorithm>
#include <array>
#include <utility>

namespace lumicel::render {
namespace {

constexpr juce::uint32 kGreen = 0xff3c9e47;
constexpr juce::uint32 kAmber = 0xffeaa800;
constexpr juce::uint32 kRed = 0xffd6504c;
constexpr juce::uint32 kRatingOn = 0xff4472c4;
constexpr juce::uint32 kRatingOff = 0xffd6dce4;

struct IconName {
    std::string_view name;
    IconFamily family;
};

// Names must match whole and in the same case. Plain "arrows" is missing because it depends on the
// count, which iconFamilyFromName handles first. Keep the array size equal to the number of
// entries, as a larger one would add blank ones.
constexpr std::array<IconName, 18> kIconNames{{
    {"arrows5", IconFamily::Arrows5},        {"5arrows", IconFamily::Arrows5},
    {"arrows3", IconFamily::Arrows3},        {"3arrows", IconFamily::Arrows3},
    {"traffic", IconFamily::TrafficLights},  {"3lights", IconFamily::TrafficLights},
    {"lights3", IconFamily::TrafficLights},  {"trafficLights3", IconFamily::TrafficLights},
    {"symbols", IconFamily::Symbols},        {"symbols3", IconFamily::Symbols},
    {"3symbols", IconFamily::Symbols},       {"flags", IconFamily::Flags},
    {"flags3", IconFamily::Flags},           {"3flags", IconFamily::Flags},
    {"ratings", IconFamily::Ratings},        {"rating5", IconFamily::Ratings},
    {"ratings5", IconFamily::Ratings},       {"5ratings", IconFamily::Ratings},
}};

juce::Path polygon(std::initializer_list<std::pair<float, float>> points) {
    juce::Path path;
    bool first = true;
    for (const auto& [x, y] : points) {
        if (first)
            path.startNewSubPath(x, y);
        else
            path.lineTo(x, y);
        first = false;
    }
    // Adds the edge back to the first point, so callers don't repeat that point.
    path.closeSubPath();
    return path;
}

void drawIconDisc(DrawingSurface& surface, juce::Colour colour, const juce::AffineTransform& toBox) {
    juce::Path disc;
    disc.addEllipse(2.4f, 2.4f, 11.2f, 11.2f);
    disc.applyTransform(toBox);
    surface.fillPath(colour, disc);
    // A quarter-opaque black rim darkens whatever colour is below. It stays one pixel wide at any
    // icon size, unlike the other strokes.
    surface.strokePath(juce::Colour(0x40000000), disc, 1.0f, false);
}

// A tick for 0, an exclamation mark for 1 and a cross otherwise. Must follow the disc, which would
// cover it.
void drawSymbolMark(DrawingSurface& surface, int index, const juce::AffineTransform& toBox, float unit) {
    juce::Path mark;
    if (index == 0) {
        mark.startNewSubPath(5, 8.2f);
        mark.lineTo(7.2f, 10.4f);
        mark.lineTo(11, 5.8f);
    } else if (index == 1) {
        mark.startNewSubPath(8, 4.6f);
        mark.lineTo(8, 8.8f);
        mark.addEllipse(7.2f, 10.4f, 1.6f, 1.6f);
    } else {
        mark.startNewSubPath(5.6f, 5.6f);
        mark.lineTo(10.4f, 10.4f);
        mark.startNewSubPath(10.4f, 5.6f);
        mark.lineTo(5.6f, 10.4f);
    }
    mark.applyTransform(toBox);
    // The path is already in box coordinates, so the width has to be scaled separately: 1.6 units
    // are 3.2 pixels in a box of 32.
    surface.strokePath(juce::Colours::white, mark, 1.6f * unit, true);
}

}  // namespace

std::int32_t iconFamilyCount(IconFamily family) {
    switch (family) {
        case IconFamily::Arrows5:
        case IconFamily::Ratings: return 5;
        case IconFamily::Arrows3:
        case IconFamily::TrafficLights:
        case IconFamily::Symbols:
        case IconFamily::Flags: return 3;
        // No index is below 0, so a family that ends up here has neither colour nor drawing.
        default: return 0;
    }
}

IconFamily iconFamilyFromName(std::string_view set, int count) {
    // Anything but 3, such as 4, gives the five-arrow family. The names in the table ignore the
    // count.
    if (set == "arrows") return count == 3 ? IconFamily::Arrows3 : IconFamily::Arrows5;
    for (const auto& entry : kIconNames)
        if (entry.name == set) return entry.family;
    return IconFamily::None;
}

juce::Colour iconColour(IconFamily family, int index) {
    const int count = iconFamilyCount(family);
    if (index < 0 || index >= count) return juce::Colour(0x00000000);
    // Indices 0 to 3 still have a lit bar; at 4 all are off.
    if (family == IconFamily::Ratings) return juce::Colour(index <= 3 ? kRatingOn : kRatingOff);
    if (index == 0) return juce::Colour(kGreen);
    // Everything between the first and the last is amber, which for five arrows means 1, 2 and 3.
    return juce::Colour(index == count - 1 ? kRed : kAmber);
}

juce::Rectangle<float> iconBox(juce::Rectangle<float> cell, float scale, VAlign vAlign) {
    // Zero, negative or NaN becomes 1, so the division below is sound.
    const float s = scale > 0 ? scale : 1.0f;
    // Clamped in unscaled units and then scaled back. A height of 15 at scale 1 gives 13; a height
    // of 6 gives 8, more than the cell has.
    const float side = std::clamp(cell.getHeight() / s - 2.0f, 8.0f, 16.0f) * s;
    const float middle = (cell.getHeight() - side) * 0.5f;
    // As far from the aligned edge as a full-height icon in a default row.
    const float inset = std::min(middle, 2 * s);
    const float y = vAlign == VAlign::Top      ? cell.getY() + inset
                    : vAlign == VAlign::Bottom ? cell.getBottom() - side - inset
                                               : cell.getY() + middle;
    return {cell.getX() + 2 * s, y, side, side};
}

juce::Rectangle<float> besideIcon(juce::Rectangle<float> cell, float scale) {
    // The right edge stays put. A 64 by 20 cell at 0, 0 keeps 18 to 64, and a cell narrower than
    // the icon shrinks to no width instead of a negative one.
    return cell.withLeft(std::min(cell.getRight(), iconBox(cell, scale).getRight()));
}

void drawIcon(DrawingSurface& surface, IconFamily family, int index, juce::Rectangle<float> box) {
    if (index < 0 || index >= iconFamilyCount(family) || box.getWidth() <= 0 || box.getHeight() <= 0) return;
    // Scales the stroke widths, and follows the box's width alone.
    const float unit = box.getWidth() / 16.0f;
    const auto toBox = juce::AffineTransform::scale(unit, box.getHeight() / 16.0f).translated(box.getX(), box.getY());
    const juce::Colour colour = iconColour(family, index);
    switch (family) {
        case IconFamily::Arrows5:
        case IconFamily::Arrows3: {
            juce::Path arrow = polygon({{8, 1.5f}, {13, 7.2f}, {10, 7.2f}, {10, 14.5f}, {6, 14.5f}, {6, 7.2f}, {3, 7.2f}});
            // Both families end at 180 degrees, pointing down: four steps of 45 or two of 90.
            const float degrees = static_cast<float>(index) * (family == IconFamily::Arrows5 ? 45.0f : 90.0f);
            // Turned about the centre of the design square, so this has to come before `toBox`.
            if (degrees != 0) arrow.applyTransform(juce::AffineTransform::rotation(degrees * 0.017453292f, 8, 8));
            arrow.applyTransform(toBox);
            surface.fillPath(colour, arrow);
            break;
        }
        case IconFamily::TrafficLights: drawIconDisc(surface, colour, toBox); break;
        case IconFamily::Symbols:
            drawIconDisc(surface, colour, toBox);
            drawSymbolMark(surface, index, toBox, unit);
            break;
        case IconFamily::Flags: {
            juce::Path pole;
            pole.startNewSubPath(4.2f, 14.5f);
            pole.lineTo(4.2f, 1.8f);
            pole.applyTransform(toBox);
            surface.strokePath(juce::Colour(0xff8c8c8c), pole, 1.3f * unit, false);
            // Starts at 4.9, just right of the pole, whose stroke reaches 0.65 units to either
            // side of 4.2.
            juce::Path flag = polygon({{4.9f, 2.2f}, {11.8f, 2.2f}, {9.9f, 5}, {11.8f, 7.8f}, {4.9f, 7.8f}});
            flag.applyTransform(toBox);
            surface.fillPath(colour, flag);
            break;
        }
        case IconFamily::Ratings:
            // Four bars on a common base at 14.2, growing from 4 to 13.6 units. The lit ones are
            // the shortest: index 1 lights three, and index 4 none.
            for (int i = 0; i < 4; ++i) {
                const float length = 4 + 3.2f * static_cast<float>(i);
                juce::Path bar;
                bar.addRectangle(1.4f + 3.5f * static_cast<float>(i), 14.2f - length, 2.7f, length);
                bar.applyTransform(toBox);
                surface.fillPath(juce::Colour(i < 4 - index ? kRatingOn : kRatingOff), bar);
            }
            break;
        default: break;
    }
}

}  // namespace lumicel::render
