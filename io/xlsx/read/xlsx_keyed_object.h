#pragma once

// A Json object filled member by member where a later key replaces in place,
// without a scan per key: crafted parts repeat keys by the hundred thousand.

#include <string_view>
#include <utility>

#include "core/json.h"
#include "core/json_key_index.h"

namespace lumicel::io::xlsx {

class KeyedObject {
public:
    // The object must stay alive, unmoved, while this lives.
    explicit KeyedObject(core::Json& object) : members_(object.makeObject()), index_(members_) {}

    void set(std::string_view key, core::Json value) {
        if (const auto position = index_.findOrAdd(key)) members_[*position].second = std::move(value);
        else members_.emplace_back(std::string(key), std::move(value));
    }

private:
    core::Json::Members& members_;
    core::JsonKeyIndex index_;
};

}  // namespace lumicel::io::xlsx
