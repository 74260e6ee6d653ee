#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "formula/criteria.h"
#include "formula/number_map.h"
#include "formula/value.h"

// The positions of a column's (or a range's) values grouped as an equality
// criterion sees them: numbers and texts that read as that number, texts
// by their upper-cased form, booleans and errors. A criterion "equal to
// this" then finds its positions without testing every cell.
namespace lumicel::formula {

class ValuePositions {
public:
    // Ascending; valid until the next add or truncate.
    using Positions = std::span<const std::uint32_t>;
    // Up to two groups whose positions together are those that match.
    using Groups = std::array<Positions, 2>;

    // Room for this many values, most of them numbers, added at once.
    void reserve(std::size_t values);
    // Offsets must ascend from one call to the next; blanks are skipped.
    void add(std::uint32_t offset, const Value& value);
    // Forgets every offset from `end` on.
    void truncate(std::uint32_t end);
    // The groups holding exactly the positions matching the criterion, or
    // none when it is not an equality these groups answer (the caller scans).
    std::optional<Groups> matching(const ParsedCriterion& criterion) const;
    // Whether matching answers the criterion, whatever the values.
    static bool answers(const ParsedCriterion& criterion);

    // How many positions before `end` the groups hold.
    static std::uint64_t countBefore(const Groups& groups, std::uint32_t end);
    // Their positions merged in ascending order.
    static std::vector<std::uint64_t> merged(const Groups& groups);

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    // Most values of a column occur once: a group holds its one position
    // itself, and a list only from its second position on.
    struct Group {
        std::uint32_t single = kNone;
        std::uint32_t list = kNone;  // into lists, holding all its positions
    };

    void push(Group& group, std::uint32_t offset);
    void push(std::uint32_t& group, std::uint32_t offset);
    Positions positionsOf(const Group& group) const;
    Positions groupAt(std::uint32_t group) const;
    Group& groupPushed(std::uint64_t entry);

    // Number groups live in the map's slots: a lookup costs one cache miss.
    NumberMap<Group> numberGroups;
    std::unordered_map<std::u16string, std::uint32_t> textGroups;
    std::array<std::uint32_t, 2> booleanGroups{kNone, kNone};
    std::array<std::uint32_t, 8> errorGroups{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    // The groups of texts, booleans and errors.
    std::vector<Group> groups;
    std::vector<std::vector<std::uint32_t>> lists;
    // The group of every position pushed, in order, so the last can be
    // undone: a number's bits, or one of `groups` tagged as a NaN no number
    // group is kept under.
    std::vector<std::uint64_t> pushed;
};

}  // namespace lumicel::formula
