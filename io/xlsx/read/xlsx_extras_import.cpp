/*
 * Gathers a worksheet's conditional formats, data validations and autofilter into one
 * WorksheetExtras. Rules and validations go through two steps, an XML reader and a conversion to
 * the model, and one that fails either step is left out while the rest go on. The caller's warning
 * list is passed to these steps throughout.
 */
#include "io/xlsx/read/xlsx_extras_import.h"

#include "io/package/xml_parser.h"
#include "io/xlsx/read/xlsx_autofilter_import.h"
#include "io/xlsx/read/xlsx_validation_import.h"

namespace lumicel::io::xlsx {

WorksheetExtras readWorksheetExtras(const xml::Node& worksheet, const RuleContext& context, WarningList& warnings) {
    WorksheetExtras extras;
    int number = 1;
    for (const xml::Node* formatting : worksheet.children("conditionalFormatting")) {
        const std::string sqref = toUpperAscii(trimXmlSpace(formatting->attributeValue("sqref")));
        if (sqref.empty()) continue;
        for (const xml::Node* element : formatting->children("cfRule")) {
            const std::optional<core::Json> rule = readCfRule(*element, sqref, context, warnings);
            if (!rule) continue;
            std::optional<core::Json> model = cfRuleToModel(*rule, number, warnings);
            if (!model) continue;
            core::Json entry = core::Json::object({{"id", core::Json("cf" + std::to_string(number))}});
            for (auto& [key, value] : model->makeObject()) entry.set(key, std::move(value));
            extras.conditionalFormats.push(std::move(entry));
            // Advances just when a rule is kept, so ids run cf1, cf2 and on without gaps across
            // all blocks, and a rejected rule's number passes to the next one.
            ++number;
        }
    }
    if (const xml::Node* validations = worksheet.child("dataValidations"))
        for (const xml::Node* element : validations->children("dataValidation"))
            if (const auto read = readDataValidation(*element, warnings, context.renames))
                if (auto model = validationToModel(*read, warnings)) extras.dataValidations.push(std::move(*model));
    if (const xml::Node* autoFilter = worksheet.child("autoFilter"))
        extras.autofilter = readAutoFilter(*autoFilter, warnings);
    return extras;
}

WorksheetExtras readWorksheetExtrasText(std::string_view text, const std::vector<core::Json>& dxfs,
                                        WarningList& warnings) {
    // 512 is the deepest nesting accepted, the worksheet element included.
    const xml::ParseResult parsed = xml::parse(text, xml::ParseOptions{512, true, 0});
    if (parsed.root == nullptr) return {};
    static const ThemeColors noThemeColors{};
    // The context takes addresses, so both the styles and the colour table must live until the
    // call returns.
    return readWorksheetExtras(*parsed.root, RuleContext{&dxfs, &noThemeColors, nullptr}, warnings);
}

}  // namespace lumicel::io::xlsx
