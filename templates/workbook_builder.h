#pragma once

// The workbook under construction while one template builder runs: its
// date, its sheets and charts, the date values builders put into cells, and
// the native workbook document it is written as.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/json.h"
#include "templates/sheet_builder.h"

namespace lumicel::templates {

// Not checked: impossible days run on through the date arithmetic.
struct TemplateDate {
    std::int32_t year = 1970;
    std::int32_t month = 1;
    std::int32_t day = 1;
};

struct MonthInfo {
    std::int32_t year = 0;
    std::int32_t month = 0;
    std::int32_t daysInMonth = 0;
    std::int32_t firstWeekday = 0;  // 0 Monday ... 6 Sunday
    std::string_view monthName;
};

inline constexpr std::array<std::string_view, 12> monthNames{
    "enero", "febrero", "marzo",     "abril",   "mayo",      "junio",
    "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// Monday first.
inline constexpr std::array<std::string_view, 7> weekdayNames{"Lunes",   "Martes", "Miércoles", "Jueves",
                                                              "Viernes", "Sábado", "Domingo"};

// Months below 1 count as January, above 12 as December.
std::string_view monthNameOf(int month);

class WorkbookBuilder {
public:
    explicit WorkbookBuilder(const TemplateDate& date);

    // The reference stays valid while later sheets are added.
    SheetBuilder& addSheet(const std::string& name);
    WorkbookBuilder& addChart(const core::Json& description);
    // An empty timestamp means the current UTC time; adds "Hoja1" to a
    // workbook without sheets.
    core::Json toDocumentJson(std::string timestamp);

    double dateSerial() const;
    double weekStartSerial() const;
    MonthInfo monthInfo() const;
    std::string longDateText() const;

    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::deque<SheetBuilder> sheets;
    std::vector<core::Json> charts;
};

// Days since Monday (0..6) of a day count from 1970-01-01, a Thursday.
int weekdayFromMonday(std::int64_t daysSinceEpoch);
// DD/MM/YYYY of the whole day of a serial.
std::string serialDateText(double serial);
// The date of what the clock reads, or of the local time when it is empty.
TemplateDate dateFromClock(const std::function<core::LocalTime()>& clock);

}  // namespace lumicel::templates
