#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerLookupFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
