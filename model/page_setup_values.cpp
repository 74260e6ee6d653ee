/*
 * Reads any JSON value as text, number or truth value by the rules of JavaScript. Numbers from
 * arrays go through the text conversion first, so jsonToNumber depends on how jsonToText joins
 * elements.
 */
#include "model/page_setup_values.h"

#include "core/number_text.h"

#include <cmath>
#include <limits>

namespace lumicel::layout {

using core::Json;

std::string jsonToText(const Json& value) {
    switch (value.type()) {
        case Json::Type::Null: return "null";
        case Json::Type::Bool: return value.asBool(false) ? "true" : "false";
        case Json::Type::Number: return core::numberToString(value.asNumber(0));
        case Json::Type::String: return value.asString();
        case Json::Type::Array: {
            std::string joined;
            bool first = true;
            for (const Json& element : value.asArray()) {
                if (!first) joined += ',';
                first = false;
                // Nested arrays are joined by recursion and come out flat: [1,[2,3]] gives
                // "1,2,3". A null element still gets its comma, so [1,null] gives "1,".
                if (!element.isNull()) joined += jsonToText(element);
            }
            return joined;
        }
        case Json::Type::Object: break;
    }
    return "[object Object]";
}

double jsonToNumber(const Json* value) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    // A missing value differs from a stored null, which gives 0 below; callers use NaN to keep
    // their default.
    if (value == nullptr) return kNaN;
    switch (value->type()) {
        case Json::Type::Null: return 0;
        case Json::Type::Bool: return value->asBool(false) ? 1 : 0;
        case Json::Type::Number: return value->asNumber(0);
        case Json::Type::String: return core::stringToNumber(value->asString());
        case Json::Type::Array:
            // An empty array has the text "" and gives 0, and [120] gives 120.
            return value->size() <= 1 ? core::stringToNumber(jsonToText(*value)) : kNaN;
        case Json::Type::Object: break;
    }
    return kNaN;
}

bool jsonTruthy(const Json* value) {
    if (value == nullptr) return false;
    switch (value->type()) {
        case Json::Type::Null: return false;
        case Json::Type::Bool: return value->asBool(false);
        case Json::Type::Number: {
            const double x = value->asNumber(0);
            // NaN compares unequal to 0, so it needs its own test.
            return x != 0 && !std::isnan(x);
        }
        case Json::Type::String: return !value->asString().empty();
        // Arrays and objects are true even when empty.
        case Json::Type::Array:
        case Json::Type::Object: break;
    }
    return true;
}

}  // namespace lumicel::layout
