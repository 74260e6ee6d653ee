/*
 * Gives checked access to the text and prints it in quotes, so an empty text differs from none.
 */
#include "core/optional_text.h"

#include <ostream>

namespace lumicel::core {

const std::string& OptionalText::value() const {
    if (!text) throw std::bad_optional_access();
    return *text;
}

std::ostream& operator<<(std::ostream& out, const OptionalText& text) {
    return text ? out << '"' << *text << '"' : out << "nullopt";
}

}  // namespace lumicel::core
