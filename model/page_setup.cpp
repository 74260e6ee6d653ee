/*
 * Reads page settings from JSON, measures the page, and writes the settings back as JSON.
 * readPageSetup takes each key from the options first and from the sheet's own settings second,
 * and falls back to the defaults of PageSetup for unusable values. pageSetupToJson writes the same
 * keys that readPageSetup looks up, and normalisePageSetupJson lays a partial object over those
 * written defaults.
 */
#include "model/page_setup.h"

#include "model/sheet.h"

namespace lumicel::layout {

using core::Json;

namespace {

// 72 points per inch divided by 25.4 mm per inch; the next constant is ten times this.
constexpr double kPointsPerMm = 2.834645669291339;
constexpr double kPointsPerCm = 28.346456692913385;

// The options object hides the sheet's member of the same name, even when
// its own value is null.
class SetupLookup {
public:
    // Keeps references only, so both objects must outlive the lookup.
    SetupLookup(const Json& options, const Json& sheet) : options(options), sheet(sheet) {}

    const Json* find(std::string_view key) const {
        if (options.isObject()) {
            if (const Json* value = options.find(key)) return value;
        }
        return sheet.isObject() ? sheet.find(key) : nullptr;
    }

private:
    const Json& options;
    const Json& sheet;
};

// The truth test must run before the dereference, since find returns a null pointer for a missing
// key.
std::optional<std::string> optionalText(const Json* value) {
    if (!jsonTruthy(value)) return std::nullopt;
    return jsonToText(*value);
}

Json optionalTextJson(const std::optional<std::string>& text) { return text ? Json(*text) : Json(); }

}  // namespace

// Matches exact lower-case names; other strings and other types give None.
HeaderFooterKind parseHeaderFooterKind(const Json& value) {
    if (value.isString()) {
        if (value.asString() == "page") return HeaderFooterKind::Page;
        if (value.asString() == "sheet") return HeaderFooterKind::Sheet;
    }
    return HeaderFooterKind::None;
}

std::string_view headerFooterKindName(HeaderFooterKind kind) {
    switch (kind) {
        case HeaderFooterKind::Page: return "page";
        case HeaderFooterKind::Sheet: return "sheet";
        case HeaderFooterKind::None: break;
    }
    return "none";
}

// In spreadsheet header codes &P stands for the page number and &A for the sheet name.
std::string headerFooterPresetText(HeaderFooterKind kind) {
    switch (kind) {
        case HeaderFooterKind::Page: return "Página &P";
        case HeaderFooterKind::Sheet: return "&A";
        case HeaderFooterKind::None: break;
    }
    return "";
}

std::pair<double, double> PageSetup::paperSizeMm() const {
    const PaperInfo& info = paperInfo(paper);
    // Landscape swaps the sides: A4 becomes 297 by 210 mm.
    if (orientation == 1) return {info.heightMm, info.widthMm};
    return {info.widthMm, info.heightMm};
}

std::pair<double, double> PageSetup::printableSizePt() const {
    const auto [width, height] = paperSizeMm();
    const Margins m = readMargins(margins);
    // Paper is in millimetres and margins in centimetres, hence two factors. Upright A4 is 210 mm
    // or about 595.3 pt wide; left and right margins of 2 cm take about 113.4 pt and leave 481.9.
    // Orientation is already applied, so the margins belong to the page as turned.
    return {width * kPointsPerMm - (m.left + m.right) * kPointsPerCm,
            height * kPointsPerMm - (m.top + m.bottom) * kPointsPerCm};
}

std::optional<std::pair<std::int32_t, std::int32_t>> PageSetup::titleRowRange() const {
    if (!titleRows) return std::nullopt;
    return parseTitleRows(*titleRows);
}

PageSetup readPageSetup(const Json& options, const Json& sheetPageSetup) {
    const SetupLookup lookup(options, sheetPageSetup);
    PageSetup setup;

    // A value of the wrong type leaves the default in place. It still hides the sheet's value,
    // because the lookup has already settled on the options.
    if (const Json* value = lookup.find("orientation"); value && value->isString()) {
        if (value->asString() == "landscape") setup.orientation = 1;
    }
    if (const Json* value = lookup.find("paperSize"); value && value->isString()) {
        // An unknown paper name gives A4.
        setup.paper = parsePaperKind(value->asString()).value_or(PaperKind::A4);
    }
    setup.scale = scaleFromNumber(jsonToNumber(lookup.find("scale")));
    setup.fitToWidth = jsonTruthy(lookup.find("fitToWidth"));
    if (const Json* value = lookup.find("margins"); value && !value->isNull()) setup.margins = *value;
    setup.printArea = optionalText(lookup.find("printArea"));
    setup.titleRows = optionalText(lookup.find("titleRows"));
    setup.gridlines = jsonTruthy(lookup.find("gridlines"));
    // Looked up as one block: options that set only the header also hide the sheet's footer.
    if (const Json* value = lookup.find("headerFooter"); value && value->isObject()) {
        setup.header = parseHeaderFooterKind(value->get("header"));
        setup.footer = parseHeaderFooterKind(value->get("footer"));
    }
    return setup;
}

PageSetup readPageSetup(const Json& options, const model::Sheet& sheet) {
    return readPageSetup(options, sheet.pageSetup);
}

// The empty options object makes every key fall through to the sheet.
PageSetup readPageSetup(const model::Sheet& sheet) { return readPageSetup(Json(Json::Type::Object), sheet); }

// Absent print areas and title rows are written as null, so every key is present.
Json pageSetupToJson(const PageSetup& setup) {
    return Json::object({
        {"orientation", Json(setup.orientation == 1 ? "landscape" : "portrait")},
        {"paperSize", Json(paperInfo(setup.paper).key)},
        {"scale", Json(setup.scale)},
        {"fitToWidth", Json(setup.fitToWidth)},
        {"margins", setup.margins},
        {"printArea", optionalTextJson(setup.printArea)},
        {"titleRows", optionalTextJson(setup.titleRows)},
        {"gridlines", Json(setup.gridlines)},
        {"headerFooter", Json::object({{"header", Json(headerFooterKindName(setup.header))},
                                       {"footer", Json(headerFooterKindName(setup.footer))}})},
    });
}

Json defaultPageSetupJson() { return pageSetupToJson(PageSetup{}); }

// Keys outside the defaults are carried over too, and values are copied as they stand, without the
// checks readPageSetup makes.
Json normalisePageSetupJson(const Json& other) {
    Json result = defaultPageSetupJson();
    for (const auto& [key, value] : other.asObject()) {
        // Held back because a partial object would replace the complete default. The block below
        // merges it key by key, so {"header": "page"} keeps the default footer; a value that is
        // not an object is ignored.
        if (key != "headerFooter") result.set(key, Json(value));
    }
    if (const Json* headerFooter = other.find("headerFooter"); headerFooter && headerFooter->isObject()) {
        Json merged = result.get("headerFooter");
        for (const auto& [key, value] : headerFooter->asObject()) merged.set(key, Json(value));
        result.set("headerFooter", std::move(merged));
    }
    return result;
}

}  // namespace lumicel::layout
