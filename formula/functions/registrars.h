#pragma once

// The registrars of the function groups, called once, in this order, by the
// function registry when it is built.
namespace lumicel::formula {

class FunctionRegistry;

void registerMathFunctions(FunctionRegistry& registry);
void registerScientificFunctions(FunctionRegistry& registry);
void registerConditionalFunctions(FunctionRegistry& registry);
void registerLogicalFunctions(FunctionRegistry& registry);
void registerTextFunctions(FunctionRegistry& registry);
void registerTextConversionFunctions(FunctionRegistry& registry);
void registerDateTimeFunctions(FunctionRegistry& registry);
void registerCalendarFunctions(FunctionRegistry& registry);
void registerLookupFunctions(FunctionRegistry& registry);
void registerReferenceFunctions(FunctionRegistry& registry);
void registerStatisticalFunctions(FunctionRegistry& registry);
void registerOrderStatisticsFunctions(FunctionRegistry& registry);
void registerFinancialFunctions(FunctionRegistry& registry);
void registerInformationFunctions(FunctionRegistry& registry);
void registerExtraFunctions(FunctionRegistry& registry);
void registerMiscFunctions(FunctionRegistry& registry);

}  // namespace lumicel::formula
