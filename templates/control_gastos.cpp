// "control-gastos": a month's expense journal with category and payment
// drop-downs, and a summary per category with its share of the total.

#include "templates/finance_helpers.h"
#include "templates/template_builders.h"

namespace lumicel::templates {

void buildControlGastos(WorkbookBuilder& workbook) {
    SheetBuilder& sheet = workbook.addSheet("Gastos");
    const TitleRowOptions title{1, 32};
    sheet.titleRow("Control de gastos", "I", title);
    sheet.subtitleRow("[Mes] de [Año] · última actualización: " + workbook.longDateText(), "I", {2, title.height});

    const std::vector<std::string> categories{"Alimentación", "Transporte", "Servicios", "Salud",
                                              "Ocio",         "Vivienda",   "Otros"};
    const double today = workbook.dateSerial();
    const std::vector<ColumnSpec> journalColumns{
        {"Fecha", "date", 95, "", "", {}, {}},
        {"Concepto", "text", 200, "", "", {}, {}},
        {"Categoría", "text", 120, "", "", {}, {}},
        {"Medio de pago", "text", 120, "", "", {}, {}},
        {"Importe", "money", 110, "", "sum", {}, {}},
    };
    const std::vector<RowSpec> journalRows{
        {today - 6, "Supermercado", "Alimentación", "Tarjeta", 86.4},
        {today - 5, "Gasolina", "Transporte", "Tarjeta", 50},
        {today - 3, "Cine", "Ocio", "Efectivo", 18.5},
        {today - 2, "Factura de la luz", "Servicios", "Domiciliación", 64.2},
        {today - 1, "Farmacia", "Salud", "Tarjeta", 12.3},
        {today, "Restaurante", "Ocio", "Tarjeta", 42},
    };
    // Row 4 holds the header, so the six samples and six spare rows take rows 5 to 16 and the
    // total lands on row 17. The ranges below come from this result, which is why the journal is
    // added before the validations and the summary.
    const TableRange journal = sheet.addTable(4, journalColumns, journalRows, {"A", 6, "Total", "", 22});
    // The table writes numbers; the sample dates are dates.
    for (std::size_t i = 0; i < journalRows.size(); ++i) {
        // The spare rows below the samples are not touched, and a cell that is not found is passed
        // over.
        if (SheetCell* cell = sheet.findCell(cellRef("A", journal.firstRow + static_cast<int>(i)))) cell->type = "d";
    }
    // The same list feeds this drop-down and the summary's rows, so a category picked here has a
    // line to be summed on.
    sheet.addListValidation({columnRange("C", journal.firstRow, journal.lastRow)}, categories,
                            {"Categoría", "Elige la categoría del gasto."});
    sheet.addListValidation({columnRange("D", journal.firstRow, journal.lastRow)},
                            {"Tarjeta", "Efectivo", "Transferencia", "Domiciliación"}, {});

    const std::string first = std::to_string(journal.firstRow);
    const std::string last = std::to_string(journal.lastRow);
    // The $ signs pin the journal range while G{r} and H{r} follow the summary's own row. With the
    // samples, Ocio is on row 9: H9 adds 18.5 and 42 to get 60.5, and I9 divides that by the 273.4
    // in E17, about 22.1 %. SI.ERROR turns the division by an empty journal's zero total into 0.
    const std::vector<ColumnSpec> summaryColumns{
        {"Categoría", "text", 120, "", "", {}, {}},
        {"Total", "money", 110,
         "=SUMAR.SI($C$" + first + ":$C$" + last + ";G{r};$E$" + first + ":$E$" + last + ")", "sum", {}, {}},
        {"% del gasto", "pct", 100, "=SI.ERROR(H{r}/$E$" + std::to_string(journal.totalRow) + ";0)", "sum", {}, {}},
    };
    std::vector<RowSpec> summaryRows;
    for (const std::string& category : categories) summaryRows.push_back({CellSpec::ofText(category)});
    const TableRange summary = sheet.addTable(4, summaryColumns, summaryRows, {"G", 0, "Total", "", 22});

    sheet.setColumnWidths({{"F", 24}});
    // The total row stays out of the range, since its larger value would shrink the bars of the
    // categories.
    sheet.addConditionalFormat(dataBarRule(columnRange("H", summary.firstRow, summary.lastRow)));
    sheet.freeze(4, 0);
}

}  // namespace lumicel::templates
