#include "GloamAIContainer.h"

#include "UnClassBuilder.h"
#include "UnErrors.h"

IMPLEMENT_CLASS(UGloamAIContainer) { PROPERTY(mContainerID, CPF_Edit); }

void UGloamAIContainer::Update() { ReportPureVirtual(TEXT("UGloamAIContainer::Update"), PVS_Error); }
