#pragma once

// The conditional formats, data validations and autofilter of one worksheet.

#include "core/json.h"
#include "io/package/xml_document.h"
#include "io/xlsx/read/xlsx_cf_import.h"
#include "io/xlsx/common/xlsx_helpers.h"

namespace lumicel::io::xlsx {

struct WorksheetExtras {
    core::Json conditionalFormats{core::Json::Type::Array};
    core::Json dataValidations{core::Json::Type::Array};
    core::Json autofilter;
};

WorksheetExtras readWorksheetExtras(const xml::Node& worksheet, const RuleContext& context, WarningList& warnings);
// A worksheet part's text, parsed as the reader parses parts, read without
// theme colours; nothing when it does not parse.
WorksheetExtras readWorksheetExtrasText(std::string_view text, const std::vector<core::Json>& dxfs,
                                        WarningList& warnings);

}  // namespace lumicel::io::xlsx
