#pragma once

// What an .xlsx formula holds that this library cannot evaluate: references
// that no sheet of the workbook answers and reference operators it does not
// have, found in its text as written.

#include <string_view>

namespace lumicel::io::xlsx {

struct ForeignReferences {
    bool table = false;          // Tabla1[Importe], Tabla1[[#This Row],[Importe]]
    bool external = false;       // [1]Hoja1!A1, '[1]Hoja 1'!A1, [1]!Nombre; [0]!Nombre is this workbook's
    bool sheetSpan = false;      // Ene:Mar!B2, 'Ene 1:Mar 1'!B2
    bool rangeUnion = false;     // SUM((A1,B1)), A1:A2,C1:C2, SUM((A1~B1))
    bool intersection = false;   // A1:B1 B1:B2
    bool functionInRange = false;  // A1:OFFSET(A1,4,0), INDEX(A:A,2):A9
    bool errorInRange = false;   // SUM(#REF!:#REF!), A1:#REF!
    bool sheetScopedName = false;  // Hoja1!Nombre, 'Hoja 1'!Nombre
};

ForeignReferences foreignReferences(std::string_view formula);

}  // namespace lumicel::io::xlsx
