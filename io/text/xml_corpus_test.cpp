// Small documents judged by xmllint: what it accepts imports on both roads,
// what it refuses fails on both.

#include <gtest/gtest.h>

#include <cstdlib>

#include "io/test_files.h"
#include "io/text/xml_data_import.h"

namespace lumicel::io {
namespace {

// Nothing here states an expected result: xmllint judges each entry when the test runs, so the
// split into good and bad is only for the reader. An entry is a C string and ends at its first
// NUL.
const char* const kCorpus[] = {
    "<r/>",
    "<r></r>",
    "<?xml version=\"1.0\"?>\n<r a=\"1\"/>\n",
    "\xEF\xBB\xBF<r><i>1</i><i>2</i></r>",
    "<!-- antes --><?pi datos?><r><i>a<!--c-->b</i><i/></r><!-- después --><?fin?>\n",
    "<r><i><![CDATA[<a&b>]]></i><i><![CDATA[]]></i></r>",
    "<r><i>&#x41;&#66;&amp;&lt;&gt;&quot;&apos;</i><i>]]</i><i>a > b</i></r>",
    "<r xmlns='urn:a' xmlns:b='urn:b'><b:i b:n='1'/><i n='2' xmlns=''/></r>",
    "<año><mes día='1'>enero</mes><mes día='2'>febrero</mes></año>",
    "<r>\n  <i a='x&#10;y' b=\"'\" c='\"'>\t</i>\n  <i/>\n</r>\n",
    "<r><_i.x-1>1</_i.x-1><_i.x-1>2</_i.x-1></r>",
    "<?xml version='1.0' encoding='ISO-8859-1'?><r><i>caf\xE9</i><i>\xF1</i></r>",
    "<?xml version='1.0' encoding='windows-1252'?><r><i>\x80</i><i>\x8A</i></r>",
    // Ill-formed from here on.
    "",
    "   \n",
    "<r>",
    "<r></s>",
    "</r>",
    "<r a='1' a='2'/>",
    "<r a=1/>",
    "<r a/>",
    "<r a='1'b='2'/>",
    "<r a='<'/>",
    "<r>&bogus;</r>",
    "<r>&amp</r>",
    "<r>&#0;</r>",
    "<r>&#xD800;</r>",
    "<r><</r>",
    "<1r/>",
    "<r/><s/>",
    "texto<r/>",
    "<r/>texto",
    "<r><!-- x</r>",
    "<r><![CDATA[x</r>",
    "<r><?pi</r>",
    "<r><i>caf\xE9</i></r>",
    "<r><!ELEMENT r ANY></r>",
};

bool xmllintAccepts(const std::filesystem::path& file) {
    // The path stands in single quotes, so it must contain none itself. Any exit status but 0
    // counts as a refusal, and --nonet keeps xmllint from fetching anything.
    const std::string command = "xmllint --noout --nonet '" + file.string() + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(XmlDataCorpus, XmllintDecidesWhatImports) {
    // Without this check a missing xmllint would look like a refusal of every document, and the
    // well-formed ones would fail the test.
    if (std::system("xmllint --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "xmllint is not installed";
    testsupport::ScratchDir dir;
    int index = 0;
    for (const char* document : kCorpus) {
        const auto file = dir.write("c" + std::to_string(index++) + ".xml", document);
        const bool accepted = xmllintAccepts(file);
        // A threshold of 0 streams every text but the empty one: its size 0 is not above 0, so it
        // is parsed in memory both times.
        const XmlDataResult results[] = {importXmlInMemory(document, "c.xml", {}), importXmlText(document, "c.xml", {}, 0)};
        for (const XmlDataResult& result : results) {
            if (accepted) {
                EXPECT_EQ(result.index(), 0u) << document << ": " << (result.index() == 1 ? std::get<1>(result) : "");
                continue;
            }
            // Has to be an ASSERT, since std::get<1> below throws when the result holds an import.
            ASSERT_EQ(result.index(), 1u) << document;
            const std::string& message = std::get<1>(result);
            // Pins the kind of refusal too: a read error or an unsupported encoding would not pass
            // as malformed XML.
            EXPECT_TRUE(message.starts_with("El archivo no es XML bien formado: ") ||
                        message == "El archivo XML está vacío")
                << document << ": " << message;
        }
    }
}

}  // namespace
}  // namespace lumicel::io
