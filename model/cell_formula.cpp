/*
 * Reads a formula's text, throwing std::bad_optional_access when there is none, and prints it in
 * quotes or as nullopt.
 */
#include "model/cell_formula.h"

#include <ostream>

namespace lumicel::model {

const std::string& CellFormula::value() const {
    if (!text) throw std::bad_optional_access();
    return *text;
}

std::ostream& operator<<(std::ostream& out, const CellFormula& formula) {
    return formula ? out << '"' << *formula << '"' : out << "nullopt";
}

}  // namespace lumicel::model
