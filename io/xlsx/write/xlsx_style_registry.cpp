/*
 * Collects the number formats, fonts, fills, borders and cell formats of an export and writes them
 * as the styles part. styleIndex completes a style with the defaults, registers its parts, then
 * their combination, and returns the position in cellXfs. An entry with a known key is reused and
 * a new one is appended, so the lists must not be reordered or shortened once an index has been
 * given out. writeStyles copies what is registered at that moment, so it belongs after the last
 * addition.
 */
#include "io/xlsx/write/xlsx_style_registry.h"

#include "io/package/xml_escape.h"
#include "io/xlsx/write/xlsx_export_types.h"
#include "io/xlsx/write/xlsx_style_elements.h"
#include "model/numfmt/openxml_codes.h"
#include "model/style_table.h"

namespace lumicel::io::xlsx {
namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds A to Z by hand, so the result does not depend on the locale and other bytes must
        // match exactly.
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

template <typename Build>
std::size_t intern(std::vector<std::string>& items, std::unordered_map<std::string, std::size_t>& index,
                   std::string key, Build build) {
    auto found = index.find(key);
    if (found != index.end()) return found->second;
    // The position is taken before build runs, so build must not add to the same list. It runs for
    // new keys only, which spares formatting XML that is already stored.
    const std::size_t position = items.size();
    items.push_back(build());
    index.emplace(std::move(key), position);
    return position;
}

// Members of the style's object set over the default's, in the style's order.
core::Json mergedMember(const core::Json& base, const core::Json& over) {
    // The merge is one level deep: a member of the style replaces the default's whole value.
    core::Json merged = base;
    for (const auto& [key, value] : over.asObject()) merged.set(key, core::Json(value));
    return merged;
}

}  // namespace

StyleRegistry::StyleRegistry() {
    const core::Json base = model::defaultStyle();
    // The defaults go in first to take index 0 of their lists; addCellXf relies on this when it
    // treats 0 as nothing to apply.
    addFont(base.get("font"));
    // Spreadsheet applications expect these two as fills 0 and 1, so they are placed by hand and
    // the first solid fill gets index 2.
    fills = {"<fill><patternFill patternType=\"none\"/></fill>", "<fill><patternFill patternType=\"gray125\"/></fill>"};
    fillIndex = {{"none", 0}, {"gray125", 1}};
    addBorder(base.get("border"));
    addCellXf(0, 0, 0, 0, "");
}

std::int32_t StyleRegistry::addNumFmt(std::string_view nativeCode) {
    if (nativeCode.empty() || equalsIgnoringAsciiCase(nativeCode, "General")) return 0;
    // Converted first, because the built-in lookup and the map both work on OpenXML syntax. "0,00"
    // is a built-in code there and takes id 2 without an entry in numFmts.
    std::string code = model::numfmt::toOpenXmlCode(nativeCode);
    if (std::optional<int> builtin = model::numfmt::builtinFormatId(code)) return *builtin;
    auto found = numFmtIds.find(code);
    if (found != numFmtIds.end()) return found->second;
    const std::int32_t id = nextNumFmtId++;
    // The map copies the code, so this has to come before the move below.
    numFmtIds.emplace(code, id);
    numFmts.push_back({id, std::move(code)});
    return id;
}

std::size_t StyleRegistry::addFont(const core::Json& font) {
    // The key is the Json text, not the XML, so bold given as 1 and as true makes two entries.
    return intern(fonts, fontIndex, font.dump(-1), [&] { return fontXml(font); });
}

std::size_t StyleRegistry::addFill(const core::Json& fill) {
    const core::Json& typeValue = fill.get("type");
    const std::string type = typeValue.isNull() ? "none" : jsonText(typeValue);
    if (type.empty() || type == "none") return 0;
    const core::Json& color = fill.get("color");
    if (color.isNull()) return 0;
    std::string key = "solid:" + jsonText(color);
    // Upper case makes "#ff0000" and "#FF0000" one entry and keeps these keys apart from the
    // constructor's lower-case "none" and "gray125".
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return intern(fills, fillIndex, std::move(key), [&] { return solidFillXml(color); });
}

std::size_t StyleRegistry::addBorder(const core::Json& border) {
    return intern(borders, borderIndex, border.dump(-1), [&] { return borderXml(border); });
}

std::size_t StyleRegistry::addCellXf(std::int32_t numFmtId, std::size_t fontId, std::size_t fillId,
                                     std::size_t borderId, const std::string& alignment) {
    // The bars keep neighbouring numbers apart: font 1 with fill 12 must not read like font 11
    // with fill 2.
    std::string key = std::to_string(numFmtId) + "|" + std::to_string(fontId) + "|" + std::to_string(fillId) + "|" +
                      std::to_string(borderId) + "|" + alignment;
    return intern(cellXfs, xfIndex, std::move(key), [&] {
        std::string xf = "<xf numFmtId=\"" + std::to_string(numFmtId) + "\" fontId=\"" + std::to_string(fontId) +
                         "\" fillId=\"" + std::to_string(fillId) + "\" borderId=\"" + std::to_string(borderId) +
                         "\" xfId=\"0\"";
        if (numFmtId != 0) xf += " applyNumberFormat=\"1\"";
        if (fontId != 0) xf += " applyFont=\"1\"";
        if (fillId != 0) xf += " applyFill=\"1\"";
        if (borderId != 0) xf += " applyBorder=\"1\"";
        return alignment.empty() ? xf + "/>" : xf + " applyAlignment=\"1\">" + alignment + "</xf>";
    });
}

std::size_t StyleRegistry::addDxf(std::string dxf) {
    // A copy, because the lambda moves dxf itself into the list.
    std::string key = dxf;
    return intern(dxfs, dxfIndex, std::move(key), [&] { return std::move(dxf); });
}

core::Json completeStyle(const core::Json& style) {
    core::Json full = model::defaultStyle();
    if (!style.isObject()) return full;
    const core::Json& numFmt = style.get("numFmt");
    if (numFmt.isString() && !numFmt.asString().empty()) full.set("numFmt", core::Json(numFmt));
    for (std::string_view member : {"font", "fill", "align"}) {
        const core::Json& over = style.get(member);
        if (over.isObject()) full.set(member, mergedMember(full.get(member), over));
    }
    const core::Json& border = style.get("border");
    if (border.isObject()) {
        core::Json sides(core::Json::Type::Object);
        // Borders are replaced, not merged: a side the style lacks becomes null and is written
        // empty, whatever the default holds. Setting the sides in one order keeps the style's own
        // order of sides out of the key addBorder uses.
        for (std::string_view side : {"top", "bottom", "left", "right", "diagonal"}) sides.set(side, core::Json(border.get(side)));
        full.set("border", std::move(sides));
    }
    return full;
}

std::size_t styleIndex(StyleRegistry& registry, const core::Json& style, bool isDateCell) {
    const core::Json full = completeStyle(style);
    std::string code = full.get("numFmt").asString("General");
    // Written in the model's syntax, which addNumFmt turns into "dd/mm/yyyy".
    if (isDateCell && equalsIgnoringAsciiCase(code, "General")) code = "dd/mm/aaaa";
    const std::int32_t numFmtId = registry.addNumFmt(code);
    const std::size_t fontId = registry.addFont(full.get("font"));
    const std::size_t fillId = registry.addFill(full.get("fill"));
    const std::size_t borderId = registry.addBorder(full.get("border"));
    return registry.addCellXf(numFmtId, fontId, fillId, borderId, alignmentXml(full.get("align")));
}

void writeCountedList(std::string& out, std::string_view name, const std::vector<std::string>& items) {
    out += "<" + std::string(name) + " count=\"" + std::to_string(items.size()) + "\">";
    for (const std::string& item : items) out += item;
    out += "</" + std::string(name) + ">";
}

std::string writeStyles(const StyleRegistry& registry) {
    std::string out(kXmlDeclaration);
    out += "<styleSheet xmlns=\"" + std::string(kSpreadsheetNamespace) + "\">";
    // The schema fixes the order of the sections from here on. This one is left out when empty,
    // while the lists below are written even with a count of 0.
    if (!registry.numFmts.empty()) {
        out += "<numFmts count=\"" + std::to_string(registry.numFmts.size()) + "\">";
        for (const auto& format : registry.numFmts) {
            out += "<numFmt numFmtId=\"" + std::to_string(format.id) + "\" formatCode=\"" +
                   xml::escapeAttribute(format.code) + "\"/>";
        }
        out += "</numFmts>";
    }
    writeCountedList(out, "fonts", registry.fonts);
    writeCountedList(out, "fills", registry.fills);
    writeCountedList(out, "borders", registry.borders);
    // The single base format that xfId="0" of the cell formats points to.
    out += "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    writeCountedList(out, "cellXfs", registry.cellXfs);
    out += "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
    writeCountedList(out, "dxfs", registry.dxfs);
    out += "</styleSheet>";
    return out;
}

}  // namespace lumicel::io::xlsx
