/*
 * Turns an XML tree into tables of rows and supplies what names and fills their columns.
 * findXmlTables() groups the root's children by local name and follows repeated, structured groups
 * down to the innermost lists, gathering on the way the fields that inner rows inherit from outer
 * members. When that finds nothing, a second search settles for plainer repetition or for one
 * single row. Rows hold pointers into the tree, not copies, so the tree must outlive the tables.
 * flattenRecords() writes an element's content into a field list under slash-separated names, and
 * columnRenames() reconciles names that differ between rows.
 */
#include "io/text/xml_tables.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "io/package/xml_document_index.h"

namespace lumicel::io {
namespace {

// Depth 0 is the root's children, so lists are followed through nine levels, depths 0 to 8.
constexpr int kMaxListDepth = 9;
// The test is inclusive: nodes at depths 0 to 7 may descend, which allows eight steps below the
// root.
constexpr int kMaxFallbackDescent = 7;
constexpr int kMaxFlattenDepth = 8;
constexpr std::size_t kMaxRepetitions = 100;

// Ends each name with a NUL, which no well-formed XML name holds, so that {"a", "bc"} and {"ab",
// "c"} get different keys.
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

// Column names count from 1: the second of several tel elements is "tel[2]", while a lone one
// stays "tel".
std::string memberColumnName(const ChildGroup& group, std::size_t index, bool repeated) {
    if (!repeated) return std::string(group.name);
    return std::string(group.name) + "[" + std::to_string(index + 1) + "]";
}

std::string_view withoutTrailingSlashes(std::string_view prefix) {
    while (!prefix.empty() && prefix.back() == '/') prefix.remove_suffix(1);
    return prefix;
}

void addAttributeFields(const xml::Node& node, std::string_view prefix, FieldList& fields) {
    std::string name(prefix);
    name.push_back('@');
    for (const xml::Attribute attribute : node.attributes()) {
        if (attribute.isNamespaceDeclaration()) continue;
        // Cutting back to the prefix and its '@' lets one buffer serve all names: prefix "linea/"
        // and attribute id give "linea/@id".
        name.resize(prefix.size() + 1);
        name += attribute.localName();
        fields.set(name, std::string(attribute.value()));
    }
}

FieldList attributeFields(const xml::Node& node, std::string_view prefix) {
    FieldList fields;
    addAttributeFields(node, prefix, fields);
    return fields;
}

// Collects what the rows of lists nested in `member` inherit from it. Record lists are left out
// because they become rows themselves; plain repetitions stay, as numbered columns.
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
            // Depth starts at 1 here, so the child gets eight levels before the nesting limit cuts
            // it.
            if (isStructured(child)) flattenRecords(warnings, child, name + "/", fields, 1);
            else fields.set(name, ownText(child));
        }
    }
    return fields;
}

XmlTable tableOf(const std::string& name, std::vector<std::string> path, std::span<const xml::Node* const> members,
                 const InheritedFields::Shared& inherited) {
    XmlTable table{name, {std::move(path)}, {}};
    table.records.reserve(members.size());
    for (const xml::Node* member : members) table.records.push_back({inherited, member});
    return table;
}

// `groups` are the children of the element searched, grouped once by the caller.
XmlTableList findRecordLists(MappingWarnings& warnings, const ChildGroups& groups,
                             const InheritedFields::Shared& inherited, const std::vector<std::string>& path, int depth) {
    // Inner lists win over outer ones: two pedido elements with three structured linea elements
    // each give a table linea of six rows and none for pedido, whose fields travel in `context`.
    XmlTableList result;
    if (depth >= kMaxListDepth) return result;
    for (const ChildGroup& group : groups) {
        if (!isRecordList(group)) continue;
        const std::string groupName(group.name);
        const std::vector<std::string> listPath = extendedPath(path, groupName);
        const std::string prefix = groupName + "/";
        XmlTableList nested;
        for (const xml::Node* member : group.members) {
            // Extends the outer context instead of replacing it, so inner rows accumulate fields
            // from the levels above them.
            const InheritedFields::Shared context =
                InheritedFields::extend(inherited, contextFields(warnings, *member, prefix));
            if (depth + 1 < kMaxListDepth)
                nested.mergeAll(findRecordLists(warnings, groupChildrenByName(*member), context, listPath, depth + 1));
        }
        // Decided for the group as a whole: its members become rows just when none of them yielded
        // a nested table. They get `inherited`, not `context`, which holds their own fields.
        if (!nested.empty()) result.mergeAll(std::move(nested));
        else result.merge(tableOf(groupName, listPath, group.members, inherited));
    }
    return result;
}

XmlTableList findFallbackTables(MappingWarnings& warnings, const xml::Node& node, const ChildGroups& groups,
                                const InheritedFields::Shared& inherited, const std::vector<std::string>& path,
                                int depth) {
    // Repetition alone is enough here, so text-only elements can form a table too. Failing that,
    // the search walks down through lone wrappers, and at last makes the node itself one row;
    // whichever way it ends, there is at least one table.
    XmlTableList result;
    for (const ChildGroup& group : groups) {
        if (group.members.size() < 2) continue;
        const std::string name(group.name);
        result.merge(tableOf(name, extendedPath(path, name), group.members, inherited));
    }
    if (!result.empty()) return result;
    // Descends when the node has one child element, structured, and no text beside it. Its
    // attributes are then all it has to pass on, and they go along as inherited fields such as
    // "@version".
    if (depth <= kMaxFallbackDescent && groups.size() == 1 && groups.front().members.size() == 1 &&
        isStructured(*groups.front().members.front()) && ownText(node).empty()) {
        const xml::Node& member = *groups.front().members.front();
        return findFallbackTables(warnings, member, groupChildrenByName(member),
                                  InheritedFields::extend(inherited, attributeFields(node, "")),
                                  extendedPath(path, std::string(groups.front().name)), depth + 1);
    }
    warnings.addLeading(std::string(kNoListWarning));
    // tableOf() wants a span of pointers, so the lone node needs a pointer variable; its value is
    // copied into the record before this function returns.
    const xml::Node* const only = &node;
    // `path` already ends in this node's name, so it is not extended as it is for the groups
    // above.
    result.merge(tableOf(std::string(node.localName()), path, std::span(&only, 1), inherited));
    return result;
}

}  // namespace

// The position stored in byName_ is valid in both tables_ and pathKeys_, so the two must grow
// together.
void XmlTableList::merge(XmlTable&& table) {
    const auto [found, inserted] = byName_.try_emplace(table.name, tables_.size());
    if (inserted) {
        std::unordered_set<std::string> keys;
        // The keys are taken while `table` still holds its paths, before the move below.
        for (const auto& path : table.paths) keys.insert(pathKey(path));
        pathKeys_.push_back(std::move(keys));
        tables_.push_back(std::move(table));
        return;
    }
    XmlTable& existing = tables_[found->second];
    // insert() tells whether the key is new, so lists found repeatedly at one path add their rows
    // but name that path once.
    for (auto& path : table.paths)
        if (pathKeys_[found->second].insert(pathKey(path)).second) existing.paths.push_back(std::move(path));
    existing.records.insert(existing.records.end(), std::make_move_iterator(table.records.begin()),
                            std::make_move_iterator(table.records.end()));
}

void XmlTableList::mergeAll(XmlTableList&& other) {
    for (XmlTable& table : other.tables_) merge(std::move(table));
}

// Counts the elements, gives each a group number, then lays the members out group by group with a
// counting sort.
ChildGroups::ChildGroups(const xml::Node& node) {
    // A few groups are found by a scan, more through an index numbering them in order.
    constexpr std::size_t kScannedGroups = 8;
    std::size_t elements = 0;
    for (const xml::Node& child : node.children()) elements += child.kind() == xml::NodeKind::Element ? 1 : 0;
    xml::StringIndex byName;
    std::vector<std::uint32_t> groupOf;
    std::vector<std::size_t> starts;
    groupOf.reserve(elements);
    members_.reserve(elements);
    const std::size_t likelyGroups = std::min<std::size_t>(elements, 16);
    groups_.reserve(likelyGroups);
    starts.reserve(likelyGroups);
    for (const xml::Node& child : node.children()) {
        if (child.kind() != xml::NodeKind::Element) continue;
        const std::string_view name = child.localName();
        std::uint32_t group = 0;
        if (byName.size() == 0) {
            while (group < groups_.size() && groups_[group].name != name) ++group;
        } else {
            // The index ids run in the order of groups_, so a name not seen before gets
            // groups_.size() and enters the branch below.
            group = byName.intern(name).id;
        }
        if (group == groups_.size()) {
            groups_.push_back({name, {}});
            starts.push_back(0);
            // Reached at the ninth distinct name. Interning the known groups in their order makes
            // the ids equal the group numbers.
            if (groups_.size() > kScannedGroups && byName.size() == 0) {
                // Room for as many groups as there are children left, so the index never regrows.
                byName.reserve(elements - members_.size() + groups_.size(), 0);
                for (const ChildGroup& known : groups_) byName.intern(known.name);
            }
        }
        ++starts[group];
        groupOf.push_back(group);
        members_.push_back(&child);
    }
    // Counts to starts, then each member to its group's place.
    std::size_t total = 0;
    // Each count is swapped for the total of those before it: counts {2, 1} become starts {0, 2},
    // and total ends at 3.
    for (std::size_t& start : starts) total += std::exchange(start, total);
    std::vector<const xml::Node*> inOrder(members_.size());
    // Placing a member advances its group's start, so afterwards starts[g] is where group g ends.
    // Children a, b, a take starts from {0, 2} to {2, 3}, which gives the spans [0, 2) and [2, 3).
    for (std::size_t i = 0; i < members_.size(); ++i) inOrder[starts[groupOf[i]]++] = members_[i];
    // The spans made below point into this buffer. Moving a ChildGroups hands the buffer over
    // unchanged, so they stay valid.
    members_ = std::move(inOrder);
    std::size_t begin = 0;
    for (std::size_t g = 0; g < groups_.size(); ++g) {
        groups_[g].members = std::span<const xml::Node* const>(members_.data() + begin, starts[g] - begin);
        begin = starts[g];
    }
}

ChildGroups groupChildrenByName(const xml::Node& node) { return ChildGroups(node); }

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

// One structured member is enough: two tel elements with bare text are columns tel[1] and tel[2],
// but if one carries an attribute both become rows.
bool isRecordList(const ChildGroup& group) { return group.members.size() >= 2 && anyStructured(group); }

std::string_view trimXmlBlanks(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\n\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    // Past this line some character is not blank, so find_last_not_of() succeeds and the length
    // cannot wrap.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Reads direct text children, not those of nested elements. Pieces split by child elements are
// joined without a separator and trimmed at the outer ends only: "a " and " c" give "a  c".
std::string ownText(const xml::Node& node) {
    // One text child, the usual case, is trimmed in place and copied once.
    std::string_view only;
    std::string joined;
    int texts = 0;
    for (const xml::Node& child : node.children()) {
        if (child.kind() != xml::NodeKind::Text) continue;
        if (++texts == 1) {
            only = child.text();
            continue;
        }
        if (texts == 2) joined = only;
        joined += child.text();
    }
    if (texts < 2) return std::string(trimXmlBlanks(only));
    const std::string_view trimmed = trimXmlBlanks(joined);
    if (trimmed.size() == joined.size()) return joined;
    return std::string(trimmed);
}

// Expects a prefix that is empty or ends in '/', since child names are appended directly, as in
// "linea[2]/precio".
void flattenRecords(MappingWarnings& warnings, const xml::Node& element, std::string_view prefix, FieldList& fields,
                    int depth) {
    // Checked before anything is written, so an element past level 8 leaves no field, just the
    // warning.
    if (depth > kMaxFlattenDepth) {
        warnings.add(std::string(kNestingWarning));
        return;
    }
    addAttributeFields(element, prefix, fields);
    const std::string text = ownText(element);
    // With an empty prefix there is no element name to use; columnRenames() can offer the table's
    // name in place of "#texto".
    if (!text.empty()) fields.set(prefix.empty() ? std::string("#texto") : std::string(withoutTrailingSlashes(prefix)), text);
    for (const ChildGroup& group : groupChildrenByName(element)) {
        const bool repeated = group.members.size() >= 2;
        for (std::size_t i = 0; i < group.members.size(); ++i) {
            // Index 100 is the 101st member: the first hundred are kept, and the break makes the
            // group warn once.
            if (i == kMaxRepetitions) {
                warnings.add("El elemento <" + std::string(group.name) +
                             "> se repite más de 100 veces dentro de una fila: se han omitido las repeticiones sobrantes");
                break;
            }
            const std::string name = std::string(prefix) + memberColumnName(group, i, repeated);
            const xml::Node& member = *group.members[i];
            // A plain child sets its column even when its text is empty, unlike the element's own
            // text above.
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
        // Only the exact "[1]" goes: "a[1]/b[2]" becomes "a/b[2]", and "[10]" stays because its
        // third character is not ']'.
        if (name.substr(pos, 3) == "[1]") {
            pos += 3;
            continue;
        }
        out.push_back(name[pos++]);
    }
    return out;
}

// A child is "tel" in a row that has one and "tel[1]" in a row that has two. When both names
// occur, the plain one is renamed so that the values share a column.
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
        // Each old name is renamed once: "a[1]/b" and "a/b[1]" both strip to "a/b", and the
        // earlier in `names` wins.
        if (stripped == name || all.count(stripped) == 0 || renamedOld.count(stripped) != 0) continue;
        renamedOld.insert(stripped);
        renames.emplace_back(std::move(stripped), name);
    }
    return renames;
}

RenameMap::RenameMap(const std::vector<std::pair<std::string, std::string>>& renames) {
    for (const auto& [oldName, newName] : renames) newNames_.try_emplace(oldName, newName);
}

// Without a rename the result refers to `name` itself, so it must not outlive the argument.
const std::string& RenameMap::apply(const std::string& name) const {
    const auto found = newNames_.find(name);
    return found == newNames_.end() ? name : found->second;
}

std::vector<XmlTable> findXmlTables(MappingWarnings& warnings, const xml::Node& root) {
    const std::vector<std::string> path{std::string(root.localName())};
    const ChildGroups groups = groupChildrenByName(root);
    XmlTableList tables = findRecordLists(warnings, groups, InheritedFields::empty(), path, 0);
    if (tables.empty()) tables = findFallbackTables(warnings, root, groups, InheritedFields::empty(), path, 0);
    return tables.take();
}

}  // namespace lumicel::io
