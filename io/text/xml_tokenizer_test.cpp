/*
 * Runs XmlTokenizer over small documents written inline and compares what it reports with the
 * expected lines. eventsOf drives one tokenizer from start() to its last event and renders each
 * event as text, so a whole document is checked as a list of strings. errorOf keeps just the final
 * error of such a run. The tests cover the event stream, a table of malformed documents with their
 * exact messages, and then declared encodings, nesting depth, long texts and the attribute limit.
 */
#include "io/text/xml_tokenizer.h"

#include <gtest/gtest.h>

#include "io/text/xml_import_parse.h"

namespace lumicel::io {
namespace {

using Event = XmlTokenizer::Event;

// One line per event: "S name depth [empty] @a=v", "E name depth", "T text depth", "D", "! error".
std::vector<std::string> eventsOf(std::string_view document) {
    // The tokenizer keeps a pointer to the source, so the source is declared first and lives until
    // every event is read.
    ViewSource source(document);
    XmlTokenizer tokenizer(&source);
    tokenizer.start();
    std::vector<std::string> events;
    for (;;) {
        switch (tokenizer.next()) {
            case Event::StartElement: {
                // Each line is built before the next call to next(), because the tokenizer reports
                // through public fields that the following event reuses.
                std::string line = "S " + tokenizer.name + " " + std::to_string(tokenizer.depth);
                if (tokenizer.emptyElement) line += " empty";
                // Attributes show their local name, so xmlns:a='u' appears as "@a=u", while the
                // element keeps its qualified name.
                for (const StreamAttribute& a : tokenizer.attributes) line += " @" + std::string(a.localName()) + "=" + a.value;
                events.push_back(line);
                break;
            }
            case Event::EndElement: events.push_back("E " + tokenizer.name + " " + std::to_string(tokenizer.depth)); break;
            case Event::Text: events.push_back("T " + tokenizer.text + " " + std::to_string(tokenizer.depth)); break;
            // The loop has two ways out, the end of the document and an error, so a returned list
            // always has "D" or a "! " line at its end.
            case Event::EndOfDocument: events.push_back("D"); return events;
            case Event::Error: events.push_back("! " + tokenizer.error); return events;
        }
    }
}

std::string errorOf(std::string_view document) {
    const std::vector<std::string> events = eventsOf(document);
    // back() needs a non-empty list, which eventsOf ensures. Events read before the error are
    // ignored: "<r/>x" first yields its start tag and still counts as an error.
    return events.back().starts_with("! ") ? events.back().substr(2) : "<no error>";
}

TEST(XmlTokenizer, Events) {
    using Lines = std::vector<std::string>;
    // An empty element gives one start event marked empty and no end event.
    EXPECT_EQ(eventsOf("<r/>"), (Lines{"S r 0 empty", "D"}));
    // References are decoded into the surrounding text rather than splitting it: &#x41; is A and
    // &#66; is B, so one text "x & AB" comes out.
    EXPECT_EQ(eventsOf("<r>x &amp; &#x41;&#66;</r>"), (Lines{"S r 0", "T x & AB 1", "E r 0", "D"}));
    // The blank run between <a:r> and <b> gives no text event, and neither does the empty CDATA
    // section. CR LF and a lone CR both become one LF. The comment between the CDATA section and
    // "t" leaves two separate texts, and an end tag may have a space before its '>'.
    EXPECT_EQ(eventsOf("\xEF\xBB\xBF<?xml version='1.0'?><!-- c --><a:r xmlns:a='u' a:k=\"1\">\n  <b>p\r\nq\rz</b>"
                       "<![CDATA[<&>]]><!--x-->t<![CDATA[]]></a:r >\n<?pi?>"),
              (Lines{"S a:r 0 @a=u @k=1", "S b 1", "T p\nq\nz 2", "E b 1", "T <&> 1", "T t 1", "E a:r 0", "D"}));
    // Inside an attribute value a tab, LF, CR LF or CR each turns into a single space, the two
    // bytes of CR LF counting once.
    EXPECT_EQ(eventsOf("<r a=\"1\t2\n3\r\n4\r5\"/>"), (Lines{"S r 0 empty @a=1 2 3 4 5", "D"}));
}

TEST(XmlTokenizer, Errors) {
    // Shared by the messages about malformed XML; the refusals of a document type and of an
    // encoding have texts of their own.
    const std::string prefix = "El archivo no es XML bien formado: ";
    struct Case {
        std::string document;
        std::string error;
    };
    // Numbers in the messages are decimal: 0xD800 is 55296, and 1114112 is one past the last code
    // point, 0x10FFFF. With a bad digit the expected number is the value already multiplied by the
    // base: 12 * 10 = 120 for "&#12a;", 1 * 16 = 16 for "&#x1g;". Repeated names are tried with
    // two, nine and eleven attributes, since a tag with many attributes looks its names up in an
    // index.
    const Case cases[] = {
        {" <!-- c --> <?p?> ", prefix + "falta el elemento raíz"},
        {"x<r/>", prefix + "falta el elemento raíz"},
        {"<r><a>", prefix + "el documento termina antes de cerrar <a>"},
        {"<r/>x", prefix + "contenido después del elemento raíz"},
        {"<r/><s/>", prefix + "contenido después del elemento raíz"},
        {"<![CDATA[x]]><r/>", prefix + "contenido después del elemento raíz"},
        {"<r><!-- x", prefix + "comentario sin cerrar"},
        {"<r><![CDATA[x", prefix + "sección CDATA sin cerrar"},
        {"<r><?p", prefix + "instrucción de proceso sin cerrar"},
        {"<r><!ELEMENT x></r>", prefix + "nombre de elemento no válido"},
        {"<!DocType r><r/>", std::string(kXmlDoctypeText)},
        {"<r></r", prefix + "etiqueta sin terminar"},
        {"<a></b>", prefix + "la etiqueta de cierre </b> no corresponde a <a>"},
        {"</a>", prefix + "la etiqueta de cierre </a> no cierra ningún elemento"},
        {"<r a='1'", prefix + "etiqueta sin terminar"},
        {"<1r/>", prefix + "nombre de elemento no válido"},
        {"<r a='1'b='2'/>", prefix + "atributos mal escritos"},
        {"<r a/>", prefix + "el atributo a no tiene valor"},
        {"<r a=1/>", prefix + "el valor de un atributo va entre comillas"},
        {"<b c='1' c='2'/>", prefix + "atributo repetido: c"},
        {"<b a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a9='' a10='' a2=''/>", prefix + "atributo repetido: a2"},
        {"<b a1='' a2='' a3='' a4='' a5='' a6='' a7='' a8='' a1=''/>", prefix + "atributo repetido: a1"},
        {"<r a='<'/>", prefix + "'<' sin escapar en el valor de un atributo"},
        {"<r>&nbsp;</r>", prefix + "entidad no definida"},
        {"<r>& x</r>", prefix + "entidad no definida"},
        {"<r>&#0;</r>", prefix + "referencia a un carácter no válido: 0"},
        {"<r>&#xD800;</r>", prefix + "referencia a un carácter no válido: 55296"},
        {"<r>&#1114112;</r>", prefix + "referencia a un carácter no válido: 1114112"},
        {"<r>&#12a;</r>", prefix + "referencia a un carácter no válido: 120"},
        {"<r>&#x1g;</r>", prefix + "referencia a un carácter no válido: 16"},
        {"<r>\xE9</r>", prefix + "texto que no es UTF-8, sin otra codificación declarada"},
        {"<?xml version='1.0' encoding='shift_jis'?><r>\xE9</r>", "codificación no admitida: shift_jis"},
        {"<?xml version='1.0' encoding='KOI8-R'?><r>\xF0\xD2\xC9</r>", "codificación no admitida: koi8-r"},
    };
    // The document is printed on a mismatch, as the cases have no labels, and EXPECT lets the
    // remaining ones run.
    for (const Case& c : cases) EXPECT_EQ(errorOf(c.document), c.error) << c.document;
}

TEST(XmlTokenizer, DeclaredEncodingsNestingAndLongTokens) {
    // Byte 0xA4 is the euro sign in ISO-8859-15, which is E2 82 AC in UTF-8. Index 1 is the text,
    // after the start tag.
    EXPECT_EQ(eventsOf("<?xml version='1.0' encoding='ISO-8859-15'?><r>\xA4</r>")[1], "T \xE2\x82\xAC 1");
    // A declared encoding that is not supported does no harm while the content is ASCII; the same
    // declaration with a byte 0xE9 is an error in the table above.
    EXPECT_EQ(eventsOf("<?xml version='1.0' encoding='shift_jis'?><r>a</r>")[1], "T a 1");

    std::string nested;
    for (int i = 0; i < 512; ++i) nested += "<a>";
    // 512 open elements are accepted and one more is refused, even an empty one that would never
    // stay open. The next check shows that the 512 alone fail just for being unclosed.
    EXPECT_EQ(errorOf(nested + "<a/>"), "El archivo no es XML bien formado: anidamiento demasiado profundo");
    EXPECT_EQ(errorOf(nested), "El archivo no es XML bien formado: el documento termina antes de cerrar <a>");

    const std::string longText(3 * 1048576, 'x');
    const std::vector<std::string> events = eventsOf("<r>" + longText + "</r>");
    ASSERT_EQ(events.size(), 4u);
    // The text must arrive as one event however many reads it spans; the 4 extra characters are "T
    // " in front and " 1" behind.
    EXPECT_EQ(events[1].size(), longText.size() + 4);

    // As many attributes as an element may have, the tag longer than one read; one more is refused.
    std::string manyAttributes = "<r";
    // Values alternate between >= and "= inside single quotes, so a search for the end of the tag
    // that ignored quoting would stop too early.
    for (int i = 0; i < 10000; ++i) manyAttributes += " a" + std::to_string(i) + "='" + (i % 2 ? "\"=" : ">=") + "'";
    EXPECT_EQ(eventsOf(manyAttributes + "/>").back(), "D");
    EXPECT_EQ(errorOf(manyAttributes + " b='1'/>"), "Elemento con más de 10.000 atributos; el archivo no se puede leer");
}

}  // namespace
}  // namespace lumicel::io
