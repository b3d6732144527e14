/*
 * Connects the engine's navigation service objects to the kit: each Initialize activates one kind
 * of service in the kit world, keeps it in mKitObject and, for two of them, configures it.
 */
#include "KynapseWorldServices.h"

#include "KyWorld.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UKynapseWorldService) {}
IMPLEMENT_CLASS(UKynapseBodyInfoManager) { PROPERTY(BodyInfoUpdateValue, CPF_Edit); }
IMPLEMENT_CLASS(UKynapseGapManager) { PROPERTY(GapValue, CPF_Edit); }
IMPLEMENT_CLASS(UKynapsePointLockManager) {}

namespace {
// Gives null when there is no world or it has no kit world, and callers then skip the
// configuration.
Ky::Service* Activate(UKynapseWorld* _World, Ky::ServiceKind _Kind) {
  Ky::World* KitWorld = _World ? _World->GetKitWorld() : nullptr;
  return KitWorld ? KitWorld->ActivateService(_Kind) : nullptr;
}
}  // namespace

INT UKynapseWorldService::Initialize(UKynapseWorld* /*_World*/) { return 0; }

INT UKynapseBodyInfoManager::Initialize(UKynapseWorld* _World) {
  // The cast is unchecked, so the type must match the service kind asked for.
  auto* Service = static_cast<Ky::BodyInfoService*>(Activate(_World, Ky::ServiceKind::BodyInfo));
  mKitObject = Service;
  if (Service) Service->Configure(BodyInfoUpdateValue, 0.9f, {10.f, 0.3f}, {0.5f, 5.f, 4}, false);
  // Reports 1 even when no service came back; mKitObject is null in that case.
  return 1;
}

INT UKynapseGapManager::Initialize(UKynapseWorld* _World) {
  mKitObject = Activate(_World, Ky::ServiceKind::Gap);
  return 1;
}

INT UKynapsePointLockManager::Initialize(UKynapseWorld* _World) {
  auto* Service = static_cast<Ky::PointLockService*>(Activate(_World, Ky::ServiceKind::PointLock));
  mKitObject = Service;
  if (Service) Service->Configure(5, 5.f, 0.25f, {0.025f, 0.5f, true});
  return 1;
}
