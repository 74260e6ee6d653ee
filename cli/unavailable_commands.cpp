#include "cli/commands.h"
#include "cli/console.h"

// Commands whose subsystems (printing and painting) are not built in yet.
namespace lumicel::cli {

int runRender(const std::string*, std::size_t) { return printNotAvailable("render"); }

}  // namespace lumicel::cli
