#pragma once

// The table ids and folded names a workbook already uses, from which new
// tables get "t" and "Tabla" with the first number free in both.

#include <cstdint>
#include <set>
#include <string>

namespace lumicel::model {

class Workbook;

struct TableNameUse {
    std::set<std::string> ids;
    std::set<std::string> nameKeys;
    std::uint64_t tableCount = 0;  // every element of every tables array

    bool isFree(std::uint64_t number) const;
    // First free number from `number` on.
    std::uint64_t firstFreeFrom(std::uint64_t number) const;
    void claim(std::uint64_t number);
};

TableNameUse collectTableNameUse(const Workbook& workbook);
std::string tableIdFor(std::uint64_t number);
std::string tableNameFor(std::uint64_t number);

}  // namespace lumicel::model
