#pragma once

// Which elements of an XML document become tables and rows, and how their
// columns are named: lists of repeated elements are tables, their members the
// rows; attributes, children and text the columns. Only local names count.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "io/package/xml_document.h"
#include "io/text/xml_fields.h"

namespace lumicel::io {

struct XmlRecord {
    InheritedFields::Shared inherited;
    const xml::Node* element = nullptr;  // owned by the tree
};

struct XmlTable {
    std::string name;
    std::vector<std::vector<std::string>> paths;
    std::vector<XmlRecord> records;
};

struct ChildGroup {
    std::string_view name;  // into the tree
    std::span<const xml::Node* const> members;
};

// The element children of one node grouped by local name: groups in
// first-seen order, each group's members in document order, all of them in
// one array so that a node with many distinct children costs no allocation per group.
class ChildGroups {
public:
    explicit ChildGroups(const xml::Node& node);
    ChildGroups(ChildGroups&&) = default;
    ChildGroups& operator=(ChildGroups&&) = default;
    ChildGroups(const ChildGroups&) = delete;  // the groups point into members_
    ChildGroups& operator=(const ChildGroups&) = delete;

    std::vector<ChildGroup>::const_iterator begin() const { return groups_.begin(); }
    std::vector<ChildGroup>::const_iterator end() const { return groups_.end(); }
    std::size_t size() const { return groups_.size(); }
    const ChildGroup& front() const { return groups_.front(); }

private:
    std::vector<ChildGroup> groups_;
    std::vector<const xml::Node*> members_;
};

// Tables in first-seen order; a table of a name already listed merges into it.
class XmlTableList {
public:
    void merge(XmlTable&& table);
    void mergeAll(XmlTableList&& other);
    bool empty() const { return tables_.empty(); }
    std::vector<XmlTable> take() { return std::move(tables_); }

private:
    std::vector<XmlTable> tables_;
    std::unordered_map<std::string, std::size_t> byName_;
    std::vector<std::unordered_set<std::string>> pathKeys_;
};

inline constexpr std::string_view kNestingWarning =
    "Anidamiento de más de 8 niveles: las ramas más profundas se han omitido";
inline constexpr std::string_view kNoListWarning =
    "El XML no contiene ninguna lista de elementos repetidos: se ha volcado como una única fila";

// Never empty.
std::vector<XmlTable> findXmlTables(MappingWarnings& warnings, const xml::Node& root);

ChildGroups groupChildrenByName(const xml::Node& node);
bool isStructured(const xml::Node& node);
bool anyStructured(const ChildGroup& group);
bool isRecordList(const ChildGroup& group);
std::string_view trimXmlBlanks(std::string_view text);
std::string ownText(const xml::Node& node);

void flattenRecords(MappingWarnings& warnings, const xml::Node& element, std::string_view prefix, FieldList& fields,
                    int depth);

// (old name, new name): "#texto" to the table's name when free, and a name
// without its "[1]" parts to the name with them.
std::vector<std::pair<std::string, std::string>> columnRenames(const std::vector<std::string>& names,
                                                               std::string_view tableName);

// The first rename of each old name, for one lookup per field.
class RenameMap {
public:
    explicit RenameMap(const std::vector<std::pair<std::string, std::string>>& renames);
    const std::string& apply(const std::string& name) const;

private:
    std::unordered_map<std::string, std::string> newNames_;
};

std::string withoutFirstIndexes(std::string_view name);

}  // namespace lumicel::io
