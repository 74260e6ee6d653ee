/*
 * Names transparency states as pages ask for them and, at the end, writes the fonts and the one
 * dictionary that lists each kind of resource.
 */
#include "render/pdf/pdf_resources.h"

#include "render/pdf/pdf_syntax.h"

#include <algorithm>
#include <cmath>

namespace lumicel::render {
namespace {

void appendSection(std::string& out, const char* section, const std::vector<NamedObject>& list) {
    if (list.empty()) return;
    out += section;
    out += " << ";
    appendNamedObjects(out, list);
    out += ">>";
}

}  // namespace

PdfResources::PdfResources(PdfObjectTable& table) : objects(&table) {}

std::string PdfResources::alphaStateFor(float alpha) {
    // std::clamp lets NaN through and rounding it gives no defined number, so it counts as fully
    // transparent.
    if (std::isnan(alpha)) alpha = 0.0f;
    // 0.5004 and 0.5 both become 500 and share GA500; 1.7 is clamped to 1000.
    const long thousandths = std::lroundf(std::clamp(alpha, 0.0f, 1.0f) * 1000.0f);
    const auto [entry, added] = alphaStates.try_emplace(static_cast<int>(thousandths));
    if (added) entry->second = "GA" + std::to_string(thousandths);
    return entry->second;
}

void PdfResources::writeObjects(int resourcesObject) {
    std::vector<NamedObject> fontObjects;
    fontObjects.reserve(fonts.size());
    // Fonts go first, as the dictionary needs their object numbers.
    for (const PdfFont& font : fonts) fontObjects.push_back({font.name, writeFont(font)});

    std::string dictionary = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
    appendSection(dictionary, " /Font", fontObjects);
    appendSection(dictionary, " /XObject", images);
    if (!alphaStates.empty()) {
        dictionary += " /ExtGState << ";
        for (const auto& [thousandths, name] : alphaStates) {
            const std::string alpha = pdfNumber(thousandths / 1000.0);
            dictionary += "/" + name + " << /Type /ExtGState /ca " + alpha + " /CA " + alpha + " >> ";
        }
        dictionary += ">>";
    }
    appendSection(dictionary, " /Shading", shadings);
    dictionary += " >>";
    // The number must have been allocated beforehand; pages can refer to it before it is filled.
    objects->set(resourcesObject, std::move(dictionary));
}

}  // namespace lumicel::render
