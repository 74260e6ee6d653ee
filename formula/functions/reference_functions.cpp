#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerReferenceFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
