#pragma once

// The functions command: the function catalogue, narrowed by category or a
// search, listed as aligned text, a Markdown table or JSON.

#include <cstddef>
#include <string>
#include <vector>

#include "formula/function_catalog.h"

namespace lumicel::cli {

using FunctionListing = std::vector<const formula::FunctionInfo*>;

// Every "|" written as "\|"; everything else copied.
std::string escapeMarkdown(std::size_t length, const char* text);
void functionsJson(const FunctionListing& listing);
void printFunctionsMarkdown(const FunctionListing& listing, bool englishFirst);
// "math", "logical", ... : the command line's id of a category.
std::string_view categoryId(formula::FunctionCategory category);

}  // namespace lumicel::cli
