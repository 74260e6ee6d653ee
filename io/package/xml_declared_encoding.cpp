/*
 * Maps the encoding name at the head of a part to a family, and tells whether the bytes read so
 * far suffice for that.
 */
#include "io/package/xml_declared_encoding.h"

#include "io/text/xml_import_parse.h"

namespace lumicel::io::xml {

DeclaredTextEncoding declaredTextEncoding(std::string_view head) {
    DeclaredEncoding declared = declaredEncoding(head.substr(0, kLongestDeclaration));
    const XmlEncodingFamily family =
        declared.lowerName.starts_with("utf-16") ? XmlEncodingFamily::Utf8 : xmlEncodingFamily(declared.lowerName);
    // The family is worked out first because this move takes the name away.
    return {family, std::move(declared.lowerName)};
}

bool holdsDeclaration(std::string_view head) {
    constexpr std::string_view kOpen = "<?xml";
    if (head.size() >= kLongestDeclaration) return true;
    // "<a" already differs and gives true; "<?x" may still become a declaration.
    if (!kOpen.starts_with(head.substr(0, kOpen.size()))) return true;
    return head.size() > kOpen.size() && head.find("?>") != std::string_view::npos;
}

}  // namespace lumicel::io::xml
