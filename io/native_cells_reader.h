#pragma once

// The "cells" object of a native sheet read from text straight into a cell
// map, without building the Json of a million cells first.

#include "core/json_reader.h"
#include "model/cell_map.h"

namespace lumicel::io {

// Reads the object at the reader's cursor into `cells` exactly as the sheet
// reader stores the members of the parsed object: keys that are not cell
// addresses are skipped, and of the distinct keys naming one cell ("B2",
// "$B$2") the one that comes first last wins, with the last value given
// under it. Values no cell keeps are skipped unbuilt; a text longer than a
// cell holds is cut, and `cut` set. An object of more than `most` members,
// cell addresses or not, fails at the first past them with `tooMany` set.
bool readCellMembers(core::JsonReader& reader, model::CellMap& cells, bool& cut, std::size_t most, bool& tooMany);

}  // namespace lumicel::io
