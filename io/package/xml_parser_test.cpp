/*
 * Exercises parse from outside, mostly by comparing strings. dump renders a result either as
 * "status", number and message or as a printed tree, so one comparison covers structure,
 * namespaces and text. The tests go from refused input and the precedence among faults, through
 * encodings, references, blank text and namespaces, to limits and very large documents. Inputs are
 * built in memory, with small helpers for repetition and for UTF-16 bytes.
 */
#include "io/package/xml_parser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/package/xml_test_support.h"

namespace lumicel::io::xml {
namespace {

using testsupport::dumpTree;

// Filled by position: depth, blank text, node limit. Reordering the fields of ParseOptions would
// change the meaning here and in the braces further down. refuseOtherEncodings is left at false.
constexpr ParseOptions kPackage{512, true, 0};
// Differs from kPackage just in dropping whitespace-only text, which BlankTextRule relies on.
constexpr ParseOptions kData{512, false, 0};
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

std::string dump(std::string_view text, const ParseOptions& options = kPackage) {
    const ParseResult result = parse(text, options);
    // A failure starts with "status" and a tree with "E ", so an expected tree cannot match a
    // failure by accident.
    if (result.status != ParseStatus::Ok) return "status " + std::to_string(static_cast<int>(result.status)) + ": " + result.message;
    EXPECT_TRUE(result.message.empty());
    return dumpTree(*result.root);
}

std::string repeated(std::string_view unit, int times) {
    std::string text;
    text.reserve(unit.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) text += unit;
    return text;
}

// Works for ASCII alone, because the high byte of each unit is fixed at zero. "<a" in
// little-endian order with a mark becomes FF FE 3C 00 61 00.
std::string utf16(std::string_view ascii, bool littleEndian, bool withMark = true) {
    std::string out = !withMark ? "" : littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char c : ascii) {
        if (littleEndian) {
            out += c;
            out += '\0';
        } else {
            out += '\0';
            out += c;
        }
    }
    return out;
}

TEST(XmlParse, StatusesOfThePreScans) {
    struct Case {
        std::string text;
        ParseStatus status;
        std::string message;
        // Rows that leave this out run with a depth limit of 512; the TooDeep row lowers it to 2
        // so that three elements are enough.
        ParseOptions options = kPackage;
    };
    // Messages with a line and column are built from expat's error position; those without are
    // fixed texts of the parser. Positions count from 1: in <a><b></a> column 9 is the name in the
    // end tag. A doctype or entity declaration is refused even inside a comment or CDATA, while
    // the zero-padded &#...65; is accepted in ReferencesAndCdata with one zero fewer.
    const std::vector<Case> cases = {
        {"", ParseStatus::Empty, ""},
        {" \t\r\n ", ParseStatus::Empty, ""},
        {"\xEF\xBB\xBF", ParseStatus::Empty, ""},
        {"\xFF\xFE", ParseStatus::Empty, ""},
        {"\xFE\xFF", ParseStatus::Empty, ""},
        {"<!doctype a><a/>", ParseStatus::Doctype, ""},
        {"<a><!-- <!ENTITY x 'y'> --></a>", ParseStatus::Doctype, ""},
        {"<a><![CDATA[<!Doctype]]></a>", ParseStatus::Doctype, ""},
        {"<a>&nbsp;</a>", ParseStatus::BadReference, ""},
        {"<a>fish & chips</a>", ParseStatus::BadReference, ""},
        {"<a b='&copy;'/>", ParseStatus::BadReference, ""},
        {"<a>&#X41;</a>", ParseStatus::BadReference, ""},
        {"<a>&#0;</a>", ParseStatus::BadReference, ""},
        {"<a>&#xD800;</a>", ParseStatus::BadReference, ""},
        {"<a>&#x110000;</a>", ParseStatus::BadReference, ""},
        {"<a>&#xFFFE;</a>", ParseStatus::BadReference, ""},
        {"<a>&#;&#x;</a>", ParseStatus::BadReference, ""},
        {"<a>&#00000000065;</a>", ParseStatus::BadReference, ""},
        {"<a><b><c></c></b></a>", ParseStatus::TooDeep, "", {2, true, 0}},
        {"<a/><b/>", ParseStatus::Malformed, "contenido fuera del elemento raíz"},
        {"x<a/>", ParseStatus::Malformed, "contenido fuera del elemento raíz"},
        {"<a/>x", ParseStatus::Malformed, "contenido fuera del elemento raíz"},
        {"<a></a><!-- --><a/>", ParseStatus::Malformed, "contenido fuera del elemento raíz"},
        {"<a <b/>>", ParseStatus::Malformed, "estructura no válida"},
        {"<a b='<'/>", ParseStatus::Malformed, "estructura no válida"},
        {"<a></a '>'>", ParseStatus::Malformed, "estructura no válida"},
        {"<a><b></a>", ParseStatus::Malformed, "la etiqueta de cierre no corresponde al elemento abierto en la línea 1, columna 9"},
        {"<a>\n<b>", ParseStatus::Malformed, "el documento termina sin cerrar sus elementos en la línea 2, columna 4"},
        {"<a x='1' x='2'/>", ParseStatus::Malformed, "atributo repetido en la línea 1, columna 10"},
        {"<a>\x01</a>", ParseStatus::Malformed, "carácter o marca no válidos en la línea 1, columna 4"},
        {"<a><b c='1'", ParseStatus::Malformed, "etiqueta sin terminar en la línea 1, columna 4"},
    };
    for (const Case& c : cases) {
        const ParseResult result = parse(c.text, c.options);
        EXPECT_EQ(result.status, c.status) << c.text;
        EXPECT_EQ(result.message, c.message) << c.text;
        // No refused text may leave a root behind, whichever stage refused it.
        EXPECT_EQ(result.root, nullptr) << c.text;
    }
}

// The markup walk that finds declarations also stops early at other faults;
// a declaration anywhere after them must still win.
TEST(XmlParse, DeclarationsOutrankEveryOtherFault) {
    const std::vector<std::string> texts = {
        "<a>&nbsp;</a><!DOCTYPE x>",        // a bad reference in text first
        "<a b='&copy;'/><!ENTITY x 'y'>",   // a bad reference in a tag first
        "<a <!DOCTYPE x>>",                 // "<" inside a tag
        "<a b='<!doctype'/>",               // "<" inside a quoted value
        "<a></a '<!DOCTYPE'>",              // a quote in an end tag
        "<a><?p <!ENTITY x?></a>",          // inside a processing instruction
        "<a><!-- left open <!DOCTYPE x>",   // inside an unclosed comment
        "<a/><b/><!DOCTYPE x>",             // content outside the root first
        "<a><b><c></c></b></a><!DOCTYPE x>",  // too deep first (limit 2 below)
    };
    // The limit of 2 matters just to the last row, where a third element is open before the
    // declaration.
    for (const std::string& text : texts) EXPECT_EQ(parse(text, {2, true, 0}).status, ParseStatus::Doctype) << text;
}

TEST(XmlParse, DepthLimitCountsOpenElementsOnly) {
    const ParseOptions two{2, true, 0};
    // a and b use up the limit of 2; the self-closing c sits a level deeper without counting.
    EXPECT_EQ(parse("<a><b><c/></b></a>", two).status, ParseStatus::Ok);
    // The leaf lies at level 513 and passes because it closes itself. The next text opens one more
    // ordinary element and is refused.
    std::string deep = repeated("<e>", 512) + "<leaf/>" + repeated("</e>", 512);
    EXPECT_EQ(parse(deep, kPackage).status, ParseStatus::Ok);
    deep = repeated("<e>", 513) + repeated("</e>", 513);
    EXPECT_EQ(parse(deep, kPackage).status, ParseStatus::TooDeep);
}

TEST(XmlParse, DecodesEncodingsToTheSameTree) {
    // The declaration says UTF-16 although these bytes are ASCII, so the first dump also shows
    // that the declared name does not override the bytes.
    const std::string plain = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a k=\"v\">t<b/></a>";
    const std::string expected = dump(plain);
    // Guards the comparisons below: if the plain text itself failed, equal failure strings would
    // make them all pass. rfind from position 0 tests for a prefix.
    ASSERT_EQ(expected.rfind("E {}a a", 0), 0u) << expected;
    EXPECT_EQ(dump("\xEF\xBB\xBF" + plain), expected);
    EXPECT_EQ(dump(utf16(plain, true)), expected);
    EXPECT_EQ(dump(utf16(plain, false)), expected);
    EXPECT_EQ(dump(utf16(plain, true) + "x"), expected);  // odd trailing byte
    // Without a byte order mark the declaration's "<?" tells the byte order.
    for (const std::string_view encoding : {"UTF-16", "UTF-16BE", "UTF-16LE", "utf-16be"}) {
        // Each name is tried with both byte orders, so a text declared UTF-16LE but stored
        // big-endian has to parse as well.
        const std::string declared = "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?><a k=\"v\">t<b/></a>";
        EXPECT_EQ(dump(utf16(declared, false, false)), expected) << encoding;
        EXPECT_EQ(dump(utf16(declared, true, false)), expected) << encoding;
    }
    // Windows-1252 bytes become U+FFFD in texts and values; the tokenizer
    // takes no U+FFFD in names.
    EXPECT_EQ(dump("<a v='\xE9'>a\xF1o</a>"), "E {}a a\n  A {}v v=\xEF\xBF\xBD\n  T a\xEF\xBF\xBDo\n");
    EXPECT_EQ(parse("<a\xF1/>", kPackage).status, ParseStatus::Malformed);
}

TEST(XmlParse, DeclaredSingleByteEncodingsAreConverted) {
    const auto declared = [](std::string_view encoding, std::string_view rest) {
        return "<?xml version=\"1.0\" encoding=\"" + std::string(encoding) + "\"?>" + std::string(rest);
    };
    // Byte E9 is U+00E9, which is C3 A9 in UTF-8, and F1 becomes C3 B1. Without the declaration,
    // the same bytes turned into U+FFFD in the test above.
    EXPECT_EQ(dump(declared("ISO-8859-1", "<a v='\xE9'>a\xF1o</a>")), "E {}a a\n  A {}v v=\xC3\xA9\n  T a\xC3\xB1o\n");
    // Latin-9 has the euro sign at A4 and Windows-1252 has it at 80. Both must arrive as U+20AC,
    // bytes E2 82 AC, which shows that the two tables are told apart from Latin-1.
    EXPECT_EQ(dump(declared("latin-9", "<a>\xA4</a>")), "E {}a a\n  T \xE2\x82\xAC\n");
    EXPECT_EQ(dump(declared("CP1252", "<a>\x80</a>")), "E {}a a\n  T \xE2\x82\xAC\n");
    // A byte order mark outranks the declaration.
    EXPECT_EQ(dump("\xEF\xBB\xBF" + declared("ISO-8859-1", "<a>\xC3\xB1</a>")), "E {}a a\n  T \xC3\xB1\n");

    // Another declared encoding is read as UTF-8 unless the caller refuses it.
    const std::string other = declared("Shift_JIS", "<a>x</a>");
    EXPECT_EQ(dump(other), "E {}a a\n  T x\n");
    ParseOptions refusing = kPackage;
    refusing.refuseOtherEncodings = true;
    // Status 5 is Malformed. The name comes back in lower case although the text spells it
    // Shift_JIS.
    EXPECT_EQ(dump(other, refusing), "status 5: codificación no admitida: shift_jis");
    EXPECT_EQ(dump(declared("utf-8", "<a>x</a>"), refusing), "E {}a a\n  T x\n");
    // The decoded text still carries its UTF-16 declaration, and that must not count as a refused
    // encoding.
    EXPECT_EQ(dump(utf16(declared("UTF-16", "<a>x</a>"), true), refusing), "E {}a a\n  T x\n");
}

TEST(XmlParse, ReferencesAndCdata) {
    // Three references come as separate pieces but end in a single text node.
    EXPECT_EQ(dump("<a>&#x41;&#65;&amp;</a>"), "E {}a a\n  T AA&\n");
    EXPECT_EQ(dump("<a>&#0000000065;</a>"), "E {}a a\n  T A\n");
    EXPECT_EQ(dump("<a v='&lt;&gt;&quot;&apos;'/>"), "E {}a a\n  A {}v v=<>\"'\n");
    // The section is a node of its own between x and y, and the &nbsp; in it is literal text, not
    // a bad reference.
    EXPECT_EQ(dump("<a>x<![CDATA[&nbsp; <b>]]>y</a>"), "E {}a a\n  T x\n  T &nbsp; <b>\n  T y\n");
    EXPECT_EQ(dump("<a><!-- &nbsp; -->b</a>"), "E {}a a\n  T b\n");
    // The comment does not split the run. expat turns both CR LF and a lone CR into one line feed,
    // which the dump prints as a backslash and an n.
    EXPECT_EQ(dump("<a>x<!--c-->y\r\nz\rw</a>"), "E {}a a\n  T xy\\nz\\nw\n");
}

TEST(XmlParse, BlankTextRule) {
    struct Case {
        std::string text;
        std::string keep;  // with blank text kept
        std::string drop;  // with blank text dropped
    };
    // In the &#32; row the blank follows a child, so it is not the whole content; it is kept
    // because it was written as a reference, and dropped all the same when blank text is not
    // wanted. In " x " the outer blanks stay in both modes, as the run is not blank.
    const std::vector<Case> cases = {
        {"<a> </a>", "E {}a a\n  T  \n", "E {}a a\n"},
        {"<a>\r\n</a>", "E {}a a\n  T \\n\n", "E {}a a\n"},
        {"<a>\t</a>", "E {}a a\n  T \\t\n", "E {}a a\n"},
        {"<a> <b/> </a>", "E {}a a\n  E {}b b\n", "E {}a a\n  E {}b b\n"},
        {"<a> x </a>", "E {}a a\n  T  x \n", "E {}a a\n  T  x \n"},
        {"<a><b/>&#32;</a>", "E {}a a\n  E {}b b\n  T  \n", "E {}a a\n  E {}b b\n"},
        // Only XML's four blanks are blank: U+3000 and U+2003 are text.
        {"<t>\xE3\x80\x80</t>", "E {}t t\n  T \xE3\x80\x80\n", "E {}t t\n  T \xE3\x80\x80\n"},
        {"<t>\xE2\x80\x83</t>", "E {}t t\n  T \xE2\x80\x83\n", "E {}t t\n  T \xE2\x80\x83\n"},
        // Text, a processing instruction and more text: two runs.
        {"<t>x<?p?>y</t>", "E {}t t\n  T x\n  T y\n", "E {}t t\n  T x\n  T y\n"},
        {"<t> <?p?> </t>", "E {}t t\n", "E {}t t\n"},
        // Blanks beside a comment are not an element's whole content.
        {"<t><!--c--> </t>", "E {}t t\n", "E {}t t\n"},
        {"<t> <!--c--> </t>", "E {}t t\n", "E {}t t\n"},
        {"<t>a<!--c--> </t>", "E {}t t\n  T a \n", "E {}t t\n  T a \n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dump(c.text, kPackage), c.keep) << c.text;
        EXPECT_EQ(dump(c.text, kData), c.drop) << c.text;
    }
}

TEST(XmlParse, ResolvesNamespaces) {
    // The default namespace reaches e but not the attribute c. xmlns='' takes it away for f and
    // its child g. The undeclared prefix q gives an empty namespace instead of an error. p means
    // urn:other for p:h alone, so p:i must be back in urn:p.
    const std::string text =
        "<root xmlns='urn:a' xmlns:p='urn:p'><p:b c='1' p:d='2' xml:lang='es'/><e/>"
        "<q:x/><f xmlns=''><g/></f><p:h xmlns:p='urn:other'/><p:i/></root>";
    const std::string expected =
        "E {urn:a}root root\n"
        "  A {}xmlns xmlns=urn:a\n"
        "  A {}p xmlns:p=urn:p\n"
        "  E {urn:p}b p:b\n"
        "    A {}c c=1\n"
        "    A {urn:p}d p:d=2\n"
        "    A {" + std::string(kXmlNamespace) + "}lang xml:lang=es\n"
        "  E {urn:a}e e\n"
        "  E {}x q:x\n"
        "  E {}f f\n"
        "    A {}xmlns xmlns=\n"
        "    E {}g g\n"
        "  E {urn:other}h p:h\n"
        "    A {}p xmlns:p=urn:other\n"
        "  E {urn:p}i p:i\n";
    EXPECT_EQ(dump(text), expected);
}

// Declarations are read in a pass of their own but stored together with the other attributes, so
// xmlns:r must keep its place between z and r:id.
TEST(XmlParse, AttributesKeepDocumentOrderAroundDeclarations) {
    EXPECT_EQ(dump("<a z='1' xmlns:r='urn:r' r:id='2' y='3'/>"),
              "E {}a a\n  A {}z z=1\n  A {}r xmlns:r=urn:r\n  A {urn:r}id r:id=2\n  A {}y y=3\n");
}

TEST(XmlParse, MarkupThatOnceNestedPastTheDepthCheck) {
    for (const std::string_view unit : {"<a <?x/>?>>", "<a <!-- /> -->>", "<a></b '>' <a>"}) {
        // With 100000 repeats, a unit that slipped through as an open element would nest far
        // beyond the limit of 512.
        const std::string text = "<r>" + repeated(unit, 100000) + "</r>";
        const ParseResult result = parse(text, kPackage);
        EXPECT_EQ(result.status, ParseStatus::Malformed) << unit;
        // A message without a position shows that the refusal is not one of expat's own errors.
        EXPECT_EQ(result.message, "estructura no válida") << unit;
    }
    const std::string nested = repeated("<a>", 100000) + repeated("</a>", 100000);
    EXPECT_EQ(parse(nested, kPackage).status, ParseStatus::TooDeep);
    // Without a depth limit the tree builder still never recurses.
    const ParseResult unlimited = parse(nested, ParseOptions{UINT64_MAX, true, 0});
    ASSERT_EQ(unlimited.status, ParseStatus::Ok);
    EXPECT_EQ(unlimited.document->nodeCount(), 100000u);
    // Reading the text has to cope with the full depth as well, on a tree that holds no text at
    // all.
    EXPECT_EQ(unlimited.root->textContent(), "");
}

TEST(XmlParse, NodeBudget) {
    // The four are r, a, the text x and b.
    const std::string text = "<r><a>x</a><b/></r>";  // four nodes
    // A budget equal to the count passes; with 3, the last element is the one refused.
    EXPECT_EQ(parse(text, ParseOptions{512, true, 4}).status, ParseStatus::Ok);
    const ParseResult over = parse(text, ParseOptions{512, true, 3});
    EXPECT_EQ(over.status, ParseStatus::Malformed);
    EXPECT_EQ(over.message, "too many nodes");
}

TEST(XmlParse, WideElementsAndManyNames) {
    std::string attributes;
    // 10000 is the most attributes an element may have. The equals sign inside each quoted value
    // is data, so a9999 reads back as "9999=".
    for (int i = 0; i < 10000; ++i) attributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "='";
    std::string children;
    // Far more names than the builder's 256 recent-name entries, so entries are replaced
    // constantly and lookups must still find the right name.
    for (int i = 0; i < 50000; ++i) children += "<n" + std::to_string(i) + "/>";
    const ParseResult result = parse("<r" + attributes + ">" + children + "</r>", kPackage);
    ASSERT_EQ(result.status, ParseStatus::Ok);
    EXPECT_EQ(result.root->attributes().size(), 10000u);
    EXPECT_EQ(result.root->attribute("a9999"), "9999=");
    EXPECT_NE(result.root->child("n49999"), nullptr);
    // One attribute more than an element may have, on the root or on a child.
    EXPECT_EQ(parse("<r" + attributes + " b='1'/>", kPackage).status, ParseStatus::TooManyAttributes);
    EXPECT_EQ(parse("<r><c" + attributes + " b='1'/></r>", kPackage).status, ParseStatus::TooManyAttributes);
    // A doctype outranks the attribute limit, in line with DeclarationsOutrankEveryOtherFault.
    EXPECT_EQ(parse("<!DOCTYPE r><r" + attributes + " b='1'/>", kPackage).status, ParseStatus::Doctype);
}

}  // namespace
}  // namespace lumicel::io::xml
