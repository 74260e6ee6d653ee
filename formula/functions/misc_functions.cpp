#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerMiscFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
