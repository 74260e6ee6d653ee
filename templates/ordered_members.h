#pragma once

// Json object members kept in first-write order with a key index, so that
// repeated writes stay linear where Json::set would search every member.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/json.h"

namespace lumicel::templates {

class OrderedMembers {
public:
    // A key already present keeps its position and takes the new value.
    void set(std::string key, core::Json value);
    // Null when the key is absent.
    const core::Json* find(std::string_view key) const;
    core::Json toJson() const;
    std::size_t size() const { return members.size(); }

private:
    core::Json::Members members;
    std::unordered_map<std::string, std::size_t> positions;
};

}  // namespace lumicel::templates
