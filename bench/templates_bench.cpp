// One built-in template from id to saved file: instantiate at a fixed date,
// recalculate with the clock fixed there, save natively through the safe save.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <variant>

#include "formula/engine.h"
#include "io/save_document.h"
#include "templates/template_catalogue.h"

namespace {

using namespace lumicel;

// Times a template's trip from id to saved file, one benchmark per template id. Each pass
// instantiates the workbook at a fixed date, hands it to a formula engine whose clock is pinned to
// that same day, recalculates, and saves over one path in a temporary directory. The scratch
// directory is made before the timed loop and removed by its destructor, so the early returns on
// error clean up too. A failure in either fallible step is reported through the benchmark state
// and ends that run.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumicel-bench-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the writable buffer of a
        // std::string. The root is taken from the pattern only afterwards, when it holds the real
        // name.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no scratch directory");
        root = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, which matters because an
        // exception leaving a destructor would end the process.
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
};

void instantiateRecalculateSave(benchmark::State& state, const std::string& id) {
    const templates::TemplateDate date{2024, 3, 15};
    const core::LocalTime moment{2024, 3, 15, 5, 12, 0, 0};
    ScratchDir scratch;
    const std::filesystem::path target = scratch.root / (id + ".lumicel");
    for (auto _ : state) {
        auto built = templates::instantiateTemplate(id, date);
        auto* workbook = std::get_if<model::Workbook>(&built);
        if (!workbook) {
            // The result holds either a workbook or an error text, so once get_if finds no
            // workbook the string can be read directly.
            state.SkipWithError(std::get<std::string>(built).c_str());
            return;
        }
        formula::Engine engine(*workbook);
        // The clock goes in before recalculateAll, so a formula that asks for the time sees this
        // fixed moment and the workload doesn't change with the day of the run.
        engine.setClock([moment] { return moment; });
        engine.recalculateAll();
        auto saved = io::saveDocument(*workbook, target, {});
        if (auto* error = std::get_if<std::string>(&saved)) {
            state.SkipWithError(error->c_str());
            return;
        }
    }
}

}  // namespace

// The second argument becomes part of the benchmark's name and must be a valid identifier, hence
// the underscore; the string is the id looked up.
BENCHMARK_CAPTURE(instantiateRecalculateSave, presupuesto_mensual, std::string("presupuesto-mensual"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, control_gastos, std::string("control-gastos"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, plan_ahorro, std::string("plan-ahorro"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, factura, std::string("factura"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, cotizacion, std::string("cotizacion"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, cuenta_cobro, std::string("cuenta-cobro"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, inventario, std::string("inventario"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, nomina, std::string("nomina"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, flujo_caja, std::string("flujo-caja"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, lista_tareas, std::string("lista-tareas"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, cronograma, std::string("cronograma"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, calendario_mensual, std::string("calendario-mensual"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, horario_semanal, std::string("horario-semanal"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, calificaciones, std::string("calificaciones"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, asistencia, std::string("asistencia"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(instantiateRecalculateSave, lista_compra, std::string("lista-compra"))->Unit(benchmark::kMillisecond);
