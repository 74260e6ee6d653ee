#pragma once

// Markup scanned from inflated blocks unit by unit: a unit a block cuts is
// held and read again whole once more bytes came, so each unit's effects
// happen once, and a unit that keeps growing costs linear time.

#include <cstdint>
#include <string>
#include <string_view>

namespace lumicel::io::xlsx {

class UnitScanner {
public:
    enum class Step {
        More,     // every byte so far was read or is held for the next ones
        End,      // the end tag of the scanned element was reached: `tail()` holds the bytes from it on
        Decline,  // markup left to expat
        Abort,    // the reader ended the import: `error()`
    };

    virtual ~UnitScanner() = default;

    Step feed(std::string_view bytes);
    std::string& tail() { return tail_; }
    const std::string& error() const { return error_; }
    // Elements and kept texts, as the expat stream counts its nodes.
    std::uint64_t nodes() const { return nodes_; }

protected:
    struct Scanned {
        Step step;
        std::size_t consumed;  // the whole units read, for More
    };

    // From the start of `bytes`, stopping before an unfinished unit.
    virtual Scanned scanUnits(std::string_view bytes) = 0;

    std::uint64_t nodes_ = 0;
    std::string error_;

private:
    std::string carry_;  // an unfinished unit, waiting for more bytes
    std::string tail_;
};

}  // namespace lumicel::io::xlsx
