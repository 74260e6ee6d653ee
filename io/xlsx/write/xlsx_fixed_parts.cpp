/*
 * Builds the package parts that need no cell data: the content type list, the root relationships,
 * the application properties and the theme. Each writer starts from the XML declaration and
 * returns a whole part as text. Only the content type list varies, with the sheet count, the
 * shared strings flag and the per-sheet records; the other three return the same text on every
 * call. Part names here must match the paths under which the package stores those parts.
 */
#include "io/xlsx/write/xlsx_fixed_parts.h"

#include <algorithm>

namespace lumicel::io::xlsx {
namespace {

// Common prefix only; officeType joins a suffix to it, so "theme+xml" becomes the full type of the
// theme part.
constexpr std::string_view kOfficeTypes = "application/vnd.openxmlformats-officedocument.";

// Both values enter the attributes as given, without escaping, so they must already be valid
// attribute text. The part name is absolute within the package and starts with a slash.
void overrideRow(std::string& out, std::string_view part, std::string_view type) {
    out += "<Override PartName=\"" + std::string(part) + "\" ContentType=\"" + std::string(type) + "\"/>";
}

std::string officeType(std::string_view suffix) { return std::string(kOfficeTypes) + std::string(suffix); }

}  // namespace

// Defaults give a type by file extension and overrides give one to a single named part, which wins
// over the default. Without its override, a worksheet would count as plain application/xml.
std::string writeContentTypes(std::size_t sheetCount, bool hasSharedStrings, const std::vector<SheetParts>& records) {
    std::string out(kXmlDeclaration);
    out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    out += "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>";
    out += "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // One default covers all parts with the vml extension, so it is written once however many
    // records use it, and left out when none does.
    if (std::any_of(records.begin(), records.end(), [](const SheetParts& r) { return r.usesVml; })) {
        out += "<Default Extension=\"vml\" ContentType=\"" + officeType("vmlDrawing") + "\"/>";
    }
    overrideRow(out, "/xl/workbook.xml", officeType("spreadsheetml.sheet.main+xml"));
    // Sheet parts are numbered from 1 without gaps: a count of 2 lists sheet1.xml and sheet2.xml.
    for (std::size_t n = 1; n <= sheetCount; ++n) {
        overrideRow(out, "/xl/worksheets/sheet" + std::to_string(n) + ".xml", officeType("spreadsheetml.worksheet+xml"));
    }
    overrideRow(out, "/xl/styles.xml", officeType("spreadsheetml.styles+xml"));
    // Listed only when the part exists, since an override should not name a part the package
    // lacks.
    if (hasSharedStrings) overrideRow(out, "/xl/sharedStrings.xml", officeType("spreadsheetml.sharedStrings+xml"));
    overrideRow(out, "/xl/theme/theme1.xml", officeType("theme+xml"));
    overrideRow(out, "/docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    overrideRow(out, "/docProps/app.xml", officeType("extended-properties+xml"));
    // Parts belonging to single sheets bring their own name and type pairs, written in record
    // order.
    for (const SheetParts& record : records) {
        for (const auto& [part, type] : record.contentTypeOverrides) overrideRow(out, part, type);
    }
    out += "</Types>";
    return out;
}

// Entry point for readers, which find the workbook through the officeDocument relationship. Ids
// need to be unique only within this part, and targets are relative to the package root, hence no
// leading slash.
std::string writeRootRels() {
    std::string out(kXmlDeclaration);
    out += "<Relationships xmlns=\"" + std::string(kPackageRelationshipsNamespace) + "\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "officeDocument\" Target=\"xl/workbook.xml\"/>"
           "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
           "core-properties\" Target=\"docProps/core.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "extended-properties\" Target=\"docProps/app.xml\"/></Relationships>";
    return out;
}

std::string writeAppProperties() {
    std::string out(kXmlDeclaration);
    out += "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties\">"
           "<Application>Lumicel</Application><DocSecurity>0</DocSecurity><AppVersion>16.0300</AppVersion>"
           "</Properties>";
    return out;
}

std::string writeTheme() {
    std::string out(kXmlDeclaration);
    out += "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">"
           "<a:themeElements><a:clrScheme name=\"Office\">"
           "<a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
           "<a:lt1><a:sysClr val=\"window\" lastClr=\"FFFFFF\"/></a:lt1>";
    // The schema fixes the order of the colour slots: these ten must follow dk1 and lt1 as listed.
    // The slot name serves as both opening and closing element name.
    const std::pair<const char*, const char*> colours[] = {
        {"dk2", "44546A"},     {"lt2", "E7E6E6"},     {"accent1", "4472C4"}, {"accent2", "ED7C31"},
        {"accent3", "A5A5A5"}, {"accent4", "FFC000"}, {"accent5", "5B9BD5"}, {"accent6", "70AD47"},
        {"hlink", "0563C1"},   {"folHlink", "954F72"}};
    for (const auto& [slot, rgb] : colours) {
        out += std::string("<a:") + slot + "><a:srgbClr val=\"" + rgb + "\"/></a:" + slot + ">";
    }
    out += "</a:clrScheme><a:fontScheme name=\"Office\">"
           "<a:majorFont><a:latin typeface=\"Aptos Display\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont>"
           "<a:minorFont><a:latin typeface=\"Aptos\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont>"
           "</a:fontScheme><a:fmtScheme name=\"Office\">";
    // phClr is a placeholder that takes the colour of whatever shape refers to the style.
    const std::string solid = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";
    // Width is in EMU, 12700 to the point, so 9525 is 0.75 pt.
    const std::string line = "<a:ln w=\"9525\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">" + solid +
                             "<a:prstDash val=\"solid\"/></a:ln>";
    const std::string effect = "<a:effectStyle><a:effectLst/></a:effectStyle>";
    // The format scheme needs at least three entries in each of its four lists, so one definition
    // is repeated three times.
    out += "<a:fillStyleLst>" + solid + solid + solid + "</a:fillStyleLst>";
    out += "<a:lnStyleLst>" + line + line + line + "</a:lnStyleLst>";
    out += "<a:effectStyleLst>" + effect + effect + effect + "</a:effectStyleLst>";
    out += "<a:bgFillStyleLst>" + solid + solid + solid + "</a:bgFillStyleLst>";
    out += "</a:fmtScheme></a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
    return out;
}

}  // namespace lumicel::io::xlsx
