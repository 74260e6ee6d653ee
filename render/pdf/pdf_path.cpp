#include "render/pdf/pdf_path.h"

#include "render/pdf/pdf_syntax.h"

namespace lumicel::render {
namespace {

constexpr float kTwoThirds = 0.6666667f;

void appendCurve(std::string& out, juce::Point<float> first, juce::Point<float> second, juce::Point<float> end) {
    appendPdfPoint(out, first.x, first.y);
    out += ' ';
    appendPdfPoint(out, second.x, second.y);
    out += ' ';
    appendPdfPoint(out, end.x, end.y);
    out += " c\n";
}

}  // namespace

void appendPathOperators(std::string& out, const juce::Path& path) {
    juce::Point<float> current;
    juce::Point<float> subpathStart;
    juce::Path::Iterator it(path);
    while (it.next()) {
        switch (it.elementType) {
            case juce::Path::Iterator::startNewSubPath:
                appendPdfPoint(out, it.x1, it.y1);
                out += " m\n";
                current = subpathStart = {it.x1, it.y1};
                break;
            case juce::Path::Iterator::lineTo:
                appendPdfPoint(out, it.x1, it.y1);
                out += " l\n";
                current = {it.x1, it.y1};
                break;
            case juce::Path::Iterator::quadraticTo: {
                const juce::Point<float> control{it.x1, it.y1};
                const juce::Point<float> end{it.x2, it.y2};
                appendCurve(out, current + (control - current) * kTwoThirds, end + (control - end) * kTwoThirds, end);
                current = end;
                break;
            }
            case juce::Path::Iterator::cubicTo:
                appendCurve(out, {it.x1, it.y1}, {it.x2, it.y2}, {it.x3, it.y3});
                current = {it.x3, it.y3};
                break;
            case juce::Path::Iterator::closePath:
                out += "h\n";
                current = subpathStart;
                break;
        }
    }
}

std::string pathOperators(const juce::Path& path) {
    std::string text;
    appendPathOperators(text, path);
    return text;
}

}  // namespace lumicel::render
