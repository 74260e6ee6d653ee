/*
 * Holds the fixed list of templates and turns a template id into a finished workbook. An id is
 * looked up in the catalogue, its builder runs on a fresh WorkbookBuilder, the result becomes a
 * JSON document, and instantiateTemplate reads that document into a model workbook. An unknown id
 * or misuse of the kit comes back as the string alternative of a variant, so callers must check
 * which alternative they hold. The catalogue and the categories are built on first use and never
 * change afterwards.
 */
#include "templates/template_catalogue.h"

#include <stdexcept>

#include "io/native_document.h"
#include "templates/template_builders.h"

namespace lumicel::templates {

// Each row pairs the descriptive info with the function that builds the template. Ids must be
// unique, since findTemplate stops at the first match, and the category text must equal an id in
// categories(). The list lives until the program ends, so pointers to its entries stay valid.
const std::vector<TemplateEntry>& catalogue() {
    static const std::vector<TemplateEntry> entries{
        {{"presupuesto-mensual", "Presupuesto mensual",
          "Ingresos y gastos por categoría con presupuestado, real, diferencia y % sobre ingresos.", "finanzas", true},
         buildPresupuestoMensual},
        {{"control-gastos", "Control de gastos",
          "Registro de gastos por fecha, concepto y categoría con resumen automático por categoría.", "finanzas",
          false},
         buildControlGastos},
        {{"plan-ahorro", "Plan de ahorro",
          "Metas de ahorro con objetivo, ahorrado, % logrado, aporte mensual y meses restantes.", "finanzas", false},
         buildPlanAhorro},
        {{"factura", "Factura",
          "Factura con datos de empresa y cliente, tabla de conceptos, subtotal, IVA 19 % y total.", "negocio", true},
         buildFactura},
        {{"cotizacion", "Cotización",
          "Cotización comercial con validez, tabla de ítems, totales con IVA y condiciones.", "negocio", false},
         buildCotizacion},
        {{"cuenta-cobro", "Cuenta de cobro",
          "Cuenta de cobro con deudor, acreedor, suma, detalle de conceptos, forma de pago y firma.", "negocio",
          false},
         buildCuentaCobro},
        {{"inventario", "Inventario", "Existencias con stock, mínimo, costo, valor y alerta automática de reposición.",
          "negocio", true},
         buildInventario},
        {{"nomina", "Nómina sencilla",
          "Salario base, días trabajados, devengado, deducciones y neto a pagar por empleado.", "negocio", false},
         buildNomina},
        {{"flujo-caja", "Flujo de caja mensual",
          "Ingresos, egresos, flujo neto y saldo acumulado mes a mes con total anual.", "negocio", false},
         buildFlujoCaja},
        {{"lista-tareas", "Lista de tareas",
          "Tareas con responsable, prioridad, estado, vencimiento, días restantes y avance global.", "planificacion",
          true},
         buildListaTareas},
        {{"cronograma", "Cronograma de proyecto",
          "Actividades con responsable, fechas y duración sobre una cuadrícula de semanas tipo Gantt.",
          "planificacion", false},
         buildCronograma},
        {{"calendario-mensual", "Calendario mensual",
          "Calendario del mes actual de lunes a domingo con el día de hoy resaltado y espacio para notas.",
          "planificacion", false},
         buildCalendarioMensual},
        {{"horario-semanal", "Horario semanal", "Horario de lunes a domingo por franjas horarias de 07:00 a 20:00.",
          "planificacion", false},
         buildHorarioSemanal},
        {{"calificaciones", "Registro de calificaciones",
          "Notas por alumno con promedio, aprobado/reprobado según la nota mínima y resumen del grupo.", "academico",
          true},
         buildCalificaciones},
        {{"asistencia", "Lista de asistencia",
          "Asistencia por sesión (P/A/J) con total de asistencias y porcentaje por participante.", "academico", false},
         buildAsistencia},
        {{"lista-compra", "Lista de la compra",
          "Artículos con cantidad, precio estimado, importe, total y casilla de comprado.", "personal", false},
         buildListaCompra},
    };
    return entries;
}

// The first text is the id that catalogue rows refer to, the second the name to show. Renaming an
// id here means changing every row that uses it.
const std::vector<TemplateCategory>& categories() {
    static const std::vector<TemplateCategory> rows{
        {"finanzas", "Finanzas personales"}, {"negocio", "Negocio"},     {"planificacion", "Planificación"},
        {"academico", "Académico"},          {"personal", "Personal"},
    };
    return rows;
}

// Exact comparison, with null for an unknown id. The pointer leads into the static catalogue, so
// the caller must not free it.
const TemplateEntry* findTemplate(std::string_view id) {
    for (const TemplateEntry& entry : catalogue()) {
        if (entry.info.id == id) return &entry;
    }
    return nullptr;
}

std::string unknownTemplateMessage(std::string_view id) { return "Plantilla desconocida: " + std::string(id); }

// Copies only the info part, in catalogue order, so a caller gets the descriptions without the
// build functions.
std::vector<TemplateInfo> listTemplates() {
    std::vector<TemplateInfo> infos;
    infos.reserve(catalogue().size());
    for (const TemplateEntry& entry : catalogue()) infos.push_back(entry.info);
    return infos;
}

// An unknown id is answered before any builder is created. A returned std::string selects the
// error alternative of the variant and a Json the success one.
std::variant<core::Json, std::string> buildTemplateDocument(std::string_view id, const TemplateDate& date,
                                                            std::string timestamp) {
    const TemplateEntry* entry = findTemplate(id);
    if (!entry) return unknownTemplateMessage(id);
    return buildEntryDocument(*entry, date, std::move(timestamp));
}

std::variant<core::Json, std::string> buildEntryDocument(const TemplateEntry& entry, const TemplateDate& date,
                                                         std::string timestamp) {
    // A new builder for every call, so nothing carries over from one document to the next.
    WorkbookBuilder workbook(date);
    // An entry without a build function is allowed and gives the document of an untouched
    // workbook.
    if (entry.build) {
        // Only misuse of the kit becomes a message; anything else is a fault.
        try {
            entry.build(workbook);
        } catch (const std::invalid_argument& error) {
            // The id goes in front to show which template failed, as in "factura: Preset de estilo
            // desconocido: X". The half-filled workbook is dropped on return.
            return entry.info.id + ": " + error.what();
        }
    }
    // Stands outside the try block, so an exception thrown while writing the document reaches the
    // caller whatever its type.
    return workbook.toDocumentJson(std::move(timestamp));
}

// Goes through the same JSON document as buildTemplateDocument instead of filling a model
// directly, so both routes share one description of the template.
std::variant<model::Workbook, std::string> instantiateTemplate(std::string_view id, const TemplateDate& date) {
    auto document = buildTemplateDocument(id, date, "");
    // The two variants differ in their success type, so the error string is moved across by hand.
    // After this check only the JSON alternative is left, and the std::get below cannot throw.
    if (auto* error = std::get_if<std::string>(&document)) return std::move(*error);
    return io::workbookFromJson(std::get<core::Json>(document));
}

}  // namespace lumicel::templates
