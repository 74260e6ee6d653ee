#pragma once

// One gzip member deflated as the data comes and handed on in pieces, so a
// large file is never held whole, neither plain nor compressed.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

struct isal_zstream;

namespace lumicel::io {

class GzipWriter {
public:
    explicit GzipWriter(std::function<void(std::string_view)> store);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    void write(std::string_view data);
    // Ends the member: the rest of the data and the trailer go to the store.
    void finish();

private:
    void deflate(std::string_view data, bool last);

    std::function<void(std::string_view)> store;
    std::unique_ptr<isal_zstream> stream;
    std::unique_ptr<std::uint8_t[]> levelBuffer;
    std::unique_ptr<std::uint8_t[]> output;
    std::string pending;
};

}  // namespace lumicel::io
