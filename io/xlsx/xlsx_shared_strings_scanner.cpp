#include "io/xlsx/xlsx_shared_strings_scanner.h"

namespace lumicel::io::xlsx {

// A unit is a blank run or a whole item.
SharedStringsScanner::Scanned SharedStringsScanner::scanUnits(std::string_view bytes) {
    using markup::Lex;
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const char* p = begin;
    for (;;) {
        p = markup::pastBlanks(p, end);
        const char* unit = p;
        const auto consumed = static_cast<std::size_t>(unit - begin);
        if (end - p < 2) return {Step::More, consumed};
        if (*p != '<') return {Step::Decline, 0};
        if (p[1] == '/') return {Step::End, consumed};
        ++p;
        markup::Name name;
        Lex read = markup::readName(p, end, name);
        if (read == Lex::Ok && !(namespaces_.isSheet(name) && name.local == "si")) read = Lex::Decline;
        items_.unitNodes = 0;
        bool cut = false;
        if (read == Lex::Ok) read = items_.scanRichText(p, end, name.qualified, text_, cut);
        if (read == Lex::More) return {Step::More, consumed};
        if (read == Lex::Decline) return {Step::Decline, 0};
        if (!takeItem_(text_, cut)) return {Step::Abort, 0};
        nodes_ += items_.unitNodes;
    }
}

}  // namespace lumicel::io::xlsx
