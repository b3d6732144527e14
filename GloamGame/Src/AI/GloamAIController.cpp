#include "GloamAIController.h"

#include "GloamAIAlarmGauge.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAIController) { PROPERTY(mContainerId, CPF_Transient); }
IMPLEMENT_CLASS(AGloamAIPuppetController) { PROPERTY(mAlarmGauge, CPF_Transient); }
