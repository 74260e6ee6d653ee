#include "io/text/xml_fields.h"

namespace lumicel::io {

bool UniqueTexts::push(std::string text) {
    if (!seen_.insert(text).second) return false;
    items_.push_back(std::move(text));
    return true;
}

void UniqueTexts::pushAll(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) push(text);
}

void UniqueTexts::clear() {
    items_.clear();
    seen_.clear();
}

void FieldList::set(std::string name, std::string value) {
    const auto [found, inserted] = index_.try_emplace(name, pairs_.size());
    if (!inserted) {
        pairs_[found->second].second = std::move(value);
        return;
    }
    pairs_.emplace_back(std::move(name), std::move(value));
}

void FieldList::merge(const FieldList& other) {
    for (const auto& [name, value] : other.pairs_) set(name, value);
}

const std::string* FieldList::find(std::string_view name) const {
    const auto found = index_.find(std::string(name));
    return found == index_.end() ? nullptr : &pairs_[found->second].second;
}

InheritedFields::Shared InheritedFields::empty() {
    static const Shared none(new InheritedFields(nullptr, {}));
    return none;
}

InheritedFields::Shared InheritedFields::extend(Shared parent, FieldList own) {
    if (own.empty() && parent) return parent;
    return Shared(new InheritedFields(std::move(parent), std::move(own)));
}

bool InheritedFields::containsAbove(std::string_view name) const {
    for (const InheritedFields* level = parent_.get(); level != nullptr; level = level->parent_.get())
        if (level->own_.find(name) != nullptr) return true;
    return false;
}

void InheritedFields::forEach(const std::function<void(const std::string&, const std::string&)>& visit) const {
    if (parent_) {
        parent_->forEach([&](const std::string& name, const std::string& value) {
            const std::string* mine = own_.find(name);
            visit(name, mine != nullptr ? *mine : value);
        });
    }
    for (const auto& [name, value] : own_.pairs())
        if (!containsAbove(name)) visit(name, value);
}

FieldList InheritedFields::resolved() const {
    FieldList fields;
    forEach([&](const std::string& name, const std::string& value) { fields.set(name, value); });
    return fields;
}

std::vector<std::string> MappingWarnings::collect() const {
    UniqueTexts all;
    all.pushAll(leading_.items());
    all.pushAll(warnings_.items());
    return all.items();
}

void MappingWarnings::clear() {
    warnings_.clear();
    leading_.clear();
}

}  // namespace lumicel::io
