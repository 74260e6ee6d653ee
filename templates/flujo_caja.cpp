// "flujo-caja": a year's monthly cash flow with an opening balance that
// chains from month to month, and a column chart of the net flow.

#include <array>

#include "templates/template_builders.h"

namespace lumicel::templates {

namespace {

// How one row of the year looks and how its annual cell in N is filled. Rows of flows use "sum";
// the two balance rows give a formula, because twelve balances added together mean nothing.
struct MonthRowOptions {
    std::string valueStyle;
    std::string total;  // empty, "sum" or a formula
    std::string labelStyle;
};

// Label in A, twelve months in B to M, the annual total in N.
void writeMonthRow(SheetBuilder& sheet, int row, std::string label, const RowSpec& cells,
                   const MonthRowOptions& options) {
    sheet.setText(cellRef("A", row), std::move(label), StyleRef::ofPreset(options.labelStyle));
    const StyleRef valueStyle = StyleRef::ofPreset(options.valueStyle);
    // Reads cells[0] to cells[11], so the caller must pass at least twelve; index 0 goes to column
    // 2, which is B.
    for (int i = 0; i < 12; ++i) sheet.setCellSpec(cellAddress(i + 2, row), cells[i], valueStyle);
    // Plain amount rows switch to the total look in N; rows with another value style, such as the
    // totals, keep it there.
    const StyleRef totalStyle =
        StyleRef::ofPreset(options.valueStyle == "moneda0" ? std::string("totalMoneda0") : options.valueStyle);
    const std::string annual = cellRef("N", row);
    if (options.total == "sum") {
        sheet.setFormula(annual, "=SUMA(" + cellRef("B", row) + ":" + cellRef("M", row) + ")", totalStyle);
    } else if (!options.total.empty()) {
        sheet.setFormula(annual, options.total, totalStyle);
    } else {
        sheet.setCellSpec(annual, CellSpec::blank(), "total");
    }
}

// CellSpec's int constructor makes each amount a number. The array fixes the size at twelve: a
// shorter list is padded with zeros and a longer one does not compile.
RowSpec monthlyNumbers(const std::array<int, 12>& amounts) { return RowSpec(amounts.begin(), amounts.end()); }

// One formula per month column, `make` given the column's letters.
template <typename Make>
RowSpec monthlyFormulas(Make make) {
    // Columns 2 to 13 are B to M, in the order writeMonthRow expects, so element 0 belongs to
    // January.
    RowSpec cells;
    for (int column = 2; column <= 13; ++column) cells.push_back(formulaCell(make(model::columnLetters(column))));
    return cells;
}

}  // namespace

void buildFlujoCaja(WorkbookBuilder& workbook) {
    const MonthRowOptions amounts{"moneda0", "sum", "texto"};
    const MonthRowOptions totals{"totalMoneda0", "sum", "total"};
    SheetBuilder& sheet = workbook.addSheet("Flujo de caja");
    sheet.titleRow("Flujo de caja mensual", "N", {1, 32});
    sheet.subtitleRow("[Año] · importes en euros", "N", {2, 0});
    sheet.writeRow(3,
                   {"Concepto", "Ene", "Feb", "Mar", "Abr", "May", "Jun", "Jul", "Ago", "Sep", "Oct", "Nov", "Dic",
                    "Total anual"},
                   {"A", "cabecera", 22});
    sheet.setColumnWidths({{"A", 170}, {"N", 100}});
    for (int column = 2; column <= 13; ++column) sheet.setColumnWidths({{model::columnLetters(column), 80}});

    // January holds a number and the next eleven months point at the closing balance of the month
    // before: column 2 gives C4 the formula =B17 and column 12 gives M4 =L17, twelve cells in all.
    // The 17 is the row of Saldo final below and must move with it.
    RowSpec opening{5000};
    for (int column = 2; column <= 12; ++column) opening.push_back(formulaCell("=" + cellAddress(column, 17)));
    // The annual cell repeats January's opening balance, which is what the year starts with.
    writeMonthRow(sheet, 4, "Saldo inicial", opening, {"moneda0", "=B4", "texto"});
    // The starting balance is the one amount the user enters: parameter look, whole amounts.
    sheet.setCellStyle("B4", StyleRef::ofId(sheet.presetStyleId("parametro")));
    // Takes the preset and swaps its number format, which needs a style object instead of a preset
    // name. It has to follow writeMonthRow, which gives B4 the moneda0 look.
    core::Json startStyle = stylePreset("parametro");
    startStyle.set("numFmt", core::Json("$ #.##0"));
    sheet.setCellStyle("B4", StyleRef(std::move(startStyle)));

    sheet.setText("A5", "INGRESOS", "seccion");
    sheet.styleRange("B5:N5", "seccion");
    writeMonthRow(sheet, 6, "Ventas",
                  monthlyNumbers({9200, 8800, 9600, 9900, 10400, 11200, 10800, 9700, 10100, 11500, 12300, 13800}),
                  amounts);
    writeMonthRow(sheet, 7, "Otros ingresos", monthlyNumbers({300, 150, 0, 500, 0, 250, 0, 0, 400, 0, 0, 800}),
                  amounts);
    // The row numbers in these formulas are literals, so a line added to the income or the
    // expenses means shifting the sums and the rows below.
    writeMonthRow(sheet, 8, "Total ingresos",
                  monthlyFormulas([](const std::string& x) { return "=SUMA(" + x + "6:" + x + "7)"; }), totals);

    sheet.setText("A9", "EGRESOS", "seccion");
    sheet.styleRange("B9:N9", "seccion");
    writeMonthRow(sheet, 10, "Alquiler", monthlyNumbers({1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200,
                                                         1200, 1200}),
                  amounts);
    writeMonthRow(sheet, 11, "Nómina", monthlyNumbers({4200, 4200, 4200, 4200, 4200, 4200, 4200, 4200, 4200, 4200,
                                                       4200, 4200}),
                  amounts);
    writeMonthRow(sheet, 12, "Servicios",
                  monthlyNumbers({380, 360, 340, 300, 290, 310, 330, 340, 300, 320, 360, 390}), amounts);
    writeMonthRow(sheet, 13, "Proveedores",
                  monthlyNumbers({3100, 2900, 3300, 3400, 3600, 3900, 3700, 3200, 3400, 3900, 4200, 4800}), amounts);
    writeMonthRow(sheet, 14, "Otros egresos",
                  monthlyNumbers({200, 150, 400, 180, 220, 600, 150, 160, 300, 250, 500, 900}), amounts);
    writeMonthRow(sheet, 15, "Total egresos",
                  monthlyFormulas([](const std::string& x) { return "=SUMA(" + x + "10:" + x + "14)"; }), totals);
    // January has 9500 in and 9080 out, so B16 shows 420.
    writeMonthRow(sheet, 16, "Flujo neto del mes",
                  monthlyFormulas([](const std::string& x) { return "=" + x + "8-" + x + "15"; }), totals);
    // Opening balance plus net flow: 5000 + 420 = 5420 in B17, which C4 picks up as February's
    // opening. N17 takes December's closing balance, the same figure as N4 + N16.
    writeMonthRow(sheet, 17, "Saldo final",
                  monthlyFormulas([](const std::string& x) { return "=" + x + "4+" + x + "16"; }),
                  {"totalMoneda0", "=M17", "total"});

    sheet.addLessThanRule({"B16:N17"}, 0);
    sheet.setNoteText("A19", "El saldo inicial de cada mes es el saldo final del mes anterior (enero es un dato).");
    sheet.freeze(3, 1);

    // The range stops at M because the annual total in N would dwarf the monthly columns. The
    // quotes are needed for a sheet name with spaces.
    workbook.addChart(core::Json::object({
        {"sheetId", sheet.sheetId()},
        {"type", "column"},
        {"range", "'" + sheet.sheetName() + "'!A16:M16"},
        {"pos", core::Json::object({{"x", 540}, {"y", 420}, {"w", 520}, {"h", 260}})},
        {"title", "Flujo neto del mes"},
    }));
}

}  // namespace lumicel::templates
