#pragma once

// Files of other programs that no reader here takes, told by their content.
// Their refusal names what the file is, whatever its name says, and stands
// alone rather than after "No se pudo importar el .<ext>".

#include <string_view>

namespace lumicel::io {

inline constexpr std::string_view kHtmlPageText =
    "Es una página HTML (una tabla guardada como .xls), no un libro: guárdala como .csv o .xlsx";
inline constexpr std::string_view kOpenDocumentSpreadsheetText =
    "Es una hoja de cálculo OpenDocument (.ods): guárdala como .xlsx para abrirla";
inline constexpr std::string_view kOldBinaryWorkbookText =
    "Es un libro de Excel antiguo (.xls, formato binario): guárdalo como .xlsx para abrirlo";
inline constexpr std::string_view kWordDocumentText = "Es un documento de Word (.docx), no un libro";
inline constexpr std::string_view kPowerPointText = "Es una presentación de PowerPoint (.pptx), no un libro";

// The first markup of the head, past a byte-order mark, blanks, an XML
// declaration and comments, opens an HTML document: "<!DOCTYPE html",
// "<html" or "<table", in any case.
bool isHtmlHead(std::string_view head);

// The message is one of the texts above.
bool namesFileKind(std::string_view message);

}  // namespace lumicel::io
