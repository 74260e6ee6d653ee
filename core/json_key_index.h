#pragma once

// Temporary hash index from key to member position, kept by the parser while
// it reads one large object so that repeated keys are found without a scan.

#include "core/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lumicel::core {

class JsonKeyIndex {
public:
    // Indexes every member present; the members must have distinct keys.
    explicit JsonKeyIndex(const Json::Members& members);

    // The position of the member with `key`; when there is none, records the
    // key at position members.size(), where the caller appends it next.
    std::optional<std::size_t> findOrAdd(std::string_view key);

private:
    // 32-bit fields halve the table; an object of 2^32 members would not fit in memory anyway.
    struct Slot {
        std::uint32_t position = kEmpty;
        std::uint32_t hash = 0;
    };
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    void insert(std::size_t position, std::uint32_t hash);
    void grow();

    const Json::Members& members_;
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

} // namespace lumicel::core
