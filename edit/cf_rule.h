#pragma once

// The typed form of one conditional-format rule object and its lossless
// conversion to and from Json: unknown members and explicitly written
// optional members survive a read followed by a write.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace lumicel::edit {

enum class CfRuleType : std::int32_t {
    CellIs = 0,
    Text = 1,
    Date = 2,
    Duplicates = 3,
    Unique = 4,
    Top10 = 5,
    AboveAverage = 6,
    Formula = 7,
    DataBar = 8,
    ColorScale = 9,
    IconSet = 10,
    Unknown = 11,
};

struct CfFormat {
    std::optional<std::string> fill;
    std::optional<std::string> fontColor;
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    core::Json border;

    bool isEmpty() const;
};

struct CfBar {
    std::string color = "#638EC6";
    bool gradient = true;
    std::optional<double> min;
    std::optional<double> max;
    std::string negColor = "#FF0000";
};

struct CfRule {
    core::Json id;
    std::vector<std::string> ranges;
    std::string type;
    CfRuleType kind = CfRuleType::Unknown;
    std::string operatorName;
    std::vector<core::Json> values;
    std::string formula;
    CfFormat format;
    std::optional<CfBar> bar;
    std::optional<std::vector<std::string>> scaleColors;
    std::optional<std::string> iconSet;
    bool iconsReversed = false;
    core::Json rank;
    bool percent = false;
    bool bottom = false;
    bool above = true;
    bool equal = false;
    core::Json priority;
    bool stopIfTrue = false;
    core::Json extra{core::Json::Type::Object};
    core::Json formatExtra;
    core::Json barExtra;
    core::Json scaleExtra;
    core::Json iconsExtra;
    // Optional keys met in the input, so that defaults written there come back.
    std::vector<std::string> presentKeys;

    bool hasKey(std::string_view key) const;
    bool isVisual() const;
};

CfRule cfRuleFromJson(const core::Json& value);
core::Json cfRuleToJson(const CfRule& rule);
std::vector<CfRule> cfRulesFromJson(const core::Json& value);
core::Json cfRulesToJson(const std::vector<CfRule>& rules);

// Empty for Unknown.
std::string_view cfRuleTypeName(CfRuleType type);
// Exact names only.
CfRuleType cfRuleTypeFromName(std::string_view name);
// 5 for "arrows" and "ratings", 3 for "traffic" and "flags", else 0.
int iconCount(std::string_view iconSetName);

}  // namespace lumicel::edit
