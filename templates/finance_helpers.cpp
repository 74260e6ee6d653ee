#include "templates/finance_helpers.h"

namespace lumicel::templates {

core::Json dataBarRule(const std::string& range) {
    core::Json ranges(core::Json::Type::Array);
    ranges.push(core::Json(range));
    return core::Json::object({{"type", "dataBar"},
                               {"ranges", std::move(ranges)},
                               {"bar", core::Json::object({{"color", "#63BE7B"}, {"gradient", true}})}});
}

}  // namespace lumicel::templates
