#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formula/lexer.h"

// A formula text lexed once, with its tokens written as a key in which
// relative references stand as offsets from the formula's cell. Texts that
// differ only by where they stand (=A1*2 in B1, =A2*2 in B2) get equal keys,
// and texts with equal keys parse to trees that differ only by that move, so
// a copied formula is recognised without parsing it again.
namespace lumicel::formula {

class FormulaShape {
public:
    explicit FormulaShape(FormulaLocale locale) : locale(locale) {}

    // False when the text (without its "=") does not lex, and so would not parse.
    bool read(std::string_view text, std::int32_t row, std::int32_t col);
    std::string_view key() const { return shapeKey; }
    // The tokens of the last text read, for parsing it.
    const std::vector<Token>& tokens() const { return lexed; }

private:
    FormulaLocale locale;
    // Kept from text to text so that reading allocates almost nothing.
    std::vector<Token> lexed;
    std::string shapeKey;
};

}  // namespace lumicel::formula
