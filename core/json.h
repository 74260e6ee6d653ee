#pragma once

// A dynamically typed JSON value. Reads never fail: a wrong type, a missing
// key or an index out of range gives the caller's fallback or a shared empty
// value. Objects keep their members in insertion order and hold no key index.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace lumicel::core {

class Json {
public:
    enum class Type : std::int32_t { Null = 0, Bool = 1, Number = 2, String = 3, Array = 4, Object = 5 };

    using Array = std::vector<Json>;
    using Member = std::pair<std::string, Json>;
    using Members = std::vector<Member>;

    Json() noexcept : number_(0.0) {}
    Json(bool value) noexcept : type_(Type::Bool), boolean_(value) {}
    Json(double value) noexcept : type_(Type::Number), number_(value) {}
    template <typename T>
        requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, double>)
    Json(T value) noexcept : Json(static_cast<double>(value)) {}
    Json(const std::string& text) : type_(Type::String), text_(text) {}
    Json(std::string&& text) noexcept : type_(Type::String), text_(std::move(text)) {}
    Json(std::string_view text) : type_(Type::String), text_(text) {}
    Json(const char* text) : type_(Type::String), text_(text) {}
    Json(Type type) noexcept;

    Json(const Json& other);
    Json(Json&& other) noexcept { takePayload(other); }
    Json& operator=(const Json& other);
    Json& operator=(Json&& other) noexcept;
    ~Json() {
        if (type_ >= Type::String) {
            destroyPayload();
        }
    }

    static Json object(std::initializer_list<Member> members);

    Type type() const noexcept { return type_; }
    bool isNull() const noexcept { return type_ == Type::Null; }
    bool isBool() const noexcept { return type_ == Type::Bool; }
    bool isNumber() const noexcept { return type_ == Type::Number; }
    bool isString() const noexcept { return type_ == Type::String; }
    bool isArray() const noexcept { return type_ == Type::Array; }
    bool isObject() const noexcept { return type_ == Type::Object; }

    bool asBool(bool fallback) const noexcept;
    double asNumber(double fallback) const noexcept;
    int asInt(int fallback) const noexcept;
    std::int64_t asInt64(std::int64_t fallback) const noexcept;
    const std::string& asString() const noexcept;
    std::string asString(std::string_view fallback) const;
    const Array& asArray() const noexcept;
    const Members& asObject() const noexcept;
    std::size_t size() const noexcept;

    const Json* find(std::string_view key) const noexcept;
    Json* find(std::string_view key) noexcept;
    const Json& get(std::string_view key) const noexcept;
    const Json& at(std::size_t index) const noexcept;

    bool operator==(const Json& other) const noexcept;

    Array& makeArray();
    Members& makeObject();
    Json& push(Json&& value);
    Json& set(std::string_view key, Json&& value);
    bool erase(std::string_view key);

    // Text form: RFC 8259, optionally after a UTF-8 byte-order mark. The error
    // alternative reads "Invalid JSON at line L, column C: message".
    static std::variant<Json, std::string> parse(std::string_view text);
    // Compact for a negative indent, otherwise one member or element per line.
    std::string dump(int indent) const;
    void write(std::string& out, int indent, int depth) const;

private:
    void resetTo(Type type) noexcept;
    // Builds the payload of an empty value of `type_`.
    void constructEmpty() noexcept;
    // Moves the tag and payload of `source` into this value, whose payload is
    // not built; the source keeps its tag, boolean and number, with its text,
    // elements or members left empty.
    void takePayload(Json& source) noexcept;
    void destroyPayload() noexcept;

    // Only the member named by the tag is alive; this keeps a value at 40
    // bytes, which matters for documents of millions of values.
    Type type_ = Type::Null;
    union {
        bool boolean_;
        double number_;
        std::string text_;
        Array elements_;
        Members members_;
    };
};

Json::Member makeMember(const char* key, const std::string& value);
Json::Member makeMember(const char* key, std::string&& value);
Json::Member makeMember(const char* key, std::string_view value);
Json::Member makeMember(const char* key, const char* value);
Json::Member makeMember(const char* key, const Json& value);

// Appends `text` as a JSON string literal, quotes included. Bytes that are not
// UTF-8 become U+FFFD, one for each byte that starts no well-formed sequence.
void appendJsonQuoted(std::string& out, std::string_view text);

} // namespace lumicel::core
