// "presupuesto-mensual": a month's planned against actual income and
// expenses, with differences, shares of the actual income and the balance.

#include "templates/template_builders.h"

namespace lumicel::templates {

namespace {

// The share of the actual income total in `incomeTotalRow`, 0 while it is 0.
std::string incomeShare(int row, int incomeTotalRow) {
    // With row 5 and total row 8 this gives =SI.ERROR(C5/$C$8;0).
    return "=SI.ERROR(" + cellRef("C", row) + "/$C$" + std::to_string(incomeTotalRow) + ";0)";
}

// Only the first table sets the widths; the second keeps them.
std::vector<ColumnSpec> budgetColumns(const char* title, bool setWidths, const char* difference,
                                      const char* shareHeader) {
    const auto width = [setWidths](double pixels) { return setWidths ? pixels : 0.0; };
    return {
        {title, "text", width(200), "", "", {}, {}},
        {"Presupuestado", "money", width(120), "", "sum", {}, {}},
        {"Real", "money", width(120), "", "sum", {}, {}},
        {"Diferencia", "money", width(120), difference, "sum", {}, {}},
        {shareHeader, "pct", width(110), "", "", {}, {}},
    };
}

// Falls back to the first row after the table when it has no totals, so callers have a row to
// write to either way.
int totalsRowOf(const TableRange& table) { return table.hasTotals ? table.totalRow : table.nextRow; }

}  // namespace

void buildPresupuestoMensual(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Presupuesto");
    sheet.titleRow("Presupuesto mensual", "E", {1, 32});
    sheet.subtitleRow("[Mes] de [Año] · elaborado el " + workbook.longDateText(), "E", {2, 0});

    const std::vector<RowSpec> incomeRows{{"Salario", 2400, 2400}, {"Ingresos extra", 300, 150}, {"[Otro ingreso]", 0, 0}};
    // Income counts actual minus planned and expenses the reverse, so a negative difference is
    // unfavourable in both tables: extra income gives 150 - 300 = -150, and leisure gives 150 -
    // 210 = -60.
    const TableRange income = sheet.addTable(4, budgetColumns("Ingresos", true, "=C{r}-B{r}", "% del total"),
                                             incomeRows, {"A", 0, "Total ingresos", "", 22});
    const int incomeTotal = totalsRowOf(income);
    // The share column is filled in afterwards because its formula needs the total row, which is
    // known only once the table has been placed.
    for (int row = income.firstRow; row <= income.lastRow; ++row) {
        sheet.setFormula(cellRef("E", row), incomeShare(row, incomeTotal), "pct");
    }
    sheet.setFormula(cellRef("E", incomeTotal), "=SUMA(" + columnRange("E", income.firstRow, income.lastRow) + ")",
                     "totalPct");

    const std::vector<RowSpec> expenseRows{
        {"Vivienda", 800, 800}, {"Alimentación", 450, 480}, {"Transporte", 120, 95}, {"Servicios", 150, 160},
        {"Salud", 60, 40},      {"Ocio", 150, 210},         {"Ahorro", 300, 300},    {"[Otro gasto]", 0, 0},
    };
    // Placed relative to the end of the income table, so more income rows push the expenses and
    // the balance down.
    const TableRange expenses = sheet.addTable(income.nextRow + 1,
                                               budgetColumns("Gastos", false, "=B{r}-C{r}", "% de ingresos"),
                                               expenseRows, {"A", 0, "Total gastos", "", 22});
    const int expenseTotal = totalsRowOf(expenses);
    for (int row = expenses.firstRow; row <= expenses.lastRow; ++row) {
        sheet.setFormula(cellRef("E", row), incomeShare(row, incomeTotal), "pct");
    }
    // Divides total expenses by total income directly: 2085 of 2550 is 81.8 %.
    sheet.setFormula(cellRef("E", expenseTotal), incomeShare(expenseTotal, incomeTotal), "totalPct");
    // The range runs through the total row, so an overspent total is marked as well; the samples
    // plan 2030 and spend 2085, a difference of -55.
    sheet.addLessThanRule({columnRange("D", expenses.firstRow, expenseTotal)}, 0);

    const int balance = expenses.nextRow + 1;
    const std::string incomeRow = std::to_string(incomeTotal);
    const std::string expenseRow = std::to_string(expenseTotal);
    sheet.setText(cellRef("A", balance), "Saldo del mes", "total");
    // Planned balance is 2700 - 2030 = 670 and actual balance 2550 - 2085 = 465 with the sample
    // amounts. D then shows -205, the shortfall against the plan, and E shows 18.2 % of actual
    // income.
    sheet.setFormula(cellRef("B", balance), "=B" + incomeRow + "-B" + expenseRow, "totalMoneda");
    sheet.setFormula(cellRef("C", balance), "=C" + incomeRow + "-C" + expenseRow, "totalMoneda");
    sheet.setFormula(cellRef("D", balance), "=" + cellRef("C", balance) + "-" + cellRef("B", balance), "totalMoneda");
    sheet.setFormula(cellRef("E", balance), incomeShare(balance, incomeTotal), "totalPct");
    // Covers the three money cells only; the share in E is left unmarked.
    sheet.addLessThanRule({cellRef("B", balance) + ":" + cellRef("D", balance)}, 0);
    // Two rows below the balance, which sits at nextRow + 1.
    sheet.setNoteText(cellRef("A", expenses.nextRow + 3),
                      "Sustituye los importes de ejemplo por los tuyos; las fórmulas se recalculan solas.");
}

}  // namespace lumicel::templates
