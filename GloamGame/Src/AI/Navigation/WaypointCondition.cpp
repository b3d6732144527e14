#include "Navigation/WaypointCondition.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UWaypointActionOperand) {}

IMPLEMENT_CLASS(UWaypointActionCondition) { PROPERTY_INT(PredictionFlags, CPF_Edit); }
