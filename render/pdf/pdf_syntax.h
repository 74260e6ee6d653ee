#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text forms shared by every object the PDF writer produces.
namespace lumicel::render {

// Fixed point with at most four decimals, trailing zeros dropped; values are
// clamped to +-1e9 and non-finite ones written "0", so the text never holds an
// exponent and stays within 16 characters.
std::string pdfNumber(double value);
void appendPdfNumber(std::string& out, double value);

// pdfNumber(x) + " " + pdfNumber(y).
std::string pdfPoint(float x, float y);
void appendPdfPoint(std::string& out, float x, float y);

// A hexadecimal text string in UTF-16BE with byte-order mark; invalid UTF-8 becomes U+FFFD.
std::string pdfTextString(std::string_view utf8);

// The low `digits` hexadecimal digits of the value, upper case, most significant first.
void appendHex(std::string& out, std::uint64_t value, int digits);

}  // namespace lumicel::render
