/*
 * Walks a path once and appends one line of PDF text per element, tracking the current point
 * because PDF curves are cubic and raising a quadratic needs its start.
 */
#include "render/pdf/pdf_path.h"

#include "render/pdf/pdf_syntax.h"

#include <cmath>

namespace lumicel::render {
namespace {

constexpr float kTwoThirds = 0.6666667f;

void appendPoint(std::string& out, juce::Point<float> point, PathPrecision precision) {
    // Only this copy is rounded; the caller tracks exact positions, so rounding errors do not add
    // up along the path.
    if (precision == PathPrecision::wholeUnits) point = {std::round(point.x), std::round(point.y)};
    appendPdfPoint(out, point.x, point.y);
}

void appendCurve(std::string& out, juce::Point<float> first, juce::Point<float> second, juce::Point<float> end,
                 PathPrecision precision) {
    appendPoint(out, first, precision);
    out += ' ';
    appendPoint(out, second, precision);
    out += ' ';
    appendPoint(out, end, precision);
    out += " c\n";
}

}  // namespace

void appendPathOperators(std::string& out, const juce::Path& path, PathPrecision precision) {
    juce::Point<float> current;
    juce::Point<float> subpathStart;
    juce::Path::Iterator it(path);
    while (it.next()) {
        switch (it.elementType) {
            case juce::Path::Iterator::startNewSubPath:
                appendPoint(out, {it.x1, it.y1}, precision);
                out += " m\n";
                current = subpathStart = {it.x1, it.y1};
                break;
            case juce::Path::Iterator::lineTo:
                appendPoint(out, {it.x1, it.y1}, precision);
                out += " l\n";
                current = {it.x1, it.y1};
                break;
            case juce::Path::Iterator::quadraticTo: {
                const juce::Point<float> control{it.x1, it.y1};
                const juce::Point<float> end{it.x2, it.y2};
                // Each cubic control point lies two thirds of the way from an end to the quadratic
                // one: start (0, 0), control (3, 3) and end (6, 0) give (2, 2) and (4, 2).
                appendCurve(out, current + (control - current) * kTwoThirds, end + (control - end) * kTwoThirds, end,
                            precision);
                current = end;
                break;
            }
            case juce::Path::Iterator::cubicTo:
                appendCurve(out, {it.x1, it.y1}, {it.x2, it.y2}, {it.x3, it.y3}, precision);
                current = {it.x3, it.y3};
                break;
            case juce::Path::Iterator::closePath:
                out += "h\n";
                // Closing moves the current point back to the subpath's start, from where a
                // following quadratic would be raised.
                current = subpathStart;
                break;
        }
    }
}

std::string pathOperators(const juce::Path& path, PathPrecision precision) {
    std::string text;
    appendPathOperators(text, path, precision);
    return text;
}

}  // namespace lumicel::render
