#pragma once

// A small element builder over a string: names are written as given, texts
// escaped, nothing indented.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lumicel::io::xml {

class Writer {
public:
    // With the declaration the text begins with the standalone UTF-8 XML declaration and a LF.
    explicit Writer(bool withDeclaration);

    void closeStartTag();
    void startElement(std::string_view name);
    // Only while the start tag is still open; otherwise nothing is written.
    void attribute(std::string_view name, std::string_view value);
    void attribute(std::string_view name, std::int64_t value);
    void text(std::string_view value);
    void raw(std::string_view text);
    // An element with nothing inside is written in the short form "<name/>".
    void endElement();
    // Always a start and an end tag, also for an empty value.
    void textElement(std::string_view name, std::string_view value);
    // Closes every open element and moves the text out, leaving the builder empty.
    std::string finish();

private:
    std::string text_;
    std::vector<std::string> openElements_;
    bool startTagOpen_ = false;
};

}  // namespace lumicel::io::xml
