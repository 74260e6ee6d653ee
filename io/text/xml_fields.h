#pragma once

// The fields of XML data rows: ordered (column name, value) pairs, the
// inherited fields that the records under one enclosing element share, and
// the once-only text lists of the mapping's warnings.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace lumicel::io {

// Texts in first-arrival order, each kept once.
class UniqueTexts {
public:
    // False when the text was already present.
    bool push(std::string text);
    void pushAll(const std::vector<std::string>& texts);
    bool contains(std::string_view text) const { return seen_.count(std::string(text)) != 0; }
    const std::vector<std::string>& items() const { return items_; }
    void clear();

private:
    std::vector<std::string> items_;
    std::unordered_set<std::string> seen_;
};

// Names are found by a scan while the list is short and through an index of
// positions once it grows, so that a name is stored once and a record with
// hundreds of thousands of fields costs no allocation per lookup.
class FieldList {
public:
    // A present name keeps its position and takes the new value.
    void set(std::string name, std::string value);
    void merge(const FieldList& other);
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }
    const std::string* find(std::string_view name) const;
    bool empty() const { return pairs_.empty(); }
    // Empties the list and keeps its memory for the next record.
    void clear();

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t position;  // in pairs_, plus one; 0 when empty
    };
    std::size_t positionOf(std::string_view name, std::uint32_t hash) const;
    void index(std::size_t position, std::uint32_t hash);
    void rebuildIndex();

    std::vector<std::pair<std::string, std::string>> pairs_;
    std::vector<Slot> slots_;  // a power of two, at most half full; empty while the list is short
};

// Fields taken from enclosing elements: the enclosing level's own fields over
// the levels above it. Immutable once built, so every record under one
// element shares it instead of holding a copy.
class InheritedFields {
public:
    using Shared = std::shared_ptr<const InheritedFields>;

    static Shared empty();
    // `parent` merged with `own`: own values replace inherited ones in place.
    static Shared extend(Shared parent, FieldList own);

    const InheritedFields* parent() const { return parent_.get(); }
    const FieldList& own() const { return own_; }
    // The merged fields in order, name and value.
    void forEach(const std::function<void(const std::string&, const std::string&)>& visit) const;
    FieldList resolved() const;

private:
    InheritedFields(Shared parent, FieldList own) : parent_(std::move(parent)), own_(std::move(own)) {}
    bool containsAbove(std::string_view name) const;

    Shared parent_;
    FieldList own_;
};

class MappingWarnings {
public:
    void add(std::string text) { warnings_.push(std::move(text)); }
    void addLeading(std::string text) { leading_.push(std::move(text)); }
    const std::vector<std::string>& warnings() const { return warnings_.items(); }
    const std::vector<std::string>& leadingWarnings() const { return leading_.items(); }
    bool isOrdinary(std::string_view text) const { return warnings_.contains(text); }
    // The leading texts, then the ordinary ones not already listed.
    std::vector<std::string> collect() const;
    void clear();

private:
    UniqueTexts warnings_;
    UniqueTexts leading_;
};

}  // namespace lumicel::io
