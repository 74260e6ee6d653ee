#pragma once

// Dense ids for byte strings, for interning names while a tree is built: one
// open-addressing table over one pool of key bytes, so that a document with a
// million distinct names costs no allocation per name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io::xml {

class StringIndex {
public:
    struct Interned {
        std::uint32_t id;
        bool added;
    };

    // The id of `key`, numbered from 0 in the order keys first came.
    Interned intern(std::string_view key);
    std::string_view key(std::uint32_t id) const {
        return std::string_view(bytes_.data() + starts_[id], starts_[id + 1] - starts_[id]);
    }
    std::size_t size() const { return starts_.size() - 1; }
    // Room for this many keys of about `keyBytes` bytes in all, without regrowing.
    void reserve(std::size_t keys, std::size_t keyBytes);
    void clear();

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t id;  // UINT32_MAX when empty
    };
    void grow();
    void rehash(std::size_t slotCount);

    std::vector<Slot> slots_;  // a power of two, at most half full
    std::vector<std::size_t> starts_{0};  // key i is bytes_[starts_[i], starts_[i + 1])
    std::string bytes_;
};

}  // namespace lumicel::io::xml
