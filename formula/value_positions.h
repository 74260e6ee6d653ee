#pragma once

#include <array>
#include <cstdint>
#include <optional>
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
    using Positions = std::vector<std::uint32_t>;
    // Up to two groups whose positions together are those that match.
    using Groups = std::array<const Positions*, 2>;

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
    void push(std::uint32_t& group, std::uint32_t offset);
    const Positions* groupAt(std::uint32_t group) const;

    static constexpr std::uint32_t kNone = UINT32_MAX;
    NumberMap<std::uint32_t> numberGroups;
    std::unordered_map<std::u16string, std::uint32_t> textGroups;
    std::array<std::uint32_t, 2> booleanGroups{kNone, kNone};
    std::array<std::uint32_t, 8> errorGroups{kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    std::vector<Positions> groups;
    // The group of every position pushed, in order, so the last can be undone.
    std::vector<std::uint32_t> pushed;
};

}  // namespace lumicel::formula
