#pragma once

// Inputs that are read in pieces and may be read again from the start: bytes
// in memory or an open stream.

#include <cstddef>
#include <istream>
#include <string_view>

namespace lumicel::io {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Copies up to `count` bytes; 0 once the source is exhausted.
    virtual std::size_t read(char* destination, std::size_t count) = 0;
    // Back to the first byte; false when the source cannot go back.
    virtual bool rewind() = 0;
};

class ViewSource : public ByteSource {
public:
    // The bytes must outlive the source.
    explicit ViewSource(std::string_view bytes) : bytes(bytes) {}

    std::size_t read(char* destination, std::size_t count) override;
    bool rewind() override;

private:
    std::string_view bytes;
    std::size_t position = 0;
};

class StreamSource : public ByteSource {
public:
    // Reads from the stream's position now; the stream must outlive the source.
    explicit StreamSource(std::istream& stream) : stream(&stream), start(stream.tellg()) {}

    std::size_t read(char* destination, std::size_t count) override;
    bool rewind() override;
    // A read broke off instead of reaching the end of the data.
    bool readFailed() const { return failed; }

private:
    std::istream* stream;
    std::streampos start;
    bool failed = false;
};

}  // namespace lumicel::io
