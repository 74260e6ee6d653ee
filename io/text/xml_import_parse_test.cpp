/*
 * Feeds raw byte strings to parseXmlForImport and checks either the refusal text or the tree that
 * comes back. errorOf and firstText reduce the variant result to one string, so a table case needs
 * just its input and one expected text. The cases cover refusals, the nesting limit, single-byte
 * and UTF-16 input and attribute white space, which is also checked directly through
 * normalizeAttributeBlanks.
 */
#include "io/text/xml_import_parse.h"

#include <gtest/gtest.h>

#include "io/text/xml_import_test_support.h"
#include "io/text/xml_tables.h"

namespace lumicel::io {
namespace {

using namespace std::string_literals;

std::string errorOf(std::string_view bytes) {
    // Index 1 of the variant is the refusal text. A parsed tree becomes the marker "<tree>", so a
    // refusal that fails to happen shows up as a plain text mismatch.
    auto result = parseXmlForImport(bytes);
    return result.index() == 1 ? std::get<1>(result) : "<tree>";
}

// The own text of the root's first element child, or of the root.
std::string firstText(std::string_view bytes) {
    // The result stays in a local because `root` points into the document that its ParsedXml owns.
    auto result = parseXmlForImport(bytes);
    if (result.index() != 0) return "error: " + std::get<1>(result);
    const xml::Node& root = *std::get<0>(result).root;
    for (const xml::Node& child : root.children())
        if (child.kind() == xml::NodeKind::Element) return ownText(child);
    return ownText(root);
}

TEST(ParseXmlForImport, RefusalsAndStatusTexts) {
    const std::string malformed = "El archivo no es XML bien formado: ";
    const std::string notUtf8 = "texto que no es UTF-8, sin otra codificación declarada";
    struct Case {
        std::string bytes;
        std::string error;
    };
    // Columns count from 1: "<r>" fills columns 1 to 3, so the bad byte stands at 4, and after the
    // 39 characters of the UTF-16 declaration it stands at 43. The document-type cases inside a
    // comment and an attribute value expect a refusal wherever the text occurs.
    const Case cases[] = {
        {"", "El archivo XML está vacío"},
        {"\xEF\xBB\xBF \r\n\t", "El archivo XML está vacío"},
        {"<r><!-- <!DocType x> --></r>", std::string(kXmlDoctypeText)},
        {"<r a='<!DOCTYPE'/>", std::string(kXmlDoctypeText)},
        {"<r>\xE9</r>", malformed + notUtf8 + " en la línea 1, columna 4"},
        {"<?xml version='1.0' encoding='UTF-16'?><r>\xE9</r>", malformed + notUtf8 + " en la línea 1, columna 43"},
        {"<r>\n  <año>\n\xE9</año></r>", malformed + notUtf8 + " en la línea 3, columna 1"},
        {"<?xml version='1.0' encoding='Shift_JIS'?><r>\xE9</r>", "codificación no admitida: shift_jis"},
        {"<?xml version=\"1.0\" encoding=\"KOI8-R\"?><r>\xF0\xD2\xC9</r>", "codificación no admitida: koi8-r"},
        {"<r>&nada;</r>", malformed + "entidad no definida"},
        {"<r><a></r>", "malformed"},
    };
    for (const Case& c : cases) {
        const std::string error = errorOf(c.bytes);
        // The entry "malformed" is a marker: just the prefix and some detail after it are
        // required, not the exact wording.
        if (c.error == "malformed") EXPECT_TRUE(error.starts_with(malformed) && error.size() > malformed.size()) << error;
        else EXPECT_EQ(error, c.error) << c.bytes;
    }
}

TEST(ParseXmlForImport, NestingLimitIs512) {
    // The root counts as a level, so nested(512) is the deepest tree accepted.
    auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<a>";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return text;
    };
    EXPECT_EQ(errorOf(nested(512)), "<tree>");
    EXPECT_EQ(errorOf(nested(513)), "El archivo no es XML bien formado: anidamiento demasiado profundo");
}

TEST(ParseXmlForImport, DeclaredSingleByteEncodings) {
    struct Case {
        std::string encoding;
        std::string bytes;
        std::string text;
    };
    // Byte A4 tells the two ISO tables apart: U+00A4 in ISO-8859-1 but the euro sign U+20AC in
    // ISO-8859-15. The Shift_JIS case passes unchanged because its bytes are already valid UTF-8.
    const Case cases[] = {
        {"ISO-8859-1", "\xE9", "\xC3\xA9"},
        {"iso-8859-1", "\xA4", "\xC2\xA4"},
        {"ISO-8859-15", "\xA4", "\xE2\x82\xAC"},
        {"latin9", "\xBE", "\xC5\xB8"},
        {"Windows-1252", "\x80", "\xE2\x82\xAC"},
        // Converted even when the bytes happen to be valid UTF-8.
        {"latin1", "\xC3\xA9", "\xC3\x83\xC2\xA9"},
        {"Shift_JIS", "\xC3\xA9", "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const std::string doc = "<?xml version=\"1.0\" encoding=\"" + c.encoding + "\"?><r><v>" + c.bytes + "</v><v/></r>";
        EXPECT_EQ(firstText(doc), c.text) << c.encoding;
    }
}

TEST(ParseXmlForImport, AttributeBlanksBecomeSpacesButTextKeepsThem) {
    auto parsed = parseXmlForImport("<r a=\"x\r\ny\tz\rw\" b='1\n2'><!-- a=\"\t\" --><v>p\r\nq</v></r>");
    ASSERT_EQ(parsed.index(), 0u) << std::get<1>(parsed);
    const xml::Node& root = *std::get<0>(parsed).root;
    EXPECT_EQ(root.attributeValue("a"), "x y z w");
    EXPECT_EQ(root.attributeValue("b"), "1 2");
    // Quotes inside comments, CDATA and processing instructions do not open an attribute value, so
    // their tabs stay.
    EXPECT_EQ(normalizeAttributeBlanks("<r a='\t'><!-- '\t' --><![CDATA[ '\t' ]]><?p '\t' ?>\t</r>"),
              "<r a=' '><!-- '\t' --><![CDATA[ '\t' ]]><?p '\t' ?>\t</r>");
    // A quote left open at the end of the text still has its tab replaced.
    EXPECT_EQ(normalizeAttributeBlanks("<r a='\t"), "<r a=' ");
}

TEST(ParseXmlForImport, Utf16WithByteOrderMark) {
    const std::u16string doc = u"<r><v>ñ</v><v/></r>";
    std::string le = "\xFF\xFE";
    // Little endian puts the low byte first: ñ, U+00F1, is written as F1 00.
    for (char16_t unit : doc) {
        le.push_back(static_cast<char>(unit & 0xFF));
        le.push_back(static_cast<char>(unit >> 8));
    }
    EXPECT_EQ(firstText(le), "ñ");
}

TEST(ParseXmlForImport, EntityDeclarationsAreRefusedBeforeExpanding) {
    const std::string laughs = testsupport::billionLaughs();
    // Equality with the document-type text shows that the refusal comes from that check and not
    // from an entity error.
    EXPECT_EQ(errorOf(laughs), kXmlDoctypeText);
}

}  // namespace
}  // namespace lumicel::io
