// Every conditional-format rule a built-in template writes reads back into a
// known rule kind with nothing left over.

#include <gtest/gtest.h>

#include <variant>

#include "edit/cf_rule.h"
#include "templates/template_catalogue.h"

namespace lumicel {
namespace {

// Null and a value of size zero count alike, so an extra member passes whether it was left unset
// or holds an empty container.
bool isEmptyJson(const core::Json& value) { return value.isNull() || value.size() == 0; }

// The rules go through cfRuleFromJson, which the checks expect to put what it does not recognise
// into the three extra members. A misspelled key in a template would then show up there, dumped
// beside the template and rule ids.
TEST(TemplateRules, ReadAsKnownKindsWithoutUnknownMembers) {
    int rules = 0;
    for (const templates::TemplateInfo& info : templates::listTemplates()) {
        auto built = templates::instantiateTemplate(info.id, {2024, 3, 15});
        ASSERT_TRUE(std::holds_alternative<model::Workbook>(built)) << info.id;
        for (const model::Sheet* sheet : std::get<model::Workbook>(built).sheets()) {
            for (const core::Json& value : sheet->conditionalFormatting.asArray()) {
                const edit::CfRule rule = edit::cfRuleFromJson(value);
                const std::string where = info.id + " " + value.get("id").asString();
                EXPECT_NE(rule.kind, edit::CfRuleType::Unknown) << where;
                EXPECT_TRUE(isEmptyJson(rule.extra)) << where << ": " << rule.extra.dump(-1);
                EXPECT_TRUE(isEmptyJson(rule.formatExtra)) << where << ": " << rule.formatExtra.dump(-1);
                EXPECT_TRUE(isEmptyJson(rule.barExtra)) << where << ": " << rule.barExtra.dump(-1);
                EXPECT_FALSE(rule.ranges.empty()) << where;
                ++rules;
            }
        }
    }
    // Without this count the test would also pass when no template held a rule, since the loops
    // would check nothing.
    EXPECT_GT(rules, 0);
}

}  // namespace
}  // namespace lumicel
