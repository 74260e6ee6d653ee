#pragma once

// The cells and ranges a formula reads, for the dependency graph, worked out
// from a tree that a cell may share with its copies: the tree's reference
// nodes moved by the cell's shift, then the references of its names.

#include <vector>

#include "formula/cell_key.h"
#include "formula/node.h"
#include "formula/reference_shift.h"

namespace lumicel::model {
class Sheet;
class Workbook;
}  // namespace lumicel::model

namespace lumicel::formula {

// A reference without a sheet name is on the formula's sheet; one whose
// sheet does not exist is dropped. Appends in that order.
void appendPrecedents(std::vector<SheetRange>& out, const model::Workbook& workbook, const model::Sheet& sheet,
                      const std::vector<const Node*>& references, ReferenceShift shift, const Node& tree,
                      bool usesNames);

}  // namespace lumicel::formula
