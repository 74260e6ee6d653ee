#pragma once

// Resource names and the objects behind them, as the resource dictionaries of
// pages and Type3 fonts list them.

#include <string>
#include <vector>

namespace lumicel::render {

// A resource name (without the leading slash) and the object behind it.
struct NamedObject {
    std::string name;
    int object = 0;
};

// "/name object 0 R " per entry, as resource dictionaries list them.
inline void appendNamedObjects(std::string& out, const std::vector<NamedObject>& list) {
    for (const NamedObject& entry : list) out += "/" + entry.name + " " + std::to_string(entry.object) + " 0 R ";
}

}  // namespace lumicel::render
