#include "KynapseWorldServices.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UKynapseWorldService) {}
IMPLEMENT_CLASS(UKynapseBodyInfoManager) { PROPERTY(BodyInfoUpdateValue, CPF_Edit); }
IMPLEMENT_CLASS(UKynapseGapManager) { PROPERTY(GapValue, CPF_Edit); }
IMPLEMENT_CLASS(UKynapsePointLockManager) {}

INT UKynapseWorldService::Initialize(UKynapseWorld* /*_World*/) { return 0; }

INT UKynapseBodyInfoManager::Initialize(UKynapseWorld* /*_World*/) { return 1; }

INT UKynapseGapManager::Initialize(UKynapseWorld* /*_World*/) { return 1; }

INT UKynapsePointLockManager::Initialize(UKynapseWorld* /*_World*/) { return 1; }
