/*
 * Reads rows and cells straight from worksheet bytes that arrive in blocks, and hands them to a
 * CellReader in document order. feed carries an unfinished unit over to the next block, scanUnits
 * walks the units, and scanRow and scanCell take them apart with the markup lexer. More means the
 * bytes ended too soon, Decline that the markup is outside the narrow form read here. Since a unit
 * cut by the end of a block is scanned again from its start, nothing may reach the reader or
 * nodes_ before the unit is whole.
 */
#include "io/xlsx/xlsx_sheet_data_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "io/xlsx/xlsx_helpers.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

using markup::Attribute;
using markup::Lex;
using markup::Name;

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// A carried unit is read again only once it has doubled, so a huge one costs linear time.
constexpr std::size_t kLeastCarryStep = 4096;
// No cell a writer makes comes near this; a larger one is left to expat, which holds none of it.
constexpr std::size_t kMaxCarry = std::size_t{4} << 20;
// Attributes of formatting elements are told apart by name; more than this is left to expat.
constexpr std::size_t kMaxCheckedAttributes = 16;

// The common form "AB12": the same address the general parser gives, without its checks' cost.
std::optional<model::CellAddress> plainAddress(std::string_view text) {
    std::size_t i = 0;
    // For "AB12" the letters give 1 * 26 + 2 = 28, and the digits below give row 12.
    int col = 0;
    while (i < text.size() && i < 3 && text[i] >= 'A' && text[i] <= 'Z') col = col * 26 + (text[i++] - 'A' + 1);
    // Seven digits at most keep the row below 10,000,000, so it cannot overflow. Lower case, "$"
    // signs, a leading zero or a fourth letter end here too, and setAddress then asks the general
    // parser.
    if (i == 0 || i == text.size() || text[i] < '1' || text[i] > '9' || text.size() - i > 7) return std::nullopt;
    int row = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        row = row * 10 + (text[i] - '0');
    }
    // Three letters reach column 18,278 (ZZZ) and seven digits reach 9,999,999, both past the
    // sheet.
    if (row > kMaxRows || col > kMaxColumns) return std::nullopt;
    return model::CellAddress{row, col, false, false};
}

// Blanks between rows and cells, however many, are passed without being held.
const char* pastBlanks(const char* p, const char* end) {
    // Eight spaces, matching the length compared and the step below; the second loop takes what is
    // left and the other kinds of blank.
    static constexpr char kSpaces[] = "        ";
    while (end - p >= 8 && std::memcmp(p, kSpaces, 8) == 0) p += 8;
    while (p < end && markup::isBlank(*p)) ++p;
    return p;
}

// Which of the allowed attributes `name` is, as a bit; 0 when it is not allowed.
template <std::size_t N>
unsigned attributeBit(const Name& name, const std::array<std::string_view, N>& allowed) {
    // A prefixed name is not the plain attribute of the same local name.
    if (!name.prefix.empty()) return 0;
    for (std::size_t i = 0; i < N; ++i)
        if (allowed[i] == name.local) return 1U << i;
    return 0;
}

// The order sets the bits scanCell tests: r is 1, s is 2, t is 4. cm and vm are let through
// without being kept.
constexpr std::array<std::string_view, 5> kCellAttributes = {"r", "s", "t", "cm", "vm"};
// Here t is 1, si is 2 and ref is 4; ca and aca are let through without being kept.
constexpr std::array<std::string_view, 5> kFormulaAttributes = {"t", "si", "ref", "ca", "aca"};
// The first four are the ones the row reader uses, in the order of its arguments.
constexpr std::array<std::string_view, 12> kRowAttributes = {"r",      "customHeight", "ht",       "hidden",
                                                             "spans",  "s",            "customFormat", "outlineLevel",
                                                             "collapsed", "thickTop",  "thickBot", "ph"};

// Duplicate attributes make expat fail: of names not known in advance, each is compared with the others.
class SeenNames {
public:
    // False for a repeated name and also for a seventeenth one; the callers pass this on as a
    // refusal of the attribute.
    bool add(std::string_view name) {
        if (count_ == names_.size()) return false;
        if (std::find(names_.begin(), names_.begin() + static_cast<std::ptrdiff_t>(count_), name) !=
            names_.begin() + static_cast<std::ptrdiff_t>(count_))
            return false;
        names_[count_++] = name;
        return true;
    }

private:
    // These are views into the bytes being scanned, so one SeenNames serves a single tag.
    std::array<std::string_view, kMaxCheckedAttributes> names_{};
    std::size_t count_ = 0;
};

void assignValue(const Attribute& attribute, std::string& into) {
    if (attribute.hasReference) markup::decodeValue(attribute.raw, into);
    else into.assign(attribute.raw);
}

// The value as it reads: in place unless it holds references.
std::string_view valueOf(const Attribute& attribute, std::string& scratch) {
    // The result points into the scanned bytes or into `scratch`, and must be used before either
    // changes.
    if (!attribute.hasReference) return attribute.raw;
    markup::decodeValue(attribute.raw, scratch);
    return scratch;
}

// Refuses the first attribute it is shown, for elements that are read here only when they have
// none.
bool noAttributes(const Attribute&) { return false; }

}  // namespace

SheetDataScanner::SheetDataScanner(CellReader& reader, const markup::Namespaces& namespaces)
    : reader_(reader), namespaces_(namespaces) {}

// With nothing carried, a block is scanned in place. Otherwise carry_ grows by pieces of the block
// until the unit begun earlier is whole, and scanning goes back to the block itself. On End, tail_
// holds everything from the closing tag on.
SheetDataScanner::Step SheetDataScanner::feed(std::string_view bytes) {
    while (!carry_.empty()) {
        if (bytes.empty()) return Step::More;
        // The size is tested before the carry grows, so it can reach twice the limit before the
        // next round declines.
        if (carry_.size() > kMaxCarry) return Step::Decline;
        // A carry of 50 bytes takes up to 4,096 more, one of 10,000 up to 10,000 more.
        const std::size_t take = std::min(bytes.size(), std::max(carry_.size(), kLeastCarryStep));
        carry_.append(bytes.substr(0, take));
        bytes.remove_prefix(take);
        const Scanned scanned = scanUnits(carry_);
        if (scanned.step == Step::End) {
            // The carry's remainder comes before the untaken part of the block, so the tail reads
            // on without a gap or a repeat.
            tail_.assign(std::string_view(carry_).substr(scanned.consumed));
            tail_.append(bytes);
            return Step::End;
        }
        if (scanned.step != Step::More) return scanned.step;
        // If 4,096 bytes were taken and 30 are left unfinished, those 30 are the last ones taken,
        // so `bytes` can step back 30 and still lie within the caller's block.
        const std::size_t left = carry_.size() - scanned.consumed;
        if (left <= take) {
            // The unfinished unit begins within the new bytes: they are read in place from there.
            bytes = std::string_view(bytes.data() - left, bytes.size() + left);
            carry_.clear();
        } else {
            // The unit still begins in bytes of an earlier block, which exist only in the carry;
            // just the finished units before it are dropped.
            carry_.erase(0, scanned.consumed);
        }
    }
    const Scanned scanned = scanUnits(bytes);
    if (scanned.step == Step::End) tail_.assign(bytes.substr(scanned.consumed));
    // carry_ is empty by now. Only the unfinished unit is copied, and nothing when the block ends
    // between units.
    if (scanned.step == Step::More) carry_.assign(bytes.substr(scanned.consumed));
    return scanned.step;
}

// A unit is a blank run, a row's start or end tag, or a whole cell; its effects come once it is whole.
SheetDataScanner::Scanned SheetDataScanner::scanUnits(std::string_view bytes) {
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const char* p = begin;
    // Reports where the unit starts, not how far reading came, so that the unit is given again
    // whole.
    const auto more = [&](const char* unit) { return Scanned{Step::More, static_cast<std::size_t>(unit - begin)}; };
    for (;;) {
        p = pastBlanks(p, end);
        const char* unit = p;
        if (p == end) return more(unit);
        // Text between rows or between cells is not read here.
        if (*p != '<') return {Step::Decline, 0};
        if (end - p < 2) return more(unit);
        // Kept apart until the unit is whole; a cell cut by the end of a block would otherwise be
        // counted twice.
        unitNodes_ = 0;
        Lex read = Lex::Decline;
        if (p[1] == '/') {
            // An end tag outside a row closes the element around the rows. It is not consumed, so
            // it becomes the start of tail_.
            if (!inRow_) return {Step::End, static_cast<std::size_t>(unit - begin)};
            p += 2;
            // The end tag must repeat the name as it was written, prefix included, which row_
            // keeps from the start tag.
            read = markup::readEndTag(p, end, row_);
            if (read == Lex::Ok) inRow_ = false;
        } else if (!inRow_) {
            ++p;
            read = scanRow(p, end);
        } else {
            ++p;
            Name name;
            read = markup::readName(p, end, name);
            if (read == Lex::Ok) read = namespaces_.isSheet(name) && name.local == "c" ? scanCell(p, end, name.qualified) : Lex::Decline;
            if (read == Lex::Ok) {
                // cell_ is complete only here, so the reader gets each cell once. An error text
                // from it ends the scan.
                if (auto error = reader_.readCell(cell_)) {
                    error_ = std::move(*error);
                    return {Step::Abort, 0};
                }
            }
        }
        if (read == Lex::More) return more(unit);
        if (read == Lex::Decline) return {Step::Decline, 0};
        nodes_ += unitNodes_;
    }
}

// Reads a row's start tag only; its cells come through scanUnits while inRow_ is set.
Lex SheetDataScanner::scanRow(const char*& p, const char* end) {
    Name name;
    if (const Lex read = markup::readName(p, end, name); read != Lex::Ok) return read;
    if (!namespaces_.isSheet(name) || name.local != "row") return Lex::Decline;
    unsigned seen = 0;
    unsigned given = 0;
    SeenNames prefixed;
    bool selfClosing = false;
    const Lex read = markup::readAttributes(p, end, selfClosing, [&](const Attribute& attribute) {
        if (!attribute.name.prefix.empty()) {
            // Other namespaces' row attributes (such as a descent) are ignored, as expat's reader ignores them.
            const unsigned known = attributeBit(Name{attribute.name.local, {}, attribute.name.local}, kRowAttributes);
            // The low four bits are r, customHeight, ht and hidden: a prefixed attribute with one
            // of these local names declines, as does an undeclared prefix or a repeated name.
            return namespaces_.declares(attribute.name.prefix) && (known & 0xFU) == 0 &&
                   prefixed.add(attribute.name.qualified);
        }
        const unsigned bit = attributeBit(attribute.name, kRowAttributes);
        if (bit == 0 || (seen & bit) != 0) return false;
        seen |= bit;
        // Bits 1 to 8 are the values kept: hidden has bit 8, countr_zero gives 3, and the value
        // goes to rowValues_[3].
        if (bit <= 0xFU) {
            const auto index = static_cast<std::size_t>(std::countr_zero(bit));
            assignValue(attribute, rowValues_[index]);
            given |= bit;
        }
        return true;
    });
    if (read != Lex::Ok) return read;
    ++unitNodes_;
    // rowValues_ may still hold an earlier row's text, so `given` decides. Null tells the reader
    // that the attribute was not written, as opposed to written empty.
    const auto value = [&](std::size_t i) { return (given & (1U << i)) != 0 ? rowValues_[i].c_str() : nullptr; };
    // Called after the whole tag is read, so a tag split between two blocks starts its row once.
    reader_.startRow(value(0), value(1), value(2), value(3));
    // A row written as <row/> has no end tag to wait for.
    inRow_ = !selfClosing;
    // Copied, because the end tag may come in a later block, when the bytes `name` views are gone.
    if (inRow_) row_.assign(name.qualified);
    return Lex::Ok;
}

// Fills cell_ from just past the cell's name to its end tag. The children v, f and is may come in
// any order but once each; a second one, or another name, declines.
Lex SheetDataScanner::scanCell(const char*& p, const char* end, std::string_view name) {
    // Clears the cell before, and also what an earlier try at this same cell left when its bytes
    // ran out.
    cell_.clear();
    unsigned seen = 0;
    bool selfClosing = false;
    Lex read = markup::readAttributes(p, end, selfClosing, [&](const Attribute& attribute) {
        const unsigned bit = attributeBit(attribute.name, kCellAttributes);
        if (bit == 0 || (seen & bit) != 0) return false;
        seen |= bit;
        if (bit == 1) {
            cell_.hasReference = true;
            setAddress(valueOf(attribute, scratch_));
        } else if (bit == 2) {
            cell_.formatIndex = parseIntAttribute(valueOf(attribute, scratch_));
        } else if (bit == 4) {
            assignValue(attribute, cell_.type);
        }
        return true;
    });
    if (read != Lex::Ok) return read;
    ++unitNodes_;
    // A cell such as <c r="A1" s="3"/> is whole here, with its format but no value.
    if (selfClosing) return Lex::Ok;
    for (;;) {
        Name child;
        bool ended = false;
        read = nextChild(p, end, name, child, ended);
        if (read != Lex::Ok || ended) return read;
        if (child.local == "v" && !cell_.hasValue) {
            cell_.hasValue = true;
            read = scanTextElement(p, end, child.qualified, Kept{cell_.value, kMaxKeptTextBytes, cell_.textCut},
                                   noAttributes);
        } else if (child.local == "f" && !cell_.hasFormula) {
            cell_.hasFormula = true;
            unsigned formulaSeen = 0;
            const Kept formula{cell_.formula, kMaxKeptFormulaBytes, cell_.formulaCut};
            read = scanTextElement(p, end, child.qualified, formula, [&](const Attribute& attribute) {
                const unsigned bit = attributeBit(attribute.name, kFormulaAttributes);
                if (bit == 0 || (formulaSeen & bit) != 0) return false;
                formulaSeen |= bit;
                if (bit == 1) assignValue(attribute, cell_.formulaKind);
                else if (bit == 2) assignValue(attribute, cell_.formulaIndex);
                else if (bit == 4) assignValue(attribute, cell_.formulaRange);
                return true;
            });
        } else if (child.local == "is" && !cell_.hasInline) {
            cell_.hasInline = true;
            read = scanInline(p, end, child.qualified);
        } else {
            return Lex::Decline;
        }
        if (read != Lex::Ok) return read;
    }
}

// A reference that neither parser accepts leaves the address unset while hasReference stays true,
// which tells it from a cell written without one.
void SheetDataScanner::setAddress(std::string_view reference) {
    if (const auto plain = plainAddress(reference)) {
        cell_.address = plain;
        return;
    }
    const auto address = model::parseCellAddressChecked(reference);
    if (const auto* parsed = std::get_if<model::CellAddress>(&address)) cell_.address = *parsed;
}

// Steps over blanks to the next child or to the end tag of `open`. For a child, `p` stops just
// past its name, where the scan functions take over; for the end tag, `ended` is set. Other text,
// or a child outside the sheet namespace, declines.
Lex SheetDataScanner::nextChild(const char*& p, const char* end, std::string_view open, Name& child, bool& ended) {
    bool blank = false;
    if (const Lex text = markup::readText(p, end, nullptr, blank); text != Lex::Ok) return text;
    if (!blank) return Lex::Decline;
    if (end - p < 2) return Lex::More;
    if (p[1] == '/') {
        p += 2;
        ended = true;
        return markup::readEndTag(p, end, open);
    }
    ++p;
    if (const Lex read = markup::readName(p, end, child); read != Lex::Ok) return read;
    return namespaces_.isSheet(child) ? Lex::Ok : Lex::Decline;
}

// An element of text only, whose whole text is kept, as expat's reader keeps it: up to `maxBytes` of
// `into`, `cut` set when more was written.
template <class Visit>
Lex SheetDataScanner::scanTextElement(const char*& p, const char* end, std::string_view name, Kept kept,
                                      Visit&& visit) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, visit); read != Lex::Ok) return read;
    ++unitNodes_;
    if (selfClosing) return Lex::Ok;
    // `into` may hold the text of earlier runs, so its growth, not its size, shows whether this
    // element had text.
    const std::size_t before = kept.into.size();
    bool blank = false;
    if (const Lex text = markup::readText(p, end, &kept.into, blank); text != Lex::Ok) return text;
    if (kept.into.size() != before) ++unitNodes_;
    // The limit is on all of `into`: the runs of one cell share it rather than having it each.
    if (kept.into.size() > kept.maxBytes) {
        kept.into.resize(kept.maxBytes);
        kept.cut = true;
    }
    if (end - p < 2) return Lex::More;
    // Markup other than the element's own end tag, such as a child, declines.
    if (p[1] != '/') return Lex::Decline;
    p += 2;
    return markup::readEndTag(p, end, name);
}

// The first "t", else the first "t" of each run, as expat's reader takes them.
Lex SheetDataScanner::scanInline(const char*& p, const char* end, std::string_view name) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, noAttributes); read != Lex::Ok) return read;
    ++unitNodes_;
    // These members outlive the cell; without emptying them, runs of the cell before would be
    // joined to this one's.
    text_.clear();
    runs_.clear();
    hasText_ = false;
    if (!selfClosing) {
        for (;;) {
            Name child;
            bool ended = false;
            Lex read = nextChild(p, end, name, child, ended);
            if (read != Lex::Ok) return read;
            if (ended) break;
            // A second "t" beside the runs fails this test and falls through to the decline.
            if (child.local == "t" && !hasText_) {
                hasText_ = true;
                bool spaced = false;
                read = scanTextElement(p, end, child.qualified, Kept{text_, kMaxKeptTextBytes, cell_.textCut},
                                       [&](const Attribute& attribute) {
                    // xml:space is the one attribute let through, and once; its value is not
                    // looked at.
                    const bool space = attribute.name.prefix == "xml" && attribute.name.local == "space" && !spaced;
                    spaced = true;
                    return space;
                });
            } else if (child.local == "r") {
                read = scanRun(p, end, child.qualified);
            } else if (child.local == "phoneticPr") {
                read = scanEmptyElement(p, end);
            } else {
                return Lex::Decline;
            }
            if (read != Lex::Ok) return read;
        }
    }
    // Runs holding "ab" and "cd" give "abcd"; if a "t" stands beside them, its text is used alone.
    cell_.inlineText = decodeEscapes(hasText_ ? text_ : runs_);
    return Lex::Ok;
}

// Appends one run's text to runs_. Properties and text may each come once, and any other child
// declines.
Lex SheetDataScanner::scanRun(const char*& p, const char* end, std::string_view name) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, noAttributes); read != Lex::Ok) return read;
    ++unitNodes_;
    if (selfClosing) return Lex::Ok;
    bool hasProperties = false;
    bool hasText = false;
    for (;;) {
        Name child;
        bool ended = false;
        Lex read = nextChild(p, end, name, child, ended);
        if (read != Lex::Ok || ended) return read;
        if (child.local == "rPr" && !hasProperties) {
            hasProperties = true;
            read = scanRunProperties(p, end, child.qualified);
        } else if (child.local == "t" && !hasText) {
            hasText = true;
            bool spaced = false;
            read = scanTextElement(p, end, child.qualified, Kept{runs_, kMaxKeptTextBytes, cell_.textCut},
                                   [&](const Attribute& attribute) {
                const bool space = attribute.name.prefix == "xml" && attribute.name.local == "space" && !spaced;
                spaced = true;
                return space;
            });
        } else {
            return Lex::Decline;
        }
        if (read != Lex::Ok) return read;
    }
}

// Checks a run's formatting without keeping any of it. Each child must be written as an empty
// element, so <b/> passes while <b></b> declines.
Lex SheetDataScanner::scanRunProperties(const char*& p, const char* end, std::string_view name) {
    bool selfClosing = false;
    if (const Lex read = markup::readAttributes(p, end, selfClosing, noAttributes); read != Lex::Ok) return read;
    ++unitNodes_;
    if (selfClosing) return Lex::Ok;
    for (;;) {
        Name child;
        bool ended = false;
        Lex read = nextChild(p, end, name, child, ended);
        if (read != Lex::Ok || ended) return read;
        read = scanEmptyElement(p, end);
        if (read != Lex::Ok) return read;
    }
}

// `p` just past the name of a formatting element written empty, such as <b/> or <sz val="11"/>.
Lex SheetDataScanner::scanEmptyElement(const char*& p, const char* end) {
    SeenNames seen;
    bool selfClosing = false;
    const Lex read = markup::readAttributes(p, end, selfClosing, [&](const Attribute& attribute) {
        // A namespace declaration could change what names mean, while namespaces_ is settled
        // outside this scan, so it is refused.
        return attribute.name.qualified != "xmlns" && attribute.name.prefix != "xmlns" &&
               seen.add(attribute.name.qualified);
    });
    if (read != Lex::Ok) return read;
    if (!selfClosing) return Lex::Decline;
    ++unitNodes_;
    return Lex::Ok;
}

}  // namespace lumicel::io::xlsx
