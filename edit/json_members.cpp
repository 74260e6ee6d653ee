/*
 * Reads Json values without failing on an unexpected type: stringMember falls back to an empty
 * text, and isTruthy turns a value of any type into yes or no.
 */
#include "edit/json_members.h"

#include <cmath>

namespace lumicel::edit {

std::string stringMember(const core::Json& object, std::string_view key) {
    const core::Json& member = object.get(key);
    return member.isString() ? member.asString() : std::string();
}

bool isTruthy(const core::Json& value) {
    switch (value.type()) {
        case core::Json::Type::Bool: return value.asBool(false);
        case core::Json::Type::Number: {
            const double number = value.asNumber(0.0);
            // NaN != 0.0 is true, so NaN needs its own test.
            return number != 0.0 && !std::isnan(number);
        }
        case core::Json::Type::String: return !value.asString().empty();
        case core::Json::Type::Array:
        case core::Json::Type::Object: return true;
        case core::Json::Type::Null: break;
    }
    return false;
}

}  // namespace lumicel::edit
