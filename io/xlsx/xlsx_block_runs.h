#pragma once

// Inflated blocks handed on in runs long enough to be cut into chunks for
// several threads. Room for a whole run and the block that completes it is
// taken once, so that gathering never copies a run to grow it.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lumicel::io::xlsx {

class BlockRuns {
public:
    // Takes bytes on; false once it wants no more.
    using Feed = std::function<bool(std::string_view bytes)>;

    // Runs of at least `runBytes`; 0 hands each block on as it comes.
    BlockRuns(std::size_t runBytes, Feed feed);

    // False once `feed` wants no more.
    bool add(std::string_view block);
    // Hands on what is gathered: false when `feed` wants no more.
    bool finish();
    std::size_t runBytes() const { return runBytes_; }

private:
    std::size_t runBytes_;
    Feed feed_;
    std::string run_;
    bool wanted_ = true;
};

// The run length for chunks of `chunkBytes`, several of them: 0, each block
// as it comes, without chunks or a second core to read them on.
std::size_t runBytesFor(std::size_t chunkBytes);

}  // namespace lumicel::io::xlsx
