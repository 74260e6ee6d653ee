#pragma once

// Small readers and writers of document members shared by the workbook and
// the sheet level of the native document.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "model/cell_address.h"
#include "model/size_map.h"

namespace lumicel::io {

// The value's text when it is a String (empty included), else the fallback.
std::string stringOr(const core::Json& value, std::string_view fallback);
core::Json arrayOrEmpty(const core::Json& value);
core::Json objectOrEmpty(const core::Json& value);
// Appends each member of extra whose key the target does not have yet.
void mergeMissingMembers(core::Json& target, const core::Json& extra);

std::vector<std::string> stringListFromJson(const core::Json& value);
core::Json stringListToJson(const std::vector<std::string>& list);
// Whole numbers 1..2147483647, given as Numbers or as number texts.
std::optional<int> indexFromJson(const core::Json& element);
std::set<int> indexSetFromJson(const core::Json& value);
core::Json indexSetToJson(const std::set<int>& indices);
model::SizeMap sizeMapFromJson(const core::Json& value);
core::Json sizeMapToJson(const model::SizeMap& sizes);
// The holder's "range": an A1 text, or an object of "r1", "c1", "r2", "c2".
std::optional<model::CellRange> rangeFromJson(const core::Json& holder);

// Appends an object or an array item by item in the layout of
// core::Json::write, for a document too large to build as a Json first.
class ContainerText {
public:
    ContainerText(std::string& out, int indent, int depth, char open, char close);
    // Starts the next element; the caller appends it at itemDepth().
    void next();
    // Starts the next member; the caller appends its value at itemDepth().
    void key(std::string_view key);
    void finish();
    int itemDepth() const { return depth_ + 1; }

private:
    std::string& out_;
    int indent_;
    int depth_;
    char open_;
    char close_;
    bool empty_ = true;
};

// Between the items of a long write, hands the text written so far on in
// blocks, so that it need not be held whole. The default keeps it all.
class TextDrain {
public:
    TextDrain() = default;
    explicit TextDrain(std::function<void(std::string_view)> take) : take_(std::move(take)) {}
    // Hands on and clears `out` once it holds a block.
    void between(std::string& out) const;
    // Hands on what is left.
    void finish(std::string& out) const;

private:
    std::function<void(std::string_view)> take_;
};

// Appends `object` as object.write(out, indent, depth) would, except for the
// members that `writeMember(key, out, depth)` writes itself (it says so by
// returning true).
template <typename WriteMember>
void writeObjectWithMembers(std::string& out, const core::Json& object, int indent, int depth,
                            WriteMember writeMember) {
    ContainerText text(out, indent, depth, '{', '}');
    for (const core::Json::Member& member : object.asObject()) {
        text.key(member.first);
        if (!writeMember(std::string_view(member.first), out, text.itemDepth()))
            member.second.write(out, indent, text.itemDepth());
    }
    text.finish();
}

// The same, with only the member `key` written by `writeValue(out, depth)`.
template <typename WriteValue>
void writeObjectWith(std::string& out, const core::Json& object, int indent, int depth, std::string_view key,
                     WriteValue writeValue) {
    writeObjectWithMembers(out, object, indent, depth, [&](std::string_view name, std::string& text, int valueDepth) {
        if (name != key) return false;
        writeValue(text, valueDepth);
        return true;
    });
}

}  // namespace lumicel::io
