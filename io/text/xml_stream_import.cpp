/*
 * Imports XML tables in two passes over a byte source, without holding the document in memory.
 * importXmlSource checks the start of the input, then discoverXmlTables reads a bounded sample to
 * settle the tables, their paths and renames. After a rewind, TablePass walks the whole input,
 * reads each element on a table path as one small tree and hands its fields to that table's
 * StreamRowWriter. XmlStreamImport carries the source, tables and warnings between the passes, and
 * ContextStack holds the fields that enclosing elements pass down. Headers and widths are written
 * last.
 */
#include "io/text/xml_stream_import.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

#include "io/text/import_sheet.h"
#include "io/text/import_values.h"
#include "io/text/xml_import_parse.h"
#include "io/text/xml_sheets.h"
#include "io/text/xml_stream_element.h"
#include "io/text/xml_tables.h"
#include "io/text/xml_tokenizer.h"
#include "io/text/xml_utf16_source.h"

namespace lumicel::io {
namespace {

constexpr std::size_t kPieceSize = 65536;
constexpr std::size_t kSampleBytes = 2097152;
// The fourth and later children of one name under the same element stay out of the sample.
constexpr int kSampledRepetitions = 3;
constexpr std::size_t kMaxRowElements = 65536;
constexpr std::size_t kMaxContextElements = 64;
constexpr std::size_t kMaxOpenElements = 512;
constexpr int64_t kMaxDataRows = 1048575;
constexpr int kDefaultWidth = 64;
// Rows written before reserveCells estimates the size of the sheet.
constexpr int kRowsBeforeReserving = 256;

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool allBlank(std::string_view bytes) { return std::all_of(bytes.begin(), bytes.end(), isXmlBlank); }

std::string readHead(ByteSource& source) {
    std::string head(kPieceSize, '\0');
    std::size_t filled = 0;
    // One read may return fewer bytes than asked for, so the loop goes on until the head is full
    // or the input ends.
    while (filled < head.size()) {
        const std::size_t count = source.read(head.data() + filled, head.size() - filled);
        if (count == 0) break;
        filled += count;
    }
    head.resize(filled);
    return head;
}

// Reads on while the input holds only blanks; false when it ends first.
bool skipBlankInput(ByteSource& source) {
    // One piece is reused, so a long run of blanks takes no more memory than a short one. The
    // input consumed here is recovered by the caller's rewind.
    std::string piece(kPieceSize, '\0');
    for (;;) {
        const std::size_t count = source.read(piece.data(), piece.size());
        if (count == 0) return false;
        if (!allBlank(std::string_view(piece.data(), count))) return true;
    }
}

// `count` allows a prefix of the path: {"a", "b", "c"} with 2 gives "a/b". TablePass::run builds
// its paths in this same form, so the keys can be compared.
std::string joinPath(const std::vector<std::string>& path, std::size_t count) {
    std::string key;
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) key.push_back('/');
        key += path[i];
    }
    return key;
}

std::string rowCutWarning(std::string_view sheetName) {
    // The figure in the text repeats kMaxRowElements and has to change with it.
    return "Una fila de la tabla «" + std::string(sheetName) + "» tiene más de 65.536 elementos: se han omitido los sobrantes";
}

// The sample tree of the discovery pass: at most three children of one name
// per element and about 2 MiB of names and text.
std::optional<std::string> readSample(XmlTokenizer& tokenizer, xml::DocumentBuilder& builder) {
    // Returns a text just for a tokenizer error. Having no value means the builder holds a usable
    // sample, whether the document ended or the size limit was reached.
    struct Open {
        const xml::Node* node;
        std::unordered_map<std::string, int> childCounts;
    };
    std::vector<Open> open;
    std::unordered_map<std::string, int> topCounts;
    std::size_t skipDepth = 0;
    std::size_t sampleSize = 0;
    for (;;) {
        switch (tokenizer.next()) {
            case XmlTokenizer::Event::StartElement: {
                if (skipDepth > 0) {
                    // skipDepth counts the open elements of a skipped branch, so its end tags can
                    // be told from those of sampled elements.
                    if (!tokenizer.emptyElement) ++skipDepth;
                    break;
                }
                auto& counts = open.empty() ? topCounts : open.back().childCounts;
                // The name is counted under its own parent, so in a list of 1000 equal items the
                // first three are sampled and the other 997 skipped.
                if (++counts[tokenizer.localName] > kSampledRepetitions) {
                    if (!tokenizer.emptyElement) skipDepth = 1;
                    break;
                }
                const xml::Node* node = appendStreamNode(builder, open.empty() ? nullptr : open.back().node, tokenizer, true);
                sampleSize += 16 + tokenizer.localName.size();
                if (!tokenizer.emptyElement) open.push_back({node, {}});
                else if (open.empty()) return std::nullopt;
                break;
            }
            case XmlTokenizer::Event::Text:
                if (skipDepth == 0 && !open.empty()) builder.appendText(open.back().node, tokenizer.text);
                // Text of skipped branches counts as well, so a long stretch of repeated items
                // also brings the sample to an end.
                sampleSize += tokenizer.text.size();
                break;
            case XmlTokenizer::Event::EndElement:
                if (skipDepth > 0) {
                    --skipDepth;
                    break;
                }
                // `open` cannot be empty here: the root's end tag returns at once, and so does an
                // empty root.
                open.pop_back();
                if (open.empty()) return std::nullopt;
                break;
            case XmlTokenizer::Event::EndOfDocument: return std::nullopt;
            case XmlTokenizer::Event::Error: return tokenizer.error;
        }
        // Stopping here leaves elements open; the tree is used as far as it got.
        if (sampleSize > kSampleBytes) return std::nullopt;
    }
}

// The fields an enclosing element passes to the rows below it: its own level
// over the level it was opened in. Levels live on a stack indexed by depth,
// so the rows under one element share them instead of holding copies.
struct ContextLevel {
    // The slot at index d describes what elements at depth d see, so it is filled by the enclosing
    // element at depth d - 1. False means that this element lies above no table.
    bool present = false;
    int parent = -1;  // depth of the enclosing level, -1 for none
    FieldList own;
    // Put before the names of the level's fields, such as "shop/". It is empty for the root, whose
    // children pass nothing down.
    std::string prefix;
    std::unordered_map<std::string, int> childCounts;

    // Slots are reused by later elements of the same depth, so each field must be set again or
    // values of an earlier sibling would leak into the next one.
    void reset(int parentDepth, std::string levelPrefix) {
        present = true;
        parent = parentDepth;
        own = FieldList();
        prefix = std::move(levelPrefix);
        childCounts.clear();
    }
};

class ContextStack {
public:
    // An element at depth d fills slot d + 1, hence the room beyond the element limit.
    ContextStack() : levels_(kMaxOpenElements + 2) {}

    ContextLevel& at(std::size_t depth) { return levels_[depth]; }

    // The merged fields seen at `depth`: outer levels first, inner values in place.
    void resolveInto(std::size_t depth, FieldList& fields) const {
        if (!levels_[depth].present) return;
        chain_.clear();
        // Each parent has a smaller depth than its level, so the walk ends at -1. Outer slots stay
        // unchanged while an inner element is open.
        for (int level = static_cast<int>(depth); level >= 0; level = levels_[level].parent) chain_.push_back(level);
        for (auto level = chain_.rbegin(); level != chain_.rend(); ++level) fields.merge(levels_[*level].own);
    }

private:
    std::vector<ContextLevel> levels_;
    mutable std::vector<int> chain_;
};

// Writes the rows of one table, with one hash lookup per field for its column.
class StreamRowWriter {
public:
    StreamRowWriter(StreamTable& table, XmlStreamImport& import) : table_(table), import_(import) {
        for (const auto& [oldName, newName] : table.renames) renames_.try_emplace(oldName, newName);
    }

    // The cell limit is tested before a row and not inside it, so a row that crosses it is written
    // whole: with 9 of 10 cells used, a row of four ends at 13.
    bool acceptsRow() const {
        const DataImportLimits& limits = *import_.limits;
        const int64_t maxRows = std::min<int64_t>(limits.maxRowsPerSheet, kMaxDataRows);
        return !table_.rowLimitReached && table_.cellsWritten < limits.maxCellsPerSheet && table_.rowsWritten < maxRows;
    }

    void refuseRow() {
        // Warns once per table. The row count in the text is final, because no row is accepted
        // after the first refusal.
        if (table_.rowLimitReached) return;
        table_.rowLimitReached = true;
        import_.warnings.push(rowLimitWarning(table_.sheet->name, table_.rowsWritten));
    }

    void write(const FieldList& fields) {
        // rowsWritten starts at 0 and row 1 is kept for the header, which is written at the end.
        const int row = table_.rowsWritten + 2;
        for (const auto& [name, value] : fields.pairs()) {
            std::optional<model::Cell> cell = inferCellValue(value);
            // The value is judged before its column is looked up, so a field that has produced no
            // cell does not claim a column.
            if (!cell) continue;
            const int column = columnOf(name);
            if (column < 0) continue;
            table_.sheet->setCell(row, column + 1, std::move(*cell));
            ++table_.cellsWritten;
            table_.widths[column] = std::max(table_.widths[column], columnWidthForText(value));
        }
        // A record without any cell still takes a row.
        ++table_.rowsWritten;
    }

private:
    // The result of looking up one field name, kept so that renaming and key building happen once
    // per name. A column of -1 marks a name cut by the column limit.
    struct NameColumn {
        int column = -1;
        const std::string* title = nullptr;  // the renamed name when it differs from its key
    };

    int columnOf(const std::string& fieldName) {
        const auto [found, inserted] = names_.try_emplace(fieldName);
        NameColumn& entry = found->second;
        if (inserted) entry = newNameColumn(fieldName);
        // Names with the same key share a column, and one that differs from its key takes over the
        // title. A name equal to its key has no title here, so it does not change the heading
        // back. A title is set only along with a real column, so the index is valid.
        if (entry.title && table_.columns[entry.column] != *entry.title) table_.columns[entry.column] = *entry.title;
        return entry.column;
    }

    NameColumn newNameColumn(const std::string& fieldName) {
        const auto renamed = renames_.find(fieldName);
        const std::string& name = renamed == renames_.end() ? fieldName : renamed->second;
        std::string key = withoutFirstIndexes(name);
        NameColumn entry;
        if (const auto known = table_.columnIndex.find(key); known != table_.columnIndex.end()) {
            entry.column = known->second;
        } else if (static_cast<int64_t>(table_.columns.size()) >= import_.limits->maxColumnsPerSheet) {
            // The warning is given once per table; the cut name is remembered with -1 and is not
            // examined again.
            if (!table_.columnLimitWarned) import_.warnings.push(tooManyColumnsWarning(import_.limits->maxColumnsPerSheet));
            table_.columnLimitWarned = true;
            return entry;
        } else {
            // `columns` and `widths` grow together with columnIndex, so one number serves all of
            // them.
            entry.column = static_cast<int>(table_.columns.size());
            table_.columns.push_back(name);
            table_.widths.push_back(columnWidthForText(decodeNameEscapes(name)));
            table_.columnIndex.emplace(key, entry.column);
        }
        // The pointer stays valid as more titles are added, since appending to a deque does not
        // move its elements.
        if (name != key) entry.title = &titles_.emplace_back(name);
        return entry;
    }

    StreamTable& table_;
    XmlStreamImport& import_;
    std::unordered_map<std::string, std::string> renames_;  // the first rename of each old name
    std::unordered_map<std::string, NameColumn> names_;     // field name as written to its column
    std::deque<std::string> titles_;
};

class TablePass {
public:
    explicit TablePass(XmlStreamImport& import) : import_(import), tokenizer_(import.source) {
        for (std::size_t t = 0; t < import.tables.size(); ++t) {
            // Writers are added in table order, so one index finds both the table and its writer.
            writers_.emplace_back(import.tables[t], import);
            for (const auto& path : import.tables[t].paths) {
                tableOfPath_[joinPath(path, path.size())] = t;
                // Each proper prefix marks an element that encloses rows: the path r/g/i adds "r"
                // and "r/g".
                for (std::size_t length = 1; length < path.size(); ++length) ancestors_.insert(joinPath(path, length));
            }
        }
    }

    std::optional<std::string> run() {
        tokenizer_.start();
        std::string path;
        // pathLengths[d] is the length of the path of the parent of an element at depth d; the
        // root has an empty one.
        std::vector<std::size_t> pathLengths{0};
        for (;;) {
            switch (tokenizer_.next()) {
                case XmlTokenizer::Event::Error: return tokenizer_.error;
                case XmlTokenizer::Event::EndOfDocument: return std::nullopt;
                case XmlTokenizer::Event::EndElement:
                // End tags need no handling, because the next start tag cuts the path back to its
                // own parent.
                case XmlTokenizer::Event::Text: continue;
                case XmlTokenizer::Event::StartElement: break;
            }
            const std::size_t depth = tokenizer_.depth;
            // After "r/a", a sibling `b` at depth 1 cuts the path to the length of "r" and becomes
            // "r/b".
            path.resize(pathLengths[depth]);
            if (!path.empty()) path.push_back('/');
            path += tokenizer_.localName;
            bool opened = !tokenizer_.emptyElement;
            // The table test comes first, so an element on a table path is read as a row and not
            // as context. Its content is consumed with it, and paths inside a row are not visited.
            if (const auto table = tableOfPath_.find(path); table != tableOfPath_.end()) {
                if (!readRow(writers_[table->second], import_.tables[table->second], depth)) return tokenizer_.error;
                // readRow has already consumed the end tag, so no child will ask for this path's
                // length.
                opened = false;
            } else if (!import_.rootHasNoList) {
                bool consumed = false;
                if (!openContext(path, depth, consumed)) return tokenizer_.error;
                if (consumed) opened = false;
            }
            if (opened) {
                pathLengths.resize(depth + 2);
                pathLengths[depth + 1] = path.size();
            }
        }
    }

private:
    bool readRow(StreamRowWriter& writer, StreamTable& table, std::size_t depth) {
        // The row's start tag has just been read, so this position marks where the table's rows
        // begin for the estimate in reserveCells.
        if (table.rowsWritten == 0) table.firstRowStart = tokenizer_.consumed();
        elements_.clear();
        const xml::Node* element = nullptr;
        bool truncated = false;
        if (!readStreamElement(tokenizer_, elements_, nullptr, kMaxRowElements, element, truncated)) return false;
        if (truncated) import_.warnings.push(rowCutWarning(table.sheet->name));
        // Decided before the inherited fields are merged, as that work is needless for a row that
        // will not be written.
        const bool accepted = writer.acceptsRow();
        FieldList& fields = rowFields_;
        fields.clear();
        if (accepted) {
            // A table from a document whose root has no list uses the fields fixed during
            // discovery; the context stack is not filled in that case.
            if (table.fixedContext) fields = *table.fixedContext;
            else contexts_.resolveInto(depth, fields);
        }
        // Runs for refused rows too, so the warnings about their fields are still collected.
        flattenRecords(import_.fieldWarnings, *element, "", fields, 0);
        if (!accepted) {
            writer.refuseRow();
            return true;
        }
        writer.write(fields);
        if (!table.cellsReserved && table.rowsWritten == kRowsBeforeReserving) reserveCells(table);
        return true;
    }

    // Room in the sheet for the cells of all its rows, judged by the first
    // rows and the input left, so that the cell map does not regrow.
    void reserveCells(StreamTable& table) {
        // Set before the early return, so the estimate is tried once even when it cannot be made.
        table.cellsReserved = true;
        const std::size_t rowsEnd = tokenizer_.consumed();
        // Without input left or bytes read since the first row there is nothing to estimate. The
        // test also keeps the unsigned subtractions below from wrapping and bytesPerRow above
        // zero.
        if (import_.inputSize <= rowsEnd || rowsEnd <= table.firstRowStart) return;
        const DataImportLimits& limits = *import_.limits;
        const double rows = table.rowsWritten;
        const double bytesPerRow = static_cast<double>(rowsEnd - table.firstRowStart) / rows;
        // With 256 rows in 25,600 bytes a row takes 100 bytes; 1,000,000 bytes left then give
        // 10,000 rows, or 10,500 with the margin.
        const double rowsLeft = static_cast<double>(import_.inputSize - rowsEnd) / bytesPerRow * 1.05;
        const double maxRows = static_cast<double>(std::min<int64_t>(limits.maxRowsPerSheet, kMaxDataRows));
        // Continuing that example with 1,280 cells written, five per row, the 10,756 rows need
        // 53,780 cells, unless a limit is lower.
        const double cells = std::min(std::min(rows + rowsLeft, maxRows) * static_cast<double>(table.cellsWritten) / rows,
                                      static_cast<double>(limits.maxCellsPerSheet));
        // The header cells are not counted in cellsWritten, so the columns are added.
        if (cells > 0) table.sheet->cells.reserve(static_cast<std::size_t>(cells) + table.columns.size());
    }

    // The context of the element just started; false when reading it failed.
    bool openContext(const std::string& path, std::size_t depth, bool& consumed) {
        const std::string& localName = tokenizer_.localName;
        // The slot for the children of this element; the element itself sees the slot at `depth`.
        ContextLevel& inner = contexts_.at(depth + 1);
        if (depth == 0) {
            // The root opens a level without prefix or fields, so its attributes do not become
            // columns.
            if (ancestors_.count(path) != 0) inner.reset(-1, "");
            else inner.present = false;
            return true;
        }
        if (ancestors_.count(path) != 0) {
            // The prefix is the element's own name and not its full path. An enclosing <region
            // id='7'> thus passes down a field "region/@id" with the value 7.
            inner.reset(contexts_.at(depth).present ? static_cast<int>(depth) : -1, localName + "/");
            for (const StreamAttribute& attribute : tokenizer_.attributes) {
                if (xml::isNamespaceDeclarationName(attribute.qualifiedName)) continue;
                inner.own.set(localName + "/@" + std::string(attribute.localName()), attribute.value);
            }
            return true;
        }
        ContextLevel& level = contexts_.at(depth);
        // Outside the table ancestors, or directly under the root, an element passes nothing down.
        // It is not consumed, so run() goes on into its children, and the absent slot keeps them
        // from adding fields.
        if (!level.present || level.prefix.empty()) {
            inner.present = false;
            return true;
        }
        consumed = true;
        // Copied because `localName` refers to the tokenizer's current name, which changes as the
        // element is read.
        const std::string name = localName;
        elements_.clear();
        const xml::Node* element = nullptr;
        bool truncated = false;
        if (!readStreamElement(tokenizer_, elements_, nullptr, kMaxContextElements, element, truncated)) return false;
        // A branch above the element limit is left out whole instead of being passed down in part.
        if (truncated) {
            import_.warnings.push("Se ha omitido una rama grande fuera de las tablas detectadas (<" + name + ">)");
            return true;
        }
        // The first child keeps its plain name and later ones are numbered: two <tel> in <shop>
        // give "shop/tel" and "shop/tel[2]".
        const int count = ++level.childCounts[name];
        std::string fieldName = level.prefix + name;
        if (count >= 2) fieldName += "[" + std::to_string(count) + "]";
        // Fields go into the level the element stands in, so rows met after it under the same
        // parent see them.
        if (isStructured(*element)) flattenRecords(import_.fieldWarnings, *element, fieldName + "/", level.own, 1);
        else level.own.set(std::move(fieldName), ownText(*element));
        return true;
    }

    XmlStreamImport& import_;
    XmlTokenizer tokenizer_;
    std::deque<StreamRowWriter> writers_;
    std::unordered_map<std::string, std::size_t> tableOfPath_;  // the last table listing a path wins
    std::unordered_set<std::string> ancestors_;
    ContextStack contexts_;
    xml::DocumentBuilder elements_;  // the row or context child being read, one at a time
    FieldList rowFields_;            // the fields of the row being written
};

// Runs after the last row, since new columns and changed titles can turn up until then. The sheets
// are moved out of the tables, so it can run once per import.
void completeSheets(XmlStreamImport& import, model::Workbook& workbook) {
    std::vector<std::unique_ptr<model::Sheet>> sheets;
    for (StreamTable& table : import.tables) {
        if (table.columns.empty()) {
            table.columns.push_back("valor");
            table.widths.push_back(kDefaultWidth);
        }
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            table.sheet->setCell(1, static_cast<int>(c) + 1,
                                 model::Cell::makeString(decodeNameEscapes(table.columns[c]), kImportHeaderStyle));
        applyColumnWidths(*table.sheet, table.widths);
        sheets.push_back(std::move(table.sheet));
    }
    adoptImportedSheets(workbook, sheets);
}

}  // namespace

std::optional<std::string> discoverXmlTables(XmlStreamImport& import) {
    XmlTokenizer tokenizer(import.source);
    tokenizer.start();
    xml::DocumentBuilder builder;
    if (std::optional<std::string> error = readSample(tokenizer, builder)) return error;
    // The tables found below point into this tree, so it has to live until the end of the
    // function.
    const std::unique_ptr<xml::Document> sample = builder.finish();
    const xml::Node& root = *sample->root();

    MappingWarnings mapping;
    std::vector<XmlTable> tables = findXmlTables(mapping, root);
    import.warnings.pushAll(mapping.collect());
    const int maxSheets = import.limits->maxSheetsPerBook;
    if (static_cast<int64_t>(tables.size()) > maxSheets) {
        import.warnings.push(tooManyTablesWarning(maxSheets));
        // The maximum with 0 keeps a negative limit from becoming a huge size.
        tables.resize(static_cast<std::size_t>(std::max(maxSheets, 0)));
    }
    const ChildGroups groups = groupChildrenByName(root);
    import.rootHasNoList = std::none_of(groups.begin(), groups.end(), isRecordList);

    for (std::size_t k = 0; k < tables.size(); ++k) {
        XmlTable& found = tables[k];
        StreamTable table;
        // Renames are worked out from the sampled rows alone. The writer keeps names without a
        // rename as they are, so fields that first appear later still get a column.
        table.renames = columnRenames(tableFieldNames(import.fieldWarnings, found), found.name);
        if (import.rootHasNoList) {
            const bool inherits = !found.records.empty() && found.records.front().inherited;
            // The first record's inherited fields are copied as one resolved list, because the
            // sample tree and its levels are gone by the second pass.
            table.fixedContext = inherits ? found.records.front().inherited->resolved() : FieldList();
        }
        table.sheet = newImportSheet("s" + std::to_string(k + 1), makeSheetName(import.sheetNameKeys, found.name));
        // found.name is moved away only after the renames and the sheet name have been made from
        // it.
        table.name = std::move(found.name);
        table.paths = std::move(found.paths);
        import.tables.push_back(std::move(table));
    }
    return std::nullopt;
}

// Expects the source at its start and the tables already discovered.
std::optional<std::string> extractXmlTables(XmlStreamImport& import) { return TablePass(import).run(); }

XmlDataResult importXmlSource(XmlStreamImport& import, std::string_view name) {
    ByteSource& source = *import.source;
    const std::string head = readHead(source);
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF")) {
        if (!source.rewind()) return readErrorText(name);
        // The decoder wraps the original source and lives only in this block, so import.source
        // must be set back before returning or it would point to a dead object.
        Utf16ToUtf8Source decoded(&source, head[0] == '\xFE');
        import.source = &decoded;
        // The size is an estimate in decoded bytes for reserveCells, and the original value is put
        // back afterwards.
        const std::size_t encodedSize = import.inputSize;
        import.inputSize = encodedSize / 2;  // about the UTF-8 bytes of mostly Latin text
        XmlDataResult result = importXmlSource(import, name);
        import.source = &source;
        import.inputSize = encodedSize;
        return result;
    }
    // The three bytes of a UTF-8 byte order mark are left out, so a file with a mark and blanks
    // alone counts as empty.
    const std::size_t mark = head.starts_with("\xEF\xBB\xBF") ? 3 : 0;
    const std::string_view rest = std::string_view(head).substr(mark);
    // The rest of the input is read just when the whole head is blank.
    if (allBlank(rest) && !skipBlankInput(source)) return std::string(kXmlEmptyText);
    if (containsAsciiNoCase(rest, "<!doctype")) return std::string(kXmlDoctypeText);

    // Reading the head has moved the source forward, and discovery moves it again, so each pass is
    // preceded by a rewind.
    if (!source.rewind()) return readErrorText(name);
    if (std::optional<std::string> error = discoverXmlTables(import)) return std::move(*error);
    if (!source.rewind()) return readErrorText(name);
    if (std::optional<std::string> error = extractXmlTables(import)) return std::move(*error);

    XmlDataImport imported{model::Workbook(std::string(name)), {}};
    completeSheets(import, imported.workbook);
    // Warnings about tables and limits come first and those about fields after them, without
    // repeated texts.
    UniqueTexts warnings = import.warnings;
    warnings.pushAll(import.fieldWarnings.warnings());
    imported.warnings = warnings.items();
    return imported;
}

}  // namespace lumicel::io
