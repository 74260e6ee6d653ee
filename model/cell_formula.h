#pragma once

// A cell's formula text or none: most stored cells have no formula, and a
// sheet keeps millions of cells. The text begins with "=", or is "{=...}"
// for an array formula read from a file, which is kept but not evaluated.

#include "core/optional_text.h"

namespace lumicel::model {

using CellFormula = core::OptionalText;

}  // namespace lumicel::model
