#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerCalendarFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
