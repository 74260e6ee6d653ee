// The streamed XML road: wherever the pieces of a part are cut, the reader
// sees what it would see of the whole, and it refuses what the tree refuses.

#include "io/xlsx/read/scan/xlsx_xml_stream.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "core/unicode.h"
#include "io/package/xml_parser.h"
#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/xlsx_part_tree.h"
#include "io/xlsx/read/scan/xlsx_rich_text_stream.h"

namespace lumicel::io::xlsx {
namespace {

// Writes each event on a line; adjacent pieces of text are joined, as a cut may split them.
class EventLog : public StreamHandler {
public:
    std::string log;

    void startElement(const char* name, const char** attributes, bool selfClosing) override {
        log += std::string("\n<") + name;
        for (const char** attribute = attributes; *attribute != nullptr; attribute += 2)
            log += std::string(" ") + attribute[0] + "=" + attribute[1];
        log += selfClosing ? "/>" : ">";
        inText_ = false;
    }
    void endElement(const char* name) override {
        log += std::string("\n</") + name + ">";
        inText_ = false;
    }
    void characters(std::string_view data, bool reference) override {
        if (!inText_) log += "\ntext:";
        inText_ = !reference;
        log += reference ? "[" + std::string(data) + "]" : std::string(data);
    }
    void comment() override { mark("comment"); }
    void processingInstruction() override { mark("pi"); }
    void cdataStart() override { mark("cdata"); }
    void cdataEnd() override { mark("/cdata"); }

private:
    void mark(std::string_view what) {
        log += "\n" + std::string(what);
        inText_ = false;
    }
    bool inText_ = false;
};

struct Fed {
    StreamStatus status;
    std::string log;
};

Fed feedInTwo(std::string_view text, std::size_t cut) {
    EventLog log;
    XmlStream stream(log, kPartMaxDepth, 0);
    stream.feed(text.substr(0, cut));
    stream.feed(text.substr(cut));
    const StreamStatus status = stream.finish();
    return {status, log.log};
}

TEST(XlsxXmlStreamTest, EveryCutGivesTheEventsOfTheWhole) {
    const std::vector<std::string> documents = {
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><r a=\"x&amp;y\" b='&#10;'><c>ñ€\xF0\x9F\x98\x80 &#32;<![CDATA[<z>&]]>"
        "<!--k--><?p q?>fin</c><d/><x:e xmlns:x=\"u\"/></r>",
        "<r><v>caf\xE9</v><v>\xC3</v></r>",  // invalid UTF-8 is repaired, not refused
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r a=\"\xE9\"><v>\x80\x91</v></r>",
    };
    for (const std::string& document : documents) {
        const Fed whole = feedInTwo(document, document.size());
        EXPECT_EQ(whole.status, StreamStatus::Ok) << whole.log;
        for (std::size_t cut = 0; cut <= document.size(); ++cut) {
            const Fed fed = feedInTwo(document, cut);
            EXPECT_EQ(fed.status, whole.status) << "cut at " << cut;
            EXPECT_EQ(fed.log, whole.log) << "cut at " << cut;
        }
    }
    EXPECT_NE(feedInTwo(documents[1], 3).log.find("caf\xEF\xBF\xBD"), std::string::npos);
    EXPECT_NE(feedInTwo(documents[2], 9).log.find("<r a=\xC3\xA9>\n<v>\ntext:\xE2\x82\xAC\xE2\x80\x98"), std::string::npos);
}

TEST(XlsxXmlStreamTest, RefusesWhatTheTreeParserRefuses) {
    std::string deep;
    for (int i = 0; i < 513; ++i) deep += "<a>";
    for (int i = 0; i < 513; ++i) deep += "</a>";
    std::string shallow = "<r>";
    for (int i = 0; i < 510; ++i) shallow += "<a>";
    shallow += "<b/>";  // a self-closing element does not count towards the depth
    for (int i = 0; i < 510; ++i) shallow += "</a>";
    shallow += "</r>";
    const struct {
        std::string text;
        StreamStatus status;
    } cases[] = {
        {"<!DOCTYPE r><r/>", StreamStatus::Doctype},
        {"<r><!-- <!doctype --></r>", StreamStatus::Doctype},  // anywhere, in any case
        {"<r><!ENTITY x></r>", StreamStatus::Doctype},
        {deep, StreamStatus::Malformed},
        {shallow, StreamStatus::Ok},
        {"<r>&x;</r>", StreamStatus::Malformed},
        {"<r><a <?x/>?>></r>", StreamStatus::Malformed},
        {"<r>", StreamStatus::Malformed},
        {"", StreamStatus::Malformed},
        {"<r/><r/>", StreamStatus::Malformed},
        {"<?xml version='1.0' encoding='Shift_JIS'?><r/>", StreamStatus::UnsupportedEncoding},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xml::parse(c.text, partOptions(0)).root != nullptr, c.status == StreamStatus::Ok) << c.text;
        for (const std::size_t cut : {std::size_t{0}, c.text.size() / 2, std::size_t{5}})
            EXPECT_EQ(feedInTwo(c.text, std::min(cut, c.text.size())).status, c.status) << c.text << " cut at " << cut;
    }
}

// With or without a byte order mark, in either byte order, cut anywhere in its first bytes.
TEST(XlsxXmlStreamTest, AUtf16PartReadsAsItsUtf8) {
    const std::u32string text = U"<?xml version=\"1.0\" encoding=\"UTF-16\"?><r a=\"ñ\"><v>1 €</v></r>";
    const std::string utf8 = core::utf32ToUtf8(text);
    const auto encoded = [&](std::string_view mark, bool littleEndian) {
        std::string bytes(mark);
        for (const char32_t c : text) {
            const char low = static_cast<char>(c & 0xFF);
            const char high = static_cast<char>(c >> 8);
            bytes += littleEndian ? low : high;
            bytes += littleEndian ? high : low;
        }
        return bytes;
    };
    for (const std::string& utf16 : {encoded("\xFF\xFE", true), encoded("\xFE\xFF", false), encoded("", true),
                                     encoded("", false)}) {
        for (const std::size_t cut : {1, 3, 5}) {
            EXPECT_EQ(feedInTwo(utf16, cut).log, feedInTwo(utf8, utf8.size()).log) << cut;
            EXPECT_EQ(feedInTwo(utf16, cut).status, StreamStatus::Ok) << cut;
        }
    }
}

// Gathers one rich text the way the shared strings reader does.
class RichTextLog : public StreamHandler {
public:
    void startElement(const char* name, const char**, bool) override {
        runs.startTag();
        if (++depth == 1) return text.begin();
        text.startElement(localPart(name), runs);
    }
    void endElement(const char*) override {
        runs.endTag();
        if (depth-- > 1) text.endElement(runs);
    }
    void characters(std::string_view data, bool reference) override { runs.characters(data, reference); }
    void comment() override { runs.comment(); }
    void processingInstruction() override { runs.processingInstruction(); }
    void cdataStart() override { runs.cdataStart(); }
    void cdataEnd() override { runs.cdataEnd(); }

    TextRuns runs;
    RichTextStream text;
    int depth = 0;
};

TEST(XlsxXmlStreamTest, RichTextReadsAsTheTreeReadsIt) {
    const std::vector<std::string> items = {
        "<t>hola</t>",
        "<t xml:space=\"preserve\">  </t>",
        "<t>\n</t>",
        "<t> <b/> </t>",
        "<t> <!--c--> </t>",
        "<t> <?p?> </t>",
        "<t>&#32;<b/> </t>",
        "<t><![CDATA[ ]]></t>",
        "<t>a<![CDATA[<b>]]>c</t>",
        "<r><t>uno </t></r><r><rPr><b/></rPr><t>dos</t></r><rPh><t>fon</t></rPh>",
        "<r><t>a</t></r><t>gana la t</t><t>segunda</t>",
        "<r><t>a</t><t>b</t></r>",
        "<x:t xmlns:x=\"u\">prefijo</x:t>",
        "<t>l&#237;nea_x000D_</t>",
        "",
    };
    for (const std::string& item : items) {
        const std::string xml = "<si>" + item + "</si>";
        const xml::ParseResult tree = xml::parse(xml, partOptions(0));
        ASSERT_NE(tree.root, nullptr) << item;
        RichTextLog streamed;
        XmlStream stream(streamed, kPartMaxDepth, 0);
        streamed.runs.attach(stream);
        stream.feed(xml);
        ASSERT_EQ(stream.finish(), StreamStatus::Ok) << item;
        EXPECT_EQ(streamed.text.text(), inlineStringText(*tree.root)) << item;
    }
}

TEST(XlsxXmlStreamTest, AttributesReadInOnePassAreThoseFoundOneByOne) {
    // The first of each local name counts, whatever its prefix; a namespace declaration never does.
    const std::vector<std::vector<const char*>> cases = {
        {"r", "A1", "s", "2", "t", "n", nullptr},
        {"xmlns:r", "urn:x", "x:r", "B2", "r", "C3", nullptr},
        {"xmlns", "urn:y", "t", "s", "t", "str", nullptr},
        {"ht", "12.8", "hidden", "1", nullptr},
        {nullptr},
    };
    constexpr std::array<std::string_view, 4> names = {"r", "s", "t", "hidden"};
    for (const auto& written : cases) {
        std::array<const char*, names.size()> values{};
        findAttributes(const_cast<const char**>(written.data()), names, values);
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(values[i], findAttribute(const_cast<const char**>(written.data()), names[i])) << names[i];
    }
}

}  // namespace
}  // namespace lumicel::io::xlsx
