#pragma once

// The sixteen built-in templates: their catalogue in five categories, and
// the instantiation that turns a template id and a date into a workbook.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/json.h"
#include "model/workbook.h"
#include "templates/workbook_builder.h"

namespace lumicel::templates {

struct TemplateInfo {
    std::string id;
    std::string name;
    std::string description;
    std::string category;
    bool featured = false;
};

using TemplateBuilderFn = void (*)(WorkbookBuilder&);

struct TemplateEntry {
    TemplateInfo info;
    TemplateBuilderFn build = nullptr;
};

struct TemplateCategory {
    std::string_view id;
    std::string_view label;
};

const std::vector<TemplateEntry>& catalogue();
const std::vector<TemplateCategory>& categories();
// Byte-for-byte match, or null.
const TemplateEntry* findTemplate(std::string_view id);
std::string unknownTemplateMessage(std::string_view id);
std::vector<TemplateInfo> listTemplates();

// The template's native document for the date; an empty timestamp means the
// current time. Errors are final Spanish texts: the unknown-template text,
// or "<id>: <text>" for a std::invalid_argument thrown while building.
std::variant<core::Json, std::string> buildTemplateDocument(std::string_view id, const TemplateDate& date,
                                                            std::string timestamp);
// The same for one entry, found or not in the catalogue.
std::variant<core::Json, std::string> buildEntryDocument(const TemplateEntry& entry, const TemplateDate& date,
                                                         std::string timestamp);
std::variant<model::Workbook, std::string> instantiateTemplate(std::string_view id, const TemplateDate& date);

}  // namespace lumicel::templates
