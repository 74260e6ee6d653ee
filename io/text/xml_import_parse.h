#pragma once

// Bytes of an XML data file to an element tree: refusals of empty and
// document-type files, declared single-byte encodings converted, attribute
// white space normalised, then the package parser with the import's limits.

#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "io/package/xml_document.h"

namespace lumicel::io {

struct ParsedXml {
    std::unique_ptr<xml::Document> document;
    const xml::Node* root = nullptr;
};

std::variant<ParsedXml, std::string> parseXmlForImport(std::string_view bytes);

inline constexpr std::string_view kXmlEmptyText = "El archivo XML está vacío";
inline constexpr std::string_view kXmlDoctypeText =
    "El XML declara un DOCTYPE: por seguridad (entidades externas, XXE) no se procesa. Quita la declaración "
    "<!DOCTYPE …> y vuelve a intentarlo";
inline constexpr std::string_view kXmlMalformedPrefix = "El archivo no es XML bien formado: ";

// True when `lowerNeedle` (ASCII, lower case) occurs in the text with ASCII letters in either case.
bool containsAsciiNoCase(std::string_view text, std::string_view lowerNeedle);

// The declared encoding name, lower-cased, and where it stands; an empty name when none is declared.
struct DeclaredEncoding {
    std::string lowerName;
    std::size_t position = 0;
};
DeclaredEncoding declaredEncoding(std::string_view text);

// TAB, LF, CR and CR LF inside quoted attribute values become one space each.
std::string normalizeAttributeBlanks(std::string_view text);

}  // namespace lumicel::io
