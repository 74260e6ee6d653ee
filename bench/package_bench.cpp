// The package layer on the sizes of a 1,000,000-cell workbook: parsing its
// worksheet part, finding, reading and building ZIP entries, each next to
// zlib's own one-shot call where the layer wraps it.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "io/package/block_ring.h"
#include "io/package/xml_parser.h"
#include "io/package/zip_archive.h"
#include "io/package/zip_builder.h"
#include "io/raw_inflate.h"

namespace {

using namespace lumicel::io;

constexpr int kRows = 100000;
constexpr int kColumns = 10;
constexpr int kLevel = 6;
constexpr zip::Limits kNoLimits{UINT64_MAX, UINT64_MAX, 0, 0};

// Built once, on the first call, and kept until the program ends, so references and data pointers
// into it stay valid. The benchmarks first reach it ahead of their timed loops, which keeps the
// building out of the figures.
const std::string& worksheet() {
    static const std::string text = [] {
        std::string xml =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheetData>";
        for (int row = 1; row <= kRows; ++row) {
            const std::string number = std::to_string(row);
            xml += "<row r=\"" + number + "\">";
            for (int column = 0; column < kColumns; ++column) {
                xml += "<c r=\"";
                // The column letter is 'A' plus the index, which works for up to 26 columns. Row 1
                // runs from A1 with 10.5 to J1 with 19.5.
                xml += static_cast<char>('A' + column);
                xml += number + "\" s=\"1\"><v>" + std::to_string(row * 10 + column) + ".5</v></c>";
            }
            xml += "</row>";
        }
        return xml + "</sheetData></worksheet>";
    }();
    return text;
}

void BM_XmlParseWorksheet(benchmark::State& state) {
    const std::string& text = worksheet();
    std::size_t treeBytes = 0;
    for (auto _ : state) {
        xml::ParseResult result = xml::parse(text, xml::ParseOptions{512, true, 0});
        // The document is read only after an Ok status. The size kept is that of the last
        // successful parse, and as each iteration parses the same text, one sample is enough for
        // the counters below.
        if (result.status != xml::ParseStatus::Ok) state.SkipWithError(result.message.c_str());
        else treeBytes = result.document->ownedBytes();
        benchmark::DoNotOptimize(result);
    }
    state.counters["text_bytes"] = static_cast<double>(text.size());
    state.counters["tree_bytes"] = static_cast<double>(treeBytes);
    state.counters["tree_per_text"] = static_cast<double>(treeBytes) / static_cast<double>(text.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlParseWorksheet)->Unit(benchmark::kMillisecond);

// One start tag with 400,000 distinct attributes: interning names and feeding a
// token longer than the parser's pieces must stay linear.
void BM_XmlParseWideElement(benchmark::State& state) {
    std::string text = "<r";
    // Names must differ because XML forbids repeating an attribute within one tag. The shared
    // value "v" keeps the weight on the names.
    for (int i = 0; i < 400000; ++i) text += " a" + std::to_string(i) + "=\"v\"";
    text += "/>";
    for (auto _ : state) {
        xml::ParseResult result = xml::parse(text, xml::ParseOptions{512, true, 0});
        if (result.status != xml::ParseStatus::Ok) state.SkipWithError(result.message.c_str());
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlParseWideElement)->Unit(benchmark::kMillisecond);

std::string entryName(int i) { return "xl/worksheets/sheet" + std::to_string(i) + ".xml"; }

void BM_ZipFindEntry(benchmark::State& state) {
    constexpr int kEntries = 65535;  // the most a ZIP without Zip64 holds
    std::vector<zip::PackageEntry> parts;
    parts.reserve(kEntries);
    // The parts are empty, so the archive is mostly entry names and headers, and the loop below
    // measures lookups by name.
    for (int i = 0; i < kEntries; ++i) parts.emplace_back(entryName(i), "");
    const auto archive = zip::openArchive(*zip::buildArchive(std::move(parts), 0), kNoLimits);
    std::vector<std::string> names;
    // The names are generated again because the first set was moved into buildArchive along with
    // the parts.
    for (int i = 0; i < kEntries; ++i) names.push_back(entryName(i));
    for (auto _ : state) {
        long found = 0;
        // Looks up each stored name once per iteration. Adding up the results keeps the calls from
        // being dropped.
        for (const std::string& name : names) found += archive->findEntry(name);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ZipFindEntry)->Unit(benchmark::kMillisecond);

std::string deflatedWorksheet() {
    z_stream stream{};
    // Negative window bits select raw Deflate with a 32 KB window and no zlib header or trailer,
    // the form ZIP entries hold. The inflateInit2 calls below must pass the same -15, or they
    // would look for a header that isn't there.
    deflateInit2(&stream, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size for these settings, so one deflate call with Z_FINISH
    // has room to complete. It needs the initialized stream, hence its place after deflateInit2.
    std::string out(deflateBound(&stream, worksheet().size()), '\0');
    // zlib declares its input pointer without const but only reads through it, so the cast doesn't
    // let the shared text change.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(worksheet().data()));
    // zlib counts available bytes in a 32-bit uInt on common platforms; a text of 4 GiB or more
    // would be cut by this cast. The worksheet is tens of megabytes.
    stream.avail_in = static_cast<uInt>(worksheet().size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Trims the worst-case buffer to the bytes really written, so no zero padding follows the
    // Deflate data.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

void BM_ZipReadEntry(benchmark::State& state) {
    const auto archive = zip::openArchive(*zip::buildArchive({{"xl/worksheets/sheet1.xml", worksheet()}}, kLevel), kNoLimits);
    for (auto _ : state) {
        std::optional<std::string> text = archive->readText("xl/worksheets/sheet1.xml");
        // Compares sizes rather than contents: enough to catch a short read without adding a pass
        // over the whole text to the timing.
        if (!text || text->size() != worksheet().size()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(worksheet().size()));
}
BENCHMARK(BM_ZipReadEntry)->Unit(benchmark::kMillisecond);

// What zlib itself takes to inflate the same Deflate data in one call.
void BM_ZipReadEntryZlibBaseline(benchmark::State& state) {
    const std::string deflated = deflatedWorksheet();
    for (auto _ : state) {
        // Allocated inside the loop on purpose of comparison: readText also yields a new string
        // each time, so the baseline pays for its output buffer as well.
        std::string out(worksheet().size(), '\0');
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
        stream.avail_in = static_cast<uInt>(deflated.size());
        stream.next_out = reinterpret_cast<Bytef*>(out.data());
        stream.avail_out = static_cast<uInt>(out.size());
        // The output has exactly the original size, so a single call can finish. Any status other
        // than Z_STREAM_END means that the data was damaged or didn't fit.
        if (inflate(&stream, Z_FINISH) != Z_STREAM_END) state.SkipWithError("inflate failed");
        inflateEnd(&stream);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(worksheet().size()));
}
BENCHMARK(BM_ZipReadEntryZlibBaseline)->Unit(benchmark::kMillisecond);

// The worksheet's Deflate data inflated block by block into one cached
// block, as a streamed read does: zlib against ISA-L.
void BM_InflateWorksheetZlib(benchmark::State& state) {
    const std::string deflated = deflatedWorksheet();
    // Takes the block size from the default RingShape, so both inflaters below work in the same
    // steps as a ring of that shape.
    std::vector<char> block(RingShape{}.blockBytes);
    for (auto _ : state) {
        z_stream stream{};
        inflateInit2(&stream, -15);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(deflated.data()));
        stream.avail_in = static_cast<uInt>(deflated.size());
        std::size_t total = 0;
        int status = Z_OK;
        // Z_OK means progress with more to come. The end of the stream and every error give
        // another status, so the loop also stops on bad or truncated data, and the check after it
        // tells the cases apart.
        while (status == Z_OK) {
            // The output pointer goes back to the start of the block each round, overwriting the
            // last piece, while zlib moves its input pointer on by itself.
            stream.next_out = reinterpret_cast<Bytef*>(block.data());
            stream.avail_out = static_cast<uInt>(block.size());
            status = inflate(&stream, Z_NO_FLUSH);
            // What remains of avail_out is unused space, so the difference is what this round
            // produced; the last block is usually only partly full.
            total += block.size() - stream.avail_out;
            benchmark::DoNotOptimize(block.data());
        }
        inflateEnd(&stream);
        if (status != Z_STREAM_END || total != worksheet().size()) state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(worksheet().size()));
}
BENCHMARK(BM_InflateWorksheetZlib)->Unit(benchmark::kMillisecond);

void BM_InflateWorksheetIsal(benchmark::State& state) {
    const std::string deflated = deflatedWorksheet();
    std::vector<char> block(RingShape{}.blockBytes);
    for (auto _ : state) {
        RawInflater inflater(deflated);
        std::size_t total = 0;
        // A read of 0 bytes ends the loop but doesn't say why, so finished() and the total are
        // checked afterwards.
        while (const std::size_t got = inflater.read(block.data(), block.size())) {
            total += got;
            benchmark::DoNotOptimize(block.data());
        }
        if (!inflater.finished() || total != worksheet().size()) state.SkipWithError("inflate failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(worksheet().size()));
}
BENCHMARK(BM_InflateWorksheetIsal)->Unit(benchmark::kMillisecond);

// A streamed read whose consumer touches every byte, inflating on the
// calling thread (0) or on a second one (1).
void BM_ZipStreamEntry(benchmark::State& state) {
    const auto archive = zip::openArchive(*zip::buildArchive({{"xl/worksheets/sheet1.xml", worksheet()}}, kLevel), kNoLimits);
    // Chosen once, before the loop, so every read of a run goes the same road.
    archive->setInflateRoad(state.range(0) == 0 ? zip::InflateRoad::callerThread : zip::InflateRoad::secondThread);
    for (auto _ : state) {
        std::size_t sum = 0;
        const bool whole = archive->readStreamed("xl/worksheets/sheet1.xml", [&sum](std::string_view block) {
            // Touching each byte stands in for a consumer such as a parser; without it the second
            // thread's gain would be judged against a consumer that does nothing.
            for (const char c : block) sum += static_cast<unsigned char>(c);
            return true;
        });
        if (!whole) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(worksheet().size()));
}
// Wall-clock time is needed here: by default the library goes by the calling thread's CPU time,
// which would leave out inflating done on the second thread.
BENCHMARK(BM_ZipStreamEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One large part and eight tiny ones, each holding its own name, such as <x>xl/styles.xml</x>.
// Nearly all compression work is therefore in the worksheet.
std::vector<zip::PackageEntry> packageParts() {
    std::vector<zip::PackageEntry> parts = {{"xl/worksheets/sheet1.xml", worksheet()}};
    for (const char* name : {"[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "docProps/app.xml",
                             "xl/workbook.xml", "xl/_rels/workbook.xml.rels", "xl/styles.xml", "xl/theme/theme1.xml"})
        parts.emplace_back(name, std::string("<x>") + name + "</x>");
    return parts;
}

void BM_ZipBuildArchive(benchmark::State& state) {
    const std::vector<zip::PackageEntry> parts = packageParts();
    for (auto _ : state) {
        state.PauseTiming();
        // buildArchive consumes the parts it is given, so every iteration needs a new copy, made
        // while the clock is stopped.
        std::vector<zip::PackageEntry> copy = parts;
        state.ResumeTiming();
        std::optional<std::string> archive = zip::buildArchive(std::move(copy), kLevel);
        benchmark::DoNotOptimize(archive);
    }
}
BENCHMARK(BM_ZipBuildArchive)->Unit(benchmark::kMillisecond);

// zlib's compress2 at the same level over the same bytes.
void BM_ZipBuildArchiveZlibBaseline(benchmark::State& state) {
    const std::vector<zip::PackageEntry> parts = packageParts();
    for (auto _ : state) {
        for (const zip::PackageEntry& part : parts) {
            // In and out value: compress2 reads the capacity from it and writes back the
            // compressed length, so it is set anew for each part.
            uLongf size = compressBound(part.second.size());
            std::string out(size, '\0');
            // Writes the zlib format, with its own header and Adler-32 checksum, and no ZIP
            // headers or directory, so this is a yardstick for compression and not an equal
            // archive.
            compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(part.second.data()),
                      part.second.size(), kLevel);
            benchmark::DoNotOptimize(out);
        }
    }
}
BENCHMARK(BM_ZipBuildArchiveZlibBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
