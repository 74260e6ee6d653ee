#pragma once

// Every object of a PDF file as its body text, numbered from 1 in the order of
// allocation, all of generation 0.

#include "io/zlib_deflater.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::render {

class PdfObjectTable {
public:
    explicit PdfObjectTable(bool compressStreams);
    ~PdfObjectTable();
    PdfObjectTable(const PdfObjectTable&) = delete;
    PdfObjectTable& operator=(const PdfObjectTable&) = delete;

    int allocate();
    void set(int number, std::string body);
    int add(std::string body);
    // Data without an explicit filter is Flate-compressed when compression is on
    // and it is longer than 32 bytes; `filter` is a name with its slash.
    void setStream(int number, const std::string& dictionaryExtras, std::string_view data, std::string_view filter);
    int addStream(const std::string& dictionaryExtras, std::string_view data, std::string_view filter);
    // As addStream({}, data, {}), at the fastest Flate level: for the many short
    // streams, glyph procedures, where a high level saves a few bytes at a high cost.
    int addShortStream(std::string_view data);
    // Image data, Flate-compressed at the fastest level when compression is on:
    // it is large and flat, where a high level costs many times as much for little.
    // `runs`, when not empty, is the data's run-length form, deflated in its place.
    int addPixelStream(const std::string& dictionaryExtras, std::string_view data, std::string_view runs);
    // The Flate forms of the data addStream would compress, made side by side;
    // empty for data it would store as it is.
    std::vector<std::string> compressAll(const std::vector<std::string_view>& data) const;
    // The same object as addStream({}, data, {}), from the data's compressAll form.
    int addCompressedStream(std::string_view data, const std::string& compressed);

    // Header, objects, cross-reference table and trailer.
    std::vector<std::uint8_t> serialise(int rootNumber, int infoNumber) const;

    int size() const { return static_cast<int>(bodies.size()); }
    const std::string& body(int number) const { return bodies[static_cast<std::size_t>(number - 1)]; }

private:
    bool compressStreams;
    std::vector<std::string> bodies;
    // Made at the first stream compressed one by one, then reused by all.
    std::unique_ptr<io::ZlibDeflater> deflater;
    std::unique_ptr<io::ZlibDeflater> shortDeflater;
    std::unique_ptr<io::ZlibDeflater> pixelDeflater;
};

}  // namespace lumicel::render
