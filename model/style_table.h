#pragma once

// A sheet's styles: style objects indexed by id and interned by a canonical
// key, so equal styles share one id whatever the order of their members.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/json.h"

namespace lumicel::model {

// "General" number format, "Aptos" 11, no fill, no borders, bottom-aligned.
core::Json defaultStyle();
// Deep merge of objects; any other patch value replaces the base value whole.
core::Json mergeStyle(const core::Json& base, const core::Json& patch);
// Compact JSON with object members sorted by key (by UTF-16 code units).
void appendCanonicalStyleKey(std::string& out, const core::Json& value);
std::string canonicalStyleKey(const core::Json& value);

// Id 0 always exists; ids stay valid for the table's lifetime, since the
// list only grows. An entry is kept as the compact text of what was merged
// over the default style, so a style costs about its text: a file may hold
// a million of them. An entry is completed when it is first read, and kept;
// style() may be called from several threads at once, the members that
// change the table from one thread alone. A table of the default style
// alone holds nothing until a style is added: a workbook may hold 100,000
// sheets that never get one.
class StyleTable {
    friend class StyleListBuilder;

public:
    StyleTable() = default;
    explicit StyleTable(const core::Json::Array& list);
    StyleTable(const StyleTable& other);
    StyleTable& operator=(const StyleTable& other);
    StyleTable(StyleTable&&) noexcept = default;
    StyleTable& operator=(StyleTable&&) noexcept = default;
    ~StyleTable() = default;

    // Entry 0 for an id out of range.
    const core::Json& style(std::size_t id) const;
    std::size_t intern(const core::Json& style);
    std::size_t derive(std::size_t id, const core::Json& patch);
    core::Json toJson() const;
    // visit(const core::Json&) for every entry in id order, without keeping
    // the completed entries that were not read before.
    void forEachStyle(const std::function<void(const core::Json&)>& visit) const;
    std::size_t size() const { return patchEnds.empty() ? 1 : patchEnds.size(); }

private:
    // The entry's patch merged over the default style.
    core::Json completedAt(std::size_t id) const;
    std::string_view patchAt(std::size_t id) const;
    // The lowest id whose style has this key (what it changes in the default style).
    std::optional<std::size_t> findKey(std::string_view key, std::size_t hash, std::string_view patch) const;
    // Appends the entry, or gives the id of an equal one when reuseEqual; the
    // index gets the entry unless its key is there already.
    std::size_t append(const core::Json& patch, bool reuseEqual);

    std::string patches;                 // compact texts, back to back
    std::vector<std::size_t> patchEnds;  // by id; empty for the default style alone
    void indexId(std::size_t hash, std::size_t id);

    // Open addressing from the hash of a canonical key to the first id that
    // has the key; keys are made again to compare, so none is stored.
    struct Slot {
        std::size_t hash = 0;
        std::size_t id = kFree;
    };
    static constexpr std::size_t kFree = SIZE_MAX;
    std::vector<Slot> slots;
    std::size_t indexed = 0;
    // A completed entry, set once by whichever reading thread completes it first.
    class Completed {
    public:
        Completed() = default;
        // Moved only while the table grows, when no thread reads it.
        Completed(Completed&& other) noexcept : entry(other.entry.exchange(nullptr, std::memory_order_relaxed)) {}
        Completed& operator=(Completed&&) = delete;
        ~Completed() { delete entry.load(std::memory_order_relaxed); }
        const core::Json* get() const { return entry.load(std::memory_order_acquire); }
        // Keeps `made` unless another thread set the entry first; the entry kept.
        const core::Json& set(std::unique_ptr<const core::Json> made) const;

    private:
        mutable std::atomic<const core::Json*> entry{nullptr};
    };
    std::vector<Completed> completed;  // by id
};

// The table of a list of entries, built one entry at a time so that the list
// need not be held whole: the same table as the list constructor's.
class StyleListBuilder {
public:
    void add(const core::Json& entry);
    std::size_t size() const { return table.patchEnds.size(); }
    // The default style alone when nothing was added.
    StyleTable finish() && { return std::move(table); }

private:
    StyleTable table;
};

}  // namespace lumicel::model
