#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerExtraFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
