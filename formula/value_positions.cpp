/*
 * Files the offset of a value under its number, upper-cased text, boolean or error, so that an
 * equality criterion is answered by looking up at most two groups. Each position added is also
 * noted in `pushed`, and truncate reads those notes backwards to take positions out again.
 * matching hands out spans into the stored groups, which countBefore and merged then read. All
 * this leans on offsets arriving in ascending order, which keeps the groups sorted and the latest
 * positions at the end of `pushed`.
 */
#include "formula/value_positions.h"

#include <algorithm>
#include <bit>

#include "formula/argument_conversion.h"

namespace lumicel::formula {

namespace {

// Marks an entry of `pushed` naming one of `groups`: a NaN, under which no
// number is kept.
constexpr std::uint64_t kGroupTag = 0x7ff4'0000'0000'0000ULL;
// The upper 32 bits tell a tagged entry from a number; the lower 32 carry the index into `groups`.
constexpr std::uint64_t kTagMask = 0xffff'ffff'0000'0000ULL;

}  // namespace

// Once a list exists it holds the first position too, and `single` keeps its old value, so `list`
// has to be tested first here and wherever a group is read.
void ValuePositions::push(Group& g, std::uint32_t offset) {
    if (g.list != kNone) {
        lists[g.list].push_back(offset);
    } else if (g.single == kNone) {
        g.single = offset;
    } else {
        g.list = static_cast<std::uint32_t>(lists.size());
        lists.push_back({g.single, offset});
    }
}

// The caller's slot keeps an index, not a pointer, because `groups` may reallocate as it grows.
void ValuePositions::push(std::uint32_t& group, std::uint32_t offset) {
    if (group == kNone) {
        group = static_cast<std::uint32_t>(groups.size());
        groups.emplace_back();
    }
    push(groups[group], offset);
    pushed.push_back(kGroupTag | group);
}

void ValuePositions::reserve(std::size_t values) {
    numberGroups.reserve(values);
    pushed.reserve(values);
}

void ValuePositions::add(std::uint32_t offset, const Value& value) {
    const auto pushNumber = [&](double number) {
        // When insert gives no group, nothing goes into `pushed` either, so that its entries and
        // the stored positions stay one to one.
        if (Group* group = numberGroups.insert(number, Group{})) {
            push(*group, offset);
            pushed.push_back(std::bit_cast<std::uint64_t>(number));
        }
    };
    if (const auto* number = std::get_if<double>(&value)) {
        pushNumber(*number);
    } else if (const auto* text = std::get_if<std::string>(&value)) {
        // A text such as "5" at offset 3 goes into two groups and leaves two entries in `pushed`;
        // truncate(3) takes out both.
        push(textGroups.try_emplace(upperUnits(*text), kNone).first->second, offset);
        // A text criterion never reads as a number; a number criterion also
        // matches the texts that do.
        if (const auto parsed = parseNumber(*text)) pushNumber(*parsed);
    } else if (const auto* boolean = std::get_if<bool>(&value)) {
        push(booleanGroups[*boolean ? 1 : 0], offset);
    } else if (const auto* error = std::get_if<ErrorCode>(&value)) {
        const auto code = static_cast<std::size_t>(*error);
        if (code < errorGroups.size()) push(errorGroups[code], offset);
    }
}

ValuePositions::Group& ValuePositions::groupPushed(std::uint64_t entry) {
    if ((entry & kTagMask) == kGroupTag) return groups[static_cast<std::uint32_t>(entry)];
    return *numberGroups.find(std::bit_cast<double>(entry));
}

// Entries lie in ascending order of offset, so the first one whose group ends before `end` stops
// the walk. Each entry stands for one position still stored, hence back() has something to read.
// Emptied groups and lists stay in place and are filled again by later adds.
void ValuePositions::truncate(std::uint32_t end) {
    while (!pushed.empty()) {
        Group& g = groupPushed(pushed.back());
        if (positionsOf(g).back() < end) break;
        if (g.list != kNone) {
            lists[g.list].pop_back();
        } else {
            g.single = kNone;
        }
        pushed.pop_back();
    }
}

// For a lone position the span points into the group itself, so `g` must be a stored group and not
// a temporary.
ValuePositions::Positions ValuePositions::positionsOf(const Group& g) const {
    if (g.list != kNone) return lists[g.list];
    return {&g.single, g.single == kNone ? 0u : 1u};
}

ValuePositions::Positions ValuePositions::groupAt(std::uint32_t group) const {
    if (group == kNone) return {};
    return positionsOf(groups[group]);
}

// Empty groups mean that nothing matches, while nullopt means that the groups cannot tell.
std::optional<ValuePositions::Groups> ValuePositions::matching(const ParsedCriterion& p) const {
    const auto errorGroup = [&](ErrorCode code) -> Positions {
        const auto at = static_cast<std::size_t>(code);
        return at < errorGroups.size() ? groupAt(errorGroups[at]) : Positions{};
    };
    const auto textGroup = [&](const std::u16string& upper) -> Positions {
        const auto found = textGroups.find(upper);
        return found == textGroups.end() ? Positions{} : groupAt(found->second);
    };
    switch (p.mode) {
        case ParsedCriterion::Mode::MatchesNothing: return Groups{};
        case ParsedCriterion::Mode::SameError: return Groups{errorGroup(p.criterion.error), Positions{}};
        case ParsedCriterion::Mode::Compare: break;
    }
    if (p.op != CriterionOp::Equal) return std::nullopt;
    const Criterion& c = p.criterion;
    switch (c.kind) {
        case CriterionKind::Number:
            if (c.number != c.number) return std::nullopt;
            if (const Group* group = numberGroups.find(c.number)) return Groups{positionsOf(*group), Positions{}};
            return Groups{};
        case CriterionKind::Boolean: return Groups{groupAt(booleanGroups[c.boolean ? 1 : 0]), Positions{}};
        case CriterionKind::Text:
            if (p.wildcards) return std::nullopt;
            return Groups{textGroup(p.upperText), Positions{}};
        // An error criterion also matches texts spelling that error. A value is either one or the
        // other, so the two groups share no position.
        case CriterionKind::Error: return Groups{errorGroup(c.error), textGroup(p.upperText)};
        case CriterionKind::Empty: break;
    }
    return std::nullopt;
}

// What is stored never decides between nullopt and groups, only the criterion does, so an empty
// instance can reply for all.
bool ValuePositions::answers(const ParsedCriterion& criterion) {
    static const ValuePositions none;
    return none.matching(criterion).has_value();
}

std::uint64_t ValuePositions::countBefore(const Groups& groups, std::uint32_t end) {
    std::uint64_t count = 0;
    for (const Positions group : groups) {
        // With positions 2, 5, 9 and `end` 5 this adds 1, as `end` itself is left out.
        count += static_cast<std::uint64_t>(std::lower_bound(group.begin(), group.end(), end) - group.begin());
    }
    return count;
}

std::vector<std::uint64_t> ValuePositions::merged(const Groups& groups) {
    const Positions a = groups[0];
    const Positions b = groups[1];
    std::vector<std::uint64_t> all(a.size() + b.size());
    std::merge(a.begin(), a.end(), b.begin(), b.end(), all.begin());
    return all;
}

}  // namespace lumicel::formula
