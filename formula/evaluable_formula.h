#pragma once

// Whether this library can evaluate a formula at all, judged from its tree and
// the workbook's sheets: one that calls an unknown function or reads another
// workbook keeps the value its file stored instead of being recalculated.

#include <cstdint>
#include <string_view>

#include "formula/function_registry.h"
#include "formula/node.h"

namespace lumicel::model {
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {

// What a tree alone tells of whether this library can evaluate it. Names are
// not followed.
enum class TreeEvaluability : std::uint8_t {
    Evaluable,
    UnknownFunction,
    // A reference's sheet is written as another workbook's ("[1]Hoja1") or as
    // a span of sheets ("Ene:Mar"): only the workbook can say whether a sheet
    // of its own bears that name.
    SheetsToCheck,
};

TreeEvaluability treeEvaluability(const Node& tree, const FunctionRegistry& functions);

// Whether a reference's sheet, as written, is one of the workbook's: a name
// in neither foreign form is (a missing sheet gives #REF!), and one in such a
// form only when a sheet of the workbook bears it.
bool namesSheetOf(std::string_view sheet, const model::Workbook& workbook);

// Whether every sheet the tree's references name is one of the workbook's.
bool namesOnlySheetsOf(const Node& tree, const model::Workbook& workbook);

// Every function the tree calls is registered and every sheet it names is the
// workbook's. Names are not followed.
bool isEvaluableFormula(const Node& tree, const FunctionRegistry& functions, const model::Workbook& workbook);

}  // namespace lumicel::formula
