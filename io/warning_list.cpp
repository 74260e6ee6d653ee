#include "io/warning_list.h"

#include <functional>
#include <string>
#include <utility>

namespace lumicel::io {
namespace {

std::uint32_t hashOf(std::string_view text) { return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text)); }
std::uint32_t entryHash(std::uint64_t entry) { return static_cast<std::uint32_t>(entry >> 32); }
std::size_t entryIndex(std::uint64_t entry) { return static_cast<std::size_t>(entry & 0xFFFFFFFFu) - 1; }
std::uint64_t makeEntry(std::uint32_t hash, std::size_t index) { return std::uint64_t{hash} << 32 | (index + 1); }

}  // namespace

// The place holding the text, or the empty place where it would go.
std::size_t WarningList::placeOf(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t place = hash & mask;; place = (place + 1) & mask) {
        const std::uint64_t entry = table_[place];
        if (entry == 0 || (entryHash(entry) == hash && texts_[entryIndex(entry)] == text)) return place;
    }
}

void WarningList::grow() {
    std::vector<std::uint64_t> old = std::exchange(table_, std::vector<std::uint64_t>(table_.empty() ? 16 : table_.size() * 2));
    const std::size_t mask = table_.size() - 1;
    for (const std::uint64_t entry : old) {
        if (entry == 0) continue;
        std::size_t place = entryHash(entry) & mask;
        while (table_[place] != 0) place = (place + 1) & mask;
        table_[place] = entry;
    }
}

std::size_t WarningList::indexOf(std::string text, WarningKind kind) {
    if ((texts_.size() + 1) * 2 > table_.size()) grow();
    const std::uint32_t hash = hashOf(text);
    const std::size_t place = placeOf(text, hash);
    if (table_[place] != 0) {
        const std::size_t index = entryIndex(table_[place]);
        if (kind == WarningKind::Loss) tallies_[index].kind = kind;
        return index;
    }
    table_[place] = makeEntry(hash, texts_.size());
    texts_.push_back(std::move(text));
    tallies_.push_back(Tally{0, 0, kind});
    return texts_.size() - 1;
}

void WarningList::add(std::string text, WarningKind kind) { indexOf(std::move(text), kind); }

void WarningList::addPerFormula(std::string text, std::size_t countAt, WarningKind kind) {
    Tally& tally = tallies_[indexOf(std::move(text), kind)];
    tally.countAt = countAt;
    ++tally.formulas;
}

std::string WarningList::counted(std::size_t index) const {
    const Tally& tally = tallies_[index];
    if (tally.formulas <= 1) return texts_[index];
    std::string text = texts_[index];
    return text.insert(tally.countAt, " (" + std::to_string(tally.formulas) + " fórmulas)");
}

std::vector<std::string> WarningList::texts() const {
    std::vector<std::string> texts;
    texts.reserve(texts_.size());
    for (std::size_t i = 0; i < texts_.size(); ++i) texts.push_back(counted(i));
    return texts;
}

std::vector<std::string> WarningList::lossTexts() const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (tallies_[i].kind == WarningKind::Loss) texts.push_back(counted(i));
    return texts;
}

void WarningList::addAll(std::vector<std::string>& more, WarningKind kind) {
    for (std::string& text : more) add(std::move(text), kind);
    more.clear();
}

std::vector<std::string> WarningList::release() {
    for (std::size_t i = 0; i < texts_.size(); ++i)
        if (tallies_[i].formulas > 1) texts_[i] = counted(i);
    table_.clear();
    tallies_.clear();
    return std::exchange(texts_, {});
}

// The last text leaves its place with a backward shift, so no probe sequence breaks.
void WarningList::truncate(std::size_t count) {
    const std::size_t mask = table_.size() - 1;
    while (texts_.size() > count) {
        std::size_t hole = placeOf(texts_.back(), hashOf(texts_.back()));
        texts_.pop_back();
        tallies_.pop_back();
        for (std::size_t next = (hole + 1) & mask; table_[next] != 0; next = (next + 1) & mask) {
            const std::size_t home = entryHash(table_[next]) & mask;
            // The entry may move back into the hole when its home is not within (hole, next].
            if (((next - home) & mask) >= ((next - hole) & mask)) {
                table_[hole] = table_[next];
                hole = next;
            }
        }
        table_[hole] = 0;
    }
}

}  // namespace lumicel::io
