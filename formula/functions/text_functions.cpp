#include "formula/functions/registrars.h"

namespace lumicel::formula {

void registerTextFunctions(FunctionRegistry&) {}

}  // namespace lumicel::formula
