#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerDateTimeFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
