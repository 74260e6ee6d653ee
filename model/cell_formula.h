#pragma once

// A cell's formula text or none, with the part of std::optional<std::string>'s
// interface that cells use, in the size of one pointer: most stored cells
// have no formula, and a sheet keeps millions of cells.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace lumicel::model {

class CellFormula {
public:
    CellFormula() noexcept = default;
    CellFormula(std::nullopt_t) noexcept {}
    CellFormula(std::string text) : text(std::make_unique<std::string>(std::move(text))) {}
    CellFormula(const char* text) : text(std::make_unique<std::string>(text)) {}
    CellFormula(std::optional<std::string> text) {
        if (text) this->text = std::make_unique<std::string>(std::move(*text));
    }
    CellFormula(const CellFormula& other) : text(other.text ? std::make_unique<std::string>(*other.text) : nullptr) {}
    CellFormula(CellFormula&& other) noexcept = default;
    CellFormula& operator=(const CellFormula& other) {
        if (this != &other) *this = CellFormula(other);
        return *this;
    }
    CellFormula& operator=(CellFormula&& other) noexcept = default;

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

    friend bool operator==(const CellFormula& a, const CellFormula& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a.text == *b.text);
    }
    friend bool operator==(const CellFormula& a, std::nullopt_t) noexcept { return !a.has_value(); }

private:
    std::unique_ptr<std::string> text;
};

// For test failure messages: the text, or "nullopt".
std::ostream& operator<<(std::ostream& out, const CellFormula& formula);

}  // namespace lumicel::model
