/*
 * Converts between Json values and the model's lists, index sets, size maps and ranges, and
 * supplies the pieces for writing a long document bit by bit. The readers are lenient: a value of
 * the wrong kind is left out or replaced by a fallback, and no error is reported. ContainerText
 * appends brackets, commas and indentation around items the caller writes, while TextDrain can
 * empty the same string between items. The two combine because ContainerText remembers in a flag,
 * not from the string, whether an item has been started.
 */
#include "io/native_members.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "model/cell_range.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kTextBlockSize = 1048576;

// The whole text must be a number: "12" passes, while "", " 12", "+12" and "12a" do not.
// from_chars also accepts "inf" and "nan", which is why indexFromJson tests for finite values.
std::optional<double> numberFromText(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

}  // namespace

std::string stringOr(const core::Json& value, std::string_view fallback) {
    return value.isString() ? value.asString() : std::string(fallback);
}

core::Json arrayOrEmpty(const core::Json& value) { return value.isArray() ? value : core::Json(core::Json::Type::Array); }

core::Json objectOrEmpty(const core::Json& value) {
    return value.isObject() ? value : core::Json(core::Json::Type::Object);
}

void mergeMissingMembers(core::Json& target, const core::Json& extra) {
    const core::Json::Members& additions = extra.asObject();
    if (additions.empty()) return;
    core::Json::Members& members = target.makeObject();
    // Reserving first keeps the key views below valid while members are appended.
    members.reserve(members.size() + additions.size());
    std::unordered_set<std::string_view> present;
    present.reserve(members.size() + additions.size());
    for (const core::Json::Member& member : members) present.insert(member.first);
    for (const core::Json::Member& member : additions) {
        if (present.contains(member.first)) continue;
        members.emplace_back(member.first, member.second);
        // Recording the added key makes a key repeated in extra go in once, with its first value.
        present.insert(members.back().first);
    }
}

std::vector<std::string> stringListFromJson(const core::Json& value) {
    std::vector<std::string> list;
    for (const core::Json& element : value.asArray())
        if (element.isString()) list.push_back(element.asString());
    return list;
}

core::Json stringListToJson(const std::vector<std::string>& list) {
    core::Json array(core::Json::Type::Array);
    core::Json::Array& elements = array.makeArray();
    elements.reserve(list.size());
    for (const std::string& text : list) elements.emplace_back(text);
    return array;
}

std::optional<int> indexFromJson(const core::Json& element) {
    std::optional<double> value;
    if (element.isNumber()) value = element.asNumber(0);
    else if (element.isString()) value = numberFromText(element.asString());
    // 7, "7" and "1e3" pass as 7, 7 and 1000, while 7.5 is dropped by the trunc test.
    if (!value || !std::isfinite(*value) || std::trunc(*value) != *value) return std::nullopt;
    // The range is tested before the cast, since converting a double outside int's range is
    // undefined.
    if (*value < 1 || *value > 2147483647.0) return std::nullopt;
    return static_cast<int>(*value);
}

std::set<int> indexSetFromJson(const core::Json& value) {
    std::set<int> indices;
    for (const core::Json& element : value.asArray())
        if (const std::optional<int> index = indexFromJson(element)) indices.insert(*index);
    return indices;
}

core::Json indexSetToJson(const std::set<int>& indices) {
    core::Json array(core::Json::Type::Array);
    core::Json::Array& elements = array.makeArray();
    elements.reserve(indices.size());
    for (int index : indices) elements.emplace_back(index);
    return array;
}

model::SizeMap sizeMapFromJson(const core::Json& value) {
    model::SizeMap sizes;
    for (const core::Json::Member& member : value.asObject())
        if (member.second.isNumber()) sizes[member.first] = member.second.asNumber(0);
    return sizes;
}

core::Json sizeMapToJson(const model::SizeMap& sizes) {
    core::Json object(core::Json::Type::Object);
    core::Json::Members& members = object.makeObject();
    members.reserve(sizes.size());
    for (const auto& [key, size] : sizes) members.emplace_back(key, core::Json(size));
    return object;
}

std::optional<model::CellRange> rangeFromJson(const core::Json& holder) {
    const core::Json& range = holder.get("range");
    if (range.isString()) {
        auto parsed = model::parseRangeChecked(range.asString());
        if (const auto* cells = std::get_if<model::CellRange>(&parsed)) return *cells;
        return std::nullopt;
    }
    const core::Json& r1 = range.get("r1");
    const core::Json& c1 = range.get("c1");
    const core::Json& r2 = range.get("r2");
    const core::Json& c2 = range.get("c2");
    // All four corners must be Numbers; number texts, which indexFromJson takes, are not accepted
    // here.
    if (!r1.isNumber() || !c1.isNumber() || !r2.isNumber() || !c2.isNumber()) return std::nullopt;
    auto made = model::makeRange(r1.asNumber(0), c1.asNumber(0), r2.asNumber(0), c2.asNumber(0));
    if (const auto* cells = std::get_if<model::CellRange>(&made)) return *cells;
    return std::nullopt;
}

// The size is tested only between items, so a block may be larger than kTextBlockSize. The
// receiver must use or copy the text during the call, since out is cleared right after.
void TextDrain::between(std::string& out) const {
    if (take_ && out.size() >= kTextBlockSize) {
        take_(out);
        out.clear();
    }
}

void TextDrain::finish(std::string& out) const {
    if (take_ && !out.empty()) {
        take_(out);
        out.clear();
    }
}

// Writes nothing yet: the opening bracket comes with the first item or with finish. The string is
// held by reference and must outlive this object.
ContainerText::ContainerText(std::string& out, int indent, int depth, char open, char close)
    : out_(out), indent_(indent), depth_(depth), open_(open), close_(close) {}

void ContainerText::next() {
    // The first item brings the opening bracket, each later one a comma. With indent 2 and depth 1
    // the item then starts on a new line after 2 * 2 = 4 spaces; a negative indent adds no line
    // breaks.
    out_ += empty_ ? open_ : ',';
    empty_ = false;
    if (indent_ >= 0) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent_) * static_cast<std::size_t>(depth_ + 1), ' ');
    }
}

void ContainerText::key(std::string_view key) {
    next();
    core::appendJsonQuoted(out_, key);
    out_ += indent_ >= 0 ? ": " : ":";
}

void ContainerText::finish() {
    // An empty container closes at once, as {} or [], even when indented; otherwise the closing
    // bracket stands at the container's own depth, one step left of its items.
    if (empty_) {
        out_ += open_;
    } else if (indent_ >= 0) {
        out_ += '\n';
        out_.append(static_cast<std::size_t>(indent_) * static_cast<std::size_t>(depth_), ' ');
    }
    out_ += close_;
}

}  // namespace lumicel::io
