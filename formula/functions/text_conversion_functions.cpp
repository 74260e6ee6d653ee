#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerTextConversionFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
