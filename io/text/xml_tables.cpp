#include "io/text/xml_tables.h"

namespace lumicel::io {
namespace {

constexpr int kMaxListDepth = 9;
constexpr int kMaxFallbackDescent = 7;
constexpr int kMaxFlattenDepth = 8;
constexpr std::size_t kMaxRepetitions = 100;

std::string pathKey(const std::vector<std::string>& path) {
    std::string key;
    for (const std::string& name : path) {
        key += name;
        key.push_back('\0');
    }
    return key;
}

std::vector<std::string> extendedPath(const std::vector<std::string>& path, const std::string& name) {
    std::vector<std::string> longer = path;
    longer.push_back(name);
    return longer;
}

std::string memberColumnName(const ChildGroup& group, std::size_t index, bool repeated) {
    if (!repeated) return group.name;
    return group.name + "[" + std::to_string(index + 1) + "]";
}

std::string_view withoutTrailingSlashes(std::string_view prefix) {
    while (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
    return prefix;
}

FieldList attributeFields(const xml::Node& node, std::string_view prefix) {
    FieldList fields;
    for (const xml::Attribute attribute : node.attributes()) {
        if (attribute.isNamespaceDeclaration()) continue;
        fields.set(std::string(prefix) + "@" + std::string(attribute.localName()), std::string(attribute.value()));
    }
    return fields;
}

FieldList contextFields(MappingWarnings& warnings, const xml::Node& member, std::string_view prefix) {
    FieldList fields = attributeFields(member, prefix);
    const std::string text = ownText(member);
    if (!text.empty()) fields.set(std::string(withoutTrailingSlashes(prefix)), text);
    for (const ChildGroup& group : groupChildrenByName(member)) {
        if (isRecordList(group)) continue;
        const bool repeated = group.members.size() >= 2;
        const std::size_t count = std::min(group.members.size(), kMaxRepetitions);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string name = std::string(prefix) + memberColumnName(group, i, repeated);
            const xml::Node& child = *group.members[i];
            if (isStructured(child)) flattenRecords(warnings, child, name + "/", fields, 1);
            else fields.set(name, ownText(child));
        }
    }
    return fields;
}

XmlTable tableOf(const std::string& name, std::vector<std::string> path, const std::vector<const xml::Node*>& members,
                 const InheritedFields::Shared& inherited) {
    XmlTable table{name, {std::move(path)}, {}};
    table.records.reserve(members.size());
    for (const xml::Node* member : members) table.records.push_back({inherited, member});
    return table;
}

XmlTableList findRecordLists(MappingWarnings& warnings, const xml::Node& node, const InheritedFields::Shared& inherited,
                             const std::vector<std::string>& path, int depth) {
    XmlTableList result;
    if (depth >= kMaxListDepth) return result;
    for (const ChildGroup& group : groupChildrenByName(node)) {
        if (!isRecordList(group)) continue;
        const std::vector<std::string> listPath = extendedPath(path, group.name);
        const std::string prefix = group.name + "/";
        XmlTableList nested;
        for (const xml::Node* member : group.members) {
            const InheritedFields::Shared context =
                InheritedFields::extend(inherited, contextFields(warnings, *member, prefix));
            nested.mergeAll(findRecordLists(warnings, *member, context, listPath, depth + 1));
        }
        if (!nested.empty()) result.mergeAll(std::move(nested));
        else result.merge(tableOf(group.name, listPath, group.members, inherited));
    }
    return result;
}

XmlTableList findFallbackTables(MappingWarnings& warnings, const xml::Node& node,
                                const InheritedFields::Shared& inherited, const std::vector<std::string>& path,
                                int depth) {
    XmlTableList result;
    const std::vector<ChildGroup> groups = groupChildrenByName(node);
    for (const ChildGroup& group : groups)
        if (group.members.size() >= 2) result.merge(tableOf(group.name, extendedPath(path, group.name), group.members, inherited));
    if (!result.empty()) return result;
    if (depth <= kMaxFallbackDescent && groups.size() == 1 && groups.front().members.size() == 1 &&
        isStructured(*groups.front().members.front()) && ownText(node).empty()) {
        const xml::Node& member = *groups.front().members.front();
        return findFallbackTables(warnings, member, InheritedFields::extend(inherited, attributeFields(node, "")),
                                  extendedPath(path, groups.front().name), depth + 1);
    }
    warnings.addLeading(std::string(kNoListWarning));
    result.merge(tableOf(std::string(node.localName()), path, {&node}, inherited));
    return result;
}

}  // namespace

void XmlTableList::merge(XmlTable&& table) {
    const auto [found, inserted] = byName_.try_emplace(table.name, tables_.size());
    if (inserted) {
        std::unordered_set<std::string> keys;
        for (const auto& path : table.paths) keys.insert(pathKey(path));
        pathKeys_.push_back(std::move(keys));
        tables_.push_back(std::move(table));
        return;
    }
    XmlTable& existing = tables_[found->second];
    for (auto& path : table.paths)
        if (pathKeys_[found->second].insert(pathKey(path)).second) existing.paths.push_back(std::move(path));
    existing.records.insert(existing.records.end(), std::make_move_iterator(table.records.begin()),
                            std::make_move_iterator(table.records.end()));
}

void XmlTableList::mergeAll(XmlTableList&& other) {
    for (XmlTable& table : other.tables_) merge(std::move(table));
}

std::vector<ChildGroup> groupChildrenByName(const xml::Node& node) {
    std::vector<ChildGroup> groups;
    std::unordered_map<std::string_view, std::size_t> byName;
    for (const xml::Node& child : node.children()) {
        if (child.kind() != xml::NodeKind::Element) continue;
        const auto [found, inserted] = byName.try_emplace(child.localName(), groups.size());
        if (inserted) groups.push_back({std::string(child.localName()), {}});
        groups[found->second].members.push_back(&child);
    }
    return groups;
}

bool isStructured(const xml::Node& node) {
    for (const xml::Attribute attribute : node.attributes())
        if (!attribute.isNamespaceDeclaration()) return true;
    for (const xml::Node& child : node.children())
        if (child.kind() == xml::NodeKind::Element) return true;
    return false;
}

bool anyStructured(const ChildGroup& group) {
    for (const xml::Node* member : group.members)
        if (isStructured(*member)) return true;
    return false;
}

bool isRecordList(const ChildGroup& group) { return group.members.size() >= 2 && anyStructured(group); }

std::string_view trimXmlBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string ownText(const xml::Node& node) {
    std::string text;
    for (const xml::Node& child : node.children())
        if (child.kind() == xml::NodeKind::Text) text += child.text();
    return std::string(trimXmlBlanks(text));
}

void flattenRecords(MappingWarnings& warnings, const xml::Node& element, std::string_view prefix, FieldList& fields,
                    int depth) {
    if (depth > kMaxFlattenDepth) {
        warnings.add(std::string(kNestingWarning));
        return;
    }
    fields.merge(attributeFields(element, prefix));
    const std::string text = ownText(element);
    if (!text.empty()) fields.set(prefix.empty() ? std::string("#texto") : std::string(withoutTrailingSlashes(prefix)), text);
    for (const ChildGroup& group : groupChildrenByName(element)) {
        const bool repeated = group.members.size() >= 2;
        for (std::size_t i = 0; i < group.members.size(); ++i) {
            if (i == kMaxRepetitions) {
                warnings.add("El elemento <" + group.name +
                             "> se repite más de 100 veces dentro de una fila: se han omitido las repeticiones sobrantes");
                break;
            }
            const std::string name = std::string(prefix) + memberColumnName(group, i, repeated);
            const xml::Node& member = *group.members[i];
            if (isStructured(member)) flattenRecords(warnings, member, name + "/", fields, depth + 1);
            else fields.set(name, ownText(member));
        }
    }
}

std::string withoutFirstIndexes(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    std::size_t pos = 0;
    while (pos < name.size()) {
        if (name.substr(pos, 3) == "[1]") {
            pos += 3;
            continue;
        }
        out.push_back(name[pos++]);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> columnRenames(const std::vector<std::string>& names,
                                                               std::string_view tableName) {
    const std::unordered_set<std::string_view> all(names.begin(), names.end());
    std::vector<std::pair<std::string, std::string>> renames;
    std::unordered_set<std::string> renamedOld;
    if (all.count("#texto") != 0 && all.count(tableName) == 0) {
        renames.emplace_back("#texto", std::string(tableName));
        renamedOld.insert("#texto");
    }
    for (const std::string& name : names) {
        if (name.find("[1]") == std::string::npos) continue;
        std::string stripped = withoutFirstIndexes(name);
        if (stripped == name || all.count(stripped) == 0 || renamedOld.count(stripped) != 0) continue;
        renamedOld.insert(stripped);
        renames.emplace_back(std::move(stripped), name);
    }
    return renames;
}

RenameMap::RenameMap(const std::vector<std::pair<std::string, std::string>>& renames) {
    for (const auto& [oldName, newName] : renames) newNames_.try_emplace(oldName, newName);
}

const std::string& RenameMap::apply(const std::string& name) const {
    const auto found = newNames_.find(name);
    return found == newNames_.end() ? name : found->second;
}

std::vector<XmlTable> findXmlTables(MappingWarnings& warnings, const xml::Node& root) {
    const std::vector<std::string> path{std::string(root.localName())};
    XmlTableList tables = findRecordLists(warnings, root, InheritedFields::empty(), path, 0);
    if (tables.empty()) tables = findFallbackTables(warnings, root, InheritedFields::empty(), path, 0);
    return tables.take();
}

}  // namespace lumicel::io
