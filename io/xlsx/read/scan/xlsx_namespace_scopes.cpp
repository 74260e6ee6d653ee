/*
 * Keeps a stack of namespace declarations, each marked with the depth of the element that made it.
 * Each open must be matched by one close, which drops that element's declarations. An element's
 * own declarations apply to its own name, so isSheet is to be asked after its open and before its
 * close.
 */
#include "io/xlsx/read/scan/xlsx_namespace_scopes.h"

#include <cstring>
#include <string_view>

#include "io/xlsx/read/scan/xlsx_markup_lexer.h"

namespace lumicel::io::xlsx {

void NamespaceScopes::open(const char** attributes) {
    ++depth_;
    for (const char** attribute = attributes; *attribute != nullptr; attribute += 2) {
        const char* name = attribute[0];
        // Declarations are rare past the root: one byte tells most attributes apart.
        if (name[0] != 'x' || std::strncmp(name, "xmlns", 5) != 0 || (name[5] != '\0' && name[5] != ':')) continue;
        const bool sheet = markup::isSheetNamespace(attribute[1]);
        if (name[5] == '\0') {
            // An empty default undeclares it: names without a prefix are in no namespace.
            const bool none = attribute[1][0] == '\0';
            // Keeps the default in force until now, so that close can put it back.
            bindings_.push_back({std::string(), none || sheet, defaultIsSheet_, depth_});
            defaultIsSheet_ = none || sheet;
        } else {
            // Skips the six bytes of "xmlns:". The false is a filler: close reads previousDefault
            // only for an empty prefix.
            bindings_.push_back({std::string(name + 6), sheet, false, depth_});
        }
    }
}

void NamespaceScopes::close() {
    // An element may have made several declarations or none, so all entries at this depth go,
    // newest first.
    while (!bindings_.empty() && bindings_.back().depth == depth_) {
        if (bindings_.back().prefix.empty()) defaultIsSheet_ = bindings_.back().previousDefault;
        bindings_.pop_back();
    }
    if (depth_ > 0) --depth_;
}

bool NamespaceScopes::isSheet(const char* qualifiedName) const {
    const char* colon = std::strchr(qualifiedName, ':');
    if (colon == nullptr) return defaultIsSheet_;
    const std::string_view prefix(qualifiedName, static_cast<std::size_t>(colon - qualifiedName));
    // Newest first, so an inner declaration hides an outer one for the same prefix until its
    // element closes.
    for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding)
        if (!binding->prefix.empty() && binding->prefix == prefix) return binding->sheet;
    return false;
}

}  // namespace lumicel::io::xlsx
