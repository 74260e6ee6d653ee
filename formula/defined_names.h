#pragma once

// Defined names: checking a proposed name, reading a stored definition,
// finding the name visible from a sheet, evaluating it and listing what it reads.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "formula/name_definition.h"
#include "formula/node.h"
#include "formula/value.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {

class FunctionContext;

// Names are followed this many levels below a formula's own names.
inline constexpr std::int32_t kMaxNameDepth = 5;

std::optional<std::string> validateDefinedName(std::string_view name);
std::optional<NameDefinition> interpretNameDefinition(std::string_view text);
std::optional<NameDefinition> definitionFromJson(const core::Json& value);
std::optional<std::string> findNameKey(const core::Json& names, std::string_view name);
// The sheet's names first, then the workbook's; either pointer may be null.
const core::Json* findDefinedName(const model::Workbook* workbook, const model::Sheet* sheet, std::string_view name);
std::optional<NameDefinition> resolveDefinedName(const model::Workbook* workbook, const model::Sheet* sheet,
                                                 std::string_view name);

// The name's value during an evaluation; none when it does not resolve. A
// name's formula is evaluated once per evaluation, names that lead back to
// themselves give #¡CIRCULAR!, and too many expansions give #VALUE!.
std::optional<Value> evaluateDefinedName(NameEvaluationState& state, const model::Workbook* workbook,
                                         const model::Sheet* sheet, std::string_view name, FunctionContext& context);

// The references a name reads, following the names it uses to at most
// kMaxNameDepth levels; each name is expanded once.
std::vector<RangeReference> definedNameReferences(const model::Workbook* workbook, const model::Sheet* sheet,
                                                  std::string_view name, std::int32_t depth);
// The references of every name a tree uses, each name expanded once.
std::vector<RangeReference> nameReferencesOf(const model::Workbook* workbook, const model::Sheet* sheet,
                                             const Node& root);

// The texts of the tree's Name nodes in pre-order, duplicates kept.
std::vector<std::string> namesUsedBy(const Node& root);

}  // namespace lumicel::formula
