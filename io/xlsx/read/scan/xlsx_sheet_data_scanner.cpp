#include "io/xlsx/read/scan/xlsx_sheet_data_scanner.h"

#include <bit>

#include "io/xlsx/common/xlsx_helpers.h"
#include "io/xlsx/read/scan/xlsx_ordered_chunks.h"
#include "io/xlsx/read/scan/xlsx_row_chunks.h"
#include "io/xlsx/read/xlsx_number_value.h"
#include "model/cell_address.h"

namespace lumicel::io::xlsx {
namespace {

using markup::Attribute;
using markup::Lex;
using markup::Name;
using Kept = RichTextScanner::Kept;


// The common form "AB12" from `p`: the same address the general parser gives, without its
// checks' cost. Where it ends, or null when the text there does not start so.
const char* readPlainAddress(const char* p, const char* end, model::CellAddress& address) {
    constexpr std::ptrdiff_t kMaxLetters = 3;
    constexpr std::ptrdiff_t kMaxDigits = 7;
    const char* letters = p;
    int col = 0;
    for (; p != end && p - letters < kMaxLetters && *p >= 'A' && *p <= 'Z'; ++p) col = col * 26 + (*p - 'A' + 1);
    if (p == letters || p == end || *p < '1' || *p > '9') return nullptr;
    const char* digits = p;
    int row = 0;
    for (; p != end && p - digits < kMaxDigits && *p >= '0' && *p <= '9'; ++p) row = row * 10 + (*p - '0');
    if (row > model::kMaxRows || col > model::kMaxColumns) return nullptr;
    address = model::CellAddress{row, col, false, false};
    return p;
}

// Which of the allowed attributes `name` is, as a bit; 0 when it is not allowed.
template <std::size_t N>
unsigned attributeBit(const Name& name, const std::array<std::string_view, N>& allowed) {
    if (!name.prefix.empty()) return 0;
    for (std::size_t i = 0; i < N; ++i)
        if (allowed[i] == name.local) return 1U << i;
    return 0;
}

constexpr std::array<std::string_view, 5> kCellAttributes = {"r", "s", "t", "cm", "vm"};
constexpr std::array<std::string_view, 5> kFormulaAttributes = {"t", "si", "ref", "ca", "aca"};
// The first three are the ones the row reader uses, in the order of its arguments.
constexpr std::size_t kReadRowAttributes = 3;
constexpr unsigned kReadRowBits = (1U << kReadRowAttributes) - 1;
constexpr std::array<std::string_view, 12> kRowAttributes = {"r",         "ht",       "hidden",       "customHeight",
                                                             "spans",     "s",        "customFormat", "outlineLevel",
                                                             "collapsed", "thickTop", "thickBot",     "ph"};
// "s", "customFormat" and "outlineLevel": kept to tell what the model drops.
constexpr unsigned kRowExtraBits = 0b111U << 5;
constexpr std::string_view kCell = "c";

void assignValue(const Attribute& attribute, std::string& into) {
    if (attribute.hasReference) markup::decodeValue(attribute.raw, into);
    else into.assign(attribute.raw);
}

// The value as it reads: in place unless it holds references.
std::string_view valueOf(const Attribute& attribute, std::string& scratch) {
    if (!attribute.hasReference) return attribute.raw;
    markup::decodeValue(attribute.raw, scratch);
    return scratch;
}

// Bytes the general road takes as written, by where they stand: printable ASCII without
// references or markup, and letters for names (no prefix, no digit).
constexpr std::uint8_t kNameByte = 1;
constexpr std::uint8_t kValueByte = 2;  // in a value between double quotes
constexpr std::uint8_t kTextByte = 4;   // in character data
constexpr std::array<std::uint8_t, 256> kPlainBytes = [] {
    std::array<std::uint8_t, 256> bytes{};
    for (int c = 0x20; c < 0x80; ++c) {
        if (c != '"' && c != '&' && c != '<') bytes[static_cast<std::size_t>(c)] |= kValueByte;
        if (c != '&' && c != '<' && c != '>') bytes[static_cast<std::size_t>(c)] |= kTextByte;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) bytes[static_cast<std::size_t>(c)] |= kNameByte;
    }
    return bytes;
}();

const char* pastPlain(const char* p, const char* end, std::uint8_t kind) {
    while (p != end && (kPlainBytes[static_cast<unsigned char>(*p)] & kind) != 0) ++p;
    return p;
}

// `p` at the blank before ` name="value"`: past it, with a byte after it, or false and unmoved.
bool readPlainAttribute(const char*& p, const char* end, std::string_view& name, std::string_view& value) {
    const char* nameStart = p + 1;
    const char* q = pastPlain(nameStart, end, kNameByte);
    if (q == nameStart || end - q < 2 || q[0] != '=' || q[1] != '"') return false;
    const char* valueStart = q + 2;
    q = pastPlain(valueStart, end, kValueByte);
    if (end - q < 2 || *q != '"') return false;
    name = std::string_view(nameStart, static_cast<std::size_t>(valueStart - 2 - nameStart));
    value = std::string_view(valueStart, static_cast<std::size_t>(q - valueStart));
    p = q + 1;
    return true;
}

// `<v>text</v></c>` with text of printable ASCII and no references: past it, or false and unmoved.
bool readPlainValue(const char*& p, const char* end, std::string_view& text) {
    constexpr std::string_view kValueStart = "<v>";
    constexpr std::string_view kValueEnd = "</v></c>";
    if (static_cast<std::size_t>(end - p) < kValueStart.size() || std::string_view(p, kValueStart.size()) != kValueStart)
        return false;
    const char* start = p + kValueStart.size();
    const char* q = pastPlain(start, end, kTextByte);
    const auto length = static_cast<std::size_t>(q - start);
    if (static_cast<std::size_t>(end - q) < kValueEnd.size() || std::string_view(q, kValueEnd.size()) != kValueEnd ||
        length > kMaxKeptTextBytes)
        return false;
    text = std::string_view(start, length);
    p = q + kValueEnd.size();
    return true;
}

// `p` at a start tag's end: past it, or false for anything else.
bool readPlainTagEnd(const char*& p, const char* end, bool& selfClosing) {
    selfClosing = *p == '/';
    if (!selfClosing) {
        if (*p != '>') return false;
        ++p;
        return true;
    }
    if (p + 1 == end || p[1] != '>') return false;
    p += 2;
    return true;
}

}  // namespace

SheetDataScanner::SheetDataScanner(CellSink& cells, const markup::Namespaces& namespaces)
    : reader_(cells), namespaces_(namespaces), elements_(namespaces) {}

void SheetDataScanner::readInChunks(CellReader& reader, const WorksheetContext& context) {
    if (context.chunkBytes > 0) chunked_.emplace(Chunked{reader, context, {}});
}

bool SheetDataScanner::scanWholeRows(std::string_view rows) {
    const Scanned scanned = scanOneByOne(rows);
    return scanned.step == Step::More && scanned.consumed == rows.size() && !inRow_;
}

SheetDataScanner::Scanned SheetDataScanner::scanUnits(std::string_view bytes) {
    std::size_t done = 0;
    const auto longEnough = [&] { return bytes.size() - done >= 2 * chunked_->context.chunkBytes; };
    if (chunked_ && longEnough()) {
        // A run cut short of a row's end, as most are, ends that row here first:
        // the rows after it go to the cores.
        if (inRow_) {
            const std::size_t next = nextStartTag(bytes, kRowStartTag, 0);
            if (next != std::string_view::npos) {
                const Scanned lead = scanOneByOne(bytes.substr(0, next));
                if (lead.step != Step::More) return lead;
                done = lead.consumed;
            }
        }
        if (!inRow_ && longEnough()) {
            const std::optional<std::size_t> read = readChunks(bytes.substr(done));
            if (!read) return {Step::Abort, 0};
            done += *read;
        }
    }
    Scanned rest = scanOneByOne(bytes.substr(done));
    if (rest.step == Step::More || rest.step == Step::End) rest.consumed += done;
    return rest;
}

std::optional<std::size_t> SheetDataScanner::readChunks(std::string_view bytes) {
    const WorksheetContext& context = chunked_->context;
    bool aborted = false;
    const ChunkedRun run = readRunInChunks(
        bytes, kRowStartTag, context.chunkBytes, chunked_->buffers,
        [&](std::string_view rows, ChunkRows& chunk) { return readRowChunk(rows, namespaces_, context, chunk); },
        [&](ChunkRows& chunk) {
            chunked_->reader.applyRows(chunk.rows, chunk.heights);
            if (auto error = chunked_->reader.storeCells(chunk.cells)) {
                error_ = std::move(*error);
                aborted = true;
                return false;
            }
            nodes_ += chunk.nodes;
            return true;
        });
    if (aborted) return std::nullopt;
    // Once declined, the rest of the part goes on the one-thread road without trying again.
    if (run.declined) chunked_.reset();
    return run.consumed;
}

// A unit is a blank run, a row's start or end tag, or a whole cell; its effects come once it is whole.
SheetDataScanner::Scanned SheetDataScanner::scanOneByOne(std::string_view bytes) {
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    const char* p = begin;
    const auto more = [&](const char* unit) { return Scanned{Step::More, static_cast<std::size_t>(unit - begin)}; };
    for (;;) {
        // Most units follow one another without blanks between them.
        if (p != end && *p != '<') p = markup::pastBlanks(p, end);
        const char* unit = p;
        if (p == end) return more(unit);
        if (*p != '<') return {Step::Decline, 0};
        if (end - p < 2) return more(unit);
        elements_.unitNodes = 0;
        Lex read = Lex::Decline;
        if (p[1] == '/') {
            if (!inRow_) return {Step::End, static_cast<std::size_t>(unit - begin)};
            p += 2;
            read = markup::readEndTag(p, end, row_);
            if (read == Lex::Ok) inRow_ = false;
        } else if (!inRow_) {
            ++p;
            read = scanRow(p, end);
        } else {
            if (const PlainCell plain = scanPlainCell(p, end); plain != PlainCell::None) {
                // Past the start tag, the general road goes on from where the direct one stops.
                read = plain == PlainCell::Whole ? Lex::Ok : scanCellContent(p, end, kCell);
            } else {
                ++p;
                Name name;
                read = markup::readName(p, end, name);
                if (read == Lex::Ok)
                    read = namespaces_.isSheet(name) && name.local == "c" ? scanCell(p, end, name.qualified) : Lex::Decline;
            }
            if (read == Lex::Ok) {
                if (auto error = reader_.readCell(cell_)) {
                    error_ = std::move(*error);
                    return {Step::Abort, 0};
                }
            }
        }
        if (read == Lex::More) return more(unit);
        if (read == Lex::Decline) return {Step::Decline, 0};
        nodes_ += elements_.unitNodes;
    }
}

// `p` just past "<" of `<row`, its known attributes each as ` name="value"` of printable
// ASCII: read in one pass, else false and unmoved.
bool SheetDataScanner::scanPlainRow(const char*& at, const char* end) {
    constexpr std::string_view kRow = "row";
    if (!namespaces_.defaultIsSheet || end - at < 4 || std::string_view(at, kRow.size()) != kRow) return false;
    const char* p = at + kRow.size();
    unsigned seen = 0;
    unsigned given = 0;
    std::string_view name;
    std::string_view value;
    while (*p == ' ') {
        if (!readPlainAttribute(p, end, name, value)) return false;
        const unsigned bit = attributeBit(Name{name, {}, name}, kRowAttributes);
        if (bit == 0 || (seen & bit) != 0) return false;
        seen |= bit;
        if ((bit & (kReadRowBits | kRowExtraBits)) != 0) {
            rowValues_[static_cast<std::size_t>(std::countr_zero(bit))].assign(value);
            given |= bit;
        }
    }
    bool selfClosing = false;
    if (!readPlainTagEnd(p, end, selfClosing)) return false;
    at = p;
    startRow(given, selfClosing, kRow);
    return true;
}

Lex SheetDataScanner::scanRow(const char*& p, const char* end) {
    if (scanPlainRow(p, end)) return Lex::Ok;
    Name name;
    if (const Lex read = markup::readName(p, end, name); read != Lex::Ok) return read;
    if (!namespaces_.isSheet(name) || name.local != "row") return Lex::Decline;
    unsigned seen = 0;
    unsigned given = 0;
    markup::SeenNames prefixed;
    bool selfClosing = false;
    const Lex read = markup::readAttributes(p, end, selfClosing, [&](const Attribute& attribute) {
        if (!attribute.name.prefix.empty()) {
            // Other namespaces' row attributes (such as a descent) are ignored, as expat's reader ignores them.
            const unsigned known = attributeBit(Name{attribute.name.local, {}, attribute.name.local}, kRowAttributes);
            return namespaces_.declares(attribute.name.prefix) && (known & kReadRowBits) == 0 &&
                   prefixed.add(attribute.name.qualified);
        }
        const unsigned bit = attributeBit(attribute.name, kRowAttributes);
        if (bit == 0 || (seen & bit) != 0) return false;
        seen |= bit;
        if ((bit & (kReadRowBits | kRowExtraBits)) != 0) {
            const auto index = static_cast<std::size_t>(std::countr_zero(bit));
            assignValue(attribute, rowValues_[index]);
            given |= bit;
        }
        return true;
    });
    if (read != Lex::Ok) return read;
    startRow(given, selfClosing, name.qualified);
    return Lex::Ok;
}

void SheetDataScanner::startRow(unsigned given, bool selfClosing, std::string_view name) {
    ++elements_.unitNodes;
    const auto value = [&](std::size_t i) { return (given & (1U << i)) != 0 ? rowValues_[i].c_str() : nullptr; };
    reader_.startRow(value(0), value(1), value(2));
    if ((given & kRowExtraBits) != 0)
        if (const RowExtras extras = readRowExtras(value(7), value(6), value(5)); extras.any())
            reader_.dropRowExtras(extras);
    inRow_ = !selfClosing;
    if (inRow_) row_.assign(name);
}

Lex SheetDataScanner::scanCell(const char*& p, const char* end, std::string_view name) {
    cell_.clear();
    unsigned seen = 0;
    bool selfClosing = false;
    Lex read = markup::readAttributes(p, end, selfClosing, [&](const Attribute& attribute) {
        const unsigned bit = attributeBit(attribute.name, kCellAttributes);
        if (bit == 0 || (seen & bit) != 0) return false;
        seen |= bit;
        if (bit == 1) {
            setAddress(valueOf(attribute, scratch_));
        } else if (bit == 2) {
            cell_.formatIndex = readIntValue(valueOf(attribute, scratch_));
        } else if (bit == 4) {
            cell_.type = cellTypeOf(valueOf(attribute, scratch_));
        }
        return true;
    });
    if (read != Lex::Ok) return read;
    ++elements_.unitNodes;
    return selfClosing ? Lex::Ok : scanCellContent(p, end, name);
}

Lex SheetDataScanner::scanCellContent(const char*& p, const char* end, std::string_view name) {
    for (;;) {
        Name child;
        bool ended = false;
        Lex read = elements_.nextChild(p, end, name, child, ended);
        if (read != Lex::Ok || ended) return read;
        if (child.local == "v" && !cell_.hasValue) {
            cell_.hasValue = true;
            const Kept value{cell_.value, kMaxKeptTextBytes, cell_.textCut};
            read = elements_.scanTextElement(p, end, child.qualified, value, markup::noAttributes);
        } else if (child.local == "f" && !cell_.hasFormula) {
            cell_.hasFormula = true;
            unsigned formulaSeen = 0;
            const Kept formula{cell_.formula, kMaxKeptFormulaBytes, cell_.formulaCut};
            read = elements_.scanTextElement(p, end, child.qualified, formula, [&](const Attribute& attribute) {
                const unsigned bit = attributeBit(attribute.name, kFormulaAttributes);
                if (bit == 0 || (formulaSeen & bit) != 0) return false;
                formulaSeen |= bit;
                if (bit == 1) cell_.formulaKind = formulaKindOf(valueOf(attribute, scratch_));
                else if (bit == 2) assignValue(attribute, cell_.formulaIndex);
                else if (bit == 4) assignValue(attribute, cell_.formulaRange);
                return true;
            });
        } else if (child.local == "is" && !cell_.hasInline) {
            cell_.hasInline = true;
            read = elements_.scanRichText(p, end, child.qualified, cell_.inlineText, cell_.textCut);
            cell_.inlineFormatted = elements_.formatted;
        } else {
            return Lex::Decline;
        }
        if (read != Lex::Ok) return read;
    }
}

// `<c`, its attributes each as ` name="value"` of printable ASCII, then `/>`, or `>` and
// mostly `<v>text</v></c>` with text of printable ASCII and no references: what the general
// road reads of it then comes to the same, read in one pass.
SheetDataScanner::PlainCell SheetDataScanner::scanPlainCell(const char*& at, const char* end) {
    const char* p = at + 1;
    if (!namespaces_.defaultIsSheet || end - p < 2 || p[0] != 'c') return PlainCell::None;
    ++p;
    cell_.clear();
    unsigned seen = 0;
    std::string_view name;
    std::string_view value;
    while (*p == ' ') {
        if (readCommonCellAttribute(p, end, seen)) continue;
        if (!readPlainAttribute(p, end, name, value)) return PlainCell::None;
        const unsigned bit = attributeBit(Name{name, {}, name}, kCellAttributes);
        if (bit == 0 || (seen & bit) != 0) return PlainCell::None;
        seen |= bit;
        if (bit == 1) setAddress(value);
        else if (bit == 2) cell_.formatIndex = readIntValue(value);
        else if (bit == 4) cell_.type = cellTypeOf(value);
    }
    bool selfClosing = false;
    if (!readPlainTagEnd(p, end, selfClosing)) return PlainCell::None;
    elements_.unitNodes = 1;
    at = p;
    if (selfClosing) return PlainCell::Whole;
    std::string_view text;
    if (!readPlainValue(p, end, text)) return PlainCell::StartTag;
    cell_.hasValue = true;
    cell_.value.assign(text);
    // The value and its text, as the general road counts them.
    elements_.unitNodes += text.empty() ? 1 : 2;
    at = p;
    return PlainCell::Whole;
}

void SheetDataScanner::setAddress(std::string_view reference) {
    const char* end = reference.data() + reference.size();
    model::CellAddress address;
    if (readPlainAddress(reference.data(), end, address) == end) {
        cell_.hasReference = true;
        cell_.address = address;
        return;
    }
    cell_.setReference(reference);
}

// ` r="`, ` s="` or ` t="` with a value of the form nearly every writer gives it, read
// as it is passed; false for any other form, which readPlainAttribute then reads.
bool SheetDataScanner::readCommonCellAttribute(const char*& p, const char* end, unsigned& seen) {
    if (end - p < 6 || p[2] != '=' || p[3] != '"') return false;
    const char* value = p + 4;
    const char* past = nullptr;
    unsigned bit = 0;
    model::CellAddress address;
    int index = 0;
    if (p[1] == 'r') {
        bit = 1;
        past = readPlainAddress(value, end, address);
        if (past == nullptr) return false;
    } else if (p[1] == 's') {
        bit = 2;
        // At most nine digits, as a plain index is read.
        constexpr std::ptrdiff_t kMaxDigits = 9;
        for (past = value; past != end && past - value < kMaxDigits && *past >= '0' && *past <= '9'; ++past)
            index = index * 10 + (*past - '0');
        if (past == value) return false;
    } else if (p[1] == 't') {
        bit = 4;
        if ((kPlainBytes[static_cast<unsigned char>(*value)] & kNameByte) == 0) return false;
        past = value + 1;
    } else {
        return false;
    }
    // The cell is changed only once the whole attribute is known to be of this form.
    if (end - past < 2 || *past != '"' || (seen & bit) != 0) return false;
    seen |= bit;
    if (bit == 1) {
        cell_.hasReference = true;
        cell_.address = address;
    } else if (bit == 2) {
        cell_.formatIndex = index;
    } else {
        cell_.type = cellTypeOf(std::string_view(value, 1));
    }
    p = past + 1;
    return true;
}

}  // namespace lumicel::io::xlsx
