/*
 * Finds member positions by key hash, reading key texts back from the referenced members, which
 * must outlive the index and grow in step with it.
 */
#include "core/json_key_index.h"

namespace lumicel::core {

JsonKeyIndex::JsonKeyIndex(const Json::Members& members) : members_(members) {
    for (std::size_t position = 0; position < members.size(); ++position) {
        index_.add(textHash(members[position].first), position);
    }
}

std::optional<std::size_t> JsonKeyIndex::findOrAdd(std::string_view key) {
    return index_.findOrAdd(key, textHash(key), members_.size(),
                            [this](std::size_t position) -> std::string_view { return members_[position].first; });
}

} // namespace lumicel::core
