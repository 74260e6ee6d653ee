/*
 * Collects the bodies of PDF objects and writes them out as one file. A number comes from allocate
 * and may be referred to before set or setStream fills its body, so objects can point at each
 * other in either direction. The methods that add streams differ in how they deflate, but all end
 * in setStream, where a named filter means the data is already encoded. serialise then lays the
 * bodies out in number order, noting each offset for the cross-reference table.
 */
#include "render/pdf/pdf_object_table.h"

#include "core/parallel_tasks.h"
#include "render/pdf/pdf_hash.h"
#include "render/pdf/pdf_syntax.h"

#include <charconv>

namespace lumicel::render {
namespace {

// Up to this size deflating gains little or nothing: the filter entry alone takes 21 bytes, and
// zlib's header and checksum another 6.
constexpr std::size_t kLargestPlainStream = 32;
// Page content comes out of libdeflate's level 8 about as small as out of
// zlib's level 9 in half the time; its higher levels cost many times more.
constexpr int kFlateLevel = 8;
// Glyph procedures are many and short: the fastest level leaves them within a
// few bytes of level 8's size.
constexpr int kShortStreamFlateLevel = 1;
constexpr int kPixelFlateLevel = 1;
// A reader applies filters in the order listed, so it inflates first and expands the runs second,
// the reverse of how the data was made.
constexpr std::string_view kRunLengthFlate = "[/FlateDecode /RunLengthDecode]";

constexpr std::uint64_t kSecondHashBasis = 0x100000001B3ULL;
constexpr std::uint64_t kSecondHashFactor = 0x14650FB0739D0383ULL;

void appendDecimal(std::string& out, std::uint64_t value) {
    // A 64-bit value has at most 20 digits, so to_chars cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// "%010llu 00000 n \n": every row is 20 bytes.
void appendCrossReferenceRow(std::string& out, std::uint64_t offset) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, offset);
    const auto digits = static_cast<std::size_t>(result.ptr - buffer);
    // Offset 1234 becomes 0000001234; readers find a row by its position, so the width must not
    // vary.
    if (digits < 10) out.append(10 - digits, '0');
    out.append(buffer, result.ptr);
    out += " 00000 n \n";
}

// Built from the bytes alone, with no clock or random number, so equal content gives an equal
// identifier.
std::string fileIdentifier(std::string_view bytes) {
    std::uint64_t first = kPdfHashBasis;
    std::uint64_t second = kSecondHashBasis;
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        first = pdfHashByte(first, byte);
        second = (second ^ byte) * kSecondHashFactor + 7;
    }
    std::string text;
    appendHex(text, first, 16);
    appendHex(text, second, 16);
    return text;
}

}  // namespace

PdfObjectTable::PdfObjectTable(bool compress) : compressStreams(compress) {}

PdfObjectTable::~PdfObjectTable() = default;

// The size after adding is the new number, so the first object is 1 and sits at index 0.
int PdfObjectTable::allocate() {
    bodies.emplace_back();
    return size();
}

void PdfObjectTable::set(int number, std::string body) { bodies[static_cast<std::size_t>(number - 1)] = std::move(body); }

int PdfObjectTable::add(std::string body) {
    const int number = allocate();
    set(number, std::move(body));
    return number;
}

void PdfObjectTable::setStream(int number, const std::string& dictionaryExtras, std::string_view data,
                               std::string_view filter) {
    std::string compressed;
    std::string_view stored = data;
    std::string filterEntry;
    if (!filter.empty()) {
        filterEntry = " /Filter ";
        filterEntry += filter;
    } else if (compressStreams && data.size() > kLargestPlainStream) {
        if (!deflater) deflater = std::make_unique<io::ZlibDeflater>(kFlateLevel);
        deflater->deflate(data, compressed);
        stored = compressed;
        filterEntry = " /Filter /FlateDecode";
    }

    std::string body;
    body.reserve(stored.size() + dictionaryExtras.size() + 64);
    body += "<< /Length ";
    // /Length counts the stored bytes only, without the line break put before endstream.
    appendDecimal(body, stored.size());
    body += filterEntry;
    if (!dictionaryExtras.empty()) {
        body += ' ';
        body += dictionaryExtras;
    }
    body += " >>\nstream\n";
    body += stored;
    body += "\nendstream";
    set(number, std::move(body));
}

int PdfObjectTable::addStream(const std::string& dictionaryExtras, std::string_view data, std::string_view filter) {
    const int number = allocate();
    setStream(number, dictionaryExtras, data, filter);
    return number;
}

int PdfObjectTable::addShortStream(std::string_view data) {
    if (!compressStreams || data.size() <= kLargestPlainStream) return addStream({}, data, {});
    if (!shortDeflater) shortDeflater = std::make_unique<io::ZlibDeflater>(kShortStreamFlateLevel);
    std::string compressed;
    shortDeflater->deflate(data, compressed);
    return addStream({}, compressed, "/FlateDecode");
}

int PdfObjectTable::addPixelStream(const std::string& dictionaryExtras, std::string_view data, std::string_view runs) {
    // The test is on data, not on runs; when the data is stored plain the runs are dropped, since
    // they would need a filter of their own.
    if (!compressStreams || data.size() <= kLargestPlainStream) return addStream(dictionaryExtras, data, {});
    if (!pixelDeflater) pixelDeflater = std::make_unique<io::ZlibDeflater>(kPixelFlateLevel);
    std::string compressed;
    pixelDeflater->deflate(runs.empty() ? data : runs, compressed);
    return addStream(dictionaryExtras, compressed, runs.empty() ? "/FlateDecode" : kRunLengthFlate);
}

std::vector<std::string> PdfObjectTable::compressAll(const std::vector<std::string_view>& data) const {
    std::vector<std::size_t> packable;
    if (compressStreams)
        for (std::size_t i = 0; i < data.size(); ++i)
            if (data[i].size() > kLargestPlainStream) packable.push_back(i);
    // Full size from the start, so each task writes its own slot without a lock: for lengths 10,
    // 500, 20 and 900 packable is {1, 3} and task 1 fills packed[3].
    std::vector<std::string> packed(data.size());
    // Tasks get deflaters from this factory, not the member one, at the level setStream uses, so
    // that both ways give the same bytes.
    core::runInParallelWithState(
        packable.size(), [] { return io::ZlibDeflater(kFlateLevel); },
        [&](std::size_t k, io::ZlibDeflater& deflater) { deflater.deflate(data[packable[k]], packed[packable[k]]); });
    return packed;
}

int PdfObjectTable::addCompressedStream(std::string_view data, const std::string& compressed) {
    // Compressed data is never empty: it starts with the zlib header.
    return compressed.empty() ? addStream({}, data, {}) : addStream({}, compressed, "/FlateDecode");
}

std::vector<std::uint8_t> PdfObjectTable::serialise(int rootNumber, int infoNumber) const {
    std::size_t total = 64;
    for (const std::string& body : bodies) total += body.size() + 48;
    // Written straight into the bytes returned: a text copied out at the end
    // would hold the whole file twice.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(total + 160);
    const auto put = [&bytes](std::string_view text) {
        const auto* first = reinterpret_cast<const std::uint8_t*>(text.data());
        bytes.insert(bytes.end(), first, first + text.size());
    };
    std::string line;
    const auto putDecimal = [&](std::uint64_t value) {
        line.clear();
        appendDecimal(line, value);
        put(line);
    };

    put("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n");
    std::string crossReference = "xref\n0 ";
    appendDecimal(crossReference, bodies.size() + 1);
    // Object 0 heads the list of free objects, so the table has one row more than there are
    // bodies.
    crossReference += "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The row is made before the object's text, while bytes.size() is still its offset; the
        // first is 15, the header's length.
        appendCrossReferenceRow(crossReference, bytes.size());
        putDecimal(i + 1);
        put(" 0 obj\n");
        put(bodies[i].empty() ? std::string_view("null") : std::string_view(bodies[i]));
        put("\nendobj\n");
    }

    const std::uint64_t crossReferenceOffset = bytes.size();
    put(crossReference);
    // The identifier covers everything up to here, and cannot cover the trailer, which contains
    // it.
    const std::string identifier =
        fileIdentifier(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::string trailer = "trailer\n<< /Size ";
    appendDecimal(trailer, bodies.size() + 1);
    trailer += " /Root ";
    appendDecimal(trailer, static_cast<std::uint64_t>(rootNumber));
    trailer += " 0 R /Info ";
    appendDecimal(trailer, static_cast<std::uint64_t>(infoNumber));
    trailer += " 0 R /ID [<" + identifier + "> <" + identifier + ">] >>\n";
    trailer += "startxref\n";
    appendDecimal(trailer, crossReferenceOffset);
    trailer += "\n%%EOF\n";
    put(trailer);
    return bytes;
}

}  // namespace lumicel::render
