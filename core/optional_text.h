#pragma once

// A text or none, with the part of std::optional<std::string>'s interface
// that its holders use, in the size of one pointer: for fields that are
// empty almost always and held millions of times (a cell's formula, the
// sheet name of a parsed reference).

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::core {

class OptionalText {
public:
    OptionalText() noexcept = default;
    OptionalText(std::nullopt_t) noexcept {}
    OptionalText(std::string text) : text(std::make_unique<std::string>(std::move(text))) {}
    OptionalText(const char* text) : text(std::make_unique<std::string>(text)) {}
    OptionalText(std::optional<std::string> text) {
        if (text) this->text = std::make_unique<std::string>(std::move(*text));
    }
    OptionalText(const OptionalText& other) : text(other.text ? std::make_unique<std::string>(*other.text) : nullptr) {}
    OptionalText(OptionalText&& other) noexcept = default;
    OptionalText& operator=(const OptionalText& other) {
        if (this != &other) *this = OptionalText(other);
        return *this;
    }
    OptionalText& operator=(OptionalText&& other) noexcept = default;

    bool has_value() const noexcept { return text != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    // Like std::optional, the holder must hold a text.
    const std::string& operator*() const noexcept { return *text; }
    std::string& operator*() noexcept { return *text; }
    const std::string* operator->() const noexcept { return text.get(); }
    std::string* operator->() noexcept { return text.get(); }
    // Throws std::bad_optional_access when empty.
    const std::string& value() const;
    std::string value_or(std::string_view fallback) const { return text ? *text : std::string(fallback); }
    void reset() noexcept { text.reset(); }

    friend bool operator==(const OptionalText& a, const OptionalText& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a.text == *b.text);
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) noexcept { return !a.has_value(); }

private:
    std::unique_ptr<std::string> text;
};

// For test failure messages: the text, or "nullopt".
std::ostream& operator<<(std::ostream& out, const OptionalText& text);

}  // namespace lumicel::core
