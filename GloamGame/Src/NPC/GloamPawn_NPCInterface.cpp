#include "GloamPawn_NPCInterface.h"

#include "CollisionQuery.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamPawn_NPCInterface) { PROPERTY(mLootAttachments); }

AActor* AGloamPawn_NPCInterface::GetLootInstance(INT _Slot) const {
  return _Slot >= 0 && _Slot < GLOAM_NPCLootSlotCount ? mLootAttachments[_Slot] : nullptr;
}

void AGloamPawn_NPCInterface::DestroyLoot(INT _Slot) {
  AActor* Loot = GetLootInstance(_Slot);
  if (!Loot) return;
  mLootAttachments[_Slot] = nullptr;
  if (!Loot->IsPendingKill()) Loot->Destroy();
}

DWORD AGloamPawn_NPCInterface::GetVisionRaycastFlags() const { return WideSightChannels | SightChannels; }
