#include "GloamPawn_NPCInterface.h"

#include "CollisionQuery.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamPawn_NPCInterface) { PROPERTY(mCarriedItems); }

AActor* AGloamPawn_NPCInterface::GetLootInstance(INT _Slot) const {
  return _Slot >= 0 && _Slot < GLOAM_NPCLootSlotCount ? mCarriedItems[_Slot] : nullptr;
}

void AGloamPawn_NPCInterface::DestroyLoot(INT _Slot) {
  AActor* Loot = GetLootInstance(_Slot);
  if (!Loot) return;
  Loot->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE);
  if (!Loot->IsPendingKill()) Loot->Destroy();
  mCarriedItems[_Slot] = nullptr;
}

DWORD AGloamPawn_NPCInterface::GetVisionRaycastFlags() const { return WideSightChannels | SightChannels; }
