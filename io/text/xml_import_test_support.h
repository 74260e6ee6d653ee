/*
 * Helpers that build a hostile entity document and turn import results into short strings.
 * importOf unwraps a result, and sheetTexts passes each sheet of its workbook through sheetText
 * and valueText, so a test can compare a whole workbook as a list of texts.
 */
#pragma once

// Sheets of imported XML data as short texts, for the import tests.

#include <stdexcept>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "io/text/xml_data_import.h"
#include "model/cell.h"

namespace lumicel::io::testsupport {

// Nine levels of entities that would expand to 10^9 "lol"s.
inline std::string billionLaughs() {
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n<!ENTITY lol \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        // The base entity has no number, so i = 1 writes ten "&lol;" and i = 2 writes ten
        // "&lol1;".
        for (int j = 0; j < 10; ++j) laughs += "&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";";
        laughs += "\">\n";
    }
    return laughs + "]>\n<lolz>&lol9;</lolz>";
}

inline XmlDataImport importOf(XmlDataResult result) {
    // Throwing ends the test with the import's own error text, which a helper that returns a value
    // could not do with a fatal assertion.
    if (result.index() != 0) throw std::runtime_error("expected an import: " + std::get<1>(result));
    return std::move(std::get<0>(result));
}

inline std::string valueText(const model::CellValue& value) {
    if (const auto* text = std::get_if<model::Text>(&value)) return text->str();
    if (const auto* number = std::get_if<double>(&value)) return core::numberToString(*number);
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "TRUE" : "FALSE";
    // Alternatives other than text, number and boolean show as nothing between the bars.
    return "";
}

// "name: a|b / 1|2" rows of the used range, cells separated by "|".
inline std::string sheetText(const model::Sheet& sheet) {
    std::string out = sheet.name + ":";
    const auto used = sheet.usedRange();
    // A sheet without a used range gives "name:" with no trailing space.
    if (!used) return out;
    for (int row = used->row1; row <= used->row2; ++row) {
        out += row == used->row1 ? " " : " / ";
        for (int col = used->col1; col <= used->col2; ++col) {
            if (col > used->col1) out += "|";
            out += valueText(sheet.valueAt(row, col));
        }
    }
    return out;
}

inline std::vector<std::string> sheetTexts(const XmlDataImport& imported) {
    std::vector<std::string> texts;
    for (const model::Sheet* sheet : imported.workbook.sheets()) texts.push_back(sheetText(*sheet));
    return texts;
}

}  // namespace lumicel::io::testsupport
