/*
 * Builds the text of the workbook part, its relationships part and the core properties.
 * writeWorkbookXml lists the sheets, then gathers the defined names sheet by sheet, adds the
 * built-in names a sheet has not defined itself, and ends with the workbook-wide names. The sheet
 * at zero-based position i has the id "rId" plus i + 1 both there and in writeWorkbookRels, so the
 * numbering of the two functions must change together.
 */
#include "io/xlsx/write/xlsx_workbook_part.h"

#include "core/clock.h"
#include "core/date_time.h"
#include "core/iso_date_time.h"
#include "io/package/formula_dialect.h"
#include "io/package/xml_escape.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

// Row 3, column 2 gives "$B$3".
std::string absoluteCell(int row, int col) { return "$" + model::columnLetters(col) + "$" + std::to_string(row); }

// The corners are put in order and made absolute: "C10:A1" gives "$A$1:$C$10". A single cell gives
// one reference, and text that is no range gives an empty string, which the caller reads as no
// filter.
std::string absoluteRange(std::string_view text) {
    std::optional<model::CellRange> range = model::parseRange(text);
    if (!range) return {};
    const model::CellRange r = range->normalized();
    std::string out = absoluteCell(r.row1, r.col1);
    if (r.row1 != r.row2 || r.col1 != r.col2) out += ":" + absoluteCell(r.row2, r.col2);
    return out;
}

// `sheet` is the zero-based position that localSheetId asks for. The quoted sheet name is put in
// front of `target` here, so the target must start without one.
void writeBuiltinName(std::string& out, std::string_view name, std::size_t sheet, bool hidden,
                      const std::string& sheetName, const std::string& target) {
    out += "<definedName name=\"" + std::string(name) + "\" localSheetId=\"" + std::to_string(sheet) + "\"";
    if (hidden) out += " hidden=\"1\"";
    out += ">" + xml::escape(quotedSheetName(sheetName) + "!" + target, false) + "</definedName>";
}

// Nothing is escaped, so the arguments must be plain text; the callers here pass constants and
// numbers.
void relationship(std::string& out, std::string_view id, std::string_view type, std::string_view target) {
    out += "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(type) + "\" Target=\"" +
           std::string(target) + "\"/>";
}

}  // namespace

// Appends bare definedName elements, so that several calls can fill one definedNames element. An
// empty `localSheetId` gives names of workbook scope.
void writeDefinedNames(std::string& out, const core::Json& names, std::string_view localSheetId,
                       std::set<std::string>* written, const SheetRenames* renames) {
    if (!names.isObject()) return;
    for (const auto& [key, value] : names.asObject()) {
        if (key.empty() || !value.isString()) continue;
        // Defined names ignore case, so they are recorded in upper case; the caller must look them
        // up in that form.
        if (written) written->insert(toUpperAscii(key));
        out += "<definedName name=\"" + xml::escapeAttribute(key) + "\"";
        if (!localSheetId.empty()) out += " localSheetId=\"" + std::string(localSheetId) + "\"";
        std::string_view formula = value.asString();
        while (!formula.empty() && formula.front() == '=') formula.remove_prefix(1);
        // Sheets are renamed in the formula as the model holds it, before formulaToXlsx converts
        // it and the result is escaped.
        const std::string renamed = renameSheetsInFormula(std::string(formula), renames);
        out += ">" + xml::escape(formulaToXlsx(renamed, nullptr), false) + "</definedName>";
    }
}

// `packageNames.names` must hold a name for each sheet, as it is indexed unchecked. `filterRefs`
// and `records` may be shorter; a sheet past their end gets no built-in names.
std::string writeWorkbookXml(const model::Workbook& workbook, const PackageSheetNames& packageNames,
                             std::size_t activeTab, const std::vector<std::string>& filterRefs,
                             const std::vector<SheetParts>& records) {
    const std::vector<std::string>& sheetNames = packageNames.names;
    std::string out(kXmlDeclaration);
    out += "<workbook xmlns=\"" + std::string(kSpreadsheetNamespace) + "\" xmlns:r=\"" +
           std::string(kRelationshipsNamespace) + "\">";
    out += "<workbookPr defaultThemeVersion=\"166925\"/><bookViews><workbookView activeTab=\"" +
           std::to_string(activeTab) + "\"/></bookViews><sheets>";
    for (std::size_t i = 0; i < workbook.ownedSheets.size(); ++i) {
        const model::Sheet& sheet = workbook.sheetAt(i);
        const std::string number = std::to_string(i + 1);
        out += "<sheet name=\"" + xml::escapeAttribute(sheetNames[i]) + "\" sheetId=\"" + number + "\"";
        // Visible is the default of the format and is not written.
        if (sheet.state != model::SheetVisibility::Visible) {
            out += " state=\"" + std::string(model::visibilityName(sheet.state)) + "\"";
        }
        out += " r:id=\"rId" + number + "\"/>";
    }
    out += "</sheets>";
    std::string names;
    for (std::size_t j = 0; j < workbook.ownedSheets.size(); ++j) {
        // A new set for each sheet, because a name defined on one sheet does not clash with the
        // same name on another.
        std::set<std::string> written;
        writeDefinedNames(names, workbook.sheetAt(j).definedNames, std::to_string(j), &written, &packageNames.renames);
        const std::string filter = j < filterRefs.size() ? absoluteRange(filterRefs[j]) : std::string();
        // A name the sheet defines itself wins; writing the built-in one too would define it twice
        // in one scope. The filter's name is written hidden, unlike the two print names.
        if (!filter.empty() && !written.count("_XLNM._FILTERDATABASE")) {
            writeBuiltinName(names, "_xlnm._FilterDatabase", j, true, sheetNames[j], filter);
        }
        if (j < records.size() && records[j].printArea && !written.count("_XLNM.PRINT_AREA")) {
            writeBuiltinName(names, "_xlnm.Print_Area", j, false, sheetNames[j], *records[j].printArea);
        }
        if (j < records.size() && records[j].printTitles && !written.count("_XLNM.PRINT_TITLES")) {
            writeBuiltinName(names, "_xlnm.Print_Titles", j, false, sheetNames[j], *records[j].printTitles);
        }
    }
    writeDefinedNames(names, workbook.definedNames, {}, nullptr, &packageNames.renames);
    // The element is left out when there are no names, since it may not be empty.
    if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
    // fullCalcOnLoad makes the reader recalculate on opening, so cells may be written without a
    // cached result.
    out += "<calcPr calcId=\"191029\" fullCalcOnLoad=\"1\"/></workbook>";
    return out;
}

std::string writeWorkbookRels(std::size_t sheetCount, bool hasSharedStrings) {
    constexpr std::string_view kBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    std::string out(kXmlDeclaration);
    out += "<Relationships xmlns=\"" + std::string(kPackageRelationshipsNamespace) + "\">";
    for (std::size_t i = 1; i <= sheetCount; ++i) {
        relationship(out, "rId" + std::to_string(i), std::string(kBase) + "worksheet",
                     "worksheets/sheet" + std::to_string(i) + ".xml");
    }
    // The ids after the sheets follow on: with three sheets the theme is rId4, the styles rId5 and
    // the shared strings, if any, rId6.
    relationship(out, "rId" + std::to_string(sheetCount + 1), std::string(kBase) + "theme", "theme/theme1.xml");
    relationship(out, "rId" + std::to_string(sheetCount + 2), std::string(kBase) + "styles", "styles.xml");
    if (hasSharedStrings) {
        relationship(out, "rId" + std::to_string(sheetCount + 3), std::string(kBase) + "sharedStrings",
                     "sharedStrings.xml");
    }
    out += "</Relationships>";
    return out;
}

std::string writeCoreProperties(const model::Workbook& workbook, const XlsxExportOptions& options) {
    std::string modified = options.modifiedAt;
    if (modified.empty()) {
        const std::string now = core::utcTimestamp();
        // Keeps the 19 characters of date and time to the second, as in "2024-05-06T07:08:09", and
        // puts "Z" after them.
        modified = now.size() >= 19 ? now.substr(0, 19) + "Z" : now;
    }
    // Without a readable creation time, the file counts as created when it was modified.
    std::string created = modified;
    if (std::optional<double> serial = core::parseIsoDateTime(workbook.createdAt)) {
        created = core::formatIsoDateTime(core::serialToDateTime(*serial), true) + "Z";
    }
    std::string out(kXmlDeclaration);
    out += "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    out += "<dc:title>" + xml::escape(workbook.name, false) + "</dc:title><dc:creator>Lumicel</dc:creator>"
           "<cp:lastModifiedBy>Lumicel</cp:lastModifiedBy>";
    out += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + created + "</dcterms:created>";
    out += "<dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + modified + "</dcterms:modified></cp:coreProperties>";
    return out;
}

}  // namespace lumicel::io::xlsx
