/*
 * Declares the build functions that the catalogue pairs with its template ids. Each works on the
 * WorkbookBuilder it is handed and returns nothing, so the way to report misuse of the kit is to
 * throw std::invalid_argument, which buildEntryDocument turns into a message.
 */
#pragma once

// The builder of each catalogue entry, one source file each.

#include <string_view>

#include "templates/workbook_builder.h"

namespace lumicel::templates {

// The issuer line of the invoice and the quotation.
inline constexpr std::string_view kIssuerLine =
    "[Nombre de la empresa] · [NIF/CIF] · [Dirección] · [Teléfono] · [empresa@example.com]";

// The shared signature lets catalogue() store any of these as an entry's build step. A new builder
// also needs a row there, or no id leads to it.
void buildPresupuestoMensual(WorkbookBuilder& workbook);
void buildControlGastos(WorkbookBuilder& workbook);
void buildPlanAhorro(WorkbookBuilder& workbook);
void buildFactura(WorkbookBuilder& workbook);
void buildCotizacion(WorkbookBuilder& workbook);
void buildCuentaCobro(WorkbookBuilder& workbook);
void buildInventario(WorkbookBuilder& workbook);
void buildNomina(WorkbookBuilder& workbook);
void buildFlujoCaja(WorkbookBuilder& workbook);
void buildListaTareas(WorkbookBuilder& workbook);
void buildCronograma(WorkbookBuilder& workbook);
void buildCalendarioMensual(WorkbookBuilder& workbook);
void buildHorarioSemanal(WorkbookBuilder& workbook);
void buildCalificaciones(WorkbookBuilder& workbook);
void buildAsistencia(WorkbookBuilder& workbook);
void buildListaCompra(WorkbookBuilder& workbook);

}  // namespace lumicel::templates
