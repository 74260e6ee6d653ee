#include "templates/workbook_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/date_time.h"
#include "model/model_dates.h"

namespace lumicel::templates {

namespace {

using core::Json;

// 2000 is a leap year, 1900 is not.
bool isLeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int daysInMonthOf(std::int32_t year, std::int32_t month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2) return isLeapYear(year) ? 29 : 28;
    // Keeps the table index within 0 to 11; an out-of-range month gets 31 days.
    if (month < 1 || month > 12) return 31;
    return kDays[month - 1];
}

}  // namespace

std::string_view monthNameOf(int month) { return monthNames[std::clamp(month, 1, 12) - 1]; }

// The remainder lies between -6 and 6, so adding 11 keeps dates before 1970 positive. Day 0 gives
// 11 % 7 = 4, then (4 + 6) % 7 = 3, Thursday.
int weekdayFromMonday(std::int64_t days) { return static_cast<int>(((days % 7 + 11) % 7 + 6) % 7); }

WorkbookBuilder::WorkbookBuilder(const TemplateDate& date) : year(date.year), month(date.month), day(date.day) {}

SheetBuilder& WorkbookBuilder::addSheet(const std::string& name) {
    // Growing a deque at its end leaves references to existing elements valid; a vector would not.
    return sheets.emplace_back("s" + std::to_string(sheets.size() + 1), name);
}

WorkbookBuilder& WorkbookBuilder::addChart(const Json& description) {
    Json chart = Json::object({{"id", "c" + std::to_string(charts.size() + 1)}});
    for (const auto& [key, value] : description.asObject()) chart.set(key, Json(value));
    charts.push_back(std::move(chart));
    return *this;
}

Json WorkbookBuilder::toDocumentJson(std::string timestamp) {
    // Must come before sheets.front() below, which needs at least one sheet.
    if (sheets.empty()) addSheet("Hoja1");
    if (timestamp.empty()) timestamp = core::utcTimestamp();
    Json sheetList(Json::Type::Array);
    for (const SheetBuilder& sheet : sheets) sheetList.push(sheet.toSheetJson());
    Json chartList(Json::Type::Array);
    for (const Json& chart : charts) chartList.push(Json(chart));
    return Json::object({{"version", 1},
                         {"app", "lumicel-excel"},
                         {"locale", "es-ES"},
                         {"name", "Libro1.xlsx"},
                         {"createdAt", timestamp},
                         {"modifiedAt", timestamp},
                         {"sheets", std::move(sheetList)},
                         {"charts", std::move(chartList)},
                         {"definedNames", Json(Json::Type::Object)},
                         {"activeSheetId", sheets.front().sheetId()}});
}

double WorkbookBuilder::dateSerial() const { return model::serialFromDateTime(year, month, day, 0, 0, 0); }

double WorkbookBuilder::weekStartSerial() const {
    // 15 March 2024 is a Friday, weekday 4, so the result is Monday the 11th.
    return dateSerial() - weekdayFromMonday(core::daysFromCivil(year, month, day));
}

MonthInfo WorkbookBuilder::monthInfo() const {
    return {year, month, daysInMonthOf(year, month), weekdayFromMonday(core::daysFromCivil(year, month, 1)),
            monthNameOf(month)};
}

std::string WorkbookBuilder::longDateText() const {
    return std::to_string(day) + " de " + std::string(monthNameOf(month)) + " de " + std::to_string(year);
}

std::string serialDateText(double serial) {
    // From 2^52 up a double has no fraction left to drop. Floor rounds down, so -0.5 belongs to
    // day -1.
    double whole = std::abs(serial) >= 4503599627370496.0 ? serial : std::floor(serial);
    core::DateTime date = core::dateTimeFromSerial(whole);
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", date.day, date.month, date.year);
    return text;
}

TemplateDate dateFromClock(const std::function<core::LocalTime()>& clock) {
    core::LocalTime now = clock ? clock() : core::localNow();
    return {now.year, now.month, now.day};
}

}  // namespace lumicel::templates
