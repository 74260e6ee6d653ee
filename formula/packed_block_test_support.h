#pragma once

// Random blocks of numbers, texts, booleans, errors and blanks, packed the
// way sheet reads pack them and dense side by side, for the tests of code
// that treats the two forms apart.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formula/value.h"

namespace lumicel::formula {

struct PackedAndDense {
    Range packed;
    Range dense;
};

// Runs of positions of one kind: with Mostly::Numbers (Mostly::Others),
// one position in a hundred holds anything else.
enum class Mostly { Mixed, Numbers, Others };

inline PackedAndDense randomPackedBlock(std::mt19937& random, std::uint64_t rows, std::uint64_t cols,
                                        Mostly mostly = Mostly::Mixed) {
    PackedCells packed;
    std::vector<Value> dense(rows * cols);
    // A few values shared by several positions, as a reader may keep them.
    packed.values = {Value(std::string("norte")), Value(true), Value(ErrorCode::NA)};
    for (std::uint64_t k = 0; k < rows * cols; ++k) {
        const bool usual = mostly != Mostly::Mixed && random() % 100 != 0;
        switch (usual ? (mostly == Mostly::Numbers ? 1 : 3) : random() % 5) {
            case 0: packed.kinds.push_back(PackedCells::Kind::Blank); break;
            case 1:
                packed.kinds.push_back(PackedCells::Kind::Number);
                packed.numbers.push_back(static_cast<double>(random() % 100) - 50);
                dense[k] = packed.numbers.back();
                break;
            case 2:
                packed.values.emplace_back(std::string(random() % 20, 'a'));
                packed.kinds.push_back(PackedCells::Kind::Other);
                packed.others.push_back(static_cast<std::uint32_t>(packed.values.size() - 1));
                dense[k] = packed.values.back();
                break;
            default:
                packed.kinds.push_back(PackedCells::Kind::Other);
                packed.others.push_back(static_cast<std::uint32_t>(random() % 3));
                dense[k] = packed.values[packed.others.back()];
                break;
        }
    }
    return {makePackedRangeValue(rows, cols, std::move(packed), std::string("Hoja1"), 4, 2),
            makeRangeValue(rows, cols, std::move(dense), std::string("Hoja1"), 4, 2)};
}

}  // namespace lumicel::formula
