#include "formula/formula_shape.h"

#include "formula/parser.h"
#include "formula/relative_key.h"

namespace lumicel::formula {

bool FormulaShape::read(std::string_view text, std::int32_t row, std::int32_t col) {
    shapeKey.clear();
    if (tokenizeInto(text, locale, lexed)) return false;
    for (const Token& token : lexed) {
        shapeKey.push_back(static_cast<char>(token.kind));
        // The parser reads references as below and every other token through
        // its kind and text alone (numbers, booleans and errors are read from it).
        switch (token.kind) {
            case TokenKind::CELLREF: appendCellRefKey(shapeKey, cellFromToken(token), row, col); break;
            case TokenKind::RANGE: appendRangeRefKey(shapeKey, rangeFromToken(token), row, col); break;
            default: appendKeyText(shapeKey, token.text); break;
        }
    }
    return true;
}

}  // namespace lumicel::formula
