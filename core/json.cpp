/*
 * Holds one JSON value as a type tag and a union whose live member the tag names. constructEmpty,
 * takePayload and destroyPayload begin and end that member's life by hand, and constructors,
 * assignments and resetTo are built from them. The code relies on the order of the Type
 * enumerators: those from String up own a payload that must be destroyed, those below do not.
 * Objects are plain vectors searched from the front, so a lookup costs time in proportion to the
 * members.
 */
#include "core/json.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

namespace lumicel::core {

namespace {

// This and the three functions below give the fallback reads something to refer to: a reference to
// a static stays good after the value that was asked is gone.
const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

const Json::Array& emptyElements() {
    static const Json::Array empty;
    return empty;
}

const Json::Members& emptyMembers() {
    static const Json::Members empty;
    return empty;
}

const Json& sharedNull() {
    static const Json null;
    return null;
}

// Rounds half away from zero and clamps at the given bounds; NaN gives the fallback.
template <typename Int>
Int roundAndClamp(double number, double upperBound, double lowerBound, Int fallback) {
    // NaN would pass both comparisons below and reach the cast, which is undefined for it.
    if (std::isnan(number)) {
        return fallback;
    }
    const double rounded = std::round(number);
    // The bounds are compared as doubles before the cast, so the cast sees only numbers that fit.
    // With the int bounds, 1e300 gives the largest int and -2.5 gives -3.
    if (rounded >= upperBound) {
        return std::numeric_limits<Int>::max();
    }
    if (rounded <= lowerBound) {
        return std::numeric_limits<Int>::min();
    }
    return static_cast<Int>(rounded);
}

constexpr std::size_t kNoMember = static_cast<std::size_t>(-1);

// Position of the first member with this key, compared byte for byte.
std::size_t memberIndex(const Json::Members& members, std::string_view key) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (members[i].first == key) {
            return i;
        }
    }
    return kNoMember;
}

} // namespace

// Documents hold millions of values: the tag and the largest payload only.
static_assert(sizeof(Json) <= sizeof(std::string) + sizeof(double));

Json::Json(Type type) noexcept : type_(type) {
    constructEmpty();
}

// No union member is alive yet, so text, elements and members are built in place rather than
// assigned. Null shares the branch of Number, whose field is set for a Null as well. If a copy
// throws, the destructor does not run on the unfinished value.
Json::Json(const Json& other) : type_(other.type_) {
    switch (type_) {
    case Type::String:
        new (&text_) std::string(other.text_);
        return;
    case Type::Array:
        new (&elements_) Array(other.elements_);
        return;
    case Type::Object:
        new (&members_) Members(other.members_);
        return;
    case Type::Bool:
        boolean_ = other.boolean_;
        return;
    default:
        number_ = other.number_;
        return;
    }
}

// None of these empty containers allocates, which lets resetTo and the Type constructor be
// noexcept.
void Json::constructEmpty() noexcept {
    switch (type_) {
    case Type::String:
        new (&text_) std::string();
        return;
    case Type::Array:
        new (&elements_) Array();
        return;
    case Type::Object:
        new (&members_) Members();
        return;
    case Type::Bool:
        boolean_ = false;
        return;
    default:
        number_ = 0.0;
        return;
    }
}

// The caller must have ended any payload of its own first, or hold a scalar; the old one would
// leak otherwise.
void Json::takePayload(Json& source) noexcept {
    type_ = source.type_;
    switch (type_) {
    case Type::String:
        new (&text_) std::string(std::move(source.text_));
        // A moved-from string has unspecified content, so it is emptied explicitly. The source
        // keeps its tag and still destroys this string later.
        source.text_.clear();
        return;
    case Type::Array:
        new (&elements_) Array(std::move(source.elements_));
        source.elements_.clear();
        return;
    case Type::Object:
        new (&members_) Members(std::move(source.members_));
        source.members_.clear();
        return;
    case Type::Bool:
        boolean_ = source.boolean_;
        return;
    default:
        number_ = source.number_;
        return;
    }
}

// The tag stays as it was, so a new payload has to be built before the destructor runs, or the
// same member would be destroyed twice.
void Json::destroyPayload() noexcept {
    switch (type_) {
    case Type::String:
        text_.~basic_string();
        return;
    case Type::Array:
        elements_.~Array();
        return;
    case Type::Object:
        members_.~Members();
        return;
    default:
        return;
    }
}

// A copy that throws leaves this value as it was, because nothing changes before the move
// assignment.
Json& Json::operator=(const Json& other) {
    // Copying first keeps this safe when `other` lives inside this value.
    if (this != &other) {
        *this = Json(other);
    }
    return *this;
}

Json& Json::operator=(Json&& other) noexcept {
    if (type_ < Type::String) {
        // A scalar holds nothing that `other` could live in.
        takePayload(other);
        return *this;
    }
    // Moving through a temporary keeps this safe when `other` lives inside this value.
    Json taken(std::move(other));
    destroyPayload();
    // The temporary keeps an empty payload of the same type, which its own destructor ends.
    takePayload(taken);
    return *this;
}

// An initializer list gives const access, so each value is copied. Going through set makes a
// repeated key keep its first place and take its last value: a:1, b:2, a:3 gives a:3, b:2.
Json Json::object(std::initializer_list<Member> members) {
    Json result(Type::Object);
    for (const Member& member : members) {
        result.set(member.first, Json(member.second));
    }
    return result;
}

bool Json::asBool(bool fallback) const noexcept {
    return type_ == Type::Bool ? boolean_ : fallback;
}

double Json::asNumber(double fallback) const noexcept {
    return type_ == Type::Number ? number_ : fallback;
}

int Json::asInt(int fallback) const noexcept {
    if (type_ != Type::Number) {
        return fallback;
    }
    return roundAndClamp<int>(number_, 2147483647.0, -2147483648.0, fallback);
}

std::int64_t Json::asInt64(std::int64_t fallback) const noexcept {
    if (type_ != Type::Number) {
        return fallback;
    }
    // 9.2e18 is a little below 2^63, about 9.223e18, so the cast cannot overflow; numbers from
    // there on become the largest value.
    return roundAndClamp<std::int64_t>(number_, 9.2e18, -9.2e18, fallback);
}

const std::string& Json::asString() const noexcept {
    return type_ == Type::String ? text_ : emptyText();
}

std::string Json::asString(std::string_view fallback) const {
    return type_ == Type::String ? text_ : std::string(fallback);
}

const Json::Array& Json::asArray() const noexcept {
    return type_ == Type::Array ? elements_ : emptyElements();
}

const Json::Members& Json::asObject() const noexcept {
    return type_ == Type::Object ? members_ : emptyMembers();
}

// Counts elements or members; a string gives 0, not its length.
std::size_t Json::size() const noexcept {
    switch (type_) {
    case Type::Array:
        return elements_.size();
    case Type::Object:
        return members_.size();
    default:
        return 0;
    }
}

// The pointer leads into the member vector, so adding or erasing members can invalidate it.
const Json* Json::find(std::string_view key) const noexcept {
    if (type_ != Type::Object) {
        return nullptr;
    }
    const std::size_t index = memberIndex(members_, key);
    return index == kNoMember ? nullptr : &members_[index].second;
}

Json* Json::find(std::string_view key) noexcept {
    // Casting const away is sound because this overload runs on a value that is not const.
    return const_cast<Json*>(std::as_const(*this).find(key));
}

// A missing key and a member holding null look alike here; find tells them apart.
const Json& Json::get(std::string_view key) const noexcept {
    const Json* value = find(key);
    return value ? *value : sharedNull();
}

const Json& Json::at(std::size_t index) const noexcept {
    if (type_ != Type::Array || index >= elements_.size()) {
        return sharedNull();
    }
    return elements_[index];
}

bool Json::operator==(const Json& other) const noexcept {
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
    case Type::Null:
        return true;
    case Type::Bool:
        return boolean_ == other.boolean_;
    case Type::Number:
        return number_ == other.number_;
    case Type::String:
        return text_ == other.text_;
    case Type::Array:
        return elements_ == other.elements_;
    case Type::Object:
        if (members_.size() != other.members_.size()) {
            return false;
        }
        // Member order does not matter. With equal counts and distinct keys, finding each member
        // in the other object is enough.
        for (const Member& member : members_) {
            const Json* counterpart = other.find(member.first);
            if (!counterpart || !(member.second == *counterpart)) {
                return false;
            }
        }
        return true;
    }
    return false;
}

void Json::resetTo(Type type) noexcept {
    if (type_ >= Type::String) {
        destroyPayload();
    }
    type_ = type;
    constructEmpty();
}

// An array keeps its elements; a value of another type loses its content and becomes an empty
// array.
Json::Array& Json::makeArray() {
    if (type_ != Type::Array) {
        resetTo(Type::Array);
    }
    return elements_;
}

Json::Members& Json::makeObject() {
    if (type_ != Type::Object) {
        resetTo(Type::Object);
    }
    return members_;
}

Json& Json::push(Json&& value) {
    // Taken before makeArray, which may drop the container that holds `value`.
    Json taken(std::move(value));
    return makeArray().emplace_back(std::move(taken));
}

Json& Json::set(std::string_view key, Json&& value) {
    // Value and key are taken before the reset, which may drop what holds them.
    Json taken(std::move(value));
    if (type_ != Type::Object) {
        // The key may view this value's own text, which the reset destroys.
        std::string ownKey(key);
        resetTo(Type::Object);
        return members_.emplace_back(std::move(ownKey), std::move(taken)).second;
    }
    const std::size_t index = memberIndex(members_, key);
    if (index != kNoMember) {
        // Replacing in place keeps the member's position in the order.
        members_[index].second = std::move(taken);
        return members_[index].second;
    }
    return members_.emplace_back(std::string(key), std::move(taken)).second;
}

bool Json::erase(std::string_view key) {
    if (type_ != Type::Object) {
        return false;
    }
    const std::size_t index = memberIndex(members_, key);
    if (index == kNoMember) {
        return false;
    }
    // Later members move down by one, which keeps their order but shifts what pointers to them
    // refer to.
    members_.erase(members_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

Json::Member makeMember(const char* key, const std::string& value) {
    return {key, Json(value)};
}

Json::Member makeMember(const char* key, std::string&& value) {
    return {key, Json(std::move(value))};
}

Json::Member makeMember(const char* key, std::string_view value) {
    return {key, Json(value)};
}

// Without this overload a string literal would convert equally well to several of the others and
// the call would be ambiguous. The pointer must not be null.
Json::Member makeMember(const char* key, const char* value) {
    return {key, Json(value)};
}

// Other types, such as a bool or a double, arrive here through the converting constructors of
// Json.
Json::Member makeMember(const char* key, const Json& value) {
    return {key, value};
}

} // namespace lumicel::core
