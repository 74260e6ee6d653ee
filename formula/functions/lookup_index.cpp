#include "formula/functions/lookup_index.h"

#include <memory>
#include <unordered_map>

#include "formula/functions/whole_number.h"

namespace lumicel::formula {

namespace {

constexpr std::size_t kNoError = static_cast<std::size_t>(-1);

// The cells last searched; the index exists once they are searched twice.
struct SearchedCells {
    std::weak_ptr<const std::vector<Value>> owner;
    const Value* first = nullptr;
    std::size_t size = 0;
    std::size_t step = 0;
    bool indexed = false;
    std::unordered_map<double, std::size_t> firstPosition;
    std::size_t firstError = kNoError;
    ErrorCode error = ErrorCode::Value;

    bool holds(const Range& range, const SearchVector& cells) const {
        return !owner.expired() && !owner.owner_before(range.elements) && !range.elements.owner_before(owner) &&
               first == &cells[0] && size == cells.size() && step == cells.step();
    }

    void build(const SearchVector& cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const Value& cell = cells[i];
            if (const auto* x = std::get_if<double>(&cell)) firstPosition.try_emplace(*x == 0 ? 0.0 : *x, i);
            if (const auto* e = std::get_if<ErrorCode>(&cell); e && firstError == kNoError) {
                firstError = i;
                error = *e;
            }
        }
        indexed = true;
    }
};

std::optional<std::size_t> scan(const SearchVector& cells, double number) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Value& cell = cells[i];
        if (const auto* x = std::get_if<double>(&cell); x && *x == number) return i;
        if (const auto* e = std::get_if<ErrorCode>(&cell)) throwErrorSignal(*e);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::size_t> indexedExactNumberMatch(const Range& range, const SearchVector& cells, double number) {
    // Formulas evaluate on one thread; each thread keeps its own.
    thread_local SearchedCells last;
    if (!range.elements || cells.size() == 0) return scan(cells, number);
    if (!last.holds(range, cells)) {
        last = SearchedCells{};
        last.owner = range.elements;
        last.first = &cells[0];
        last.size = cells.size();
        last.step = cells.step();
        return scan(cells, number);
    }
    if (!last.indexed) last.build(cells);
    const auto found = last.firstPosition.find(number == 0 ? 0.0 : number);
    const std::size_t position = found == last.firstPosition.end() ? cells.size() : found->second;
    if (last.firstError < position) throwErrorSignal(last.error);
    if (position == cells.size()) return std::nullopt;
    return position;
}

}  // namespace lumicel::formula
