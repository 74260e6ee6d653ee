/*
 * Stores each new pair at the end of a list and its index in a hash map, which set and find use to
 * reach it. Indexes stay valid because nothing here removes or reorders pairs.
 */
#include "templates/ordered_members.h"

#include <utility>

namespace lumicel::templates {

void OrderedMembers::set(std::string key, core::Json value) {
    // The key is copied into the index here, so it can still be moved into the list below.
    auto [found, inserted] = positions.try_emplace(key, members.size());
    if (inserted) {
        members.emplace_back(std::move(key), std::move(value));
    } else {
        members[found->second].second = std::move(value);
    }
}

const core::Json* OrderedMembers::find(std::string_view key) const {
    const auto found = positions.find(std::string(key));
    return found == positions.end() ? nullptr : &members[found->second].second;
}

core::Json OrderedMembers::toJson() const {
    core::Json object(core::Json::Type::Object);
    object.makeObject() = members;
    return object;
}

}  // namespace lumicel::templates
