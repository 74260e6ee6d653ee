#pragma once

// The references of an .xlsx formula that no sheet of the workbook answers,
// found in its text as written.

#include <string_view>

namespace lumicel::io::xlsx {

struct ForeignReferences {
    bool table = false;      // Tabla1[Importe], Tabla1[[#This Row],[Importe]]
    bool external = false;   // [1]Hoja1!A1, '[1]Hoja 1'!A1, [1]!Nombre
    bool sheetSpan = false;  // Ene:Mar!B2, 'Ene 1:Mar 1'!B2
};

ForeignReferences foreignReferences(std::string_view formula);

}  // namespace lumicel::io::xlsx
