#pragma once

// Formula text between the native dialect (Spanish names, ";" between
// arguments, decimal comma, "\" between array rows) and the English dialect
// of .xlsx packages ("," between arguments, decimal point, "_xlfn." prefixes).
// One pass over the text, no parse: what is not recognised is copied.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io {

// Direction 0: native to XLSX; any other value: XLSX to native. Function
// names without a translation are appended to `untranslated` when given.
std::string convertFormulaDialect(std::string_view formula, int direction, std::vector<std::string>* untranslated);
std::string formulaToXlsx(std::string_view formula, std::vector<std::string>* untranslated);
std::string formulaFromXlsx(std::string_view formula, std::vector<std::string>* untranslated);

// "_xlfn._xlws.", "_xlfn." or empty, for an English function name.
std::string_view xlsxFunctionPrefix(std::string_view englishName);
// Drops a leading "_xlfn." and then a leading "_xlws.", in either letter case.
std::string_view stripXlsxFunctionPrefix(std::string_view name);
// The English names written with "_xlfn.", in ascending byte order.
std::span<const std::string_view> xlsxFutureFunctions();

}  // namespace lumicel::io
