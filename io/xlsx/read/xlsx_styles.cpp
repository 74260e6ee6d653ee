/*
 * Turns the styles XML into a StyleSheet. readStyles parses the text and checks the root, then
 * readStyleSheet reads number formats, fonts, fills and borders into lists and resolves the
 * indexes of each xf against them. The four xf vectors grow together, so one cell format index
 * addresses them all. Differential formats go through the same font, fill and border readers but
 * stay partial. Number format codes travel in two syntaxes: the model's goes into the style and
 * decides what a time shows, the Open XML one decides the date flag.
 */
#include "io/xlsx/read/xlsx_styles.h"

#include <unordered_map>

#include "io/package/xml_parser.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "model/numfmt/format_parser.h"
#include "model/numfmt/openxml_codes.h"
#include "model/style_table.h"

namespace lumicel::io::xlsx {
namespace {

using core::Json;

// Built once: styles parts with tens of thousands of formats copy it per format.
const Json& baseStyle() {
    // Initialised on the first call; the returned reference stays valid for the rest of the run.
    static const Json style = model::defaultStyle();
    return style;
}

// Compares the whole code, so "general" and "GENERAL" match but "General;@" does not.
bool isGeneral(std::string_view code) { return toUpperAscii(code) == "GENERAL"; }

// The position in the result is the index an xf refers to, so an item must never be skipped, even
// one that sets nothing. A missing list gives an empty vector.
std::vector<Json> readList(const xml::Node& root, std::string_view listName, std::string_view itemName,
                           const auto& readItem) {
    std::vector<Json> items;
    if (const xml::Node* list = root.child(listName))
        for (const xml::Node* item : list->children(itemName)) items.push_back(readItem(*item));
    return items;
}

// The index an xf names for a font, fill or border; -1 to keep the default.
std::int32_t xfIndex(const xml::Node& xf, std::string_view attribute) {
    // A missing attribute means entry 0. A negative number passes through unchanged and is turned
    // down later by pick and pickNode.
    const auto value = xf.attribute(attribute);
    return value ? parseIntOrZero(*value) : 0;
}

// The elements of a list, by index as readList reads them.
std::vector<const xml::Node*> listItems(const xml::Node& root, std::string_view listName, std::string_view itemName) {
    // The pointers belong to the parsed tree and must not outlive it.
    const xml::Node* list = root.child(listName);
    return list != nullptr ? list->children(itemName) : std::vector<const xml::Node*>();
}

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// one.
const xml::Node* pickNode(const std::vector<const xml::Node*>& items, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return items[static_cast<std::size_t>(index)];
}

// A font or fill the xf names that the model's style cannot hold.
DroppedFormatting droppedFormatting(const xml::Node* font, const xml::Node* fill) {
    DroppedFormatting dropped;
    if (font != nullptr)
        if (const xml::Node* vertAlign = font->child("vertAlign")) {
            // Other values, such as "baseline", lose nothing and are not counted.
            const std::string position = vertAlign->attributeValue("val");
            dropped.script = position == "superscript" || position == "subscript";
        }
    if (fill != nullptr)
        if (const xml::Node* pattern = fill->child("patternFill")) {
            const std::string type = pattern->attributeValue("patternType");
            // An absent patternType counts as no pattern. "gray125" sets the flag, because
            // readFill can only give it back as a solid colour.
            dropped.patternFill = !type.empty() && type != "none" && type != "solid";
        }
    return dropped;
}

// Points into the vector, so the list must not change while the result is in use. Null means the
// xf gets no such member and the default style shows through.
const Json* pick(const std::vector<Json>& items, std::int32_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return nullptr;
    return &items[static_cast<std::size_t>(index)];
}

// Writes all six members, with "general" and "bottom" where the file is silent, so that the result
// can replace the default alignment as a whole.
Json readAlignment(const xml::Node& alignment) {
    const std::string horizontal = alignment.attributeValue("horizontal");
    const std::string vertical = alignment.attributeValue("vertical");
    return Json::object({{"h", Json(horizontal.empty() ? std::string("general") : horizontal)},
                         {"v", Json(vertical.empty() ? std::string("bottom") : vertical)},
                         {"wrap", Json(attributeFlag(alignment, "wrapText"))},
                         {"shrink", Json(attributeFlag(alignment, "shrinkToFit"))},
                         {"indent", Json(static_cast<double>(parseIntOrZero(alignment.attributeValue("indent"))))},
                         {"rotate", Json(static_cast<double>(parseIntOrZero(alignment.attributeValue("textRotation"))))}});
}

}  // namespace

// Starts with one unstyled cell format, so index 0 exists even in a sheet that was never read.
StyleSheet::StyleSheet()
    : xfStyles{Json(Json::Type::Object)}, xfDropped{DroppedFormatting{}}, xfIsDate{false}, xfTimeShown{TimeShown::Date} {}

bool setsStyle(const StyleSheet& styles, int index) {
    // With an empty vector every positive index is already out of range here, so front() below is
    // not reached.
    if (index <= 0 || static_cast<std::size_t>(index) >= styles.xfStyles.size()) return false;
    // Compares contents, not positions: a later xf that repeats the settings of the first one
    // counts as setting nothing.
    return styles.xfStyles[static_cast<std::size_t>(index)] != styles.xfStyles.front();
}

StyleSheet readStyles(std::string_view text, const ThemeColors* theme) {
    const xml::ParseResult parsed = xml::parse(text, xml::ParseOptions{});
    if (parsed.root == nullptr || parsed.root->localName() != "styleSheet") return StyleSheet();
    // The tree dies with parsed on return. The sheet holds values built from the nodes and no
    // pointers to them.
    return readStyleSheet(*parsed.root, theme != nullptr ? *theme : defaultThemeColors());
}

StyleSheet readStyleSheet(const xml::Node& root, const ThemeColors& theme) {
    // Collected before the xfs because builtinNumberFormat looks here first. A file can therefore
    // redefine a built-in id, for example 14 as "0.00".
    CustomNumberFormats custom;
    if (const xml::Node* numFmts = root.child("numFmts"))
        for (const xml::Node* numFmt : numFmts->children("numFmt"))
            custom[parseIntOrZero(numFmt->attributeValue("numFmtId"))] = numFmt->attributeValue("formatCode");

    // Read as non-differential: each font starts from the default font, and a fill needs a pattern
    // type to count.
    const auto fonts = readList(root, "fonts", "font", [&](const xml::Node& n) { return readFont(n, false, theme); });
    const auto fills = readList(root, "fills", "fill", [&](const xml::Node& n) { return readFill(n, false, theme); });
    const auto borders = readList(root, "borders", "border", [&](const xml::Node& n) { return readBorder(n, theme); });
    // The raw nodes are kept beside the converted lists because the converted font and fill no
    // longer tell the script position or the pattern. Both kinds of list share the same indexes.
    const std::vector<const xml::Node*> fontNodes = listItems(root, "fonts", "font");
    const std::vector<const xml::Node*> fillNodes = listItems(root, "fills", "fill");

    StyleSheet sheet;
    // Removes the entry the constructor put in; left there, it would shift each xf by one.
    sheet.xfStyles.clear();
    sheet.xfDropped.clear();
    sheet.xfIsDate.clear();
    sheet.xfTimeShown.clear();
    // Formats resolved once per id: thousands of xfs often share a few.
    std::unordered_map<std::int32_t, NumberFormatCodes> formats;
    if (const xml::Node* cellXfs = root.child("cellXfs")) {
        // Each pass must push exactly once to all four vectors, or later indexes would point at
        // another format's data.
        for (const xml::Node* xf : cellXfs->children("xf")) {
            // Only what the xf sets: each font, fill, border and alignment read is whole, so the
            // patch over the default style completes to what replacing the default's members gives.
            Json style(Json::Type::Object);
            const std::int32_t formatId = parseIntOrZero(xf->attributeValue("numFmtId"));
            // The iterator is used again below for the date flag. It stays valid because nothing
            // else is inserted during this pass.
            auto found = formats.find(formatId);
            if (found == formats.end()) found = formats.emplace(formatId, builtinNumberFormat(formatId, custom)).first;
            style.set("numFmt", Json(found->second.code));
            // An index outside the list leaves the member out: with two fonts, fontId 9 or -1
            // keeps the default font.
            if (const Json* font = pick(fonts, xfIndex(*xf, "fontId"))) style.set("font", Json(*font));
            if (const Json* fill = pick(fills, xfIndex(*xf, "fillId"))) style.set("fill", Json(*fill));
            if (const Json* border = pick(borders, xfIndex(*xf, "borderId"))) style.set("border", Json(*border));
            if (const xml::Node* alignment = xf->child("alignment")) style.set("align", readAlignment(*alignment));
            sheet.xfStyles.push_back(std::move(style));
            sheet.xfDropped.push_back(droppedFormatting(pickNode(fontNodes, xfIndex(*xf, "fontId")),
                                                        pickNode(fillNodes, xfIndex(*xf, "fillId"))));
            // The flag is judged on the Open XML code, while timeShownBy parses the model's
            // Spanish one. Formats that are no date skip that parse and get Date.
            const bool date = isDateFormatCode(found->second.openXmlCode);
            sheet.xfIsDate.push_back(date);
            sheet.xfTimeShown.push_back(date ? timeShownBy(found->second.code) : TimeShown::Date);
        }
    }
    // Without any xf the single unstyled entry is put back, which keeps index 0 usable for
    // setsStyle and other readers of the vectors.
    if (sheet.xfStyles.empty()) {
        sheet.xfStyles.push_back(Json(Json::Type::Object));
        sheet.xfDropped.emplace_back();
        sheet.xfIsDate.push_back(false);
        sheet.xfTimeShown.push_back(TimeShown::Date);
    }

    if (const xml::Node* dxfs = root.child("dxfs")) {
        for (const xml::Node* dxf : dxfs->children("dxf")) {
            // Holds only the members the dxf names; an empty dxf still takes its place in the
            // list, so the indexes of those after it hold.
            Json style(Json::Type::Object);
            if (const xml::Node* font = dxf->child("font")) style.set("font", readFont(*font, true, theme));
            if (const xml::Node* fill = dxf->child("fill")) {
                Json read = readFill(*fill, true, theme);
                // A fill that gives no colour is left out, since storing "none" would make the
                // partial style set a fill of its own.
                if (read.get("type").asString() != "none") style.set("fill", std::move(read));
            }
            if (const xml::Node* border = dxf->child("border")) style.set("border", readBorder(*border, theme));
            sheet.dxfs.push_back(std::move(style));
        }
    }
    return sheet;
}

// A bare element such as <b/> means true. Otherwise the value is trimmed and compared without
// regard to case, so " false " is false, and any word besides 0, false and off is true.
bool fontFlagValue(const xml::Node& element) {
    const auto value = element.attribute("val");
    if (!value) return true;
    const std::string word = toUpperAscii(trimXmlSpace(*value));
    return !(word == "0" || word == "FALSE" || word == "OFF");
}

Json readFont(const xml::Node& font, bool differential, const ThemeColors& theme) {
    // A differential font starts empty and ends up with just what it sets. A cell font starts from
    // the default, so a font without a name keeps the default name.
    Json result = differential ? Json(Json::Type::Object) : baseStyle().get("font");
    if (const xml::Node* b = font.child("b")) result.set("bold", Json(fontFlagValue(*b)));
    if (const xml::Node* i = font.child("i")) result.set("italic", Json(fontFlagValue(*i)));
    // A missing val differs from "none" and so counts as underlined. "double" also becomes a plain
    // true.
    if (const xml::Node* u = font.child("u")) result.set("underline", Json(u->attribute("val") != "none"));
    if (const xml::Node* strike = font.child("strike")) result.set("strike", Json(fontFlagValue(*strike)));
    if (const xml::Node* sz = font.child("sz"))
        if (const auto size = parseLeadingNumber(sz->attributeValue("val")); size && *size > 0)
            result.set("size", Json(*size));
    if (const xml::Node* name = font.child("name")) result.set("name", Json(name->attributeValue("val")));
    if (const xml::Node* color = font.child("color"))
        if (auto read = readColor(*color, theme)) result.set("color", Json(std::move(*read)));
    return result;
}

// Writes the colour as null instead of leaving it out, so the fill is whole and no earlier colour
// remains beside the type.
Json noFill() { return Json::object({{"type", Json(std::string("none"))}, {"color", Json()}}); }

Json readFill(const xml::Node& fill, bool differential, const ThemeColors& theme) {
    const xml::Node* pattern = fill.child("patternFill");
    if (pattern == nullptr) return noFill();
    const std::string type = pattern->attributeValue("patternType");
    const xml::Node* fg = pattern->child("fgColor");
    const xml::Node* bg = pattern->child("bgColor");
    const auto colorOf = [&theme](const xml::Node* element) {
        return element != nullptr ? readColor(*element, theme) : std::nullopt;
    };
    std::optional<std::string> color;
    // A differential fill keeps its colour in bgColor first, and its pattern type is not
    // consulted: type "none" with a bgColor still gives a solid fill.
    if (differential) {
        color = colorOf(bg);
        if (!color) color = colorOf(fg);
    } else {
        if (type.empty() || type == "none") return noFill();
        // For a cell fill the foreground colour stands for any pattern, and bgColor is tried only
        // for "solid". A "darkGrid" with just a bgColor therefore reads as no fill.
        color = colorOf(fg);
        if (!color && type == "solid") color = colorOf(bg);
    }
    if (!color) return noFill();
    return Json::object({{"type", Json(std::string("solid"))}, {"color", Json(std::move(*color))}});
}

Json readBorder(const xml::Node& border, const ThemeColors& theme) {
    // All five sides are present from the start, null where no line is drawn, so the border
    // replaces the default one as a whole.
    Json result = Json::object(
        {{"top", Json()}, {"bottom", Json()}, {"left", Json()}, {"right", Json()}, {"diagonal", Json()}});
    for (std::string_view side : {"left", "right", "top", "bottom", "diagonal"}) {
        const xml::Node* line = border.child(side);
        if (line == nullptr) continue;
        const std::string style = line->attributeValue("style");
        // A side without a style draws nothing, even if it names a colour.
        if (style.empty() || style == "none") continue;
        std::optional<std::string> color;
        if (const xml::Node* element = line->child("color")) color = readColor(*element, theme);
        // A missing or unreadable colour falls back to black.
        result.set(std::string(side), Json::object({{"style", Json(style)},
                                                    {"color", Json(color.value_or("#000000"))}}));
    }
    return result;
}

// Looks in the file's own codes first, then among the dates written in the Spanish order, then in
// the built-in table. An id found nowhere gives General.
NumberFormatCodes builtinNumberFormat(std::int32_t id, const CustomNumberFormats& custom) {
    if (const auto found = custom.find(id); found != custom.end()) {
        const std::string& code = found->second;
        if (code.empty()) return {"General", "General"};
        // The model gets the one spelling "General", while the file's own spelling is kept as the
        // Open XML code.
        if (isGeneral(code)) return {"General", code};
        return {model::numfmt::fromOpenXmlCode(code), code};
    }
    // These must come before the table lookup below, which would convert the code listed for the
    // id instead of giving the day-first form.
    if (id == 14 || model::numfmt::isBuiltinDateId(id)) return {"dd/mm/aaaa", "m/d/yyyy"};
    if (id == 22) return {"dd/mm/aaaa h:mm", "m/d/yyyy h:mm"};
    const auto code = model::numfmt::builtinFormatCode(id);
    if (!code || isGeneral(*code)) return {"General", "General"};
    return {model::numfmt::fromOpenXmlCode(*code), std::string(*code)};
}

// Copies the code without the zeros of fractional seconds, then lets the number format library
// judge the copy. "mm:ss.0" becomes "mm:ss" and "[ss].00" becomes "[ss]", while "0.00" stays whole
// because its point does not follow seconds.
bool isDateFormatCode(std::string_view code) {
    std::string cleaned;
    bool afterSeconds = false;
    std::size_t i = 0;
    while (i < code.size()) {
        const char c = code[i];
        if (c == '"') {
            // Quoted text is copied whole, so an s inside it does not count as seconds. An
            // unclosed quote runs to the end of the code.
            const std::size_t close = code.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? code.size() : close + 1;
            cleaned.append(code.substr(i, end - i));
            i = end;
            afterSeconds = false;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < code.size()) {
            // The character after the mark is literal, so both are copied as a pair and the second
            // is not examined.
            cleaned.append(code.substr(i, 2));
            i += 2;
            afterSeconds = false;
        } else if (c == '[' && code.find(']', i + 1) != std::string_view::npos) {
            const std::size_t close = code.find(']', i + 1);
            const std::string_view inner = code.substr(i + 1, close - i - 1);
            cleaned.append(code.substr(i, close + 1 - i));
            // Only a bracket made up of s letters, as in "[ss]", counts as seconds; "[Red]" and
            // "[h]" do not.
            afterSeconds = !inner.empty() && inner.find_first_not_of("sS") == std::string_view::npos;
            i = close + 1;
        } else if (c == '.' && afterSeconds && i + 1 < code.size() && code[i + 1] == '0') {
            // Steps over the point and the run of zeros after it without copying them. A point
            // with no zero behind it is kept.
            ++i;
            while (i < code.size() && code[i] == '0') ++i;
            afterSeconds = false;
        } else {
            cleaned += c;
            afterSeconds = c == 's' || c == 'S';
            ++i;
        }
    }
    return model::numfmt::isDateTimeCodeOpenXml(cleaned);
}

// Expects the model's syntax, where the year is written with a, as in "dd/mm/aaaa". Only the first
// section decides, so the text section in "mm:ss;@" has no say.
TimeShown timeShownBy(std::string_view code) {
    using model::numfmt::TokenKind;
    const std::vector<model::numfmt::Section> sections = model::numfmt::parseSections(code, model::numfmt::esES());
    if (sections.empty() || !sections.front().isDateTime) return TimeShown::Date;
    bool elapsed = false;
    bool dated = false;
    for (const model::numfmt::Token& token : sections.front().tokens) {
        if (token.kind == TokenKind::Elapsed) elapsed = true;
        // An m counts as a month only when the parser has not marked it as minutes: "m" alone is a
        // date, "mm:ss" a time of day.
        if (token.kind == TokenKind::DatePart)
            dated = dated || token.ch == 'd' || token.ch == 'y' || token.ch == 'a' || (token.ch == 'm' && !token.minutes);
    }
    // An elapsed part wins over any day, month or year in the same section.
    if (elapsed) return TimeShown::Elapsed;
    return dated ? TimeShown::Date : TimeShown::TimeOfDay;
}

}  // namespace lumicel::io::xlsx
