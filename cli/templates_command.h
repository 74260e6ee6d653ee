#pragma once

// The listing of the built-in templates, as aligned text lines or as JSON.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "templates/template_catalogue.h"

namespace lumicel::cli {

using TemplateListing = std::vector<templates::TemplateInfo>;

// The category's label; the id itself when no category has it.
std::string categoryLabelOf(std::string_view categoryId);
// Keeps, in order, the entries whose category is exactly the id.
void filterTemplatesByCategory(TemplateListing& listing, std::string_view categoryId);
core::Json templatesJson(const TemplateListing& listing);
// Id and name padded by bytes to the widest of the listing, then the category label.
void printTemplateLines(const TemplateListing& listing, FILE* out);

}  // namespace lumicel::cli
