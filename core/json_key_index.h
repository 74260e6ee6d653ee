#pragma once

// Temporary hash index from key to member position, kept by the parser while
// it reads one large object so that repeated keys are found without a scan.

#include "core/first_seen_index.h"
#include "core/json.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace lumicel::core {

class JsonKeyIndex {
public:
    // Indexes every member present; the members must have distinct keys.
    explicit JsonKeyIndex(const Json::Members& members);

    // The position of the member with `key`; when there is none, records the
    // key at position members.size(), where the caller appends it next.
    std::optional<std::size_t> findOrAdd(std::string_view key);

private:
    const Json::Members& members_;
    FirstSeenIndex index_;
};

} // namespace lumicel::core
