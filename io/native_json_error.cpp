/*
 * Turns the JSON reader's English failure message into a Spanish sentence. nativeJsonFailure cuts
 * the message into line, column and reason by its fixed wording, gives the two size limits
 * sentences of their own and looks other reasons up in a table. A message or reason it does not
 * recognise is passed on as it came, so new wording in the reader costs the translation but not
 * the information.
 */
#include "io/native_json_error.h"

#include <array>
#include <utility>

#include "core/grouped_count.h"
#include "core/json_reader.h"

namespace lumicel::io {
namespace {

constexpr std::string_view kReaderPrefix = "Invalid JSON at line ";

// The left texts must equal the reader's reasons to the letter. The 18 has to match the rows: with
// fewer rows the array would end in empty pairs.
constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kReasons{{
    {"unexpected characters after the JSON value", "hay más texto después del valor JSON"},
    {"nesting too deep", "anidamiento demasiado profundo"},
    {"unexpected end of input", "el texto termina antes de tiempo"},
    {"invalid value", "valor no válido"},
    {"invalid literal", "literal no válido"},
    {"invalid number", "número no válido"},
    {"unterminated string", "cadena sin cerrar"},
    {"string is not valid UTF-8", "la cadena no es UTF-8 válido"},
    {"control character in string", "carácter de control en una cadena"},
    {"invalid escape", "secuencia de escape no válida"},
    {"invalid \\u escape", "escape \\u no válido"},
    {"truncated \\u escape", "escape \\u incompleto"},
    {"unterminated object", "objeto sin cerrar"},
    {"expected ',' or '}'", "se esperaba ',' o '}'"},
    {"unterminated array", "array sin cerrar"},
    {"expected ',' or ']'", "se esperaba ',' o ']'"},
    {"expected a string key", "se esperaba una clave entre comillas"},
    {"expected ':'", "se esperaba ':'"},
}};

std::string_view spanishReason(std::string_view reason) {
    for (const auto& [english, spanish] : kReasons)
        if (reason == english) return spanish;
    return reason;
}

}  // namespace

std::string nativeJsonFailure(std::string_view readerMessage, std::string_view member) {
    if (!readerMessage.starts_with(kReaderPrefix)) return "El libro no es un JSON válido: " + std::string(readerMessage);
    // "L, column C: reason"
    const std::string_view rest = readerMessage.substr(kReaderPrefix.size());
    const std::size_t comma = rest.find(", column ");
    const std::size_t colon = rest.find(": ", comma == std::string_view::npos ? 0 : comma);
    if (comma == std::string_view::npos || colon == std::string_view::npos)
        return "El libro no es un JSON válido: " + std::string(readerMessage);
    const std::string line(rest.substr(0, comma));
    // The 9 is the length of ", column ". For "3, column 14: expected ':'" comma is 1 and colon is
    // 12, so this takes 12 - 1 - 9 = 2 characters from index 10, "14".
    const std::string column(rest.substr(comma + 9, colon - comma - 9));
    const std::string_view reason = rest.substr(colon + 2);
    // The two size limits are tested before the table because their sentences name the limit and
    // do not open by calling the document invalid JSON.
    if (reason == core::JsonReader::kStringTooLong)
        return "El libro contiene un texto de más de 1 MiB (línea " + line + ", columna " + column + ")";
    if (reason == core::JsonReader::kNumberTooLong) {
        std::string text = "El libro contiene un número de más de " +
                           core::groupThousands(static_cast<std::int64_t>(kMaxNativeNumberBytes)) + " caracteres";
        if (!member.empty()) text += " en " + std::string(member);
        return text + " (línea " + line + ", columna " + column + ")";
    }
    return "El libro no es un JSON válido: línea " + line + ", columna " + column + ": " +
           std::string(spanishReason(reason));
}

}  // namespace lumicel::io
