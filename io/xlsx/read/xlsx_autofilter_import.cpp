#include "io/xlsx/read/xlsx_autofilter_import.h"

#include <optional>
#include <vector>

#include "edit/column_filter.h"
#include "io/xlsx/read/xlsx_keyed_object.h"

namespace lumicel::io::xlsx {
namespace {

using edit::ColumnFilter;

bool hasWildcard(std::string_view text) { return text.find_first_of("*?~") != std::string_view::npos; }

std::string operatorOf(const xml::Node& customFilter) {
    std::string op = customFilter.attributeValue("operator");
    return op.empty() ? "equal" : op;
}

std::optional<ColumnFilter> valuesFilter(const xml::Node& filters) {
    std::vector<std::string> values;
    for (const xml::Node* child : filters.elementChildren()) {
        if (child->localName() != "filter") return std::nullopt;
        values.push_back(child->attributeValue("val"));
    }
    if (attributeFlag(filters, "blank")) values.emplace_back();
    return ColumnFilter::makeValues(std::move(values));
}

std::optional<ColumnFilter> singleCustomFilter(const xml::Node& customFilter) {
    const std::string op = operatorOf(customFilter);
    const std::string value = customFilter.attributeValue("val");
    const std::optional<double> number = parseDecimalText(value, '.');
    if (op == "greaterThan" && number) return ColumnFilter::makeNumber("gt", *number, std::nullopt);
    if (op == "lessThan" && number) return ColumnFilter::makeNumber("lt", *number, std::nullopt);
    if (op != "equal") return std::nullopt;
    if (number) return ColumnFilter::makeNumber("eq", *number, std::nullopt);
    const std::string_view text = value;
    if (text.size() > 2 && text.front() == '*' && text.back() == '*' && !hasWildcard(text.substr(1, text.size() - 2)))
        return ColumnFilter::makeText("contains", std::string(text.substr(1, text.size() - 2)));
    if (text.size() >= 2 && text.back() == '*' && !hasWildcard(text.substr(0, text.size() - 1)))
        return ColumnFilter::makeText("startsWith", std::string(text.substr(0, text.size() - 1)));
    if (!hasWildcard(text)) return ColumnFilter::makeValues({value});
    return std::nullopt;
}

std::optional<ColumnFilter> boundsFilter(const std::vector<const xml::Node*>& customFilters) {
    std::optional<double> lower, upper;
    for (const xml::Node* customFilter : customFilters) {
        const std::string op = operatorOf(*customFilter);
        const std::optional<double> number = parseDecimalText(customFilter->attributeValue("val"), '.');
        if (op == "greaterThanOrEqual") lower = number;
        else if (op == "lessThanOrEqual") upper = number;
    }
    if (!lower || !upper) return std::nullopt;
    return ColumnFilter::makeNumber("between", *lower, *upper);
}

std::optional<ColumnFilter> criterionOf(const xml::Node& filterColumn) {
    const std::vector<const xml::Node*> children = filterColumn.elementChildren();
    if (children.size() != 1) return std::nullopt;
    const xml::Node& criterion = *children.front();
    if (criterion.localName() == "filters") return valuesFilter(criterion);
    if (criterion.localName() != "customFilters") return std::nullopt;
    const std::vector<const xml::Node*> custom = criterion.children("customFilter");
    if (custom.size() != criterion.elementChildren().size()) return std::nullopt;
    if (custom.size() == 1) return singleCustomFilter(*custom.front());
    if (custom.size() == 2 && attributeFlag(criterion, "and")) return boundsFilter(custom);
    return std::nullopt;
}

}  // namespace

std::string unsupportedFilterWarning(std::int64_t columnNumber) {
    return "Criterio de autofiltro de la columna " + std::to_string(columnNumber) + " no soportado: descartado";
}

core::Json readAutoFilter(const xml::Node& autoFilter, WarningList& warnings) {
    const std::string range = toUpperAscii(trimXmlSpace(autoFilter.attributeValue("ref")));
    if (range.empty()) return core::Json();
    core::Json filters(core::Json::Type::Object);
    KeyedObject keyed(filters);
    for (const xml::Node* filterColumn : autoFilter.children("filterColumn")) {
        const std::optional<std::int64_t> offset = parseIntegerText(filterColumn->attributeValue("colId"));
        if (!offset || *offset < 0) continue;
        if (const std::optional<ColumnFilter> filter = criterionOf(*filterColumn))
            keyed.set(std::to_string(*offset), edit::columnFilterToJson(*filter));
        else
            warnings.add(unsupportedFilterWarning(*offset + 1), WarningKind::Loss);
    }
    if (autoFilter.child("sortState") != nullptr) warnings.add("Criterio de ordenación del autofiltro descartado", WarningKind::Loss);
    return core::Json::object({{"range", core::Json(range)}, {"filters", std::move(filters)}});
}

}  // namespace lumicel::io::xlsx
