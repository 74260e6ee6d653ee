/*
 * Turns an expat error code and position into one Spanish sentence. A switch supplies the cause
 * for the codes it knows, expat's own description fills in for the rest, and the position is added
 * behind it.
 */
#include "io/package/xml_error_text.h"

#include <string_view>

namespace lumicel::io::xml {
namespace {

// The causes a document of another program meets; the rest, which need a
// document type or a misuse of the parser, stay in expat's words.
std::string_view spanishCause(XML_Error code) {
    // The views point at string literals, so the caller may keep them after the return.
    switch (code) {
        case XML_ERROR_SYNTAX: return "error de sintaxis";
        case XML_ERROR_NO_ELEMENTS: return "el documento termina sin cerrar sus elementos";
        case XML_ERROR_INVALID_TOKEN: return "carácter o marca no válidos";
        case XML_ERROR_UNCLOSED_TOKEN: return "etiqueta sin terminar";
        case XML_ERROR_PARTIAL_CHAR: return "carácter incompleto";
        case XML_ERROR_TAG_MISMATCH: return "la etiqueta de cierre no corresponde al elemento abierto";
        case XML_ERROR_DUPLICATE_ATTRIBUTE: return "atributo repetido";
        case XML_ERROR_JUNK_AFTER_DOC_ELEMENT: return "contenido después del elemento raíz";
        case XML_ERROR_UNDEFINED_ENTITY: return "entidad no definida";
        case XML_ERROR_RECURSIVE_ENTITY_REF: return "entidad que se refiere a sí misma";
        case XML_ERROR_BAD_CHAR_REF: return "referencia a un carácter no válido";
        case XML_ERROR_MISPLACED_XML_PI: return "declaración XML fuera del principio del documento";
        case XML_ERROR_UNKNOWN_ENCODING: return "codificación no admitida";
        case XML_ERROR_INCORRECT_ENCODING: return "la codificación declarada no corresponde al texto";
        case XML_ERROR_UNCLOSED_CDATA_SECTION: return "sección CDATA sin cerrar";
        case XML_ERROR_UNBOUND_PREFIX: return "prefijo de espacio de nombres sin declarar";
        case XML_ERROR_XML_DECL: return "declaración XML mal formada";
        // An empty view tells `xmlErrorText` to ask expat, so a code without a case here still
        // gets a cause.
        default: return {};
    }
}

}  // namespace

std::string xmlErrorText(XML_Error code, std::uint64_t line, std::uint64_t zeroBasedColumn) {
    std::string_view cause = spanishCause(code);
    if (cause.empty()) cause = XML_ErrorString(code);
    return std::string(cause) + " en la línea " + std::to_string(line) + ", columna " +
           std::to_string(zeroBasedColumn + 1);
}

}  // namespace lumicel::io::xml
