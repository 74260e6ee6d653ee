/*
 * Turns reference nodes, and on request the references behind a formula's names, into pairs of
 * sheet id and range. Nodes are shifted first, while name references are taken as returned, with
 * no shift added here. Both go through one helper that settles the sheet, and results are appended
 * without clearing the vector or merging duplicates.
 */
#include "formula/shared_precedents.h"

#include "formula/defined_names.h"
#include "model/workbook.h"

namespace lumicel::formula {

namespace {

void appendPrecedent(std::vector<SheetRange>& out, const model::Workbook& workbook, const model::Sheet& sheet,
                     const core::OptionalText& sheetName, const model::CellRange& range) {
    const model::Sheet* target = &sheet;
    if (sheetName) {
        target = workbook.sheetByName(*sheetName);
        if (!target) return;
    }
    out.push_back({target->id, range});
}

}  // namespace

void appendPrecedents(std::vector<SheetRange>& out, const model::Workbook& workbook, const model::Sheet& sheet,
                      const std::vector<const Node*>& references, ReferenceShift shift, const Node& tree,
                      bool usesNames) {
    for (const Node* node : references) {
        // A node that is not a cell reference is read as a range, so the list must hold only these
        // two kinds.
        if (node->kind == NodeKind::CellRef) {
            const ShiftedCell cell = shiftedCell(node->cell(), shift);
            appendPrecedent(out, workbook, sheet, node->cell().sheet, {cell.row, cell.col, cell.row, cell.col});
        } else {
            appendPrecedent(out, workbook, sheet, node->range().sheet, shiftedRange(node->range(), shift));
        }
    }
    if (!usesNames) return;
    for (const RangeReference& reference : nameReferencesOf(&workbook, &sheet, tree)) {
        appendPrecedent(out, workbook, sheet, reference.sheet,
                        {reference.firstRow, reference.firstColumn, reference.lastRow, reference.lastColumn});
    }
}

}  // namespace lumicel::formula
