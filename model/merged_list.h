#pragma once

// A sheet's merged ranges as the A1 texts they were stored with, with the
// interface of a vector of texts and a lazily built index that answers "the
// first stored range containing this cell" without walking every range.
// Mutable access marks the index stale; it is rebuilt on the next query.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/cell_address.h"
#include "model/merged_range_index.h"

namespace lumicel::model {

class MergedList {
public:
    using Texts = std::vector<std::string>;
    using value_type = std::string;
    using size_type = Texts::size_type;
    using iterator = Texts::iterator;
    using const_iterator = Texts::const_iterator;

    MergedList() = default;
    MergedList(Texts texts) : texts(std::move(texts)) {}
    MergedList(std::initializer_list<std::string> list) : texts(list) {}
    MergedList(const MergedList& other) : texts(other.texts) {}
    MergedList(MergedList&& other) noexcept : texts(std::move(other.texts)) { other.touch(); }
    MergedList& operator=(const MergedList& other);
    MergedList& operator=(MergedList&& other) noexcept;

    const Texts& items() const noexcept { return texts; }
    operator const Texts&() const noexcept { return texts; }
    bool operator==(const MergedList& other) const { return texts == other.texts; }

    const_iterator begin() const noexcept { return texts.begin(); }
    const_iterator end() const noexcept { return texts.end(); }
    const_iterator cbegin() const noexcept { return texts.cbegin(); }
    const_iterator cend() const noexcept { return texts.cend(); }
    iterator begin() { return touch(), texts.begin(); }
    iterator end() { return touch(), texts.end(); }

    size_type size() const noexcept { return texts.size(); }
    bool empty() const noexcept { return texts.empty(); }
    const std::string& operator[](size_type i) const { return texts[i]; }
    std::string& operator[](size_type i) { return touch(), texts[i]; }
    const std::string& front() const { return texts.front(); }
    const std::string& back() const { return texts.back(); }

    void push_back(std::string text) { touch(), texts.push_back(std::move(text)); }
    template <typename... Args>
    std::string& emplace_back(Args&&... args) {
        touch();
        return texts.emplace_back(std::forward<Args>(args)...);
    }
    iterator insert(const_iterator position, std::string text) {
        return touch(), texts.insert(position, std::move(text));
    }
    iterator erase(const_iterator position) { return touch(), texts.erase(position); }
    iterator erase(const_iterator first, const_iterator last) { return touch(), texts.erase(first, last); }
    void pop_back() { touch(), texts.pop_back(); }
    void clear() noexcept { touch(), texts.clear(); }
    void reserve(size_type count) { texts.reserve(count); }

    // The texts that parse as ranges, in stored order.
    std::vector<CellRange> ranges() const;
    // The first stored range, in stored order, that contains the cell.
    std::optional<CellRange> firstContaining(std::int32_t row, std::int32_t col) const;
    // The parsed ranges with their index, rebuilt after a change.
    const MergedRangeIndex& index() const;

private:
    void touch() noexcept { indexStale = true; }

    Texts texts;
    // Made on the first query: most sheets merge nothing.
    mutable std::unique_ptr<MergedRangeIndex> built;
    mutable bool indexStale = true;
};

}  // namespace lumicel::model
